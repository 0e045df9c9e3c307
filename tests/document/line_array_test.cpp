#include "document/line_array.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/api/file.h"
#include "platform/api/text_bytes.h"
#include "tests/document/generated_document.h"
#include "tests/document/line_strings.h"
#include "tests/pages_present.h"
#include "tests/scratch_folder.h"

namespace {

const std::string kEmptyHard(1, '\x0A');

std::string Range(const CLineArray& lines) {
    return std::to_string(lines.GetFirstChanged()) + ".." + std::to_string(lines.GetLastChanged()) +
           " flags " + std::to_string(lines.GetChangeFlags());
}

CLineArray LinesOf(int count) {
    CLineArray lines;
    for (int i = 0; i < count; ++i) {
        lines.Add("\x0A" + std::to_string(i));
    }
    lines.ResetChangeRange();
    return lines;
}

TEST(LineArrayTest, StartsEmptyWithAnEmptyRange) {
    CLineArray lines;
    EXPECT_EQ(lines.GetSize(), 0);
    EXPECT_EQ(Range(lines), "2147483647..-2147483648 flags 0");
}

TEST(LineArrayTest, AddMarksTheNewLastLine) {
    CLineArray lines;
    EXPECT_EQ(lines.Add(kEmptyHard), 0);
    EXPECT_EQ(Range(lines), "0..0 flags 2");

    CLineArray more = LinesOf(3);
    more.MarkLineChanged(1);
    EXPECT_EQ(more.Add(kEmptyHard), 3);
    EXPECT_EQ(Range(more), "1..3 flags 3");
}

TEST(LineArrayTest, InsertAndRemoveMarkOnlyTheirIndex) {
    CLineArray lines = LinesOf(8);
    lines.InsertAt(3, kEmptyHard, 10);
    EXPECT_EQ(lines.GetSize(), 18);
    EXPECT_EQ(Range(lines), "3..3 flags 2");
    EXPECT_EQ(lines[2],
              "\x0A"
              "2");
    EXPECT_EQ(lines[13],
              "\x0A"
              "3");

    lines = LinesOf(8);
    lines.RemoveAt(2);
    lines.SetAt(5,
                "\x0D"
                "x");
    EXPECT_EQ(Range(lines), "2..5 flags 3");
    EXPECT_EQ(lines[2],
              "\x0A"
              "3");
}

TEST(LineArrayTest, RangeIsClampedToTheUpperBound) {
    CLineArray lines = LinesOf(4);
    lines.MarkChanged(10, LineChange::Text);
    EXPECT_EQ(Range(lines), "3..3 flags 1");

    lines.RemoveAt(0, 4);
    EXPECT_EQ(Range(lines), "-1..-1 flags 3");

    // Flags and the range only grow until the reset.
    lines.Add(kEmptyHard);
    EXPECT_EQ(Range(lines), "-1..0 flags 3");
    lines.ResetChangeRange();
    EXPECT_EQ(Range(lines), "2147483647..-2147483648 flags 0");
}

// After an edit count is taken, UnchangedSince(count, 3, 5) holds exactly while no change may have altered or
// moved lines 3 to 5: changes of other lines, lines added at the end or inserted and removed below them
// leave it holding; a change of one of them, an insertion or removal above them, a rotation across them,
// more changes than the log keeps and an assignment of other lines do not.
TEST(LineArrayTest, TheEditLogTellsWhetherTheChangesSinceACountLeftLinesAlone) {
    const struct {
        const char* name;
        void (*change)(CLineArray&);
        bool unchanged;
    } cases[] = {
        {"nothing", [](CLineArray&) {}, true},
        {"a line above", [](CLineArray& l) { l.SetAt(2, "\x0Ax"); }, true},
        {"a line below", [](CLineArray& l) { l.OverwriteAt(6, 1, "y"); }, true},
        {"the first of them", [](CLineArray& l) { l.SetAt(3, "\x0Ax"); }, false},
        {"the last of them in place", [](CLineArray& l) { l.OverwriteAt(5, 1, "y"); }, false},
        {"an insertion below", [](CLineArray& l) { l.InsertAt(6, "\x0Ax"); }, true},
        {"an insertion at the last", [](CLineArray& l) { l.InsertAt(5, "\x0Ax"); }, false},
        {"an insertion above", [](CLineArray& l) { l.InsertAt(0, "\x0Ax"); }, false},
        {"a removal below", [](CLineArray& l) { l.RemoveAt(6, 2); }, true},
        {"a removal above", [](CLineArray& l) { l.RemoveAt(1); }, false},
        {"a line added", [](CLineArray& l) { l.Add("\x0Ax"); }, true},
        {"a rotation above", [](CLineArray& l) { l.RotateLines(std::vector<std::int32_t>{0, 2}, false); }, true},
        {"a rotation across", [](CLineArray& l) { l.RotateLines(std::vector<std::int32_t>{1, 7}, false); }, false},
        {"more changes elsewhere than are kept",
         [](CLineArray& l) {
             for (int i = 0; i < 17; ++i) {
                 l.SetAt(0, "\x0A" + std::to_string(i));
             }
         },
         false},
        {"other lines assigned", [](CLineArray& l) { l = LinesOf(10); }, false},
        {"emptied and filled again",
         [](CLineArray& l) {
             l.RemoveAll();
             for (int i = 0; i < 10; ++i) {
                 l.Add("\x0A" + std::to_string(i));
             }
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CLineArray lines = LinesOf(10);
        lines.SetAt(4, "\x0A" "before");
        const std::uint64_t count = lines.EditCount();
        c.change(lines);
        EXPECT_EQ(lines.UnchangedSince(count, 3, 5), c.unchanged);
        EXPECT_FALSE(lines.UnchangedSince(lines.EditCount() + 1, 3, 5)) << "a count not given yet";
    }
}

TEST(LineArrayTest, LinesPassedInMayBeViewsOfItsOwnLines) {
    CLineArray lines = LinesOf(3);
    lines.SetAt(0, lines[2]);
    lines.Add(lines[1]);
    lines.InsertAt(1, lines[3], 40);
    lines.SetAt(2, lines[2].substr(0, 1));
    ASSERT_EQ(lines.GetSize(), 44);
    EXPECT_EQ(lines[0],
              "\x0A"
              "2");
    EXPECT_EQ(lines[1],
              "\x0A"
              "1");
    EXPECT_EQ(lines[2], "\x0A");
    EXPECT_EQ(lines[40],
              "\x0A"
              "1");
    EXPECT_EQ(lines[41],
              "\x0A"
              "1");
    EXPECT_EQ(lines[42],
              "\x0A"
              "2");
    EXPECT_EQ(lines[43],
              "\x0A"
              "1");
}

// The array's lines as plain strings with the changed range, kept by the stated rules.
struct LineModel {
    std::vector<std::string> lines;
    int first = INT_MAX;
    int last = INT_MIN;
    std::uint32_t flags = 0;

    void Mark(int index, std::uint32_t flag) {
        last = std::max(last, index);
        first = std::min(first, index);
        const int upper = static_cast<int>(lines.size()) - 1;
        last = std::min(last, upper);
        first = std::min(first, upper);
        flags |= flag;
    }
};

std::string RandomLine(generated::Random& random) {
    std::string line(1, random.Next(2) == 0 ? '\x0A' : '\x0D');
    const std::uint32_t length = random.Next(16) == 0 ? 1000 + random.Next(1011) : random.Next(40);
    for (std::uint32_t i = 0; i < length; ++i) {
        line.push_back(static_cast<char>(0x20 + random.Next(0xDF)));
    }
    // Some lines hold the calculation markers' first bytes, which the array keeps an index of.
    if (line.size() >= 3 && random.Next(6) == 0) {
        line.replace(1 + random.Next(static_cast<std::uint32_t>(line.size() - 2)), 2, "^@");
    }
    return line;
}

// The index's answers read off the plain lines.
int PlainCaretAtForward(const std::vector<std::string>& lines, int first, int last) {
    for (int i = std::max(first, 0); i <= last && i < static_cast<int>(lines.size()); ++i) {
        if (lines[static_cast<std::size_t>(i)].find("^@") != std::string::npos) {
            return i;
        }
    }
    return -1;
}

int PlainCaretAtBackward(const std::vector<std::string>& lines, int first, int last) {
    for (int i = std::min(first, static_cast<int>(lines.size()) - 1); i >= std::max(last, 0); --i) {
        if (lines[static_cast<std::size_t>(i)].find("^@") != std::string::npos) {
            return i;
        }
    }
    return -1;
}

// An array loaded from a text buffer the way the document reader places lines: each line's kind byte just
// before its text, the bytes between lines left over.
CLineArray BufferLoaded(const std::vector<std::string>& lines) {
    std::size_t size = 1;
    for (const std::string& line : lines) {
        size += line.size() + 1;
    }
    TextBytes text = TextBytes::Allocate(size);
    std::memset(text.Data(), '\r', size);
    std::vector<std::size_t> offsets;
    std::size_t at = 0;
    for (const std::string& line : lines) {
        offsets.push_back(at);
        std::memcpy(text.Data() + at, line.data(), line.size());
        at += line.size() + 1;
    }
    CLineArray array;
    array.AdoptTextBuffer(std::move(text), static_cast<int>(lines.size()));
    // Placed last to first, as threads may place them in any order.
    for (std::size_t i = lines.size(); i-- > 0;) {
        array.SetBufferLine(static_cast<int>(i), offsets[i], lines[i].size());
    }
    return array;
}

TEST(LineArrayTest, RandomChangesMatchAPlainVectorOfLines) {
    // The last seed starts with lines over several chunks of the marker index.
    for (const auto& [seed, initial] : {std::pair{1u, 600}, {77u, 600}, {2024u, 600}, {9001u, 3000}}) {
        generated::Random random(seed);
        LineModel model;
        for (int i = 0; i < initial; ++i) {
            model.lines.push_back(RandomLine(random));
        }
        CLineArray lines = BufferLoaded(model.lines);
        lines.ResetChangeRange();
        for (int step = 0; step < 2500; ++step) {
            const int size = static_cast<int>(model.lines.size());
            // Most steps near the last change, as editing does; some anywhere.
            const int near = std::clamp(model.first == INT_MAX ? size / 2 : model.last, 0, size);
            const int at = random.Next(4) == 0
                               ? static_cast<int>(random.Next(static_cast<std::uint32_t>(size) + 1))
                               : std::clamp(near + static_cast<int>(random.Next(21)) - 10, 0, size);
            const std::uint32_t what = random.Next(size < 50 ? 3 : 10);
            std::string context = "seed " + std::to_string(seed) + " step " + std::to_string(step) + " op " +
                                  std::to_string(what) + " at " + std::to_string(at);
            if (what == 0) {
                const std::string line = RandomLine(random);
                ASSERT_EQ(lines.Add(line), size) << context;
                model.lines.push_back(line);
                model.Mark(size + 1, CLineArray::kLinesChanged);
            } else if (what <= 2) {
                const std::string line = RandomLine(random);
                const int count = static_cast<int>(random.Next(4) == 0 ? random.Next(60) : 1);
                lines.InsertAt(at, line, count);
                model.lines.insert(model.lines.begin() + at, static_cast<std::size_t>(count), line);
                model.Mark(at, CLineArray::kLinesChanged);
            } else if (at == size) {
                continue;
            } else if (what <= 4) {
                const int count =
                    std::min(size - at, static_cast<int>(random.Next(3) == 0 ? random.Next(50) : 1));
                lines.RemoveAt(at, count);
                model.lines.erase(model.lines.begin() + at, model.lines.begin() + at + count);
                model.Mark(at, CLineArray::kLinesChanged);
            } else if (what <= 5) {
                const std::string line = RandomLine(random);
                lines.SetAt(at, line);
                model.lines[static_cast<std::size_t>(at)] = line;
                model.Mark(at, CLineArray::kTextChanged);
            } else if (what <= 7) {
                // An in-place change: the kind byte flipped, or a byte of the text overwritten.
                std::string changed(lines.GetAt(at));
                const std::size_t pos = random.Next(static_cast<std::uint32_t>(changed.size()));
                changed[pos] = pos == 0 ? static_cast<char>(changed[0] ^ 0x07) : 'x';
                if (what == 7 && pos > 0) {
                    // Written over the stored bytes: a marker made, or a byte of one overwritten.
                    const std::string_view piece = pos + 1 < changed.size() && random.Next(2) == 0 ? "^@" : "x";
                    changed.replace(pos, piece.size(), piece);
                    lines.OverwriteAt(at, pos, piece);
                } else {
                    lines.SetAt(at, changed);
                }
                model.lines[static_cast<std::size_t>(at)] = changed;
                model.Mark(at, CLineArray::kTextChanged);
            } else if (what == 8 && random.Next(2) == 0) {
                // Lines moved round a cycle of indexes, as a sort does.
                std::vector<std::int32_t> cycle;
                for (int k = 0, n = 2 + static_cast<int>(random.Next(5)); k < n; ++k) {
                    const auto i = static_cast<std::int32_t>(random.Next(static_cast<std::uint32_t>(size)));
                    if (std::find(cycle.begin(), cycle.end(), i) == cycle.end()) {
                        cycle.push_back(i);
                    }
                }
                const bool backward = random.Next(2) == 0;
                lines.RotateLines(cycle, backward);
                std::vector<std::string> moved;
                for (const std::int32_t i : cycle) {
                    moved.push_back(model.lines[static_cast<std::size_t>(i)]);
                }
                for (std::size_t j = 0; j < cycle.size(); ++j) {
                    const std::size_t from = backward ? (j + cycle.size() - 1) % cycle.size() : (j + 1) % cycle.size();
                    model.lines[static_cast<std::size_t>(cycle[j])] = moved[from];
                }
                if (cycle.size() >= 2) {
                    const auto [lowest, highest] = std::minmax_element(cycle.begin(), cycle.end());
                    model.Mark(*lowest, CLineArray::kTextChanged);
                    model.Mark(*highest, CLineArray::kTextChanged);
                }
            } else if (what == 8) {
                // A line stored from a view of another line of the array.
                const int from = static_cast<int>(random.Next(static_cast<std::uint32_t>(size)));
                lines.SetAt(at, lines.GetAt(from));
                model.lines[static_cast<std::size_t>(at)] = model.lines[static_cast<std::size_t>(from)];
                model.Mark(at, CLineArray::kTextChanged);
            } else {
                const int mark = static_cast<int>(random.Next(static_cast<std::uint32_t>(size) + 5));
                lines.MarkChanged(mark, LineChange::Text);
                model.Mark(mark, CLineArray::kTextChanged);
            }
            if (random.Next(40) == 0) {
                lines.ResetChangeRange();
                model.first = INT_MAX;
                model.last = INT_MIN;
                model.flags = 0;
            }
            ASSERT_EQ(lines.GetSize(), static_cast<int>(model.lines.size())) << context;
            ASSERT_EQ(lines.GetFirstChanged(), model.first) << context;
            ASSERT_EQ(lines.GetLastChanged(), model.last) << context;
            ASSERT_EQ(lines.GetChangeFlags(), model.flags) << context;
            for (int probe = 0; probe < 8 && !model.lines.empty(); ++probe) {
                const auto i = random.Next(static_cast<std::uint32_t>(model.lines.size()));
                ASSERT_EQ(lines.GetAt(static_cast<int>(i)), model.lines[i]) << context << " line " << i;
            }
            if (!model.lines.empty()) {
                const auto bound = static_cast<std::uint32_t>(model.lines.size());
                const int a = static_cast<int>(random.Next(bound));
                const int b = std::max(a, static_cast<int>(random.Next(bound)));
                ASSERT_EQ(lines.FindCaretAtLine(a, b), PlainCaretAtForward(model.lines, a, b)) << context;
                ASSERT_EQ(lines.FindCaretAtLineBackward(b, a), PlainCaretAtBackward(model.lines, b, a)) << context;
            }
            if (step % 500 == 0) {
                ASSERT_EQ(LineStrings(lines), model.lines) << context;
                const CLineArray copy = lines;
                ASSERT_EQ(LineStrings(copy), model.lines) << context;
            }
        }
        EXPECT_EQ(LineStrings(lines), model.lines);
    }
}

// Over 300,000 lines, more than one group of chunks of the index: few marked lines far apart, lines
// inserted and removed far from the last change (the gap moving across groups), each search compared with a
// plain scan of which lines are marked.
TEST(LineArrayTest, MarkedLinesFarApartAreFoundAcrossTheIndex) {
    constexpr int kLines = 300000;
    const std::string plain = "\x0A" "plain";
    const std::string marked = "\x0A" "a ^@L7";
    std::vector<bool> model(kLines, false);
    for (const int at : {3, 150000, 299990}) {
        model[static_cast<std::size_t>(at)] = true;
    }
    std::vector<std::string> texts;
    for (const bool mark : model) {
        texts.push_back(mark ? marked : plain);
    }
    CLineArray lines = BufferLoaded(texts);
    auto plainForward = [&](int first, int last) {
        for (int i = std::max(first, 0); i <= last && i < static_cast<int>(model.size()); ++i) {
            if (model[static_cast<std::size_t>(i)]) {
                return i;
            }
        }
        return -1;
    };
    auto plainBackward = [&](int first, int last) {
        for (int i = std::min(first, static_cast<int>(model.size()) - 1); i >= std::max(last, 0); --i) {
            if (model[static_cast<std::size_t>(i)]) {
                return i;
            }
        }
        return -1;
    };
    generated::Random random(4242);
    for (int step = 0; step < 200; ++step) {
        const auto size = static_cast<std::uint32_t>(model.size());
        const int at = static_cast<int>(random.Next(size));
        const std::string context = "step " + std::to_string(step) + " at " + std::to_string(at);
        switch (random.Next(4)) {
            case 0: {
                const bool mark = random.Next(3) == 0;
                const int count = 1 + static_cast<int>(random.Next(3));
                lines.InsertAt(at, mark ? marked : plain, count);
                model.insert(model.begin() + at, static_cast<std::size_t>(count), mark);
                break;
            }
            case 1: {
                const int count = std::min(static_cast<int>(size) - at, 1 + static_cast<int>(random.Next(3)));
                lines.RemoveAt(at, count);
                model.erase(model.begin() + at, model.begin() + at + count);
                break;
            }
            case 2: {
                const bool mark = random.Next(2) == 0;
                lines.SetAt(at, mark ? marked : plain);
                model[static_cast<std::size_t>(at)] = mark;
                break;
            }
            default:
                break;
        }
        ASSERT_EQ(lines.GetSize(), static_cast<int>(model.size())) << context;
        const auto bound = static_cast<std::uint32_t>(model.size());
        for (int probe = 0; probe < 4; ++probe) {
            const int a = static_cast<int>(random.Next(bound));
            const int b = std::max(a, static_cast<int>(random.Next(bound)));
            ASSERT_EQ(lines.FindCaretAtLine(a, b), plainForward(a, b)) << context << " " << a << ".." << b;
            ASSERT_EQ(lines.FindCaretAtLineBackward(b, a), plainBackward(b, a)) << context << " " << b << ".." << a;
        }
        ASSERT_EQ(lines.FindCaretAtLine(0, static_cast<int>(bound) - 1), plainForward(0, static_cast<int>(bound) - 1))
            << context;
        ASSERT_EQ(lines.FindCaretAtLineBackward(static_cast<int>(bound) - 1, 0),
                  plainBackward(static_cast<int>(bound) - 1, 0))
            << context;
    }
}

// A load into an array that held lines before (its index reused) places every line anew: the lines of the
// text buffer and those stored on their own, the latter first placed empty; the marker index follows.
TEST(LineArrayTest, AReloadPlacesBufferLinesAndLinesStoredOnTheirOwn) {
    std::vector<std::string> before;
    for (int i = 0; i < 3000; ++i) {
        before.push_back(i % 7 == 0 ? "\x0A" "a ^@L7" : "\x0A" "old");
    }
    CLineArray lines = BufferLoaded(before);
    ASSERT_EQ(lines.FindCaretAtLine(0, lines.GetUpperBound()), 0);
    const std::string text = "?\x0A" "one\x0A" "two ^@";
    TextBytes buffer = TextBytes::Allocate(text.size());
    std::memcpy(buffer.Data(), text.data(), text.size());
    std::vector<std::string> model;
    constexpr int kLines = 2000;
    lines.AdoptTextBuffer(std::move(buffer), kLines);
    for (int i = kLines; i-- > 0;) {
        if (i % 3 == 0) {
            lines.SetBufferLine(i, i % 2 == 0 ? 1 : 5, i % 2 == 0 ? 4 : 7);
        } else {
            lines.PlaceEmptyLine(i);
        }
    }
    for (int i = 0; i < kLines; ++i) {
        std::string line = i % 3 != 0 ? "\x0A" "own " + std::to_string(i) + (i % 5 == 0 ? " ^@" : "")
                                      : std::string(i % 2 == 0 ? "\x0A" "one" : "\x0A" "two ^@");
        if (i % 3 != 0) {
            lines.SetAt(i, line);
        }
        model.push_back(std::move(line));
    }
    EXPECT_EQ(LineStrings(lines), model);
    for (int first = 0; first < kLines; first += 97) {
        EXPECT_EQ(lines.FindCaretAtLine(first, kLines - 1), PlainCaretAtForward(model, first, kLines - 1)) << first;
        EXPECT_EQ(lines.FindCaretAtLineBackward(first, 0), PlainCaretAtBackward(model, first, 0)) << first;
    }
}

// Lines of a file view at offsets the index holds in its entries (up to the last one below 16 GiB, across
// 4 GiB) and beyond them (kept on the side), longest lines among them: read back, changed in place, stored on
// their own, moved, removed and loaded again, always equal to a plain vector of the lines. The file is
// sparse, so only the pages holding lines are ever read.
TEST(LineArrayTest, LinesAtOffsetsPast4And16GiBMatchAPlainVector) {
    const ScratchFolder scratch("zolt-line-array");
    const std::filesystem::path& folder = scratch.Path();
    const std::string small = (folder / "small.txt").string();
    std::ofstream(small) << "x";
    {
        // A view of a small file stands for one of the large file: a 16 GiB file is never read in.
        DiskFile file(small, FileMode::Read);
        ASSERT_TRUE(TextBytes::ReadRest(file, 1).IsFileView());
    }
    constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;
    const std::string longest = "\x0A" + std::string(CLineArray::kLongestBufferLine - 3, 'L') + "^@";
    // Offsets in the buffer (the file's byte 0 at buffer offset 1).
    const std::vector<std::pair<std::uint64_t, std::string>> placed = {
        {1,
         "\x0A"
         "first"},
        {4 * kGiB - 3,
         "\x0D"
         "across 4 GiB ^@"},
        {4 * kGiB + 20, longest},
        {16 * kGiB - 15,
         "\x0A"
         "last near line"},
        {16 * kGiB,
         "\x0A"
         "first far line"},
        {16 * kGiB + 100, longest},
        {16 * kGiB + 4300,
         "\x0D"
         "far ^@ marked"},
    };
    const std::uint64_t fileSize = 16 * kGiB + 8192;
    const std::string big = (folder / "big.txt").string();
    {
        std::ofstream out(big, std::ios::binary);
        for (const auto& [offset, line] : placed) {
            out.seekp(static_cast<std::streamoff>(offset - 1));
            out.write(line.data(), static_cast<std::streamsize>(line.size()));
        }
        out.seekp(static_cast<std::streamoff>(fileSize - 1));
        out.put('\n');
        ASSERT_TRUE(out.good());
    }
    // Each placed line with an empty line stored on its own behind it.
    auto load = [&](CLineArray& lines, std::vector<std::string>& model) {
        DiskFile file(big, FileMode::Read);
        TextBytes text = TextBytes::ReadRest(file, 1);
        ASSERT_TRUE(text.IsFileView());
        ASSERT_EQ(text.Size(), fileSize + 1);
        const std::size_t count = placed.size() * 2;
        lines.AdoptTextBuffer(std::move(text), static_cast<int>(count));
        model.clear();
        for (std::size_t i = count; i-- > 0;) {
            if (i % 2 == 1) {
                lines.PlaceEmptyLine(static_cast<int>(i));
            } else {
                lines.SetBufferLine(static_cast<int>(i), placed[i / 2].first, placed[i / 2].second.size());
            }
        }
        for (std::size_t i = 0; i < count; ++i) {
            if (i % 2 == 1) {
                lines.SetAt(static_cast<int>(i), "\x0A");
            }
            model.push_back(i % 2 == 1 ? "\x0A" : placed[i / 2].second);
        }
    };
    auto check = [](const CLineArray& lines, const std::vector<std::string>& model, const std::string& step) {
        ASSERT_EQ(lines.GetSize(), static_cast<int>(model.size())) << step;
        for (int i = 0; i < lines.GetSize(); ++i) {
            // Compared as a whole, reported short.
            ASSERT_TRUE(lines[i] == model[static_cast<std::size_t>(i)])
                << step << " line " << i << ": " << lines[i].substr(0, 40) << " is not "
                << model[static_cast<std::size_t>(i)].substr(0, 40);
        }
        const int last = static_cast<int>(model.size()) - 1;
        for (int first = 0; first <= last; ++first) {
            ASSERT_EQ(lines.FindCaretAtLine(first, last), PlainCaretAtForward(model, first, last)) << step;
            ASSERT_EQ(lines.FindCaretAtLineBackward(first, 0), PlainCaretAtBackward(model, first, 0)) << step;
        }
    };
    CLineArray lines;
    std::vector<std::string> model;
    load(lines, model);
    check(lines, model, "loaded");
    EXPECT_TRUE(lines.TextBufferIsFileView());

    // In place: the bytes stay in the buffer, near and far alike (a marker made and one overwritten).
    auto overwrite = [&](int at, std::size_t offset, const std::string& bytes) {
        lines.OverwriteAt(at, offset, bytes);
        model[static_cast<std::size_t>(at)].replace(offset, bytes.size(), bytes);
    };
    for (const int at : {2, 4, 8, 10, 12}) {
        overwrite(at, model[static_cast<std::size_t>(at)].size() - 2, "^@");
        overwrite(at, 0, "\x0D");
    }
    overwrite(12, model[12].size() - 2, "xx");
    overwrite(3, 0, "\x0D");
    check(lines, model, "overwritten");
    // Buffer lines stored on their own, and a far line's view stored over a near line.
    lines.SetAt(8,
                "\x0A"
                "was the first far line");
    model[8] =
        "\x0A"
        "was the first far line";
    lines.SetAt(0, lines.GetAt(10));
    model[0] = model[10];
    lines.SetAt(12, lines.GetAt(12).substr(0, 3));
    model[12] = model[12].substr(0, 3);
    check(lines, model, "stored");
    // Moved round a cycle, removed and inserted (the gap moving over far and near entries).
    const std::vector<std::int32_t> cycle = {2, 11, 6, 10};
    lines.RotateLines(cycle, false);
    const std::string kept = model[2];
    model[2] = model[11];
    model[11] = model[6];
    model[6] = model[10];
    model[10] = kept;
    check(lines, model, "rotated");
    lines.RemoveAt(3, 3);
    model.erase(model.begin() + 3, model.begin() + 6);
    lines.InsertAt(7,
                   "\x0A"
                   "new ^@",
                   2);
    model.insert(model.begin() + 7, 2,
                 "\x0A"
                 "new ^@");
    lines.RemoveAt(9, 2);
    model.erase(model.begin() + 9, model.begin() + 11);
    check(lines, model, "moved");
    // Loaded again over the changed array: every line back as the file has it.
    load(lines, model);
    check(lines, model, "reloaded");
    EXPECT_GE(lines.MemoryUse(), fileSize);
}

// Writes in place over a view of a file, page after page, here and there, backwards and across the view's
// end, and lines written over stored anew: every line reads as a plain vector of the lines says, in a copy
// of the array too, and the file on disk keeps its bytes.
TEST(LineArrayTest, InPlaceWritesOverAFileViewKeepEveryByte) {
    const ScratchFolder scratch("zolt-line-array");
    const std::string path = (scratch.Path() / "view.txt").string();
    constexpr std::size_t kLine = 80;  // the kind byte (the line end before) and 79 bytes of text
    constexpr std::size_t kCount = 40000;
    std::string original;
    for (std::size_t k = 0; k < kCount; ++k) {
        original += '\n';
        for (std::size_t i = 1; i < kLine; ++i) {
            original += static_cast<char>('a' + (k * 7 + i) % 26);
        }
    }
    {
        std::ofstream out(path, std::ios::binary);
        out.write(original.data(), static_cast<std::streamsize>(original.size()));
        ASSERT_TRUE(out.good());
    }
    DiskFile file(path, FileMode::Read);
    TextBytes text = TextBytes::ReadRest(file, 1);
    ASSERT_TRUE(text.IsFileView());
    CLineArray lines;
    lines.AdoptTextBuffer(std::move(text), static_cast<int>(kCount));
    std::vector<std::string> model;
    for (std::size_t k = 0; k < kCount; ++k) {
        lines.SetBufferLine(static_cast<int>(k), 1 + k * kLine, kLine);
        model.push_back(original.substr(k * kLine, kLine));
    }
    auto overwrite = [&](std::size_t at, std::size_t offset, const std::string& bytes) {
        lines.OverwriteAt(static_cast<int>(at), offset, bytes);
        model[at].replace(offset, bytes.size(), bytes);
    };
    for (std::size_t k = 0; k < 20000; ++k) {
        overwrite(k, 1 + k % 70, k % 3 == 0 ? "XY" : "Z");  // page after page
    }
    for (std::size_t k = 20000; k < 30000; k += 97) {
        overwrite(k, 5, "here and there");
    }
    for (std::size_t k = 35000; k-- > 30000;) {
        overwrite(k, 70, "back");
    }
    for (std::size_t k = kCount - 300; k < kCount; ++k) {
        overwrite(k, kLine - 2, "up");  // up to the view's end
    }
    for (std::size_t k = 0; k < 30000; k += 1001) {
        model[k] =
            "\x0A"
            "stored anew " +
            std::to_string(k);
        lines.SetAt(static_cast<int>(k), model[k]);
        overwrite(k, 1, "S");
    }
    const CLineArray copy = lines;
    for (std::size_t k = 0; k < kCount; ++k) {
        ASSERT_EQ(lines[static_cast<int>(k)], model[k]) << "line " << k;
        ASSERT_EQ(copy[static_cast<int>(k)], model[k]) << "line " << k << " of the copy";
    }
    std::ifstream in(path, std::ios::binary);
    const std::string onDisk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(onDisk == original) << "the file changed";
}

// Lines kept as read (as a text of another program is kept for its save): lines of the text buffer and lines
// stored on their own when read, changed at random in every way, written in place above all. Every line reads
// as a plain vector of the lines says, keeps the identity of the line as read it stands for (a new line none)
// and says whether it changed; every identity still gives the bytes as read; the marked lines are found; and
// a copy of the array says the same.
TEST(LineArrayTest, LinesKeptAsReadKeepTheirOriginsThroughEveryChange) {
    for (const std::uint32_t seed : {3u, 58u, 4242u}) {
        generated::Random random(seed);
        std::vector<std::string> read;
        for (int i = 0; i < 400; ++i) {
            read.push_back(RandomLine(random));
        }
        CLineArray lines = BufferLoaded(read);
        for (int i = 0; i < 400; i += 9) {
            lines.PlaceEmptyLine(i);  // stored on its own, as a converted line is
            lines.SetAt(i, read[static_cast<std::size_t>(i)]);
        }
        lines.KeepLinesAsRead();
        struct Kept {
            std::string text;
            std::uint64_t identity;
            bool changed;
        };
        std::vector<Kept> model;
        std::vector<std::string> asRead;  // the bytes as read, by identity's place among the lines read
        std::vector<std::uint64_t> identities;
        for (int i = 0; i < lines.GetSize(); ++i) {
            const CLineArray::ReadOrigin origin = lines.OriginOf(i);
            ASSERT_FALSE(origin.changed);
            model.push_back({read[static_cast<std::size_t>(i)], origin.identity, false});
            identities.push_back(origin.identity);
            asRead.push_back(read[static_cast<std::size_t>(i)]);
        }
        const auto check = [&](const CLineArray& array, const std::vector<Kept>& expected,
                               const std::string& context) {
            ASSERT_EQ(array.GetSize(), static_cast<int>(expected.size())) << context;
            std::vector<std::string> texts;
            for (int i = 0; i < array.GetSize(); ++i) {
                const Kept& kept = expected[static_cast<std::size_t>(i)];
                texts.push_back(kept.text);
                ASSERT_EQ(array.GetAt(i), kept.text) << context << " line " << i;
                const CLineArray::ReadOrigin origin = array.OriginOf(i);
                ASSERT_EQ(origin.identity, kept.identity) << context << " line " << i;
                ASSERT_EQ(origin.changed, kept.changed) << context << " line " << i;
            }
            for (std::size_t k = 0; k < identities.size(); ++k) {
                std::size_t offset = 0;
                std::size_t length = 0;
                if (array.BufferPlace(identities[k], offset, length)) {
                    ASSERT_EQ(std::string_view(array.TextBufferData() + offset, length), asRead[k])
                        << context;
                }
            }
            const int last = array.GetUpperBound();
            for (int from = 0; from <= last; from += 37) {
                ASSERT_EQ(array.FindCaretAtLine(from, last), PlainCaretAtForward(texts, from, last))
                    << context;
                ASSERT_EQ(array.FindCaretAtLineBackward(last, from), PlainCaretAtBackward(texts, last, from))
                    << context;
            }
        };
        std::unique_ptr<CLineArray> copy;
        std::vector<Kept> copied;
        for (int step = 0; step < 3000; ++step) {
            const int size = lines.GetSize();
            const int at = static_cast<int>(random.Next(static_cast<std::uint32_t>(size)));
            Kept& kept = model[static_cast<std::size_t>(at)];
            const std::uint32_t what = random.Next(12);
            const std::string context = "seed " + std::to_string(seed) + " step " + std::to_string(step) +
                                        " op " + std::to_string(what) + " at " + std::to_string(at);
            if (what < 7 && kept.text.size() > 1) {
                // Written over in place: a byte, a marker made, or one written over.
                const std::size_t pos = 1 + random.Next(static_cast<std::uint32_t>(kept.text.size() - 1));
                const std::size_t marker = kept.text.find("^@");
                std::string piece = pos + 1 < kept.text.size() && random.Next(3) == 0 ? "^@" : "x";
                std::size_t where = pos;
                if (marker != std::string::npos && random.Next(2) == 0) {
                    where = marker + random.Next(2);
                    piece = "y";
                }
                lines.OverwriteAt(at, where, piece);
                kept.text.replace(where, piece.size(), piece);
                kept.changed = true;
            } else if (what < 9) {
                const std::string line =
                    random.Next(2) == 0
                        ? RandomLine(random)
                        : std::string(
                              lines.GetAt(static_cast<int>(random.Next(static_cast<std::uint32_t>(size)))));
                lines.SetAt(at, line);
                kept.text = line;
                kept.changed = true;
            } else if (what == 9) {
                const std::string line = RandomLine(random);
                lines.InsertAt(at, line);
                model.insert(model.begin() + at, Kept{line, CLineArray::kNoIdentity, true});
            } else if (what == 10 && size > 100) {
                lines.RemoveAt(at);
                model.erase(model.begin() + at);
            } else {
                std::vector<std::int32_t> cycle;
                for (int k = 0; k < 4; ++k) {
                    const auto i = static_cast<std::int32_t>(random.Next(static_cast<std::uint32_t>(size)));
                    if (std::find(cycle.begin(), cycle.end(), i) == cycle.end()) {
                        cycle.push_back(i);
                    }
                }
                lines.RotateLines(cycle, false);
                std::vector<Kept> moved;
                for (const std::int32_t i : cycle) {
                    moved.push_back(model[static_cast<std::size_t>(i)]);
                }
                for (std::size_t j = 0; j < cycle.size(); ++j) {
                    model[static_cast<std::size_t>(cycle[j])] = moved[(j + 1) % cycle.size()];
                }
            }
            if (step % 300 == 0) {
                // The copy taken before the last 300 steps still holds the lines of then.
                if (copy) {
                    check(*copy, copied, context + " (copy)");
                }
                check(lines, model, context);
                copy = std::make_unique<CLineArray>(lines);
                copied = model;
            }
        }
        check(lines, model, "seed " + std::to_string(seed) + " at the end");
    }
}

TEST(LineArrayTest, MarksWrittenByTheCaller) {
    CLineArray lines = LinesOf(3);
    lines.MarkLineChanged(1);
    EXPECT_EQ(Range(lines), "1..1 flags 1");
    lines.SetChangeRange(0, lines.GetLastChanged(), 3);
    EXPECT_EQ(Range(lines), "0..1 flags 3");
}

}  // namespace

#include "platform/api/memory_file.h"
#include "tests/document/generated_document.h"
#include "textlib/char_class.h"
#include "textlib/text_file_stream.h"

namespace {

CLineArray ReadDocument(File& file) {
    TextFileStream stream(4096, file);
    CLineArray lines;
    std::string text;
    for (;;) {
        const LineEnd end = stream.ReadLine(text, DoubleByteRule::On);
        if (end == LineEnd::EndOfText) {
            break;
        }
        std::string line(1, static_cast<char>(end == LineEnd::Soft ? LINE_SOFT : LINE_HARD));
        lines.Add(line + text);
    }
    return lines;
}

TEST(LineArrayTest, DocumentTextRoundTripsByteForByte) {
    const std::string original = generated::DocumentText(200000, 5);
    MemoryFile in(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(original.data()),
                                                original.size()));
    const CLineArray lines = ReadDocument(in);
    ASSERT_GT(lines.GetSize(), 1000);
    int soft = 0;
    for (int i = 0; i < lines.GetSize(); ++i) {
        soft += lines[i][0] == static_cast<char>(LINE_SOFT);
    }
    EXPECT_GT(soft, 0);
    EXPECT_LT(soft, lines.GetSize());

    MemoryFile out;
    TextFileStream writer(4, out);
    for (int i = 0; i < lines.GetSize(); ++i) {
        ASSERT_EQ(writer.WriteLine(lines[i], WriteKind::FromKindByte), 1);
    }
    ASSERT_EQ(writer.WriteEndMark(), 1);
    const auto bytes = out.Bytes();
    EXPECT_TRUE(std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()) == original);
}

// The pages of a file view still in memory however they were entered (by the reading, or around the pages
// read) go back when a pass over the lines first reaches the last line, whatever lines it read itself;
// later passes give back the pages of their own lines only.
TEST(LineArrayTest, TheFirstPassToTheLastLineGivesBackEveryPageOfTheView) {
    ScratchFolder folder("zolt-sweep");
    const std::string path = (folder.Path() / "text").string();
    std::string text;
    std::vector<std::size_t> starts;
    for (int i = 0; text.size() < (std::size_t{2} << 20); ++i) {
        starts.push_back(text.size());
        text += "line " + std::to_string(i) + "\n";
    }
    std::ofstream(path, std::ios::binary) << text;
    DiskFile file(path, FileMode::Read);
    TextBytes bytes = TextBytes::ReadRest(file, 1);
    ASSERT_TRUE(bytes.IsFileView());
    bytes.Data()[0] = '\x0A';
    const char* const data = bytes.Data();
    const std::size_t size = bytes.Size();
    CLineArray lines;
    const int count = static_cast<int>(starts.size());
    lines.AdoptTextBuffer(std::move(bytes), count);
    for (int i = 0; i < count; ++i) {
        // Each line's kind byte is the line end before it.
        const std::size_t from = starts[static_cast<std::size_t>(i)];
        const std::size_t to = i + 1 < count ? starts[static_cast<std::size_t>(i) + 1] : text.size();
        lines.SetBufferLine(i, from, to - from);
    }
    // Every byte of every line read, as a pass over them does.
    const auto readAll = [&] {
        std::size_t digits = 0;
        for (int i = 0; i < count; ++i) {
            const std::string_view line = lines[i];
            digits += static_cast<std::size_t>(std::count_if(line.begin(), line.end(), [](char c) { return c >= '0' && c <= '9'; }));
        }
        EXPECT_GT(digits, static_cast<std::size_t>(count));
    };
    readAll();
    const std::size_t pages = PagesPresent(data, size);
    ASSERT_GT(pages, 500u);
    lines.DoneReadingLines(count - 3, count - 1);
    // The last page, not a whole one of the file's, may stay.
    EXPECT_LE(PagesPresent(data, size), 2u);
    readAll();
    lines.DoneReadingLines(count - 3, count - 1);
    EXPECT_GT(PagesPresent(data, size), pages - 5);
    lines.DoneReadingLines(0, count - 1);
    EXPECT_LE(PagesPresent(data, size), 2u);
    for (int i = 0; i < count; i += 997) {
        ASSERT_EQ(lines[i].substr(1), text.substr(starts[static_cast<std::size_t>(i)], lines[i].size() - 1));
    }
}

}  // namespace

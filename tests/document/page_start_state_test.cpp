// The print state that pagination keeps in compact form (records only for the lines that change the state, a
// start state for every few pages), compared with a plain model: every line measured from the top with the
// state carried from line to line, its record kept whether it changes anything or not.
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>
#include <vector>

#include "formatter/state_records.h"
#include "pagination_support.h"

namespace doctest {
namespace {

// Per line, the state at its start and its compact record, measured from the top of the document.
struct PlainStates {
    std::vector<PrintState> atStart;
    std::vector<std::vector<std::uint8_t>> records;
};

PlainStates MeasureFromTheTop(const CZOLTDoc& doc) {
    PlainStates plain;
    const std::unique_ptr<LineMeasurer> measurer = doc.MakeLineMeasurer();
    PrintState state;
    LineRequest request;
    request.width = doc.GetPrintableWidth600();
    request.state = &state;
    for (int i = 0; i < doc.Lines().GetSize(); ++i) {
        plain.atStart.push_back(state);
        request.line = i;
        request.text = doc.Lines().GetAt(i);
        measurer->SetLine(request);
        const std::span<const std::uint8_t> record = measurer->BuildStateRecord();
        plain.records.emplace_back(record.begin(), record.end());
        measurer->CopyStateOut();
    }
    return plain;
}

// The laid-out document against the model: the state block holds the records of the lines that change the
// state and no other, each flagged; every page starts, and every line stands, in the model's state.
void ExpectThePlainStates(PagedDoc& paged, const std::string& where) {
    CZOLTDoc& doc = paged.doc;
    const PlainStates plain = MeasureFromTheTop(doc);
    ASSERT_EQ(doc.Layout().Size(), doc.Lines().GetSize()) << where;
    std::vector<std::uint8_t> kept;
    for (int i = 0; i < doc.Layout().Size(); ++i) {
        const std::vector<std::uint8_t>& record = plain.records[static_cast<std::size_t>(i)];
        const bool changes = !IsPlainCompactRecord(record);
        ASSERT_EQ(doc.Layout().ChangesState(i), changes) << where << " line " << i;
        if (changes) {
            kept.insert(kept.end(), record.begin(), record.end());
        }
    }
    const std::span<const std::uint8_t> block = doc.States().Bytes();
    ASSERT_EQ(std::vector<std::uint8_t>(block.begin(), block.end()), kept) << where;
    for (int p = 0; p < doc.PageCount(); ++p) {
        const int first = doc.Pages()[static_cast<std::size_t>(p)].firstLine;
        ASSERT_EQ(doc.PageStartState(p), plain.atStart[static_cast<std::size_t>(first)])
            << where << " page " << p;
    }
    for (int i = 0; i < doc.Lines().GetSize(); ++i) {
        PrintState at;
        ASSERT_EQ(doc.GetPrintStateAt(i, 0, at), 1) << where;
        ASSERT_EQ(at, plain.atStart[static_cast<std::size_t>(i)]) << where << " line " << i;
    }
}

std::string RandomLine(std::mt19937& random) {
    static const std::vector<std::string> pieces = {"ab", "\xB0\xA1", "{h 120}", "{h 80}", "{s 30}", "{s 20}",
                                                    "{w 100}", "{c 4}", "{^}", "{0}", " "};
    std::string line;
    for (int n = static_cast<int>(random() % 4); n > 0; --n) {
        line += pieces[random() % pieces.size()];
    }
    return line;
}

// Lines most of which change nothing, over many more pages than the document keeps start states for.
std::vector<std::string> ManyPages(std::mt19937& random, int count) {
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) {
        lines.push_back(random() % 5 == 0 ? RandomLine(random) : "ab");
    }
    return lines;
}

}  // namespace

TEST(PageStartStateTest, AFreshLayoutKeepsTheStatesOfAPlainWalkFromTheTop) {
    std::mt19937 random(7);
    PagedDoc paged(ManyPages(random, 400));
    paged.doc.Paginate(INT_MAX);
    ASSERT_GT(paged.doc.PageCount(), 40) << "several steps of kept start states";
    ExpectThePlainStates(paged, "fresh");

    PagedDoc plainLines(Repeat("ab", 200));
    plainLines.doc.Paginate(INT_MAX);
    EXPECT_EQ(plainLines.doc.States().Size(), 0u) << "lines that change nothing keep no record";
}

// Edits, undo and the page window's two ways of laying out again (in place while the lines' states and
// heights hold, else a cut-back) keep the compact states those of the plain model, and the whole layout that
// of a fresh pagination.
TEST(PageStartStateTest, EditsUndoAndRelayoutKeepTheStatesOfAPlainWalkFromTheTop) {
    static const std::vector<std::string> pieces = {"a", "{h 120}", "{h 80}", "{s 30}", "{s 20}", "{^}", " "};
    for (const unsigned seed : {1u, 2u, 3u}) {
        std::mt19937 random(seed);
        PagedDoc paged(ManyPages(random, 300));
        CZOLTDoc& doc = paged.doc;
        doc.Paginate(INT_MAX);
        int inPlace = 0;
        for (int step = 0; step < 80; ++step) {
            const int lines = doc.Lines().GetSize();
            const int line = static_cast<int>(random() % static_cast<unsigned>(lines));
            const auto length = static_cast<int>(doc.Lines().GetAt(line).size()) - 1;
            const std::string where = "seed " + std::to_string(seed) + " step " + std::to_string(step);
            const unsigned what = random() % 6;
            if (what == 5) {
                if (doc.GetUndoableGroupCount() > 0) {
                    UndoOnce(doc);
                }
            } else {
                doc.BeginUndoGroup(line, 0);
                switch (what) {
                    case 0:
                    case 1:
                        // At the line's end, never inside a command.
                        doc.InsertBytes(line, length, pieces[random() % pieces.size()]);
                        break;
                    case 2:
                        if (length > 0) {
                            doc.DeleteBytes(line, 0, length);
                        }
                        break;
                    case 3:
                        doc.InsertEmptyLines(line);
                        break;
                    default:
                        if (lines > 1) {
                            doc.DeleteLine(line, false);
                        }
                        break;
                }
                doc.EndUndoGroup(line, 0);
            }
            const CLineArray& array = doc.Lines();
            if (array.GetChangeFlags() != 0) {
                int first = std::max(0, array.GetFirstChanged());
                const int last = array.GetLastChanged();
                const bool textOnly = (array.GetChangeFlags() & CLineArray::kLinesChanged) == 0;
                doc.ResetChangeRange();
                if (textOnly && last <= doc.Layout().UpperBound() &&
                    doc.IsClosingLineMarked(first) == doc.IsParagraphClosingLine(first) &&
                    doc.RelayoutInPlace(first, last, [](int) {})) {
                    ++inPlace;
                } else {
                    doc.CutBackLayout(first);
                }
            }
            if (random() % 3 == 0) {
                doc.Paginate(static_cast<int>(random() % static_cast<unsigned>(doc.Lines().GetSize())));
                continue;
            }
            doc.Paginate(INT_MAX);
            ExpectThePlainStates(paged, where);
            std::vector<std::string> texts;
            for (int i = 0; i < doc.Lines().GetSize(); ++i) {
                const std::string_view stored = doc.Lines().GetAt(i);
                const bool soft = (static_cast<unsigned char>(stored[0]) & 0x0F) == LINE_SOFT;
                texts.push_back((soft ? "S:" : "") + std::string(stored.substr(1)));
            }
            PagedDoc fresh(texts);
            fresh.doc.Paginate(INT_MAX);
            ASSERT_EQ(paged.Everything(), fresh.Everything()) << where;
        }
        EXPECT_GT(inPlace, 0) << seed;
    }
}

}  // namespace doctest

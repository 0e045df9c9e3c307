#include "document/line_array.h"

#include <gtest/gtest.h>

#include <string>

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

TEST(LineArrayTest, LinesPassedInMayBeViewsOfItsOwnLines) {
    CLineArray lines = LinesOf(3);
    lines.SetAt(0, lines[2]);
    lines.Add(lines[1]);
    lines.InsertAt(1, lines[3], 40);
    lines.SetAt(2, lines[2].substr(0, 1));
    ASSERT_EQ(lines.GetSize(), 44);
    EXPECT_EQ(lines[0], "\x0A" "2");
    EXPECT_EQ(lines[1], "\x0A" "1");
    EXPECT_EQ(lines[2], "\x0A");
    EXPECT_EQ(lines[40], "\x0A" "1");
    EXPECT_EQ(lines[41], "\x0A" "1");
    EXPECT_EQ(lines[42], "\x0A" "2");
    EXPECT_EQ(lines[43], "\x0A" "1");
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

}  // namespace

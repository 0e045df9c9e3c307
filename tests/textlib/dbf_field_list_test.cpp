#include "textlib/dbf_field_list.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/textlib/gbk_fixture.h"
#include "textlib/chinese_words.h"

namespace {

std::string Describe(const CDbfFieldList& list, int i) {
    return std::string(list.GetName(i)) + " " + list.GetType(i) + std::to_string(list.GetLength(i)) + "." +
           std::to_string(list.GetDecimals(i)) + " [" + std::string(list.GetValue(i)) + "]";
}

// A list with one field of the type, holding the text.
std::string Stored(char type, int length, int decimals, std::string_view text) {
    CDbfFieldList list;
    EXPECT_EQ(list.AddField("F", length, type, decimals), 1);
    EXPECT_EQ(list.SetText(0, text), list.GetLength(0));
    return std::string(list.GetValue(0));
}

const std::string kBar = "\xA9\xA6";  // │

}  // namespace

TEST(DbfFieldListTest, AddFieldAppliesTheTypeRules) {
    struct Case {
        int length;
        char type;
        int decimals;
        std::string expected;
    };
    const Case cases[] = {
        {12, 'n', 2, "F N12.2 [        0.00]"},
        {20, 'N', 2, "F C20.0 [                    ]"},
        {12, 'N', 11, "F C12.0 [            ]"},
        {5, 'N', 0x82, "F N5.0 [    0]"},
        {2, 'N', 1, "F C2.0 [  ]"},  // shorter than decimals + 2
        {6, 'D', 0, "F C6.0 [      ]"},
        {5, 'L', 3, "F L1.0 [F]"},
        {8, 'M', 0, "F C8.0 [        ]"},
        {10, 'm', 0, "F M10.0 [          ]"},
        {300, 'c', 4, "F C300.0 [" + std::string(300, ' ') + "]"},
    };
    for (const Case& c : cases) {
        CDbfFieldList list;
        ASSERT_EQ(list.AddField("F", c.length, c.type, c.decimals), 1) << c.expected;
        EXPECT_EQ(Describe(list, 0), c.expected);
    }
    CDbfFieldList list;
    EXPECT_EQ(list.AddField("A", 0, 'C', 0), 0);
    EXPECT_EQ(list.AddField("A", 10, 'X', 0), 0);
    EXPECT_EQ(list.AddField("A", 10, '\0', 0), 0);
    EXPECT_EQ(list.GetCount(), 0);

    // Names are trimmed; an empty one is named after its column; a date starts as today.
    ASSERT_EQ(list.AddField("  AGE  ", 3, 'N', 0), 1);
    ASSERT_EQ(list.AddField("   ", 8, 'D', 0), 1);
    EXPECT_EQ(list.GetName(0), "AGE");
    EXPECT_EQ(list.GetName(1), Gbk("第2列"));
    EXPECT_EQ(list.GetValue(1), DbfTodayValue());
    EXPECT_EQ(list.GetName(2), "");
    EXPECT_EQ(list.GetValue(-1), "");
    EXPECT_EQ(list.GetLength(5), 0);
    EXPECT_EQ(list.GetType(5), 0);
}

TEST(DbfFieldListTest, CharacterTextIsCutAndPadded) {
    EXPECT_EQ(Stored('C', 4, 0, "abcd"), "abcd");
    EXPECT_EQ(Stored('C', 4, 0, "abcde"), "abcd");
    EXPECT_EQ(Stored('C', 6, 0, "ab  "), "ab    ");
    // A cut through a Chinese character leaves a blank, never half a character.
    EXPECT_EQ(Stored('C', 5, 0, Gbk("张三李")), Gbk("张三") + " ");
    EXPECT_EQ(Stored('C', 6, 0, Gbk("张三李")), Gbk("张三李"));
    // Code characters go, fillers become blanks, tabs expand, control bytes are cleaned.
    EXPECT_EQ(Stored('C', 6, 0,
                     "a\x81\x21"
                     "b\x7F"
                     "c"),
              "ab c  ");
    EXPECT_EQ(Stored('C', 10, 0, "a\tb"), "a       b ");
    EXPECT_EQ(Stored('C', 4, 0,
                     std::string("a\x01"
                                 "b",
                                 3)),
              "ab  ");
    // The text ends at a NUL.
    EXPECT_EQ(Stored('C', 4, 0, std::string("ab\0cd", 5)), "ab  ");
}

TEST(DbfFieldListTest, NumericTextIsEvaluatedAndRightAligned) {
    EXPECT_EQ(Stored('N', 8, 2, "1+2*3"), "    7.00");
    EXPECT_EQ(Stored('N', 5, 0, " 42 "), "   42");
    EXPECT_EQ(Stored('N', 6, 1, "-3.25"), "  -3.3");
    EXPECT_EQ(Stored('N', 5, 2, "123.4"), "*****");
    EXPECT_EQ(Stored('N', 4, 0, Gbk("　12")), "  12");

    // A Chinese text turns the field into a character field for good.
    CDbfFieldList list;
    list.AddField("N", 6, 'N', 2);
    list.SetText(0, Gbk("十二"));
    EXPECT_EQ(Describe(list, 0), "N C6.0 [" + Gbk("十二") + "  ]");
    list.SetText(0, "12");
    EXPECT_EQ(list.GetValue(0), "12    ");
}

TEST(DbfFieldListTest, LogicalTextTakesTheTrueWords) {
    const std::pair<std::string, const char*> cases[] = {
        {"T", "T"},       {"t", "T"},       {"  y", "T"},     {"Yes", "T"},     {"N", "F"},
        {"F", "F"},       {"", "F"},        {"1", "F"},       {Gbk("是"), "T"}, {Gbk("对"), "T"},
        {Gbk("好"), "T"}, {Gbk("男"), "T"}, {Gbk("ｙ"), "T"}, {Gbk("ｔ"), "T"}, {Gbk("Ｔ"), "T"},
        {Gbk("Ｙ"), "T"}, {Gbk("否"), "F"}, {Gbk("女"), "F"},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(Stored('L', 1, 0, text), expected) << text;
    }
}

TEST(DbfFieldListTest, DateTextFillsWhatIsMissing) {
    const std::pair<const char*, std::string> cases[] = {
        {"1998.12.05", "19981205"}, {"99.13.5", "19990101"}, {"5.12.8", "20051208"},
        {"2001", "20010101"},       {"2001.7", "20010701"},  {"2001.7.32", "20010701"},
        {"20.1.2", "19200102"},     {"19.1.2", "20190102"},  {"1998/12/5", "19981205"},
        {"19981205", "19981205"},   {"", DbfTodayValue()},   {"abc", DbfTodayValue()},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(Stored('D', 8, 0, text), expected) << text;
    }
}

TEST(DbfFieldListTest, NumbersAreStoredByType) {
    CDbfFieldList list;
    list.AddField("C", 4, 'C', 0);
    list.AddField("N", 7, 'N', 2);
    list.AddField("L", 1, 'L', 0);
    list.AddField("D", 8, 'D', 0);
    list.AddField("S", 3, 'C', 0);
    list.SetInt(0, 42);
    list.SetInt(1, -5);
    list.SetInt(2, 3);
    list.SetInt(3, DateToDays(2000, 2, 29));
    list.SetInt(4, 12345);
    EXPECT_EQ(list.GetValue(0), "  42");
    EXPECT_EQ(list.GetValue(1), "  -5.00");
    EXPECT_EQ(list.GetValue(2), "T");
    EXPECT_EQ(list.GetValue(3), "20000229");
    EXPECT_EQ(list.GetValue(4), "***");
    list.SetInt(3, 0);
    EXPECT_EQ(list.GetValue(3), DbfTodayValue());
    list.SetInt(3, 1098001);
    EXPECT_EQ(list.GetValue(3), DbfTodayValue());

    list.SetDouble(0, 1.5);
    list.SetDouble(1, 1234.567);
    list.SetDouble(2, 0);
    list.SetDouble(4, 3.14159);
    EXPECT_EQ(list.GetValue(0), " 1.5");
    EXPECT_EQ(list.GetValue(1), "1234.57");
    EXPECT_EQ(list.GetValue(2), "F");
    EXPECT_EQ(list.GetValue(4), "3.1");  // a C field keeps the leading digits
    list.SetDouble(1, 123456.7);
    EXPECT_EQ(list.GetValue(1), "*******");
    EXPECT_EQ(list.SetInt(9, 1), 0);
    EXPECT_EQ(list.SetDouble(-1, 1), 0);
}

TEST(DbfFieldListTest, DisplayTextAndNumbers) {
    CDbfFieldList list;
    list.AddTextField("C", 8, 'C', 0, "ab");
    list.AddTextField("D", 8, 'D', 0, "2005.12.8");
    list.AddTextField("N", 8, 'N', 2, "12.5");
    list.AddTextField("L", 1, 'L', 0, "T");
    std::string text;
    EXPECT_EQ(list.GetDisplayText(0, text), 8);
    EXPECT_EQ(text, "ab");
    list.GetDisplayText(1, text);
    EXPECT_EQ(text, "2005.12.08");
    list.GetDisplayText(2, text);
    EXPECT_EQ(text, "   12.50");
    EXPECT_EQ(list.GetDisplayText(7, text), 0);
    EXPECT_EQ(text, "");

    EXPECT_EQ(list.GetNumber(1), DateToDays(2005, 12, 8));
    EXPECT_EQ(list.GetNumber(2), 12.5);
    EXPECT_EQ(list.GetNumber(3), 1);
    list.SetText(3, "n");
    EXPECT_EQ(list.GetNumber(3), 0);
    EXPECT_EQ(list.GetNumber(0), 0);
    EXPECT_EQ(list.GetNumber(9), 0);
}

namespace {

// A field list whose values are written byte for byte, as a file's record leaves them.
class RawValueList : public CDbfFieldList {
public:
    void SetRaw(int i, std::string value) { Field(i)->value = std::move(value); }
};

}  // namespace

// Values of a 30-byte field with their bytes of interest on either side of an eight-byte boundary.
TEST(DbfFieldListTest, DisplayTextsCutTrailingBlanksAndStopAtANul) {
    struct Case {
        std::string value;  // padded with blanks to 30 bytes
        std::string shown;
    };
    const Case cases[] = {
        {"", ""},
        {"ab", "ab"},
        {"abcdefg", "abcdefg"},
        {"abcdefgh", "abcdefgh"},
        {"abcdefghi", "abcdefghi"},
        {"a       b", "a       b"},
        {std::string(30, 'x'), std::string(30, 'x')},
        {"\x01" "bc", "\x01" "bc"},
        {"abcdefghij\xD5\xC5", "abcdefghij\xD5\xC5"},
        {"abcdefgh\x80", "abcdefgh\x80 "},  // the blank after a lead byte is its second byte
        {std::string("abcdefghi\0jk", 12), "abcdefghi"},
        {std::string("ab\0", 3), "ab"},
        // A soft blank goes with the blanks after a Chinese text, and stays after a plain one.
        {"\xD5\xC5\x7F", "\xD5\xC5"},
        {"ab\x7F", "ab\x7F"},
        {"\xD5\xC5\xD5", "\xD5\xC5\xD5 "},
        {std::string(29, 'x') + "\xD5", std::string(29, 'x')},  // a lone lead byte at the end, no blanks
    };
    RawValueList list;
    ASSERT_EQ(list.AddField("F", 30, 'C', 0), 1);
    std::string text;
    for (const Case& c : cases) {
        std::string value = c.value;
        value.resize(30, ' ');
        list.SetRaw(0, value);
        list.GetDisplayText(0, text);
        EXPECT_EQ(text, c.shown) << c.value;
    }
}

TEST(DbfFieldListTest, ValidFieldNamesAreUniqueAndShort) {
    CDbfFieldList list;
    const std::string names[] = {
        "NAME",
        "name",
        "Name!",
        "",
        "a_b-c9",
        Gbk("姓名") + "(" + Gbk("全称") + ")",
        "ABCDEFGHIJKLM",
        "ABCDEFGHIJXY",
        "123456789" + Gbk("张"),
        std::string("AB\xB0", 3),
        Gbk("①②"),
    };
    for (const std::string& name : names) {
        list.AddField(name, 4, 'C', 0);
    }
    // An empty name was given a column name by AddField, whose Chinese characters then survive.
    list.MakeValidFieldNames();
    const std::string expected[] = {
        "NAME",       "NAME01",     "NAME02",    Gbk("第4列"), "ABC9",    Gbk("姓名全称"),
        "ABCDEFGHIJ", "ABCDEFGH01", "123456789", "AB",         Gbk("①②"),
    };
    ASSERT_EQ(list.GetCount(), 11);
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(list.GetName(i), expected[i]) << i;
    }

    // Names of nothing keepable become F and the number; a cut never splits a character.
    CDbfFieldList other;
    other.AddField("!!", 4, 'C', 0);
    other.AddField("A" + Gbk("张三李四王"), 4, 'C', 0);
    other.AddField("A" + Gbk("张三李四王"), 4, 'C', 0);
    other.MakeValidFieldNames();
    EXPECT_EQ(other.GetName(0), "F1");
    EXPECT_EQ(other.GetName(1), "A" + Gbk("张三李四"));
    EXPECT_EQ(other.GetName(2), "A" + Gbk("张三李") + "01");
}

TEST(DbfFieldListTest, SuffixesRunPastNine) {
    CDbfFieldList list;
    for (int i = 0; i < 40; ++i) {
        list.AddField("X", 1, 'C', 0);
    }
    list.MakeValidFieldNames();
    EXPECT_EQ(list.GetName(9), "X09");
    EXPECT_EQ(list.GetName(10), "X0A");
    EXPECT_EQ(list.GetName(35), "X0Z");
    EXPECT_EQ(list.GetName(36), "X10");
    EXPECT_EQ(list.GetName(37), "X11");
}

TEST(DbfFieldListTest, TableRowsGoIntoRecordsAndBack) {
    CDbfFieldList list;
    list.AddField("NAME", 6, 'C', 0);
    list.AddField("PAY", 7, 'N', 2);
    list.AddField("BORN", 8, 'D', 0);
    list.AddField("OK", 1, 'L', 0);
    // Cells as wide as the field or one wider; the date cell wider than 7; the logical cell any width.
    std::string row =
        kBar + Gbk("张三") + "  " + kBar + "  12.5  " + kBar + "98.5.3  " + kBar + Gbk("是") + kBar;
    EXPECT_EQ(list.SetFromTableRow(row, TableRowDirection::CellsToRecord), 0);
    EXPECT_EQ(list.GetValue(0), Gbk("张三") + "  ");
    EXPECT_EQ(list.GetValue(1), "  12.50");
    EXPECT_EQ(list.GetValue(2), "19980503");
    EXPECT_EQ(list.GetValue(3), "T");

    // Back into cells: numbers right, others left, the century dropped where the date does not fit.
    list.SetText(0, Gbk("李") + "\xA9\xA6" + "x");
    std::string out = kBar + "      " + kBar + "        " + kBar + "        " + kBar + "  " + kBar + "tail";
    EXPECT_EQ(list.SetFromTableRow(out, TableRowDirection::RecordToCells), 0);
    EXPECT_EQ(out,
              kBar + Gbk("李—") + "x " + kBar + "   12.50" + kBar + "98.05.03" + kBar + "T " + kBar + "tail");

    // A cell of the wrong width stops the walk at its field; a row with too few cells at the first missing.
    std::string narrow = kBar + "ab  " + kBar;
    EXPECT_EQ(list.SetFromTableRow(narrow, TableRowDirection::CellsToRecord), 1);
    std::string shortRow = kBar + "ab    " + kBar + "  1.00 " + kBar;
    EXPECT_EQ(list.SetFromTableRow(shortRow, TableRowDirection::CellsToRecord), 3);
    EXPECT_EQ(list.GetValue(0), "ab    ");
}

TEST(DbfFieldListTest, OneCellIntoAField) {
    CDbfFieldList list;
    list.AddField("PAY", 6, 'N', 1);
    const std::string row = kBar + " 2+3 " + kBar + "x" + kBar + kBar;
    EXPECT_EQ(list.SetFromCell(row, 4, 0), 0);
    EXPECT_EQ(list.GetValue(0), "   5.0");
    EXPECT_EQ(list.SetFromCell(row, 10, 0), -1);  // a cell one column wide
    EXPECT_EQ(list.SetFromCell(row, 4, 3), -1);   // no such field
    EXPECT_EQ(list.SetFromCell("plain text", 3, 0), -1);
}

TEST(DbfFieldListTest, ClearValuesBlanksEveryField) {
    CDbfFieldList list;
    list.AddTextField("A", 3, 'C', 0, "abc");
    list.AddTextField("B", 1, 'L', 0, "T");
    list.ClearValues();
    EXPECT_EQ(list.GetValue(0), "   ");
    EXPECT_EQ(list.GetValue(1), " ");
}

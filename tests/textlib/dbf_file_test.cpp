/*
 * Checks CDbfFile byte for byte, on tables it wrote itself and on tables built by hand with the
 * helpers at the top. A table gets its layout from AddField or ReadHeader and works on the file
 * given to ReadHeader or WriteHeader, or opens its own path again when a write asks for Reopen.
 * One record buffer sits in the middle: ReadRecord fills it, SetText changes it, WriteRecord
 * stores it, and ReadFieldValue fetches a single field without disturbing it. The offsets in the
 * checks follow one layout: 32 header bytes, 32 per field, a terminator, then the records.
 */
#include "tests/textlib/dbf_every_type.h"
#include "textlib/dbf_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/api/memory_file.h"
#include "platform/api/system_clock.h"
#include "tests/scratch_folder.h"
#include "tests/textlib/full_disk_file.h"
#include "tests/textlib/gbk_fixture.h"
#include "textlib/dbf_field_list.h"
#include "textlib/file_name_case.h"

namespace {

std::string Bytes(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::span<const std::uint8_t> Span(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Puts sixteen bytes on a row, so a failed comparison points at a row and a place in it. The
// separator goes before a byte: nothing at 0, a newline at 16, 32 and so on, otherwise a space.
std::string Hex(std::string_view bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Without the cast a GBK byte such as 0xD5 is negative where char is signed, and the shift
        // would index before the digits.
        const auto b = static_cast<unsigned char>(bytes[i]);
        out += (i % 16 == 0 ? (i ? "\n" : "") : " ");
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// Today as the header stores it: years since 1900, month, day.
std::string TodayBytes() {
    const LocalDateTime now = GetLocalDateTime();
    return {static_cast<char>(now.year - 1900), static_cast<char>(now.month), static_cast<char>(now.day)};
}

// Low byte first: 900 is 0x0384 and gives 84 03. The high half of a larger value would be lost
// here, so Le32 splits its value before calling.
std::string Le16(unsigned v) {
    return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}
std::string Le32(unsigned v) {
    return Le16(v & 0xFFFF) + Le16(v >> 16);
}

// A 32-byte descriptor built from the format table.
std::string Descriptor(std::string_view name, char type, unsigned offset, unsigned length,
                       unsigned decimals) {
    // Starting from zeros keeps the unused places zero, and each replace swaps equal counts, so
    // the size stays 32. A name of up to ten bytes leaves a zero in front of the type at 11.
    std::string d(32, '\0');
    d.replace(0, name.size(), name);
    d[11] = type;
    d.replace(12, 2, Le16(offset));
    d[16] = static_cast<char>(length);
    d[17] = static_cast<char>(decimals);
    return d;
}

// A table file by hand: header, descriptors, terminator, then the given record bytes.
std::string HandMadeTable(unsigned count, unsigned headerLength, unsigned recordLength,
                          const std::vector<std::string>& descriptors, std::string_view records) {
    // The count and both lengths are written as given, not worked out from the descriptors, which
    // lets a caller make them disagree. The end-of-file byte is left to the caller as well.
    std::string file(32, '\0');
    file[0] = 3;
    file.replace(4, 4, Le32(count));
    file.replace(8, 2, Le16(headerLength));
    file.replace(10, 2, Le16(recordLength));
    for (const std::string& d : descriptors) {
        file += d;
    }
    file += '\x0D';
    file += records;
    return file;
}

class DbfFileTest : public ::testing::Test {
protected:
    std::string PathOf(const std::string& name) const { return (m_folder / name).string(); }
    static std::string Contents(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void Save(const std::string& path, std::string_view bytes) {
        // The stream is a temporary that ends with this statement, which flushes and closes the
        // file before the caller opens it again.
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    // A table of every field type with three records.
    std::string WriteSampleTable() {
        const std::string path = PathOf("sample.dbf");
        CDbfFile table(path);
        AddFieldOfEveryType(table);
        DiskFile file(path, FileMode::Create);
        // WriteHeader also ties the table to this file: the WriteRecord calls below name no file
        // and write to it.
        EXPECT_EQ(table.WriteHeader(file), kDbfOk);
        const char* rows[][4] = {
            {"张三", "1234.5", "是", "1995.3.7"},
            {"Li Si", "-0.25", "F", "2005.12.8"},
            {"王五 long name", "7", "T", "2020.2.29"},
        };
        for (long r = 0; r < 3; ++r) {
            for (int f = 0; f < 4; ++f) {
                table.SetText(f, Gbk(rows[r][f]));
            }
            EXPECT_EQ(table.WriteRecord(r, DbfWriteMode::KeepOpen), kDbfOk);
        }
        file.Close();
        return path;
    }

    // m_folder is initialised from m_scratch, and members are built in the order of their
    // declaration, so this one has to stay first.
    ScratchFolder m_scratch{"zolt-dbf"};
    const std::filesystem::path m_folder = m_scratch.Path();
};

}  // namespace

TEST_F(DbfFileTest, TodayAndNewHeadersFollowTheCalendarClock) {
    SetLocalDateTimeForTests(LocalDateTime{1998, 12, 5, 10, 30, 0, 6});
    EXPECT_EQ(DbfTodayValue(), "19981205");
    CDbfFile table("t.dbf");
    table.AddField("D", 8, 'D', 0);
    MemoryFile file;
    ASSERT_EQ(table.WriteHeader(file), kDbfOk);
    EXPECT_EQ(Hex(Bytes(file.Bytes()).substr(0, 4)), Hex("\x03\x62\x0C\x05"));

    SetLocalDateTimeForTests(LocalDateTime{2026, 1, 31, 0, 0, 0, 6});  // years past 2000 count on from 100
    EXPECT_EQ(DbfTodayValue(), "20260131");
    MemoryFile later;
    // The same table writes again and its date bytes follow the new clock, so the date is taken at
    // each WriteHeader and not when the table is made.
    ASSERT_EQ(table.WriteHeader(later), kDbfOk);
    EXPECT_EQ(Hex(Bytes(later.Bytes()).substr(0, 4)), Hex("\x03\x7E\x01\x1F"));
    SetLocalDateTimeForTests(std::nullopt);
}

TEST_F(DbfFileTest, HeaderAndDescriptorsFollowTheFormatTable) {
    CDbfFile table("t.dbf");
    table.AddField("NAME", 10, 'C', 0);
    table.AddField(Gbk("生日"), 8, 'D', 0);
    table.AddField("OK", 1, 'L', 0);
    MemoryFile file;
    ASSERT_EQ(table.WriteHeader(file), kDbfOk);
    EXPECT_EQ(table.GetHeaderLength(), 129);
    EXPECT_EQ(table.GetRecordLength(), 20);
    // Field offsets count from the deletion byte at 0, which gives 1, 11 and 19. Twelve bytes and
    // 20 zeros fill the 32-byte header, and with no records the end-of-file byte comes right after
    // the terminator.
    const std::string expected = "\x03" + TodayBytes() + Le32(0) + Le16(129) + Le16(20) +
                                 std::string(20, '\0') + Descriptor("NAME", 'C', 1, 10, 0) +
                                 Descriptor(Gbk("生日"), 'D', 11, 8, 0) + Descriptor("OK", 'L', 19, 1, 0) +
                                 "\x0D\x1A";
    EXPECT_EQ(Hex(Bytes(file.Bytes())), Hex(expected));
}

TEST_F(DbfFileTest, FieldsADescriptorCannotHoldAreRefused) {
    CDbfFile table("t.dbf");
    table.AddField("LONG", 255, 'C', 0);
    MemoryFile file;
    // The refusal comes before anything is written, so the file is still empty and can serve again
    // for the 254-byte field below, which passes.
    EXPECT_EQ(table.WriteHeader(file), kDbfFieldsTooLarge);
    EXPECT_EQ(file.Length(), 0u);
    EXPECT_FALSE(DbfErrorText(kDbfFieldsTooLarge).empty());

    CDbfFile fits("t.dbf");
    fits.AddField("LONG", 254, 'C', 0);
    EXPECT_EQ(fits.WriteHeader(file), kDbfOk);

    CDbfFile many("t.dbf");
    // A record of 129 one-byte fields takes just 130 bytes with its deletion byte, so it is not
    // the record length that gets this table refused.
    for (int i = 0; i < 129; ++i) {
        many.AddField("F", 1, 'C', 0);
    }
    MemoryFile other;
    EXPECT_EQ(many.WriteHeader(other), kDbfFieldsTooLarge);
    EXPECT_EQ(other.Length(), 0u);
}

TEST_F(DbfFileTest, RecordsOfEveryTypeRoundTrip) {
    const std::string path = WriteSampleTable();
    DiskFile file(path, FileMode::Read);
    CDbfFile table(path);
    ASSERT_EQ(table.ReadHeader(file), kDbfOk);
    // The fields take 10, 8, 1, 8 and 10 bytes. With the deletion byte a record has 38, and the
    // header has 32 + 5 * 32 + 1 = 193; the offsets in later tests rest on these two figures.
    ASSERT_EQ(table.GetCount(), 5);
    EXPECT_EQ(table.GetRecordCount(), 3);
    EXPECT_EQ(table.GetType(1), 'N');
    EXPECT_EQ(table.GetDecimals(1), 2);
    EXPECT_EQ(table.GetType(4), 'M');
    // Records end with the end-of-file byte.
    EXPECT_EQ(Contents(path).size(), static_cast<std::size_t>(table.GetHeaderLength() + 3 * 38 + 1));
    EXPECT_EQ(Contents(path).back(), '\x1A');

    // Values come back at full field width. A GBK character counts as two bytes, so 张三 gets six
    // blanks, and "王五 long name" with its 14 bytes is cut to 10. A memo field shows a fixed text
    // in place of its block reference.
    const std::string expected[][5] = {
        {Gbk("张三") + "      ", " 1234.50", "T", "19950307", Gbk("记忆型字段")},
        {"Li Si     ", "   -0.25", "F", "20051208", Gbk("记忆型字段")},
        {Gbk("王五") + " long ", "    7.00", "T", "20200229", Gbk("记忆型字段")},
    };
    for (long r = 2; r >= 0; --r) {
        ASSERT_EQ(table.ReadRecord(r), kDbfOk);
        EXPECT_EQ(table.GetCurrentRecord(), r);
        EXPECT_FALSE(table.IsDeleted());
        for (int f = 0; f < 5; ++f) {
            EXPECT_EQ(table.GetValue(f), expected[r][f]) << r << " " << f;
        }
    }
    std::string value;
    EXPECT_EQ(table.ReadFieldValue(value, 1, 1), kDbfOk);
    EXPECT_EQ(value, "   -0.25");
    // A new record's memo reference is blank: no memo, rather than a block that does not exist.
    EXPECT_EQ(table.ReadFieldValue(value, 0, 4), kDbfOk);
    EXPECT_EQ(value, std::string(10, ' '));
    EXPECT_EQ(table.ReadFieldValue(value, 3, 0), kDbfBadRecord);
    EXPECT_EQ(table.ReadFieldValue(value, -1, 0), kDbfBadRecord);
    EXPECT_EQ(table.ReadFieldValue(value, 0, 5), kDbfBadHeader);
    EXPECT_EQ(table.ReadRecord(3), kDbfFailed);
    EXPECT_EQ(table.ReadRecord(-1), kDbfFailed);
}

TEST_F(DbfFileTest, AFileKeepsItsFieldTypesUnderAChineseText) {
    const std::string path = WriteSampleTable();
    DiskFile file(path, FileMode::Read);
    CDbfFile table(path);
    ASSERT_EQ(table.ReadHeader(file), kDbfOk);
    EXPECT_TRUE(table.TypesFixed());
    ASSERT_EQ(table.ReadRecord(0), kDbfOk);
    table.SetText(1, Gbk("一千"));
    table.SetText(3, Gbk("三月七日"));
    EXPECT_EQ(table.GetType(1), 'N');
    EXPECT_EQ(table.GetDecimals(1), 2);
    // A text without a number is stored as zero in the field's own format, 8 wide with 2 decimals;
    // a text that is no date leaves eight blanks.
    EXPECT_EQ(table.GetValue(1), "    0.00");
    EXPECT_EQ(table.GetType(3), 'D');
    EXPECT_EQ(table.GetValue(3), std::string(8, ' '));
    // A list of its own (a table's row) still turns the field into text.
    CDbfFieldList loose;
    loose.AddField("PAY", 8, 'N', 2);
    EXPECT_FALSE(loose.TypesFixed());
    loose.SetText(0, Gbk("一千"));
    EXPECT_EQ(loose.GetType(0), 'C');
}

TEST_F(DbfFileTest, FieldValuesComeFromTheRecordsReadAheadAndFollowWrites) {
    const std::string path = WriteSampleTable();
    CDbfFile table(path);
    {
        DiskFile file(path, FileMode::Read);
        ASSERT_EQ(table.ReadHeader(file), kDbfOk);
        ASSERT_EQ(table.ReadRecord(1), kDbfOk);
        std::string value;
        ASSERT_EQ(table.ReadFieldValue(value, 2, 0), kDbfOk);
        EXPECT_EQ(value, Gbk("王五") + " long ");
        // The buffer still holds record 1.
        EXPECT_EQ(table.GetValue(0), "Li Si     ");
        table.SetText(0, "Changed");
        // The buffer goes to the record named here, so record 2 receives the changed name and not
        // record 1. A value kept from reading ahead would now be stale, and the next read has to
        // return the new one.
        ASSERT_EQ(table.WriteRecord(2, DbfWriteMode::Reopen), kDbfOk);
        ASSERT_EQ(table.ReadFieldValue(value, 2, 0), kDbfOk);
        EXPECT_EQ(value, "Changed   ");
    }
}

TEST_F(DbfFileTest, AppendingRaisesTheStoredCountAndRewritingKeepsMemos) {
    const std::string path = WriteSampleTable();
    // Give record 1 a memo reference, as a memo writer would.
    std::string bytes = Contents(path);
    // Header, record 0, the deletion byte, then 10 + 8 + 1 + 8 = 27 bytes of fields in front of
    // the memo: 193 + 38 + 1 + 27 = 259.
    const std::size_t memoAt = 5 * 32 + 33 + 38 + 1 + 27;
    bytes.replace(memoAt, 10, "         7");
    Save(path, bytes);

    DiskFile file(path, FileMode::Read);
    CDbfFile table(path);
    ASSERT_EQ(table.ReadHeader(file), kDbfOk);
    ASSERT_EQ(table.ReadRecord(1), kDbfOk);
    table.SetText(0, "Changed");
    EXPECT_EQ(table.WriteRecord(1, DbfWriteMode::Reopen), kDbfOk);
    std::string value;
    table.ReadFieldValue(value, 1, 4);
    EXPECT_EQ(value, "         7");
    table.ReadFieldValue(value, 1, 0);
    EXPECT_EQ(value, "Changed   ");
    // Records read ahead before the write are read again after it.
    ASSERT_EQ(table.ReadRecord(1), kDbfOk);
    EXPECT_EQ(table.GetValue(0), "Changed   ");

    // The table holds records 0 to 2. Writing at 3, equal to the count, appends; writing at 4
    // would leave a gap and fails.
    EXPECT_EQ(table.WriteRecord(4, DbfWriteMode::Reopen), kDbfFailed);
    EXPECT_EQ(table.WriteRecord(3, DbfWriteMode::Reopen), kDbfOk);
    EXPECT_EQ(table.GetRecordCount(), 4);
    const std::string after = Contents(path);
    EXPECT_EQ(after.substr(4, 4), Le32(4));
    EXPECT_EQ(after.substr(1, 3), TodayBytes());
    // 193 + 4 * 38 + 1 = 346, with a single end mark: the new record starts where the old mark
    // stood, and a new mark follows it.
    EXPECT_EQ(after.size(), static_cast<std::size_t>(table.GetHeaderLength() + 4 * 38 + 1));
    ASSERT_EQ(table.ReadRecord(3), kDbfOk);
    EXPECT_EQ(table.GetValue(0), "Changed   ");
    table.ReadFieldValue(value, 3, 4);
    // The buffer was filled from record 1, which refers to block 7, yet the appended record gets a
    // blank reference, so the two do not share one memo.
    EXPECT_EQ(value, std::string(10, ' '));

    // A table that cannot be opened for writing.
    CDbfFile gone(PathOf("missing/none.dbf"));
    MemoryFile memory(Span(after));
    ASSERT_EQ(gone.ReadHeader(memory), kDbfOk);
    EXPECT_EQ(gone.WriteRecord(0, DbfWriteMode::Reopen), kDbfNotWritable);
}

TEST_F(DbfFileTest, AFailedAppendLeavesNoPartialRecord) {
    const std::string original = Contents(WriteSampleTable());
    // An append makes the file 38 bytes longer, since the record begins on the old end mark. The
    // rooms tried here run from no space at all to one byte short.
    for (std::size_t room : {0u, 1u, 20u, 37u}) {
        FullDiskFile file(Span(original), room);
        CDbfFile table("full.dbf");
        ASSERT_EQ(table.ReadHeader(file), kDbfOk);
        table.SetText(0, "New");
        EXPECT_EQ(table.WriteRecord(3, DbfWriteMode::KeepOpen), kDbfFailed) << room;
        EXPECT_EQ(table.GetRecordCount(), 3);
        // The whole file is compared, so the count in the header and the end mark at the place of
        // the new record must both be as they were.
        EXPECT_EQ(Hex(file.Contents()), Hex(original)) << room;
    }
    // With room for the record it goes through.
    FullDiskFile file(Span(original), 38);
    CDbfFile table("full.dbf");
    ASSERT_EQ(table.ReadHeader(file), kDbfOk);
    EXPECT_EQ(table.WriteRecord(3, DbfWriteMode::KeepOpen), kDbfOk);
    EXPECT_EQ(table.GetRecordCount(), 4);
}

// A table file cut short after it was opened: an append pads it with blanks up to the new record's place.
TEST_F(DbfFileTest, AppendToAShortFilePadsItWithBlanks) {
    const std::string name = Descriptor("NAME", 'C', 1, 4, 0);
    const std::string table = HandMadeTable(3, 65, 5, {name}, " abcd efgh ijkl") + "\x1A";
    // A cut at 70 falls between records 0 and 1, one at 72 lies two bytes into record 1, and one
    // at 65 leaves no record.
    for (const std::size_t cut : {65u + 5u, 65u + 7u, 65u}) {
        MemoryFile file(Span(table));
        CDbfFile dbf("short.dbf");
        ASSERT_EQ(dbf.ReadHeader(file), kDbfOk);
        // The cut has to come after ReadHeader, which refuses a count that runs past the end of
        // the file.
        file.SetLength(cut);
        dbf.SetText(0, "new");
        ASSERT_EQ(dbf.WriteRecord(3, DbfWriteMode::KeepOpen), kDbfOk) << cut;
        const std::string bytes(reinterpret_cast<const char*>(file.Bytes().data()), file.Bytes().size());
        ASSERT_EQ(bytes.size(), 65u + 3 * 5 + 5 + 1) << cut;
        // Record 3 belongs at 65 + 3 * 5 = 80, so the blanks run from the cut up to there: ten of
        // them for a cut at 70.
        EXPECT_EQ(bytes.substr(cut, 65 + 15 - cut), std::string(65 + 15 - cut, ' ')) << cut;
        EXPECT_EQ(bytes.substr(65 + 15), " new \x1A") << cut;
        EXPECT_EQ(bytes.substr(4, 4), Le32(4));
    }
}

// Values are read with their print-control codes removed and fillers as blanks, padded to the length.
TEST_F(DbfFileTest, ValuesLoseTheirCodes) {
    const std::string name = Descriptor("NAME", 'C', 1, 8, 0);
    // The literal is split before c because a hex escape takes all the hex digits that follow, and
    // \xA1c would be read as one number. Each record has 9 bytes, the deletion byte and eight of
    // data.
    const std::string records =
        " a\xC1%b\x7F\xB0\xA1"
        "c" +
        std::string(" \x94\x9Dxy    ");
    MemoryFile file(Span(HandMadeTable(2, 65, 9, {name}, records)));
    CDbfFile dbf("codes.dbf");
    ASSERT_EQ(dbf.ReadHeader(file), kDbfOk);
    ASSERT_EQ(dbf.ReadRecord(0), kDbfOk);
    // C1 and the % behind it go as one code, 7F turns into a blank, and B0 A1 stays as a GBK
    // character. Six bytes remain, and two blanks pad them to 8.
    EXPECT_EQ(dbf.GetValue(0),
              "ab \xB0\xA1"
              "c  ");
    std::string value;
    ASSERT_EQ(dbf.ReadFieldValue(value, 0, 0), kDbfOk);
    EXPECT_EQ(value,
              "ab \xB0\xA1"
              "c  ");
    ASSERT_EQ(dbf.ReadRecord(1), kDbfOk);
    EXPECT_EQ(dbf.GetValue(0), "\x94\x9Dxy    ");  // a GBK character stays
}

TEST_F(DbfFileTest, DeletedRecordsShowTheirMark) {
    const std::string path = WriteSampleTable();
    std::string bytes = Contents(path);
    // 193 + 38 = 231 is the first byte of record 1, its deletion mark.
    bytes[5 * 32 + 33 + 38] = '*';
    MemoryFile file(Span(bytes));
    CDbfFile table(path);
    ASSERT_EQ(table.ReadHeader(file), kDbfOk);
    ASSERT_EQ(table.ReadRecord(1), kDbfOk);
    EXPECT_TRUE(table.IsDeleted());
    EXPECT_EQ(table.GetDeletionByte(), '*');
    ASSERT_EQ(table.ReadRecord(2), kDbfOk);
    EXPECT_FALSE(table.IsDeleted());
}

TEST_F(DbfFileTest, DamagedHeadersAreRefused) {
    const std::string name = Descriptor("NAME", 'C', 1, 4, 0);
    const std::string record = " abcd";
    struct Case {
        const char* what;
        std::string bytes;
        int expected;
    };
    // The first table is intact even without an end-of-file byte. A count of three needs 80 bytes
    // where 75 exist, and a header length of 40 ends inside the descriptor at 32 to 63. 0xFFFFFFFF
    // records of 5 bytes exceed 32 bits, so a product of that width would wrap. Logical, date and
    // memo fields are refused here at 2, 6 and 8 bytes, where intact tables use 1, 8 and 10.
    const Case cases[] = {
        {"whole", HandMadeTable(2, 65, 5, {name}, record + record), kDbfOk},
        {"short header", HandMadeTable(2, 65, 5, {name}, record + record).substr(0, 20), kDbfBadHeader},
        {"short descriptor", HandMadeTable(0, 65, 5, {name}, "").substr(0, 50), kDbfBadHeader},
        {"count past the end", HandMadeTable(3, 65, 5, {name}, record + record), kDbfDamaged},
        {"huge count", HandMadeTable(0xFFFFFFFF, 65, 5, {name}, record), kDbfDamaged},
        {"header length past the end", HandMadeTable(0, 900, 5, {name}, ""), kDbfDamaged},
        {"header length over the descriptors", HandMadeTable(1, 40, 5, {name}, record), kDbfDamaged},
        {"record length", HandMadeTable(1, 65, 6, {name}, record + " "), kDbfFailed},
        {"logical length", HandMadeTable(0, 65, 3, {Descriptor("OK", 'L', 1, 2, 0)}, ""), kDbfShortRead},
        {"date length", HandMadeTable(0, 65, 7, {Descriptor("D", 'D', 1, 6, 0)}, ""), kDbfShortRead},
        {"memo length", HandMadeTable(0, 65, 9, {Descriptor("M", 'M', 1, 8, 0)}, ""), kDbfShortRead},
        {"other type", HandMadeTable(0, 65, 30, {Descriptor("F", 'F', 1, 29, 0)}, ""), kDbfShortRead},
        {"unknown type", HandMadeTable(0, 65, 5, {Descriptor("F", 'F', 1, 4, 0)}, ""), kDbfFailed},
        {"empty", "", kDbfBadHeader},
    };
    for (const Case& c : cases) {
        MemoryFile file(Span(c.bytes));
        CDbfFile table("t.dbf");
        EXPECT_EQ(table.ReadHeader(file), c.expected) << c.what;
        if (c.expected != kDbfOk) {
            EXPECT_EQ(table.GetRecordCount(), 0) << c.what;
            EXPECT_EQ(table.ReadRecord(0), kDbfFailed) << c.what;
        }
    }
    EXPECT_FALSE(DbfErrorText(kDbfDamaged).empty());
}

TEST_F(DbfFileTest, ATableOfAnotherWriterReads) {
    // Written by an independent dBASE writer (data/fixtures/dbf/make_fixtures.py): upper-case table name,
    // lower-case memo name, GBK text, an empty date and logical, a deleted record, memos across blocks.
    const std::string folder = std::string(ZOLT_SOURCE_DIR) + "/data/fixtures/dbf/";
    // Table and memo file are copied side by side. Their names differ in case, so where the file
    // system tells case apart the memo file is found by a search that ignores it.
    std::filesystem::copy(folder + "PEOPLE.DBF", m_folder / "PEOPLE.DBF");
    std::filesystem::copy(folder + "people.dbt", m_folder / "people.dbt");
    const std::string path = PathOf("PEOPLE.DBF");
    DiskFile file(path, FileMode::Read);
    CDbfFile table(path);
    ASSERT_EQ(table.ReadHeader(file), kDbfOk);
    ASSERT_EQ(table.GetCount(), 6);
    EXPECT_EQ(table.GetRecordCount(), 4);
    const char* names[] = {"NAME", "AGE", "PAY", "BORN", "OK", "NOTE"};
    const char types[] = "CNNDLM";
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(table.GetName(i), names[i]);
        EXPECT_EQ(table.GetType(i), types[i]);
    }
    EXPECT_EQ(table.GetDecimals(2), 2);

    std::string text;
    ASSERT_EQ(table.ReadRecord(0), kDbfOk);
    table.GetDisplayText(0, text);
    EXPECT_EQ(text, Gbk("张三"));
    EXPECT_EQ(table.GetNumber(1), 31);
    EXPECT_EQ(table.GetNumber(2), 1234.5);
    table.GetDisplayText(3, text);
    EXPECT_EQ(text, "1995.03.07");
    EXPECT_EQ(table.GetNumber(4), 1);
    ASSERT_EQ(table.ReadRecord(2), kDbfOk);
    EXPECT_EQ(table.GetValue(3), "        ");
    EXPECT_EQ(table.GetNumber(3), 0);
    EXPECT_EQ(table.GetNumber(4), 0);
    ASSERT_EQ(table.ReadRecord(3), kDbfOk);
    EXPECT_TRUE(table.IsDeleted());
    ASSERT_EQ(table.ReadRecord(1), kDbfOk);
    EXPECT_FALSE(table.IsDeleted());

    // Memo lines; the second memo runs over two blocks.
    std::string line;
    // Each call gives the next line of this record's memo. EndOfText comes in a call of its own
    // after the last line, and turning to another record starts at the beginning of that memo.
    EXPECT_EQ(table.Open(line, 0, 5), static_cast<int>(LineEnd::Hard));
    EXPECT_EQ(line, Gbk("第一行"));
    EXPECT_EQ(table.Open(line, 0, 5), static_cast<int>(LineEnd::Hard));
    EXPECT_EQ(line, Gbk("第二行 memo"));
    EXPECT_EQ(table.Open(line, 0, 5), static_cast<int>(LineEnd::EndOfText));
    EXPECT_EQ(table.Open(line, 1, 5), static_cast<int>(LineEnd::Hard));
    EXPECT_EQ(line, std::string(600, 'x'));
    EXPECT_EQ(table.Open(line, 1, 5), static_cast<int>(LineEnd::Hard));
    EXPECT_EQ(line, "end");
    EXPECT_EQ(table.Open(line, 3, 5), static_cast<int>(LineEnd::Hard));
    EXPECT_EQ(line, Gbk("已删除"));
    EXPECT_EQ(table.Open(line, 0, 5), static_cast<int>(LineEnd::Hard));
    EXPECT_EQ(line, Gbk("第一行"));
    EXPECT_EQ(table.Open(line, 0, 0), kDbfNotMemo);
    EXPECT_EQ(table.Open(line, 9, 5), kDbfBadRecord);
}

TEST_F(DbfFileTest, MemoErrors) {
    const std::string descriptors = Descriptor("NOTE", 'M', 1, 10, 0);
    // Five records of 11 bytes, each a blank deletion byte and a ten-wide block number: 1, blank,
    // 99, 0 and -2.
    const std::string records = std::string(" ") + "         1" + " " + "          " + " " + "        99" +
                                " " + "         0" + " " + "        -2";
    const std::string path = PathOf("memo.dbf");
    Save(path, HandMadeTable(5, 65, 11, {descriptors}, records));
    DiskFile file(path, FileMode::Read);
    CDbfFile table(path);
    ASSERT_EQ(table.ReadHeader(file), kDbfOk);
    std::string line = "left over";
    // A blank block number is an empty memo, before and without the memo file; damaged numbers are errors.
    EXPECT_EQ(table.Open(line, 1, 0), static_cast<int>(LineEnd::EndOfText));
    EXPECT_EQ(line, "");
    EXPECT_EQ(table.Open(line, 3, 0), kDbfBadMemoBlock);
    EXPECT_EQ(table.Open(line, 4, 0), kDbfBadMemoBlock);
    // No memo file: tried once, then not again.
    EXPECT_EQ(table.Open(line, 0, 0), kDbfMemoNotOpened);
    // The 512 zero bytes take the place of block 0, so block 1 begins with "text". The file now
    // exists, but this table remembers its failed attempt; the new CDbfFile below does not.
    Save(PathOf("memo.dbt"), std::string(512, '\0') + "text\x1A\x1A");
    EXPECT_EQ(table.Open(line, 0, 0), kDbfMemoFailedBefore);

    CDbfFile second(path);
    ASSERT_EQ(second.ReadHeader(file), kDbfOk);
    EXPECT_EQ(second.Open(line, 0, 0), static_cast<int>(LineEnd::Hard));
    EXPECT_EQ(line, "text");
    EXPECT_EQ(second.Open(line, 2, 0), kDbfBadMemoBlock);  // block 99 lies past the memo file's end
    EXPECT_EQ(second.Open(line, 1, 0), static_cast<int>(LineEnd::EndOfText));
    EXPECT_EQ(second.Open(line, 0, 0), static_cast<int>(LineEnd::Hard));
    EXPECT_EQ(line, "text");
}

TEST_F(DbfFileTest, FileNamesAreFoundWhateverTheirCase) {
    Save(PathOf("Report.Sam"), "x");
    EXPECT_EQ(FindFileIgnoringCase(PathOf("REPORT.SAM")), PathOf("Report.Sam"));
    EXPECT_EQ(FindFileIgnoringCase(PathOf("report.sam")), PathOf("Report.Sam"));
    EXPECT_EQ(FindFileIgnoringCase(PathOf("Report.Sam")), PathOf("Report.Sam"));
    // Without a match the path comes back as it was given, also when the folder is missing, so the
    // result is no proof that the file exists.
    EXPECT_EQ(FindFileIgnoringCase(PathOf("other.sam")), PathOf("other.sam"));
    EXPECT_EQ(FindFileIgnoringCase(PathOf("none/report.sam")), PathOf("none/report.sam"));
}

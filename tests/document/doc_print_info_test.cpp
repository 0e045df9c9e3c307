/*
 * Pins the stored bytes, the comparison rules and the text summary of CDocPrintInfo. Store writes
 * an object through a storing Archive into a memory file and hands back the raw bytes; Load runs
 * the same Serialize in load mode and turns a thrown ArchiveError into its cause. The tests build
 * whole or damaged records with Dword and compare bytes, or load them and look at the fields. A
 * record is the tag PD, six dwords, sixteen reserved bytes, then the printer name and the device
 * block, each behind its length.
 */
#include "document/doc_print_info.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "platform/api/memory_file.h"

namespace {

// Serialize works in both directions, so info is a non-const reference even for storing. The bytes
// are copied out by pointer and size, which keeps zero bytes and lets the result outlive the file.
std::string Store(CDocPrintInfo& info) {
    MemoryFile file;
    Archive archive(file, ArchiveMode::Store);
    info.Serialize(archive);
    archive.Close();
    return {reinterpret_cast<const char*>(file.Bytes().data()), file.Bytes().size()};
}

// Loads into info; returns the archive error cause, or nothing.
std::optional<ArchiveErrorCause> Load(std::string_view bytes, CDocPrintInfo& info) {
    MemoryFile file(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    Archive archive(file, ArchiveMode::Load);
    // Loading straight into the caller's object lets a test look at the fields that were read
    // before a failure.
    try {
        info.Serialize(archive);
    } catch (const ArchiveError& e) {
        return e.Cause();
    }
    return std::nullopt;
}

// Little-endian: the casts keep the lowest byte of each shift, so Dword(10) is 0A 00 00 00. The
// braces make a string of four characters, zeros included.
std::string Dword(std::uint32_t v) {
    return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
            static_cast<char>(v >> 24)};
}

}  // namespace

TEST(DocPrintInfoTest, StoredFormWithAndWithoutPrinter) {
    CDocPrintInfo info;
    const std::string plain = Store(info);
    // Tag, flags, three page numbers (the last one -1), join margin, booklet sheets, reserved
    // words and two zero lengths: 2 + 24 + 16 + 8 = 50 bytes.
    EXPECT_EQ(plain, "PD" + Dword(0x2000001) + Dword(1) + Dword(1) + Dword(0xFFFFFFFF) + Dword(0) +
                         Dword(10) + std::string(16, '\0') + Dword(0) + Dword(0));
    EXPECT_EQ(plain.size(), 50u);

    info.m_pszPrinter = "Laser";
    info.m_pDevMode = {1, 2, 3};
    info.m_nDevModeSize = 3;
    info.m_nCopies = 4;
    info.m_reserved[3] = 7;
    const std::string full = Store(info);
    // The fixed part ends at offset 42. The name's length counts its closing zero, hence 6 for
    // five letters.
    EXPECT_EQ(full.substr(42), Dword(6) + std::string("Laser\0", 6) + Dword(3) + "\x01\x02\x03");
    CDocPrintInfo back;
    EXPECT_EQ(Load(full, back), std::nullopt);
    EXPECT_EQ(back.m_pszPrinter, "Laser");
    // The copy count is not in the record: 4 was set before storing, yet the fresh object's 1
    // remains, and storing again still gives the same bytes.
    EXPECT_EQ(back.m_nCopies, 1);
    EXPECT_EQ(back.m_reserved[3], 7u);
    EXPECT_EQ(Store(back), full);
}

TEST(DocPrintInfoTest, RefusesBadTagsAndHostileLengths) {
    // Store needs an lvalue, which a plain temporary is not; the dereferenced pointer gives one
    // that lives to the end of the statement.
    const std::string good = Store(*std::make_unique<CDocPrintInfo>());
    struct Case {
        const char* name;
        std::string bytes;
        ArchiveErrorCause cause;
    };
    const std::string head = good.substr(0, 42);
    // A record that simply ends gives EndOfFile, while a length larger than the bytes left gives
    // TooLong: 0xFFFFFFF0 announces almost 4 GB with three bytes behind it. The 30-byte case ends
    // inside the reserved words, which fill offsets 26 to 41.
    const std::vector<Case> cases = {
        {"wrong tag", "PX" + good.substr(2), ArchiveErrorCause::Generic},
        {"cut short", good.substr(0, 30), ArchiveErrorCause::EndOfFile},
        {"name longer than the data", head + Dword(0xFFFFFFF0) + "abc", ArchiveErrorCause::TooLong},
        {"block longer than the data", head + Dword(0) + Dword(0x7FFFFFFF) + "abc",
         ArchiveErrorCause::TooLong},
    };
    for (const Case& c : cases) {
        CDocPrintInfo info;
        EXPECT_EQ(Load(c.bytes, info), c.cause) << c.name;
    }
    // A name without its zero ends at its length; a negative block size means none.
    CDocPrintInfo info;
    EXPECT_EQ(Load(head + Dword(3) + "abc" + Dword(0xFFFFFFFF), info), std::nullopt);
    EXPECT_EQ(info.m_pszPrinter, "abc");
    EXPECT_EQ(info.m_nDevModeSize, 0);
}

TEST(DocPrintInfoTest, EqualityAssignmentAndSummary) {
    CDocPrintInfo a;
    CDocPrintInfo b;
    b.m_pszPrinter = "Other";
    // A second argument of 0 leaves the printer name out of the comparison and 1 includes it. The
    // copy count matters even with 0, as the last comparison below shows.
    EXPECT_TRUE(a.IsEqual(b, 0));
    EXPECT_FALSE(a.IsEqual(b, 1));
    b.m_pszPrinter.reset();
    b.m_reserved[0] = 5;
    // Reserved words are stored but take no part in equality.
    EXPECT_TRUE(a.IsEqual(b, 1));
    b.m_pDevMode = {9};
    b.m_nDevModeSize = 1;
    EXPECT_FALSE(a.IsEqual(b, 1));
    a = b;
    EXPECT_TRUE(a.IsEqual(b, 1));
    EXPECT_EQ(a.m_reserved[0], 0u);  // reserved words are not copied
    b.m_nCopies = 2;
    EXPECT_FALSE(a.IsEqual(b, 0));

    std::string text;
    CDocPrintInfo().Describe(text);
    EXPECT_EQ(
        text,
        "\xB4\xF2\xD3\xA1\xD6\xBD\xD5\xC5\xB5\xC4\xB1\xB3\xBE\xB0\xD1\xD5\xC9\xAB\xBA\xCD\xCD\xBC\xB0\xB8."
        "\r\n"
        "\xB2\xBB\xB4\xF2\xD3\xA1\xD7\xB0\xB6\xA9\xCF\xDF.\r\n"
        "\xB2\xBB\xB4\xF2\xD3\xA1\xD6\xBD\xD5\xC5\xC2\xD6\xC0\xAA\xCF\xDF.\r\n"
        "\xB2\xCA\xC9\xAB\xCE\xC4\xD7\xD6\xB2\xBB\xD7\xD4\xB6\xAF\xD7\xAA\xBB\xBB\xCE\xAA\xBB\xD2\xB6\xC8."
        "\r\n"
        "\xCA\xB9\xD3\xC3\xB4\xF2\xD3\xA1\xBB\xFA\xB5\xC4\xD3\xB2\xD7\xD6\xBF\xE2.\r\n"
        "\xC8\xE7\xB4\xF2\xD3\xA1\xBB\xFA\xD6\xBD\xD5\xC5\xD0\xA1\xD3\xDA\xC2\xDF\xBC\xAD\xD6\xBD\xD5\xC5,"
        "\xB2\xBB\xD4\xCA\xD0\xED\xC6\xB4\xD2\xB3.\r\n"
        "\xC8\xE7\xB4\xF2\xD3\xA1\xBB\xFA\xD6\xBD\xD5\xC5\xB4\xF3\xD3\xDA\xC2\xDF\xBC\xAD\xD6\xBD\xD5\xC5,"
        "\xC2\xDF\xBC\xAD\xD6\xBD\xD5\xC5\xB4\xF2\xD3\xA1\xD4\xDA\xD6\xD0\xBC\xE4.\r\n");
    CDocPrintInfo all;
    all.m_dwFlags = PIF_OWN_GLYPHS | PIF_GREY_TEXT | PIF_TILE | PIF_TOPLEFT | PIF_BOOKLET | PIF_ODD_ONLY |
                    PIF_EVEN_ONLY | PIF_JOIN;
    all.Describe(text);
    // Of the six phrases looked for, two must be missing, so the summary does not print a phrase
    // for each flag that is set.
    EXPECT_NE(text.find("\xB2\xBB\xCA\xB9\xD3\xC3"), std::string::npos);
    EXPECT_NE(text.find("\xC6\xBD\xC6\xCC"), std::string::npos);
    EXPECT_EQ(text.find("\xD7\xF3\xC9\xCF\xBD\xC7"), std::string::npos);
    EXPECT_NE(text.find("\xD6\xBB\xB4\xF2\xD3\xA1\xC6\xE6"), std::string::npos);
    EXPECT_EQ(text.find("\xD6\xBB\xB4\xF2\xD3\xA1\xC5\xBC"), std::string::npos);
    EXPECT_NE(text.find("\xB7\xC7\xCD\xA8"), std::string::npos);
}

// Stored numbers outside what the settings hold read as their defaults (a join margin of 1,146,093,662
// overflowed the print plan's arithmetic); those inside are kept as stored.
TEST(DocPrintInfoTest, StoredNumbersOutsideTheirRangeReadAsTheDefaults) {
    struct Case {
        const char* name;
        int first, rangeFirst, rangeLast, join, booklet;  // stored
        int wantFirst, wantRangeFirst, wantRangeLast, wantJoin, wantBooklet;
    };
    const int big = 1146093662;
    // Page numbers are kept from 1 to kMaxPrintPageNumber, and the range end may also be -1.
    // Outside that they become 1, 1 and -1. A refused join margin becomes 0 and a refused booklet
    // count 10, but booklet counts of 0 and -3 stay.
    const std::vector<Case> cases = {
        {"in range", 5, 7, 9, 5000, 0, 5, 7, 9, 5000, 0},
        {"largest", kMaxPrintPageNumber, kMaxPrintPageNumber, kMaxPrintPageNumber, 0, kMaxPrintPageNumber,
         kMaxPrintPageNumber, kMaxPrintPageNumber, kMaxPrintPageNumber, 0, kMaxPrintPageNumber},
        {"join margin too large", 1, 1, -1, big, 10, 1, 1, -1, 0, 10},
        {"join margin negative", 1, 1, -1, -10, 10, 1, 1, -1, 0, 10},
        {"page numbers at the int limits", INT_MAX, INT_MIN, INT_MAX, 0, INT_MAX, 1, 1, -1, 0, 10},
        {"page numbers of 0", 0, 0, 0, 0, 10, 1, 1, -1, 0, 10},
        {"range last below -1", 1, 1, -2, 0, 10, 1, 1, -1, 0, 10},
        {"one booklet, as stored", 1, 1, -1, 0, -3, 1, 1, -1, 0, -3},
    };
    for (const Case& c : cases) {
        CDocPrintInfo stored;
        stored.m_nFirstPageNumber = c.first;
        stored.m_nRangeFirst = c.rangeFirst;
        stored.m_nRangeLast = c.rangeLast;
        stored.m_nJoinMargin = c.join;
        stored.m_nBookletSheets = c.booklet;
        CDocPrintInfo read;
        // A number out of range is no load error; the value is replaced and reading goes on.
        ASSERT_EQ(Load(Store(stored), read), std::nullopt) << c.name;
        EXPECT_EQ(read.m_nFirstPageNumber, c.wantFirst) << c.name;
        EXPECT_EQ(read.m_nRangeFirst, c.wantRangeFirst) << c.name;
        EXPECT_EQ(read.m_nRangeLast, c.wantRangeLast) << c.name;
        EXPECT_EQ(read.m_nJoinMargin, c.wantJoin) << c.name;
        EXPECT_EQ(read.m_nBookletSheets, c.wantBooklet) << c.name;
    }
    // A record cut short after the join margin keeps what it read, checked as well.
    CDocPrintInfo stored;
    stored.m_nJoinMargin = big;
    stored.m_nFirstPageNumber = 3;
    CDocPrintInfo read;
    // The join margin occupies bytes 18 to 21, so 24 bytes end halfway through the booklet count.
    // The range check must therefore also run when the read throws.
    EXPECT_EQ(Load(Store(stored).substr(0, 24), read), ArchiveErrorCause::EndOfFile);
    EXPECT_EQ(read.m_nFirstPageNumber, 3);
    EXPECT_EQ(read.m_nJoinMargin, 0);
}

/*
 * Tests helpers that store strings, string arrays and whole objects in archives or plain files,
 * and two that format numbers and paths. Most tests write into a file in memory, compare its raw
 * bytes, go back to the start and read the values again. Others begin with bytes that are damaged
 * on purpose and expect an error or an empty result. The small classes near the end give
 * CloneObject one object it can copy and two it cannot.
 */
#include "textlib/archive_helpers.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/api/memory_file.h"

namespace {

using namespace std::string_literals;

// Built from pointer and size, so zero bytes inside the file are kept; a conversion from a plain C
// string would stop at the first one.
std::string Text(const MemoryFile& file) {
    const auto bytes = file.Bytes();
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

MemoryFile FileOf(std::string_view bytes) {
    return MemoryFile(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

TEST(ArchiveHelpersTest, CountedStringsInArchives) {
    MemoryFile file;
    Archive out(file, ArchiveMode::Store);
    std::string empty, name = "\xCE\xDE\xC3\xFB", zero = "ab\0cd"s;
    // Each result is the four-byte length plus the bytes: 4 + 0, 4 + 4 and, with the zero byte
    // counted, 4 + 5.
    EXPECT_EQ(SerializeString(empty, out), 4u);
    EXPECT_EQ(SerializeString(name, out), 8u);
    EXPECT_EQ(SerializeString(zero, out), 9u);
    // The archive is closed before the file's bytes are compared, so that everything written has
    // reached the file.
    out.Close();
    EXPECT_EQ(Text(file), "\0\0\0\0\4\0\0\0\xCE\xDE\xC3\xFB\5\0\0\0ab\0cd"s);
    EXPECT_EQ(CountedStringSize(name), 8u);

    file.SeekToBegin();
    Archive in(file, ArchiveMode::Load);
    std::string text = "old";
    EXPECT_EQ(SerializeString(text, in), 4u);
    EXPECT_EQ(text, "");
    SerializeString(text, in);
    EXPECT_EQ(text, name);
    // The result counts the bytes consumed, 4 + 5, and not the length of the string that comes
    // out, which is only 2.
    EXPECT_EQ(SerializeString(text, in), 9u);
    EXPECT_EQ(text, "ab");  // cut at the zero byte
}

TEST(ArchiveHelpersTest, StringArraysRoundTripWithBothCountForms) {
    // The largest two counts lie on either side of the switch in form: 0xFFFE still fits the
    // two-byte count, while 0xFFFF is the mark that a four-byte count follows.
    for (std::size_t count : {3u, 0xFFFEu, 0xFFFFu}) {
        std::vector<std::string> strings(count, "x");
        // The literal is in two pieces because the f of the word is a hex digit and would
        // otherwise be read as part of the escape.
        strings[0] =
            "\x0A"
            "first";
        MemoryFile file;
        Archive out(file, ArchiveMode::Store);
        EXPECT_EQ(SerializeStringArray(strings, out), count);
        out.Close();
        const std::string bytes = Text(file);
        if (count < 0xFFFF) {
            const std::string shortCount{char(count & 0xFF), char(count >> 8)};
            EXPECT_EQ(bytes.substr(0, 2), shortCount);
        } else {
            EXPECT_EQ(bytes.substr(0, 6), "\xFF\xFF\xFF\xFF\0\0"s);
        }
        file.SeekToBegin();
        Archive in(file, ArchiveMode::Load);
        // Starts with an entry of its own, so the comparison also shows that loading replaces the
        // contents instead of adding to them.
        std::vector<std::string> back{"stale"};
        EXPECT_EQ(SerializeStringArray(back, in), count);
        EXPECT_EQ(back, strings);
    }
}

TEST(ArchiveHelpersTest, HostileArrayCountsAndLengthsAreRefused) {
    // In the second case 5 strings need at least 5 * 4 = 20 bytes for their lengths alone, and
    // only 16 follow. Each case must be refused by comparing the claim with the bytes left.
    const std::string cases[] = {
        "\xFF\xFF\x00\x00\x00\x10"s + std::string(16, '\0'),  // 0x10000000 strings in 16 bytes
        "\x05\x00"s + std::string(16, '\0'),                  // 5 strings, 4 bytes each needed
        "\x01\x00\xF0\xFF\xFF\x7F"s + "abc",                  // one string of 0x7FFFFFF0 bytes
    };
    for (const std::string& bytes : cases) {
        MemoryFile file = FileOf(bytes);
        Archive in(file, ArchiveMode::Load);
        std::vector<std::string> strings;
        try {
            SerializeStringArray(strings, in);
            ADD_FAILURE() << "accepted";
        } catch (const ArchiveError& error) {
            EXPECT_EQ(error.Cause(), ArchiveErrorCause::TooLong);
        }
    }
}

TEST(ArchiveHelpersTest, CountedStringsInPlainFiles) {
    MemoryFile file;
    EXPECT_EQ(WriteCountedString(file, ""), 4u);
    EXPECT_EQ(WriteCountedString(file, "abc"), 7u);
    file.SeekToBegin();
    std::string text = "old";
    EXPECT_EQ(ReadCountedString(file, text), 1);
    EXPECT_EQ(text, "");
    EXPECT_EQ(ReadCountedString(file, text), 1);
    EXPECT_EQ(text, "abc");
    EXPECT_EQ(ReadCountedString(file, text), 0);  // at the end
    EXPECT_EQ(text, "");

    MemoryFile hostile = FileOf(
        "\xFF\xFF\xFF\xFF"
        "abc");
    text = "old";
    // The length claims 0xFFFFFFFF bytes and three follow. The call reports 0 and empties the
    // text, so the old value does not survive a failed read.
    EXPECT_EQ(ReadCountedString(hostile, text), 0);
    EXPECT_EQ(text, "");

    // The contents are well formed, length 3 and three bytes, so the closed file is the only
    // reason to fail. Reading reports this by 0, writing by an exception.
    MemoryFile closed = FileOf("\3\0\0\0abc"s);
    closed.Close();
    EXPECT_EQ(ReadCountedString(closed, text), 0);
    EXPECT_THROW(WriteCountedString(closed, "x"), FileError);
}

class Note : public Serializable {
public:
    static const SerializableClass kClass;
    const SerializableClass* GetClass() const override { return &kClass; }
    // Text comes first and size second in both directions; the order must stay the same, as the
    // stored form has no names to tell the fields apart.
    void Serialize(Archive& archive) override {
        SerializeString(text, archive);
        if (archive.IsStoring()) {
            archive << size;
        } else {
            archive >> size;
        }
    }
    std::string text;
    std::int32_t size = 0;
};
const SerializableClass Note::kClass{"CNote", 0, [] { return std::unique_ptr<Serializable>(new Note); }};

// Stores less than it loads, as a class whose two directions disagree would.
class Broken : public Note {
public:
    static const SerializableClass kClass;
    const SerializableClass* GetClass() const override { return &kClass; }
    // Storing writes nothing, while loading asks for a text length and a size, at least 8 bytes.
    // The copy therefore runs out of data, and CloneObject answers with null.
    void Serialize(Archive& archive) override {
        if (archive.IsLoading()) {
            Note::Serialize(archive);
        }
    }
};
const SerializableClass Broken::kClass{"CBroken", 0,
                                       [] { return std::unique_ptr<Serializable>(new Broken); }};

class Fixed : public Note {
public:
    static const SerializableClass kClass;
    const SerializableClass* GetClass() const override { return &kClass; }
};
// It has no function to create an object, and that is its only difference from Note, whose
// Serialize it inherits. CloneObject has nothing to load into and returns null.
const SerializableClass Fixed::kClass{"CFixed", 0, nullptr};

TEST(ArchiveHelpersTest, CloneObjectCopiesThroughTheSerialForm) {
    Note note;
    note.text = "\xB1\xEA\xCC\xE2";
    note.size = 42;
    auto copy = CloneObject(note);
    ASSERT_NE(copy, nullptr);
    // The class is asserted before the casts below, which are only valid if the copy really is a
    // Note.
    ASSERT_EQ(copy->GetClass(), &Note::kClass);
    EXPECT_EQ(static_cast<Note&>(*copy).text, note.text);
    EXPECT_EQ(static_cast<Note&>(*copy).size, 42);

    Fixed fixed;
    fixed.text = "keep";
    EXPECT_EQ(CloneObject(fixed), nullptr);
    EXPECT_EQ(fixed.text, "keep");

    Broken broken;
    EXPECT_EQ(CloneObject(broken), nullptr);
}

TEST(ArchiveHelpersTest, PaddedNumbersAndTemplatePaths) {
    std::string text;
    EXPECT_EQ(FormatPaddedNumber(7, text, 8), "00000007");
    // The width is a minimum: nine digits are not cut to eight, and a width of 0 still prints the
    // digit 0.
    EXPECT_EQ(FormatPaddedNumber(123456789, text, 8), "123456789");
    EXPECT_EQ(FormatPaddedNumber(0, text, 0), "0");
    std::string path;
    EXPECT_EQ(MakeTemplatePath("/usr/share/zolt98", 12, path), "/usr/share/zolt98/TEMPLATE/00000012.ZTP");
    // A slash at the end of the directory is not doubled, while the path above, without one, gets
    // it added.
    EXPECT_EQ(MakeTemplatePath("/opt/z/", 9999, path), "/opt/z/TEMPLATE/00009999.ZTP");
}

}  // namespace

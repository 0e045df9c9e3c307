/*
 * Fixes the byte format of the archive and its behaviour on damaged input. Values pass through a
 * buffer between the archive and a memory file, so a storing archive has to be closed before the
 * file's bytes are checked, and the file wound back before a loading archive reads them. On top of
 * plain numbers come counts, strings and objects, the last written with a class record that the
 * reader looks up among the registered classes. Failures surface as ArchiveError, and where a test
 * needs to tell them apart it compares the cause.
 */
#include "platform/api/archive.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/api/memory_file.h"

namespace {

std::string Hex(std::span<const std::uint8_t> bytes) {
    std::string text;
    // Two digits, a space and the terminating zero fill the four bytes exactly.
    char part[4];
    for (std::uint8_t byte : bytes) {
        std::snprintf(part, sizeof part, "%02X ", byte);
        text += part;
    }
    if (!text.empty()) {
        text.pop_back();
    }
    return text;
}

MemoryFile FileOf(std::initializer_list<std::uint8_t> bytes) {
    return MemoryFile(std::span<const std::uint8_t>(bytes.begin(), bytes.size()));
}

// A small serializable class with four bytes of data. One Serialize method serves both directions
// and asks the archive which one applies.
class Point : public Serializable {
public:
    static const SerializableClass kClass;
    const SerializableClass* GetClass() const override { return &kClass; }
    void Serialize(Archive& archive) override {
        if (archive.IsStoring()) {
            archive << x << y;
        } else {
            // The stream carries no field names, so the members must be read in the order in which
            // they were written.
            archive >> x >> y;
        }
    }
    std::int16_t x = 0;
    std::int16_t y = 0;
};
// The name and the schema number 1 go into the stream, and the function makes the empty object
// that Serialize then fills on loading.
const SerializableClass Point::kClass{"CPoint", 1, [] { return std::unique_ptr<Serializable>(new Point); }};

class Stranger : public Serializable {
public:
    static const SerializableClass kClass;
    const SerializableClass* GetClass() const override { return &kClass; }
    void Serialize(Archive&) override {}
};
// With no creating function, reading this class back ends in BadClass even though it is
// registered.
const SerializableClass Stranger::kClass{"CStranger", 0, nullptr};

TEST(ArchiveTest, NumbersAreLittleEndianAndRoundTrip) {
    MemoryFile file;
    Archive out(file, ArchiveMode::Store);
    out << std::uint8_t{0xAB} << std::int16_t{-2} << std::uint32_t{0x5A4CD0C1} << std::int32_t{-1}
        << std::uint64_t{0x0102030405060708} << 1.5;
    out.Close();
    // The first 15 bytes are 1 + 2 + 4 + 4 and the low half of the 64-bit number. The double is
    // checked only by reading it back.
    EXPECT_EQ(Hex(file.Bytes().first(15)), "AB FE FF C1 D0 4C 5A FF FF FF FF 08 07 06 05");

    file.SeekToBegin();
    Archive in(file, ArchiveMode::Load);
    EXPECT_EQ(in.Read<std::uint8_t>(), 0xAB);
    EXPECT_EQ(in.Read<std::int16_t>(), -2);
    EXPECT_EQ(in.Read<std::uint32_t>(), 0x5A4CD0C1u);
    EXPECT_EQ(in.Read<std::int32_t>(), -1);
    EXPECT_EQ(in.Read<std::uint64_t>(), 0x0102030405060708u);
    EXPECT_EQ(in.Read<double>(), 1.5);
    EXPECT_EQ(in.BytesRemaining(), 0u);
    // Reading at the end of the data throws and does not hand back a zero.
    EXPECT_THROW(in.Read<std::uint8_t>(), ArchiveError);
}

TEST(ArchiveTest, AnEmptyBlockWritesNothing) {
    MemoryFile file;
    Archive out(file, ArchiveMode::Store);
    // An empty span is written both before and after a real byte, to cover an empty buffer as well
    // as one already in use.
    out.Write(std::span<const std::uint8_t>());
    out << std::uint8_t{0x1A};
    out.Write(std::span<const std::uint8_t>());
    out.Close();
    EXPECT_EQ(Hex(file.Bytes()), "1A");
}

TEST(ArchiveTest, CountsUseTheShortFormBelow0xFFFF) {
    struct Case {
        std::uint32_t count;
        const char* bytes;
    };
    // 0xFFFF in the short form announces a four-byte count, so 0xFFFE is the largest that fits in
    // two bytes. 0xFFFF itself already needs the long form: the mark FF FF, then FF FF 00 00.
    for (const Case& c : {Case{0, "00 00"}, Case{0xFFFE, "FE FF"}, Case{0xFFFF, "FF FF FF FF 00 00"},
                          Case{0x12345, "FF FF 45 23 01 00"}}) {
        MemoryFile file;
        Archive out(file, ArchiveMode::Store);
        out.WriteCount(c.count);
        out.Close();
        EXPECT_EQ(Hex(file.Bytes()), c.bytes);
        file.SeekToBegin();
        Archive in(file, ArchiveMode::Load);
        EXPECT_EQ(in.ReadCount(), c.count);
    }
}

TEST(ArchiveTest, CountedStringsRoundTripAndHostileLengthsAreRefused) {
    MemoryFile file;
    Archive out(file, ArchiveMode::Store);
    out.WriteString("");
    out.WriteString("\xD6\xD0\xCE\xC4");
    out.Close();
    // The length is four bytes, low byte first, and counts bytes, not characters; the text follows
    // with no terminating zero.
    EXPECT_EQ(Hex(file.Bytes()), "00 00 00 00 04 00 00 00 D6 D0 CE C4");
    file.SeekToBegin();
    Archive in(file, ArchiveMode::Load);
    EXPECT_EQ(in.ReadString(), "");
    EXPECT_EQ(in.ReadString(), "\xD6\xD0\xCE\xC4");

    // A length far beyond the data is refused before anything is allocated; so is one just a byte too long.
    for (std::uint8_t top : {std::uint8_t{0xFF}, std::uint8_t{0x00}}) {
        MemoryFile hostile =
            FileOf({top == 0 ? std::uint8_t{3} : std::uint8_t{0xF0}, 0xFF, 0xFF, top, 'a', 'b'});
        Archive reader(hostile, ArchiveMode::Load);
        try {
            reader.ReadString();
            FAIL() << "accepted a length beyond the data";
        } catch (const ArchiveError& error) {
            EXPECT_EQ(error.Cause(), ArchiveErrorCause::TooLong);
        }
    }
}

TEST(ArchiveTest, FlushWhileLoadingHandsTheFileOverAtTheNextByte) {
    MemoryFile file = FileOf({1, 2, 3, 4, 5, 6, 7, 8});
    // The buffer of 16 is larger than the file, so the first read can take in all eight bytes,
    // although only two are handed out.
    Archive in(file, ArchiveMode::Load, 16);
    EXPECT_EQ(in.Read<std::uint16_t>(), 0x0201);
    in.Flush();
    // Flush gives back what was buffered but not consumed: the file stands at 2, behind the two
    // bytes read. Without this the direct read below would not continue where the archive stopped.
    EXPECT_EQ(file.Position(), 2u);
    std::uint8_t direct = 0;
    file.Read(std::span<std::uint8_t>(&direct, 1));
    EXPECT_EQ(direct, 3);
    // The direct read took the byte 3, and the archive has to go on from the file's new position
    // with 4, not from old buffer contents.
    EXPECT_EQ(in.Read<std::uint8_t>(), 4);
    EXPECT_EQ(in.BytesRemaining(), 4u);
}

// A block far larger than the 64-byte buffer must keep its place between the single bytes around
// it, which would be out of order if the block went to the file before the buffered 7.
TEST(ArchiveTest, LargeBlocksPassTheBufferAndAnUnclosedStoreWritesNothing) {
    std::string big(10000, 'x');
    // A different last byte shows that the end of the block arrives too, not just its length.
    big[9999] = 'y';
    MemoryFile file;
    {
        Archive out(file, ArchiveMode::Store, 64);
        out << std::uint8_t{7};
        out.Write(big);
        out << std::uint8_t{9};
        out.Close();
    }
    // 1 + 10000 + 1: Write adds no length, unlike WriteString, so the reader must know the size.
    EXPECT_EQ(file.Length(), 10002u);
    file.SeekToBegin();
    Archive in(file, ArchiveMode::Load, 64);
    EXPECT_EQ(in.Read<std::uint8_t>(), 7);
    std::string back(10000, '\0');
    in.ReadExact(std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(back.data()), back.size()));
    EXPECT_EQ(back, big);
    EXPECT_EQ(in.Read<std::uint8_t>(), 9);

    MemoryFile untouched;
    {
        Archive out(untouched, ArchiveMode::Store);
        // The four bytes are still in the buffer when the archive goes out of scope, and without
        // Close they are dropped.
        out << std::uint32_t{1};
    }
    EXPECT_EQ(untouched.Length(), 0u);
}

TEST(ArchiveTest, WrongDirectionIsRefused) {
    MemoryFile file;
    Archive out(file, ArchiveMode::Store);
    EXPECT_THROW(out.Read<std::uint8_t>(), ArchiveError);
    Archive in(file, ArchiveMode::Load);
    // The direction is checked for the operators as well as for Read, so Serialize code that takes
    // the wrong branch throws.
    EXPECT_THROW(in << std::uint8_t{1}, ArchiveError);
}

TEST(ArchiveTest, ObjectsCarryTheirClassOnFirstUseThenAReference) {
    RegisterSerializableClass(Point::kClass);
    Point a, b;
    a.x = 1;
    a.y = 2;
    b.x = -1;
    b.y = 300;
    MemoryFile file;
    Archive out(file, ArchiveMode::Store);
    // The first object of a class writes the full class record; b, of the same class, only the
    // two-byte reference.
    out.WriteObject(&a);
    out.WriteObject(nullptr);
    out.WriteObject(&b);
    out.Close();
    // New class: FFFF, schema, name length, name; object data; null; class 1 again as 0x8001.
    EXPECT_EQ(Hex(file.Bytes()), "FF FF 01 00 06 00 43 50 6F 69 6E 74 01 00 02 00 00 00 01 80 FF FF 2C 01");

    file.SeekToBegin();
    Archive in(file, ArchiveMode::Load);
    auto first = in.ReadObject(&Point::kClass);
    // The fatal form of the check is needed, because the next line dereferences the pointer.
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(static_cast<Point&>(*first).y, 2);
    EXPECT_EQ(in.ReadObject(), nullptr);
    auto second = in.ReadObject(&Point::kClass);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(static_cast<Point&>(*second).x, -1);
    EXPECT_EQ(static_cast<Point&>(*second).y, 300);

    // A class that cannot be created on reading is still written, with its schema and name.
    Stranger stranger;
    MemoryFile other;
    Archive storing(other, ArchiveMode::Store);
    storing.WriteObject(&stranger);
    storing.Close();
    EXPECT_EQ(Hex(other.Bytes()), "FF FF 00 00 09 00 43 53 74 72 61 6E 67 65 72");
}

TEST(ArchiveTest, BadObjectRecordsRaiseTheArchiveError) {
    // Registered here as well, since each test can be run by itself and must not depend on another
    // having registered the class.
    RegisterSerializableClass(Point::kClass);
    RegisterSerializableClass(Stranger::kClass);
    struct Case {
        const char* what;
        // The bytes stay alive as long as cases because Case is an aggregate. With a constructor
        // taking the list, the member would refer to an array that is already gone.
        std::initializer_list<std::uint8_t> bytes;
        ArchiveErrorCause cause;
    };
    // The stream gives schema 2 for CPoint where the registered class has 1, hence BadSchema.
    // 0x8001 names class 1 before any class was read, and 0x0001, without the high bit, refers to
    // an object; both are BadIndex. The last two records stop early, after two of six name letters
    // and after one byte of x.
    const Case cases[] = {
        {"unknown class", {0xFF, 0xFF, 0, 0, 2, 0, 'C', 'X'}, ArchiveErrorCause::BadClass},
        {"not creatable",
         {0xFF, 0xFF, 0, 0, 9, 0, 'C', 'S', 't', 'r', 'a', 'n', 'g', 'e', 'r'},
         ArchiveErrorCause::BadClass},
        {"other schema",
         {0xFF, 0xFF, 2, 0, 6, 0, 'C', 'P', 'o', 'i', 'n', 't', 0, 0, 0, 0},
         ArchiveErrorCause::BadSchema},
        {"class never read", {0x01, 0x80}, ArchiveErrorCause::BadIndex},
        {"object reference", {0x01, 0x00}, ArchiveErrorCause::BadIndex},
        {"cut in the name", {0xFF, 0xFF, 1, 0, 6, 0, 'C', 'P'}, ArchiveErrorCause::EndOfFile},
        {"cut in the data",
         {0xFF, 0xFF, 1, 0, 6, 0, 'C', 'P', 'o', 'i', 'n', 't', 1},
         ArchiveErrorCause::EndOfFile},
    };
    for (const Case& c : cases) {
        MemoryFile file(std::span<const std::uint8_t>(c.bytes.begin(), c.bytes.size()));
        Archive in(file, ArchiveMode::Load);
        try {
            in.ReadObject();
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const ArchiveError& error) {
            EXPECT_EQ(error.Cause(), c.cause) << c.what;
        }
    }

    Point point;
    MemoryFile file;
    Archive out(file, ArchiveMode::Store);
    out.WriteObject(&point);
    out.Close();
    file.SeekToBegin();
    Archive in(file, ArchiveMode::Load);
    // The record itself is valid, but it holds a Point while the caller asks for another class, so
    // the read is refused.
    EXPECT_THROW(in.ReadObject(&Stranger::kClass), ArchiveError);
}

}  // namespace

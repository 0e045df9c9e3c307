/*
 * Moves bytes between a File and the caller through one buffer, and builds strings, counts and
 * object records on top of that. While loading, m_begin to m_end is the part read ahead but not
 * yet handed out; while storing, the bytes up to m_end wait to be written. Object records depend
 * on m_mapCount, which numbers classes and objects in one sequence. WriteObject and ReadObject
 * must advance it at the same points, or later class references would name the wrong entry.
 */
#include "platform/api/archive.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint16_t kNullTag = 0x0000;
constexpr std::uint16_t kNewClassTag = 0xFFFF;
constexpr std::uint16_t kClassTag = 0x8000;
// Short class references stop at index 0x7FFE, which gives the tag 0xFFFE, so none can equal
// kNewClassTag. This marker has its high bit clear, so it cannot be taken for a short reference
// either.
constexpr std::uint16_t kBigObjectTag = 0x7FFF;
constexpr std::uint32_t kBigClassTag = 0x80000000;
constexpr std::uint16_t kMaxClassNameLength = 64;

const char* DescribeCause(ArchiveErrorCause cause) {
    switch (cause) {
        case ArchiveErrorCause::Generic:
            return "bad data in archive";
        case ArchiveErrorCause::EndOfFile:
            return "archive data cut short";
        case ArchiveErrorCause::BadClass:
            return "unknown or unexpected class in archive";
        case ArchiveErrorCause::BadSchema:
            return "class in archive has another schema";
        case ArchiveErrorCause::BadIndex:
            return "bad reference in archive";
        case ArchiveErrorCause::TooLong:
            return "length in archive exceeds the data";
        case ArchiveErrorCause::WrongMode:
            return "archive used in the wrong direction";
    }
    // Reached only by a value outside the enumerators, as each of them returns above.
    return "archive error";
}

std::string Describe(ArchiveErrorCause cause, const std::string& detail) {
    std::string text = DescribeCause(cause);
    if (!detail.empty()) {
        text += ": ";
        text += detail;
    }
    return text;
}

// The list is created on the first call, so records may be registered from static initializers in
// any order.
std::vector<const SerializableClass*>& ClassRegistry() {
    static std::vector<const SerializableClass*> registry;
    return registry;
}

}  // namespace

ArchiveError::ArchiveError(ArchiveErrorCause cause, const std::string& detail)
    : std::runtime_error(Describe(cause, detail)), m_cause(cause) {}

void RegisterSerializableClass(const SerializableClass& record) {
    auto& registry = ClassRegistry();
    // Records are compared by address, not by name. Of two records with the same name, the lookup
    // finds the one registered first.
    if (std::find(registry.begin(), registry.end(), &record) == registry.end()) {
        registry.push_back(&record);
    }
}

const SerializableClass* FindSerializableClass(std::string_view name) {
    for (const SerializableClass* record : ClassRegistry()) {
        if (name == record->name) {
            return record;
        }
    }
    return nullptr;
}

// With at least 16 bytes the buffer is never empty, so a refill that yields nothing means the end
// of the data.
Archive::Archive(File& file, ArchiveMode mode, std::size_t bufferSize)
    : m_file(file), m_mode(mode), m_buffer(std::max<std::size_t>(bufferSize, 16)) {}

void Archive::RequireMode(ArchiveMode mode) const {
    if (m_closed) {
        throw ArchiveError(ArchiveErrorCause::WrongMode, "archive closed");
    }
    if (m_mode != mode) {
        throw ArchiveError(ArchiveErrorCause::WrongMode);
    }
}

void Archive::Flush() {
    if (m_closed) {
        return;
    }
    if (IsStoring()) {
        WriteBuffered();
        return;
    }
    // The file stands ahead of the reader by the unread bytes. After a fill of 4096 bytes with 100
    // consumed, this seeks back 3996.
    if (m_end > m_begin) {
        m_file.Seek(-static_cast<std::int64_t>(m_end - m_begin), SeekOrigin::Current);
    }
    m_begin = m_end = 0;
}

void Archive::Close() {
    Flush();
    // Set last, because Flush does nothing on a closed archive and the buffered bytes would be
    // lost.
    m_closed = true;
}

void Archive::WriteBuffered() {
    if (m_end > 0) {
        const std::size_t count = m_end;
        // Cleared before the write, so that bytes whose write throws are not sent again by a later
        // flush.
        m_end = 0;
        m_file.Write(std::span<const std::uint8_t>(m_buffer.data(), count));
    }
}

// Overwrites the whole buffer, so it may be called only when no unread bytes are left.
void Archive::FillBuffer() {
    m_begin = 0;
    m_end = m_file.Read(std::span<std::uint8_t>(m_buffer));
}

void Archive::Write(std::span<const std::uint8_t> bytes) {
    RequireMode(ArchiveMode::Store);
    if (bytes.empty()) {
        return;
    }
    // A block that fills the buffer exactly still fits and waits there. Otherwise the older bytes
    // go out first, which keeps the file in order even when a large block then bypasses the
    // buffer.
    if (m_end + bytes.size() > m_buffer.size()) {
        WriteBuffered();
        if (bytes.size() >= m_buffer.size()) {
            m_file.Write(bytes);
            return;
        }
    }
    std::memcpy(m_buffer.data() + m_end, bytes.data(), bytes.size());
    m_end += bytes.size();
}

std::size_t Archive::Read(std::span<std::uint8_t> buffer) {
    RequireMode(ArchiveMode::Load);
    std::size_t done = 0;
    while (done < buffer.size()) {
        if (m_begin == m_end) {
            // A remainder at least as large as the buffer is read straight into the caller's
            // memory. That single read ends the loop, whether it was filled or came back short.
            if (buffer.size() - done >= m_buffer.size()) {
                const std::size_t got = m_file.Read(buffer.subspan(done));
                done += got;
                break;
            }
            FillBuffer();
            if (m_end == 0) {
                break;
            }
        }
        // A request may span refills: 10 bytes wanted with 4 left copies 4, refills, then copies
        // 6.
        const std::size_t count = std::min(buffer.size() - done, m_end - m_begin);
        std::memcpy(buffer.data() + done, m_buffer.data() + m_begin, count);
        m_begin += count;
        done += count;
    }
    return done;
}

void Archive::ReadExact(std::span<std::uint8_t> buffer) {
    if (Read(buffer) != buffer.size()) {
        throw ArchiveError(ArchiveErrorCause::EndOfFile);
    }
}

std::uint64_t Archive::BytesRemaining() const {
    RequireMode(ArchiveMode::Load);
    const std::uint64_t length = m_file.Length();
    const std::uint64_t position = m_file.Position();
    // The file's position already counts the bytes read ahead, so they are added back. In a
    // 100-byte file with 16 bytes buffered and 10 consumed, 84 + 6 = 90 remain. The comparison
    // keeps the unsigned difference from wrapping when the position lies past the end.
    return (length > position ? length - position : 0) + (m_end - m_begin);
}

void Archive::RequireRemaining(std::uint64_t count) const {
    if (count > BytesRemaining()) {
        throw ArchiveError(ArchiveErrorCause::TooLong, std::to_string(count) + " bytes");
    }
}

void Archive::WriteString(std::string_view text) {
    *this << static_cast<std::uint32_t>(text.size());
    Write(text);
}

std::string Archive::ReadString() {
    const auto length = Read<std::uint32_t>();
    // Must come before the string is allocated, since four bytes of data can claim a length of
    // almost 4 GiB.
    RequireRemaining(length);
    std::string text(length, '\0');
    ReadExact(std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(text.data()), text.size()));
    return text;
}

void Archive::WriteCount(std::uint32_t count) {
    // The count 65534 takes two bytes; 65535 equals the marker itself and so takes six.
    if (count < 0xFFFF) {
        *this << static_cast<std::uint16_t>(count);
    } else {
        *this << static_cast<std::uint16_t>(0xFFFF) << count;
    }
}

std::uint32_t Archive::ReadCount() {
    const auto shortCount = Read<std::uint16_t>();
    if (shortCount != 0xFFFF) {
        return shortCount;
    }
    return Read<std::uint32_t>();
}

void Archive::WriteObject(Serializable* object) {
    RequireMode(ArchiveMode::Store);
    if (object == nullptr) {
        *this << kNullTag;
        return;
    }
    const SerializableClass* record = object->GetClass();
    if (record == nullptr) {
        throw ArchiveError(ArchiveErrorCause::BadClass, "object without class record");
    }
    const auto known = m_storedClasses.find(record);
    // The first object of a class writes its name and takes two numbers, one for the class and one
    // for the object. Storing objects of classes A, A and B gives class A 1, its objects 2 and 3,
    // class B 4 and its object 5; the second A is written with the tag 0x8001.
    if (known == m_storedClasses.end()) {
        const std::string_view name(record->name);
        *this << kNewClassTag << record->schema << static_cast<std::uint16_t>(name.size());
        Write(name);
        m_storedClasses.emplace(record, m_mapCount++);
    } else if (known->second < kBigObjectTag) {
        *this << static_cast<std::uint16_t>(kClassTag | known->second);
    } else {
        *this << kBigObjectTag << (kBigClassTag | known->second);
    }
    // Counted before Serialize, because objects nested inside take the numbers that follow.
    m_mapCount++;  // the object's own index
    object->Serialize(*this);
}

// Turns a tag other than null into a class record, either by reading a new class description or by
// looking up an index met earlier.
const SerializableClass* Archive::ReadClassReference(std::uint16_t tag) {
    if (tag == kNewClassTag) {
        const auto schema = Read<std::uint16_t>();
        const auto nameLength = Read<std::uint16_t>();
        if (nameLength == 0 || nameLength > kMaxClassNameLength) {
            throw ArchiveError(ArchiveErrorCause::BadClass, "bad class name length");
        }
        std::string name(nameLength, '\0');
        ReadExact(std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(name.data()), name.size()));
        const SerializableClass* record = FindSerializableClass(name);
        if (record == nullptr) {
            throw ArchiveError(ArchiveErrorCause::BadClass, name);
        }
        if (record->schema != schema) {
            throw ArchiveError(ArchiveErrorCause::BadSchema, name);
        }
        // Only classes are entered here, though objects use up numbers too, so an index that
        // belongs to an object is not found below and raises BadIndex.
        m_loadedClasses.emplace(m_mapCount++, record);
        return record;
    }
    std::uint32_t index = 0;
    if (tag == kBigObjectTag) {
        const auto big = Read<std::uint32_t>();
        if ((big & kBigClassTag) == 0) {
            throw ArchiveError(ArchiveErrorCause::BadIndex, "object reference");
        }
        index = big & ~kBigClassTag;
    } else if ((tag & kClassTag) != 0) {
        index = tag & ~kClassTag;
    } else {
        // A tag with the high bit clear, such as 0x0002, would refer to an object already read.
        throw ArchiveError(ArchiveErrorCause::BadIndex, "object reference");
    }
    const auto found = m_loadedClasses.find(index);
    if (found == m_loadedClasses.end()) {
        throw ArchiveError(ArchiveErrorCause::BadIndex, "class reference");
    }
    return found->second;
}

std::unique_ptr<Serializable> Archive::ReadObject(const SerializableClass* expected) {
    RequireMode(ArchiveMode::Load);
    const auto tag = Read<std::uint16_t>();
    if (tag == kNullTag) {
        return nullptr;
    }
    const SerializableClass* record = ReadClassReference(tag);
    // The match is by record, so an object of any other class is refused before it is created.
    if (expected != nullptr && record != expected) {
        throw ArchiveError(ArchiveErrorCause::BadClass,
                           std::string(record->name) + " is not " + expected->name);
    }
    if (record->create == nullptr) {
        throw ArchiveError(ArchiveErrorCause::BadClass, std::string(record->name) + " cannot be created");
    }
    std::unique_ptr<Serializable> object = record->create();
    if (!object) {
        throw ArchiveError(ArchiveErrorCause::BadClass, std::string(record->name) + " cannot be created");
    }
    // Matches the step in WriteObject: after the class is numbered and before nested objects are
    // read. If Serialize throws, the unique_ptr frees the partly read object.
    m_mapCount++;
    object->Serialize(*this);
    return object;
}

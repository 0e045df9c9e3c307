#pragma once

#include <bit>
#include <concepts>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/api/file.h"

// Binary serial forms: an Archive reads or writes little-endian numbers, byte blocks, counted strings, counts
// and objects over a File, through its own buffer. ArchiveError is the one exception for data that is bad or
// cut short; the file's own failures pass through as FileError.

enum class ArchiveErrorCause {
    Generic,    // a value the reader cannot accept (a wrong tag word, for example)
    EndOfFile,  // the data ended inside a value
    BadClass,   // an object of a class that is not registered, not creatable or not the one expected
    BadSchema,  // a registered class with another schema number
    BadIndex,   // a class or object reference to nothing read before
    TooLong,    // a length or count larger than the bytes that remain
    WrongMode,  // reading from a storing archive or writing to a loading one
};

class ArchiveError : public std::runtime_error {
public:
    explicit ArchiveError(ArchiveErrorCause cause, const std::string& detail = {});
    ArchiveErrorCause Cause() const { return m_cause; }

private:
    ArchiveErrorCause m_cause;
};

class Archive;
class Serializable;

// The run-time class record of a serializable class. Records are static objects; the name and the schema
// number are stored in files with the first object of the class.
struct SerializableClass {
    const char* name;
    std::uint16_t schema;
    // Null when the class cannot create objects by itself.
    std::unique_ptr<Serializable> (*create)();
};

// Makes a class known to Archive::ReadObject by its name. Registering the same record again does nothing.
void RegisterSerializableClass(const SerializableClass& record);
const SerializableClass* FindSerializableClass(std::string_view name);

// An object that writes and reads itself through an archive, the same form both ways.
class Serializable {
public:
    virtual ~Serializable() = default;
    // Null for a class without a run-time class record.
    virtual const SerializableClass* GetClass() const = 0;
    virtual void Serialize(Archive& archive) = 0;
};

enum class ArchiveMode { Load, Store };

template <typename T>
concept ArchiveNumber = std::same_as<T, std::uint8_t> || std::same_as<T, std::int8_t> ||
    std::same_as<T, std::uint16_t> || std::same_as<T, std::int16_t> || std::same_as<T, std::uint32_t> ||
    std::same_as<T, std::int32_t> || std::same_as<T, std::uint64_t> || std::same_as<T, std::int64_t> ||
    std::same_as<T, float> || std::same_as<T, double>;

class Archive {
public:
    static constexpr std::size_t kDefaultBufferSize = 4096;

    // The file stays the caller's and must outlive the archive.
    Archive(File& file, ArchiveMode mode, std::size_t bufferSize = kDefaultBufferSize);
    // Writes nothing: a storing archive that is not closed leaves its buffered bytes unwritten, so that a
    // store ended by an exception does not add a partial tail.
    ~Archive() = default;
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    bool IsLoading() const { return m_mode == ArchiveMode::Load; }
    bool IsStoring() const { return m_mode == ArchiveMode::Store; }
    File& GetFile() { return m_file; }

    // Storing: writes the buffered bytes. Loading: drops what was read ahead and sets the file's position to
    // the next byte the archive would read, so that the caller may work on the file directly and then go on.
    void Flush();
    // Flush, then the archive is finished.
    void Close();

    // The object that loaded objects belong to (a document); the archive only carries it.
    void SetDocument(void* document) { m_document = document; }
    void* GetDocument() const { return m_document; }

    template <ArchiveNumber T>
    Archive& operator<<(T value) {
        using Bits = std::conditional_t<
            sizeof(T) == 1, std::uint8_t,
            std::conditional_t<sizeof(T) == 2, std::uint16_t,
                               std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>>;
        Bits bits = std::bit_cast<Bits>(value);
        std::uint8_t bytes[sizeof(T)];
        for (std::size_t i = 0; i < sizeof(T); ++i) {
            bytes[i] = static_cast<std::uint8_t>(bits >> (8 * i));
        }
        Write(std::span<const std::uint8_t>(bytes, sizeof(T)));
        return *this;
    }

    // Raises ArchiveError (EndOfFile) when the data ends inside the value.
    template <ArchiveNumber T>
    Archive& operator>>(T& value) {
        using Bits = std::conditional_t<
            sizeof(T) == 1, std::uint8_t,
            std::conditional_t<sizeof(T) == 2, std::uint16_t,
                               std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>>;
        std::uint8_t bytes[sizeof(T)];
        ReadExact(std::span<std::uint8_t>(bytes, sizeof(T)));
        Bits bits = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i) {
            bits = static_cast<Bits>(bits | static_cast<Bits>(static_cast<Bits>(bytes[i]) << (8 * i)));
        }
        value = std::bit_cast<T>(bits);
        return *this;
    }

    template <ArchiveNumber T>
    T Read() {
        T value{};
        *this >> value;
        return value;
    }

    void Write(std::span<const std::uint8_t> bytes);
    void Write(std::string_view bytes) {
        Write(
            std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    }
    // Reads up to buffer.size() bytes; fewer only at the end of the data.
    std::size_t Read(std::span<std::uint8_t> buffer);
    // Reads exactly buffer.size() bytes or raises ArchiveError (EndOfFile).
    void ReadExact(std::span<std::uint8_t> buffer);

    // Bytes between the next byte to read and the end of the file.
    std::uint64_t BytesRemaining() const;
    // Raises ArchiveError (TooLong) when fewer than count bytes remain: lengths read from the data are
    // checked with it before anything is allocated for them.
    void RequireRemaining(std::uint64_t count) const;

    // Counted string: DWORD byte length, then the bytes without terminator.
    void WriteString(std::string_view text);
    // The length is checked against the bytes that remain (ArchiveError TooLong).
    std::string ReadString();

    // Element count: a WORD, or the WORD 0xFFFF followed by a DWORD when the count is 0xFFFF or more.
    void WriteCount(std::uint32_t count);
    std::uint32_t ReadCount();

    // Object record: the class on first use (WORD 0xFFFF, WORD schema, WORD name length, the name), later a
    // WORD 0x8000 | class index (indices from 0x7FFF on: WORD 0x7FFF, DWORD 0x80000000 | index); then the
    // object's own Serialize. Null is the WORD 0. Classes and objects take indices from 1 in the order met.
    // Raises ArchiveError (BadClass) for an object without a class record.
    void WriteObject(Serializable* object);
    // Reads an object record; with expected given, an object of another class raises ArchiveError (BadClass).
    // The object is the caller's. A reference to an object read before (the same object written twice) is not
    // accepted (BadIndex); this archive never writes one.
    std::unique_ptr<Serializable> ReadObject(const SerializableClass* expected = nullptr);

private:
    void RequireMode(ArchiveMode mode) const;
    void FillBuffer();
    void WriteBuffered();
    const SerializableClass* ReadClassReference(std::uint16_t tag);

    File& m_file;
    ArchiveMode m_mode;
    std::vector<std::uint8_t> m_buffer;
    std::size_t m_begin = 0;  // loading: next byte to read
    std::size_t m_end = 0;    // loading: end of the bytes read ahead; storing: end of the bytes to write
    bool m_closed = false;
    void* m_document = nullptr;

    std::uint32_t m_mapCount = 1;
    std::map<const SerializableClass*, std::uint32_t> m_storedClasses;
    std::map<std::uint32_t, const SerializableClass*> m_loadedClasses;
};

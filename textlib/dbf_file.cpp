/*
 * Turns a dBASE III table file into field descriptions and record values, and back. ReadHeader or
 * WriteHeader comes first: it fixes the lengths, the record count and the File on which later
 * calls work. Reads by record or by single field go through one shared block of records read
 * ahead, which header calls and record writes discard. Record writes build the whole record from
 * the field values, then update the date and count in the header. Memo text is read line by line
 * from a second file, opened at the first memo that needs it, with the place remembered between
 * calls.
 */
#include "textlib/dbf_file.h"

#include <array>
#include <cstdlib>

#include "platform/api/system_clock.h"
#include "textlib/byte_walk.h"
#include "textlib/char_class.h"
#include "textlib/file_name_case.h"
#include "textlib/path_helpers.h"
#include "textlib/string_transforms.h"

namespace {

// Ten bytes, the same as kDbfMemoLength, so putting it into a memo field's value keeps the rule
// that a value has exactly the field's length.
constexpr std::string_view kMemoShown = "\xBC\xC7\xD2\xE4\xD0\xCD\xD7\xD6\xB6\xCE";  // 记忆型字段
constexpr std::size_t kPadPiece = 512;
constexpr std::size_t kMemoBufferSize = 1024;
constexpr std::size_t kReadAheadBytes = 64 * 1024;
// Offsets in the header.
constexpr std::size_t kDateOffset = 1;
constexpr std::size_t kCountOffset = 4;
constexpr std::size_t kHeaderLengthOffset = 8;
constexpr std::size_t kRecordLengthOffset = 10;
// Offsets in a descriptor.
constexpr std::size_t kTypeOffset = 11;
constexpr std::size_t kFieldOffsetOffset = 12;
constexpr std::size_t kLengthOffset = 16;
constexpr std::size_t kDecimalsOffset = 17;

// Low byte first; bits above the 16th are dropped by the casts. A value of 97 is stored as 61 00
// in hex.
void PutWord(std::span<std::uint8_t> bytes, std::size_t at, std::uint32_t value) {
    bytes[at] = static_cast<std::uint8_t>(value);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void PutDword(std::span<std::uint8_t> bytes, std::size_t at, std::uint32_t value) {
    PutWord(bytes, at, value & 0xFFFF);
    PutWord(bytes, at + 2, value >> 16);
}

std::uint32_t GetWord(std::span<const std::uint8_t> bytes, std::size_t at) {
    return bytes[at] | static_cast<std::uint32_t>(bytes[at + 1]) << 8;
}

// The shift binds tighter than the or, so only the second word moves up: the bytes 03 00 01 00
// give 3 + 65536 = 65539.
std::uint32_t GetDword(std::span<const std::uint8_t> bytes, std::size_t at) {
    return GetWord(bytes, at) | GetWord(bytes, at + 2) << 16;
}

// Bytes 1-7 of the header: today's date and the record count.
std::array<std::uint8_t, 7> DateAndCount(std::uint32_t count) {
    // Date and count lie next to each other in the header, so one seven-byte write at kDateOffset
    // updates both. The year 2024 is stored as 124, and the count starts at index 3, which is
    // header offset 4 (kCountOffset).
    const LocalDateTime now = GetLocalDateTime();
    std::array<std::uint8_t, 7> bytes{};
    bytes[0] = static_cast<std::uint8_t>(now.year - 1900);  // years since 1900
    bytes[1] = static_cast<std::uint8_t>(now.month);
    bytes[2] = static_cast<std::uint8_t>(now.day);
    PutDword(bytes, 3, count);
    return bytes;
}

// Whether a header field's length is allowed for its type.
bool LengthFitsType(unsigned char type, int length) {
    switch (type) {
        case 'L':
            return length == 1;
        case 'D':
            return length == 8;
        case 'M':
            return length == kDbfMemoLength;
        case 'C':
            return true;
        default:
            // Covers N, but also letters that are no field type; those get past this check and are
            // refused by AddField in ReadHeader.
            return length <= 28;
    }
}

// A value read from the file: codes removed, fillers turned into blanks, blank-padded to the length. Plain
// values (no NUL, no filler, no byte of 0x80 or above) are copied as they are.
void SetCleanValue(std::string& value, std::string_view bytes, std::size_t length) {
    bool plain = true;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b == 0 || b >= SOFT_SPACE) {
            plain = false;
            break;
        }
    }
    // The assignment comes before the code removal, which works in place, and the padding comes
    // last because removal can shorten the text. The result has exactly the given length in either
    // case.
    value.assign(bytes);
    if (!plain) {
        RemoveCodesN(value, -1);
    }
    value.resize(length, ' ');
}

std::string CleanValue(std::string_view bytes, std::size_t length) {
    std::string value;
    SetCleanValue(value, bytes, length);
    return value;
}

// Reports success even when fewer bytes arrive than the buffer holds; the caller must compare got
// with what it needs. After a failure got keeps its earlier value.
int ReadAt(File& file, std::uint64_t position, std::span<std::uint8_t> buffer, std::size_t& got) {
    try {
        if (file.Seek(static_cast<std::int64_t>(position), SeekOrigin::Begin) != position) {
            return kDbfFailed;
        }
        got = file.Read(buffer);
    } catch (const FileError&) {
        return kDbfFailed;
    }
    return kDbfOk;
}

}  // namespace

// The views returned point at string literals, so they stay valid for the whole run.
std::string_view DbfErrorText(int code) {
    switch (code) {
        case kDbfOk:
            return {};
        case kDbfShortRead:
            return "\xCA\xFD\xBE\xDD\xBF\xE2\xBC\xC7\xC2\xBC\xB6\xC1\xB4\xED";  // 数据库记录读错
        case kDbfBadRecord:
            return "\xBC\xC7\xC2\xBC\xBA\xC5\xB3\xAC\xB3\xF6\xB7\xB6\xCE\xA7";  // 记录号超出范围
        case kDbfBadHeader:
            return "\xCA\xFD\xBE\xDD\xBF\xE2\xCD\xB7\xB6\xC1\xB4\xED";  // 数据库头读错
        case kDbfDamaged:
            // 数据库文件已损坏:文件头与文件长度不符
            return "\xCA\xFD\xBE\xDD\xBF\xE2\xCE\xC4\xBC\xFE\xD2\xD1\xCB\xF0\xBB\xB5:"
                   "\xCE\xC4\xBC\xFE\xCD\xB7\xD3\xEB\xCE\xC4\xBC\xFE\xB3\xA4\xB6\xC8\xB2\xBB\xB7\xFB";
        case kDbfNotWritable:
            return "\xCA\xFD\xBE\xDD\xBF\xE2\xC3\xBB\xD3\xD0\xD0\xB4\xC8\xA8\xCF\xDE";  // 数据库没有写权限
        case kDbfFieldsTooLarge:
            // 字符型字段超过254字节或字段超过128个,无法存入数据库
            return "\xD7\xD6\xB7\xFB\xD0\xCD\xD7\xD6\xB6\xCE\xB3\xAC\xB9\xFD"
                   "254"
                   "\xD7\xD6\xBD\xDA\xBB\xF2\xD7\xD6\xB6\xCE\xB3\xAC\xB9\xFD"
                   "128"
                   "\xB8\xF6,\xCE\xDE\xB7\xA8\xB4\xE6\xC8\xEB\xCA\xFD\xBE\xDD\xBF\xE2";
        case kDbfMemoFailedBefore:
        case kDbfMemoNotOpened:
            return "\xBC\xC7\xD2\xE4\xCE\xC4\xBC\xFE\xCE\xDE\xB7\xA8\xB4\xF2\xBF\xAA";  // 记忆文件无法打开
        case kDbfNotMemo:
            return "\xB2\xBB\xCA\xC7\xBC\xC7\xD2\xE4\xD0\xCD\xD7\xD6\xB6\xCE";  // 不是记忆型字段
        case kDbfBadMemoBlock:
            return "\xBC\xC7\xD2\xE4\xCE\xC4\xBC\xFE\xCA\xFD\xBE\xDD\xBF\xE9\xB4\xED";  // 记忆文件数据块错
        default:
            // kDbfFailed has no case of its own and gets this general text, as does any code not
            // listed above.
            return "\xCA\xFD\xBE\xDD\xBF\xE2\xB6\xC1\xD0\xB4\xB4\xED";  // 数据库读写错
    }
}

CDbfFile::CDbfFile(std::string path) : m_path(std::move(path)) {}

// Closes the memo file if one was opened, but not the table's File, which this class only points
// to.
CDbfFile::~CDbfFile() = default;

// A count of zero makes the range test in ReadAheadRecord fail for every record, so m_cacheFirst
// can keep its old value.
void CDbfFile::DropReadAhead() {
    m_cache.clear();
    m_cacheCount = 0;
}

int CDbfFile::WriteHeader(File& file) {
    DropReadAhead();
    FixTypes();
    const int count = GetCount();
    if (count > kDbfMaxFields) {
        return kDbfFieldsTooLarge;
    }
    std::uint32_t recordLength = 1;
    for (int i = 0; i < count; ++i) {
        // These limits keep the later narrowing casts exact: 128 fields of 254 bytes make a record
        // of 32513 bytes, which fits 16 bits, and each length fits the descriptor's single byte.
        if (GetLength(i) > kDbfMaxFieldLength) {
            return kDbfFieldsTooLarge;
        }
        recordLength += static_cast<std::uint32_t>(GetLength(i));
    }
    m_recordLength = static_cast<std::uint16_t>(recordLength);
    // One 32-byte block for the header, one for each field, and the terminator: two fields give 32
    // x 3 + 1 = 97.
    m_headerLength = static_cast<std::uint16_t>(kDbfDescriptorSize * static_cast<std::size_t>(count + 1) + 1);
    m_recordCount = 0;
    m_currentRecord = 0;
    m_file = &file;

    // One byte more than the header, for the end-of-file byte of a table without records. The zero
    // fill supplies the reserved bytes and the padding of short names.
    std::vector<std::uint8_t> bytes(m_headerLength + 1, 0);
    bytes[0] = kDbfVersion;
    const auto dateAndCount = DateAndCount(0);
    std::copy(dateAndCount.begin(), dateAndCount.end(), bytes.begin() + kDateOffset);
    PutWord(bytes, kHeaderLengthOffset, m_headerLength);
    PutWord(bytes, kRecordLengthOffset, m_recordLength);
    std::uint32_t offset = 1;
    for (int i = 0; i < count; ++i) {
        const std::span<std::uint8_t> descriptor(bytes.data() + kDbfHeaderSize + kDbfDescriptorSize * i,
                                                 kDbfDescriptorSize);
        // A longer name is simply cut to ten bytes. MakeValidFieldNames is not called here, so a
        // caller that needs valid and unique names must run it first.
        const std::string_view name = GetName(i).substr(0, kDbfFileNameLength);
        std::copy(name.begin(), name.end(), descriptor.begin());
        descriptor[kTypeOffset] = static_cast<std::uint8_t>(GetType(i));
        // Running offset within the record, starting at 1 behind the deletion byte. ReadHeader
        // does not use it and goes by the lengths alone.
        PutWord(descriptor, kFieldOffsetOffset, offset);
        descriptor[kLengthOffset] = static_cast<std::uint8_t>(GetLength(i));
        descriptor[kDecimalsOffset] = static_cast<std::uint8_t>(GetDecimals(i));
        offset += static_cast<std::uint32_t>(GetLength(i));
    }
    bytes[m_headerLength - 1] = kDbfHeaderEnd;
    bytes[m_headerLength] = kDbfFileEnd;
    try {
        file.SeekToBegin();
    } catch (const FileError&) {
        return kDbfFailed;
    }
    return SafeFileWrite(file, bytes) == 1 ? kDbfOk : kDbfFailed;
}

int CDbfFile::ReadHeader(File& file) {
    DropReadAhead();
    RemoveAllFields();
    FixTypes();
    // With the count at zero, a header that fails below leaves no record that the reading methods
    // would accept, even if m_file still points to an earlier file.
    m_recordCount = 0;
    m_recordLength = 0;
    m_headerLength = 0;
    std::array<std::uint8_t, kDbfHeaderSize> header{};
    std::uint64_t fileLength = 0;
    std::size_t got = 0;
    try {
        fileLength = file.Length();
    } catch (const FileError&) {
        return kDbfBadHeader;
    }
    if (ReadAt(file, 0, header, got) != kDbfOk || got < header.size()) {
        return kDbfBadHeader;
    }
    const std::uint32_t count = GetDword(header, kCountOffset);
    const std::uint32_t headerLength = GetWord(header, kHeaderLengthOffset);
    const std::uint32_t recordLength = GetWord(header, kRecordLengthOffset);

    std::array<std::uint8_t, kDbfDescriptorSize> descriptor{};
    std::uint32_t sum = 1;
    for (int n = 0; n < kDbfMaxFields; ++n) {
        try {
            got = file.Read(descriptor);
        } catch (const FileError&) {
            return kDbfBadHeader;
        }
        // Tested before the size check because the terminator may be followed by fewer than 31
        // bytes. In a table without records only the end-of-file byte comes after it, so the read
        // returns two bytes.
        if (got >= 1 && descriptor[0] == kDbfHeaderEnd) {
            break;
        }
        if (got < descriptor.size()) {
            return kDbfBadHeader;
        }
        const unsigned char type = descriptor[kTypeOffset];
        const int length = descriptor[kLengthOffset];
        if (!LengthFitsType(type, length)) {
            return kDbfShortRead;
        }
        // Takes ten bytes and then cuts at the zero padding, so a name that fills all ten needs no
        // terminator.
        std::string name(reinterpret_cast<const char*>(descriptor.data()), kDbfFileNameLength);
        name = std::string(TerminatedText(name));
        // AddField may turn a field into C, for example an N of length 20, but for lengths that
        // passed LengthFitsType the length stays, so the sum still matches the file.
        if (AddField(name, length, static_cast<char>(type), descriptor[kDecimalsOffset]) == 0) {
            return kDbfFailed;
        }
        sum += static_cast<std::uint32_t>(length);
    }
    // As sum starts at 1, a header that passes has a record length of at least 1, which the
    // division in ReadAheadRecord relies on.
    if (sum != recordLength) {
        return kDbfFailed;
    }
    const std::uint64_t descriptors = kDbfDescriptorSize * static_cast<std::uint64_t>(GetCount() + 1) + 1;
    // Calculated in 64 bits, since a 32-bit count times the record length can exceed 32 bits.
    const std::uint64_t needed = headerLength + static_cast<std::uint64_t>(count) * recordLength;
    // The header may be longer than its descriptors require; records are then located by the
    // stored header length. A file longer than needed is accepted too, as the end-of-file byte
    // normally makes it so.
    if (headerLength < descriptors || needed > fileLength) {
        return kDbfDamaged;
    }
    // Set only after every check has passed, so the record methods never work with the numbers of
    // a refused header.
    m_recordCount = count;
    m_headerLength = static_cast<std::uint16_t>(headerLength);
    m_recordLength = static_cast<std::uint16_t>(recordLength);
    m_currentRecord = 0;
    m_file = &file;
    return kDbfOk;
}

// The view points into m_cache and holds only until the next call that refills or drops the cache;
// callers copy what they need at once.
int CDbfFile::ReadAheadRecord(long record, std::string_view& bytes) {
    bytes = {};
    if (m_file == nullptr || record < 0 || static_cast<std::uint64_t>(record) >= m_recordCount) {
        return kDbfFailed;
    }
    const auto wanted = static_cast<std::uint64_t>(record);
    if (wanted < m_cacheFirst || wanted >= m_cacheFirst + m_cacheCount) {
        // Records are read ahead in blocks, so that stepping through a table costs few system calls.
        const std::uint64_t count = std::min<std::uint64_t>(
            std::max<std::size_t>(kReadAheadBytes / m_recordLength, 1), m_recordCount - wanted);
        // With 100-byte records a block is 65536 / 100 = 655 records. In a table of 1000, asking
        // for record 900 reads just the 100 that are left.
        m_cache.resize(static_cast<std::size_t>(count) * m_recordLength);
        std::size_t got = 0;
        const std::uint64_t position = m_headerLength + wanted * m_recordLength;
        // Cleared before the read because the buffer is about to be overwritten: if the read
        // fails, no old range may still claim its contents.
        m_cacheCount = 0;
        if (ReadAt(*m_file, position, {reinterpret_cast<std::uint8_t*>(m_cache.data()), m_cache.size()},
                   got) != kDbfOk) {
            return kDbfFailed;
        }
        m_cacheFirst = wanted;
        // The division leaves out a record that was only partly read. If 250 bytes arrive for
        // 100-byte records, two count as cached; asking for the third starts a new block at it and
        // yields its 50 bytes.
        m_cacheCount = got / m_recordLength;
        if (m_cacheCount == 0) {
            // A short record: what was read of it is taken field by field.
            m_cache.resize(got);
        }
    }
    const std::size_t start = static_cast<std::size_t>(wanted - m_cacheFirst) * m_recordLength;
    // The min keeps substr from throwing when start lies past the data. If nothing could be read,
    // the view is empty and callers report a short read.
    bytes = std::string_view(m_cache).substr(std::min(start, m_cache.size()), m_recordLength);
    return kDbfOk;
}

int CDbfFile::ReadRecord(long record) {
    std::string_view bytes;
    if (ReadAheadRecord(record, bytes) != kDbfOk) {
        return kDbfFailed;
    }
    if (bytes.empty()) {
        return kDbfShortRead;
    }
    // Taken over before the fields are checked, so after a short read it already belongs to the
    // new record while m_currentRecord still names the former one.
    m_deletion = bytes[0];
    std::size_t offset = 1;
    for (int i = 0; i < GetCount(); ++i) {
        DbfField& field = *Field(i);
        // Checked field by field, so that a cut-off last record still delivers the fields that are
        // complete.
        if (offset + field.length > bytes.size()) {
            return kDbfShortRead;
        }
        if (field.type == kDbfMemo) {
            field.value = kMemoShown;
        } else {
            SetCleanValue(field.value, bytes.substr(offset, field.length), field.length);
        }
        offset += field.length;
    }
    m_currentRecord = record;
    return kDbfOk;
}

int CDbfFile::ReadFieldValue(std::string& buffer, long record, int field) {
    buffer.clear();
    if (m_file == nullptr || record < 0 || static_cast<std::uint64_t>(record) >= m_recordCount) {
        return kDbfBadRecord;
    }
    if (field < 0 || field >= GetCount()) {
        return kDbfBadHeader;
    }
    // Fields of 8 and 10 bytes put the third field at 1 + 8 + 10 = 19.
    std::size_t offset = 1;
    for (int i = 0; i < field; ++i) {
        offset += static_cast<std::size_t>(GetLength(i));
    }
    const std::size_t length = static_cast<std::size_t>(GetLength(field));
    std::string_view bytes;
    if (ReadAheadRecord(record, bytes) != kDbfOk) {
        return kDbfFailed;
    }
    if (offset + length > bytes.size()) {
        return kDbfShortRead;
    }
    // A memo field yields its stored block number here, not the placeholder ReadRecord shows; Open
    // depends on that.
    buffer = CleanValue(bytes.substr(offset, length), length);
    return kDbfOk;
}

int CDbfFile::WriteRecord(long record, DbfWriteMode mode) {
    // Unlike the reading methods this accepts record == m_recordCount, which means append.
    if (m_file == nullptr || record < 0 || static_cast<std::uint64_t>(record) > m_recordCount) {
        return kDbfFailed;
    }
    if (mode == DbfWriteMode::KeepOpen) {
        return WriteRecordTo(*m_file, record);
    }
    std::unique_ptr<DiskFile> writer;
    try {
        // A second handle on the same path, used for this write only; m_file is not touched and
        // goes on serving reads.
        writer = std::make_unique<DiskFile>(m_path, FileMode::ReadWrite);
    } catch (const FileError&) {
        return kDbfNotWritable;
    }
    int result = WriteRecordTo(*writer, record);
    try {
        // Flushing and closing inside the try lets errors that show up only then change the
        // result, which the destructor could not report.
        writer->Flush();
        writer->Close();
    } catch (const FileError&) {
        result = kDbfFailed;
    }
    return result;
}

int CDbfFile::WriteRecordTo(File& file, long record) {
    // Done before anything can fail, so a write that stops halfway cannot leave outdated records
    // in the cache.
    DropReadAhead();
    const bool append = static_cast<std::uint64_t>(record) == m_recordCount;
    const std::uint64_t position = m_headerLength + static_cast<std::uint64_t>(record) * m_recordLength;
    std::uint64_t oldLength = 0;
    std::string stored;  // the record as it is in the file, for the memo references it keeps
    try {
        oldLength = file.Length();
    } catch (const FileError&) {
        return kDbfFailed;
    }
    // The memo values in memory hold only the placeholder, so the real block numbers must come
    // from the file. A stored record that cannot be read whole stops the write before anything is
    // changed.
    if (!append) {
        stored.resize(m_recordLength);
        std::size_t got = 0;
        if (ReadAt(file, position, {reinterpret_cast<std::uint8_t*>(stored.data()), stored.size()}, got) !=
                kDbfOk ||
            got < stored.size()) {
            return kDbfFailed;
        }
    }
    // The deletion byte is written as a blank whatever the stored record had there.
    std::string bytes(1, ' ');
    bytes.reserve(m_recordLength + 1u);
    for (int i = 0; i < GetCount(); ++i) {
        const DbfField& field = *GetField(i);
        if (field.type != kDbfMemo) {
            bytes.append(field.value);
        } else if (append) {
            // A new record has no memo yet: a blank reference, which every reader takes as an empty memo.
            bytes.append(field.length, ' ');
        } else {
            // The bytes built so far are as many as those before this field in the stored record,
            // so bytes.size() is also the field's offset there. This needs every value to have
            // exactly its field's length.
            bytes.append(stored, bytes.size(), field.length);
        }
    }
    if (append) {
        // Goes out with the record because the record overwrites the old end-of-file byte.
        bytes.push_back(static_cast<char>(kDbfFileEnd));
    }
    // What an append overwrites (the old end-of-file byte), put back when the append fails.
    std::string overwritten;
    // With a header of 97 bytes and three 20-byte records, the new one goes to 97 + 60 = 157. In a
    // file of 158 bytes, one byte is saved here.
    if (append && oldLength > position) {
        overwritten.resize(
            static_cast<std::size_t>(std::min<std::uint64_t>(oldLength - position, bytes.size())));
        std::size_t got = 0;
        if (ReadAt(file, position, {reinterpret_cast<std::uint8_t*>(overwritten.data()), overwritten.size()},
                   got) != kDbfOk) {
            return kDbfFailed;
        }
        overwritten.resize(got);
    }
    const std::uint32_t newCount = append ? m_recordCount + 1 : m_recordCount;
    // Undoes an append: cuts the file to its old length, then restores the saved bytes. An error
    // while undoing is swallowed, since the result is kDbfFailed anyway. A rewrite of an existing
    // record is not undone.
    const auto cutBack = [&] {
        if (append) {
            try {
                file.SetLength(oldLength);
                if (!overwritten.empty()) {
                    file.Seek(static_cast<std::int64_t>(position), SeekOrigin::Begin);
                    file.Write(overwritten);
                }
            } catch (const FileError&) {
            }
        }
        return kDbfFailed;
    };
    try {
        // Only an append can get here, as an existing record was just read whole. The gap is
        // filled with blanks so that the record still lands at its calculated position.
        if (file.Length() < position) {
            file.SeekToEnd();
            const std::string blanks(kPadPiece, ' ');
            for (std::uint64_t rest = position - file.Length(); rest > 0;) {
                const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(rest, kPadPiece));
                file.Write(std::string_view(blanks).substr(0, piece));
                rest -= piece;
            }
        }
        if (file.Seek(static_cast<std::int64_t>(position), SeekOrigin::Begin) != position) {
            return cutBack();
        }
        file.Write(bytes);
        // Written after the record, so the count in the file is raised only once the record's
        // bytes have been written. A rewrite stores the same count with today's date.
        const auto dateAndCount = DateAndCount(newCount);
        file.Seek(static_cast<std::int64_t>(kDateOffset), SeekOrigin::Begin);
        file.Write(dateAndCount);
    } catch (const FileError&) {
        return cutBack();
    }
    m_recordCount = newCount;
    return kDbfOk;
}

void CDbfFile::ForgetMemoPosition() {
    // No valid record or field is -1, so the next successful lookup in Open seeks to the start of
    // its memo.
    m_memoRecord = -1;
    m_memoField = -1;
}

int CDbfFile::Open(std::string& buffer, long record, int field) {
    buffer.clear();
    // A failed attempt to open the memo file is remembered in m_memoStatus and not repeated by
    // later calls. Every error exit forgets the position, so reading never resumes from a place
    // that is in doubt.
    if (m_memoStatus < 0) {
        ForgetMemoPosition();
        return kDbfMemoFailedBefore;
    }
    // A field index out of range has type 0 and therefore ends here too.
    if (GetType(field) != kDbfMemo) {
        ForgetMemoPosition();
        return kDbfNotMemo;
    }
    std::string value;
    if (const int result = ReadFieldValue(value, record, field); result != kDbfOk) {
        ForgetMemoPosition();
        return result;
    }
    if (value.find_first_not_of(' ') == std::string::npos) {
        ForgetMemoPosition();
        return static_cast<int>(LineEnd::EndOfText);  // a blank block number: the record has no memo
    }
    // Leading blanks are skipped, and text without a number gives 0, which the next test refuses.
    // A reference of eight blanks and "12" is block 12, at byte 12 x 512 = 6144.
    const long block = std::strtol(value.c_str(), nullptr, 10);
    if (block <= 0) {
        ForgetMemoPosition();
        return kDbfBadMemoBlock;
    }
    if (m_memoStatus == 0) {
        std::string memoPath = m_path;
        SetExtension(memoPath, "DBT");
        try {
            m_memoFile = std::make_unique<DiskFile>(FindFileIgnoringCase(memoPath), FileMode::Read);
        } catch (const FileError&) {
            m_memoStatus = -1;
            ForgetMemoPosition();
            return kDbfMemoNotOpened;
        }
        // The stream works on the file object that m_memoFile owns, so that object must exist
        // first and outlive it; the order of the members ensures the stream is destroyed first.
        m_memoStream = std::make_unique<TextFileStream>(kMemoBufferSize, *m_memoFile);
        m_memoStatus = 1;
    }
    try {
        // For the same record and field the file is not moved, and the stream simply goes on to
        // the next line.
        if (record != m_memoRecord || field != m_memoField) {
            const std::uint64_t position = static_cast<std::uint64_t>(block) * kDbfMemoBlockSize;
            // A block starting exactly at the end is refused as well: in a file of 1024 bytes
            // block 1 is accepted, block 2 is not.
            if (position >= m_memoFile->Length() ||
                m_memoFile->Seek(static_cast<std::int64_t>(position), SeekOrigin::Begin) != position) {
                ForgetMemoPosition();
                return kDbfBadMemoBlock;
            }
            // The file was moved beneath the stream, so its state from the previous memo must go
            // before the first line is read.
            m_memoStream->ResetReadState();
            m_memoRecord = record;
            m_memoField = field;
        }
        return static_cast<int>(m_memoStream->ReadLine(buffer, DoubleByteRule::On));
    } catch (const FileError&) {
        ForgetMemoPosition();
        return kDbfBadMemoBlock;
    }
}

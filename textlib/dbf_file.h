#pragma once
// A dBASE III table file: its header and field descriptors, record access, deletion marks and the reading of
// memo texts from the memo file (the table's path with the extension "DBT", found whatever its letter case).
//
// File layout, little-endian:
//   header, 32 bytes: version 3; date of last update YY MM DD (YY = year - 1900); DWORD record count;
//     WORD header length = 32 x (field count + 1) + 1; WORD record length = 1 + sum of field lengths; zeros.
//   one 32-byte descriptor per field (at most 128): name zero-padded in bytes 0-10; type letter; WORD offset
//     of the field in the record (the first field at 1); two zeros; length; decimals; 14 zeros.
//   the terminator 0x0D; then the records at header length + i x record length, each a deletion byte (" "
//     kept, "*" deleted) and the fields' bytes in order; the end-of-file byte 0x1A after the last record.
// A memo field holds the decimal number of the memo's first 512-byte block in the memo file; the memo is text
// from block number x 512 up to its end byte 0x1A.
//
// The table's File is the caller's: it opens it and closes it. Results are the codes below.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/api/file.h"
#include "textlib/dbf_field_list.h"
#include "textlib/text_file_stream.h"

inline constexpr int kDbfOk = 0;
// Record number out of range, a seek or write failed, the header's fields cannot be added, or the header's
// record length differs from 1 + the sum of its field lengths.
inline constexpr int kDbfFailed = -1;
// A field was read short, or a header field has a length not allowed for its type.
inline constexpr int kDbfShortRead = -2;
// Record number out of range (single field read).
inline constexpr int kDbfBadRecord = -3;
// The header or a descriptor cannot be read whole, or a field index is out of range (single field read).
inline constexpr int kDbfBadHeader = -4;
// The header's lengths and record count do not fit the file's size.
inline constexpr int kDbfDamaged = -5;
// The table cannot be opened for writing.
inline constexpr int kDbfNotWritable = -6;
// The fields cannot be stored in a dBASE III header: a field longer than 254 bytes or more than 128 fields.
inline constexpr int kDbfFieldsTooLarge = -7;
inline constexpr int kDbfMemoFailedBefore = -9;
inline constexpr int kDbfNotMemo = -10;
inline constexpr int kDbfMemoNotOpened = -11;
// The memo block number is 0 or less, or the block lies beyond the memo file.
inline constexpr int kDbfBadMemoBlock = -12;

// The longest field and the most fields a dBASE III header holds.
inline constexpr int kDbfMaxFieldLength = 254;
inline constexpr int kDbfMaxFields = 128;
inline constexpr std::size_t kDbfHeaderSize = 32;
inline constexpr std::size_t kDbfDescriptorSize = 32;
inline constexpr std::size_t kDbfMemoBlockSize = 512;
inline constexpr unsigned char kDbfVersion = 3;
inline constexpr unsigned char kDbfHeaderEnd = 0x0D;
inline constexpr unsigned char kDbfFileEnd = 0x1A;

// A message for the user for a result code of CDbfFile (GBK); empty for kDbfOk.
std::string_view DbfErrorText(int code);

// Whether WriteRecord writes through the table's File or opens the path for writing meanwhile.
enum class DbfWriteMode {
    Reopen,    // the table's File stays as it is (read only, say); the path is opened for the write
    KeepOpen,  // the table's File was opened for writing by the caller
};

class CDbfFile : public CDbfFieldList {
public:
    explicit CDbfFile(std::string path);
    ~CDbfFile() override;

    // The field types are fixed by the header it reads or writes: no value changes them (see SetText).
    // Writes a new header for the current fields: record count 0, today's date, the descriptors, the
    // terminator and the end-of-file byte. kDbfOk, kDbfFieldsTooLarge (nothing written) or kDbfFailed. The
    // file becomes the table's File.
    int WriteHeader(File& file);
    // Reads the header and the fields, checking every length and the record count against the file's size.
    // kDbfOk, kDbfFailed, kDbfShortRead, kDbfBadHeader or kDbfDamaged. On success the file becomes the
    // table's File.
    int ReadHeader(File& file);
    // Reads a record (0-based) into the values; a memo field shows "记忆型字段". kDbfOk, kDbfFailed (out of
    // range, seek failed) or kDbfShortRead (the fields read so far keep their new values).
    int ReadRecord(long record);
    // One field of one record as stored (codes removed, blank-padded), through the records read ahead; the
    // values stay as they are. kDbfOk, kDbfFailed, kDbfShortRead,
    // kDbfBadRecord or kDbfBadHeader (field out of range).
    int ReadFieldValue(std::string& buffer, long record, int field);
    // Writes the values as record record; record == count appends it and raises the stored count. A memo
    // field keeps its bytes in an existing record and is blank (no memo) in an appended one. The whole
    // record goes out in one write; when any write fails the file is cut back to its former length after an
    // append, the count stays, and the result is kDbfFailed. kDbfOk, kDbfFailed or kDbfNotWritable.
    int WriteRecord(long record, DbfWriteMode mode);
    // Reads the next line of the memo of a memo field of a record into buffer: the first line when record or
    // field differ from the previous call, else the line after the one read then. The result is the line's
    // end (LineEnd as int: -1 end of the memo, 0 hard, 1 soft) or kDbfMemoFailedBefore, kDbfNotMemo,
    // kDbfMemoNotOpened, kDbfBadMemoBlock or an error of ReadFieldValue. A blank block number is an empty
    // memo (-1 at once, the memo file not needed); a number of 0 or less or past the memo file's end is
    // kDbfBadMemoBlock.
    int Open(std::string& buffer, long record, int field);

    long GetRecordCount() const { return static_cast<long>(m_recordCount); }
    int GetRecordLength() const { return m_recordLength; }
    int GetHeaderLength() const { return m_headerLength; }
    long GetCurrentRecord() const { return m_currentRecord; }
    // Deletion byte of the current record: " " or "*".
    char GetDeletionByte() const { return m_deletion; }
    bool IsDeleted() const { return m_deletion == '*'; }
    const std::string& GetPath() const { return m_path; }
    File* GetFile() const { return m_file; }

private:
    int WriteRecordTo(File& file, long record);
    // The bytes of a record from the records read ahead (reading the block from it on when it is not there):
    // kDbfOk with the record's bytes, fewer than its length for a short last record, or kDbfFailed.
    int ReadAheadRecord(long record, std::string_view& bytes);
    void ForgetMemoPosition();
    void DropReadAhead();

    std::uint16_t m_recordLength = 0;
    std::uint32_t m_recordCount = 0;
    std::uint16_t m_headerLength = 0;
    long m_currentRecord = 0;
    std::string m_path;
    char m_deletion = ' ';
    File* m_file = nullptr;
    std::unique_ptr<File> m_memoFile;
    std::unique_ptr<TextFileStream> m_memoStream;
    signed char m_memoStatus = 0;  // 0 not opened, 1 opened, -1 failed
    long m_memoRecord = -1;
    int m_memoField = -1;
    // Records read ahead: m_cacheCount whole records from m_cacheFirst on; emptied by every write and header.
    std::string m_cache;
    std::uint64_t m_cacheFirst = 0;
    std::uint64_t m_cacheCount = 0;
};

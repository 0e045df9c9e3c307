#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Byte files: the abstract File, the plain disk file DiskFile, and FileError, the one exception every file
// operation raises when the system refuses it. A short read at the end of a file is not an error: Read
// returns fewer bytes. A read or write the system refuses always raises FileError, so a damaged disk is never
// taken for the end of the data.

enum class FileErrorCause {
    Generic,
    NotFound,
    AccessDenied,
    DiskFull,
    BadSeek,
    Closed,
    Io,
};

// A file operation that failed: the path, what was being done and the system's reason (errno).
class FileError : public std::runtime_error {
public:
    FileError(FileErrorCause cause, std::string path, std::string_view operation, int systemError);

    FileErrorCause Cause() const { return m_cause; }
    const std::string& Path() const { return m_path; }
    int SystemError() const { return m_systemError; }
    // The system's reason for SystemError as the program's messages give it (UTF-8; Chinese for the common
    // reasons; empty when there is none).
    std::string Reason() const;

    static FileErrorCause CauseFromErrno(int systemError);

private:
    FileErrorCause m_cause;
    std::string m_path;
    int m_systemError;
};

enum class SeekOrigin { Begin, Current, End };

// Whether the mode bits of the file at path give the calling user write permission: the owner's bits for its
// owner, the group's for a member of its group, else the others'; for the superuser any write bit. Judged
// from the bits alone, so a file made read-only stays read-only for the superuser too. True when there is no
// file at path.
bool ModeAllowsWriting(const std::string& path);
// The same judgement for mode bits, owner and group already read (stat or fstatat).
bool ModeBitsAllowWriting(unsigned mode, unsigned owner, unsigned group);

// The operations every file offers. Positions and lengths are byte counts from the file's start.
class File {
public:
    virtual ~File() = default;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Reads up to buffer.size() bytes at the position and moves past them; returns the count, which is less
    // than asked only at the end of the file. Raises FileError when the read fails.
    std::size_t Read(std::span<std::uint8_t> buffer) { return DoRead(buffer); }
    std::size_t Read(std::span<char> buffer) {
        return DoRead({reinterpret_cast<std::uint8_t*>(buffer.data()), buffer.size()});
    }
    // Writes every byte or raises FileError (a full disk included).
    void Write(std::span<const std::uint8_t> bytes) { DoWrite(bytes); }
    void Write(std::string_view bytes) {
        DoWrite({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    }

    // Moves the position and returns the new one; a position before the start raises FileError (BadSeek).
    virtual std::uint64_t Seek(std::int64_t offset, SeekOrigin origin) = 0;
    std::uint64_t SeekToBegin() { return Seek(0, SeekOrigin::Begin); }
    std::uint64_t SeekToEnd() { return Seek(0, SeekOrigin::End); }
    virtual std::uint64_t Position() const = 0;
    virtual std::uint64_t Length() const = 0;
    virtual void SetLength(std::uint64_t length) = 0;
    virtual void Flush() = 0;
    // Ends the use of the file; errors that only show now (a full disk on flushing) raise FileError.
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // The path for messages; a memory file has none.
    virtual std::string Path() const { return {}; }

protected:
    File() = default;
    virtual std::size_t DoRead(std::span<std::uint8_t> buffer) = 0;
    virtual void DoWrite(std::span<const std::uint8_t> bytes) = 0;
};

enum class FileMode {
    Read,       // an existing file, read only
    ReadWrite,  // an existing file, read and write
    Create,     // created or emptied, read and write
    // Written to a hidden temporary file in the same folder, flushed to disk and renamed over the path by
    // Close, so that a crash or a full disk never leaves a half-written file. Destroying the file without
    // Close, or a failed Close, removes the temporary file and leaves any earlier file at the path unchanged.
    // The new file keeps the old one's mode, group and (where the system allows) owner. An existing file
    // whose mode bits give the user no write permission (ModeAllowsWriting) is refused with AccessDenied,
    // and so is a symbolic link that leads out of its own folder; a link within its folder is written
    // through and stays a link.
    // Since nothing counts before Close, small writes are gathered in memory; a failure of theirs is raised
    // by a later operation that passes them on, at the latest by Close.
    Replace,
};

// A file on disk. Sharing modes of other systems have no counterpart: a reader sees what a writer wrote.
class DiskFile final : public File {
public:
    // Opens at once; raises FileError when the system refuses.
    DiskFile(std::string path, FileMode mode);
    ~DiskFile() override;

    std::uint64_t Seek(std::int64_t offset, SeekOrigin origin) override;
    std::uint64_t Position() const override;
    std::uint64_t Length() const override;
    void SetLength(std::uint64_t length) override;
    void Flush() override;
    void Close() override;
    bool IsOpen() const override { return m_fd >= 0; }
    // The system's descriptor of the open file (-1 once closed), for views of its bytes.
    int Descriptor() const { return m_fd; }
    std::string Path() const override { return m_path; }

    // Closes without raising; a Replace file is discarded.
    void Abort() noexcept;

protected:
    std::size_t DoRead(std::span<std::uint8_t> buffer) override;
    void DoWrite(std::span<const std::uint8_t> bytes) override;

private:
    [[noreturn]] void Fail(std::string_view operation, int systemError) const;
    void RequireOpen(std::string_view operation) const;
    void WriteDirect(std::span<const std::uint8_t> bytes) const;
    // Passes the gathered writes of a Replace file to the system.
    void WritePending() const;

    std::string m_path;
    std::string m_tempPath;  // Replace mode: the file actually written
    FileMode m_mode;
    int m_fd = -1;
    mutable std::vector<std::uint8_t> m_pending;  // Replace mode: written bytes not yet passed on
};

#pragma once

#include <cstddef>
#include <memory>

#include "platform/api/file.h"

// Private room for a job's working data: size bytes of no given value, taking memory only where written, in
// huge pages where the system offers them (a page fault, and a page to find, for every 2 MiB written rather
// than every 4 KiB), given back whole with the object. Data() is null when the system has no such room.
class ScratchRoom {
public:
    ScratchRoom() = default;
    explicit ScratchRoom(std::size_t size);
    ~ScratchRoom();
    ScratchRoom(ScratchRoom&& other) noexcept;
    ScratchRoom& operator=(ScratchRoom&& other) noexcept;
    ScratchRoom(const ScratchRoom&) = delete;
    ScratchRoom& operator=(const ScratchRoom&) = delete;

    char* Data() const { return m_data; }
    std::size_t Size() const { return m_size; }

private:
    char* m_data = nullptr;
    std::size_t m_size = 0;
};

// The bytes a document's text lives in, writable by their owner: a block of the heap, or a private view of
// a file's bytes straight from the system's file cache, so that opening a large file neither copies nor
// clears what the cache already holds. A view keeps what the file held when it was taken: writes go to
// private copies of the pages written, and before anything on disk can change or shorten the file (another
// program opening it for writing, a truncation, this program writing it in place) the whole view is
// copied into private memory at the same addresses and the change goes ahead only then. Pointers into the
// bytes stay valid throughout.
//
// That copy runs on the thread that took the view, between two of its instructions. Only that thread may
// write to the bytes, unless a FileChangesWait of its own is alive meanwhile.
class TextBytes {
public:
    TextBytes();
    ~TextBytes();
    TextBytes(TextBytes&& other) noexcept;
    TextBytes& operator=(TextBytes&& other) noexcept;
    TextBytes(const TextBytes&) = delete;
    TextBytes& operator=(const TextBytes&) = delete;

    // size bytes of the heap, not cleared.
    static TextBytes Allocate(std::size_t size);
    // front bytes for the caller (of no given value), then the bytes of the file from its position to its
    // end; the file is left at its end. A file on disk opened for reading is viewed where the system lets
    // it be kept unchanged (front at most 4096), with at least spare bytes of private room behind the
    // file's bytes (of no given value, taking memory only where written); any other file is read into the
    // heap, with no spare room. FileError passes to the caller.
    static TextBytes ReadRest(File& file, std::size_t front, std::size_t spare = 0);

    char* Data() const { return m_data; }
    std::size_t Size() const { return m_size; }
    // Bytes of private room from Data() + Size() on.
    std::size_t Spare() const { return m_spare; }
    // Whether the bytes are a view of a file (rather than of the heap).
    bool IsFileView() const { return m_view >= 0; }
    // Gives the whole pages within the count bytes from start on that still hold the file's own bytes (never
    // written since the view was taken) back to the system's file cache: they stay readable with the same
    // bytes, entered again from the cache (or the file, which the view keeps unchanged) when next read, and
    // take none of the program's memory meanwhile. Pages written, and the bytes of heap and copied views,
    // stay as they are. The rule for writing holds: on the viewing thread, or on another while that thread
    // holds a FileChangesWait, and with no other thread writing to these pages meanwhile. Returns how many
    // bytes went back.
    std::size_t ReleaseUnchangedPages(const char* start, std::size_t count);

    // Starts moving the first used bytes of a view's spare room (its whole pages behind the view's last page
    // of the file) out of the program's memory: a thread of its own writes them to an unlinked file (mode
    // 0600) made in the folder, and FinishSpareMove then maps that file in their place, at the same
    // addresses and with the same bytes, where the system's file cache holds them. Until then nothing may
    // write to those bytes but after FinishSpareMove(true). Changes nothing and returns false where there is
    // no view or no such room, or no file can be made in the folder (no such folder, a folder kept in
    // memory); a file that cannot be written (the disk full) leaves the bytes where they are.
    bool MoveSpareToFile(const char* folder, std::size_t used);
    // On the thread that owns the bytes, after MoveSpareToFile: once the file is written (at once, when wait
    // says to wait for it), maps it in place of the bytes moved. From then on writes to them go to private
    // copies of the pages written, as in the view of the file, and ReleaseUnchangedPages gives back the pages
    // never written since. Returns whether the bytes lie in the file now; nothing when no move is pending.
    bool FinishSpareMove(bool wait);
    // Puts an unlinked file (mode 0600) made in the folder under a view's spare room (its whole pages behind
    // the view's last page of the file) before anything is written there, so that what WriteSpare puts
    // there lies in the system's file cache rather than in the program's memory, at the same addresses:
    // the bytes read as written, and ReleaseUnchangedPages gives back the pages never written to in place
    // since. Returns whether the room lies in such a file (at once, when it did already); changes nothing
    // and returns false where there is no view or no such room, no file can be made in the folder (as for
    // MoveSpareToFile) or the file cannot be made that long.
    bool KeepSpareInFile(const char* folder);
    // The offset in the spare room of the first byte of KeepSpareInFile's file (at a page boundary, which
    // writes cost the least from), 0 where the room lies in no such file.
    std::size_t SpareFileOffset() const {
        return m_spareFile != nullptr ? static_cast<std::size_t>(m_spareFileBegin - (m_data + m_size)) : 0;
    }
    // Puts fresh private memory back in place of the file of KeepSpareInFile, whose bytes are of no use any
    // more (a reading that gave up): the room is as ReadRest made it. Nothing where there is no such file.
    void DropSpareFile();
    // The room lies in files of KeepSpareInFile a slice each: the bytes of each slice but the last (a whole
    // number of 2 MiB, from SpareFileOffset on), 0 where it lies in none. Writes to different slices go on
    // at once.
    std::size_t SpareFileSlice() const;
    // Gives back the disk room that the files of KeepSpareInFile hold for the spare room's whole pages from
    // offset from up to offset to, which nothing may have written: they read as zeros from then on.
    void TrimSpareFile(std::size_t from, std::size_t to);
    // Puts count bytes of from at offset in the spare room (at Data() + Size() + offset): into the file of
    // KeepSpareInFile where the room lies in one (the bytes in front of its pages, in the view's last page
    // of the file, into memory), else into memory. Once the file takes no more (the disk full), these bytes
    // and all put after them go to private copies of their pages in memory instead: nothing is lost. Runs
    // on several threads at once for bytes apart, under the rule for writing, and only before the bytes
    // are read.
    void WriteSpare(std::size_t offset, const char* from, std::size_t count);
    // Whether a move of MoveSpareToFile is pending.
    bool SpareMovePending() const { return m_spareMove != nullptr; }
    // Whether the spare room's used bytes lie in a file.
    bool SpareInFile() const { return m_spareFileLength != 0; }

private:
    char* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_spare = 0;
    std::unique_ptr<char[]> m_heap;
    ScratchRoom m_room;  // the heap of a large file read whole
    int m_view = -1;  // the view's slot in the table of views
    // The pages of the spare room that FinishSpareMove mapped from a file, and the move still pending.
    struct SpareMove;
    struct SpareFile;
    char* m_spareFileBegin = nullptr;
    std::size_t m_spareFileLength = 0;
    std::unique_ptr<SpareMove> m_spareMove;
    std::unique_ptr<SpareFile> m_spareFile;  // the file of KeepSpareInFile
};

// Asks for the whole pages within the count bytes from start on (fresh memory not yet written, say) to be
// given huge pages where the system offers them; nothing otherwise.
void PreferHugePages(const void* start, std::size_t count);
// Enters the whole pages within the count bytes from start on for writing in one go, where the system offers
// it, rather than with one page fault each as they are first written (about ten times the work in all);
// nothing otherwise. The bytes are unchanged.
void EnterPagesForWriting(const void* start, std::size_t count);

// While it lives, a change on disk to a file the calling thread holds a view of waits, and so does the
// copy of the view that lets it go ahead: other threads may then write to the view's bytes too.
class FileChangesWait {
public:
    FileChangesWait();
    ~FileChangesWait();
    FileChangesWait(const FileChangesWait&) = delete;
    FileChangesWait& operator=(const FileChangesWait&) = delete;

private:
    bool m_blocked = false;
};

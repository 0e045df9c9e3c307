#include "platform/api/text_bytes.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <shared_mutex>
#include <span>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/api/processor_count.h"

// A view is a private mapping of the file behind one private page (where the caller's front bytes go when
// the file part starts at a page boundary), on a descriptor of its own that holds a read lease: the system
// then holds back every open for writing and every truncation of the file, by anyone, and signals the
// thread that took the view. The signal handler copies the mapped pages into private memory, puts the copy
// in place of the mapping at the same addresses (the pages written since the view was taken are among those
// copied) and gives the lease up, upon which the change goes ahead.

namespace {

constexpr std::size_t kPage = 4096;
// A spare room kept in files (KeepSpareInFile) is cut into at most about this many slices, each its own file,
// of a whole number of this many bytes.
constexpr std::size_t kSpareSlices = 8;
constexpr std::size_t kSpareSliceLeast = std::size_t{2} << 20;
// From how many bytes on a file read whole goes into huge pages.
constexpr std::size_t kLargeRead = std::size_t{4} << 20;
constexpr std::size_t kSlotCount = 64;
// The file systems that keep their files in memory.
constexpr long kTmpfsKind = 0x01021994;
constexpr long kRamfsKind = 0x858458f6;

enum SlotState : int {
    kFree,
    kTaking,
    kViewed,   // the file's own pages, held by the lease
    kCopying,  // being copied by the signal handler
    kCopied,   // private memory only, the lease given up
    kEnding,
};

struct ViewSlot {
    std::atomic<int> state{kFree};
    std::atomic<int> descriptor{-1};
    char* region = nullptr;      // the front page, the mapped file part, then the spare room
    std::size_t fileLength = 0;  // of the mapped file part, in whole pages
    std::size_t regionLength = 0;
};

std::array<ViewSlot, kSlotCount> theViewSlots;

int ChangeSignal() {
    return SIGRTMIN + 6;
}

std::size_t RoundUp(std::size_t size) {
    return (size + kPage - 1) / kPage * kPage;
}

// The advice for the whole pages within the count bytes from start on only: the pages at either end may be
// shared with other bytes.
void AdviseWholePages(const void* start, std::size_t count, int advice) {
    const auto first = RoundUp(reinterpret_cast<std::uintptr_t>(start));
    const auto last = (reinterpret_cast<std::uintptr_t>(start) + count) / kPage * kPage;
    if (last > first) {
        (void)madvise(reinterpret_cast<void*>(first), last - first, advice);
    }
}

// The file part's pages into private memory at the same addresses; false when there is no memory for them.
bool CopyToPrivateMemory(ViewSlot& slot) {
    char* filePart = slot.region + kPage;
    void* fresh = mmap(nullptr, slot.fileLength, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (fresh == MAP_FAILED) {
        return false;
    }
    std::memcpy(fresh, filePart, slot.fileLength);
    if (mremap(fresh, slot.fileLength, slot.fileLength, MREMAP_MAYMOVE | MREMAP_FIXED, filePart) ==
        MAP_FAILED) {
        munmap(fresh, slot.fileLength);
        return false;
    }
    return true;
}

void OnFileChange(int, siginfo_t* info, void*) {
    const int savedErrno = errno;
    for (ViewSlot& slot : theViewSlots) {
        int expected = kViewed;
        if (slot.descriptor.load() == info->si_fd && slot.state.compare_exchange_strong(expected, kCopying)) {
            if (CopyToPrivateMemory(slot)) {
                fcntl(info->si_fd, F_SETLEASE, F_UNLCK);
                slot.state.store(kCopied);
            } else {
                // Without memory for the copy the lease stays, and the system lets the change go ahead only
                // when its time for giving leases up has run out.
                slot.state.store(kViewed);
            }
        }
    }
    errno = savedErrno;
}

bool InstallHandler() {
    static bool installed = false;
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction action {};
        action.sa_sigaction = OnFileChange;
        action.sa_flags = SA_SIGINFO | SA_RESTART;
        sigemptyset(&action.sa_mask);
        installed = sigaction(ChangeSignal(), &action, nullptr) == 0;
    });
    return installed;
}

// Blocks the change signal on the calling thread; returns whether it was blocked already.
bool BlockChangeSignal() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, ChangeSignal());
    sigset_t old;
    pthread_sigmask(SIG_BLOCK, &set, &old);
    return sigismember(&old, ChangeSignal()) == 1;
}

void UnblockChangeSignal() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, ChangeSignal());
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

// A slot taken for a new view, or -1.
int TakeSlot() {
    for (std::size_t i = 0; i < theViewSlots.size(); ++i) {
        int expected = kFree;
        if (theViewSlots[i].state.compare_exchange_strong(expected, kTaking)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace

// A move of spare room to a file: the thread writing the bytes there, joined before the bytes go.
struct TextBytes::SpareMove {
    ~SpareMove() {
        stop.store(true);
        if (writer.joinable()) {
            writer.join();
        }
        close(descriptor);
    }
    int descriptor = -1;
    char* begin = nullptr;
    std::size_t length = 0;
    std::atomic<int> state{0};  // 0 while writing, 1 written, -1 failed or stopped
    std::atomic<bool> stop{false};  // bytes that go before they are written need not be
    std::thread writer;
};

// The files under a spare room (KeepSpareInFile), one a slice of it, written to while they take the bytes.
struct TextBytes::SpareFile {
    ~SpareFile() {
        for (const int descriptor : descriptors) {
            close(descriptor);
        }
    }
    std::vector<int> descriptors;
    std::size_t slice = 0;  // the bytes of each slice but the last
    // Writes to the file hold it shared; the first write that fails takes it whole to set failed, so that
    // every write to the file before has reached the file cache when private copies of its pages are made.
    std::shared_mutex writing;
    std::atomic<bool> failed{false};
};

TextBytes::TextBytes() = default;

TextBytes::~TextBytes() {
    m_spareMove.reset();
    if (m_view < 0) {
        return;
    }
    ViewSlot& slot = theViewSlots[static_cast<std::size_t>(m_view)];
    const FileChangesWait wait;
    for (;;) {
        int expected = slot.state.load();
        // A copy running on the viewing thread while another one ends the view finishes first.
        if (expected != kCopying && slot.state.compare_exchange_weak(expected, kEnding)) {
            break;
        }
        std::this_thread::yield();
    }
    close(slot.descriptor.exchange(-1));
    munmap(slot.region, slot.regionLength);
    slot.region = nullptr;
    slot.state.store(kFree);
}

TextBytes::TextBytes(TextBytes&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)),
      m_size(std::exchange(other.m_size, 0)),
      m_spare(std::exchange(other.m_spare, 0)),
      m_heap(std::move(other.m_heap)),
      m_room(std::move(other.m_room)),
      m_view(std::exchange(other.m_view, -1)),
      m_spareFileBegin(std::exchange(other.m_spareFileBegin, nullptr)),
      m_spareFileLength(std::exchange(other.m_spareFileLength, 0)),
      m_spareMove(std::move(other.m_spareMove)),
      m_spareFile(std::move(other.m_spareFile)) {}

TextBytes& TextBytes::operator=(TextBytes&& other) noexcept {
    if (this != &other) {
        TextBytes old(std::move(*this));
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_spare = std::exchange(other.m_spare, 0);
        m_heap = std::move(other.m_heap);
        m_room = std::move(other.m_room);
        m_view = std::exchange(other.m_view, -1);
        m_spareFileBegin = std::exchange(other.m_spareFileBegin, nullptr);
        m_spareFileLength = std::exchange(other.m_spareFileLength, 0);
        m_spareMove = std::move(other.m_spareMove);
        m_spareFile = std::move(other.m_spareFile);
    }
    return *this;
}

TextBytes TextBytes::Allocate(std::size_t size) {
    TextBytes bytes;
    bytes.m_heap = std::make_unique_for_overwrite<char[]>(std::max<std::size_t>(size, 1));
    bytes.m_data = bytes.m_heap.get();
    bytes.m_size = size;
    return bytes;
}

namespace {

// A view of the file from position on, behind front bytes: the slot, or -1 when the system does not let
// the file be kept.
int TakeView(int fileDescriptor, std::uint64_t position, std::size_t front, std::size_t spare, char*& data,
             std::size_t& size) {
    if (front > kPage || (fcntl(fileDescriptor, F_GETFL) & O_ACCMODE) != O_RDONLY || !InstallHandler()) {
        return -1;
    }
    // A change signalled before the slot is filled in is handled once it is.
    const FileChangesWait wait;
    const int index = TakeSlot();
    if (index < 0) {
        return -1;
    }
    ViewSlot& slot = theViewSlots[static_cast<std::size_t>(index)];
    auto giveUp = [&slot](int descriptor) {
        if (descriptor >= 0) {
            close(descriptor);
        }
        slot.state.store(kFree);
        return -1;
    };
    const int own = fcntl(fileDescriptor, F_DUPFD_CLOEXEC, 0);
    if (own < 0) {
        return giveUp(own);
    }
    f_owner_ex owner{F_OWNER_TID, gettid()};
    struct stat info {};
    if (fcntl(own, F_SETSIG, ChangeSignal()) != 0 || fcntl(own, F_SETOWN_EX, &owner) != 0 ||
        fcntl(own, F_SETLEASE, F_RDLCK) != 0 || fstat(own, &info) != 0) {
        return giveUp(own);
    }
    // The length as the lease keeps it.
    const auto length = static_cast<std::uint64_t>(info.st_size);
    if (length <= position) {
        return giveUp(own);
    }
    const std::size_t before = static_cast<std::size_t>(position % kPage);
    const std::size_t rest = static_cast<std::size_t>(length - position);
    const std::size_t fileLength = RoundUp(before + rest);
    // The spare room starts right behind the file's last byte: in the mapped last page (whose bytes past
    // the file's end are private zeros), then in private pages.
    const std::size_t regionLength = kPage + fileLength + RoundUp(spare);
    void* region = mmap(nullptr, regionLength, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (region == MAP_FAILED) {
        return giveUp(own);
    }
    char* filePart = static_cast<char*>(region) + kPage;
    if (mmap(filePart, fileLength, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_FIXED, own,
             static_cast<off_t>(position - before)) == MAP_FAILED) {
        munmap(region, regionLength);
        return giveUp(own);
    }
    // The spare room in huge pages where the system offers them: a page fault, and a page to find, for every
    // 2 MiB written rather than every 4 KiB.
    AdviseWholePages(filePart + fileLength, regionLength - kPage - fileLength, MADV_HUGEPAGE);
    slot.region = static_cast<char*>(region);
    slot.fileLength = fileLength;
    slot.regionLength = regionLength;
    slot.descriptor.store(own);
    slot.state.store(kViewed);
    data = filePart + before - front;
    size = front + rest;
    return index;
}

constexpr std::size_t kReadFailed = SIZE_MAX;

// Reads count bytes of the file from position on into to, in parts of several threads at once (each part's
// copy into fresh pages takes a processor); the bytes read up to the first part cut short by the file's end,
// or kReadFailed when a read failed.
std::size_t ReadInParts(int descriptor, std::uint64_t position, char* to, std::size_t count) {
    const std::size_t parts = std::clamp<std::size_t>(count / kLargeRead, 1, static_cast<std::size_t>(UsableProcessorCount()));
    std::vector<std::size_t> got(parts, 0);
    std::atomic<bool> failed{false};
    auto readPart = [&](std::size_t part) {
        const std::size_t from = count / parts * part;
        const std::size_t length = part + 1 < parts ? count / parts : count - from;
        while (got[part] < length) {
            const ssize_t n = pread(descriptor, to + from + got[part], length - got[part],
                                    static_cast<off_t>(position + from + got[part]));
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0) {
                failed.store(true);
            }
            if (n <= 0) {
                break;
            }
            got[part] += static_cast<std::size_t>(n);
        }
    };
    {
        std::vector<std::jthread> threads;
        for (std::size_t part = 1; part < parts; ++part) {
            threads.emplace_back(readPart, part);
        }
        readPart(0);
    }
    if (failed.load()) {
        return kReadFailed;
    }
    std::size_t total = 0;
    for (std::size_t part = 0; part < parts; ++part) {
        total += got[part];
        if (got[part] < (part + 1 < parts ? count / parts : count - count / parts * part)) {
            break;
        }
    }
    return total;
}

}  // namespace

TextBytes TextBytes::ReadRest(File& file, std::size_t front, std::size_t spare) {
    if (auto* disk = dynamic_cast<DiskFile*>(&file)) {
        TextBytes view;
        view.m_view = TakeView(disk->Descriptor(), file.Position(), front, spare, view.m_data, view.m_size);
        if (view.m_view >= 0) {
            view.m_spare = spare;
            file.SeekToEnd();
            return view;
        }
    }
    const std::uint64_t position = file.Position();
    const std::uint64_t length = file.Length();
    const std::size_t rest = length > position ? static_cast<std::size_t>(length - position) : 0;
    TextBytes bytes;
    if (front + rest >= kLargeRead) {
        // A large file into huge pages: a page fault, and a page to find, for every 2 MiB read.
        bytes.m_room = ScratchRoom(front + rest);
        bytes.m_data = bytes.m_room.Data();
    }
    if (bytes.m_data == nullptr) {
        bytes = Allocate(front + rest);
    }
    std::size_t got = 0;
    if (auto* disk = dynamic_cast<DiskFile*>(&file); disk != nullptr && bytes.m_room.Data() != nullptr) {
        got = ReadInParts(disk->Descriptor(), position, bytes.m_data + front, rest);
        if (got != kReadFailed) {
            file.Seek(static_cast<std::int64_t>(position + got), SeekOrigin::Begin);
            bytes.m_size = front + got;
            return bytes;
        }
        got = 0;  // read again through the file, which tells what went wrong
    }
    while (got < rest) {
        const std::size_t n = file.Read(std::span<char>(bytes.m_data + front + got, rest - got));
        if (n == 0) {
            break;
        }
        got += n;
    }
    bytes.m_size = front + got;
    return bytes;
}

ScratchRoom::ScratchRoom(std::size_t size) {
    if (size == 0) {
        return;
    }
    void* room = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (room == MAP_FAILED) {
        return;
    }
    (void)madvise(room, size, MADV_HUGEPAGE);
    m_data = static_cast<char*>(room);
    m_size = size;
}

ScratchRoom::~ScratchRoom() {
    if (m_data != nullptr) {
        munmap(m_data, m_size);
    }
}

ScratchRoom::ScratchRoom(ScratchRoom&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)) {}

ScratchRoom& ScratchRoom::operator=(ScratchRoom&& other) noexcept {
    if (this != &other) {
        ScratchRoom old(std::move(*this));
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
    }
    return *this;
}

void PreferHugePages(const void* start, std::size_t count) {
    AdviseWholePages(start, count, MADV_HUGEPAGE);
}

void EnterPagesForWriting(const void* start, std::size_t count) {
    AdviseWholePages(start, count, MADV_POPULATE_WRITE);
}

namespace {

// The system's record of the calling process's pages (one 64-bit entry a page), or -1 where it has none.
int PageRecordFile() {
    static const int descriptor = open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
    return descriptor;
}

constexpr std::uint64_t kPagePresent = std::uint64_t{1} << 63;
constexpr std::uint64_t kPageSwapped = std::uint64_t{1} << 62;
constexpr std::uint64_t kPageOfFile = std::uint64_t{1} << 61;

// Whether a page of a private file mapping may be dropped without losing a byte: it is the file's own page,
// or it was never entered (neither the file's nor a private copy is there).
bool HoldsNothingOfItsOwn(std::uint64_t entry) {
    return (entry & kPagePresent) != 0 ? (entry & kPageOfFile) != 0 : (entry & kPageSwapped) == 0;
}

// Drops the runs of pages from first (page-aligned, count pages) that hold nothing of their own; returns the
// bytes dropped. Nothing is dropped where the record of the pages cannot be read.
std::size_t DropUnchangedPages(char* first, std::size_t count) {
    const int records = PageRecordFile();
    if (records < 0) {
        return 0;
    }
    constexpr std::size_t kBatch = 512;
    std::array<std::uint64_t, kBatch> entries{};
    std::size_t dropped = 0;
    char* runStart = nullptr;
    std::size_t runPages = 0;
    const auto dropRun = [&] {
        if (runPages != 0 && madvise(runStart, runPages * kPage, MADV_DONTNEED) == 0) {
            dropped += runPages * kPage;
        }
        runPages = 0;
    };
    for (std::size_t done = 0; done < count;) {
        const std::size_t batch = std::min(kBatch, count - done);
        const auto pageNumber = reinterpret_cast<std::uintptr_t>(first + done * kPage) / kPage;
        const ssize_t got = pread(records, entries.data(), batch * sizeof(std::uint64_t),
                                  static_cast<off_t>(pageNumber * sizeof(std::uint64_t)));
        if (got != static_cast<ssize_t>(batch * sizeof(std::uint64_t))) {
            break;
        }
        for (std::size_t i = 0; i < batch; ++i) {
            char* page = first + (done + i) * kPage;
            if (HoldsNothingOfItsOwn(entries[i])) {
                if (runPages == 0) {
                    runStart = page;
                }
                ++runPages;
            } else {
                dropRun();
            }
        }
        done += batch;
    }
    dropRun();
    return dropped;
}

}  // namespace

std::size_t TextBytes::ReleaseUnchangedPages(const char* start, std::size_t count) {
    if (m_view < 0 || count == 0) {
        return 0;
    }
    std::size_t released = 0;
    const auto releaseWithin = [&](std::uintptr_t partBegin, std::size_t partLength) {
        const auto from = std::max(RoundUp(reinterpret_cast<std::uintptr_t>(start)), partBegin);
        const auto to = std::min((reinterpret_cast<std::uintptr_t>(start) + count) / kPage * kPage,
                                 partBegin + partLength);
        if (to > from) {
            released += DropUnchangedPages(reinterpret_cast<char*>(from), (to - from) / kPage);
        }
    };
    {
        ViewSlot& slot = theViewSlots[static_cast<std::size_t>(m_view)];
        // The copy that puts private memory in place of the view waits meanwhile (it runs on the viewing
        // thread, which is this one or holds a wait of its own): dropped pages of that memory would lose
        // their bytes.
        const FileChangesWait wait;
        if (slot.state.load() == kViewed) {
            releaseWithin(reinterpret_cast<std::uintptr_t>(slot.region) + kPage, slot.fileLength);
        }
    }
    // The spare room's file is this object's alone: no change on disk touches it. Pages written are private
    // copies, which are kept.
    if (m_spareFileLength != 0) {
        releaseWithin(reinterpret_cast<std::uintptr_t>(m_spareFileBegin), m_spareFileLength);
    }
    return released;
}

namespace {

// An unlinked file (mode 0600) for a spare room's bytes in the folder, or -1. A folder kept in memory would
// keep the pages there too.
int MakeSpareFile(const char* folder) {
    struct statfs place {};
    if (statfs(folder, &place) != 0 || place.f_type == kTmpfsKind || place.f_type == kRamfsKind) {
        return -1;
    }
    return open(folder, O_TMPFILE | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
}

}  // namespace

bool TextBytes::KeepSpareInFile(const char* folder) {
    if (m_spareFile != nullptr) {
        return true;
    }
    if (m_view < 0 || m_spareMove != nullptr || m_spareFileLength != 0 || folder == nullptr ||
        folder[0] == '\0') {
        return false;
    }
    const ViewSlot& slot = theViewSlots[static_cast<std::size_t>(m_view)];
    char* const begin = slot.region + kPage + slot.fileLength;
    std::size_t length = slot.regionLength - kPage - slot.fileLength;
    if (length == 0) {
        return false;
    }
    auto file = std::make_unique<SpareFile>();
    // A file a slice of the room: the system lets one write at a time into a file, and several threads
    // write at once.
    file->slice = std::max(kSpareSliceLeast, (length / kSpareSlices + kSpareSliceLeast - 1) / kSpareSliceLeast *
                                                 kSpareSliceLeast);
    std::vector<void*> mapped;
    for (std::size_t at = 0; at < length; at += file->slice) {
        const std::size_t bytes = std::min(file->slice, length - at);
        const int descriptor = MakeSpareFile(folder);
        if (descriptor < 0) {
            break;
        }
        file->descriptors.push_back(descriptor);
        // The file as long as its slice, so that every page of it can be written to: its disk room taken at
        // once (writes to it then cost about half the work of writes that take room as they go), where the
        // file system can; none where the disk has not enough.
        if (fallocate(descriptor, 0, 0, static_cast<off_t>(bytes)) != 0 &&
            (errno == ENOSPC || ftruncate(descriptor, static_cast<off_t>(bytes)) != 0)) {
            break;
        }
        void* fresh = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE, descriptor, 0);
        if (fresh == MAP_FAILED) {
            break;
        }
        mapped.push_back(fresh);
    }
    if (mapped.size() * file->slice < length) {
        for (std::size_t i = 0; i < mapped.size(); ++i) {
            munmap(mapped[i], std::min(file->slice, length - i * file->slice));
        }
        return false;
    }
    // Each put in place of its slice's pages in one step; where the system will not, the slice stays as it
    // is, and so do those after it.
    for (std::size_t i = 0; i < mapped.size(); ++i) {
        const std::size_t bytes = std::min(file->slice, length - i * file->slice);
        if (mremap(mapped[i], bytes, bytes, MREMAP_MAYMOVE | MREMAP_FIXED, begin + i * file->slice) == MAP_FAILED) {
            for (std::size_t j = i; j < mapped.size(); ++j) {
                munmap(mapped[j], std::min(file->slice, length - j * file->slice));
            }
            if (i == 0) {
                return false;
            }
            // The slices put in place so far are the room in files.
            for (std::size_t j = i; j < file->descriptors.size(); ++j) {
                close(file->descriptors[j]);
            }
            file->descriptors.resize(i);
            length = i * file->slice;
            break;
        }
    }
    m_spareFileBegin = begin;
    m_spareFileLength = length;
    m_spareFile = std::move(file);
    return true;
}

void TextBytes::WriteSpare(std::size_t offset, const char* from, std::size_t count) {
    char* to = m_data + m_size + offset;
    SpareFile* const file = m_spareFile.get();
    if (file != nullptr && to < m_spareFileBegin) {
        const std::size_t front = std::min(count, static_cast<std::size_t>(m_spareFileBegin - to));
        std::memcpy(to, from, front);
        to += front;
        from += front;
        count -= front;
    }
    if (file != nullptr && count > 0) {
        {
            const std::shared_lock shared(file->writing);
            while (count > 0 && !file->failed.load(std::memory_order_relaxed) &&
                   to < m_spareFileBegin + m_spareFileLength) {
                const auto at = static_cast<std::size_t>(to - m_spareFileBegin);
                const std::size_t slice = at / file->slice;
                const std::size_t within = at - slice * file->slice;
                const ssize_t n = pwrite(file->descriptors[slice], from, std::min(count, file->slice - within),
                                         static_cast<off_t>(within));
                if (n < 0 && errno == EINTR) {
                    continue;
                }
                if (n <= 0) {
                    break;
                }
                to += n;
                from += n;
                count -= static_cast<std::size_t>(n);
            }
        }
        if (count > 0) {
            const std::unique_lock whole(file->writing);
            file->failed.store(true, std::memory_order_relaxed);
        }
    }
    // Into memory: the room's own pages, or private copies of the file's, which hold what the file took.
    std::memcpy(to, from, count);
}

std::size_t TextBytes::SpareFileSlice() const {
    return m_spareFile != nullptr ? m_spareFile->slice : 0;
}

void TextBytes::DropSpareFile() {
    if (m_spareFile == nullptr) {
        return;
    }
    // In one step, as ReadRest made the room; where the system will not, the file stays under it.
    if (mmap(m_spareFileBegin, m_spareFileLength, PROT_READ | PROT_WRITE,
             MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED, -1, 0) == MAP_FAILED) {
        return;
    }
    AdviseWholePages(m_spareFileBegin, m_spareFileLength, MADV_HUGEPAGE);
    m_spareFileBegin = nullptr;
    m_spareFileLength = 0;
    m_spareFile.reset();
}

void TextBytes::TrimSpareFile(std::size_t from, std::size_t to) {
    if (m_spareFile == nullptr) {
        return;
    }
    const std::size_t first = SpareFileOffset();
    // In bytes of the files' slices, whole pages only.
    std::size_t at = RoundUp(std::max(from, first) - first);
    const std::size_t end = std::min((std::max(to, first) - first) / kPage * kPage, m_spareFileLength);
    while (at < end) {
        const std::size_t slice = at / m_spareFile->slice;
        const std::size_t within = at - slice * m_spareFile->slice;
        const std::size_t bytes = std::min(end - at, m_spareFile->slice - within);
        (void)fallocate(m_spareFile->descriptors[slice], FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE,
                        static_cast<off_t>(within), static_cast<off_t>(bytes));
        at += bytes;
    }
}

bool TextBytes::MoveSpareToFile(const char* folder, std::size_t used) {
    if (m_view < 0 || m_spareMove != nullptr || m_spareFileLength != 0 || folder == nullptr ||
        folder[0] == '\0') {
        return false;
    }
    const ViewSlot& slot = theViewSlots[static_cast<std::size_t>(m_view)];
    char* const begin = slot.region + kPage + slot.fileLength;
    const auto usedEnd = reinterpret_cast<std::uintptr_t>(m_data + m_size) + std::min(used, m_spare);
    const std::size_t length = usedEnd > reinterpret_cast<std::uintptr_t>(begin)
                                   ? RoundUp(usedEnd - reinterpret_cast<std::uintptr_t>(begin))
                                   : 0;
    if (length == 0) {
        return false;
    }
    auto move = std::make_unique<SpareMove>();
    move->descriptor = MakeSpareFile(folder);
    if (move->descriptor < 0) {
        return false;
    }
    move->begin = begin;
    move->length = length;
    SpareMove& moving = *move;
    try {
        move->writer = std::thread([&moving] {
            constexpr std::size_t kPiece = std::size_t{8} << 20;
            std::size_t done = 0;
            while (done < moving.length) {
                if (moving.stop.load()) {
                    moving.state.store(-1);
                    return;
                }
                const ssize_t n = pwrite(moving.descriptor, moving.begin + done,
                                         std::min(kPiece, moving.length - done), static_cast<off_t>(done));
                if (n < 0 && errno == EINTR) {
                    continue;
                }
                if (n <= 0) {
                    moving.state.store(-1);
                    return;
                }
                done += static_cast<std::size_t>(n);
            }
            moving.state.store(1);
        });
    } catch (const std::system_error&) {
        return false;
    }
    m_spareMove = std::move(move);
    return true;
}

bool TextBytes::FinishSpareMove(bool wait) {
    if (m_spareMove == nullptr) {
        return m_spareFileLength != 0;
    }
    SpareMove& move = *m_spareMove;
    if (!wait && move.state.load() == 0) {
        return false;
    }
    move.writer.join();
    if (move.state.load() == 1) {
        // The file's private mapping put in place of the bytes in one step, so that they are never missing;
        // where the system will not, they stay where they are.
        void* fresh = mmap(nullptr, move.length, PROT_READ | PROT_WRITE, MAP_PRIVATE, move.descriptor, 0);
        if (fresh != MAP_FAILED) {
            if (mremap(fresh, move.length, move.length, MREMAP_MAYMOVE | MREMAP_FIXED, move.begin) != MAP_FAILED) {
                m_spareFileBegin = move.begin;
                m_spareFileLength = move.length;
            } else {
                munmap(fresh, move.length);
            }
        }
    }
    m_spareMove.reset();
    return m_spareFileLength != 0;
}

FileChangesWait::FileChangesWait() : m_blocked(!BlockChangeSignal()) {}

FileChangesWait::~FileChangesWait() {
    if (m_blocked) {
        UnblockChangeSignal();
    }
}

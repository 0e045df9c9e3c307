#include "document/utf8_text_file.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/api/gbk_codec.h"
#include "platform/api/heap_release.h"
#include "platform/api/make_folders.h"
#include "platform/api/processor_count.h"
#include "platform/api/text_bytes.h"
#include "platform/api/utf8_text.h"
#include "platform/api/xdg_folders.h"
#include "textlib/char_class.h"
#include "textlib/line_break.h"
#include "textlib/line_limit.h"
#include "textlib/text_file_stream.h"

namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Where a line of another program's UTF-8 text is cut at most limit bytes in: before the character that
// would straddle it (a sequence whose bytes after the first are 0x80-0xBF).
std::size_t Utf8CutPoint(std::string_view text, std::size_t limit) {
    std::size_t at = limit;
    while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) {
        --at;
    }
    return at > 0 ? at : limit;
}

// Where a GBK text is cut at most limit bytes in: before the unit that would straddle it.
std::size_t GbkCutPoint(std::string_view text, std::size_t limit) {
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t unit = static_cast<unsigned char>(text[at]) >= 0x80 ? 2 : 1;
        if (at + unit > limit) {
            break;
        }
        at += unit;
    }
    return at > 0 ? at : limit;
}

// The bytes of the characters of utf8 from its start that converted to the units of gbk.
std::size_t Utf8BytesOfUnits(std::string_view utf8, std::string_view gbk) {
    std::size_t units = 0;
    for (std::size_t at = 0; at < gbk.size(); at += static_cast<unsigned char>(gbk[at]) >= 0x80 ? 2 : 1) {
        ++units;
    }
    std::size_t at = 0;
    for (; at < utf8.size() && units > 0; --units) {
        ++at;
        while (at < utf8.size() && (static_cast<unsigned char>(utf8[at]) & 0xC0) == 0x80) {
            ++at;
        }
    }
    return at;
}

// The bytes of a line end at the offset of the bytes (up to end): CR LF, LF, CR, or none.
std::size_t EndLength(const char* bytes, std::size_t at, std::size_t end) {
    if (at >= end) {
        return 0;
    }
    if (bytes[at] == kCr) {
        return at + 1 < end && bytes[at + 1] == kLf ? 2 : 1;
    }
    return bytes[at] == kLf ? 1 : 0;
}

// The line end an original's bytes finish with.
std::string_view EndOf(std::string_view original) {
    if (original.ends_with("\r\n")) {
        return "\r\n";
    }
    if (original.ends_with('\n')) {
        return "\n";
    }
    if (original.ends_with('\r')) {
        return "\r";
    }
    return {};
}

// The bytes the line of an identity was read from (its text and line end), when the identity is one of a
// line as read; empty otherwise.
// cursor: see ReadOrigins::Find.
std::string_view OriginalBytes(const CLineArray& lines, const ForeignText& form, std::uint64_t identity,
                               bool& found, ReadOrigins::Cursor& cursor) {
    found = false;
    std::size_t offset = 0;
    std::size_t length = 0;
    if (lines.BufferPlace(identity, offset, length) && length > 0 && offset + 1 >= form.textBegin &&
        offset + length <= form.textEnd) {
        // A line shown as the file's own bytes: its end lies behind it.
        const std::size_t after = offset + length;
        const std::size_t end = EndLength(form.buffer, after, form.textEnd);
        if (end > 0 || after == form.textEnd) {
            found = true;
            return {form.buffer + offset + 1, length - 1 + end};
        }
    }
    if (ReadOrigins::Origin origin; form.origins.Find(identity, origin, cursor)) {
        found = true;
        return {form.buffer + origin.begin, origin.length};
    }
    return {};
}

// Gathers what is written: runs of the buffer's bytes that follow each other are written as they lie, in
// one go, and everything else is copied into batches.
class ForeignWriter {
public:
    explicit ForeignWriter(File& file) : m_file(file) { m_pending.reserve(kBatch + 8192); }
    ForeignWriter(const ForeignWriter&) = delete;
    ForeignWriter& operator=(const ForeignWriter&) = delete;
    // Left before Finish (the walk over the lines failed): the writer thread stops after its current write.
    ~ForeignWriter() { StopWriter(true); }

    void Original(std::string_view bytes) {
        if (m_runBegin != nullptr && bytes.data() == m_runEnd) {
            m_runEnd += bytes.size();
            if (static_cast<std::size_t>(m_runEnd - m_runBegin) >= kPiece) {
                // A long run goes to the file a piece at a time while the walk goes on; the run continues
                // from the end of the piece.
                WritePending();
                Put(Job{{}, std::string_view(m_runBegin, static_cast<std::size_t>(m_runEnd - m_runBegin))});
                m_runBegin = m_runEnd;
            }
            return;
        }
        EndRun();
        m_runBegin = bytes.data();
        m_runEnd = bytes.data() + bytes.size();
    }
    void Copied(std::string_view bytes) {
        EndRun();
        m_pending += bytes;
        if (m_pending.size() >= kBatch) {
            WritePending();
        }
    }
    void Finish() {
        m_finishing = true;
        EndRun();
        WritePending();
        StopWriter(false);
    }

private:
    static constexpr std::size_t kBatch = std::size_t{1} << 20;
    static constexpr std::size_t kLongRun = std::size_t{64} << 10;
    static constexpr std::size_t kPiece = std::size_t{2} << 20;
    static constexpr std::size_t kQueued = 8;  // writes waiting at most, the walk waits beyond

    // One write: bytes gathered here (owned) or a run of the text buffer (view).
    struct Job {
        std::string owned;
        std::string_view view;
    };

    void EndRun() {
        if (m_runBegin == nullptr) {
            return;
        }
        const std::string_view run(m_runBegin, static_cast<std::size_t>(m_runEnd - m_runBegin));
        m_runBegin = m_runEnd = nullptr;
        if (run.size() >= kLongRun) {
            WritePending();
            Put(Job{{}, run});
            return;
        }
        m_pending += run;
        if (m_pending.size() >= kBatch) {
            WritePending();
        }
    }
    void WritePending() {
        if (m_pending.empty()) {
            return;
        }
        Job job;
        job.owned.swap(m_pending);
        {
            const std::lock_guard lock(m_mutex);
            if (!m_spare.empty()) {
                m_pending.swap(m_spare.back());
                m_spare.pop_back();
            }
        }
        m_pending.clear();
        m_pending.reserve(kBatch + 8192);
        Put(std::move(job));
    }
    // Hands a write to the writer thread, started at the first write before the end (a short save starts
    // none and writes here at its end); where no thread can start, the writes are made here.
    void Put(Job job) {
        if (!m_writer.joinable() && !m_noThread && !m_finishing) {
            try {
                m_writer = std::jthread([this] { WriteJobs(); });
            } catch (const std::system_error&) {
                m_noThread = true;
            }
        }
        if (!m_writer.joinable()) {
            Write(job);
            return;
        }
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_error != nullptr || m_jobs.size() < kQueued; });
        if (m_error != nullptr) {
            lock.unlock();
            StopWriter(false);  // throws the writer's error
        }
        m_jobs.push_back(std::move(job));
        lock.unlock();
        m_changed.notify_all();
    }
    void Write(const Job& job) {
        m_file.Write(job.owned.empty() ? job.view : std::string_view(job.owned));
    }
    void WriteJobs() {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [&] { return m_stop || !m_jobs.empty(); });
                if (m_jobs.empty() || m_abandon) {
                    return;
                }
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            m_changed.notify_all();
            try {
                Write(job);
            } catch (...) {
                const std::lock_guard lock(m_mutex);
                m_error = std::current_exception();
                m_jobs.clear();
                m_changed.notify_all();
                return;
            }
            if (!job.owned.empty()) {
                job.owned.clear();
                const std::lock_guard lock(m_mutex);
                if (m_spare.size() < 2) {
                    m_spare.push_back(std::move(job.owned));
                }
            }
        }
    }
    // Waits for the writes handed over (all of them, or where abandon only the current one) and ends the
    // thread; the first error of a write is thrown (where not abandoned).
    void StopWriter(bool abandon) {
        if (!m_writer.joinable()) {
            return;
        }
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
            m_abandon = abandon;
        }
        m_changed.notify_all();
        m_writer.join();
        if (m_error != nullptr && !abandon) {
            std::rethrow_exception(std::exchange(m_error, nullptr));
        }
    }

    File& m_file;
    const char* m_runBegin = nullptr;
    const char* m_runEnd = nullptr;
    std::string m_pending;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Job> m_jobs;
    std::vector<std::string> m_spare;
    std::exception_ptr m_error;
    bool m_stop = false;
    bool m_abandon = false;
    bool m_noThread = false;
    bool m_finishing = false;
    std::jthread m_writer;  // last: joined before the members it uses go
};

bool HoldsCodeChar(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const auto first = static_cast<unsigned char>(text[at]);
        if (IsLeadByte(first) && at + 1 < text.size()) {
            if (IsCodeChar(first, static_cast<unsigned char>(text[at + 1]))) {
                return true;
            }
            at += 2;
        } else {
            ++at;
        }
    }
    return false;
}

}  // namespace

namespace {

// Puts the origins in the order they are looked up in (the lines of another program's text lie in the
// buffer in the order of the file, mostly: then they are in order already) and lists the lines among them
// that lie in the file's bytes (none when viewsHaveNone: every line of the file's bytes that has an origin
// was put elsewhere).
void FinishOrigins(const CLineArray& lines, ForeignText& form, bool viewsHaveNone = false) {
    form.origins.Finish();
    form.shortened.clear();
    if (viewsHaveNone) {
        return;
    }
    bool sorted = true;
    const auto list = [&](const ReadOrigins::Origin& origin) {
        std::size_t offset = 0;
        std::size_t length = 0;
        if (lines.BufferPlace(origin.identity, offset, length) && offset + length <= form.textEnd) {
            sorted = sorted && (form.shortened.empty() || form.shortened.back() < offset);
            form.shortened.push_back(offset);
        }
    };
    // The lines of the buffer come in the order of their offsets, before those stored on their own (lines
    // of the buffer far from its start among them), which are few.
    form.origins.ForEachFrom(0, [&](const ReadOrigins::Origin& origin) {
        if (CLineArray::IdentityOrder(origin.identity) >= form.textEnd) {
            return false;
        }
        list(origin);
        return true;
    });
    // (The order of a line of the buffer is its offset, below 2^34; of any other, above.)
    form.origins.ForEachFrom(std::uint64_t{1} << 34, [&](const ReadOrigins::Origin& origin) {
        list(origin);
        return true;
    });
    if (!sorted) {
        std::sort(form.shortened.begin(), form.shortened.end());
    }
}

}  // namespace

std::string LineEndCounts::Usual() const {
    if (crLf >= lf && crLf >= cr && crLf > 0) {
        return "\r\n";
    }
    if (cr > lf) {
        return "\r";
    }
    return "\n";
}

void TakeOrigins(CLineArray& lines, std::vector<LineOrigin> origins, ForeignText& form) {
    lines.KeepLinesAsRead();
    form.buffer = lines.TextBufferData();
    form.origins.Clear();
    form.origins.Reserve(origins.size());
    for (const LineOrigin& origin : origins) {
        form.origins.Add({lines.OriginOf(origin.line).identity, origin.begin, origin.length});
    }
    std::vector<LineOrigin>().swap(origins);
    FinishOrigins(lines, form);
}

namespace {

// The first CR or LF from at on, before end (end when there is none), two machine words at a time.
std::size_t FindLineEnd(const char* bytes, std::size_t at, std::size_t end) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
    // A word's bytes that equal b, as high bits (exact for the lowest such byte, which is the one taken).
    auto equal = [](std::uint64_t word, unsigned char b) {
        const std::uint64_t x = word ^ (kOnes * b);
        return (x - kOnes) & ~x & kHigh;
    };
    while (end - at >= 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes + at, 8);
        if (const std::uint64_t found = equal(word, kCr) | equal(word, kLf); found != 0) {
            if constexpr (std::endian::native == std::endian::little) {
                return at + static_cast<std::size_t>(std::countr_zero(found)) / 8;
            }
            break;
        }
        at += 8;
    }
    while (at < end && bytes[at] != kCr && bytes[at] != kLf) {
        ++at;
    }
    return at;
}

// What a line holds among the bytes below 0x20 that reading it looks for besides its end.
constexpr unsigned kHoldsTab = 1;
constexpr unsigned kHoldsNul = 2;
constexpr unsigned kHoldsEndMark = 4;  // 0x1A, which no other program's UTF-8 text holds
constexpr unsigned kHoldsAt = 8;       // '@'

// The first CR or LF from at on, before end (end when there is none), a machine word at a time; what else
// of the bytes below 0x20 and '@' comes before it (kHoldsTab and so on) is added to met.
std::size_t ScanLine(const char* bytes, std::size_t at, std::size_t end, unsigned& met) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
    for (;;) {
        if constexpr (std::endian::native == std::endian::little) {
            while (end - at >= 8) {
                std::uint64_t word = 0;
                std::memcpy(&word, bytes + at, 8);
                // The word's bytes below 0x20 and its '@', as high bits (exact for the lowest, which is the
                // one taken).
                const std::uint64_t atSigns = word ^ (kOnes * '@');
                const std::uint64_t found =
                    (((word - kOnes * 0x20) & ~word) | ((atSigns - kOnes) & ~atSigns)) & kHigh;
                if (found != 0) {
                    at += static_cast<std::size_t>(std::countr_zero(found)) / 8;
                    break;
                }
                at += 8;
            }
        }
        while (at < end && static_cast<unsigned char>(bytes[at]) >= 0x20 && bytes[at] != '@') {
            ++at;
        }
        if (at == end) {
            return end;
        }
        const char byte = bytes[at];
        if (byte == kCr || byte == kLf) {
            return at;
        }
        if (byte == '@') {
            met |= kHoldsAt;
        } else if (byte == '\t') {
            met |= kHoldsTab;
        } else if (byte == '\0') {
            met |= kHoldsNul;
        } else if (byte == '\x1A') {
            met |= kHoldsEndMark;
        }
        ++at;
    }
}

// A part of the text, read on a thread of its own: it begins where a line begins and ends behind a line end
// (or where the text ends), so that no CR LF is split. Parts read at once by different threads lie next to
// each other: each on cache lines of its own, so that what one thread writes of its part for every line
// does not take the line from under another one.
struct alignas(64) Utf8Part {
    std::size_t begin = 0;
    std::size_t end = 0;
    // The blocks (runs of blocks, by the first) of the spare room it took, in order, each with the origins
    // of the lines placed in it (by the identities they get once placed).
    std::vector<std::pair<std::size_t, ReadOrigins>> blocks;
    // Its lines: a place in the buffer (the offset in the low bits, the length with the kind byte above
    // kPlaceLengthShift), or, with length 0, the index in own of a line stored on its own.
    std::vector<std::uint64_t> places;
    std::vector<std::string> own;
    // The origins of the lines stored on their own (line: the index among the part's lines).
    std::vector<LineOrigin> ownOrigins;
    std::size_t fileLines = 0;
    // Set when the part is found to be no UTF-8 text of another program (a broken sequence, the end mark):
    // what was read of it then is of no use.
    bool notUtf8 = false;
    std::size_t missing = 0;
    std::size_t firstMissing = 0;  // the part's file line (from 1) of the first character without a GBK form
    std::size_t firstLine = 0;     // the index of its first line among all
    LineEndCounts ends;
    int longest = 0;
};

// The spare room, taken by the parts in blocks, one after another, so that the lines there lie close
// together whatever part they are of.
// What every line reads (room, notUtf8) lies apart from what each block taken writes (taken).
struct SpareBlocks {
    static constexpr std::size_t kBlock = std::size_t{64} << 10;
    std::size_t room = 0;
    // The text whose room lies in a file (TextBytes::KeepSpareInFile), or null: a part then gathers each
    // block's bytes apart and writes them there once the block is done, so that they never take the
    // program's memory; else they go straight into the room.
    TextBytes* inFile = nullptr;
    // The offset of the first block: where the room lies in a file, its first byte, so that every block
    // written there starts at a page boundary of the file.
    std::size_t first = 0;
    std::size_t Begin(std::size_t block) const { return first + block * kBlock; }
    // Where the room lies in a file, a part takes up to this many blocks next to each other at once, as
    // many as the rest of its bytes can fill (a line converted takes at most the bytes it was read from),
    // so that a write to the file puts several blocks in one go (writes of large pieces cost the least).
    static constexpr std::size_t kRun = 4;
    // Where the room lies in files a slice each (TextBytes::SpareFileSlice), the parts take their blocks
    // in the slices in turn, so that they write to different files at once: the blocks of a slice, and
    // how many of each slice are taken.
    static constexpr std::size_t kMaxSlices = 16;
    std::size_t slices = 1;
    std::size_t sliceBlocks = SIZE_MAX;
    struct alignas(64) Taken {
        std::atomic<std::size_t> blocks{0};
    };
    std::array<Taken, kMaxSlices> taken;
    // The end of the blocks taken in slice s, in bytes of the room (at most room).
    std::size_t TakenEnd(std::size_t s) const {
        const std::size_t count = std::min(taken[s].blocks.load(), sliceBlocks);
        return count == 0 ? 0 : std::min(Begin(s * sliceBlocks + count), room);
    }
    // Set when a part is found to be no UTF-8 text of another program: the rest need not be read.
    std::atomic<bool> notUtf8{false};
};

constexpr int kPlaceLengthShift = 44;
constexpr std::uint64_t kPlaceOffsetMask = (std::uint64_t{1} << kPlaceLengthShift) - 1;
constexpr std::uint64_t kPlaceLengthMask = 0xFFF;
// Set when the line holds "^@" (found while its bytes are at hand, so that placing it reads none of them).
constexpr std::uint64_t kPlaceCaretAt = std::uint64_t{1} << 63;

// Whether the bytes hold "^@" (CLineArray::HoldsCaretAt), a machine word at a time: a line rarely holds a
// '^' at all.
bool HoldsCaretAt(std::string_view line) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
    const char* const p = line.data();
    std::size_t at = 0;
    auto exact = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            if (p[i] == '^' && p[i + 1] == '@') {
                return true;
            }
        }
        return false;
    };
    // Each word with the byte behind it.
    for (; line.size() - at > 8; at += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, p + at, 8);
        const std::uint64_t x = word ^ (kOnes * '^');
        // Not 0 exactly when the word holds a '^'.
        if (((x - kOnes) & ~x & kHigh) != 0 && exact(at, at + 8)) {
            return true;
        }
    }
    return line.size() - at > 1 && exact(at, line.size() - 1);
}

// A line of the buffer as a place; mayHoldCaretAt false when it cannot hold "^@".
std::uint64_t BufferPlace(std::size_t offset, std::string_view line, bool mayHoldCaretAt) {
    return offset | std::uint64_t{line.size()} << kPlaceLengthShift |
           (mayHoldCaretAt && HoldsCaretAt(line) ? kPlaceCaretAt : 0);
}
std::size_t PlaceLength(std::uint64_t place) {
    return static_cast<std::size_t>(place >> kPlaceLengthShift & kPlaceLengthMask);
}
// About how many bytes of the file a part takes.
constexpr std::size_t kPartBytes = std::size_t{1} << 20;
// From how many bytes of text on the spare room goes to a file (TextBytes::MoveSpareToFile).
constexpr std::size_t kSpareInFileFrom = std::size_t{2} << 20;

// The folder for the file of a long text's converted lines: the user's cache folder, which an account
// without it yet gets, readable by its owner only; empty when there is none.
std::string SpareFileFolder() {
    const std::string cache = XdgCacheHome();
    int error = 0;
    return !cache.empty() && MakeFolders(cache, cache, nullptr, &error) ? cache : std::string();
}

// Reads the lines of a part of the text (bytes up to size, the spare room behind them). Utf8 checks the bytes
// on the way (valid UTF-8, no end mark) and gives up at the first fault, its own or another part's.
void ReadPart(Utf8Part& part, char* bytes, std::size_t size, PlainTextEncoding encoding, SpareBlocks& room) {
    char* const spare = bytes + size;
    const bool convert = encoding == PlainTextEncoding::Utf8;
    Utf8ToGbkConverter converter;
    Utf8ToGbkConverter::Findings found;
    std::string whole;
    std::string shown;
    std::size_t fileLine = 0;
    // The free bytes of the part's last block, or none; false when the spare room is used up.
    std::size_t spareAt = 0;
    std::size_t spareEnd = 0;
    // Where the bytes of the last block, from blockBegin on, are put: the room, or apart (SpareBlocks::inFile).
    const std::unique_ptr<char[]> gathered =
        room.inFile != nullptr ? std::make_unique_for_overwrite<char[]>(SpareBlocks::kRun * SpareBlocks::kBlock)
                               : nullptr;
    std::size_t blockBegin = 0;
    char* block = nullptr;
    // The slice of the room it takes its blocks in (SpareBlocks::slices): parts next to each other in
    // different ones.
    std::size_t slice = part.begin / kPartBytes % room.slices;
    const auto in = [&](std::size_t offset) { return block + (offset - blockBegin); };
    const auto putGathered = [&] {
        if (gathered != nullptr && spareAt > blockBegin) {
            room.inFile->WriteSpare(blockBegin, gathered.get(), spareAt - blockBegin);
        }
    };
    // count: the bytes wanted; rest: the part's bytes from the line on.
    auto take = [&](std::size_t count, std::size_t rest) {
        if (spareEnd - spareAt >= count) {
            return true;
        }
        putGathered();
        const std::size_t run =
            gathered != nullptr
                ? std::clamp<std::size_t>((rest + SpareBlocks::kBlock - 1) / SpareBlocks::kBlock, 1, SpareBlocks::kRun)
                : 1;
        // The slice of the part's last block first, then the others in turn.
        std::size_t taken = SIZE_MAX;
        for (std::size_t tried = 0; tried < room.slices && taken == SIZE_MAX; ++tried) {
            const std::size_t s = (slice + tried) % room.slices;
            const std::size_t local = room.taken[s].blocks.fetch_add(run);
            if (local + run <= room.sliceBlocks && room.Begin(s * room.sliceBlocks + local + run) <= room.room) {
                slice = s;
                taken = s * room.sliceBlocks + local;
            }
        }
        if (taken == SIZE_MAX) {
            spareAt = spareEnd = blockBegin = 0;
            return false;
        }
        part.blocks.emplace_back(taken, ReadOrigins());
        spareAt = blockBegin = room.Begin(taken);
        spareEnd = room.Begin(taken + run);
        block = gathered != nullptr ? gathered.get() : spare + blockBegin;
        return true;
    };
    // Counts what a conversion found; false when the bytes are no UTF-8 text.
    auto counted = [&] {
        if (found.broken > 0) {
            part.notUtf8 = true;
            room.notUtf8.store(true, std::memory_order_relaxed);
            return false;
        }
        if (found.missing > part.missing && part.missing == 0) {
            part.firstMissing = fileLine;
        }
        part.missing = found.missing;
        return true;
    };
    for (std::size_t cursor = part.begin; cursor < part.end;) {
        if (convert && room.notUtf8.load(std::memory_order_relaxed)) {
            return;
        }
        ++fileLine;
        unsigned met = 0;
        std::size_t stop = 0;
        // Nearly every line is converted while its end is looked for, straight into the block of the spare
        // room taken last, when the file's line fits there; any other line is looked through first, and then
        // read as before (so that every line lies where it lay when each was looked through first).
        bool converted = false;
        Utf8ToGbkConverter::Line read;
        if (convert && part.missing == 0 && spareEnd - spareAt >= 2) {
            const std::size_t limit = std::min({part.end - cursor, kMaxLineText, spareEnd - spareAt - 1});
            Utf8ToGbkConverter::Findings lineFound;
            read = converter.ConvertLine(std::string_view(bytes + cursor, limit), in(spareAt) + 1, lineFound);
            stop = cursor + read.read;
            if (stop == part.end || bytes[stop] == kCr || bytes[stop] == kLf) {
                converted = true;
                found.missing += lineFound.missing;
                found.broken += lineFound.broken;
                met = (read.holdsNul ? kHoldsNul : 0) | (read.holdsAt ? kHoldsAt : 0);
            }
        }
        if (!converted) {
            stop = ScanLine(bytes, cursor, part.end, met);
        }
        const std::size_t end = EndLength(bytes, stop, part.end);
        part.ends.crLf += end == 2 ? 1 : 0;
        part.ends.lf += end == 1 && bytes[stop] == kLf ? 1 : 0;
        part.ends.cr += end == 1 && bytes[stop] == kCr ? 1 : 0;
        const std::string_view line(bytes + cursor, stop - cursor);
        // "^@" as shown, in the file's bytes or converted, needs an '@' of the file's line: the byte 0x40
        // stands for itself in UTF-8, and in GBK it follows '^' only as a character of its own.
        const bool mayHoldCaretAt = (met & kHoldsAt) != 0;
        if (convert && (met & kHoldsEndMark) != 0) {
            part.notUtf8 = true;
            room.notUtf8.store(true, std::memory_order_relaxed);
            return;
        }
        // Nearly every line: shown in one piece without a TAB, converted straight into the spare room (whose
        // bytes past the form are of no given value).
        if (convert && part.missing == 0 && (met & kHoldsTab) == 0 && line.size() <= kMaxLineText &&
            line.size() < CLineArray::kLongestBufferLine && take(line.size() + 1, part.end - cursor)) {
            char* const to = in(spareAt) + 1;
            std::size_t length = converted ? read.written : converter.Convert(line, to, found);
            if (!counted()) {
                return;
            }
            cursor = stop + end;
            if (part.missing > 0) {
                continue;
            }
            part.longest = std::max(part.longest, static_cast<int>(length));
            // Of whole units, a line ends in a run of blanks only when its last byte is one.
            if ((length > 0 && IsBlank(static_cast<unsigned char>(to[length - 1]))) ||
                (met & kHoldsNul) != 0) {
                shown.assign(to, length);
                TrimTrailingBlanks(shown);
                length = shown.size();
                std::memcpy(to, shown.data(), length);
            }
            const std::size_t from = static_cast<std::size_t>(line.data() - bytes);
            if (length == line.size() && bytes[from - 1] == static_cast<char>(LINE_HARD) &&
                std::memcmp(to, line.data(), length) == 0) {
                part.places.push_back(
                    BufferPlace(from - 1, std::string_view(bytes + from - 1, length + 1), mayHoldCaretAt));
                continue;
            }
            part.blocks.back().second.Add(
                {CLineArray::BufferLineIdentity(size + spareAt, length + 1), from, line.size() + end});
            *in(spareAt) = static_cast<char>(LINE_HARD);
            part.places.push_back(
                BufferPlace(size + spareAt, std::string_view(in(spareAt), length + 1), mayHoldCaretAt));
            spareAt += length + 1;
            continue;
        }
        // The line as shown: converted (Utf8) or its bytes.
        if (convert) {
            whole.resize(line.size());
            whole.resize(converter.Convert(line, whole.data(), found));
            if (!counted()) {
                return;
            }
        } else {
            whole.assign(line);
        }
        if (part.missing > 0) {
            cursor = stop + end;
            continue;
        }
        // A long line is shown in pieces cut between characters; each takes the characters of the file's
        // line that it shows (a converted character is one unit of the GBK form).
        std::size_t original = 0;
        for (std::size_t at = 0;;) {
            const std::size_t cut = whole.size() - at > kMaxLineText
                                        ? (encoding == PlainTextEncoding::Utf8
                                               ? GbkCutPoint(std::string_view(whole).substr(at), kMaxLineText)
                                               : Utf8CutPoint(std::string_view(whole).substr(at), kMaxLineText))
                                        : whole.size() - at;
            const bool last = at + cut == whole.size();
            if (at == 0 && last) {
                shown.swap(whole);  // the whole line in one piece; whole is filled anew for the next one
            } else {
                shown.assign(whole, at, cut);
            }
            const std::size_t taken =
                last ? line.size() - original
                     : (encoding == PlainTextEncoding::Utf8 ? Utf8BytesOfUnits(line.substr(original), shown)
                                                            : cut);
            const std::string_view piece = line.substr(original, taken);
            original += taken;
            at += cut;
            if (encoding == PlainTextEncoding::Utf8) {
                // Without a TAB the expansion changes nothing in whole units, which a converted text is of.
                if (shown.find('\t') != std::string::npos) {
                    ExpandTabs(shown, static_cast<int>(kMaxLineText), 0);
                }
                part.longest = std::max(part.longest, static_cast<int>(shown.size()));
                // Of whole units, a line ends in a run of blanks only when its last byte is one.
                if ((!shown.empty() && IsBlank(static_cast<unsigned char>(shown.back()))) ||
                    shown.find('\0') != std::string::npos) {
                    TrimTrailingBlanks(shown);
                }
            } else {
                // The bytes as they are, blanks at the end too: the unit rule would take the last byte of a
                // UTF-8 sequence for a lone lead byte.
                part.longest = std::max(part.longest, static_cast<int>(shown.size()));
            }
            const char kind = static_cast<char>(last ? LINE_HARD : LINE_SOFT);
            const std::size_t from = static_cast<std::size_t>(piece.data() - bytes);
            const int index = static_cast<int>(part.places.size());
            if (last && piece.size() == line.size() && shown == piece && bytes[from - 1] == kind) {
                part.places.push_back(BufferPlace(
                    from - 1, std::string_view(bytes + from - 1, shown.size() + 1), mayHoldCaretAt));
                break;
            }
            const LineOrigin origin{index, from, piece.size() + (last ? end : 0)};
            if (shown.size() < CLineArray::kLongestBufferLine && take(shown.size() + 1, part.end - cursor)) {
                const std::uint64_t identity = CLineArray::BufferLineIdentity(size + spareAt, shown.size() + 1);
                part.blocks.back().second.Add({identity, origin.begin, origin.length});
                *in(spareAt) = kind;
                std::memcpy(in(spareAt) + 1, shown.data(), shown.size());
                part.places.push_back(BufferPlace(
                    size + spareAt, std::string_view(in(spareAt), shown.size() + 1), mayHoldCaretAt));
                spareAt += shown.size() + 1;
            } else {
                part.ownOrigins.push_back(origin);
                part.places.push_back(part.own.size());
                part.own.push_back(kind + shown);
            }
            if (last) {
                break;
            }
        }
        cursor = stop + end;
    }
    putGathered();
    part.fileLines = fileLine;
}

// Runs work on every part, in as many threads as the program may use.
template <typename Work>
void ForEachPart(std::vector<Utf8Part>& parts, const Work& work) {
    std::atomic<std::size_t> next{0};
    auto run = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < parts.size();) {
            work(parts[i]);
        }
    };
    std::vector<std::jthread> pool;
    const auto threads = static_cast<std::size_t>(std::max(UsableProcessorCount(), 1));
    for (std::size_t i = 1; i < std::min(threads, parts.size()); ++i) {
        pool.emplace_back(run);
    }
    run();
}

// The text of a stored line (its kind byte left off) as the form writes it: in UTF-8 by the exact round trip
// (a unit without a UTF-8 form as U+FFFD), else its bytes. utf8 holds the converted text.
std::string_view LineTextInForm(std::string_view stored, const PlainTextForm& form, std::string& utf8) {
    const std::string_view text = stored.substr(std::min<std::size_t>(1, stored.size()));
    if (form.encoding != PlainTextEncoding::Utf8) {
        return text;
    }
    std::size_t at = 0;
    if (!GbkToUtf8Exact(text, utf8, at)) {
        utf8 = GbkToUtf8(text);
    }
    return utf8;
}

}  // namespace

Utf8TextFindings ReadUtf8TextFile(TextBytes& text, std::size_t begin, PlainTextEncoding encoding,
                                  CLineArray& lines, int& maxLineLength, ForeignText& form) {
    char* const bytes = text.Data();
    const std::size_t size = text.Size();
    form.encoding = encoding;
    form.byteOrderMark = std::string_view(bytes + begin, size - begin).starts_with(kByteOrderMark);
    if (form.byteOrderMark) {
        begin += kByteOrderMark.size();
    }
    form.textBegin = begin;
    form.textEnd = size;
    // The parts, cut behind line ends.
    std::vector<Utf8Part> parts;
    for (std::size_t at = begin; at < size;) {
        std::size_t cut = size;
        if (size - at > 2 * kPartBytes) {
            const std::size_t stop = FindLineEnd(bytes, at + kPartBytes, size);
            cut = stop + EndLength(bytes, stop, size);
        }
        Utf8Part part;
        part.begin = at;
        part.end = cut;
        parts.push_back(std::move(part));
        at = cut;
    }
    SpareBlocks room;
    // Every line of the spare room lies where its identity is its place (CLineArray::BufferLineIdentity).
    constexpr std::size_t kNearEnd = CLineArray::LastNearOffset() + 1;
    room.room = size < kNearEnd ? std::min(text.Spare(), kNearEnd - size) : 0;
    // The converted lines of a long text go to a file of the user's cache folder as they are made, out of
    // the program's memory, where it can have one (TextBytes::KeepSpareInFile): they are laid out, saved
    // and edited from the file cache.
    if (room.room > 0 && size - begin >= kSpareInFileFrom && text.IsFileView()) {
        const std::string cache = SpareFileFolder();
        if (!cache.empty() && text.KeepSpareInFile(cache.c_str())) {
            room.inFile = &text;
            room.first = text.SpareFileOffset();
            room.sliceBlocks = text.SpareFileSlice() / SpareBlocks::kBlock;
            room.slices = std::min(SpareBlocks::kMaxSlices,
                                   (room.room - room.first + text.SpareFileSlice() - 1) / text.SpareFileSlice());
        }
    }
    {
        // Other threads write to the spare room: a change of the file on disk waits for them.
        const FileChangesWait wait;
        ForEachPart(parts, [&](Utf8Part& part) {
            ReadPart(part, bytes, size, encoding, room);
            // What was read of a view need not stay in memory: the lines left there are laid out from the
            // file cache.
            text.ReleaseUnchangedPages(bytes + part.begin, part.end - part.begin);
        });
    }
    Utf8TextFindings findings;
    std::size_t fileLines = 0;
    std::size_t total = 0;
    LineEndCounts ends;
    int longest = maxLineLength;
    for (Utf8Part& part : parts) {
        findings.notUtf8 = findings.notUtf8 || part.notUtf8;
        if (part.missing > 0 && findings.missing == 0) {
            findings.firstLine = fileLines + part.firstMissing;
        }
        findings.missing += part.missing;
        fileLines += part.fileLines;
        part.firstLine = total;
        total += part.places.size();
        ends.Add(part.ends);
        longest = std::max(longest, part.longest);
    }
    findings.holdsCr = ends.crLf + ends.cr > 0;
    if (findings.notUtf8 || room.notUtf8.load() || findings.missing > 0) {
        // What was put in the spare room is of no use: the text is read another way, into the room as it was.
        text.DropSpareFile();
    }
    if (findings.notUtf8 || room.notUtf8.load()) {
        findings.notUtf8 = true;
        findings.missing = 0;
        findings.firstLine = 0;
        return findings;
    }
    if (findings.missing > 0) {
        return findings;
    }
    if (total == 0) {
        // No line: one empty line, which holds nothing of the file.
        Utf8Part part;
        part.ownOrigins.push_back({0, begin, 0});
        part.places.push_back(0);
        part.own.emplace_back(1, static_cast<char>(LINE_HARD));
        parts.push_back(std::move(part));
        total = 1;
    }
    form.usualEnd = ends.Usual();
    maxLineLength = longest;
    // The origins as TakeOrigins gives them, in the order of the lines' places: the spare room's blocks one
    // after another (made by the parts' threads), then the lines stored on their own in the order of the
    // file.
    std::vector<std::pair<std::size_t, ReadOrigins*>> blocks;
    std::size_t count = 0;
    for (Utf8Part& part : parts) {
        for (auto& [block, origins] : part.blocks) {
            blocks.emplace_back(block, &origins);
            count += origins.Size();
        }
        count += part.ownOrigins.size();
    }
    std::sort(blocks.begin(), blocks.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // The room used: up to the end of the last slice's blocks; the disk room behind each slice's blocks
    // goes back.
    std::size_t used = 0;
    for (std::size_t s = 0; s < room.slices; ++s) {
        const std::size_t end = room.TakenEnd(s);
        used = std::max(used, end);
        text.TrimSpareFile(std::max(end, room.Begin(s * room.sliceBlocks)),
                           s + 1 < room.slices ? room.Begin((s + 1) * room.sliceBlocks) : SIZE_MAX);
    }
    lines.AdoptTextBuffer(std::move(text), static_cast<int>(total));
    lines.ExtendTextBuffer(used);
    form.origins.Clear();
    form.origins.Reserve(count);
    std::vector<ReadOrigins*> each;
    each.reserve(blocks.size());
    for (const auto& block : blocks) {
        each.push_back(block.second);
    }
    // The spare room's origins, which hold the identities its lines get, are put together while the lines
    // are placed.
    std::jthread join([&] { form.origins.AppendAll(each, UsableProcessorCount()); });
    ForEachPart(parts, [&](const Utf8Part& part) {
        for (std::size_t i = 0; i < part.places.size(); ++i) {
            const int index = static_cast<int>(part.firstLine + i);
            const std::uint64_t place = part.places[i];
            if (PlaceLength(place) != 0) {
                lines.SetBufferLine(index, place & kPlaceOffsetMask, PlaceLength(place),
                                    (place & kPlaceCaretAt) != 0);
            } else {
                lines.PlaceEmptyLine(index);
            }
        }
    });
    join.join();
    for (Utf8Part& part : parts) {
        for (std::size_t i = 0; !part.own.empty() && i < part.places.size(); ++i) {
            if (PlaceLength(part.places[i]) == 0) {
                lines.SetAt(static_cast<int>(part.firstLine + i), part.own[part.places[i]]);
            }
        }
        std::vector<std::string>().swap(part.own);
        std::vector<std::uint64_t>().swap(part.places);
    }
    lines.SetChangeRange(0, static_cast<int>(total) - 1, CLineArray::kLinesChanged | CLineArray::kTextChanged);
    lines.KeepLinesAsRead();
    form.buffer = lines.TextBufferData();
    auto origin = [&lines](const Utf8Part& part, const LineOrigin& read) {
        return ReadOrigins::Origin{lines.OriginOf(static_cast<int>(part.firstLine) + read.line).identity,
                                   read.begin, read.length};
    };
    for (const Utf8Part& part : parts) {
        for (const LineOrigin& read : part.ownOrigins) {
            form.origins.Add(origin(part, read));
        }
    }
    parts.clear();
    blocks.clear();
    // What the parts' threads took of the heap for their lines' places and origins, freed now, goes back to
    // the system rather than staying with the heaps of those threads.
    ReleaseFreeHeapMemory();
    // A line read as the file's bytes has no origin here.
    FinishOrigins(lines, form, true);
    // Where they could not go to the file as they were made, they go there now (TextBytes::MoveSpareToFile).
    if (size - begin >= kSpareInFileFrom && !lines.TextBufferSpareInFile()) {
        const std::string cache = SpareFileFolder();
        if (!cache.empty()) {
            lines.MoveSpareToFile(cache.c_str());
        }
    }
    return findings;
}

Utf8TextFindings ReadUtf8TextFile(std::string_view text, PlainTextEncoding encoding, CLineArray& lines,
                                  int& maxLineLength) {
    TextBytes bytes = TextBytes::Allocate(text.size() + 1);
    bytes.Data()[0] = static_cast<char>(LINE_HARD);
    std::memcpy(bytes.Data() + 1, text.data(), text.size());
    ForeignText form;
    return ReadUtf8TextFile(bytes, 1, encoding, lines, maxLineLength, form);
}

int FirstLineWithoutUtf8Form(const CLineArray& lines) {
    std::string utf8;
    for (int i = 0; i < lines.GetSize(); ++i) {
        const std::string_view stored = lines.GetAt(i);
        std::size_t at = 0;
        if (!GbkToUtf8Exact(stored.substr(std::min<std::size_t>(1, stored.size())), utf8, at)) {
            return i;
        }
    }
    return -1;
}

int FirstLineTheFormCannotHold(const CLineArray& lines, const PlainTextForm& form) {
    if (!form.KeepsForm() || form.encoding == PlainTextEncoding::Bytes) {
        // Bytes opened unconverted go back as they are, whatever units they seem to make.
        return form.encoding == PlainTextEncoding::Utf8 ? FirstLineWithoutUtf8Form(lines) : -1;
    }
    const bool kept = lines.KeepsLinesAsRead() && lines.TextBufferData() == form.foreign->buffer;
    std::string utf8;
    for (int i = 0; i < lines.GetSize(); ++i) {
        if (kept && !lines.OriginOf(i).changed) {
            continue;
        }
        const std::string_view stored = lines.GetAt(i);
        const std::string_view text = stored.substr(std::min<std::size_t>(1, stored.size()));
        std::size_t at = 0;
        if (form.encoding == PlainTextEncoding::Utf8 ? !GbkToUtf8Exact(text, utf8, at) : HoldsCodeChar(text)) {
            return i;
        }
    }
    return -1;
}

void WriteForeignText(File& file, const CLineArray& lines, const PlainTextForm& form) {
    const ForeignText& foreign = *form.foreign;
    // A line array that is not the one read (emptied and filled again, or a copy) has no line as read.
    const bool kept = lines.KeepsLinesAsRead() && lines.TextBufferData() == foreign.buffer;
    ForeignWriter out(file);
    if (foreign.byteOrderMark) {
        out.Copied(kByteOrderMark);
    }
    std::string utf8;
    const int count = lines.GetSize();
    // A line as read that is shown as the file's own bytes (a view of them, its kind byte the line end
    // before it): where it lies, and whether it is one.
    struct View {
        bool is = false;
        std::size_t offset = 0;
        std::size_t length = 0;
    };
    const auto viewOf = [&](const CLineArray::ReadOrigin& origin) {
        View view;
        view.is = !origin.changed && lines.BufferPlace(origin.identity, view.offset, view.length) &&
                  view.length > 0 && view.offset + 1 >= foreign.textBegin &&
                  view.offset + view.length <= foreign.textEnd;
        return view;
    };
    CLineArray::ReadOrigin next = kept && count > 0 ? lines.OriginOf(0) : CLineArray::ReadOrigin{};
    View nextView = viewOf(next);
    std::size_t shortened = 0;  // the first of foreign.shortened not below the views met so far
    ReadOrigins::Cursor cursor;  // where in foreign.origins the last origin was found
    std::size_t lastView = 0;
    for (int i = 0; i < count; ++i) {
        const CLineArray::ReadOrigin origin = next;
        const View view = nextView;
        next = kept && i + 1 < count ? lines.OriginOf(i + 1) : CLineArray::ReadOrigin{};
        nextView = viewOf(next);
        if (view.is) {
            // Views come in the order of the file but where lines were moved.
            if (view.offset < lastView) {
                shortened = static_cast<std::size_t>(
                    std::lower_bound(foreign.shortened.begin(), foreign.shortened.end(), view.offset) -
                    foreign.shortened.begin());
            }
            lastView = view.offset;
            while (shortened < foreign.shortened.size() && foreign.shortened[shortened] < view.offset) {
                ++shortened;
            }
            const bool whole =
                shortened == foreign.shortened.size() || foreign.shortened[shortened] != view.offset;
            const std::size_t after = view.offset + view.length;
            // Its line end: up to the kind byte of the file's next line when that is the next one here (LF
            // alone ends it when that kind byte stands right behind it; two bytes are CR LF or an LF and an
            // empty line not here), else read from the bytes.
            std::size_t end = 0;
            if (nextView.is && nextView.offset == after) {
                end = 1;
            } else {
                end = EndLength(foreign.buffer, after, foreign.textEnd);
            }
            if (whole && (end > 0 || after == foreign.textEnd)) {
                out.Original({foreign.buffer + view.offset + 1, view.length - 1 + end});
                continue;
            }
        }
        bool found = false;
        if (!origin.changed) {
            const std::string_view original = OriginalBytes(lines, foreign, origin.identity, found, cursor);
            if (found) {
                out.Original(original);
                continue;
            }
        }
        const std::string_view stored = lines.GetAt(i);
        out.Copied(LineTextInForm(stored, form, utf8));
        // The line end the line had; a line typed anew takes the usual one, a soft-return one none.
        const std::string_view original =
            origin.identity != CLineArray::kNoIdentity
                ? OriginalBytes(lines, foreign, origin.identity, found, cursor)
                : std::string_view();
        const bool soft = !stored.empty() && (static_cast<unsigned char>(stored[0]) & 0x0F) == LINE_SOFT;
        out.Copied(found ? EndOf(original) : soft && i + 1 < count ? std::string_view() : foreign.usualEnd);
    }
    out.Finish();
}

void WriteForeignTextBody(File& file, const CLineArray& lines, const PlainTextForm& form) {
    constexpr std::size_t kBatch = std::size_t{1} << 20;
    std::string out;
    std::string utf8;
    out.reserve(kBatch + 2 * kMaxLineText + 8);
    for (int i = 0; i < lines.GetSize(); ++i) {
        const std::string_view stored = lines.GetAt(i);
        out += LineTextInForm(stored, form, utf8);
        const bool soft = !stored.empty() && (static_cast<unsigned char>(stored[0]) & 0x0F) == LINE_SOFT;
        out += form.lfEnds ? "\n" : soft ? "\r\r" : "\r\n";
        if (out.size() >= kBatch) {
            file.Write(out);
            out.clear();
        }
    }
    file.Write(out);
}

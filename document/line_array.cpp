#include "document/line_array.h"

#include <cassert>
#include <cstring>
#include <mutex>

namespace {

// Room the index makes at a time when its gap is used up: a sixteenth of its lines, and never less than this.
constexpr std::size_t kLeastGapGrowth = 1024;

}  // namespace

CLineArray::Entries::Entries(const Entries& other) {
    reserve(other.m_size);
    if (other.m_size > 0) {
        std::memcpy(m_bytes.get(), other.m_bytes.get(), other.m_size * kEntryBytes);
    }
    m_size = other.m_size;
}

CLineArray::Entries& CLineArray::Entries::operator=(const Entries& other) {
    if (this != &other) {
        Entries copy(other);
        Swap(copy);
    }
    return *this;
}

void CLineArray::Entries::reserve(std::size_t count) {
    if (count > m_capacity) {
        auto bytes = std::make_unique_for_overwrite<unsigned char[]>(RoomBytes(count));
        if (m_size > 0) {
            std::memcpy(bytes.get(), m_bytes.get(), m_size * kEntryBytes);
        }
        // The spare bytes behind the last entry are read with it, never used.
        std::memset(bytes.get() + RoomBytes(count) - 2, 0, 2);
        m_bytes = std::move(bytes);
        m_capacity = count;
    }
}

void CLineArray::Entries::resize(std::size_t count) {
    if (count > m_capacity) {
        reserve(std::max(count, m_capacity + m_capacity / 2));
    }
    m_size = count;
}

CLineArray::CLineArray(const CLineArray& other)
    : m_textSize(other.m_textSize),
      m_index(other.m_index),
      m_gapStart(other.m_gapStart),
      m_gapLength(other.m_gapLength),
      m_owned(other.m_owned),
      m_far(other.m_far),
      m_freeSlots(other.m_freeSlots),
      m_keepAsRead(other.m_keepAsRead),
      m_readSlots(other.m_readSlots),
      m_slotOrigins(other.m_slotOrigins),
      m_markCounts(other.m_markCounts),
      m_markGroupCounts(other.m_markGroupCounts),
      m_markCountsValid(other.m_markCountsValid),
      m_firstChanged(other.m_firstChanged),
      m_lastChanged(other.m_lastChanged),
      m_changeFlags(other.m_changeFlags) {
    if (m_textSize > 0) {
        m_text = TextBytes::Allocate(m_textSize);
        std::memcpy(m_text.Data(), other.m_text.Data(), m_textSize);
    }
    // The changed lines as read, in blocks of the copy's own at the same places.
    for (const ChangedBlock& block : other.m_changedBlocks) {
        ChangedBlock& copy = m_changedBlocks.emplace_back();
        copy.bytes = std::make_unique_for_overwrite<char[]>(kChangedBlock);
        copy.used = block.used;
        std::memcpy(copy.bytes.get(), block.bytes.get(), block.used);
    }
    m_changedEntered = m_changedBlocks.empty() ? 0 : m_changedBlocks.back().used;
}

CLineArray& CLineArray::operator=(const CLineArray& other) {
    if (this != &other) {
        CLineArray copy(other);
        *this = std::move(copy);
    }
    return *this;
}

void CLineArray::ResetChangeRange() {
    m_firstChanged = INT_MAX;
    m_lastChanged = INT_MIN;
    m_changeFlags = 0;
}

void CLineArray::MarkChanged(int index, LineChange change) {
    if (index > m_lastChanged) {
        m_lastChanged = index;
    }
    if (index < m_firstChanged) {
        m_firstChanged = index;
    }
    const int upperBound = GetUpperBound();
    if (m_lastChanged > upperBound) {
        m_lastChanged = upperBound;
    }
    if (m_firstChanged > upperBound) {
        m_firstChanged = upperBound;
    }
    m_changeFlags |= change == LineChange::Text ? kTextChanged : kLinesChanged;
}

std::uint64_t CLineArray::StoreOwned(std::string line) {
    std::uint32_t slot;
    if (m_freeSlots.empty()) {
        slot = static_cast<std::uint32_t>(m_owned.size());
        m_owned.push_back(std::move(line));
    } else {
        slot = m_freeSlots.back();
        m_freeSlots.pop_back();
        m_owned[slot] = std::move(line);
    }
    if (m_keepAsRead) {
        if (m_slotOrigins.size() < m_owned.size()) {
            m_slotOrigins.resize(m_owned.size(), kNoIdentity);
        }
        m_slotOrigins[slot] = kNoIdentity;
    }
    return kOwnedBit | slot;
}

void CLineArray::KeepLinesAsRead() {
    m_keepAsRead = true;
    m_readSlots = static_cast<std::uint32_t>(m_owned.size());
    // Free slots below it hold no line; they are not taken again.
    std::erase_if(m_freeSlots, [this](std::uint32_t slot) { return slot < m_readSlots; });
    m_slotOrigins.assign(m_owned.size(), kNoIdentity);
}

bool CLineArray::KeptAsRead(std::uint64_t entry) const {
    return m_keepAsRead && !IsChangedAsRead(entry) &&
           ((entry & (kOwnedBit | kFarBit)) != kOwnedBit || (entry & kSlotMask) < m_readSlots);
}

void CLineArray::Release(std::uint64_t entry) {
    if ((entry & (kOwnedBit | kFarBit)) == kOwnedBit) {
        const auto slot = static_cast<std::uint32_t>(entry & kSlotMask);
        std::string().swap(m_owned[slot]);
        if (!m_keepAsRead || slot >= m_readSlots) {
            m_freeSlots.push_back(slot);
        }
    }
}

void CLineArray::OpenGap(std::size_t index, std::size_t count) {
    assert(index <= static_cast<std::size_t>(GetSize()));
    if (m_gapLength < count) {
        const std::size_t size = static_cast<std::size_t>(GetSize());
        const std::size_t gap = std::max({count, kLeastGapGrowth, size / 16});
        Entries grown;
        grown.resize(size + gap);
        if (m_index.size() > 0) {
            std::memcpy(grown.data(), m_index.data(), m_gapStart * Entries::kEntryBytes);
            std::memcpy(grown.data() + (m_gapStart + gap) * Entries::kEntryBytes,
                        m_index.data() + (m_gapStart + m_gapLength) * Entries::kEntryBytes,
                        (m_index.size() - m_gapStart - m_gapLength) * Entries::kEntryBytes);
        }
        grown.Fill(m_gapStart, gap, 0);
        m_index = std::move(grown);
        m_gapLength = gap;
        m_markCountsValid = false;
    }
    // The marked-line counts follow the entries that moved, each by the gap's length: only an entry that
    // changed chunks changes them, and the places the gap now covers are counted nowhere. A chunk that the
    // entries came from and whose count is 0 holds no marked entry still to move, so it is passed at once.
    auto moveCounts = [this](std::size_t from, std::size_t to, bool movedUp) {
        if (!m_markCountsValid) {
            return;
        }
        SizeMarkCounts();
        for (std::size_t p = from; p < to;) {
            const std::size_t old = movedUp ? p - m_gapLength : p + m_gapLength;
            const std::size_t oldChunk = old >> kMarkChunkShift;
            if (m_markCounts[oldChunk] == 0) {
                p += ((oldChunk + 1) << kMarkChunkShift) - old;
                continue;
            }
            if ((m_index.Get(p) & kMarkBit) != 0 && oldChunk != (p >> kMarkChunkShift)) {
                CountMark(old, -1);
                CountMark(p, 1);
            }
            ++p;
        }
    };
    if (index < m_gapStart) {
        m_index.Move(index, index + m_gapLength, m_gapStart - index);
        moveCounts(index + m_gapLength, m_gapStart + m_gapLength, true);
    } else if (index > m_gapStart) {
        m_index.Move(m_gapStart + m_gapLength, m_gapStart, index - m_gapStart);
        moveCounts(m_gapStart, index, false);
    }
    m_gapStart = index;
}

void CLineArray::SizeMarkCounts() const {
    const std::size_t chunks = (m_index.size() >> kMarkChunkShift) + 1;
    if (m_markCounts.size() < chunks) {
        m_markCounts.resize(chunks, 0);
    }
    const std::size_t groups = (m_index.size() >> kMarkGroupShift) + 1;
    if (m_markGroupCounts.size() < groups) {
        m_markGroupCounts.resize(groups, 0);
    }
}

void CLineArray::CountMark(std::size_t physical, int delta) {
    if (m_markCountsValid) {
        SizeMarkCounts();
        auto add = [delta](std::uint32_t& count) {
            count = static_cast<std::uint32_t>(static_cast<int>(count) + delta);
        };
        add(m_markCounts[physical >> kMarkChunkShift]);
        add(m_markGroupCounts[physical >> kMarkGroupShift]);
    }
}

void CLineArray::RecountMarks(std::size_t from, std::size_t to) const {
    if (!m_markCountsValid) {
        return;
    }
    SizeMarkCounts();
    const std::size_t chunks = m_markCounts.size();
    const std::size_t first = from >> kMarkChunkShift;
    const std::size_t last = std::min((std::max(to, from + 1) - 1) >> kMarkChunkShift, chunks - 1);
    for (std::size_t chunk = first; chunk <= last; ++chunk) {
        std::uint32_t count = 0;
        const std::size_t begin = chunk << kMarkChunkShift;
        const std::size_t end = std::min(begin + (std::size_t{1} << kMarkChunkShift), m_index.size());
        for (std::size_t p = begin; p < end; ++p) {
            if ((m_index.Get(p) & kMarkBit) != 0 && !IsGap(p)) {
                ++count;
            }
        }
        m_markCounts[chunk] = count;
    }
    constexpr int kGroupChunkShift = kMarkGroupShift - kMarkChunkShift;
    for (std::size_t group = first >> kGroupChunkShift; group <= last >> kGroupChunkShift; ++group) {
        const std::size_t begin = group << kGroupChunkShift;
        const std::size_t end = std::min(begin + (std::size_t{1} << kGroupChunkShift), chunks);
        std::uint32_t count = 0;
        for (std::size_t chunk = begin; chunk < end; ++chunk) {
            count += m_markCounts[chunk];
        }
        m_markGroupCounts[group] = count;
    }
}

void CLineArray::ValidateMarks() const {
    if (!m_markCountsValid) {
        m_markCounts.assign((m_index.size() >> kMarkChunkShift) + 1, 0);
        m_markGroupCounts.assign((m_index.size() >> kMarkGroupShift) + 1, 0);
        m_markCountsValid = true;
        RecountMarks(0, m_index.size());
    } else {
        SizeMarkCounts();
    }
}

int CLineArray::FindCaretAtLine(int first, int last) const {
    ValidateMarks();
    const auto size = static_cast<std::size_t>(GetSize());
    const std::size_t from = static_cast<std::size_t>(std::max(first, 0));
    const std::size_t to = std::min(static_cast<std::size_t>(std::max(last + 1, 0)), size);
    // The logical range in two physical runs: before the gap and behind it.
    for (std::size_t logical = from; logical < to;) {
        const bool beforeGap = logical < m_gapStart;
        const std::size_t runEnd = beforeGap ? std::min(to, m_gapStart) : to;
        const std::size_t shift = beforeGap ? 0 : m_gapLength;
        std::size_t p = logical + shift;
        const std::size_t end = runEnd + shift;
        while (p < end) {
            const std::size_t group = p >> kMarkGroupShift;
            if (m_markGroupCounts[group] == 0) {
                p = (group + 1) << kMarkGroupShift;
                continue;
            }
            const std::size_t chunk = p >> kMarkChunkShift;
            if (m_markCounts[chunk] == 0) {
                p = (chunk + 1) << kMarkChunkShift;
                continue;
            }
            if ((m_index.Get(p) & kMarkBit) != 0) {
                return static_cast<int>(p - shift);
            }
            ++p;
        }
        logical = runEnd;
    }
    return -1;
}

int CLineArray::FindCaretAtLineBackward(int first, int last) const {
    ValidateMarks();
    const int size = GetSize();
    const int lowest = std::max(last, 0);
    for (int logical = std::min(first, size - 1); logical >= lowest;) {
        const bool behindGap = static_cast<std::size_t>(logical) >= m_gapStart;
        const int runStart = behindGap ? std::max(lowest, static_cast<int>(m_gapStart)) : lowest;
        const std::size_t shift = behindGap ? m_gapLength : 0;
        auto p = static_cast<std::ptrdiff_t>(static_cast<std::size_t>(logical) + shift);
        const auto begin = static_cast<std::ptrdiff_t>(static_cast<std::size_t>(runStart) + shift);
        while (p >= begin) {
            const std::size_t group = static_cast<std::size_t>(p) >> kMarkGroupShift;
            if (m_markGroupCounts[group] == 0) {
                p = static_cast<std::ptrdiff_t>(group << kMarkGroupShift) - 1;
                continue;
            }
            const std::size_t chunk = static_cast<std::size_t>(p) >> kMarkChunkShift;
            if (m_markCounts[chunk] == 0) {
                p = static_cast<std::ptrdiff_t>(chunk << kMarkChunkShift) - 1;
                continue;
            }
            if ((m_index.Get(static_cast<std::size_t>(p)) & kMarkBit) != 0) {
                return static_cast<int>(static_cast<std::size_t>(p) - shift);
            }
            --p;
        }
        logical = runStart - 1;
    }
    return -1;
}

void CLineArray::Reserve(int count) {
    const auto wanted = static_cast<std::size_t>(std::max(count, 0));
    const auto size = static_cast<std::size_t>(GetSize());
    if (wanted > size + m_gapLength) {
        // Room for exactly the lines asked for, at the end, where adding lines writes.
        OpenGap(size, 0);
        const std::size_t had = m_index.size();
        m_index.resize(wanted);
        m_index.Fill(had, wanted - had, 0);
        m_gapLength = wanted - size;
    }
}

void CLineArray::RemoveAll() {
    m_edits.NoteAll();
    m_text = TextBytes();
    m_textSize = 0;
    m_doneFrom = 0;
    m_doneTo = 0;
    m_spareDoneFrom = 0;
    m_spareDoneTo = 0;
    m_sweptAfterLoad = false;
    m_index.clear();
    m_gapStart = 0;
    m_gapLength = 0;
    m_owned.clear();
    m_far.clear();
    m_freeSlots.clear();
    m_keepAsRead = false;
    m_readSlots = 0;
    m_slotOrigins.clear();
    m_changedBlocks.clear();
    m_changedEntered = 0;
    m_markCounts.clear();
    m_markGroupCounts.clear();
    m_markCountsValid = true;
}

namespace {

// From how many lines on a text's index is asked for in huge pages (3 MiB of entries).
constexpr std::size_t kHugeIndex = std::size_t{1} << 19;

}  // namespace

void CLineArray::AdoptTextBuffer(TextBytes text, int count) {
    RemoveAll();
    m_text = std::move(text);
    m_textSize = m_text.Size();
    const auto size = static_cast<std::size_t>(std::max(count, 0));
    if (m_index.capacity() < size && size >= kHugeIndex) {
        // The index of a large text in huge pages where the system offers them: a page fault for every 2 MiB
        // cleared rather than every 4 KiB.
        Entries fresh;
        fresh.reserve(size);
        PreferHugePages(fresh.data(), size * Entries::kEntryBytes);
        m_index = std::move(fresh);
    }
    // Unwritten (RemoveAll left the index empty): the loader places every line.
    m_index.resize(size);
#ifndef NDEBUG
    // A line left unplaced reads as an owned line that does not exist.
    m_index.Fill(0, size, kOwnedBit | kSlotMask);
#endif
    m_markCountsValid = false;
}

void CLineArray::SetFarBufferLine(int index, std::size_t offset, std::size_t length, bool holdsCaretAt) {
    // Loaders place lines from several threads at once.
    static std::mutex farLines;
    std::uint64_t slot = 0;
    {
        const std::lock_guard lock(farLines);
        slot = m_far.size();
        m_far.push_back(static_cast<std::uint64_t>(offset) |
                        (static_cast<std::uint64_t>(length) << kFarLengthShift));
    }
    m_index.Set(Physical(static_cast<std::size_t>(index)),
                kOwnedBit | kFarBit | slot | (holdsCaretAt ? kMarkBit : 0));
}

void CLineArray::ExtendTextBuffer(std::size_t count) {
    assert(m_textSize + count <= m_text.Size() + m_text.Spare());
    m_textSize += count;
}

std::size_t CLineArray::MemoryUse() const {
    std::size_t bytes =
        m_textSize + m_index.capacity() * Entries::kEntryBytes + m_owned.capacity() * sizeof(std::string) +
        m_far.capacity() * sizeof(std::uint64_t) + m_freeSlots.capacity() * sizeof(std::uint32_t) +
        m_slotOrigins.capacity() * sizeof(std::uint64_t) + m_changedBlocks.capacity() * sizeof(ChangedBlock) +
        (m_changedBlocks.empty() ? 0 : (m_changedBlocks.size() - 1) * kChangedBlock + m_changedEntered) +
        (m_markCounts.capacity() + m_markGroupCounts.capacity()) * sizeof(std::uint32_t);
    for (const std::string& line : m_owned) {
        if (line.capacity() > std::string().capacity()) {
            bytes += line.capacity() + 1;
        }
    }
    return bytes;
}

int CLineArray::Add(std::string_view line) {
    m_edits.Note(GetSize(), GetSize());
    const std::uint64_t entry = StoreOwned(std::string(line)) | (HoldsCaretAt(line) ? kMarkBit : 0);
    const auto size = static_cast<std::size_t>(GetSize());
    OpenGap(size, 1);
    m_index.Set(m_gapStart, entry);
    if ((entry & kMarkBit) != 0) {
        CountMark(m_gapStart, 1);
    }
    ++m_gapStart;
    --m_gapLength;
    MarkChanged(GetSize(), LineChange::Lines);
    return GetUpperBound();
}

void CLineArray::SetAt(int index, std::string_view line) {
    m_edits.Note(index, index);
    assert(index >= 0 && index < GetSize());
    const std::size_t physical = Physical(static_cast<std::size_t>(index));
    std::uint64_t entry = m_index.Get(physical);
    const bool wasMarked = (entry & kMarkBit) != 0;
    const bool marked = HoldsCaretAt(line);
    if ((entry & (kOwnedBit | kFarBit)) == kOwnedBit && !KeptAsRead(entry)) {
        // assign copes with a view of the string it assigns to.
        m_owned[static_cast<std::size_t>(entry & kSlotMask)].assign(line);
        entry &= ~kMarkBit;
    } else {
        const std::uint64_t replaced = entry & ~kMarkBit;
        entry = StoreOwned(std::string(line));
        if (KeptAsRead(replaced)) {
            m_slotOrigins[static_cast<std::size_t>(entry & kSlotMask)] = replaced;
            Release(replaced);
        } else if (m_keepAsRead && IsChangedAsRead(replaced)) {
            m_slotOrigins[static_cast<std::size_t>(entry & kSlotMask)] =
                ChangedHead(replaced) & kChangedOriginMask;
        }
    }
    if (marked) {
        entry |= kMarkBit;
    }
    m_index.Set(physical, entry);
    if (marked != wasMarked) {
        CountMark(physical, marked ? 1 : -1);
    }
    MarkLineChanged(index);
}

void CLineArray::OverwriteAt(int index, std::size_t offset, std::string_view bytes) {
    m_edits.Note(index, index);
    assert(index >= 0 && index < GetSize());
    const std::size_t physical = Physical(static_cast<std::size_t>(index));
    std::uint64_t entry = m_index.Get(physical);
    const std::string_view line = GetAt(index);
    const bool inBuffer = (entry & kOwnedBit) == 0 || (entry & (kFarBit | kChangedBit)) == kFarBit;
    const bool inView =
        m_text.IsFileView() && line.data() >= m_text.Data() && line.data() < m_text.Data() + m_text.Size();
    if (inBuffer && (m_keepAsRead || inView)) {
        // A line of the text buffer as read keeps its bytes there, and a view of a file is never written (a
        // write there would cost a page fault and a copy of the whole page, and keep the page from going
        // back to the file cache): the line is written in a copy of its own.
        entry = ChangeAsRead(physical, entry, line);
    } else if (KeptAsRead(entry)) {
        // A line as read keeps its bytes: the changed line is stored on its own.
        std::string changed(line);
        assert(offset <= changed.size() && bytes.size() <= changed.size() - offset);
        const std::size_t count = offset <= changed.size() ? std::min(bytes.size(), changed.size() - offset) : 0;
        changed.replace(offset, count, bytes.substr(0, count));
        SetAt(index, changed);
        return;
    }
    char* stored = nullptr;
    std::size_t length = 0;
    if (IsChangedAsRead(entry)) {
        stored = ChangedPlace(entry) + kChangedHead;
        length = static_cast<std::size_t>(ChangedHead(entry) >> kChangedLengthShift);
    } else if ((entry & (kOwnedBit | kFarBit)) == kOwnedBit) {
        std::string& line = m_owned[static_cast<std::size_t>(entry & kSlotMask)];
        stored = line.data();
        length = line.size();
    } else if ((entry & kOwnedBit) != 0) {
        if (m_text.SpareMovePending()) {
            m_text.FinishSpareMove(true);
        }
        const std::uint64_t far = m_far[static_cast<std::size_t>(entry & kSlotMask)];
        stored = m_text.Data() + (far & kFarOffsetMask);
        length = static_cast<std::size_t>(far >> kFarLengthShift);
    } else {
        // The text buffer's bytes being moved to a file are written only once they lie there.
        if (m_text.SpareMovePending()) {
            m_text.FinishSpareMove(true);
        }
        stored = m_text.Data() + (entry & kOffsetMask);
        length = static_cast<std::size_t>((entry >> kLengthShift) & kLengthMask);
    }
    assert(offset <= length && bytes.size() <= length - offset);
    const std::size_t count = offset <= length ? std::min(bytes.size(), length - offset) : 0;
    // Only a "^@" that meets the written bytes comes or goes: the line is read whole only where the bytes
    // written over held a '^' or '@' of a marked line.
    const bool wasMarked = (entry & kMarkBit) != 0;
    const std::size_t near = offset > 0 ? offset - 1 : 0;
    const std::string_view around(stored + near, std::min(length, offset + count + 1) - near);
    // The few bytes there are looked at one by one.
    const auto holdsEither = [&] {
        return std::any_of(around.begin(), around.end(), [](char c) { return c == '^' || c == '@'; });
    };
    const auto holdsMarker = [&] {
        for (std::size_t i = 0; i + 1 < around.size(); ++i) {
            if (around[i] == '^' && around[i + 1] == '@') {
                return true;
            }
        }
        return false;
    };
    const bool markMayGo = wasMarked && holdsEither();
    std::memmove(stored + offset, bytes.data(), count);
    const bool marked =
        wasMarked ? !markMayGo || HoldsCaretAt(std::string_view(stored, length)) : holdsMarker();
    if (marked != wasMarked) {
        m_index.Set(physical, entry ^ kMarkBit);
        CountMark(physical, marked ? 1 : -1);
    }
    MarkLineChanged(index);
}

std::uint64_t CLineArray::ChangeAsRead(std::size_t physical, std::uint64_t entry, std::string_view line) {
    // Pages of the last block are entered for writing in one go, 16 KiB at first and each time as much again
    // as the block holds, so that a few changes take little memory and many take few entries.
    constexpr std::size_t kLeastEnter = std::size_t{16} << 10;
    const std::size_t size = kChangedHead + line.size();
    if (m_changedBlocks.empty() || m_changedBlocks.back().used + size > kChangedBlock) {
        m_changedBlocks.push_back({std::make_unique_for_overwrite<char[]>(kChangedBlock), 0});
        m_changedEntered = 0;
    }
    ChangedBlock& block = m_changedBlocks.back();
    if (block.used + size > m_changedEntered) {
        constexpr std::uintptr_t kPage = 4096;
        const auto start = reinterpret_cast<std::uintptr_t>(block.bytes.get());
        const std::size_t want =
            std::max(block.used + size, m_changedEntered + std::max(kLeastEnter, block.used));
        // Up to a page's end, so that the next entry begins with a whole page.
        const std::size_t to = std::min(
            kChangedBlock, static_cast<std::size_t>((start + want + kPage - 1) / kPage * kPage - start));
        EnterPagesForWriting(block.bytes.get() + m_changedEntered, to - m_changedEntered);
        m_changedEntered = to;
    }
    char* const place = block.bytes.get() + block.used;
    const std::uint64_t head =
        (entry & ~kMarkBit) | (static_cast<std::uint64_t>(line.size()) << kChangedLengthShift);
    std::memcpy(place, &head, sizeof head);
    if (!line.empty()) {
        std::memcpy(place + kChangedHead, line.data(), line.size());
    }
    const std::uint64_t changed =
        kChangedKind | (static_cast<std::uint64_t>(m_changedBlocks.size() - 1) << kChangedBlockShift) |
        block.used | (entry & kMarkBit);
    block.used += size;
    m_index.Set(physical, changed);
    return changed;
}

void CLineArray::InsertAt(int index, std::string_view line, int count) {
    m_edits.Note(index, INT_MAX);
    assert(index >= 0 && index <= GetSize() && count >= 0);
    const std::string copy(line);
    const auto n = static_cast<std::size_t>(count);
    OpenGap(static_cast<std::size_t>(index), n);
    const std::uint64_t mark = HoldsCaretAt(copy) ? kMarkBit : 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint64_t entry = StoreOwned(copy) | mark;
        m_index.Set(m_gapStart, entry);
        if (mark != 0) {
            CountMark(m_gapStart, 1);
        }
        ++m_gapStart;
        --m_gapLength;
    }
    MarkChanged(index, LineChange::Lines);
}

void CLineArray::RotateLines(std::span<const std::int32_t> cycle, bool backward) {
    if (cycle.size() < 2) {
        return;
    }
    {
        const auto [lowest, highest] = std::minmax_element(cycle.begin(), cycle.end());
        m_edits.Note(*lowest, *highest);
    }
    auto place = [&](std::size_t j) { return Physical(static_cast<std::size_t>(cycle[j])); };
    auto entry = [&](std::size_t j) { return m_index.Get(place(j)); };
    auto setEntry = [&](std::size_t j, std::uint64_t value) { m_index.Set(place(j), value); };
    const std::size_t last = cycle.size() - 1;
    // The marked-line counts follow the entries from chunk to chunk.
    auto countMarks = [&](int delta) {
        for (std::size_t j = 0; j <= last; ++j) {
            if ((entry(j) & kMarkBit) != 0) {
                CountMark(place(j), delta);
            }
        }
    };
    countMarks(-1);
    if (backward) {
        const std::uint64_t kept = entry(last);
        for (std::size_t j = last; j > 0; --j) {
            setEntry(j, entry(j - 1));
        }
        setEntry(0, kept);
    } else {
        const std::uint64_t kept = entry(0);
        for (std::size_t j = 0; j < last; ++j) {
            setEntry(j, entry(j + 1));
        }
        setEntry(last, kept);
    }
    countMarks(1);
    const auto [lowest, highest] = std::minmax_element(cycle.begin(), cycle.end());
    MarkChanged(*lowest, LineChange::Text);
    MarkChanged(*highest, LineChange::Text);
}

void CLineArray::RemoveAt(int index, int count) {
    m_edits.Note(index, INT_MAX);
    assert(index >= 0 && count >= 0 && index + count <= GetSize());
    const auto n = static_cast<std::size_t>(count);
    OpenGap(static_cast<std::size_t>(index), 0);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t physical = m_gapStart + m_gapLength + i;
        const std::uint64_t entry = m_index.Get(physical);
        if ((entry & kMarkBit) != 0) {
            CountMark(physical, -1);
        }
        Release(entry);
    }
    m_gapLength += n;
    MarkChanged(index, LineChange::Lines);
}

namespace {

// How much text read through is gathered before its pages go back at once, and how far apart two runs of
// it may lie and still be gathered as one.
constexpr std::size_t kDoneReadingBatch = std::size_t{4} << 20;
constexpr std::size_t kDoneReadingGap = std::size_t{64} << 10;
// How many lines from either end of a run are looked at for one whose text lies in the file view.
constexpr int kDoneReadingLook = 64;
// The span of the lines of a spare room kept in a file gathered before their pages go back.
constexpr std::size_t kDoneReadingSpareBatch = std::size_t{16} << 20;

}  // namespace

void CLineArray::DoneReadingLines(int first, int last) {
    if (!m_text.IsFileView() || first > last) {
        return;
    }
    if (m_text.SpareMovePending()) {
        m_text.FinishSpareMove(last == GetUpperBound());
    }
    const char* const text = m_text.Data();
    const std::size_t viewed = m_text.Size();
    // The place of a line's bytes in the view, or -1 when they lie elsewhere (lines stored anew).
    const auto placeOf = [&](int index, std::size_t& from, std::size_t& to) {
        const std::string_view line = GetAt(index);
        if (line.empty() || line.data() < text || line.data() >= text + viewed) {
            return false;
        }
        from = static_cast<std::size_t>(line.data() - text);
        to = from + line.size();
        return true;
    };
    std::size_t from = 0;
    std::size_t to = 0;
    std::size_t ignored = 0;
    bool found = false;
    for (int i = first; i <= std::min(last, first + kDoneReadingLook) && !found; ++i) {
        found = placeOf(i, from, ignored);
    }
    bool foundEnd = false;
    for (int i = last; i >= std::max(first, last - kDoneReadingLook) && !foundEnd; --i) {
        foundEnd = placeOf(i, ignored, to);
    }
    const auto release = [this] {
        if (m_doneTo > m_doneFrom) {
            m_text.ReleaseUnchangedPages(m_text.Data() + m_doneFrom, m_doneTo - m_doneFrom);
        }
        m_doneFrom = 0;
        m_doneTo = 0;
    };
    if (found && foundEnd && from < to) {
        const bool apart = m_doneTo > m_doneFrom &&
                           (from > m_doneTo + kDoneReadingGap || to + kDoneReadingGap < m_doneFrom);
        if (apart) {
            release();
        }
        if (m_doneTo > m_doneFrom) {
            m_doneFrom = std::min(m_doneFrom, from);
            m_doneTo = std::max(m_doneTo, to);
        } else {
            m_doneFrom = from;
            m_doneTo = to;
        }
    }
    // The first pass to reach the last line gives back every page of the view that is still in memory:
    // pages its runs of lines did not cover, entered along with the pages read (the system enters a few
    // around each one read) or by the reading of the file.
    const bool sweep = last == GetUpperBound() && !m_sweptAfterLoad;
    if (sweep) {
        m_doneFrom = 0;
        m_doneTo = viewed;
        m_sweptAfterLoad = true;
    }
    if (m_doneTo - m_doneFrom >= kDoneReadingBatch || last == GetUpperBound()) {
        release();
    }
    if (m_text.SpareInFile()) {
        DoneReadingSpareLines(first, last, sweep);
    }
}

void CLineArray::DoneReadingSpareLines(int first, int last, bool sweep) {
    // The lines the reading converted lie in the spare room in blocks the reading threads took in turn, so
    // that a run of lines read through lies in a few blocks apart, in no given order: their pages are
    // gathered over a wider span, and all of the room's go back on a sweep.
    const char* const spare = m_text.Data() + m_text.Size();
    const char* const spareEnd = m_text.Data() + m_textSize;
    const auto gather = [&](int index) {
        const std::string_view line = GetAt(index);
        if (line.empty() || line.data() < spare || line.data() >= spareEnd) {
            return false;
        }
        const auto from = static_cast<std::size_t>(line.data() - m_text.Data());
        const std::size_t to = from + line.size();
        if (m_spareDoneTo > m_spareDoneFrom) {
            m_spareDoneFrom = std::min(m_spareDoneFrom, from);
            m_spareDoneTo = std::max(m_spareDoneTo, to);
        } else {
            m_spareDoneFrom = from;
            m_spareDoneTo = to;
        }
        return true;
    };
    bool found = false;
    for (int i = first; i <= std::min(last, first + kDoneReadingLook) && !found; ++i) {
        found = gather(i);
    }
    found = false;
    for (int i = last; i >= std::max(first, last - kDoneReadingLook) && !found; --i) {
        found = gather(i);
    }
    if (sweep) {
        m_spareDoneFrom = m_text.Size();
        m_spareDoneTo = m_textSize;
    } else if (m_spareDoneTo - m_spareDoneFrom < kDoneReadingSpareBatch && last != GetUpperBound()) {
        return;
    }
    m_text.ReleaseUnchangedPages(m_text.Data() + m_spareDoneFrom, m_spareDoneTo - m_spareDoneFrom);
    m_spareDoneFrom = 0;
    m_spareDoneTo = 0;
}

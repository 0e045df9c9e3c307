#pragma once

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "document/line_edit_log.h"
#include "platform/api/text_bytes.h"

// Whether a change touched only the text of lines or added or removed lines.
enum class LineChange { Lines = 0, Text = 1 };

// The lines of a document with a record of what changed since the record was last reset.
//
// A line is its line-kind byte (LINE_HARD or LINE_SOFT; readers test its low nibble) followed by its text; it
// never holds CR, LF or NUL bytes. The changed range is the lowest and highest changed line index, INT_MAX
// and INT_MIN when nothing changed; after any mark both ends are at most the upper bound (size - 1), so an
// empty array gives -1 for both. The flags accumulate until the reset: kTextChanged when the text of some
// line changed, kLinesChanged when lines were added or removed (then every line from the first changed one on
// may have moved).
//
// Storage: the lines of a file stay in one text buffer taken from the reader (each line's kind byte and text
// side by side in it, where the reader placed them; a view of the file's own bytes where the system lets it
// be kept, never written: a line of it overwritten in place is copied out first); a line that is stored
// anew gets storage of its own. The line index (six bytes a line) keeps a gap where the last insertion or
// removal was, so that inserting and removing lines near there costs the same at any size.
class CLineArray {
public:
    static constexpr std::uint32_t kTextChanged = 1;
    static constexpr std::uint32_t kLinesChanged = 2;
    // The longest line a text buffer may hold, kind byte included.
    static constexpr std::size_t kLongestBufferLine = 4095;

    CLineArray() { ResetChangeRange(); }
    CLineArray(const CLineArray& other);
    CLineArray& operator=(const CLineArray& other);
    CLineArray(CLineArray&&) noexcept = default;
    CLineArray& operator=(CLineArray&&) noexcept = default;

    void ResetChangeRange();
    // Widens the range by the index, then clamps both ends to the upper bound.
    void MarkChanged(int index, LineChange change);
    void MarkLineChanged(int index) { MarkChanged(index, LineChange::Text); }

    // The lines change only through these six, each of which marks what it changed. A line passed in may be
    // a view of a line of this array.
    //
    // Appends the line and marks the new last line; returns its index.
    int Add(std::string_view line);
    // Replaces the line at a valid index and marks it. This is also the way to change a line's bytes in place
    // (its kind byte included): read it, change a copy, store the copy.
    void SetAt(int index, std::string_view line);
    // Writes the bytes over the line's own bytes from the offset on (the kind byte is offset 0; offset + size
    // at most the line's length) where the line is stored, and marks it: a change of the same length costs
    // no new storage, but for a copy of the line the first time where its bytes lie in a view of a file or
    // are kept as read.
    void OverwriteAt(int index, std::size_t offset, std::string_view bytes);
    // Inserts count copies of the line before the index (at most the size) and marks the index only.
    void InsertAt(int index, std::string_view line, int count = 1);
    // Removes count lines from the index on (both within the array) and marks the index only.
    void RemoveAt(int index, int count = 1);
    // Moves the lines round the cycle of valid, distinct indexes: forward, the line at cycle[j] becomes the
    // line that was at cycle[j + 1] and the last takes the first's; backward undoes that. No line is copied;
    // the lowest and highest index are marked as text changes.
    void RotateLines(std::span<const std::int32_t> cycle, bool backward);

    // How many changes the lines have had (through the six above, a load or an assignment), and whether the
    // changes since that count was taken left the lines first..last where and as they were (LineEditLog).
    std::uint64_t EditCount() const { return m_edits.Count(); }
    bool UnchangedSince(std::uint64_t count, int first, int last) const {
        return m_edits.UnchangedSince(count, first, last);
    }

    int GetSize() const { return static_cast<int>(m_index.size() - m_gapLength); }
    int GetUpperBound() const { return GetSize() - 1; }
    // The bytes of the line at a valid index, kind byte first. The view is valid until the array changes.
    std::string_view GetAt(int index) const {
        const std::uint64_t entry = m_index.Get(Physical(static_cast<std::size_t>(index)));
        if ((entry & kOwnedBit) != 0) {
            return OwnedLine(entry);
        }
        return {m_text.Data() + (entry & kOffsetMask), static_cast<std::size_t>((entry >> kLengthShift) & kLengthMask)};
    }
    std::string_view operator[](int index) const { return GetAt(index); }
    // Makes room for count lines in all, so that adding up to that many moves none; changes nothing else.
    void Reserve(int count);
    // Empties the array (its text buffer too) without marking; callers reset the range afterwards.
    void RemoveAll();

    // Loading from a text buffer: the array is emptied, takes the buffer and holds count lines of no given
    // value, each to be placed by SetBufferLine before anything else reads or changes it (a line to be
    // stored on its own with SetAt is first placed as an empty one, PlaceEmptyLine). Both may be called from
    // several threads at once for different indexes; nothing else may run meanwhile. None of them marks.
    void AdoptTextBuffer(TextBytes text, int count);
    // The text buffer holds count more bytes, of its spare room (TextBytes::Spare), for SetBufferLine.
    void ExtendTextBuffer(std::size_t count);
    // The line at the index is the length bytes (kind byte first, at most kLongestBufferLine) of the text
    // buffer from the offset on.
    void SetBufferLine(int index, std::size_t offset, std::size_t length) {
        SetBufferLine(index, offset, length, HoldsCaretAt(std::string_view(m_text.Data() + offset, length)));
    }
    // The same for a caller that knows whether the line holds "^@".
    void SetBufferLine(int index, std::size_t offset, std::size_t length, bool holdsCaretAt) {
        if (offset > kOffsetMask) {
            SetFarBufferLine(index, offset, length, holdsCaretAt);
            return;
        }
        m_index.Set(Physical(static_cast<std::size_t>(index)),
                    static_cast<std::uint64_t>(offset) |
                        (static_cast<std::uint64_t>(length) << kLengthShift) | (holdsCaretAt ? kMarkBit : 0));
    }
    // The line at the index is empty (no bytes of the text buffer), until SetAt stores it.
    void PlaceEmptyLine(int index) { m_index.Set(Physical(static_cast<std::size_t>(index)), 0); }
    std::size_t TextBufferSize() const { return m_textSize; }
    // Whether the text buffer is a view of the file the lines were read from.
    bool TextBufferIsFileView() const { return m_text.IsFileView(); }
    // Moves the lines in the text buffer's spare room (ExtendTextBuffer) to a file of their own in the folder
    // where it can (TextBytes::MoveSpareToFile); a write to them waits until they lie there.
    void MoveSpareToFile(const char* folder) { m_text.MoveSpareToFile(folder, m_textSize - m_text.Size()); }
    // Whether lines of the text buffer's spare room lie in a file of their own.
    bool TextBufferSpareInFile() const { return m_text.SpareInFile(); }
    // Bytes the array holds: its text buffer, its index and the lines stored on their own.
    std::size_t MemoryUse() const;
    // The lines from first to last (within the array) were read through by a pass over the document, such
    // as laying it out, and need not stay at hand: the pages of a file view that hold their text go back to
    // the system's file cache (TextBytes::ReleaseUnchangedPages), to be entered again when next read. Runs
    // of such lines are gathered until a few megabytes of text are pending or the pass reaches the last
    // line, and the first pass to reach the last line gives back every page of the view still in memory.
    // So do the pages of the lines in a spare room kept in a file. A spare room being moved to a file is put
    // in place once its file is written (a pass at the last line waits for that). Called on the thread that
    // read the file, like every change.
    void DoneReadingLines(int first, int last);

    // Keeping track of the lines as read, for a text written back with the bytes it was read from: from the
    // call on (until RemoveAll) every line there is keeps its identity while it stays unchanged, a line
    // changed in any way (OverwriteAt included) gets storage of its own that remembers the identity of the
    // line it replaced, and no identity of a line as read is ever given to another line.
    void KeepLinesAsRead();
    bool KeepsLinesAsRead() const { return m_keepAsRead; }
    static constexpr std::uint64_t kNoIdentity = ~std::uint64_t{0};
    struct ReadOrigin {
        std::uint64_t identity = kNoIdentity;  // of the line as read, or of the one a changed line replaced
        bool changed = true;                   // also for every line when the lines are not kept
    };
    // The origin of the line at a valid index.
    ReadOrigin OriginOf(int index) const {
        if (!m_keepAsRead) {
            return {};
        }
        const std::uint64_t entry = m_index.Get(Physical(static_cast<std::size_t>(index))) & ~kMarkBit;
        if ((entry & (kOwnedBit | kFarBit)) == kOwnedBit && (entry & kSlotMask) >= m_readSlots) {
            return {m_slotOrigins[static_cast<std::size_t>(entry & kSlotMask)], true};
        }
        if (IsChangedAsRead(entry)) {
            return {ChangedHead(entry) & kChangedOriginMask, true};
        }
        return {entry, false};
    }
    // Where the line of an identity lies in the text buffer; false for a line that was stored on its own.
    bool BufferPlace(std::uint64_t identity, std::size_t& offset, std::size_t& length) const {
        if (identity == kNoIdentity || (identity & (kOwnedBit | kFarBit)) == kOwnedBit) {
            return false;
        }
        if ((identity & kOwnedBit) != 0) {
            const std::uint64_t far = m_far[static_cast<std::size_t>(identity & kSlotMask)];
            offset = static_cast<std::size_t>(far & kFarOffsetMask);
            length = static_cast<std::size_t>(far >> kFarLengthShift);
            return true;
        }
        offset = static_cast<std::size_t>(identity & kOffsetMask);
        length = static_cast<std::size_t>((identity >> kLengthShift) & kLengthMask);
        return true;
    }
    // The identity (OriginOf) of a line that SetBufferLine places at an offset up to LastNearOffset with the
    // length, for as long as it stays unchanged as read.
    static std::uint64_t BufferLineIdentity(std::size_t offset, std::size_t length) {
        return static_cast<std::uint64_t>(offset) | static_cast<std::uint64_t>(length) << kLengthShift;
    }
    static constexpr std::size_t LastNearOffset() { return kOffsetMask; }
    // A key that orders identities: lines of the text buffer by their offsets, every other one behind them.
    static std::uint64_t IdentityOrder(std::uint64_t identity) {
        return (identity & kOwnedBit) != 0 ? identity : identity & kOffsetMask;
    }
    // The text buffer's first byte (the offsets of BufferPlace count from it).
    const char* TextBufferData() const { return m_text.Data(); }

    // Lines holding the bytes "^@" (the start of the calculation markers), found without reading the lines
    // between them: the first such line from first up to last, or the last one from first down to last; -1
    // when there is none. Both ends lie within the array.
    int FindCaretAtLine(int first, int last) const;
    int FindCaretAtLineBackward(int first, int last) const;
    static bool HoldsCaretAt(std::string_view line) {
        for (std::size_t pos = line.find('^'); pos != std::string_view::npos; pos = line.find('^', pos + 1)) {
            if (pos + 1 < line.size() && line[pos + 1] == '@') {
                return true;
            }
        }
        return false;
    }

    int GetFirstChanged() const { return m_firstChanged; }
    int GetLastChanged() const { return m_lastChanged; }
    std::uint32_t GetChangeFlags() const { return m_changeFlags; }
    // Written directly by a caller that forces a layout from a line on (the last line left as it is).
    void SetChangeRange(int first, int last, std::uint32_t flags) {
        m_firstChanged = first;
        m_lastChanged = last;
        m_changeFlags = flags;
    }

private:
    // An index entry (48 bits) is a line in the text buffer (offset in the low 34 bits, length above) or,
    // with the top bit, the slot of a line stored on its own; with kFarBit as well, the slot of a line of the
    // text buffer whose offset needs more than 34 bits, in m_far.
    static constexpr std::uint64_t kOwnedBit = std::uint64_t{1} << 47;
    static constexpr std::uint64_t kFarBit = std::uint64_t{1} << 45;
    static constexpr std::uint64_t kSlotMask = 0xFFFFFFFFu;
    static constexpr std::uint64_t kOffsetMask = (std::uint64_t{1} << 34) - 1;
    static constexpr int kLengthShift = 34;
    static constexpr std::uint64_t kLengthMask = 0xFFF;
    static_assert(kLongestBufferLine <= kLengthMask);
    // Set on the entry of a line that holds "^@" (above a buffer line's length and an owned line's slot).
    static constexpr std::uint64_t kMarkBit = std::uint64_t{1} << 46;
    // With kOwnedBit and kFarBit as well, a line of the text buffer that OverwriteAt changed while the lines
    // are kept as read or where the buffer is a view of a file, by its place in the changed lines' blocks
    // (the bits below kChangedBit): the block above kChangedBlockShift, the offset in it below. There an
    // eight-byte head (the identity of the line it replaced, its length above kChangedLengthShift) is
    // followed by its bytes.
    static constexpr std::uint64_t kChangedBit = std::uint64_t{1} << 44;
    static constexpr std::uint64_t kChangedKind = kOwnedBit | kFarBit | kChangedBit;
    static constexpr std::uint64_t kChangedPlaceMask = kChangedBit - 1;
    static constexpr int kChangedBlockShift = 20;
    static constexpr std::size_t kChangedBlock = std::size_t{1} << kChangedBlockShift;
    static constexpr std::size_t kChangedHead = 8;
    static constexpr int kChangedLengthShift = 48;
    static constexpr std::uint64_t kChangedOriginMask = (std::uint64_t{1} << kChangedLengthShift) - 1;
    static bool IsChangedAsRead(std::uint64_t entry) { return (entry & kChangedKind) == kChangedKind; }
    struct ChangedBlock {
        std::unique_ptr<char[]> bytes;  // kChangedBlock of them
        std::size_t used = 0;
    };
    char* ChangedPlace(std::uint64_t entry) const {
        const std::uint64_t place = entry & kChangedPlaceMask;
        return m_changedBlocks[static_cast<std::size_t>(place >> kChangedBlockShift)].bytes.get() +
               (place & (kChangedBlock - 1));
    }
    std::uint64_t ChangedHead(std::uint64_t entry) const {
        std::uint64_t head;
        std::memcpy(&head, ChangedPlace(entry), sizeof head);
        return head;
    }
    // A far line's offset and length in m_far.
    static constexpr int kFarLengthShift = 48;
    static constexpr std::uint64_t kFarOffsetMask = (std::uint64_t{1} << kFarLengthShift) - 1;
    // The index entries counted in one marked-line count, and in one count of a group of such chunks.
    static constexpr int kMarkChunkShift = 9;
    static constexpr int kMarkGroupShift = 18;

    // The entries of the index, six bytes each, side by side, the low byte first. Writing one writes its own
    // six bytes only, so that several threads may write different entries at once.
    static_assert(std::endian::native == std::endian::little);
    class Entries {
    public:
        static constexpr std::size_t kEntryBytes = 6;

        Entries() = default;
        Entries(const Entries& other);
        Entries& operator=(const Entries& other);
        Entries(Entries&& other) noexcept { Swap(other); }
        Entries& operator=(Entries&& other) noexcept {
            Entries gone(std::move(other));
            Swap(gone);
            return *this;
        }
        ~Entries() = default;

        std::size_t size() const { return m_size; }
        std::size_t capacity() const { return m_capacity; }
        // Room for count entries in all; keeps the entries there are.
        void reserve(std::size_t count);
        // Holds count entries; those it gains are unwritten.
        void resize(std::size_t count);
        // Holds none; keeps its room.
        void clear() { m_size = 0; }
        unsigned char* data() { return m_bytes.get(); }

        std::uint64_t Get(std::size_t at) const {
            // One load over the entry and the two bytes behind it (the room ends in two spare bytes).
            std::uint64_t value;
            std::memcpy(&value, m_bytes.get() + at * kEntryBytes, sizeof value);
            return value & kEntryMask;
        }
        void Set(std::size_t at, std::uint64_t value) {
            std::memcpy(m_bytes.get() + at * kEntryBytes, &value, kEntryBytes);
        }
        // Moves count entries from one position to another (the two ranges may overlap).
        void Move(std::size_t from, std::size_t to, std::size_t count) {
            if (count == 0) {
                return;
            }
            std::memmove(m_bytes.get() + to * kEntryBytes, m_bytes.get() + from * kEntryBytes,
                         count * kEntryBytes);
        }
        // Writes the value to count entries from the position on.
        void Fill(std::size_t from, std::size_t count, std::uint64_t value) {
            for (std::size_t i = 0; i < count; ++i) {
                Set(from + i, value);
            }
        }

    private:
        static constexpr std::uint64_t kEntryMask = (std::uint64_t{1} << (8 * kEntryBytes)) - 1;
        static std::size_t RoomBytes(std::size_t count) { return count * kEntryBytes + 2; }
        void Swap(Entries& other) noexcept {
            std::swap(m_bytes, other.m_bytes);
            std::swap(m_size, other.m_size);
            std::swap(m_capacity, other.m_capacity);
        }

        std::unique_ptr<unsigned char[]> m_bytes;
        std::size_t m_size = 0;
        std::size_t m_capacity = 0;
    };

    std::size_t Physical(std::size_t index) const { return index < m_gapStart ? index : index + m_gapLength; }
    // Moves the gap to the index and makes it at least count long.
    void OpenGap(std::size_t index, std::size_t count);
    std::uint64_t StoreOwned(std::string line);
    // The bytes of a line whose entry has kOwnedBit.
    std::string_view OwnedLine(std::uint64_t entry) const {
        const std::uint64_t slot = entry & kSlotMask;
        if ((entry & kFarBit) != 0) {
            if ((entry & kChangedBit) != 0) {
                return {ChangedPlace(entry) + kChangedHead,
                        static_cast<std::size_t>(ChangedHead(entry) >> kChangedLengthShift)};
            }
            const std::uint64_t far = m_far[static_cast<std::size_t>(slot)];
            return {m_text.Data() + (far & kFarOffsetMask), static_cast<std::size_t>(far >> kFarLengthShift)};
        }
        return m_owned[static_cast<std::size_t>(slot)];
    }
    // SetBufferLine for an offset past kOffsetMask: the place goes to m_far.
    void SetFarBufferLine(int index, std::size_t offset, std::size_t length, bool holdsCaretAt);
    void Release(std::uint64_t entry);
    // A line of the text buffer (kept as read, or of a file view) about to be written in place: its bytes are
    // copied into the changed lines' blocks and its entry at the physical position becomes a changed line's;
    // returns the new entry.
    std::uint64_t ChangeAsRead(std::size_t physical, std::uint64_t entry, std::string_view line);
    // Whether the entry is a line as read that KeepLinesAsRead keeps unchanged.
    bool KeptAsRead(std::uint64_t entry) const;
    // The marked-line counts: one more or less for the entry at the physical position, recounted over the
    // chunks that meet [from, to), all recounted when they were given up.
    void CountMark(std::size_t physical, int delta);
    void RecountMarks(std::size_t from, std::size_t to) const;
    // Both count vectors as long as the index needs (new chunks hold gap entries only).
    void SizeMarkCounts() const;
    void ValidateMarks() const;
    bool IsGap(std::size_t physical) const { return physical >= m_gapStart && physical < m_gapStart + m_gapLength; }

    // DoneReadingLines for the lines in a spare room kept in a file (TextBytes::MoveSpareToFile).
    // (sweep: all of their pages).
    void DoneReadingSpareLines(int first, int last, bool sweep);

    TextBytes m_text;
    std::size_t m_textSize = 0;  // its bytes and what lines took of its spare room
    // The text buffer's bytes from m_doneFrom up to m_doneTo hold lines read through, whose pages wait to go
    // back to the file cache (DoneReadingLines).
    std::size_t m_doneFrom = 0;
    std::size_t m_doneTo = 0;
    // The same for the lines in a spare room kept in a file.
    std::size_t m_spareDoneFrom = 0;
    std::size_t m_spareDoneTo = 0;
    // Whether a pass has reached the last line since the text buffer was taken (DoneReadingLines).
    bool m_sweptAfterLoad = false;
    // The entries, with m_gapLength unused ones from m_gapStart on.
    Entries m_index;
    std::size_t m_gapStart = 0;
    std::size_t m_gapLength = 0;
    std::vector<std::string> m_owned;
    // The places of the text buffer's lines beyond kOffsetMask (the offset, the length above
    // kFarLengthShift), one for each such entry; a slot is not used again once its line changes or goes.
    std::vector<std::uint64_t> m_far;
    std::vector<std::uint32_t> m_freeSlots;
    // KeepLinesAsRead: the slots below m_readSlots hold lines as read (never reused nor written in place);
    // for every slot from there on, the identity of the line its line replaced (kNoIdentity for a new line).
    bool m_keepAsRead = false;
    std::uint32_t m_readSlots = 0;
    std::vector<std::uint64_t> m_slotOrigins;
    // The lines of the text buffer changed in place (kChangedBit), side by side in blocks that never move;
    // the room a line leaves when it changes otherwise or goes is not used again. The pages of the last block
    // are entered for writing up to m_changedEntered.
    std::vector<ChangedBlock> m_changedBlocks;
    std::size_t m_changedEntered = 0;
    // Per chunk of index entries and per group of chunks, how many lines in it (gap entries left out) hold
    // "^@"; rebuilt on the first search after they were given up (loading, the index growing).
    mutable std::vector<std::uint32_t> m_markCounts;
    mutable std::vector<std::uint32_t> m_markGroupCounts;
    mutable bool m_markCountsValid = true;
    int m_firstChanged = INT_MAX;
    int m_lastChanged = INT_MIN;
    std::uint32_t m_changeFlags = 0;
    LineEditLog m_edits;
};

// The undo journal: groups of records in one fixed area, their replay backwards and forwards, the joining of
// typing steps and the dropping of the oldest groups for room.
//
// Invariants between journal operations: groups lie back to back from offset 0; each closed group's header
// holds its size; m_nUndoGroup is the header of the open or last undoable group, and every header's back
// offset leads to the header before it (0 for the group at offset 0); m_nUndoLastRecord is the last record of
// that group (or, with no group undoable, 0); m_nUndoWrite <= m_nUndoEnd <= kUndoAreaSize.

#include <algorithm>
#include <cassert>
#include <cstring>

#include "document/zolt_doc.h"
#include "platform/api/message_box.h"
#include "textlib/byte_walk.h"
#include "textlib/char_class.h"
#include "textlib/line_break.h"

namespace {

// "警告:此步操作的数据量太大! 无法恢复!"
constexpr const char* kTooLargeMessage =
    "\xBE\xAF\xB8\xE6:\xB4\xCB\xB2\xBD\xB2\xD9\xD7\xF7\xB5\xC4\xCA\xFD\xBE\xDD\xC1\xBF\xCC\xAB\xB4\xF3! "
    "\xCE\xDE\xB7\xA8\xBB\xD6\xB8\xB4!";
// "没有可供撤销的操作了"
constexpr const char* kNothingToUndo =
    "\xC3\xBB\xD3\xD0\xBF\xC9\xB9\xA9\xB3\xB7\xCF\xFA\xB5\xC4\xB2\xD9\xD7\xF7\xC1\xCB";
// "已到达最后修改处"
constexpr const char* kNothingToRedo = "\xD2\xD1\xB5\xBD\xB4\xEF\xD7\xEE\xBA\xF3\xD0\xDE\xB8\xC4\xB4\xA6";
// "Undo 数据错!"
constexpr const char* kDamagedRecord = "Undo \xCA\xFD\xBE\xDD\xB4\xED!";

constexpr std::uint32_t kHeader = undo_header::kLength;
constexpr std::uint32_t kHead = undo_record::kHeadLength;

int Magnitude(int count) {
    return count < 0 ? -count : count;
}

// A text length shares its 16-bit field with a flag: PackText returns it negated when the bytes
// were stored packed. The magnitude must therefore fit a signed word; 300 packed bytes are written
// as 0xFED4 and ReadI16 gives -300 back.
bool FitsWord(std::size_t value) {
    return value <= 0x7FFF;
}

}  // namespace

// ---- Writing
// ------------------------------------------------------------------------------------------------

void CZOLTDoc::WriteHeaderBlock(std::uint32_t header) {
    auto area = Area();
    // While m_bBlockLent is set the header takes zeros instead of m_block's present values, and
    // those zeros are what RestoreStateFromHeader later puts into m_block.
    if (m_bBlockLent != 0) {
        WriteU32(area, header + undo_header::kStartLine, 0);
        WriteU32(area, header + undo_header::kLineCount, 0);
        WriteU16(area, header + undo_header::kStartColumn, 0);
        WriteU16(area, header + undo_header::kEndColumn, 0);
        WriteU16(area, header + undo_header::kBlockType, 0);
        return;
    }
    WriteU32(area, header + undo_header::kStartLine, static_cast<std::uint32_t>(m_block.startLine));
    WriteU32(area, header + undo_header::kLineCount, static_cast<std::uint32_t>(m_block.lineCount));
    WriteU16(area, header + undo_header::kStartColumn, static_cast<std::uint32_t>(m_block.startColumn));
    WriteU16(area, header + undo_header::kEndColumn, static_cast<std::uint32_t>(m_block.endColumn));
    WriteU16(area, header + undo_header::kBlockType, static_cast<std::uint32_t>(m_block.type));
}

// Opens a group at m_nUndoWrite with the caret and block as they stand before the edit. The Record
// methods append to it and EndUndoGroup closes it. The caller must pass the caret from before the
// edit, since Undo hands exactly these values back.
void CZOLTDoc::BeginUndoGroup(int caretLine, int caretColumn) {
    if (!HasJournal()) {
        SetModifiedNoUndo();  // the edit that follows cannot be taken back
        m_bRecording = 0;
        return;
    }
    m_bRecording = 1;
    if (m_bSavePointValid && m_nSavePoint > m_nUndoableGroups) {
        InvalidateSavePoint();  // the saved text lay among the groups that Redo could give back
    }
    // From here on the undone groups behind m_nUndoWrite are out of Redo's reach, as the new group
    // is written over them.
    m_nUndoEnd = m_nUndoWrite;
    // Room is made before the header is written. CompactUndo returns 0 when it can drop nothing
    // more, which ends the loop. m_bUndoIncomplete remembers the loss, so that undoing everything
    // left no longer counts as being back at the unedited text.
    while (m_nUndoWrite + kHeader + kUndoRecordMargin > kUndoAreaSize && CompactUndo() != 0) {
        m_bUndoIncomplete = 1;
    }
    auto area = Area();
    const std::uint32_t header = m_nUndoWrite;
    // The distance is measured from the previous group's header, so m_nUndoGroup must still hold
    // the old value here. In an empty journal both offsets are 0 and so is the distance.
    WriteU32(area, header + undo_header::kBackOffset, header - m_nUndoGroup);
    WriteU32(area, header + undo_header::kCaretLine, static_cast<std::uint32_t>(caretLine));
    WriteHeaderBlock(header);
    WriteU16(area, header + undo_header::kCaretColumn, static_cast<std::uint32_t>(caretColumn));
    // A size of 0 marks the group as open. Redo and CompactUndo refuse any size below kHeader, so
    // neither can walk into a group that has not been closed.
    WriteU32(area, header + undo_header::kSize, 0);
    m_nUndoGroup = header;
    m_nUndoWrite = header + kHeader;
    m_nUndoEnd = m_nUndoWrite;
    m_bMessagePending = 0;
}

// Writes the common head of a record and leaves m_nUndoWrite on its payload, which the caller must
// fill at once. False means that nothing was written and the caller must leave the journal alone.
// The size passed in covers the payload without the head; kUndoRecordMargin is added on top.
bool CZOLTDoc::ReserveUndoRecord(unsigned kind, std::uint32_t size) {
    if (m_bRecording == 0) {
        return false;
    }
    // The sum is kept in 64 bits, so that a very large text cannot wrap round and appear to fit.
    const std::uint64_t need = static_cast<std::uint64_t>(size) + kUndoRecordMargin;
    while (m_nUndoWrite + need > kUndoAreaSize) {
        m_bUndoIncomplete = 1;
        if (CompactUndo() == 0) {
            break;
        }
    }
    if (m_nUndoWrite + need > kUndoAreaSize) {
        GiveUpRecording();
        return false;
    }
    auto area = Area();
    area[m_nUndoWrite + undo_record::kKind] = static_cast<std::uint8_t>(kind);
    area[m_nUndoWrite + 1] = 0;
    // The distance runs from the previous record even when that one belongs to the group before,
    // so for a group's first record it spans the header too. Undo relies on this to find the last
    // record of the previous group. In a fresh journal m_nUndoLastRecord is 0 and the distance is
    // kHeader.
    WriteU16(area, m_nUndoWrite + undo_record::kBackDistance, m_nUndoWrite - m_nUndoLastRecord);
    m_nUndoLastRecord = m_nUndoWrite;
    m_nUndoWrite += kHead;
    return true;
}

// Ends recording for the rest of the command. With m_bRecording at 0 the later Record calls return
// at once, and EndUndoGroup then finds a bare header at offset 0 and discards it as an empty
// group.
void CZOLTDoc::GiveUpRecording() {
    PostStatusMessage(kTooLargeMessage);
    m_bRecording = 0;
    // Nothing recorded before this command describes the text any more, so the open group starts the journal
    // afresh: a later Undo can never replay an older group onto a text it does not match.
    auto area = Area();
    // The open header moves to the front with its caret and block fields; its back offset is
    // cleared next because no group precedes it any longer.
    std::memmove(area.data(), area.data() + m_nUndoGroup, kHeader);
    WriteU32(area, undo_header::kBackOffset, 0);
    m_nUndoGroup = 0;
    m_nUndoWrite = kHeader;
    m_nUndoLastRecord = 0;
    m_nUndoEnd = 0;
    m_bCanUndo = 0;
    m_nUndoableGroups = 0;
    m_bUndoIncomplete = 1;
    InvalidateSavePoint();
    // Both marks are set here because EndUndoGroup returns early for the empty group and never
    // reaches its own marking of the text as edited.
    SetModifiedFlag(true);
    m_bEdited = 1;
}

// Appends the bytes at m_nUndoWrite and moves it past what was really written, which may differ
// from the text's length. The result is the original length, negative when the stored form is
// packed, and UnpackUndoText needs that signed value to read the bytes back.
int CZOLTDoc::PackText(std::string_view text) {
    bool coded = false;
    const std::uint32_t written = PackUndoText(Area().subspan(m_nUndoWrite), text, coded);
    m_nUndoWrite += written;
    return coded ? -static_cast<int>(text.size()) : static_cast<int>(text.size());
}

// Payload: line, position and signed length, 32 bits each, then the text. With a full 32-bit
// length there is no need for the FitsWord test that the insert and replace records make.
void CZOLTDoc::RecordDeleteBytes(int line, int pos, std::string_view bytes) {
    if (m_bRecording == 0 || bytes.empty()) {
        return;
    }
    if (!ReserveUndoRecord(UNDO_DELETE_BYTES, 12 + static_cast<std::uint32_t>(bytes.size()))) {
        return;
    }
    const std::uint32_t payload = m_nUndoWrite;
    WriteU32(Area(), payload, static_cast<std::uint32_t>(line));
    WriteU32(Area(), payload + 4, static_cast<std::uint32_t>(pos));
    m_nUndoWrite += 12;
    // PackText writes at m_nUndoWrite, so the 12 fixed bytes must be skipped first. The length is
    // filled in last because its sign is known only after packing.
    WriteU32(Area(), payload + 8, static_cast<std::uint32_t>(PackText(bytes)));
}

// Must run inside an open group and before the edit of this line is recorded, since records are
// undone in reverse order. Without recording the line is left as it is.
void CZOLTDoc::RecordLineTail(int line) {
    if (m_bRecording == 0 || !LineExists(line)) {
        return;
    }
    const std::string_view text = TextOf(line);
    // What a store would cut, walked by units: a blank behind a lead byte is that unit's second byte and
    // stays, and a lone lead byte at the end goes.
    const std::size_t kept = StoredTextLength(text);
    if (kept >= text.size()) {
        return;
    }
    // The tail goes at once, recorded as deleted, so that the edit works on the line as every store leaves
    // it: undo puts it back byte for byte once the edit is undone, and redo cuts it again before it replays
    // the edit.
    RecordDeleteBytes(line, static_cast<int>(kept), text.substr(kept));
    // The text is a view of the line, so the record and the shortened copy are both made before
    // SetAt replaces the line it looks at.
    std::string cut = BuildLine(line, text.substr(0, kept));
    m_lines.SetAt(line, std::move(cut));
}

void CZOLTDoc::RecordInsertBytes(int line, int pos, std::string_view bytes) {
    if (m_bRecording == 0 || bytes.empty()) {
        return;
    }
    // Position and length have 16-bit fields here. An edit that does not fit would be replayed at
    // the wrong place or length, so the whole history is given up instead.
    if (!FitsWord(bytes.size()) || pos > 0xFFFF) {
        GiveUpRecording();
        return;
    }
    if (!ReserveUndoRecord(UNDO_INSERT_BYTES, 8 + static_cast<std::uint32_t>(bytes.size()))) {
        return;
    }
    const std::uint32_t payload = m_nUndoWrite;
    WriteU32(Area(), payload, static_cast<std::uint32_t>(line));
    WriteU16(Area(), payload + 4, static_cast<std::uint32_t>(pos));
    m_nUndoWrite += 8;
    WriteU16(Area(), payload + 6, static_cast<std::uint32_t>(PackText(bytes)));
}

// Keeps both texts so that either direction can be replayed. One of them may be empty; with both
// empty there is nothing to record.
void CZOLTDoc::RecordReplaceBytes(int line, int pos, std::string_view oldBytes, std::string_view newBytes) {
    if (m_bRecording == 0 || (oldBytes.empty() && newBytes.empty())) {
        return;
    }
    if (!FitsWord(oldBytes.size()) || !FitsWord(newBytes.size()) || pos > 0xFFFF) {
        GiveUpRecording();
        return;
    }
    if (!ReserveUndoRecord(UNDO_REPLACE_BYTES,
                           12 + static_cast<std::uint32_t>(oldBytes.size() + newBytes.size()))) {
        return;
    }
    const std::uint32_t payload = m_nUndoWrite;
    WriteU32(Area(), payload, static_cast<std::uint32_t>(line));
    WriteU16(Area(), payload + 4, static_cast<std::uint32_t>(pos));
    WriteU16(Area(), payload + 10, 0);
    m_nUndoWrite += 12;
    // The old text has to be packed before the new one: the two lie back to back without offsets,
    // and ReplayRecord finds the second by adding the stored size of the first.
    WriteU16(Area(), payload + 6, static_cast<std::uint32_t>(PackText(oldBytes)));
    WriteU16(Area(), payload + 8, static_cast<std::uint32_t>(PackText(newBytes)));
}

// Records a run of len bytes at pos that moves by shift, together with the bytes it overwrites.
// The saved text must be as long as the magnitude of shift, because both the reservation and the
// replay take its length from there.
void CZOLTDoc::RecordShiftBytes(int line, int pos, int len, int shift, std::string_view saved) {
    if (m_bRecording == 0 || len == 0 || shift == 0) {
        return;
    }
    if (!ReserveUndoRecord(UNDO_REPLACE_WIDTH, 12 + static_cast<std::uint32_t>(Magnitude(shift)))) {
        return;
    }
    const std::uint32_t payload = m_nUndoWrite;
    WriteU32(Area(), payload, static_cast<std::uint32_t>(line));
    WriteU16(Area(), payload + 4, static_cast<std::uint32_t>(pos));
    WriteU16(Area(), payload + 8, static_cast<std::uint32_t>(shift));
    WriteU16(Area(), payload + 10, 0);
    m_nUndoWrite += 12;
    const bool coded = PackText(saved) < 0;
    // The saved text's length is not stored, and shift needs its own sign for the direction, so
    // the packed flag goes onto the run length.
    WriteU16(Area(), payload + 6, static_cast<std::uint32_t>(coded ? -len : len));
}

void CZOLTDoc::RecordObjectChange(unsigned kind, std::span<const std::uint8_t> payload) {
    const std::uint32_t size = FixedUndoPayloadSize(kind);
    // The replay steps over these records by FixedUndoPayloadSize, so a payload of another length
    // would put every later record of the group out of step. It is ignored, as is a kind outside
    // the object range.
    if (kind < UNDO_OBJECT_DELETED || kind > UNDO_ITEM_MOVED || payload.size() != size) {
        return;
    }
    if (!ReserveUndoRecord(kind, size)) {
        return;
    }
    std::copy(payload.begin(), payload.end(), Area().begin() + m_nUndoWrite);
    m_nUndoWrite += size;
}

// ---- Closing and joining
// ------------------------------------------------------------------------------------

void CZOLTDoc::EndUndoGroup(int caretLine, int caretColumn) {
    if (!HasJournal()) {
        return;
    }
    auto area = Area();
    // Nothing was recorded, so the header is taken back and the previous group is the last one
    // again. m_nUndoLastRecord needs no change, since it still names that group's last record.
    if (m_nUndoWrite == m_nUndoGroup + kHeader) {
        m_nUndoWrite = m_nUndoGroup;
        const std::uint32_t back = ReadU32(area, m_nUndoGroup + undo_header::kBackOffset);
        m_nUndoGroup = back <= m_nUndoGroup ? m_nUndoGroup - back : 0;
        m_nUndoEnd = m_nUndoWrite;
        return;
    }
    m_bCanUndo = 1;
    m_nUndoEnd = m_nUndoWrite;
    WriteU32(area, m_nUndoGroup + undo_header::kSize, m_nUndoWrite - m_nUndoGroup);
    // The state after a group is kept once, for the newest group. For an older one Redo reads it
    // from the header of the group that follows.
    m_undoAfter.caretLine = caretLine;
    m_undoAfter.caretColumn = caretColumn;
    m_undoAfter.blockStartLine = m_block.startLine;
    m_undoAfter.blockLineCount = m_block.lineCount;
    m_undoAfter.blockStartColumn = static_cast<std::int16_t>(m_block.startColumn);
    m_undoAfter.blockEndColumn = static_cast<std::int16_t>(m_block.endColumn);
    m_undoAfter.blockType = m_block.type;
    ++m_nUndoableGroups;
    // Joining may lower m_nUndoableGroups again, so it has to come before the comparison with the
    // save point below.
    MergeTypingGroups();
    if (m_bMessagePending == 0) {
        OnTextEdited();
    }
    UpdateModifiedFromSavePoint();
    m_bEdited = 1;
}

// Returns the offset of the group's insert record when the group consists of that one record,
// otherwise 0. Offset 0 can stand for "none" because a header lies before any record.
std::uint32_t CZOLTDoc::SingleTypingRecord(std::uint32_t header, std::uint32_t end) const {
    const std::uint32_t record = header + kHeader;
    if (record + kHead + 8 > end || m_undoArea[record] != UNDO_INSERT_BYTES) {
        return 0;
    }
    const int count = ReadI16(m_undoArea, record + kHead + 6);
    // With a null target UnpackUndoText only measures the stored bytes. The record must end
    // exactly at the group's end; anything left over means a second record.
    const std::uint32_t next =
        record + kHead + 8 + UnpackUndoText(nullptr, GetUndoArea().subspan(record + kHead + 8), count);
    return next == end ? record : 0;
}

// Joins the group just closed to the one before it when both are plain typing and the second goes
// on where the first stopped, so that one Undo takes back a run of keystrokes. Every test that
// fails leaves both groups untouched.
void CZOLTDoc::MergeTypingGroups() {
    auto area = Area();
    const std::uint32_t h = m_nUndoGroup;
    const std::uint32_t p = SingleTypingRecord(h, m_nUndoWrite);
    if (p == 0 || h == 0) {
        return;
    }
    const std::uint32_t back = ReadU32(area, h + undo_header::kBackOffset);
    if (back == 0 || back > h) {
        return;
    }
    const std::uint32_t g = h - back;
    // A save between the two steps keeps them apart, so that Undo can stop at the saved text.
    if (m_bSavePointValid && m_nSavePoint == m_nUndoableGroups - 1) {
        return;
    }
    const std::int32_t hLine = ReadI32(area, h + undo_header::kCaretLine);
    const int hColumn = ReadU16(area, h + undo_header::kCaretColumn);
    const int pCount = ReadI16(area, p + kHead + 6);
    // The insertion must lie at the caret the group began with, which tells typing from an
    // insertion made elsewhere by a command. The newer step may add two bytes at most.
    if (ReadI32(area, p + kHead) != hLine || ReadU16(area, p + kHead + 4) != hColumn ||
        Magnitude(pCount) > 2) {
        return;
    }
    const std::uint32_t q = SingleTypingRecord(g, g + ReadU32(area, g + undo_header::kSize));
    if (q == 0) {
        return;
    }
    const std::int32_t gLine = ReadI32(area, g + undo_header::kCaretLine);
    const int gColumn = ReadU16(area, g + undo_header::kCaretColumn);
    const int qCount = ReadI16(area, q + kHead + 6);
    if (ReadI32(area, q + kHead) != gLine || ReadU16(area, q + kHead + 4) != gColumn || gLine != hLine) {
        return;
    }
    // The joined group keeps the older header alone, so the header fields between the caret's line
    // and column must be equal in both or the newer group's state would be lost.
    if (std::memcmp(&area[g + undo_header::kStartLine], &area[h + undo_header::kStartLine],
                    undo_header::kCaretColumn - undo_header::kStartLine) != 0) {
        return;
    }
    // The new text must start right behind the old one: 3 bytes typed at column 10 are continued
    // at column 13, and one more byte gives a single record of 4 bytes at column 10.
    // kTypingMergeLimit bounds the joined length.
    if (hColumn != gColumn + Magnitude(qCount) || Magnitude(qCount) + Magnitude(pCount) > kTypingMergeLimit) {
        return;
    }
    std::string joined;
    std::string typed;
    UnpackUndoText(&joined, GetUndoArea().subspan(q + kHead + 8), qCount);
    UnpackUndoText(&typed, GetUndoArea().subspan(p + kHead + 8), pCount);
    auto beginsWithCode = [](std::string_view text) {
        return text.size() >= 2 &&
               IsCodeChar(static_cast<unsigned char>(text[0]), static_cast<unsigned char>(text[1])) &&
               static_cast<unsigned char>(text[1]) != CODE_HALF_WIDTH;
    };
    if (beginsWithCode(joined) || beginsWithCode(typed)) {
        return;
    }
    // Both texts have been copied out by now, which matters because packing the joined text writes
    // over the old record, the newer header and its record.
    joined += typed;
    m_nUndoWrite = q + kHead + 8;
    WriteU16(area, q + kHead + 6, static_cast<std::uint32_t>(PackText(joined)));
    m_nUndoLastRecord = q;
    m_nUndoGroup = g;
    m_nUndoEnd = m_nUndoWrite;
    WriteU32(area, g + undo_header::kSize, m_nUndoWrite - g);
    // EndUndoGroup has already counted the newer group, and two groups have become one.
    --m_nUndoableGroups;
}

// ---- Replay
// -------------------------------------------------------------------------------------------------

void CZOLTDoc::ReportDamagedRecord() {
    ShowMessageBox(kDamagedRecord, MessageBoxIcon::kStop);
}

// Applies one record and returns the offset behind it, or 0 when it cannot be read. Undo reverses
// the recorded change, Redo repeats it, and Skip leaves the text alone and just yields the next
// offset. Callers switch m_bRecording off before Undo or Redo, or the edit methods called here
// could write new records over the journal.
std::uint32_t CZOLTDoc::ReplayRecord(std::uint32_t record, ObjectRecordAction action) {
    auto area = Area();
    const unsigned kind = area[record];
    const std::uint32_t p = record + kHead;
    const bool undo = action == ObjectRecordAction::Undo;
    const bool skip = action == ObjectRecordAction::Skip;
    std::string text;
    std::string second;
    auto unpack = [&](std::string* out, std::uint32_t at, int count) {
        return UnpackUndoText(out, GetUndoArea().subspan(at), count);
    };
    switch (kind) {
        case UNDO_MOVE_TEXT: {
            const int src = ReadI32(area, p);
            const int srcPos = ReadU16(area, p + 4);
            const int n = ReadU16(area, p + 6);
            const int dst = ReadI32(area, p + 8);
            const int dstPos = ReadU16(area, p + 12);
            if (undo) {
                MoveText(dst, dstPos, n, src, srcPos);
            } else if (!skip) {
                MoveText(src, srcPos, n, dst, dstPos);
            }
            return p + 16;
        }
        case UNDO_DELETE_BYTES: {
            const int line = ReadI32(area, p);
            const int pos = ReadI32(area, p + 4);
            const int count = ReadI32(area, p + 8);
            // Skip passes no target string but still needs the stored size, since a packed text
            // takes a different number of bytes than its length says.
            const std::uint32_t used = unpack(skip ? nullptr : &text, p + 12, count);
            if (undo) {
                if (pos >= static_cast<int>(TextOf(line).size())) {
                    // A line's end goes back as it was, unstored: its fillers as fillers, a blank or a lone
                    // lead byte at the end as it stood.
                    OverwriteBytes(line, pos, text);
                } else {
                    InsertBytes(line, pos, text, static_cast<int>(text.size()));
                }
            } else if (!skip) {
                DeleteBytes(line, pos, Magnitude(count));
            }
            return p + 12 + used;
        }
        case UNDO_INSERT_BYTES: {
            const int line = ReadI32(area, p);
            const int pos = ReadU16(area, p + 4);
            const int count = ReadI16(area, p + 6);
            const std::uint32_t used = unpack(skip ? nullptr : &text, p + 8, count);
            if (undo) {
                DeleteBytes(line, pos, Magnitude(count));
            } else if (!skip) {
                InsertBytes(line, pos, text, static_cast<int>(text.size()));
            }
            return p + 8 + used;
        }
        case UNDO_REPLACE_BYTES: {
            const int line = ReadI32(area, p);
            const int pos = ReadU16(area, p + 4);
            const int oldCount = ReadI16(area, p + 6);
            const int newCount = ReadI16(area, p + 8);
            // The stored size of the old text is needed to find the new one, so it is unpacked
            // first in either direction.
            std::uint32_t used = unpack(&text, p + 12, oldCount);
            used += unpack(&second, p + 12 + used, newCount);
            if (undo) {
                ReplaceBytes(line, pos + 1, Magnitude(newCount), text, Magnitude(oldCount));
            } else if (!skip) {
                ReplaceBytes(line, pos + 1, Magnitude(oldCount), second, Magnitude(newCount));
            }
            return p + 12 + used;
        }
        case UNDO_INSERT_LINE: {
            const int line = ReadI32(area, p);
            if (undo) {
                RemoveInsertedLine(line);
            } else if (!skip) {
                InsertEmptyLines(line);
            }
            return p + 4;
        }
        case UNDO_APPEND_LINES: {
            const int line = ReadI32(area, p);
            const int count = ReadI32(area, p + 4);
            if (undo) {
                for (int i = 0; i < count; ++i) {
                    RemoveInsertedLine(line - i);
                }
            } else if (!skip) {
                InsertEmptyLines(line);
            }
            return p + 8;
        }
        case UNDO_REPLACE_WIDTH: {
            const int line = ReadI32(area, p);
            const int pos = ReadU16(area, p + 4);
            const int runLength = ReadI16(area, p + 6);
            const int shift = ReadI16(area, p + 8);
            const int len = Magnitude(runLength);
            const std::uint32_t used =
                unpack(&text, p + 12, runLength < 0 ? -Magnitude(shift) : Magnitude(shift));
            // Undone in place: the run goes back and the bytes it passed over are written back (fillers the
            // shift cut off the line's end were given back before, by their own deletion record). Going
            // through a deletion and an insertion instead would store the line and cut soft spaces of the
            // run.
            if (undo) {
                // With pos 10, len 4 and shift 2 the run now lies at 12; it moves back to 10 and
                // the two saved bytes return to 14, behind it. With shift -2 it lies at 8, moves
                // to 10, and the saved bytes return to 8, in front of it.
                ShiftRun(line, pos + shift, len, -shift, true);
                OverwriteBytes(line, shift > 0 ? pos + len : pos + shift, text);
            } else if (!skip) {
                ShiftBytes(line, pos, len, shift);
            }
            return p + 12 + used;
        }
        case UNDO_LINE_END_KIND:
            if (!skip) {
                SetLineEndKind(ReadI32(area, p), 0x7F);
            }
            return p + 4;
        case UNDO_DELETE_EMPTY_LINE: {
            const int line = ReadI32(area, p);
            if (undo) {
                // The line has to exist before its end kind can be set.
                InsertEmptyLines(line);
                SetLineEndKind(line, area[p + 4]);
            } else if (!skip) {
                DeleteLine(line, false);
            }
            return p + 8;
        }
        case UNDO_DELETE_LINE: {
            const int line = ReadI32(area, p);
            const int kindByte = area[p + 4];
            const int count = ReadI16(area, p + 6);
            const std::uint32_t used = unpack(skip ? nullptr : &text, p + 8, count);
            if (undo) {
                InsertEmptyLines(line);
                SetLineEndKind(line, kindByte);
                InsertBytes(line, 0, text, static_cast<int>(text.size()));
            } else if (!skip) {
                DeleteLine(line, true);
            }
            return p + 8 + used;
        }
        case UNDO_MOVE_LINE: {
            const int a = ReadI32(area, p);
            const int b = ReadI32(area, p + 4);
            if (undo) {
                // The target of a move counts lines before the moved one is taken out. Moving 2 to
                // 5 leaves the line at 4, so it goes back with MoveLine(4, 2); moving 5 to 2
                // leaves it at 2, and MoveLine(2, 6) puts it back at 5.
                if (b > a) {
                    MoveLine(b - 1, a);
                } else {
                    MoveLine(b, a + 1);
                }
            } else if (!skip) {
                MoveLine(a, b);
            }
            return p + 8;
        }
        case UNDO_LINE_CYCLE: {
            const std::uint32_t count = ReadU32(area, p);
            // The count is held against its limit before it is multiplied, and the list must end
            // inside the area, since the loop below reads it straight from there.
            if (count > kMaxCycleRecordLines || p + 4 + 4 * count > area.size()) {
                ReportDamagedRecord();
                return 0;
            }
            if (!skip) {
                std::vector<std::int32_t> cycle(count);
                for (std::uint32_t j = 0; j < count; ++j) {
                    cycle[j] = ReadI32(area, p + 4 + 4 * j);
                    // All line numbers are checked before the rotation, so a damaged record
                    // changes no line at all.
                    if (!LineExists(cycle[j])) {
                        ReportDamagedRecord();
                        return 0;
                    }
                }
                m_lines.RotateLines(cycle, undo);
            }
            return p + 4 + 4 * count;
        }
        case UNDO_COPY_LINE: {
            const int a = ReadI32(area, p);
            const int b = ReadI32(area, p + 4);
            if (undo) {
                RemoveInsertedLine(b);
            } else if (!skip) {
                CopyLine(a, b);
            }
            return p + 8;
        }
        default:
            if (kind >= UNDO_OBJECT_DELETED && kind <= UNDO_ITEM_MOVED) {
                const std::uint32_t size = FixedUndoPayloadSize(kind);
                // Unlike text records, object records are passed on for Skip as well, so the
                // handler also hears of those that CompactUndo is about to drop.
                OnObjectRecord(action, kind, area.subspan(p, size));
                return p + size;
            }
            ReportDamagedRecord();
            return 0;
    }
}

void CZOLTDoc::RestoreStateFromHeader(std::uint32_t header, int& caretLine, int& caretColumn) {
    auto area = Area();
    caretLine = ReadI32(area, header + undo_header::kCaretLine);
    caretColumn = ReadU16(area, header + undo_header::kCaretColumn);
    m_block.type = static_cast<std::int8_t>(ReadI16(area, header + undo_header::kBlockType));
    m_block.lineCount = ReadI32(area, header + undo_header::kLineCount);
    m_block.startLine = ReadI32(area, header + undo_header::kStartLine);
    m_block.startColumn = ReadI16(area, header + undo_header::kStartColumn);
    m_block.endColumn = ReadI16(area, header + undo_header::kEndColumn);
}

// Takes back the last undoable group, newest record first, and returns the caret from its header.
// The group's bytes stay in place below m_nUndoEnd, which is what lets Redo replay it.
void CZOLTDoc::Undo(int& caretLine, int& caretColumn) {
    m_bRecording = 0;
    if (m_bCanUndo == 0) {
        PostStatusMessage(kNothingToUndo);
        m_bRecording = 1;
        return;
    }
    auto area = Area();
    m_block.type = BLOCK_NONE;
    const std::uint32_t group = m_nUndoGroup;
    const std::uint32_t first = group + kHeader;
    std::uint32_t record = m_nUndoLastRecord;
    while (record >= first) {
        const std::uint32_t back = ReadU16(area, record + undo_record::kBackDistance);
        // A damaged record is reported but does not stop the walk, because the way back uses the
        // stored distance and not the record's size.
        if (IsUndoKind(area[record])) {
            ReplayRecord(record, ObjectRecordAction::Undo);
        } else {
            ReportDamagedRecord();
        }
        // The first record's distance leads out of the group to the previous group's last record:
        // from 180 with a distance of 80 to 100. A distance of 0 or one beyond the start of the
        // area ends the walk, which could otherwise loop or wrap round.
        if (record == first || back == 0 || back > record) {
            record = back <= record ? record - back : 0;
            break;
        }
        record -= back;
    }
    m_nUndoLastRecord = record;
    m_nUndoWrite = group;
    if (group == 0) {
        m_bCanUndo = 0;
        m_nUndoLastRecord = 0;
        // Every recorded step is undone. That is the unedited text only if no older group was
        // dropped on the way.
        if (m_bUndoIncomplete == 0) {
            m_bEdited = 0;
        }
    } else {
        const std::uint32_t back = ReadU32(area, group + undo_header::kBackOffset);
        m_nUndoGroup = back <= group ? group - back : 0;
    }
    --m_nUndoableGroups;
    UpdateModifiedFromSavePoint();
    RestoreStateFromHeader(group, caretLine, caretColumn);
    OnTextEdited();
    m_bRecording = 1;
}

// Replays the group that starts at m_nUndoWrite, forwards from its first record, and makes it the
// last undoable one again.
void CZOLTDoc::Redo(int& caretLine, int& caretColumn) {
    if (!HasJournal()) {
        PostStatusMessage(kNothingToRedo);
        return;
    }
    m_bRecording = 0;
    auto area = Area();
    const std::uint32_t group = m_nUndoWrite;
    // The size is read only when a whole header lies below m_nUndoEnd. A group with an impossible
    // size is treated as if nothing were left to redo.
    const std::uint32_t size = group + kHeader <= m_nUndoEnd ? ReadU32(area, group + undo_header::kSize) : 0;
    if (m_nUndoEnd == m_nUndoWrite || size < kHeader || group + size > m_nUndoEnd) {
        PostStatusMessage(kNothingToRedo);
        m_bRecording = 1;
        return;
    }
    m_block.type = BLOCK_NONE;
    m_nUndoGroup = group;
    m_nUndoWrite = group + size;
    for (std::uint32_t record = group + kHeader; record < m_nUndoWrite;) {
        // Set at each step, so that after the loop it names the group's last record, where the
        // next Undo starts.
        m_nUndoLastRecord = record;
        const std::uint32_t next = ReplayRecord(record, ObjectRecordAction::Redo);
        if (next == 0) {
            break;
        }
        record = next;
    }
    // The state after this group equals the state in which the next one began, so the next header
    // supplies it. Behind the newest group there is no header, and m_undoAfter from EndUndoGroup
    // takes its place.
    if (m_nUndoWrite != m_nUndoEnd) {
        RestoreStateFromHeader(m_nUndoWrite, caretLine, caretColumn);
    } else {
        caretLine = m_undoAfter.caretLine;
        caretColumn = m_undoAfter.caretColumn;
        m_block.type = static_cast<std::int8_t>(m_undoAfter.blockType);
        m_block.lineCount = m_undoAfter.blockLineCount;
        m_block.startLine = m_undoAfter.blockStartLine;
        m_block.startColumn = m_undoAfter.blockStartColumn;
        m_block.endColumn = m_undoAfter.blockEndColumn;
    }
    m_bCanUndo = 1;
    ++m_nUndoableGroups;
    UpdateModifiedFromSavePoint();
    m_bEdited = 1;
    OnTextEdited();
    m_bRecording = 1;
}

// ---- Dropping old groups
// ------------------------------------------------------------------------------------

int CZOLTDoc::CompactUndo() {
    // Frees room by dropping whole groups from the front until kUndoDropStep bytes are reached.
    // The group at m_nUndoGroup, open or last closed, is never dropped; if it is the first one
    // there is nothing to free and the result is 0.
    if (m_nUndoGroup == 0) {
        return 0;
    }
    auto area = Area();
    std::uint32_t dropped = 0;
    int groups = 0;
    while (dropped < kUndoDropStep && dropped != m_nUndoGroup) {
        const std::uint32_t size = ReadU32(area, dropped + undo_header::kSize);
        if (size < kHeader || dropped + size > m_nUndoGroup) {
            break;  // a damaged header: keep what follows
        }
        // The header's size alone would be enough to drop the group. The records are walked so
        // that OnObjectRecord sees each object record with Skip before its bytes are overwritten.
        for (std::uint32_t record = dropped + kHeader; record < dropped + size;) {
            const std::uint32_t next = ReplayRecord(record, ObjectRecordAction::Skip);
            if (next == 0) {
                break;
            }
            record = next;
        }
        dropped += size;
        ++groups;
    }
    if (dropped == 0) {
        return 0;
    }
    std::memmove(area.data(), area.data() + dropped, m_nUndoWrite - dropped);
    m_nUndoWrite -= dropped;
    m_nUndoGroup -= dropped;
    // When the open group has no record yet, the last record may lie in a dropped group. It then
    // becomes 0, and the next record gets the distance kHeader, as in a fresh journal.
    m_nUndoLastRecord = m_nUndoLastRecord >= dropped ? m_nUndoLastRecord - dropped : 0;
    // While a group is open m_nUndoEnd stays behind m_nUndoWrite, so it is raised to at least the
    // write position. Bytes beyond m_nUndoWrite are not moved along.
    m_nUndoEnd = m_nUndoEnd >= dropped ? std::max(m_nUndoEnd - dropped, m_nUndoWrite) : m_nUndoWrite;
    // The kept group at offset 0 starts the chain: its back offset and its first record's back distance
    // lead nowhere but to its own header.
    WriteU32(area, undo_header::kBackOffset, 0);
    // An open group still has size 0 in its header, so its end is taken from m_nUndoWrite. The
    // back distance is rewritten only if a record is really there.
    const std::uint32_t firstEnd = m_nUndoGroup == 0 ? m_nUndoWrite : ReadU32(area, undo_header::kSize);
    if (firstEnd >= kHeader + kHead) {
        WriteU16(area, kHeader + undo_record::kBackDistance, kHeader);
    }
    m_nUndoableGroups -= groups;
    // The save point counts groups from the front, so it moves with them: 7 becomes 2 after five
    // are dropped. Below 0 the saved text lies in the dropped part and Undo can no longer reach
    // it.
    m_nSavePoint -= groups;
    if (m_nSavePoint < 0) {
        InvalidateSavePoint();
    }
    return 1;
}

// The byte-level text primitives of the document: each keeps the undo journal, the block and the line
// array's changed range in step with the text.

#include <algorithm>
#include <cstring>
#include <vector>

#include "document/literal_edit_steps.h"
#include "document/table_cell.h"
#include "document/zolt_doc.h"
#include "platform/api/message_box.h"
#include "textlib/char_class.h"
#include "textlib/display_width.h"
#include "textlib/line_break.h"
#include "textlib/line_limit.h"

namespace {

// "本操作引起行长超界,丢失文字了,请撤销操作!"
constexpr const char* kLineTooLongWarning =
    "\xB1\xBE\xB2\xD9\xD7\xF7\xD2\xFD\xC6\xF0\xD0\xD0\xB3\xA4\xB3\xAC\xBD\xE7,"
    "\xB6\xAA\xCA\xA7\xCE\xC4\xD7\xD6"
    "\xC1\xCB,\xC7\xEB\xB3\xB7\xCF\xFA\xB2\xD9\xD7\xF7!";

// A line without text is just its kind byte. The array has no closing NUL, so its users pass the
// length 1 explicitly.
constexpr char kEmptyLine[] = {static_cast<char>(LINE_HARD)};

// Without a NUL the whole view comes back.
std::string_view UpToNul(std::string_view bytes) {
    const std::size_t nul = bytes.find('\0');
    return nul == std::string_view::npos ? bytes : bytes.substr(0, nul);
}

// Length of the common beginning of a and b, whole characters only (a's units decide).
int CommonHead(std::string_view a, std::string_view b) {
    const std::size_t limit = std::min(a.size(), b.size());
    // This is the first byte that differs, which may be the second half of a two-byte character.
    const auto differ = static_cast<std::size_t>(
        std::mismatch(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(limit), b.begin()).first -
        a.begin());
    // Whether a byte leads or trails can be told only by walking from the start. For B1 BE against
    // B1 BF the first difference is at 1, the unit at 0 needs two bytes, so the result is 0 and
    // the character is not split.
    std::size_t i = 0;
    while (i < differ) {
        const std::size_t unit = IsLeadByte(static_cast<unsigned char>(a[i])) ? 2 : 1;
        if (i + unit > differ) {
            break;
        }
        i += unit;
    }
    return static_cast<int>(i);
}

// Counts up to limit bytes equal to byte and stops at the end of text, so limit may be larger than
// the text.
int CountLeading(std::string_view text, char byte, int limit) {
    int n = 0;
    while (n < limit && static_cast<std::size_t>(n) < text.size() &&
           text[static_cast<std::size_t>(n)] == byte) {
        ++n;
    }
    return n;
}

// Recording off for the scope: the line operations that undo replays or that are recorded as one record.
class RecordingOff {
public:
    // The flag's earlier value is put back rather than a fixed 1, so scopes can nest and a scope
    // entered with recording already off leaves it off.
    explicit RecordingOff(int& flag) : m_flag(flag), m_saved(flag) { m_flag = 0; }
    ~RecordingOff() { m_flag = m_saved; }
    RecordingOff(const RecordingOff&) = delete;
    RecordingOff& operator=(const RecordingOff&) = delete;

private:
    int& m_flag;
    int m_saved;
};

}  // namespace

// Returns a view into the stored line without its kind byte, or an empty view for a line that does
// not exist. Positions in this text are one less than positions in the stored line, hence the + 1
// wherever stored bytes are addressed. The view must be taken again after a step that may change
// the line, RecordLineTail included.
std::string_view CZOLTDoc::TextOf(int line) const {
    if (!LineExists(line)) {
        return {};
    }
    std::string_view whole = m_lines.GetAt(line);
    return whole.empty() ? whole : whole.substr(1);
}

// Puts the line's present kind byte in front of new text, so an edit of the text keeps the way the
// line ends. The line has to exist; a stored line without even a kind byte counts as a hard one.
std::string CZOLTDoc::BuildLine(int line, std::string_view text) const {
    std::string built;
    built.reserve(text.size() + 1);
    const std::string_view old = m_lines.GetAt(line);
    built.push_back(old.empty() ? static_cast<char>(LINE_HARD) : old[0]);
    built.append(text);
    return built;
}

// Called before edits that a temporary block does not outlive. A block that has shrunk to no lines
// is dropped as well, so the code after it can rely on at least one line.
void CZOLTDoc::DropTemporaryBlock() {
    if (m_block.type == BLOCK_TEMP || m_block.lineCount <= 0) {
        m_block.type = BLOCK_NONE;
    }
}

// A document flagged as temporary loses the text without a message box.
void CZOLTDoc::WarnLineCut() const {
    if ((m_nDocFlags & DOCFLAG_TEMPORARY) == 0) {
        ShowMessageBox(kLineTooLongWarning, MessageBoxIcon::kExclamation);
    }
}

// The common last step of the edits: built is a kind byte and text, and what gets stored is the
// text up to its first NUL, fitted to the line limit. Callers record their own change first, so
// the record for a cut-off tail made here follows it in the journal.
void CZOLTDoc::StoreLine(int line, std::string built) {
    if (!LineExists(line)) {
        return;
    }
    const char kind = built.empty() ? static_cast<char>(LINE_HARD) : built[0];
    std::string text = built.empty() ? std::string() : built.substr(1);
    text.resize(UpToNul(text).size());
    // Another program's UTF-8 text opened as its bytes keeps every byte the user did not delete: the unit
    // rules would take the last byte of a sequence for a lone lead byte, and blanks at its end are its own.
    const bool keepBytes = m_plainTextForm.encoding == PlainTextEncoding::Bytes && m_plainTextForm.KeepsForm();
    // The copy has to be taken before FitLineText, which shortens text in place. It is put back
    // only when no tail came off, so a line over the limit is cut in this mode too.
    std::string whole = keepBytes ? text : std::string();
    if (const std::string tail = FitLineText(text); tail.empty() && keepBytes) {
        text = std::move(whole);
    } else if (!tail.empty()) {
        // The lost tail is journalled as a deleted line at line + 1, so undoing brings it back as
        // a line of its own below this one. The payload is the line number in 4 bytes, the kind, a
        // zero byte, a 16-bit length field and the text.
        if (m_bRecording != 0 &&
            ReserveUndoRecord(UNDO_DELETE_LINE, 8 + static_cast<std::uint32_t>(tail.size()))) {
            const std::uint32_t payload = m_nUndoWrite;
            WriteU32(Area(), payload, static_cast<std::uint32_t>(line + 1));
            Area()[payload + 4] = static_cast<std::uint8_t>(kind);
            Area()[payload + 5] = 0;
            // The write position passes the 8-byte header before PackText runs, and PackText's
            // result then goes back into the header at payload + 6; that is why the payload's
            // start is kept.
            m_nUndoWrite += 8;
            WriteU16(Area(), payload + 6, static_cast<std::uint16_t>(PackText(tail)));
        }
        WarnLineCut();
    }
    // The maximum only grows here; shortening the longest line does not lower it.
    if (static_cast<int>(text.size()) > m_nMaxLineLength) {
        m_nMaxLineLength = static_cast<int>(text.size());
    }
    std::string stored;
    stored.reserve(text.size() + 1);
    stored.push_back(kind);
    stored.append(text);
    m_lines.SetAt(line, std::move(stored));
}

// Inserts bytes at pos, creating the line when it lies past the end and padding with blanks when
// pos lies past the text. A negative n takes the bytes up to a NUL, otherwise at most n of those
// supplied. The order matters: tail, block and record are dealt with while the old text is still
// stored, and StoreLine comes last.
void CZOLTDoc::InsertBytes(int line, int pos, std::string_view bytes, int n) {
    if (line < 0 || pos < 0) {
        return;
    }
    // A copy, since the bytes may come from a line of this document that the next steps move.
    const std::string inserted(n < 0 ? UpToNul(bytes)
                                     : bytes.substr(0, std::min(bytes.size(), static_cast<std::size_t>(n))));
    bytes = inserted;
    // Adds as many empty lines as are needed for this line to exist, since the steps below read
    // it.
    if (line > m_lines.GetUpperBound()) {
        InsertEmptyLines(line);
    }
    RecordLineTail(line);
    const std::string_view text = TextOf(line);
    const auto length = static_cast<int>(text.size());
    // The block is told both the byte count and the display width, as the two can differ for the
    // same text.
    AdjustBlockForInsert(line, pos, static_cast<int>(bytes.size()),
                         GetTextColumns(bytes, static_cast<int>(bytes.size())));
    RecordInsertBytes(line, pos, bytes);
    std::string built;
    built.reserve(static_cast<std::size_t>(std::max(length, pos)) + bytes.size() + 1);
    built.push_back(m_lines.GetAt(line).empty() ? static_cast<char>(LINE_HARD) : m_lines.GetAt(line)[0]);
    if (pos < length) {
        built.append(text.substr(0, static_cast<std::size_t>(pos)));
        built.append(bytes);
        built.append(text.substr(static_cast<std::size_t>(pos)));
    } else {
        // With a length of 3 and pos 5, two blanks fill the gap before the new bytes. When pos
        // equals the length the gap is zero and this is a plain append.
        built.append(text);
        built.append(static_cast<std::size_t>(pos - length), ' ');
        built.append(bytes);
    }
    StoreLine(line, std::move(built));
}

// Inserts one empty hard line before index, or, when index lies past the last line, as many as
// make index the new last line. The block is adjusted first, against the old line numbers.
void CZOLTDoc::InsertEmptyLines(int index) {
    if (index < 0) {
        return;
    }
    const int upper = m_lines.GetUpperBound();
    if (m_block.startLine > upper) {
        m_block.type = BLOCK_NONE;
    }
    DropTemporaryBlock();
    if (m_block.type != BLOCK_NONE) {
        if (m_block.LastLine() > upper) {
            m_block.lineCount = upper - m_block.startLine + 1;
        }
        if (m_block.startLine < index && index <= m_block.LastLine()) {
            ++m_block.lineCount;
        } else if (index <= m_block.startLine) {
            ++m_block.startLine;
        }
    }
    // A gap needs its own record, which carries the number of lines added; appending directly
    // after the last line is an ordinary one-line insertion.
    if (index > upper + 1) {
        if (m_bRecording != 0 && ReserveUndoRecord(UNDO_APPEND_LINES, 8)) {
            WriteU32(Area(), m_nUndoWrite, static_cast<std::uint32_t>(index));
            WriteU32(Area(), m_nUndoWrite + 4, static_cast<std::uint32_t>(index - upper));
            m_nUndoWrite += 8;
        }
    } else if (m_bRecording != 0 && ReserveUndoRecord(UNDO_INSERT_LINE, 4)) {
        WriteU32(Area(), m_nUndoWrite, static_cast<std::uint32_t>(index));
        m_nUndoWrite += 4;
    }
    if (index > upper) {
        m_lines.InsertAt(upper + 1, std::string_view(kEmptyLine, 1), index - upper);
    } else {
        m_lines.InsertAt(index, std::string_view(kEmptyLine, 1));
    }
}

// The sign of n picks the filler: 3 inserts three blanks, -3 three soft spaces. Recording, block
// and padding are left to InsertBytes.
void CZOLTDoc::InsertFill(int line, int pos, int n) {
    if (n == 0 || line < 0) {
        return;
    }
    const std::string fill(static_cast<std::size_t>(n > 0 ? n : -n),
                           n > 0 ? ' ' : static_cast<char>(SOFT_SPACE));
    InsertBytes(line, pos, fill, static_cast<int>(fill.size()));
}

// Deletes up to n bytes from pos; a count reaching past the text is cut to its end, and a start at
// or past the end changes no text. The record is made from the old text before the line is stored.
void CZOLTDoc::DeleteBytes(int line, int pos, int n) {
    if (!LineExists(line) || pos < 0) {
        return;
    }
    RecordLineTail(line);
    const std::string_view text = TextOf(line);
    const auto length = static_cast<int>(text.size());
    if (pos >= length) {
        return;
    }
    n = std::min(n, length - pos);
    if (n <= 0) {
        return;
    }
    AdjustBlockForDelete(line, pos, n);
    int recordStart = pos;
    // When nothing but blanks follows the deleted bytes, the blanks before pos become the line's
    // end and are cut by StoreLine. The record therefore starts at those blanks: deleting "cd"
    // from "ab  cd" leaves "ab" and records "  cd" from position 2, so undo has the exact fillers.
    if (GetTrimmedLength(text) <= pos + n) {
        int walked = pos;
        FindBlankRuns(text, walked);
        recordStart = walked;
    }
    RecordDeleteBytes(
        line, recordStart,
        text.substr(static_cast<std::size_t>(recordStart), static_cast<std::size_t>(pos + n - recordStart)));
    std::string built = BuildLine(line, text.substr(0, static_cast<std::size_t>(pos)));
    built.append(text.substr(static_cast<std::size_t>(pos + n)));
    StoreLine(line, std::move(built));
}

// Overwrites bytes without changing the line's length and bypasses StoreLine, so nothing is cut or
// fitted. A range that does not lie wholly within the text is refused.
void CZOLTDoc::ReplaceBytesInPlace(int line, int pos, std::string_view bytes) {
    std::string_view text = TextOf(line);
    // pos is checked against the size first, because the unsigned subtraction after it would wrap
    // around for a larger pos.
    if (pos < 0 || static_cast<std::size_t>(pos) > text.size() || bytes.size() > text.size() - pos) {
        return;
    }
    // Equal characters at the front are left out of the record and the write; if everything is
    // equal, neither takes place.
    const auto same =
        static_cast<std::size_t>(CommonHead(text.substr(static_cast<std::size_t>(pos), bytes.size()), bytes));
    if (same == bytes.size()) {
        return;
    }
    // Cutting the blanks the line ends in leaves the bytes before them where they are.
    if (m_bRecording != 0 && static_cast<std::size_t>(pos) + bytes.size() <= StoredTextLength(text)) {
        RecordLineTail(line);
        text = TextOf(line);
    }
    const std::string_view old = text.substr(static_cast<std::size_t>(pos), bytes.size());
    DropTemporaryBlock();
    RecordReplaceBytes(line, pos + static_cast<int>(same), old.substr(same), bytes.substr(same));
    m_lines.OverwriteAt(line, static_cast<std::size_t>(pos) + same + 1, bytes.substr(same));
}

// Replaces oldCount bytes at the 1-based position |pos1|. A negative pos1 asks for |newCount| soft
// spaces, otherwise a negative newCount asks for blanks, otherwise bytes are used: pos1 -5 with
// newCount 3 puts three soft spaces at offset 4. The result is -1 for a negative line and 0 in the
// other cases, including a pos1 of 0, which does nothing.
int CZOLTDoc::ReplaceBytes(int line, int pos1, int oldCount, std::string_view bytes, int newCount) {
    if (line < 0) {
        return -1;
    }
    const bool softFill = pos1 < 0;
    const bool blankFill = !softFill && newCount < 0;
    newCount = newCount < 0 ? -newCount : newCount;
    int pos = (pos1 < 0 ? -pos1 : pos1) - 1;
    if (pos < 0) {
        return 0;
    }
    std::string newBytes;
    if (softFill) {
        newBytes.assign(static_cast<std::size_t>(newCount), static_cast<char>(SOFT_SPACE));
    } else if (blankFill) {
        newBytes.assign(static_cast<std::size_t>(newCount), ' ');
    } else {
        newBytes.assign(bytes.substr(0, std::min(bytes.size(), static_cast<std::size_t>(newCount))));
        // The count follows the bytes really supplied, so a newCount larger than bytes cannot skew
        // the lengths compared and recorded below.
        newCount = static_cast<int>(newBytes.size());
    }
    if (const std::string_view text = TextOf(line); LineExists(line) && pos < static_cast<int>(text.size()) &&
        std::min(oldCount, static_cast<int>(text.size()) - pos) == newCount &&
        text.substr(static_cast<std::size_t>(pos), newBytes.size()) == newBytes) {
        return 0;  // the same bytes: nothing changes and nothing is recorded
    }
    // This comes after the test for identical bytes, so that a replacement without effect leaves
    // the journal untouched. The text is read again because the tail may have been cut.
    RecordLineTail(line);
    const std::string_view text = TextOf(line);
    const auto length = static_cast<int>(text.size());
    if (LineExists(line) && pos < length) {
        oldCount = std::clamp(oldCount, 0, length - pos);
        if (oldCount > 0 && newCount > 0) {
            const std::string_view old =
                text.substr(static_cast<std::size_t>(pos), static_cast<std::size_t>(oldCount));
            // Skipping the equal front narrows the record and the block's adjustment: "abcd"
            // replaced by "abxy" at 10 becomes "cd" by "xy" at 12. If only oldCount drops to 0,
            // what remains is an insertion, handled at the end; if only newCount does, it is a
            // deletion.
            int same = 0;
            if (softFill) {
                same = CountLeading(old, static_cast<char>(SOFT_SPACE), newCount);
            } else if (blankFill) {
                same = CountLeading(old, ' ', newCount);
            } else {
                same = CommonHead(old, newBytes);
            }
            pos += same;
            oldCount -= same;
            newCount -= same;
            newBytes.erase(0, static_cast<std::size_t>(same));
            if (oldCount == 0 && newCount == 0) {
                return 0;
            }
        }
    } else {
        // Past the end of the text there is nothing to replace, so the call turns into an
        // insertion, which pads up to pos.
        oldCount = 0;
    }
    if (oldCount > 0) {
        // For the block a replacement is a deletion followed by an insertion at the same position.
        AdjustBlockForDelete(line, pos, oldCount);
        if (newCount > 0) {
            // The width matters only to a block with columns (none and line blocks ignore insertions).
            const bool columnsIgnored = m_block.type == BLOCK_NONE || m_block.type == BLOCK_LINE;
            AdjustBlockForInsert(
                line, pos, newCount,
                softFill || blankFill || columnsIgnored ? newCount : GetTextColumns(newBytes, newCount));
        }
        if (!LiteralEditSteps::Active() && oldCount == newCount && pos + oldCount < length &&
            !IsBlank(static_cast<unsigned char>(text.back())) && newBytes.find('\0') == std::string::npos &&
            GetTrimmedLength(text) == length) {
            // As many bytes as before, the line keeping its last byte, which is no blank, and no NUL before
            // it: the record starts at pos, nothing is cut from the end, and the new bytes go where the old
            // stood.
            RecordReplaceBytes(line, pos,
                               text.substr(static_cast<std::size_t>(pos), static_cast<std::size_t>(oldCount)),
                               newBytes);
            m_lines.OverwriteAt(line, static_cast<std::size_t>(pos) + 1, newBytes);
            return 0;
        }
        std::string built = BuildLine(line, text.substr(0, static_cast<std::size_t>(pos)));
        built.append(newBytes);
        built.append(text.substr(static_cast<std::size_t>(pos + oldCount)));
        // When the blanks and fillers before the replacement are cut off with it, the record starts where the
        // kept text ends, so that undoing it gives back fillers as fillers.
        const int kept = GetTrimmedLength(std::string_view(built).substr(1));
        // Overwriting "cd" in "ab  cd" with two blanks leaves only "ab" as kept text, so kept is 2
        // while pos is 4. The record then starts at 2, with "  cd" as the old bytes and four
        // blanks as the new ones.
        const int recordStart = std::min(kept, pos);
        const std::string oldRecord(text.substr(static_cast<std::size_t>(recordStart),
                                                static_cast<std::size_t>(pos + oldCount - recordStart)));
        const std::string newRecord = std::string(text.substr(static_cast<std::size_t>(recordStart),
                                                              static_cast<std::size_t>(pos - recordStart))) +
                                      newBytes;
        if (oldCount == newCount) {
            RecordReplaceBytes(line, recordStart, oldRecord, newRecord);
            // With an unchanged length the line needs StoreLine only for a blank at its end, which
            // has to be cut; otherwise it is stored as built.
            if (built.size() > 1 && IsBlank(static_cast<unsigned char>(built.back()))) {
                StoreLine(line, std::move(built));
            } else {
                m_lines.SetAt(line, built);
            }
        } else {
            // A plain deletion record fits only when it starts at pos. Otherwise the blanks before
            // pos stand in both the old and the new bytes, so the change is recorded as a
            // replacement even though newCount is 0.
            if (newCount == 0 && recordStart == pos) {
                RecordDeleteBytes(line, pos, oldRecord);
            } else {
                RecordReplaceBytes(line, recordStart, oldRecord, newRecord);
            }
            StoreLine(line, std::move(built));
        }
        return 0;
    }
    // Reached only when no old bytes are replaced. The block and the journal have not been touched
    // for this change yet; the insertion does both itself.
    if (newCount > 0) {
        if (softFill) {
            InsertFill(line, pos, -newCount);
        } else if (blankFill) {
            InsertFill(line, pos, newCount);
        } else {
            InsertBytes(line, pos, newBytes, newCount);
        }
    }
    return 0;
}

// With keepEnd false, blanks the shift leaves at the line's end are cut off.
int CZOLTDoc::ShiftBytes(int line, int pos, int len, int shift) {
    return ShiftRun(line, pos, len, shift, false);
}

// Moves len bytes at pos by shift within the line, over the bytes in the way, and blanks the
// places left behind: in "abcdef", pos 1, len 2 and shift 2 give "a  bcf". Returns 0, without
// shifting, when the run or its destination would leave the line, and 1 otherwise, a zero shift
// included.
int CZOLTDoc::ShiftRun(int line, int pos, int len, int shift, bool keepEnd) {
    if (len < 0 || pos < 0 || !LineExists(line)) {
        return 0;
    }
    // The tail goes first so that the bounds below are checked against the length the line really
    // keeps.
    RecordLineTail(line);
    const auto length = static_cast<int>(TextOf(line).size());
    const int e = pos + len;
    if (e > length || (shift > 0 && e + shift > length) || (shift < 0 && pos + shift < 0)) {
        return 0;
    }
    if (shift == 0) {
        return 1;
    }
    DropTemporaryBlock();
    if (m_block.type == BLOCK_RECT || m_block.type == BLOCK_CHAR) {
        BlockState& b = m_block;
        // A block on this one line is followed at both ends together. Its columns are sorted into
        // lo and hi for the tests and written back in their original direction, so a block marked
        // backwards stays so.
        if (b.lineCount == 1 && b.startLine == line) {
            const bool startIsLow = b.startColumn <= b.endColumn;
            int lo = startIsLow ? b.startColumn : b.endColumn;
            int hi = startIsLow ? b.endColumn : b.startColumn;
            bool dropped = false;
            if (shift < 0) {
                // The bytes from a to e are the ones touched. A block apart from them, or reaching
                // beyond them on both sides, keeps its columns. With pos 5, len 3 and shift -2, a
                // is 3 and e is 8: a block 5 to 7 moves to 3 to 5, while one over 3 to 5 held just
                // overwritten bytes and is dropped.
                const int a = pos + shift;
                if (lo < e && hi > a && !(lo < a && hi > e)) {
                    if (lo < a) {
                        hi = hi <= pos ? a : hi + shift;
                    } else if (lo < pos) {
                        if (hi > pos) {
                            hi += shift;
                        } else {
                            dropped = true;
                        }
                    } else {
                        lo += shift;
                        if (hi < e) {
                            hi += shift;
                        }
                    }
                }
            } else {
                // The mirror case: with pos 5, len 3 and shift 2, e is 8 and f is 10. A block 5 to
                // 7 moves to 7 to 9, one over 8 to 10 is dropped, and one over 8 to 12 now starts
                // at 10.
                const int f = e + shift;
                if (lo < f && hi > pos && !(lo < pos && hi > f)) {
                    if (lo < e) {
                        if (lo >= pos) {
                            lo += shift;
                        }
                        hi = hi < e ? hi + shift : f;
                    } else if (hi <= f) {
                        dropped = true;
                    } else {
                        lo = f;
                    }
                }
            }
            if (dropped) {
                b.type = BLOCK_NONE;
            } else {
                b.startColumn = startIsLow ? lo : hi;
                b.endColumn = startIsLow ? hi : lo;
            }
        } else if (b.type == BLOCK_CHAR) {
            // A character block over several lines has at most one end on this line to follow. A
            // column inside the run moves with it; one among the overwritten bytes goes to the far
            // edge of the touched range, a or f.
            auto follow = [&](std::int32_t& column) {
                if (shift < 0) {
                    const int a = pos + shift;
                    if (column >= a && column < e) {
                        column = column > pos ? column + shift : a;
                    }
                } else {
                    const int f = e + shift;
                    if (column >= pos && column < f) {
                        column = column < e ? column + shift : f;
                    }
                }
            };
            if (b.startLine == line) {
                follow(b.startColumn);
            }
            if (b.LastLine() == line) {
                follow(b.endColumn);
            }
        }
    }
    std::string stored(m_lines.GetAt(line));
    const int magnitude = shift < 0 ? -shift : shift;
    // farSide is where the overwritten bytes begin and vacated where the blanks will go; both
    // ranges are magnitude bytes long. The overwritten bytes are saved because undo cannot get
    // them back from the shifted line.
    const int farSide = shift > 0 ? e : pos + shift;
    const int vacated = shift > 0 ? pos : e + shift;
    const std::string saved =
        stored.substr(static_cast<std::size_t>(farSide) + 1, static_cast<std::size_t>(magnitude));
    if (len == 0) {
        // An empty run only blanks the bytes it passes: a same-length replacement, stored as one.
        const BlockState followed = m_block;
        // The position is 1-based and the negative count asks for blanks. ReplaceBytes would
        // adjust the block a second time, so the block already followed above is put back
        // afterwards.
        ReplaceBytes(line, vacated + 1, magnitude, {}, -magnitude);
        m_block = followed;
        return 1;
    }
    RecordShiftBytes(line, pos, len, shift, saved);
    // The run is copied out first, since its destination may overlap its old place. The blanks go
    // in last, over places the run has left.
    const std::string run = stored.substr(static_cast<std::size_t>(pos) + 1, static_cast<std::size_t>(len));
    stored.replace(static_cast<std::size_t>(pos + shift) + 1, run.size(), run);
    stored.replace(static_cast<std::size_t>(vacated) + 1, static_cast<std::size_t>(magnitude),
                   static_cast<std::size_t>(magnitude), ' ');
    // A line never ends in blanks or soft spaces: later stores would cut them without a record, and undo
    // could then bring soft spaces back only as blanks. What the shift leaves at the end is cut here and
    // recorded as a deletion.
    const std::size_t kept = StoredTextLength(std::string_view(stored).substr(1));
    if (!keepEnd && kept + 1 < stored.size()) {
        RecordDeleteBytes(line, static_cast<int>(kept), std::string_view(stored).substr(kept + 1));
        stored.resize(kept + 1);
    }
    m_lines.SetAt(line, stored);
    return 1;
}

// A raw write: nothing is recorded, the block is not adjusted, and blanks at the end stay. A
// caller that needs any of these has to see to it.
void CZOLTDoc::OverwriteBytes(int line, int pos, std::string_view bytes) {
    if (!LineExists(line) || pos < 0 || bytes.empty()) {
        return;
    }
    std::string stored(m_lines.GetAt(line));
    // The end counts the kind byte, so it compares directly with the stored size; a shorter line
    // is first filled up with blanks.
    const std::size_t end = static_cast<std::size_t>(pos) + 1 + bytes.size();
    if (stored.size() < end) {
        stored.resize(end, ' ');
    }
    stored.replace(static_cast<std::size_t>(pos) + 1, bytes.size(), bytes);
    m_lines.SetAt(line, stored);
}

// Moves n bytes from one line into another, padding the target with blanks when dstPos lies past
// its text. Both new lines are built before either is stored, because source and target are views
// into the stored lines. The two lines must exist and differ.
void CZOLTDoc::MoveText(int srcLine, int srcPos, int n, int dstLine, int dstPos) {
    if (!LineExists(srcLine) || !LineExists(dstLine) || srcLine == dstLine || n <= 0 || srcPos < 0 ||
        dstPos < 0) {
        return;
    }
    RecordLineTail(srcLine);
    RecordLineTail(dstLine);
    const std::string_view source = TextOf(srcLine);
    if (srcPos >= static_cast<int>(source.size())) {
        return;
    }
    n = std::min(n, static_cast<int>(source.size()) - srcPos);
    const std::string moved(source.substr(static_cast<std::size_t>(srcPos), static_cast<std::size_t>(n)));
    const std::string_view target = TextOf(dstLine);
    std::string into = BuildLine(dstLine, {});
    if (dstPos < static_cast<int>(target.size())) {
        into.append(target.substr(0, static_cast<std::size_t>(dstPos)));
        into.append(moved);
        into.append(target.substr(static_cast<std::size_t>(dstPos)));
    } else {
        into.append(target);
        into.append(static_cast<std::size_t>(dstPos) - target.size(), ' ');
        into.append(moved);
    }
    std::string built = BuildLine(srcLine, source.substr(0, static_cast<std::size_t>(srcPos)));
    built.append(source.substr(static_cast<std::size_t>(srcPos + n)));
    if (m_bRecording != 0) {
        // Storing the two lines cuts trailing blanks and soft spaces: those left before a moved-out tail, and
        // those the moved bytes end in when they land at the target's end. A move record alone would bring
        // them back as blanks, so such fillers are recorded as deleted from the source on either side of the
        // move: the fillers before, then the move of the bytes the target keeps, then the moved fillers.
        const int before =
            srcPos - static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(srcPos),
                                                            StoredTextLength(std::string_view(built).substr(1))));
        const int keptInTarget = static_cast<int>(StoredTextLength(std::string_view(into).substr(1))) - dstPos;
        const int cut = std::clamp(n - keptInTarget, 0, n);
        const int from = srcPos - before;
        RecordDeleteBytes(srcLine, from,
                          source.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(before)));
        // If the moved bytes are nothing but fillers that the target would cut, cut equals n and
        // there is no move to record; the deletion below covers them.
        if (n > cut && ReserveUndoRecord(UNDO_MOVE_TEXT, 16)) {
            const std::uint32_t payload = m_nUndoWrite;
            WriteU32(Area(), payload, static_cast<std::uint32_t>(srcLine));
            WriteU16(Area(), payload + 4, static_cast<std::uint32_t>(from));
            WriteU16(Area(), payload + 6, static_cast<std::uint32_t>(n - cut));
            WriteU32(Area(), payload + 8, static_cast<std::uint32_t>(dstLine));
            WriteU16(Area(), payload + 12, static_cast<std::uint32_t>(dstPos));
            WriteU16(Area(), payload + 14, 0);
            m_nUndoWrite += 16;
        }
        // Once the fillers before and the moved bytes are out of the source, the remaining fillers
        // stand at from, so this deletion starts there too.
        RecordDeleteBytes(srcLine, from, std::string_view(moved).substr(static_cast<std::size_t>(n - cut)));
    }
    AdjustBlockForDelete(srcLine, srcPos, n);
    StoreLine(srcLine, std::move(built));
    AdjustBlockForInsert(dstLine, dstPos, n, GetTextColumns(moved, n));
    StoreLine(dstLine, std::move(into));
}

// Past the last line there is no text to measure, so the column itself is the byte position.
int CZOLTDoc::DisplayToByteColumn(int line, int column, bool codesShown) const {
    if (line > m_lines.GetUpperBound()) {
        return column;
    }
    return ColumnToByte(TextOf(line), column, codesShown ? CodeDisplay::Shown : CodeDisplay::Hidden);
}

int CZOLTDoc::GetArmsAt(int line, int column, int direction) const {
    if (!LineExists(line) || column < 0) {
        return 0;
    }
    const std::string_view text = TextOf(line);
    int pos = ColumnToByte(text, column, CodeDisplay::Hidden);
    // The column may fall on the second half of a two-byte character; stepping back one byte gives
    // the lookup the start of that character.
    if (pos > 0 && IsCharStart(text, pos) == 0) {
        --pos;
    }
    return GetBoxArmsAt(text, pos, direction);
}

// Sets how the line ends. A kind other than soft or hard asks for a switch to the other one, and
// setting the kind already present records nothing. Kinds are compared by their low four bits.
void CZOLTDoc::SetLineEndKind(int line, int kind) {
    if (!LineExists(line)) {
        return;
    }
    std::string stored(m_lines.GetAt(line));
    if (stored.empty()) {
        stored.push_back(static_cast<char>(LINE_HARD));
    }
    const int present = static_cast<unsigned char>(stored[0]) & 0x0F;
    kind &= 0x0F;
    if (kind != LINE_SOFT && kind != LINE_HARD) {
        kind = present == LINE_SOFT ? LINE_HARD : LINE_SOFT;
    }
    if (present == kind) {
        return;
    }
    stored[0] = static_cast<char>(kind);
    // The record holds just the line number, not the kind that was replaced.
    if (m_bRecording != 0 && ReserveUndoRecord(UNDO_LINE_END_KIND, 4)) {
        WriteU32(Area(), m_nUndoWrite, static_cast<std::uint32_t>(line));
        m_nUndoWrite += 4;
    }
    m_lines.SetAt(line, stored);
}

// Removes a line and returns 0 only if it does not exist. With keepText the journal gets the
// line's visible text, otherwise just its kind, so a caller passing false must be able to do
// without the text or have recorded it elsewhere.
int CZOLTDoc::DeleteLine(int line, bool keepText) {
    if (!LineExists(line)) {
        return 0;
    }
    // The last remaining line is emptied instead of removed, so this method does not leave the
    // document without lines.
    if (m_lines.GetSize() == 1) {
        DeleteBytes(line, 0, static_cast<int>(TextOf(line).size()));
        return 1;
    }
    DropTemporaryBlock();
    // The block is corrected before the line goes, because the new end columns are worked out from
    // this line and its neighbour under the old numbering.
    if (m_block.type != BLOCK_NONE) {
        BlockState& b = m_block;
        int cellColumn = 0;
        const bool inCellColumn = b.type == BLOCK_CHAR && IsBlockInCellColumn(cellColumn) != 0;
        // The last line is tested before the first, so a one-line block is dropped here. Beyond
        // that check, line - 1 still belongs to the block and can be read.
        if (line == b.LastLine()) {
            --b.lineCount;
            if (b.lineCount <= 0) {
                b.type = BLOCK_NONE;
            } else if (b.type == BLOCK_CHAR) {
                // A block kept within a column of table cells ends at that cell's end in the line
                // above; other character blocks end at that line's end.
                const TableCell cell = inCellColumn ? CellAtColumn(TextOf(line - 1), cellColumn) : TableCell{};
                b.endColumn = cell.width != 0 ? cell.End() : static_cast<std::int32_t>(TextOf(line - 1).size());
            } else if (b.type == BLOCK_RECT) {
                // A rectangle's edge is kept by display column, not by byte: it is measured on the
                // deleted line and turned back into a byte position on the neighbour, whose
                // characters may have other widths.
                int position = b.endColumn;
                const int column = ByteToColumn(TextOf(line), position);
                b.endColumn = ColumnToByte(TextOf(line - 1), column, CodeDisplay::Hidden);
            }
        } else if (line == b.startLine) {
            // startLine stays as it is, since the following line moves up into its number; only
            // the count and the start column change.
            --b.lineCount;
            if (b.type == BLOCK_CHAR) {
                const TableCell cell = inCellColumn ? CellAtColumn(TextOf(line + 1), cellColumn) : TableCell{};
                b.startColumn = cell.width != 0 ? cell.start : 0;
            } else if (b.type == BLOCK_RECT) {
                int position = b.startColumn;
                const int column = ByteToColumn(TextOf(line), position);
                b.startColumn = ColumnToByte(TextOf(line + 1), column, CodeDisplay::Hidden);
            }
        } else if (line < b.startLine) {
            --b.startLine;
        } else if (line < b.LastLine()) {
            --b.lineCount;
        }
    }
    RecordLineTail(line);
    const std::string_view text = TextOf(line);
    const int visible = GetTrimmedLength(text);
    const char kind = m_lines.GetAt(line).empty() ? static_cast<char>(LINE_HARD) : m_lines.GetAt(line)[0];
    // A line of blanks counts as empty: its kind is enough for the record, and RecordLineTail has
    // already dealt with the blanks.
    if (!keepText || visible == 0) {
        if (m_bRecording != 0 && ReserveUndoRecord(UNDO_DELETE_EMPTY_LINE, 8)) {
            WriteU32(Area(), m_nUndoWrite, static_cast<std::uint32_t>(line));
            WriteU32(Area(), m_nUndoWrite + 4, static_cast<std::uint8_t>(kind));
            m_nUndoWrite += 8;
        }
    } else if (m_bRecording != 0 &&
               ReserveUndoRecord(UNDO_DELETE_LINE, 8 + static_cast<std::uint32_t>(visible))) {
        const std::uint32_t payload = m_nUndoWrite;
        WriteU32(Area(), payload, static_cast<std::uint32_t>(line));
        Area()[payload + 4] = static_cast<std::uint8_t>(kind);
        Area()[payload + 5] = 0;
        m_nUndoWrite += 8;
        WriteU16(Area(), payload + 6,
                 static_cast<std::uint16_t>(PackText(text.substr(0, static_cast<std::size_t>(visible)))));
    }
    m_lines.RemoveAt(line);
    return 1;
}

// DeleteLine would merely empty a sole line; removing it directly brings the array back to having
// no lines. Other lines go without their text being recorded.
void CZOLTDoc::RemoveInsertedLine(int line) {
    if (m_lines.GetSize() == 1 && line == 0) {
        m_lines.RemoveAt(0);
    } else {
        DeleteLine(line, false);
    }
}

// Moves line a to stand before line b, with b counted before the move; b equal to a or a + 1 would
// change nothing. One record with the original numbers stands for the deletion and insertion
// below, which therefore run with recording off.
int CZOLTDoc::MoveLine(int a, int b) {
    if (a < 0 || b < 0 || b == a || b == a + 1) {
        return 1;
    }
    if (m_bRecording != 0 && ReserveUndoRecord(UNDO_MOVE_LINE, 8)) {
        WriteU32(Area(), m_nUndoWrite, static_cast<std::uint32_t>(a));
        WriteU32(Area(), m_nUndoWrite + 4, static_cast<std::uint32_t>(b));
        m_nUndoWrite += 8;
    }
    RecordingOff off(m_bRecording);
    // Taken before the deletion. A line a that does not exist moves as an empty hard line.
    std::string copy = LineExists(a) ? std::string(m_lines.GetAt(a)) : std::string(kEmptyLine, 1);
    if (LineExists(a)) {
        DeleteLine(a, false);
        if (a < b) {
            --b;
        }
    }
    InsertEmptyLines(b);
    m_lines.SetAt(b, std::move(copy));
    return 1;
}

// Rearranges order.size() lines from first on, where order[i] is the offset of the line that comes
// to first + i. It returns 0 before changing anything unless the range exists and order names each
// offset once.
int CZOLTDoc::ReorderLines(int first, std::span<const int> order) {
    const int n = static_cast<int>(order.size());
    if (first < 0 || n > m_lines.GetSize() - first) {
        return 0;
    }
    std::vector<bool> seen(order.size(), false);
    for (const int source : order) {
        if (source < 0 || source >= n || seen[static_cast<std::size_t>(source)]) {
            return 0;
        }
        seen[static_cast<std::size_t>(source)] = true;
    }
    // Each cycle of the order goes round once; a cycle longer than a record holds is split into pieces that
    // share their end lines, the first piece closing on its own start.
    std::vector<std::int32_t> cycle;
    auto rotate = [&] {
        // A line that stays in place forms a cycle of one and needs neither a record nor a move.
        if (cycle.size() < 2) {
            return;
        }
        if (m_bRecording != 0 &&
            ReserveUndoRecord(UNDO_LINE_CYCLE, 4 + 4 * static_cast<std::uint32_t>(cycle.size()))) {
            WriteU32(Area(), m_nUndoWrite, static_cast<std::uint32_t>(cycle.size()));
            m_nUndoWrite += 4;
            for (const std::int32_t line : cycle) {
                WriteU32(Area(), m_nUndoWrite, static_cast<std::uint32_t>(line));
                m_nUndoWrite += 4;
            }
        }
        m_lines.RotateLines(cycle, false);
    };
    // From here on seen marks the offsets already taken into a cycle.
    std::fill(seen.begin(), seen.end(), false);
    for (int start = 0; start < n; ++start) {
        if (seen[static_cast<std::size_t>(start)]) {
            continue;
        }
        cycle.clear();
        for (int i = start; !seen[static_cast<std::size_t>(i)]; i = order[static_cast<std::size_t>(i)]) {
            seen[static_cast<std::size_t>(i)] = true;
            // If a record held 3 lines, the cycle 0 1 2 3 4 would go as 0 1 2 and then 2 3 4:
            // lines ABCDE become BCADE and then BCDEA, the same as one turn of the whole cycle.
            if (cycle.size() == kMaxCycleRecordLines) {
                rotate();
                const std::int32_t shared = cycle.back();
                cycle.assign(1, shared);
            }
            cycle.push_back(first + i);
        }
        rotate();
    }
    return 1;
}

// Inserts a copy of line a as line b, the lines from b on moving down. The single record keeps
// both numbers as they were before the insertion.
int CZOLTDoc::CopyLine(int a, int b) {
    if (b < 0) {
        return 1;
    }
    // Copied before the insertion, which would move line a down when b is not below it. A missing
    // line a gives an empty hard line.
    std::string copy = LineExists(a) ? std::string(m_lines.GetAt(a)) : std::string(kEmptyLine, 1);
    if (m_bRecording != 0 && ReserveUndoRecord(UNDO_COPY_LINE, 8)) {
        WriteU32(Area(), m_nUndoWrite, static_cast<std::uint32_t>(a));
        WriteU32(Area(), m_nUndoWrite + 4, static_cast<std::uint32_t>(b));
        m_nUndoWrite += 8;
    }
    RecordingOff off(m_bRecording);
    InsertEmptyLines(b);
    m_lines.SetAt(b, std::move(copy));
    return 1;
}

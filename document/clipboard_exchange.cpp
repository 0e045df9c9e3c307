// The system clipboard as the block commands use it: a marker in the private format beside the plain-text
// rendering of the block buffer, and the way back from it.

#include "document/clipboard_exchange.h"

#include <optional>
#include <string>

#include "document/block_buffer.h"
#include "document/zolt_doc.h"
#include "platform/api/clipboard.h"
#include "textlib/char_class.h"
#include "textlib/line_filters.h"

namespace {

// Carries blocks between the program's own buffers and the system clipboard. PutOnClipboard writes
// a four-byte marker and, for a text block, the plain text that GetBlockBufferText renders; the
// block itself stays in theBlockBuffer, so CopyBlockToClipboard has to fill that buffer first. On
// the way back CanPaste and ReadClipboard look at the marker before the text, and a marker whose
// buffer is empty leaves plain text as the fallback.
constexpr char kCrLf[] = "\r\n";

// Shifting fixes the byte order whatever the machine: kind 2 gives 02 00 00 00, which MarkKind
// reads back from the last byte to the first.
std::string KindBytes(std::uint32_t kind) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i) {
        bytes[static_cast<std::size_t>(i)] = static_cast<char>((kind >> (8 * i)) & 0xFF);
    }
    return bytes;
}

// The marker's kind, or nothing when this process put no marker there.
std::optional<std::uint32_t> MarkKind(Clipboard& clipboard) {
    const std::optional<std::string> payload = clipboard.Private(TheMarkFormat());
    // A payload of under four bytes counts as no marker; of a longer one the first four bytes are
    // read.
    if (!payload || payload->size() < 4) {
        return std::nullopt;
    }
    std::uint32_t kind = 0;
    for (int i = 3; i >= 0; --i) {
        kind = (kind << 8) | static_cast<unsigned char>((*payload)[static_cast<std::size_t>(i)]);
    }
    return kind;
}

}  // namespace

ClipboardFormat TheMarkFormat() {
    // The static local registers the format on the first call and hands out the same value from
    // then on.
    static const ClipboardFormat format = RegisterClipboardFormat("ZOLT98 MARK");
    return format;
}

ClipboardFormat TheRectItemFormat() {
    static const ClipboardFormat format = RegisterClipboardFormat("ZOLT98 OLE RECTITEM");
    return format;
}

std::string CZOLTDoc::GetBlockBufferText() const {
    std::string out;
    if (theBlockBufferType == kBufferRectangle) {
        for (const std::string& row : theBlockBuffer) {
            // The first byte of a buffered line is its type, not text, and is cut off here as in
            // the loop further down.
            const std::optional<std::string> fields = TableRowToTabText(std::string_view(row).substr(1));
            if (!fields || fields->empty()) {
                continue;
            }
            // The line break goes between rows, so a rectangle's text does not end with one, and a
            // row that gives no fields leaves no empty line.
            if (!out.empty()) {
                out += kCrLf;
            }
            out += *fields;
        }
        return out;
    }
    if (theBlockBufferType == kBufferEmpty) {
        return out;
    }
    char previousLast = ' ';
    bool joined = false;
    for (std::size_t i = 0; i < theBlockBuffer.size(); ++i) {
        const std::string_view line = theBlockBuffer[i];
        const std::string_view text = line.empty() ? line : line.substr(1);
        char last = ' ';
        const std::string visible = CopyVisibleText(text, last);
        // Lines joined at a soft end get a blank if letters or digits meet there: "word" and
        // "next" become "word next", while Chinese text closes up without one.
        if (joined && IsAsciiAlnum(static_cast<unsigned char>(previousLast)) &&
            IsAsciiAlnum(static_cast<unsigned char>(FirstVisibleChar(text)))) {
            out += ' ';
        }
        out += visible;
        const bool lastLine = i + 1 == theBlockBuffer.size();
        // The low four bits of the type byte tell a soft end from the others; a line without even
        // that byte counts as ended.
        bool lineEnd = line.empty() || (static_cast<unsigned char>(line[0]) & 0x0F) != LINE_SOFT;
        if (lastLine) {
            // For the last line the buffer's type decides instead of the line's own: whole lines
            // end with a line break, a character block does not.
            lineEnd = theBlockBufferType == kBufferLines;
        }
        if (lineEnd) {
            out += kCrLf;
        }
        joined = !lineEnd;
        previousLast = last;
    }
    return out;
}

int CZOLTDoc::PutOnClipboard(int kind) {
    Clipboard* clipboard = CurrentClipboard();
    if (clipboard == nullptr) {
        return 0;
    }
    ClipboardContents contents;
    contents.privateData.emplace_back(TheMarkFormat(), KindBytes(static_cast<std::uint32_t>(kind)));
    // A page object goes out as the marker alone, so nothing is offered as text for it.
    if (kind == kMarkTextBlock) {
        contents.text = GetBlockBufferText();
    }
    return clipboard->Set(contents) ? 1 : 0;
}

int CZOLTDoc::CanPaste(int request) const {
    Clipboard* clipboard = CurrentClipboard();
    if (clipboard == nullptr) {
        return 0;
    }
    // A request for plain text alone passes over the marker, so even a block copied here is judged
    // by its text.
    if (request != kPastePlainText) {
        if (const std::optional<std::uint32_t> kind = MarkKind(*clipboard)) {
            if (*kind == kMarkTextBlock) {
                if ((request & kPasteTextBlock) != 0 && theBlockBufferType != kBufferEmpty) {
                    // If this test fails, the question goes on to the plain text at the end; a
                    // marker of some other kind ends it with 0.
                    return 1;
                }
            } else if (*kind == kMarkPageObject) {
                if ((request & kPastePageObject) != 0 && theClipboardObject != nullptr) {
                    return 1;
                }
            } else {
                return 0;
            }
        }
    }
    return (request & kPastePlainText) != 0 && clipboard->HasText() ? 1 : 0;
}

int CZOLTDoc::ReadClipboard(int target) {
    Clipboard* clipboard = CurrentClipboard();
    if (clipboard == nullptr) {
        return -1;
    }
    if (const std::optional<std::uint32_t> kind = MarkKind(*clipboard)) {
        if (*kind == kMarkTextBlock && theBlockBufferType != kBufferEmpty) {
            return kMarkTextBlock;
        }
        if (*kind == kMarkPageObject && theClipboardObject != nullptr) {
            return kMarkPageObject;
        }
    }
    if (const std::optional<std::string> text = clipboard->Text()) {
        // A negative target fills the block buffer; otherwise table rows are inserted from that
        // line on. The result is 1 however many rows came in.
        ImportClipboardText(*text, target);
        return 1;
    }
    return -1;
}

int CZOLTDoc::PasteFromClipboard() {
    // With -1 plain text lands in theBlockBuffer, where a text block copied here already stands,
    // so text from either source ends up in the same place.
    ReadClipboard(-1);
    return 1;
}

int CZOLTDoc::CopyBlockToClipboard() {
    if (CopyBlockToBuffer() == 0) {
        return 0;
    }
    PutOnClipboard(kMarkTextBlock);
    return 1;
}

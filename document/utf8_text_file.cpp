#include "document/utf8_text_file.h"

#include <algorithm>
#include <string>

#include "platform/api/gbk_codec.h"
#include "platform/api/utf8_text.h"
#include "textlib/char_class.h"
#include "textlib/line_break.h"
#include "textlib/line_limit.h"
#include "textlib/text_file_stream.h"

namespace {

// Where a line of `encoding` may be cut at most `limit` bytes in: at the limit, or before the character that
// would straddle it (a GBK pair, or a UTF-8 sequence whose bytes after the first are 0x80-0xBF).
std::size_t CutPoint(std::string_view text, std::size_t limit, PlainTextEncoding encoding) {
    if (encoding == PlainTextEncoding::Bytes) {
        std::size_t at = limit;
        while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) {
            --at;
        }
        return at > 0 ? at : limit;
    }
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

void AddLine(CLineArray& lines, std::string text, LineEnd end, PlainTextEncoding encoding,
             int& maxLineLength) {
    if (encoding == PlainTextEncoding::Utf8) {
        ExpandTabs(text, static_cast<int>(kMaxLineText), 0);
    }
    maxLineLength = std::max(maxLineLength, static_cast<int>(text.size()));
    if (encoding == PlainTextEncoding::Utf8) {
        TrimTrailingBlanks(text);
    } else {
        // Byte by byte: the unit rule would take the last byte of a UTF-8 sequence for a lone lead byte.
        text.erase(text.find_last_not_of(' ') + 1);
    }
    text.insert(text.begin(), static_cast<char>(end == LineEnd::Soft ? LINE_SOFT : LINE_HARD));
    lines.Add(std::move(text));
}

}  // namespace

Utf8TextFindings ReadUtf8TextFile(std::string_view text, PlainTextEncoding encoding, CLineArray& lines,
                                  int& maxLineLength) {
    const LineEndRule ends =
        text.find('\r') == std::string_view::npos ? LineEndRule::LfIsHard : LineEndRule::CrTable;
    Utf8ToGbkConverter converter;
    Utf8TextFindings findings;
    std::string raw;
    std::string line;
    std::size_t cursor = 0;
    int longest = maxLineLength;
    for (std::size_t fileLine = 1;; ++fileLine) {
        // The whole line at once: it is cut between characters only once it is converted.
        const LineEnd end =
            ReadFileBytesLine(raw, text, cursor, DoubleByteRule::Off, ends, text.size() - cursor + 1);
        if (end == LineEnd::EndOfText) {
            break;
        }
        line.clear();
        if (encoding == PlainTextEncoding::Utf8) {
            const std::size_t missing = converter.Append(raw, line);
            if (missing > 0 && findings.missing == 0) {
                findings.firstLine = fileLine;
            }
            findings.missing += missing;
        } else {
            line = raw;
        }
        if (findings.missing > 0) {
            continue;
        }
        std::string_view rest = line;
        while (rest.size() > kMaxLineText) {
            const std::size_t cut = CutPoint(rest, kMaxLineText, encoding);
            AddLine(lines, std::string(rest.substr(0, cut)), LineEnd::Soft, encoding, longest);
            rest.remove_prefix(cut);
        }
        AddLine(lines, std::string(rest), end, encoding, longest);
    }
    if (findings.missing > 0) {
        lines.RemoveAll();
        return findings;
    }
    maxLineLength = longest;
    return findings;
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

void WriteForeignTextBody(File& file, const CLineArray& lines, const PlainTextForm& form) {
    constexpr std::size_t kBatch = std::size_t{1} << 20;
    std::string out;
    std::string utf8;
    out.reserve(kBatch + 2 * kMaxLineText + 8);
    for (int i = 0; i < lines.GetSize(); ++i) {
        const std::string_view stored = lines.GetAt(i);
        const std::string_view text = stored.substr(std::min<std::size_t>(1, stored.size()));
        if (form.encoding == PlainTextEncoding::Utf8) {
            std::size_t at = 0;
            if (!GbkToUtf8Exact(text, utf8, at)) {
                utf8 = GbkToUtf8(text);
            }
            out += utf8;
        } else {
            out += text;
        }
        const bool soft = !stored.empty() && (static_cast<unsigned char>(stored[0]) & 0x0F) == 0x0D;
        out += form.lfEnds ? "\n" : soft ? "\r\r" : "\r\n";
        if (out.size() >= kBatch) {
            file.Write(out);
            out.clear();
        }
    }
    file.Write(out);
}

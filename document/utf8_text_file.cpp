#include "document/utf8_text_file.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/api/gbk_codec.h"
#include "platform/api/utf8_text.h"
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
std::string_view OriginalBytes(const CLineArray& lines, const ForeignText& form, std::uint64_t identity,
                               bool& found) {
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
    if (const ForeignText::Origin* origin = form.Find(identity)) {
        found = true;
        return {form.buffer + origin->begin, origin->length};
    }
    return {};
}

// Gathers what is written: runs of the buffer's bytes that follow each other are written as they lie, in
// one go, and everything else is copied into batches.
class ForeignWriter {
public:
    explicit ForeignWriter(File& file) : m_file(file) { m_pending.reserve(kBatch + 8192); }

    void Original(std::string_view bytes) {
        if (m_runBegin != nullptr && bytes.data() == m_runEnd) {
            m_runEnd += bytes.size();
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
        EndRun();
        WritePending();
    }

private:
    static constexpr std::size_t kBatch = std::size_t{1} << 20;
    static constexpr std::size_t kLongRun = std::size_t{64} << 10;

    void EndRun() {
        if (m_runBegin == nullptr) {
            return;
        }
        const std::string_view run(m_runBegin, static_cast<std::size_t>(m_runEnd - m_runBegin));
        m_runBegin = m_runEnd = nullptr;
        if (run.size() >= kLongRun) {
            WritePending();
            m_file.Write(run);
            return;
        }
        m_pending += run;
        if (m_pending.size() >= kBatch) {
            WritePending();
        }
    }
    void WritePending() {
        if (!m_pending.empty()) {
            m_file.Write(m_pending);
            m_pending.clear();
        }
    }

    File& m_file;
    const char* m_runBegin = nullptr;
    const char* m_runEnd = nullptr;
    std::string m_pending;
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

const ForeignText::Origin* ForeignText::Find(std::uint64_t identity) const {
    const auto at = std::lower_bound(origins.begin(), origins.end(), identity,
                                     [](const Origin& origin, std::uint64_t id) { return origin.identity < id; });
    return at != origins.end() && at->identity == identity ? &*at : nullptr;
}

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
    form.origins.clear();
    form.origins.reserve(origins.size());
    for (const LineOrigin& origin : origins) {
        form.origins.push_back({lines.OriginOf(origin.line).identity, origin.begin, origin.length});
    }
    std::sort(form.origins.begin(), form.origins.end(),
              [](const ForeignText::Origin& a, const ForeignText::Origin& b) { return a.identity < b.identity; });
}

Utf8TextFindings ReadUtf8TextFile(TextBytes& text, std::size_t begin, PlainTextEncoding encoding,
                                  CLineArray& lines, int& maxLineLength, ForeignText& form) {
    const char* const bytes = text.Data();
    const std::size_t size = text.Size();
    form.encoding = encoding;
    form.byteOrderMark = std::string_view(bytes + begin, size - begin).starts_with(kByteOrderMark);
    if (form.byteOrderMark) {
        begin += kByteOrderMark.size();
    }
    form.textBegin = begin;
    form.textEnd = size;
    // Lines placed in the buffer (offset and length, kind byte first), or stored on their own (length 0:
    // the index in own).
    struct Place {
        std::size_t offset;
        std::size_t length;
    };
    std::vector<Place> places;
    std::vector<std::string> own;
    std::vector<LineOrigin> origins;
    char* const spare = text.Data() + size;
    const std::size_t spareRoom = text.Spare();
    std::size_t spareUsed = 0;
    Utf8ToGbkConverter converter;
    Utf8TextFindings findings;
    LineEndCounts ends;
    int longest = maxLineLength;
    std::string whole;
    std::string shown;
    std::size_t fileLine = 0;
    for (std::size_t cursor = begin; cursor < size;) {
        ++fileLine;
        std::size_t stop = cursor;
        while (stop < size && bytes[stop] != kCr && bytes[stop] != kLf) {
            ++stop;
        }
        const std::size_t end = EndLength(bytes, stop, size);
        ends.crLf += end == 2 ? 1 : 0;
        ends.lf += end == 1 && bytes[stop] == kLf ? 1 : 0;
        ends.cr += end == 1 && bytes[stop] == kCr ? 1 : 0;
        const std::string_view line(bytes + cursor, stop - cursor);
        // The line as shown: converted (Utf8) or its bytes.
        whole.clear();
        if (encoding == PlainTextEncoding::Utf8) {
            const std::size_t missing = converter.Append(line, whole);
            if (missing > 0 && findings.missing == 0) {
                findings.firstLine = fileLine;
            }
            findings.missing += missing;
        } else {
            whole.assign(line);
        }
        if (findings.missing > 0) {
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
            shown.assign(whole, at, cut);
            const std::size_t taken =
                last ? line.size() - original
                     : (encoding == PlainTextEncoding::Utf8 ? Utf8BytesOfUnits(line.substr(original), shown)
                                                            : cut);
            const std::string_view piece = line.substr(original, taken);
            original += taken;
            at += cut;
            if (encoding == PlainTextEncoding::Utf8) {
                ExpandTabs(shown, static_cast<int>(kMaxLineText), 0);
                longest = std::max(longest, static_cast<int>(shown.size()));
                TrimTrailingBlanks(shown);
            } else {
                // The bytes as they are, blanks at the end too: the unit rule would take the last byte of a
                // UTF-8 sequence for a lone lead byte.
                longest = std::max(longest, static_cast<int>(shown.size()));
            }
            const char kind = static_cast<char>(last ? LINE_HARD : LINE_SOFT);
            const std::size_t from = static_cast<std::size_t>(piece.data() - bytes);
            const int index = static_cast<int>(places.size());
            if (last && piece.size() == line.size() && shown == piece && bytes[from - 1] == kind) {
                places.push_back({from - 1, shown.size() + 1});
                break;
            }
            origins.push_back({index, from, piece.size() + (last ? end : 0)});
            if (spareUsed + shown.size() + 1 <= spareRoom && shown.size() < CLineArray::kLongestBufferLine) {
                spare[spareUsed] = kind;
                std::memcpy(spare + spareUsed + 1, shown.data(), shown.size());
                places.push_back({size + spareUsed, shown.size() + 1});
                spareUsed += shown.size() + 1;
            } else {
                places.push_back({own.size(), 0});
                own.push_back(kind + shown);
            }
            if (last) {
                break;
            }
        }
        cursor = stop + end;
    }
    if (findings.missing > 0) {
        return findings;
    }
    if (places.empty()) {
        // No line: one empty line, which holds nothing of the file.
        origins.push_back({0, begin, 0});
        places.push_back({own.size(), 0});
        own.emplace_back(1, static_cast<char>(LINE_HARD));
    }
    form.usualEnd = ends.Usual();
    maxLineLength = longest;
    lines.AdoptTextBuffer(std::move(text), static_cast<int>(places.size()));
    lines.ExtendTextBuffer(spareUsed);
    for (std::size_t i = 0; i < places.size(); ++i) {
        const int index = static_cast<int>(i);
        if (places[i].length > 0) {
            lines.SetBufferLine(index, places[i].offset, places[i].length);
        } else {
            lines.PlaceEmptyLine(index);
            lines.SetAt(index, own[places[i].offset]);
        }
    }
    if (!places.empty()) {
        lines.SetChangeRange(0, static_cast<int>(places.size()) - 1,
                             CLineArray::kLinesChanged | CLineArray::kTextChanged);
    }
    TakeOrigins(lines, std::move(origins), form);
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
    for (int i = 0; i < count; ++i) {
        const CLineArray::ReadOrigin origin = kept ? lines.OriginOf(i) : CLineArray::ReadOrigin{};
        bool found = false;
        if (!origin.changed) {
            const std::string_view original = OriginalBytes(lines, foreign, origin.identity, found);
            if (found) {
                out.Original(original);
                continue;
            }
        }
        const std::string_view stored = lines.GetAt(i);
        const std::string_view text = stored.substr(std::min<std::size_t>(1, stored.size()));
        if (form.encoding == PlainTextEncoding::Utf8) {
            std::size_t at = 0;
            if (!GbkToUtf8Exact(text, utf8, at)) {
                utf8 = GbkToUtf8(text);
            }
            out.Copied(utf8);
        } else {
            out.Copied(text);
        }
        // The line end the line had; a line typed anew takes the usual one, a soft-return one none.
        const std::string_view original =
            origin.identity != CLineArray::kNoIdentity ? OriginalBytes(lines, foreign, origin.identity, found)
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

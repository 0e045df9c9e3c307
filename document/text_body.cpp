#include "document/text_body.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "document/text_split.h"
#include "platform/api/processor_count.h"
#include "platform/api/utf8_text.h"
#include "textlib/char_class.h"
#include "textlib/code_catalogue.h"
#include "textlib/foreign_pairs.h"
#include "textlib/line_break.h"
#include "textlib/line_limit.h"
#include "textlib/scrambler.h"
#include "textlib/string_transforms.h"
#include "textlib/text_file_stream.h"
#include "textlib/unit_scan.h"

const std::string_view kSpecialTextHeader =
    "\t\t#Warning:ZOLT98\xD7\xA8\xD3\xC3\xCE\xC4\xB1\xBE,\xC7\xEB\xCE\xF0\xCB\xE6\xD2\xE2\xD0\xDE\xB8\xC4! "
    "Don't "
    "Modify.";

namespace {

constexpr std::size_t kOldHeaderSize = 1024;
constexpr std::size_t kOldTrailerSize = 128;
constexpr std::size_t kSpecialTextPrefix = 15;
constexpr int kCurrentVersion = 9;

std::span<char> Bytes(std::string& s) {
    return {s.data(), s.size()};
}

// Whether a stored line's text, written in catalogue order without the header line, reads back as it does
// behind the header line. Pairs can read differently: a code whose catalogue form is a soft-return mark
// (8D 8A), a lead byte before a control byte or a line end, bytes that already look like catalogue codes.
bool ReadsBackWithoutHeader(std::string_view text) {
    if (std::none_of(text.begin(), text.end(), [](char c) { return static_cast<std::uint8_t>(c) >= 0x80; })) {
        return true;
    }
    std::string written(text);
    LineToCatalogOrder(Bytes(written));
    if (FindForeignPair(written) != std::string_view::npos) {
        return false;  // the file would read as another program's text
    }
    written += "\r\n";
    std::string back;
    std::size_t cursor = 0;
    if (ReadBufferLine(back, kMaxLineText, written, cursor) != LineEnd::Hard || cursor != written.size()) {
        return false;
    }
    std::string kept(text);
    CleanReadLine(back, true, kCurrentVersion);
    CleanReadLine(kept, false, kCurrentVersion);
    return back == kept;
}

// The old 1024-byte header: 1 or 0 as the version of its code conversion, or kCurrentVersion when there is
// none.
int ReadOldHeader(File& file) {
    std::array<std::uint8_t, kOldHeaderSize> header{};
    const std::size_t got = file.Read(header);
    if (got == kOldHeaderSize && header[0] >= 1 && header[0] <= 4 && header[1] == 0xFF) {
        return header[0] <= 2 ? 1 : 0;
    }
    file.SeekToBegin();
    return kCurrentVersion;
}

// Applies the attribute records that follow an old trailer, read from the file's position in chunks. Each
// changed line is stored under the rules of every stored line (FitLineText); returns true when one of them
// lost text at the 2010-byte limit.
bool ApplyAttributeRecords(File& file, CLineArray& lines) {
    std::vector<std::uint8_t> data;
    std::array<std::uint8_t, 1024> chunk{};
    std::size_t at = 0;
    // Gives the next byte, or -1 once the data is used up.
    auto next = [&]() -> int {
        if (at == data.size()) {
            data.clear();
            at = 0;
            const std::size_t got = file.Read(chunk);
            data.assign(chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got));
            if (got == 0) {
                return -1;
            }
        }
        return data[at++];
    };
    bool cut = false;
    auto store = [&](int line, char kind, std::string text) {
        cut = !FitLineText(text).empty() || cut;
        text.insert(text.begin(), kind);
        lines.SetAt(line, std::move(text));
    };
    int line = 0;
    for (;;) {
        if (line > lines.GetUpperBound()) {
            return cut;
        }
        const int f = next();
        if (f < 0) {
            return cut;
        }
        if ((f & 0xC0) == 0x40) {
            for (int k = f & 0x3F; k > 0 && line <= lines.GetUpperBound(); --k, ++line) {
                const std::string_view stored = lines.GetAt(line);
                store(line, static_cast<char>(LINE_SOFT),
                      std::string(stored.substr(std::min<std::size_t>(1, stored.size()))));
            }
            continue;
        }
        if ((f & 0x80) == 0) {
            line += f;
            continue;
        }
        const int h = next();
        if (h < 0) {
            return cut;
        }
        const int word = f * 256 + h;
        const std::size_t n = static_cast<std::size_t>((word & 7) + 1);
        const std::size_t column = static_cast<std::size_t>((word >> 3) & 0x7FF);
        const std::string_view stored = lines.GetAt(line);
        const char kind = stored.empty() ? static_cast<char>(LINE_HARD) : stored[0];
        std::string text(stored.substr(std::min<std::size_t>(1, stored.size())));
        if ((f & 0x40) != 0) {
            std::string inserted;
            for (std::size_t i = 0; i < n; ++i) {
                const int b = next();
                if (b < 0) {
                    return cut;
                }
                inserted.push_back(static_cast<char>(b));
            }
            LineToTextOrder(Bytes(inserted));
            CleanImportedText(inserted);  // no control byte (a line end, say) goes into a line
            if (text.size() < column) {
                text.resize(column, ' ');
            }
            text.insert(column, inserted);
            store(line, kind, std::move(text));
            continue;
        }
        if (text.size() <= column) {
            continue;
        }
        if (text[column] == ' ') {
            for (std::size_t i = column; i < text.size() && i < column + n && text[i] == ' '; ++i) {
                text[i] = static_cast<char>(SOFT_SPACE);
            }
        } else {
            std::size_t i = column;
            for (std::size_t k = 0; k < n && i < text.size(); ++k) {
                const auto b = static_cast<std::uint8_t>(text[i]);
                if (!((b >= 0x21 && b <= 0x7E) || b == 0x1B)) {
                    break;
                }
                const char pair[2] = {static_cast<char>(b | 0x80), static_cast<char>(CODE_HALF_WIDTH)};
                text.replace(i, 1, pair, 2);
                i += 2;
            }
        }
        store(line, kind, std::move(text));
    }
}

// Parses the old 128-byte trailer; fields are applied in order until one fails. True when all passed.
bool ParseOldTrailer(std::span<const std::uint8_t, kOldTrailerSize> t, int lineCount, TextBodyModes& modes,
                     bool& hasAttributes) {
    auto signedAt = [&t](std::size_t i) { return static_cast<std::int8_t>(t[i]); };
    auto word = [&t](std::size_t i) { return static_cast<std::int16_t>(t[i] | (t[i + 1] << 8)); };
    if (static_cast<std::uint16_t>(word(2)) != lineCount) {
        return false;
    }
    hasAttributes = t[4] == '5' || t[4] == 'w';
    if (signedAt(5) != 1 && signedAt(5) != -1) {
        return false;
    }
    modes.showCodes = signedAt(5) > 0 ? 1 : 0;
    if (signedAt(6) < 0 || signedAt(6) > 3) {
        return false;
    }
    if (signedAt(7) == 0) {
        return false;
    }
    modes.insertMode = signedAt(7) < 0 ? 1 : 0;
    if (signedAt(8) == 0) {
        return false;
    }
    modes.ruleProtect = signedAt(8) < 0 ? 1 : 0;
    if (signedAt(9) == 0) {
        return false;
    }
    modes.typesetMode = signedAt(9) < 0 ? 3 : 0;
    const int left = word(16);
    if (left <= 0 || left >= 600) {
        return false;
    }
    modes.leftBound = left;
    const int right = word(18);
    if (right <= left || right > 600) {
        return false;
    }
    modes.rightBound = right;
    if (modes.typesetMode == 3) {
        modes.typesetMode = t[87] == 1 ? 1 : 2;
    }
    return true;
}

std::uint64_t ReadStreamedText(File& file, const TextFileForm& form, int version, CLineArray& lines,
                               TextBodyModes& modes, int& maxLineLength, bool foreign = false);

// What one pass over a text part's bytes finds, for the choice of its reading: whether they hold a CR, and
// whether they are another program's UTF-8 text (IsUtf8PlainText). likelyUtf8: the pass looked at the
// start of each of its parts alone and found every one to begin as UTF-8 text, some with a multi-byte
// character; the rest is checked while the text is read as one (and holdsCr is not known).
struct TextPartForm {
    bool holdsCr = false;
    bool utf8 = false;
    bool likelyUtf8 = false;
};

// The pass over bytes from offset 1 of text on. A long text is gone through in parts on several threads (the
// first reading of a view's pages, which the pass mostly waits on, among them), and the pages of a part
// that is valid UTF-8 with a multi-byte character go back to the file cache behind it: another program's
// UTF-8 text is read again part by part, and the whole of it is never held at once. With probe, the pass
// first looks at the start of each part: where all of them begin as UTF-8 text with some multi-byte
// character, it stops there (likelyUtf8); where one does not, it only looks for CR.
TextPartForm FindTextPartForm(TextBytes& text, bool probe) {
    const std::string_view bytes(text.Data() + 1, text.Size() - 1);
    constexpr std::size_t kPart = std::size_t{4} << 20;
    constexpr std::size_t kProbe = std::size_t{64} << 10;
    if (bytes.size() <= 2 * kPart) {
        return {bytes.find('\r') != std::string_view::npos, IsUtf8PlainText(bytes)};
    }
    // Parts, and the probe of each, begin and end where a character begins (behind at most three
    // continuation bytes; further on, the bytes are no UTF-8 anyway).
    auto startOfCharacter = [&bytes](std::size_t cut) {
        for (int i = 0; i < 3 && cut < bytes.size() && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80; ++i) {
            ++cut;
        }
        return cut;
    };
    std::vector<std::size_t> cuts{0};
    while (bytes.size() - cuts.back() > kPart) {
        cuts.push_back(startOfCharacter(cuts.back() + kPart));
    }
    cuts.push_back(bytes.size());
    const std::size_t parts = cuts.size() - 1;
    std::vector<Utf8PartFindings> findings(parts);
    std::vector<char> crs(parts, 0);
    std::vector<char> probed(parts, 0);  // 1: the part's start begins as UTF-8 text; 2: with a multi-byte one
    // Set once a part's start is found to be no UTF-8 text: the parts from then on are only searched for CR.
    std::atomic<bool> notUtf8{!probe};
    auto partAt = [&](std::size_t i) { return bytes.substr(cuts[i], cuts[i + 1] - cuts[i]); };
    auto crsOf = [&](std::size_t i) { crs[i] = partAt(i).find('\r') != std::string_view::npos ? 1 : 0; };
    auto scan = [&](std::size_t i) {
        const std::string_view part = partAt(i);
        if (!notUtf8.load(std::memory_order_relaxed)) {
            const std::size_t end = std::min(cuts[i + 1], startOfCharacter(cuts[i] + kProbe));
            const Utf8PartFindings start = ScanUtf8Part(part.substr(0, end - cuts[i]));
            if (start.valid && !start.endMark) {
                probed[i] = start.multiByte ? 2 : 1;
                // The pages the look entered go back at once: the system enters more than were read
                // (whole large pages of the file cache), about half of the text's in all.
                text.ReleaseUnchangedPages(part.data(), part.size());
                return;
            }
            notUtf8.store(true, std::memory_order_relaxed);
        }
        // A part of a text that is no UTF-8 text.
        findings[i].valid = false;
        crsOf(i);
    };
    auto check = [&](std::size_t i) {
        const std::string_view part = partAt(i);
        crsOf(i);
        findings[i] = ScanUtf8Part(part);
        if (findings[i].valid && findings[i].multiByte) {
            text.ReleaseUnchangedPages(part.data(), part.size());
        }
    };
    auto inParts = [parts](const auto& work) {
        std::atomic<std::size_t> next{0};
        auto run = [&] {
            for (std::size_t i; (i = next.fetch_add(1)) < parts;) {
                work(i);
            }
        };
        std::vector<std::jthread> pool;
        const auto threads = static_cast<std::size_t>(std::max(UsableProcessorCount(), 1));
        for (std::size_t i = 1; i < std::min(threads, parts); ++i) {
            pool.emplace_back(run);
        }
        run();
    };
    TextPartForm form;
    {
        // Other threads give pages of the view back: a change of the file on disk waits for them.
        const FileChangesWait wait;
        if (probe) {
            inParts(scan);
            if (!notUtf8.load()) {
                if (std::find(probed.begin(), probed.end(), 2) != probed.end()) {
                    form.likelyUtf8 = true;
                    return form;
                }
                // Every start plain ASCII: the whole decides.
                inParts(check);
            } else {
                // Parts that were probed before one failed: their CR.
                for (std::size_t i = 0; i < parts; ++i) {
                    if (probed[i] != 0) {
                        crsOf(i);
                        findings[i].valid = false;
                    }
                }
            }
        } else {
            inParts(check);
        }
    }
    bool valid = true;
    bool multiByte = false;
    bool endMark = false;
    for (std::size_t i = 0; i < parts; ++i) {
        form.holdsCr = form.holdsCr || crs[i] != 0;
        valid = valid && findings[i].valid;
        multiByte = multiByte || findings[i].multiByte;
        endMark = endMark || findings[i].endMark;
    }
    form.utf8 = valid && multiByte && !endMark;
    return form;
}

// Another program's UTF-8 text (its bytes from offset 1 of text on, CR in them or not): converted to GBK when
// every character has a GBK form, else as its bytes when the form's question agrees, else not at all. False
// when the bytes turn out to be no UTF-8 text of another program: nothing is read then, and text, lines and
// modes are as they were.
bool ReadOtherProgramsText(TextBytes& text, const TextFileForm& form, CLineArray& lines, TextBodyModes& modes,
                           int& maxLineLength) {
    auto foreign = std::make_shared<ForeignText>();
    const Utf8TextFindings findings =
        ReadUtf8TextFile(text, 1, PlainTextEncoding::Utf8, lines, maxLineLength, *foreign);
    if (findings.notUtf8) {
        return false;
    }
    modes.plainText.lfEnds = !findings.holdsCr;
    modes.plainText.encoding = PlainTextEncoding::Utf8;
    if (findings.missing > 0) {
        if (form.openUtf8AsBytes && !form.openUtf8AsBytes(findings)) {
            modes.openRefused = true;
            return true;
        }
        modes.plainText.encoding = PlainTextEncoding::Bytes;
        ReadUtf8TextFile(text, 1, PlainTextEncoding::Bytes, lines, maxLineLength, *foreign);
    }
    modes.plainText.foreign = std::move(foreign);
    return true;
}

// The text part from the file's position on (where the text starts), split in the bytes of the rest of the
// file, which the lines then keep. Returns the file offset of what ended the text.

std::uint64_t ReadPlainText(File& file, const TextFileForm& form, int version, CLineArray& lines,
                            TextBodyModes& modes, int& maxLineLength) {
    const std::uint64_t textStart = file.Position();
    // One byte in front, where the first line's kind byte goes; room behind a view for the lines that the
    // rules change, however many they are.
    const std::uint64_t length = file.Length();
    const std::size_t rest = length > textStart ? static_cast<std::size_t>(length - textStart) : 0;
    TextBytes text = TextBytes::ReadRest(file, 1, rest + rest / 8 + (std::size_t{16} << 20));
    const std::size_t got = text.Size() - 1;
    const std::string_view bytes(text.Data(), got + 1);
    TextPartForm found = FindTextPartForm(text, true);
    if (found.likelyUtf8) {
        // Read for another program's UTF-8 text, which it is when every character is UTF-8 and the first line
        // is no header line whatever its line ends (a lone LF ends it or not): checked on the way.
        const bool firstLineOfText = std::ranges::all_of(
            std::array{LineEndRule::CrTable, LineEndRule::LfIsHard}, [&bytes](LineEndRule rule) {
                std::string line;
                std::size_t at = 1;
                return ReadFileBytesLine(line, bytes, at, DoubleByteRule::On, rule, kMaxLineText) !=
                           LineEnd::EndOfText &&
                       !std::string_view(line).starts_with(kSpecialTextHeader.substr(0, kSpecialTextPrefix));
            });
        if (version == kCurrentVersion && form.fileKind != kFileKindPacked &&
            form.fileKind != kFileKindProtected && firstLineOfText &&
            ReadOtherProgramsText(text, form, lines, modes, maxLineLength)) {
            return textStart + got;
        }
        found = FindTextPartForm(text, false);
    }
    const LineEndRule ends = found.holdsCr ? LineEndRule::CrTable : LineEndRule::LfIsHard;
    ReadLineRules rules{version, true};
    std::size_t start = 1;
    // A text without the header line and without the end mark anywhere is another program's.
    rules.detectForeign =
        version == kCurrentVersion && form.fileKind != kFileKindPacked && form.fileKind != kFileKindProtected;
    std::string first;
    std::size_t cursor = start;
    if (ReadFileBytesLine(first, bytes, cursor, DoubleByteRule::On, ends, kMaxLineText) !=
        LineEnd::EndOfText) {
        const bool special =
            std::string_view(first).starts_with(kSpecialTextHeader.substr(0, kSpecialTextPrefix));
        const bool warning = form.fileKind == kFileKindProtected && first.starts_with("WARN");
        if ((special || warning) && first.size() > kMaxLineText) {
            // A dropped first line too long to be one: what it leaves goes on in the next line, as the
            // stream reads it.
            file.Seek(static_cast<std::int64_t>(textStart), SeekOrigin::Begin);
            return ReadStreamedText(file, form, version, lines, modes, maxLineLength);
        }
        if (special || warning) {
            rules.convertOrder = !special;
            start = cursor;
        } else if (version == kCurrentVersion && form.fileKind != kFileKindPacked &&
                   form.fileKind != kFileKindProtected && found.utf8 &&
                   ReadOtherProgramsText(text, form, lines, modes, maxLineLength)) {
            return textStart + got;
        }
        rules.detectForeign = rules.detectForeign && !special && !warning;
    }
    TextSplitResult split = SplitTextIntoLines(std::move(text), start, ends, rules, lines);
    maxLineLength = std::max(maxLineLength, split.maxLineLength);
    if (split.foreign) {
        auto foreign = std::make_shared<ForeignText>();
        foreign->encoding = PlainTextEncoding::Gbk;
        foreign->textBegin = start;
        foreign->textEnd = split.textEnd;
        foreign->usualEnd = split.ends.Usual();
        if (lines.GetSize() == 0) {
            // An empty file: one empty line, which holds nothing of the file.
            lines.Add(std::string(1, static_cast<char>(LINE_HARD)));
            split.origins.push_back({0, start, 0});
        }
        TakeOrigins(lines, std::move(split.origins), *foreign);
        modes.plainText.encoding = PlainTextEncoding::Gbk;
        modes.plainText.lfEnds = ends == LineEndRule::LfIsHard;
        modes.plainText.foreign = std::move(foreign);
    }
    return textStart + split.textEnd - 1;
}

// The text part line by line through the stream: the older protected forms. Returns the file offset of what
// ended the text. A text found to hold a catalogue-order pair that is no code this system writes
// (FindForeignPair) is read again from its start as another program's: its pairs stay the characters they
// are.
std::uint64_t ReadStreamedText(File& file, const TextFileForm& form, int version, CLineArray& lines,
                               TextBodyModes& modes, int& maxLineLength, bool foreign) {
    const bool packed = form.fileKind == kFileKindPacked;
    const bool protectedText = form.fileKind == kFileKindProtected && form.hasPassword;
    const std::uint64_t textStart = file.Position();
    const int longestBefore = maxLineLength;
    TextFileStream stream(4096, file);
    bool firstLine = true;
    bool convertOrder = !foreign;
    std::string line;
    // Lines are read up to the stored limit, so that every stored line reads back whole. A unit that a long
    // line of another program's file stores whole past the limit goes on at the start of the next line.
    std::string carry;
    for (;;) {
        LineEnd end;
        // A line cut at the limit keeps what reading would cut off its end for the next line; scrambled
        // lines are unscrambled whole, so theirs stay.
        bool cut = false;
        if (packed && !firstLine) {
            end = stream.ReadPackedLine(line, form.fileKey, &cut);
        } else if (protectedText) {
            end = stream.ReadLine(line, DoubleByteRule::Off, kMaxLineText);
        } else {
            end = stream.ReadLine(line, convertOrder ? DoubleByteRule::On : DoubleByteRule::Off, kMaxLineText,
                                  &cut);
        }
        CarryPastLimit(line, carry, end, kMaxLineText, cut);
        if (end == LineEnd::EndOfText) {
            break;
        }
        if (firstLine) {
            firstLine = false;
            if (std::string_view(line).starts_with(kSpecialTextHeader.substr(0, kSpecialTextPrefix))) {
                convertOrder = false;
                continue;
            }
            if (form.fileKind == kFileKindProtected && line.starts_with("WARN")) {
                continue;
            }
            if (packed && line.starts_with("ZOLT")) {
                file.Seek(static_cast<std::int64_t>(stream.NextBytePosition()), SeekOrigin::Begin);
                stream.ResetReadState();
                continue;
            }
        }
        if (protectedText) {
            ScrambleLine(Bytes(line), form.fileKey);
        }
        if (convertOrder && version >= 6 && FindForeignPair(line) != std::string_view::npos) {
            lines.RemoveAll();
            maxLineLength = longestBefore;
            file.Seek(static_cast<std::int64_t>(textStart), SeekOrigin::Begin);
            return ReadStreamedText(file, form, version, lines, modes, maxLineLength, true);
        }
        const int length = CleanReadLine(line, convertOrder, version);
        // Made at its exact size: a reservation may round the capacity up.
        std::string stored(line.size() + 1, static_cast<char>(end == LineEnd::Soft ? LINE_SOFT : LINE_HARD));
        line.copy(stored.data() + 1, line.size());
        lines.Add(std::move(stored));
        maxLineLength = std::max(maxLineLength, length);
    }
    // Packed records hold unpacked bytes, which are no file positions: what follows the text begins behind
    // the last record read, and unpacked bytes behind the end mark are not read (reported as damage).
    modes.packedRestLost = packed && stream.Available() > 1;
    return packed ? file.Position() : stream.NextBytePosition();
}

}  // namespace

std::uint64_t ReadTextBody(File& file, const TextFileForm& form, CLineArray& lines, TextBodyModes& modes,
                           int& maxLineLength) {
    file.SeekToBegin();
    const int version = ReadOldHeader(file);
    const bool streamed =
        form.fileKind == kFileKindPacked || (form.fileKind == kFileKindProtected && form.hasPassword);
    std::uint64_t offset = streamed ? ReadStreamedText(file, form, version, lines, modes, maxLineLength)
                                    : ReadPlainText(file, form, version, lines, modes, maxLineLength);
    if (lines.GetSize() == 0) {
        lines.Add(std::string(1, static_cast<char>(LINE_HARD)));
    }
    // The text's own end byte belongs to the text part; the old trailer stands directly behind it.
    file.Seek(static_cast<std::int64_t>(offset), SeekOrigin::Begin);
    std::array<std::uint8_t, 1> mark{};
    if (file.Read(mark) == 1 && mark[0] == TEXT_END_MARK) {
        ++offset;
    }
    const std::uint64_t trailerAt = offset;
    file.Seek(static_cast<std::int64_t>(trailerAt), SeekOrigin::Begin);
    std::array<std::uint8_t, kOldTrailerSize> old{};
    if (file.Read(old) == kOldTrailerSize && old[0] == 0xFF && old[1] == 0) {
        bool hasAttributes = false;
        if (ParseOldTrailer(old, lines.GetSize(), modes, hasAttributes)) {
            offset = trailerAt + kOldTrailerSize;
            if (hasAttributes) {
                modes.lineCut = ApplyAttributeRecords(file, lines);
            }
        }
    }
    file.Seek(static_cast<std::int64_t>(offset), SeekOrigin::Begin);
    return offset;
}

namespace {

enum class WrittenForm { ReadsBack, NeedsHeader, Unsure };

bool HasHighByte(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<std::uint8_t>(c) >= 0x80; });
}

// The judgement once a unit at `at` decides that a line with high bytes cannot read back as it is: a NUL
// anywhere ends the text read back before the line's end (the header does not help, but is what the reader
// of such a line asks for), and a control byte other than NUL from `at` on is left to reading the line back.
WrittenForm JudgeFrom(std::string_view text, std::size_t at, WrittenForm otherwise) {
    if (text.find('\0') != std::string_view::npos) {
        return WrittenForm::NeedsHeader;
    }
    const bool control = std::any_of(text.begin() + static_cast<std::ptrdiff_t>(at), text.end(),
                                     [](char c) { return static_cast<std::uint8_t>(c) < 0x1B; });
    return control ? WrittenForm::Unsure : otherwise;
}

// Bit i of each mask for byte i of up to 32 bytes from a unit start; bits from the count on are clear.
struct PlainMasks {
    std::uint64_t high = 0;     // 0x80 or above
    std::uint64_t control = 0;  // below 0x20
    std::uint64_t command = 0;  // 0x21-0x3F: the second byte of a code
    std::uint64_t low = 0;      // 0x81-0x9F: the lead of a catalogue-order code
    std::uint64_t mark = 0;     // 0x2C-0x2D: the command of a soft-return mark ...
    std::uint64_t soft = 0;     // ... 0x8A: its first byte in text order
};

#if defined(__SSE2__)
[[gnu::always_inline]] inline void AddPlainMasks(__m128i v, std::size_t at, PlainMasks& m) {
    const auto bits = unit_scan_detail::MaskBits;
    const __m128i s = _mm_xor_si128(v, _mm_set1_epi8(static_cast<char>(0x80)));  // compared as signed
    const auto within = [&](int above, int below) {
        return _mm_and_si128(_mm_cmpgt_epi8(s, _mm_set1_epi8(static_cast<char>(above ^ 0x80))),
                             _mm_cmplt_epi8(s, _mm_set1_epi8(static_cast<char>(below ^ 0x80))));
    };
    m.high |= bits(v, at);
    m.control |= bits(_mm_cmplt_epi8(s, _mm_set1_epi8(static_cast<char>(0x20 ^ 0x80))), at);
    m.command |= bits(within(0x20, 0x40), at);
    m.low |= bits(within(0x80, 0xA0), at);
    m.mark |= bits(within(0x2B, 0x2E), at);
    m.soft |= bits(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0x8A))), at);
}

// The masks of the count bytes (at most 32) from bytes + i, reading nothing outside [bytes, bytes + end).
[[gnu::always_inline]] inline PlainMasks PlainMasksOf(const unsigned char* bytes, std::size_t i,
                                                      std::size_t count, std::size_t end) {
    PlainMasks m;
    if (count == 32) {
        AddPlainMasks(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i)), 0, m);
        AddPlainMasks(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i + 16)), 16, m);
        return m;
    }
    if (end >= 32) {
        // The 32 bytes that end at end, shifted down to the count bytes from i.
        const std::size_t from = end - 32;
        AddPlainMasks(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + from)), 0, m);
        AddPlainMasks(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + from + 16)), 16, m);
        const std::size_t shift = 32 - count;
        for (std::uint64_t* mask : {&m.high, &m.control, &m.command, &m.low, &m.mark, &m.soft}) {
            *mask >>= shift;
        }
        return m;
    }
    AddPlainMasks(unit_scan_detail::LoadBlock(bytes + i, std::min<std::size_t>(count, 16)), 0, m);
    if (count > 16) {
        AddPlainMasks(unit_scan_detail::LoadBlock(bytes + i + 16, count - 16), 16, m);
    }
    const std::uint64_t inRange = (std::uint64_t{1} << count) - 1;
    for (std::uint64_t* mask : {&m.high, &m.control, &m.command, &m.low, &m.mark, &m.soft}) {
        *mask &= inRange;
    }
    return m;
}
#endif

// The stretch from the unit start at `from` up to `end` made only of units that the one-walk judgement below
// passes on with nothing to decide: single bytes 0x20-0x7F, and pairs whose second byte is 0x20 or above that
// are no catalogue-order code (a lead 0x81-0x9F before a byte 0x80 or above) and no soft-return mark. Taken
// 32 bytes at a time, written to out where given (room for the bytes up to end) in catalogue order,
// text-order codes turned round; a code whose catalogue form this system never writes stops it. Returns
// where it ends, a unit start: the unit that stopped it, a lead byte whose second byte lies at or behind end,
// or end; the units from there on are left to the walk. high is set when the stretch holds a byte 0x80 or
// above.
std::size_t PlainUnitsFrom(const unsigned char* bytes, std::size_t from, std::size_t end, char* out,
                           bool& high) {
    std::size_t i = from;
#if defined(__SSE2__)
    while (i < end) {
        const std::size_t count = std::min<std::size_t>(32, end - i);
        const PlainMasks m = PlainMasksOf(bytes, i, count, end);
        const std::uint64_t leads = unit_scan_detail::LeadsOf(m.high, 0);
        const std::uint64_t starts = ~(leads << 1) & ((std::uint64_t{1} << count) - 1);
        // A lead on the last byte has its second byte behind the block: the walk or the next block takes it.
        const std::uint64_t lastLead = leads & (std::uint64_t{1} << (count - 1));
        const std::uint64_t stops =
            (m.control & starts) |
            (leads & ((m.control >> 1) | (m.low & (m.high >> 1)) | (m.soft & (m.mark >> 1))));
        const std::size_t passed = stops != 0   ? static_cast<std::size_t>(std::countr_zero(stops))
                                   : lastLead != 0 ? count - 1
                                                   : count;
        if (out != nullptr) {
            if (passed == 32) {
                std::memcpy(out + i, bytes + i, 32);
            } else {
                std::memcpy(out + i, bytes + i, passed);
            }
            const std::uint64_t before = (std::uint64_t{1} << passed) - 1;
            for (std::uint64_t codes = leads & (m.command >> 1) & before; codes != 0; codes &= codes - 1) {
                const std::size_t at = i + static_cast<std::size_t>(std::countr_zero(codes));
                const auto lead = static_cast<unsigned char>(bytes[at + 1] + kCatalogLeadOffset);
                if (!IsWrittenCodePair(lead, bytes[at])) {
                    // A code this system never writes: the walk takes it (it needs the header line).
                    high = high || (m.high & ((std::uint64_t{1} << (at - i)) - 1)) != 0;
                    return at;
                }
                out[at] = static_cast<char>(lead);
                out[at + 1] = static_cast<char>(bytes[at]);
            }
        } else {
            const std::uint64_t before = (std::uint64_t{1} << passed) - 1;
            for (std::uint64_t codes = leads & (m.command >> 1) & before; codes != 0; codes &= codes - 1) {
                const std::size_t at = i + static_cast<std::size_t>(std::countr_zero(codes));
                if (!IsWrittenCodePair(static_cast<unsigned char>(bytes[at + 1] + kCatalogLeadOffset),
                                       bytes[at])) {
                    high = high || (m.high & ((std::uint64_t{1} << (at - i)) - 1)) != 0;
                    return at;
                }
            }
        }
        high = high || (m.high & ((std::uint64_t{1} << passed) - 1)) != 0;
        i += passed;
        if (stops != 0 || count < 32) {
            break;
        }
    }
#else
    (void)bytes;
    (void)end;
    (void)out;
    (void)high;
#endif
    return i;
}

// How a stored line's text fares written in catalogue order without the header line, judged in one walk over
// its units, which also writes the text in catalogue order to out (room for the text's bytes) where given.
// Read back, a line without high bytes is taken as it is; otherwise plain bytes from 0x1B on, pairs whose
// second byte is 0x20 or above and text-order codes whose catalogue form is no soft-return mark read back as
// they are, and so does a lead byte at the end (both readings drop it); catalogue-order codes, text-order
// codes whose catalogue form this system never writes (the file would read as another program's), a lead
// byte before a byte 0x1B-0x1F (the reader drops the lead, the line keeps the pair), a soft-return mark and
// a unit past the stored limit (the reader ends the line softly there) need the header. Only control bytes
// below 0x1B other than NUL, which no line read or typed holds, are Unsure. out is complete only for
// ReadsBack. controlSeen, where given, is set when a byte below 0x1B or the limit was reached (and then
// the text may hold a NUL); otherwise the text holds none.
WrittenForm JudgeWithoutHeader(std::string_view text, char* out = nullptr, bool* controlSeen = nullptr) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    bool high = false;
    // Bytes from i on decide alone when no high byte came before: the line has none, or needs what they say.
    auto restDecides = [&](std::size_t i, WrittenForm withHigh) {
        if (controlSeen != nullptr) {
            *controlSeen = true;
        }
        if (!high && !HasHighByte(text.substr(i))) {
            if (out != nullptr) {
                text.substr(i).copy(out + i, size - i);
            }
            return WrittenForm::ReadsBack;
        }
        return JudgeFrom(text, i, withHigh);
    };
    std::size_t i = 0;
    std::size_t blocksFrom = 0;  // where a stretch of plain blocks is looked for next
    while (i < size) {
        if (i >= blocksFrom) {
            i = PlainUnitsFrom(bytes, i, std::min(size, kMaxLineText), out, high);
            blocksFrom = i + 1;  // the unit that stopped it is walked
            if (i >= size) {
                break;
            }
        }
        const unsigned char first = bytes[i];
        if (first < 0x1B) {
            return restDecides(i, WrittenForm::Unsure);
        }
        if (i >= kMaxLineText) {
            return restDecides(i, WrittenForm::NeedsHeader);
        }
        if (first < 0x80) {
            if (out != nullptr) {
                out[i] = static_cast<char>(first);
            }
            ++i;
            continue;
        }
        high = true;
        if (i + 1 >= size) {
            if (out != nullptr) {
                out[i] = static_cast<char>(first);
            }
            ++i;
            continue;
        }
        const unsigned char second = bytes[i + 1];
        if (second < 0x1B) {
            return JudgeFrom(text, i, WrittenForm::Unsure);
        }
        if (IsCatalogCodeChar(first, second)) {
            return JudgeFrom(text, i, WrittenForm::NeedsHeader);
        }
        if (second < 0x20) {
            return JudgeFrom(text, i, WrittenForm::NeedsHeader);
        }
        unsigned char written[2] = {first, second};
        if (IsCodeChar(first, second)) {
            const unsigned lead = second + kCatalogLeadOffset;
            if ((lead == 0x8C || lead == 0x8D) && first == 0x8A) {
                return JudgeFrom(text, i, WrittenForm::NeedsHeader);  // a soft-return mark
            }
            if (!IsWrittenCodePair(static_cast<unsigned char>(lead), first)) {
                // Written so, the file would read as another program's text.
                return JudgeFrom(text, i, WrittenForm::NeedsHeader);
            }
            written[0] = static_cast<unsigned char>(lead);
            written[1] = first;
        }
        if (out != nullptr) {
            out[i] = static_cast<char>(written[0]);
            out[i + 1] = static_cast<char>(written[1]);
        }
        i += 2;
    }
    return WrittenForm::ReadsBack;
}

bool LineNeedsTextHeader(std::string_view line) {
    if (line.size() <= 1) {
        return false;
    }
    const std::string_view text = line.substr(1);
    switch (JudgeWithoutHeader(text)) {
        case WrittenForm::ReadsBack:
            return false;
        case WrittenForm::NeedsHeader:
            return true;
        case WrittenForm::Unsure:
            break;
    }
    return HasCatalogOrderCodes(text) || !ReadsBackWithoutHeader(text);
}

// Writes the size bytes of text (no more than the stored limit) to out in catalogue order, text-order codes
// turned round, when every unit of it passes JudgeWithoutHeader with nothing to decide (PlainUnitsFrom's
// units, and a lead byte at the end): then the text reads back as it is, and true is
// returned. Otherwise returns false with out partly written. Takes 64 bytes at a time, read 16 at a time from
// the text (the last 16 of it for its end), and reads nothing outside the text.
bool PutPlainText(const char* const text, const std::size_t size, char* const out) {
#if defined(__SSE2__)
    std::memcpy(out, text, size);
    const auto* const bytes = reinterpret_cast<const unsigned char*>(text);
    const __m128i bias = _mm_set1_epi8(static_cast<char>(0x80));  // compared as signed
    const auto within = [&](__m128i s, int above, int below) {
        return _mm_and_si128(_mm_cmpgt_epi8(s, _mm_set1_epi8(static_cast<char>(above ^ 0x80))),
                             _mm_cmplt_epi8(s, _mm_set1_epi8(static_cast<char>(below ^ 0x80))));
    };
    for (std::size_t i = 0; i < size;) {
        const std::size_t count = std::min<std::size_t>(64, size - i);
        const std::uint64_t inRange = count == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1;
        std::uint64_t high = 0;
        std::uint64_t control = 0;
        std::uint64_t command = 0;
        std::uint64_t low = 0;
        std::uint64_t mark = 0;
        std::uint64_t soft = 0;
        for (std::size_t at = 0; at < count; at += 16) {
            // Sixteen bytes from i + at, or the text's last sixteen (bytes met before give the same bits
            // again), or a short text padded with plain bytes.
            __m128i v;
            std::size_t from = i + at;
            if (from + 16 > size) {
                from = size >= 16 ? size - 16 : 0;
                v = unit_scan_detail::LoadBlock(bytes + from, std::min<std::size_t>(size, 16));
            } else {
                v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + from));
            }
            const auto place = [&](__m128i m) {
                const std::uint64_t got = unit_scan_detail::Mask16(m);
                return from >= i ? got << (from - i) : got >> (i - from);
            };
            const __m128i s = _mm_xor_si128(v, bias);
            high |= place(v);
            control |= place(_mm_cmplt_epi8(s, _mm_set1_epi8(static_cast<char>(0x20 ^ 0x80))));
            command |= place(within(s, 0x20, 0x40));
            low |= place(within(s, 0x80, 0xA0));
            mark |= place(within(s, 0x2B, 0x2E));
            soft |= place(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0x8A))));
        }
        high &= inRange;
        control &= inRange;
        command &= inRange;
        mark &= inRange;
        const std::uint64_t leads = unit_scan_detail::LeadsOf(high, 0);
        const std::uint64_t starts = ~(leads << 1) & inRange;
        const std::uint64_t stops =
            (control & starts) | (leads & ((control >> 1) | (low & (high >> 1)) | (soft & (mark >> 1))));
        if (stops != 0) {
            return false;
        }
        // A lead on a whole block's last byte has its second byte in the next block, which starts with it;
        // a lead on the text's last byte is written as it is.
        const std::size_t passed = count == 64 && (leads >> 63) != 0 ? 63 : count;
        const std::uint64_t before = passed == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << passed) - 1;
        for (std::uint64_t codes = leads & (command >> 1) & before; codes != 0; codes &= codes - 1) {
            const std::size_t code = i + static_cast<std::size_t>(std::countr_zero(codes));
            const auto lead = static_cast<unsigned char>(bytes[code + 1] + kCatalogLeadOffset);
            if (!IsWrittenCodePair(lead, bytes[code])) {
                return false;
            }
            out[code] = static_cast<char>(lead);
            out[code + 1] = static_cast<char>(bytes[code]);
        }
        i += passed;
    }
    return true;
#else
    (void)text;
    (void)size;
    (void)out;
    return false;
#endif
}

// Copies the size bytes of text to out when none of them is NUL, and returns whether it did (out is partly
// written otherwise). Takes 16 bytes at a time, reading and writing nothing outside the text and its copy.
bool CopyWithoutNul(const char* const text, const std::size_t size, char* const out) {
#if defined(__SSE2__)
    if (size >= 16) {
        const auto copy = [&](std::size_t at) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), v);
            return _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())) == 0;
        };
        for (std::size_t at = 0; at + 16 <= size; at += 16) {
            if (!copy(at)) {
                return false;
            }
        }
        return copy(size - 16);  // the last sixteen, some again
    }
#endif
    std::memcpy(out, text, size);
    return std::memchr(text, 0, size) == nullptr;
}

// Writes the lines [first, last) into out (room for their WrittenBytes): in catalogue order without the
// header line or behind it in text order (the stored bytes as they are). Returns the bytes written, or
// kNeedsHeader without the header at the first line that needs it.
constexpr std::size_t kNeedsHeader = static_cast<std::size_t>(-1);

std::size_t PutLines(const CLineArray& lines, int first, int last, bool header, char* const out) {
    std::size_t used = 0;
    for (int i = first; i < last; ++i) {
        const std::string_view line = lines[i];
        if (line.empty()) {
            out[used] = '\r';
            out[used + 1] = '\n';
            used += 2;
            continue;
        }
        char* const at = out + used;
        std::string_view text = line.substr(1);
        // A text within the limit and without a NUL is judged and written in one walk.
        const auto inOneWalk = [&] {
            if (header) {
                return CopyWithoutNul(text.data(), text.size(), at);
            }
            bool controlSeen = false;
            return PutPlainText(text.data(), text.size(), at) ||
                   (JudgeWithoutHeader(text, at, &controlSeen) == WrittenForm::ReadsBack && !controlSeen);
        };
        if (text.size() <= kMaxLineText && inOneWalk()) {
            used += text.size();
            out[used] = '\r';
            out[used + 1] = (static_cast<std::uint8_t>(line[0]) & 0x0F) == LINE_SOFT ? '\r' : '\n';
            used += 2;
            continue;
        }
        text = text.substr(0, std::min(text.size(), kMaxLineText));
        text = text.substr(0, text.find('\0'));
        if (header) {
            text.copy(at, text.size());
        } else if (line.size() - 1 == text.size() && JudgeWithoutHeader(text, at) == WrittenForm::ReadsBack) {
            // Judged and written in one walk.
        } else if (LineNeedsTextHeader(line)) {
            return kNeedsHeader;
        } else {
            // Judged on the whole text, written up to the limit or a NUL.
            text.copy(at, text.size());
            LineToCatalogOrder(std::span<char>(at, text.size()));
        }
        used += text.size();
        out[used] = '\r';
        out[used + 1] = (static_cast<std::uint8_t>(line[0]) & 0x0F) == LINE_SOFT ? '\r' : '\n';
        used += 2;
    }
    return used;
}

// The lines go out in batches of consecutive lines, each put into a buffer of its own and written in one
// go: a batch ends before the line that would take it past kBatchBytes of stored bytes.
constexpr std::size_t kBatchBytes = std::size_t{1} << 20;

// The bytes a line is written as at most: its text up to the limit and its end.
std::size_t WrittenBytes(std::string_view line) {
    return std::min(std::max<std::size_t>(line.size(), 1), kMaxLineText + 1) + 1;
}

// The lines [first, last) and the room they are written in.
struct Batch {
    int first = 0;
    int last = 0;
    std::size_t bytes = 0;
};

// The batch from the line first on: at least that line, and those behind it within batchBytes.
Batch BatchFrom(const CLineArray& lines, int first, std::size_t batchBytes) {
    const int size = lines.GetSize();
    Batch batch{first, first, 0};
    while (batch.last < size) {
        const std::size_t bytes = WrittenBytes(lines[batch.last]);
        if (batch.last > first && batch.bytes + bytes > batchBytes) {
            break;
        }
        batch.bytes += bytes;
        ++batch.last;
    }
    return batch;
}

// A batch's buffer, with room for at least bytes bytes.
void MakeRoom(std::unique_ptr<char[]>& buffer, std::size_t& capacity, std::size_t bytes) {
    if (capacity < bytes) {
        buffer = std::make_unique_for_overwrite<char[]>(bytes);
        capacity = bytes;
    }
}

// The batches put by `workers` threads, at most two a thread ahead of the one being written, and written in
// order by the calling thread. A failure of a worker (no memory for its buffer) is raised by the writer;
// a failed write stops the workers before it passes on.
class BatchPipeline {
public:
    BatchPipeline(const CLineArray& lines, bool header, int workers, std::size_t batchBytes)
        : m_lines(lines),
          m_header(header),
          m_batchBytes(batchBytes),
          m_slots(static_cast<std::size_t>(workers) * 2) {
        m_workers.reserve(static_cast<std::size_t>(workers));
        try {
            for (int i = 0; i < workers; ++i) {
                m_workers.emplace_back([this] { Work(); });
            }
        } catch (const std::system_error&) {
            // The threads started do the work; with none the caller writes the lines itself.
        }
    }

    // Whether some thread puts the batches.
    bool Started() const { return !m_workers.empty(); }

    ~BatchPipeline() {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        m_workers.clear();  // joins
    }

    BatchPipeline(const BatchPipeline&) = delete;
    BatchPipeline& operator=(const BatchPipeline&) = delete;

    // Writes every batch; false without the header at the first line that needs it (nothing of its batch
    // written).
    bool WriteAll(File& file) {
        for (std::size_t batch = 0;; ++batch) {
            Slot& slot = m_slots[batch % m_slots.size()];
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [&] { return slot.batch == batch && slot.done; });
                if (slot.failure) {
                    std::rethrow_exception(slot.failure);
                }
                if (slot.last) {
                    return true;
                }
            }
            if (slot.used == kNeedsHeader) {
                return false;
            }
            file.Write(std::string_view(slot.bytes.get(), slot.used));
            {
                const std::lock_guard lock(m_mutex);
                ++m_written;
            }
            m_changed.notify_all();
        }
    }

private:
    struct Slot {
        std::size_t batch = static_cast<std::size_t>(-1);
        bool done = false;
        bool last = false;  // no batch: the lines are all taken
        std::unique_ptr<char[]> bytes;
        std::size_t capacity = 0;
        std::size_t used = 0;
        std::exception_ptr failure;
    };

    void Work() {
        for (;;) {
            std::size_t batch = 0;
            Batch lines;
            Slot* slot = nullptr;
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [&] { return m_stop || m_next < m_written + m_slots.size(); });
                if (m_stop || m_ended) {
                    return;
                }
                batch = m_next++;
                slot = &m_slots[batch % m_slots.size()];
                slot->batch = batch;
                slot->done = false;
                slot->last = m_nextLine >= m_lines.GetSize();
                if (slot->last) {
                    m_ended = true;
                    slot->done = true;
                    lock.unlock();
                    m_changed.notify_all();
                    return;
                }
                lines = BatchFrom(m_lines, m_nextLine, m_batchBytes);
                m_nextLine = lines.last;
            }
            try {
                MakeRoom(slot->bytes, slot->capacity, lines.bytes);
                slot->used = PutLines(m_lines, lines.first, lines.last, m_header, slot->bytes.get());
            } catch (...) {
                slot->failure = std::current_exception();
            }
            {
                const std::lock_guard lock(m_mutex);
                slot->done = true;
                if (slot->used == kNeedsHeader || slot->failure) {
                    m_stop = true;  // the batches behind it are not wanted
                }
            }
            m_changed.notify_all();
        }
    }

    const CLineArray& m_lines;
    const bool m_header;
    const std::size_t m_batchBytes;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Slot> m_slots;
    std::size_t m_next = 0;     // the next batch to be taken
    std::size_t m_written = 0;  // batches written
    int m_nextLine = 0;         // where the next batch starts
    bool m_ended = false;       // the last batch was taken
    bool m_stop = false;
    std::vector<std::jthread> m_workers;  // last: joined first
};

// Writes the lines, in catalogue order without the header line or behind it in text order, then the end
// mark. Without the header, stops before the batch of the first line that needs it and returns false.
bool WriteTextLines(File& file, const CLineArray& lines, bool header, const TextBodyWriting& writing) {
    if (header) {
        file.Write(std::string(kSpecialTextHeader) + "\r\n");
    }
    std::optional<BatchPipeline> pipeline;
    if (writing.threads > 1 && lines.GetSize() > 0 &&
        BatchFrom(lines, 0, writing.batchBytes).last < lines.GetSize()) {
        pipeline.emplace(lines, header, writing.threads, writing.batchBytes);
    }
    if (pipeline && pipeline->Started()) {
        if (!pipeline->WriteAll(file)) {
            return false;
        }
    } else {
        std::unique_ptr<char[]> buffer;
        std::size_t capacity = 0;
        for (int first = 0; first < lines.GetSize();) {
            const Batch batch = BatchFrom(lines, first, writing.batchBytes);
            MakeRoom(buffer, capacity, batch.bytes);
            const std::size_t used = PutLines(lines, first, batch.last, header, buffer.get());
            if (used == kNeedsHeader) {
                return false;
            }
            file.Write(std::string_view(buffer.get(), used));
            first = batch.last;
        }
    }
    const char mark = static_cast<char>(TEXT_END_MARK);
    file.Write(std::string_view(&mark, 1));
    return true;
}

}  // namespace

bool NeedsTextHeader(const CLineArray& lines) {
    for (int i = 0; i < lines.GetSize(); ++i) {
        if (LineNeedsTextHeader(lines.GetAt(i))) {
            return true;
        }
    }
    return false;
}

TextBodyWriting TextBodyWriting::Usual() {
    // More than a few threads put the lines faster than the system takes them.
    constexpr int kMostThreads = 4;
    return {std::min(UsableProcessorCount(), kMostThreads), kBatchBytes};
}

void WriteTextBody(File& file, const CLineArray& lines, const TextBodyWriting& writing) {
    // The lines are judged as they are written: the first one that needs the header line sends the writing
    // back to the start, where the header and the lines in text order (the stored bytes as they are) go over
    // what was written, which is never longer.
    const std::uint64_t start = file.Position();
    if (!WriteTextLines(file, lines, false, writing)) {
        file.Seek(static_cast<std::int64_t>(start), SeekOrigin::Begin);
        WriteTextLines(file, lines, true, writing);
    }
}

void WriteSpecialTextBody(File& file, const CLineArray& lines) {
    WriteTextLines(file, lines, true, TextBodyWriting::Usual());
}

void WriteTextBody(File& file, const CLineArray& lines) {
    WriteTextBody(file, lines, TextBodyWriting::Usual());
}

int MakeDefaultFileName(const CLineArray& lines, std::string& out) {
    constexpr std::size_t kNameScanLimit = 50;
    constexpr int kFirstEndingKind = 32;  // headers, footers, page numbers, calculation marks, formulas ...
    constexpr int kLastEndingKind = 40;   // ... made characters, half-line masks
    auto endsLine = [](int kind) {
        return kind >= kCaretKindOffset && kind - kCaretKindOffset >= kFirstEndingKind &&
               kind - kCaretKindOffset <= kLastEndingKind;
    };
    out.clear();
    unsigned char marker = ' ';
    for (int i = 0; i < lines.GetSize(); ++i) {
        const std::string_view stored = lines[i];
        const std::string_view text = stored.empty() ? std::string_view() : stored.substr(1);
        bool contributed = false;
        std::size_t pos = 0;
        while (pos < text.size() && out.size() <= kNameScanLimit) {
            const auto b = static_cast<unsigned char>(text[pos]);
            if (b == 0) {
                break;
            }
            if (IsLeadByte(b)) {
                if (pos + 1 >= text.size() || text[pos + 1] == '\0') {
                    break;
                }
                const auto b2 = static_cast<unsigned char>(text[pos + 1]);
                if (IsBoxChar(b, b2)) {
                    if (!out.empty() && out.back() != '_') {
                        out.push_back('_');
                    }
                    pos += 2;
                } else if (IsCodeChar(b, b2)) {
                    int length = 2;
                    const bool caret = b == ('^' | 0x80) && b2 == CODE_HALF_WIDTH;
                    if (caret) {
                        const int kind = GetCodeKind(text, pos, length);
                        if (endsLine(kind)) {
                            break;
                        }
                    }
                    pos += static_cast<std::size_t>(std::max(length, 2));
                } else {
                    out.append(text.substr(pos, 2));
                    marker = ' ';
                    contributed = true;
                    pos += 2;
                }
            } else if (IsAsciiAlnum(b)) {
                out.push_back(static_cast<char>(b));
                marker = b;
                contributed = true;
                ++pos;
            } else if (b == '^') {
                int length = 1;
                const int kind = GetCodeKind(text, pos, length);
                if (endsLine(kind)) {
                    break;
                }
                pos += kind >= kCaretKindOffset ? static_cast<std::size_t>(std::max(length, 1)) : 1;
            } else {
                if (b == ' ' && marker != ' ') {
                    out.push_back('_');
                    marker = ' ';
                }
                ++pos;
            }
        }
        if (contributed) {
            break;
        }
    }
    if (out.size() < 2) {
        out.clear();
        return 0;
    }
    if (out.back() == '_') {
        out.pop_back();
    }
    return 1;
}

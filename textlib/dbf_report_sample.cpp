/*
 * Reads report samples back and turns their marks into values and finished lines.
 * ParseReportOptions loads a file into lines in text order and takes the options from the first
 * line that holds a known switch; the other functions work on such lines and keep no state between
 * calls. ParsePlaceholder decodes a * mark, looking letters up in the definition block further
 * down, and FindPlaceholderBelow uses it to follow a field onto the next lines. ExpandPageMarks
 * fills in title and page number, BuildRuleLine draws the rule between two rows, and IsNumberText
 * tests a text for being a number.
 */
#include "textlib/dbf_report_sample.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <filesystem>
#include <memory>
#include <system_error>

#include "platform/api/file.h"
#include "platform/api/memory_file.h"
#include "platform/api/utf8_text.h"
#include "textlib/byte_walk.h"
#include "textlib/char_class.h"
#include "textlib/code_catalogue.h"
#include "textlib/display_width.h"
#include "textlib/file_name_case.h"
#include "textlib/line_break.h"
#include "textlib/line_limit.h"
#include "textlib/string_transforms.h"
#include "textlib/text_file_stream.h"

namespace {

// Only this many bytes of the header entry are compared, so the rest of a sample's header line may
// differ.
constexpr std::size_t kSpecialHeaderPrefix = 15;
constexpr std::size_t kSampleBuffer = 1024;
constexpr std::size_t kBlockRulePrefix = 9;  // "&--------"

// Ties a switch name to the option it sets and the values it accepts, both ends included. A value
// outside the range leaves the option as it was.
struct SwitchRule {
    std::string_view name;
    int ReportOptions::*option;
    int lowest;
    int highest;
};

const SwitchRule kSwitches[] = {
    {"TP", &ReportOptions::kind, 1, 3},
    {"B", &ReportOptions::firstRecord, 1, INT_MAX},  // highest: the record count
    {"E", &ReportOptions::lastRecord, 0, INT_MAX},
    {"YM", &ReportOptions::firstPage, 1, INT_MAX},
    {"TZ", &ReportOptions::zeroAsBlank, 0, 1},
    {"TD", &ReportOptions::dateFields, 0, 1},
    {"Y", &ReportOptions::year, 1901, 2089},
    {"M", &ReportOptions::month, 1, 12},
    {"D", &ReportOptions::day, 1, 31},
    {"LM", &ReportOptions::leftMargin, 0, 200},
    {"PM", &ReportOptions::pageGap, -1, 40},
    {"PL", &ReportOptions::pageLength, 20, INT_MAX},
    {"TT", &ReportOptions::compress, 0, 1},
    {"GY", &ReportOptions::crossPages, 0, 1},
    {"WK", &ReportOptions::pageEndBlank, 0, 2},
    {"ST", &ReportOptions::recordStep, 1, 16},
    {"PR", &ReportOptions::recordsPerPage, 1, INT_MAX},
};

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The casts matter: toupper is undefined for negative values, which bytes from 0x80 up
        // become where char is signed.
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// Byte offset of the keyword in the line ignoring ASCII case, stepping whole two-byte units; npos if absent.
std::size_t FindKeyword(std::string_view line, std::string_view keyword) {
    std::size_t found = std::string_view::npos;
    ForEachUnit(line, [&](std::size_t i, std::string_view) {
        // Testing at unit starts keeps the second byte of a character from being taken for the
        // start of a keyword. Near the end of the line substr gives fewer bytes, which then fail
        // the size comparison.
        if (EqualIgnoringCase(line.substr(i, keyword.size()), keyword)) {
            found = i;
            return false;
        }
        return true;
    });
    return found;
}

bool IsBlankByte(char c) {
    return c == ' ' || static_cast<unsigned char>(c) == SOFT_SPACE;
}

// Reads an optionally signed decimal number at pos; false when none starts there.
bool ReadSigned(std::string_view text, std::size_t& pos, long long& value) {
    std::size_t i = pos;
    const bool negative = i < text.size() && text[i] == '-';
    if (negative) {
        ++i;
    }
    if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) {
        return false;
    }
    value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        // Beyond this size digits are still read past but no longer added, so a very long number
        // cannot overflow and pos still ends up behind its last digit.
        if (value < 1'000'000'000'000LL) {
            value = value * 10 + (text[i] - '0');
        }
    }
    if (negative) {
        value = -value;
    }
    pos = i;
    return true;
}

// Reads "+k" or "-k" at pos into offset; leaves both alone when there is none.
void ReadOffset(std::string_view text, std::size_t& pos, int& offset) {
    if (pos + 1 >= text.size() || (text[pos] != '+' && text[pos] != '-') ||
        !std::isdigit(static_cast<unsigned char>(text[pos + 1]))) {
        return;
    }
    const bool negative = text[pos] == '-';
    std::size_t i = pos + 1;
    long long value = 0;
    // The sign was taken above because ReadSigned accepts no plus. The amount is capped at 100000,
    // so +999999 gives 100000 and the result fits an int.
    ReadSigned(text, i, value);
    offset = static_cast<int>(negative ? -std::min(value, 100000LL) : std::min(value, 100000LL));
    pos = i;
}

// Reads a field number of at most highest at pos.
bool ReadFieldNumber(std::string_view text, std::size_t& pos, int highest, int& field) {
    if (pos >= text.size() || !std::isdigit(static_cast<unsigned char>(text[pos]))) {
        return false;
    }
    long long value = 0;
    std::size_t i = pos;
    ReadSigned(text, i, value);
    // Too large a number counts as no number at all: pos and field stay as they were, and the
    // caller drops the placeholder or definition.
    if (value > highest) {
        return false;
    }
    field = static_cast<int>(value);
    pos = i;
    return true;
}

bool StartsWithBlockRule(std::string_view line) {
    return line.substr(0, kBlockRulePrefix) == kAbbreviationRule.substr(0, kBlockRulePrefix);
}

// The first definition in the block whose rule line is at index rule, for a letter the test accepts.
template <typename Accept>
bool LookUpAbbreviationIn(std::span<const std::string> lines, std::size_t rule, int highest, int& field,
                          int& offset, Accept accept) {
    // Reads lines such as *A=*12+3: the letter is the second byte, the next star is at index 3,
    // the number 12 follows it and +3 becomes the offset. A malformed line is passed over, and the
    // closing rule ends the search. If no opening rule was found, rule equals the line count and
    // the loop does not run.
    for (std::size_t i = rule + 1; i < lines.size() && !StartsWithBlockRule(lines[i]); ++i) {
        const std::string_view line = lines[i];
        if (line.size() < 2 || line[0] != '*' || !accept(line[1])) {
            continue;
        }
        const std::size_t star = line.find('*', 1);
        if (star == std::string_view::npos) {
            continue;
        }
        std::size_t pos = star + 1;
        int number = 0;
        if (!ReadFieldNumber(line, pos, highest, number)) {
            continue;
        }
        field = number;
        offset = 0;
        ReadOffset(line, pos, offset);
        return true;
    }
    return false;
}

// The field and offset an abbreviation letter stands for, from the block after lineIndex. Letters are
// compared upper-cased; a definition with the letter's own case goes first, so that a sample defining both
// "A" and "a" keeps them apart.
bool LookUpAbbreviation(char letter, std::span<const std::string> lines, int lineIndex, int highest,
                        int& field, int& offset) {
    // A lineIndex of -1 or less starts the search at the first line. Only the first block after
    // the placeholder is consulted, so a definition in a later one has no effect.
    std::size_t first = static_cast<std::size_t>(std::max(lineIndex, -1) + 1);
    while (first < lines.size() && !StartsWithBlockRule(lines[first])) {
        ++first;
    }
    const auto upper = [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); };
    for (const bool exactCase : {true, false}) {
        if (LookUpAbbreviationIn(lines, first, highest, field, offset, [&](char defined) {
                return exactCase ? defined == letter : upper(defined) == upper(letter);
            })) {
            return true;
        }
    }
    return false;
}

// The two bytes of the unit that begins exactly at the display column, or empty.
std::string_view UnitAtColumn(std::string_view line, int column) {
    line = TerminatedText(line);
    int at = 0;
    std::string_view found;
    ForEachUnit(line, [&](std::size_t i, std::string_view unit) {
        // Code pairs take no display column, so they are stepped over without moving at. A column
        // in the middle of a two-byte character finds nothing: with such a character at column 2,
        // asking for column 3 moves at to 4 and stops.
        if (unit.size() == 2 &&
            IsCodeChar(static_cast<unsigned char>(unit[0]), static_cast<unsigned char>(unit[1]))) {
            return true;
        }
        if (at == column) {
            found = line.substr(i, unit.size());
            return false;
        }
        at += static_cast<int>(unit.size());
        return at <= column;
    });
    return found;
}

int ArmAt(std::string_view line, int column, int direction) {
    const std::string_view unit = UnitAtColumn(line, column);
    if (unit.size() != 2) {
        return kArmNone;
    }
    return GetBoxArms(static_cast<unsigned char>(unit[0]), static_cast<unsigned char>(unit[1]), direction);
}

bool HoldsText(std::string_view line) {
    return GetTrimmedLength(TerminatedText(line)) > 0;
}

}  // namespace

std::size_t FindSampleKeyword(std::string_view line, std::string_view keyword) {
    return FindKeyword(TerminatedText(line), keyword);
}

// Looks at each slash in turn and returns how many switches it knew, which is how
// ParseReportOptions recognises the option line. Blanks may stand after the slash and before the
// equals sign, but the number must follow the equals sign directly. When a switch is repeated, the
// last value in range wins.
int ParseReportSwitches(std::string_view line, ReportOptions& options) {
    line = TerminatedText(line);
    int recognised = 0;
    for (std::size_t slash = line.find('/'); slash != std::string_view::npos;
         slash = line.find('/', slash + 1)) {
        std::size_t pos = slash + 1;
        while (pos < line.size() && line[pos] == ' ') {
            ++pos;
        }
        std::size_t end = pos;
        while (end < line.size() && std::isalpha(static_cast<unsigned char>(line[end]))) {
            ++end;
        }
        const std::string_view name = line.substr(pos, end - pos);
        if (name.empty()) {
            continue;
        }
        // These two names carry no value here; they are counted, so a line holding nothing else
        // still passes as an option line.
        if (EqualIgnoringCase(name, "O") || EqualIgnoringCase(name, "S")) {
            ++recognised;
            continue;
        }
        std::size_t at = end;
        while (at < line.size() && line[at] == ' ') {
            ++at;
        }
        if (at >= line.size() || line[at] != '=') {
            continue;
        }
        ++at;
        long long value = 0;
        for (const SwitchRule& rule : kSwitches) {
            if (!EqualIgnoringCase(name, rule.name)) {
                continue;
            }
            if (!ReadSigned(line, at, value)) {
                break;
            }
            // Counted before the range check, so /LM=500 still marks the line as an option line
            // although the margin keeps its old value.
            ++recognised;
            // The first record is bounded by the record count, so recordCount must be set before
            // parsing. With 50 records, /B=80 is not stored, and a firstRecord already above 50 is
            // brought down to 50.
            const int highest =
                rule.option == &ReportOptions::firstRecord ? options.recordCount : rule.highest;
            if (value >= rule.lowest && value <= highest) {
                options.*rule.option = static_cast<int>(value);
            }
            if (rule.option == &ReportOptions::firstRecord && options.firstRecord > options.recordCount) {
                options.firstRecord = options.recordCount;
            }
            break;
        }
    }
    return recognised;
}

namespace {

// Samples up to this size are looked at as a whole for another program's UTF-8 text.
constexpr std::uint64_t kUtf8SampleLimit = std::uint64_t{1} << 20;

// The GBK form of a sample that is another program's UTF-8 text (a character without one becomes the
// default character), or null with the file back at its start.
std::unique_ptr<MemoryFile> ConvertedUtf8Sample(File& file) {
    // The test needs the whole text in memory, hence the limit; a larger file is read as it
    // stands. A short read shrinks the buffer to the bytes received before they are tested.
    if (file.Length() <= kUtf8SampleLimit) {
        std::string bytes(static_cast<std::size_t>(file.Length()), '\0');
        const std::size_t got =
            file.Read(std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()));
        bytes.resize(got);
        if (IsUtf8PlainText(bytes)) {
            std::string gbk;
            Utf8ToGbkConverter().Append(bytes, gbk);
            return std::make_unique<MemoryFile>(
                std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(gbk.data()), gbk.size()));
        }
    }
    file.SeekToBegin();
    return nullptr;
}

}  // namespace

// On failure lines is empty, optionLine is 0 and options is untouched. A readable file gives 1
// even when no line holds a switch.
int ParseReportOptions(std::string_view path, std::vector<std::string>& lines, int& optionLine,
                       ReportOptions& options) {
    lines.clear();
    optionLine = 0;
    std::unique_ptr<DiskFile> file;
    const std::string found = FindFileIgnoringCase(path);
    // Only a regular file is a sample: opening a FIFO or a device would wait for a writer or read forever.
    std::error_code error;
    if (!std::filesystem::is_regular_file(found, error)) {
        return 0;
    }
    try {
        file = std::make_unique<DiskFile>(found, FileMode::Read);
        // Another program's UTF-8 sample is read converted, its pairs as the characters they are.
        const std::unique_ptr<MemoryFile> converted = ConvertedUtf8Sample(*file);
        TextFileStream stream(kSampleBuffer, converted ? static_cast<File&>(*converted) : *file);
        const std::string_view header = theCodeCatalogue[0].name.substr(0, kSpecialHeaderPrefix);
        DoubleByteRule rule = converted ? DoubleByteRule::Off : DoubleByteRule::On;
        bool specialText = converted != nullptr;
        std::size_t total = 0;
        std::string line;
        // Both limits are tested before a line is read, so the last line may carry the total past
        // the byte limit. What lies beyond is left unread without an error.
        while (lines.size() < kSampleMaxLines && total <= kSampleMaxBytes) {
            if (stream.ReadLine(line, rule) == LineEnd::EndOfText) {
                break;
            }
            // Possible only for the very first line, since lines is empty until one is stored. The
            // header itself is not kept, so indexes count from the line after it, and the
            // remaining lines skip the conversion to text order.
            if (lines.empty() && !specialText && line.compare(0, header.size(), header) == 0) {
                specialText = true;
                rule = DoubleByteRule::Off;
                continue;
            }
            ExpandTabs(line, static_cast<int>(kMaxLineText), 0);
            CleanImportedText(line);
            if (!specialText) {
                LineToTextOrder(line);
            }
            TrimTrailingBlanks(line);
            total += line.size();
            lines.push_back(line);
        }
    } catch (const FileError&) {
        lines.clear();
        return 0;
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (ParseReportSwitches(lines[i], options) > 0) {
            // Counted from 1, because 0 means that no option line was found. Lines before it
            // change nothing in options, and lines after it are not parsed for switches.
            optionLine = static_cast<int>(i) + 1;
            break;
        }
    }
    return 1;
}

// Expects the star as the first byte and returns which kind of mark it is. For "*12+3" followed by
// three blanks and a border, field is 12, offset 3, length 5 and space 8, so space covers the mark
// together with its blanks. Title and page marks leave field and offset alone, and kNoPlaceholder
// leaves all four outputs alone.
int ParsePlaceholder(std::string_view text, int& field, int& length, int& space, int& offset,
                     std::span<const std::string> lines, int lineIndex, int highestField) {
    text = TerminatedText(text);
    if (text.size() < 2 || text[0] != '*') {
        return kNoPlaceholder;
    }
    int kind = kFieldPlaceholder;
    std::size_t pos = 1;
    const auto c = static_cast<unsigned char>(text[1]);
    if (c == '#' || c == '^') {
        kind = c == '#' ? kTitleMark : kPageMark;
        pos = 2;
    } else if (std::isdigit(c)) {
        int number = 0;
        if (!ReadFieldNumber(text, pos, highestField, number)) {
            return kNoPlaceholder;
        }
        int written = 0;
        ReadOffset(text, pos, written);
        field = number;
        offset = written;
    } else if (std::isalpha(c)) {
        int number = 0;
        int blockOffset = 0;
        if (!LookUpAbbreviation(static_cast<char>(c), lines, lineIndex, highestField, number, blockOffset)) {
            return kNoPlaceholder;
        }
        pos = 2;
        int written = 0;
        const std::size_t before = pos;
        ReadOffset(text, pos, written);
        field = number;
        // An offset written behind the letter replaces the one in the block: with *A=*12+3
        // defined, *A-1 means field 12 with offset -1, and a plain *A keeps +3.
        offset = pos != before ? written : blockOffset;
    } else {
        return kNoPlaceholder;
    }
    length = static_cast<int>(pos);
    std::size_t blanks = pos;
    while (blanks < text.size() && IsBlankByte(text[blanks])) {
        ++blanks;
    }
    space = blanks >= text.size() ? kSpaceToLineEnd : static_cast<int>(blanks);
    return kind;
}

// Searches up to three lines below lineIndex for the same field with the same offset. Each line
// offers one candidate: the first star within the given place, or else the last star to the left
// of it. On a hit position and width move to the new place; otherwise both stay unchanged.
int FindPlaceholderBelow(int lineIndex, int& position, int& width, int field, int offset,
                         std::span<const std::string> lines, int lastLine, int highestField) {
    const int last = std::min(lastLine, static_cast<int>(lines.size()) - 1);
    for (int n = lineIndex + 1; n <= std::min(lineIndex + 3, last); ++n) {
        const std::string_view line = TerminatedText(lines[static_cast<std::size_t>(n)]);
        const std::size_t from = static_cast<std::size_t>(std::max(position, 0));
        std::size_t star = std::string_view::npos;
        if (from < line.size()) {
            const std::size_t found = line.find('*', from);
            if (found != std::string_view::npos &&
                found < from + static_cast<std::size_t>(std::max(width, 0))) {
                star = found;
            }
        }
        if (star == std::string_view::npos) {
            star = line.substr(0, std::min(from, line.size())).rfind('*');
        }
        if (star == std::string_view::npos || IsCharStart(line, static_cast<std::ptrdiff_t>(star)) == 0) {
            continue;
        }
        int foundField = 0;
        int foundOffset = 0;
        int length = 0;
        int space = 0;
        if (ParsePlaceholder(line.substr(star), foundField, length, space, foundOffset, lines, n,
                             highestField) == kFieldPlaceholder &&
            foundField == field && foundOffset == offset) {
            position = static_cast<int>(star);
            width = space;
            return n;
        }
    }
    // Zero can stand for not found because a hit lies at least one line below lineIndex, which
    // makes it 1 or more for an index from 0 up.
    return 0;
}

// Replaces each *# by the title and each *^ by the page text, using the mark and the blanks after
// it as room. If other text follows, the value is cut or padded to that room so the text keeps its
// column; if only blanks follow, the value is written in full.
std::string FillPageMarks(std::string_view source, std::string_view title, int pageNumber, bool withPage) {
    source = TerminatedText(source);
    std::string buffer;
    const std::string pageText =
        withPage ? "\xB5\xDA " + std::to_string(pageNumber) + " \xD2\xB3" : std::string("  ");  // 第 n 页
    for (std::size_t i = 0; i < source.size();) {
        // The lower bound of 1 keeps the loop moving even if a unit length of 0 came back.
        const std::size_t unit = std::max<std::size_t>(UnitLengthAt(source, i), 1);
        if (source[i] == '*' && i + 1 < source.size() && (source[i + 1] == '^' || source[i + 1] == '#')) {
            const std::string_view value = source[i + 1] == '^' ? std::string_view(pageText) : title;
            std::size_t end = i + 2;
            while (end < source.size() && IsBlankByte(source[end])) {
                ++end;
            }
            if (end >= source.size()) {
                buffer.append(value);
                break;
            }
            std::string piece(value);
            const std::size_t room = end - i;
            if (piece.size() > room) {
                piece.resize(room);
                // The cut fell inside a two-byte character, so its first half goes too. Page 12
                // takes 8 bytes; in a room of 7 the last character is dropped, leaving 6 bytes and
                // one blank of padding.
                if (IsCharStart(value, static_cast<std::ptrdiff_t>(room)) == 0) {
                    piece.pop_back();
                }
            }
            piece.resize(room, ' ');
            buffer += piece;
            i = end;
            continue;
        }
        buffer.append(source.substr(i, unit));
        i += unit;
    }
    TrimTrailingBlanks(buffer);
    return buffer;
}

int ExpandPageMarks(std::string& buffer, std::string_view keyword, std::string_view title, int fromLine,
                    int toLine, int pageNumber, std::span<const std::string> lines, bool withPage) {
    buffer.clear();
    const int last = std::min(toLine, static_cast<int>(lines.size()) - 1);
    for (int n = std::max(fromLine, 0); n <= last; ++n) {
        const std::string_view line = TerminatedText(lines[static_cast<std::size_t>(n)]);
        const std::size_t at = FindKeyword(line, keyword);
        if (at == std::string_view::npos) {
            continue;
        }
        buffer = FillPageMarks(line.substr(0, at), title, pageNumber, withPage);
        // The index of the line after the match, so a caller can pass it back as fromLine to get
        // the next line with the keyword. When no line has it, the result is -1 and buffer is
        // empty.
        return n + 1;
    }
    return -1;
}

// Walks both rows in steps of two columns and joins, at each step, the downward arm of the
// character above and the upward arm of the one below with the rule's own left and right arms.
// Borders must therefore start on even columns. An arms value outside the valid range picks thin
// between two rows with text and thick at an outer edge.
std::string BuildRuleLine(std::string_view above, std::string_view below, int arms) {
    above = TerminatedText(above);
    below = TerminatedText(below);
    if (arms < kArmNone || arms > kArmThick) {
        arms = HoldsText(above) && HoldsText(below) ? kArmThin : kArmThick;
    }
    const int width = std::max(GetTextColumns(above, -1), GetTextColumns(below, -1));
    std::string rule;
    for (int column = 0; column < width; column += 2) {
        const int up = ArmAt(above, column, kDirectionDown);
        const int down = ArmAt(below, column, kDirectionUp);
        // The ends have no arm pointing outwards, which turns them into corners or side tees
        // instead of crosses.
        const int left = column == 0 ? kArmNone : arms;
        const int right = column + 2 >= width ? kArmNone : arms;
        std::array<char, 2> box{};
        // If no character has this mix of arms, the horizontal part alone is tried, and failing
        // that two blanks keep the column count.
        if (ComposeBoxChar(box, right, up, left, down, BoxExtend::Straight) == 0 &&
            ComposeBoxChar(box, right, 0, left, 0, BoxExtend::Straight) == 0) {
            box = {' ', ' '};
        }
        rule.append(box.data(), 2);
    }
    return rule;
}

// Returns the number of decimals, or -1 if the text is not a number, looking at the first n bytes
// or at all of them when n is negative or too large. "1,234.50" gives 2 and "12 3" gives -1,
// because after a blank behind the number only blanks and code pairs may follow. A blank text
// gives 0.
int IsNumberText(std::string_view text, int n) {
    text = TerminatedText(text);
    if (n >= 0 && static_cast<std::size_t>(n) < text.size()) {
        text = text.substr(0, static_cast<std::size_t>(n));
    }
    enum class State { Leading, Sign, Digits, Trailing };
    State state = State::Leading;
    bool point = false;
    int decimals = 0;
    bool lastWasDigit = false;
    bool pendingComma = false;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            if (i + 1 >= text.size()) {
                return -1;
            }
            const auto d = static_cast<unsigned char>(text[i + 1]);
            // Code pairs are skipped without touching the state, so a number with such codes
            // between its digits still counts as one number.
            if (IsCodeChar(c, d)) {
                i += 2;
                continue;
            }
            if (c == 0xA0 && d == 0xA0) {
                if (pendingComma) {
                    return -1;
                }
                if (state == State::Digits || state == State::Sign) {
                    state = State::Trailing;
                }
                i += 2;
                continue;
            }
            return -1;
        }
        if (c == ' ' || c == SOFT_SPACE) {
            if (pendingComma) {
                return -1;
            }
            if (state == State::Digits || state == State::Sign) {
                state = State::Trailing;
            }
        } else if (state == State::Trailing) {
            return -1;
        } else if (c == '+' || c == '-') {
            if (state != State::Leading) {
                return -1;
            }
            state = State::Sign;
        } else if (std::isdigit(c)) {
            state = State::Digits;
            pendingComma = false;
            if (point) {
                ++decimals;
            }
            lastWasDigit = true;
            ++i;
            continue;
        } else if (c == '.') {
            if (point || pendingComma) {
                return -1;
            }
            point = true;
            state = State::Digits;
        } else if (c == ',') {
            // A comma must follow a digit directly and be followed by another digit, so "1,234"
            // passes while ",5", "1,," and "1,.5" fail. The size of the groups is not checked.
            if (!lastWasDigit) {
                return -1;
            }
            pendingComma = true;
        } else {
            return -1;
        }
        lastWasDigit = false;
        ++i;
    }
    // A comma still waiting for its digit at the end, as in "12,", also makes the text no number.
    return pendingComma ? -1 : decimals;
}

/*
 * Holds a record's fields as fixed-length byte texts in the DBF style and converts between those
 * bytes and texts, numbers, dates and table cells. AddField settles a field's type, length and
 * name. The setters then fetch the field through Field(), which counts the change in
 * m_valueChanges, turn their input into the type's stored form and leave the value exactly the
 * field's length in bytes. The getters read those bytes back as a display text without trailing
 * blanks or as a number. SetFromTableRow and SetFromCell join this to table lines, using the same
 * setters and display texts.
 */
#include "textlib/dbf_field_list.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "platform/api/system_clock.h"
#include "textlib/byte_walk.h"
#include "textlib/char_class.h"
#include "textlib/chinese_words.h"
#include "textlib/display_width.h"
#include "textlib/formula.h"
#include "textlib/line_break.h"
#include "textlib/number_text.h"
#include "textlib/string_transforms.h"
#include "textlib/table_row_cells.h"

namespace {

constexpr std::string_view kTypeLetters = "CMLND";
// Words that make a logical value true when they open the text: ｙ ｔ Ｔ Ｙ 是 对 好 男.
constexpr std::string_view kTrueWords = "\xA3\xF9\xA3\xF4\xA3\xD4\xA3\xD9\xCA\xC7\xB6\xD4\xBA\xC3\xC4\xD0";
constexpr std::string_view kColumnNamePrefix = "\xB5\xDA";  // 第
constexpr std::string_view kColumnNameSuffix = "\xC1\xD0";  // 列
constexpr std::string_view kFullWidthBlank = "\xA1\xA1";
constexpr long kLastSetIntDay = 1098000;
// Extra room a text gets for its tabs beyond the field length.
constexpr int kTabRoom = 48;
constexpr std::string_view kSuffixDigits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// Takes any byte of 0x80 and above as a lead byte. Positions past the end give false, so callers
// may ask before checking the length.
bool IsLead(std::string_view text, std::size_t i) {
    return i < text.size() && static_cast<unsigned char>(text[i]) >= 0x80;
}

// Cuts text to at most limit bytes without splitting a two-byte unit.
void CutToUnits(std::string& text, std::size_t limit) {
    if (text.size() <= limit) {
        return;
    }
    std::size_t end = 0;
    // UnitLengthAt gives 0 at the end of the text, which ends the loop. With three two-byte
    // characters and limit 5, end goes 0, 2, 4 and stops there because 4 + 2 exceeds 5, so four
    // bytes stay.
    for (std::size_t unit; (unit = UnitLengthAt(text, end)) != 0 && end + unit <= limit;) {
        end += unit;
    }
    text.resize(end);
}

// The first length bytes of text, blank-padded on the right; a two-byte unit cut in half leaves a blank.
std::string FitLeft(std::string_view text, std::size_t length) {
    std::string out(text.substr(0, std::min(text.size(), length)));
    // Only a real cut needs this check. With three two-byte characters and length 5, position 5 is
    // the second half of the third character, so its lone first byte at index 4 becomes a blank.
    if (text.size() > length && length > 0 && IsCharStart(text, static_cast<std::ptrdiff_t>(length)) == 0) {
        out[length - 1] = ' ';
    }
    out.resize(length, ' ');
    return out;
}

// Right-aligned in length bytes, or "*" over the whole length when longer.
std::string FitRight(std::string_view text, std::size_t length) {
    if (text.size() > length) {
        return std::string(length, '*');
    }
    return std::string(length - text.size(), ' ') + std::string(text);
}

// The stored form of a D value: zero-padded digits without separators, so 5 March 2024 is
// "20240305". A year above 9999 would make it longer than the eight bytes of the field.
std::string DateValue(int year, int month, int day) {
    char buffer[40];  // room for any int, though dates have 4, 2 and 2 digits
    std::snprintf(buffer, sizeof buffer, "%04d%02d%02d", year, month, day);
    return buffer;
}

CalendarDate Today() {
    const LocalDateTime now = GetLocalDateTime();
    CalendarDate date;
    date.year = now.year;
    date.month = now.month;
    date.day = now.day;
    return date;
}

// Reads digits at pos; returns the count read (0 when none) and the value, kept below 100000000.
int ReadDigits(std::string_view text, std::size_t& pos, long& value) {
    value = 0;
    int count = 0;
    while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
        // From 100000000 on, further digits are still consumed and counted but no longer added, so
        // a long run of digits cannot overflow a 32-bit long and pos still ends behind the run.
        if (value < 100000000) {
            value = value * 10 + (text[pos] - '0');
        }
        ++pos;
        ++count;
    }
    return count;
}

bool IsDateSeparator(std::string_view text, std::size_t pos) {
    return pos < text.size() && (text[pos] == '.' || text[pos] == '/');
}

// A date text as a date value. Year, month and day stand with "." (or "/") between them; a year of one or
// two digits counts as 19xx from 20 on and 20xx below. No year: today; no valid month: 1 January of the
// year; no valid day: the first of the month. Eight digits without a separator are a stored date value.
std::string ParseDateValue(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && text[pos] == ' ') {
        ++pos;
    }
    long year = 0;
    const int yearDigits = ReadDigits(text, pos, year);
    // ReadDigits took all eight digits as the year, so the parts are split off again: 20240315
    // gives 20240315 / 100 % 100 = 3, 20240315 % 100 = 15 and 20240315 / 10000 = 2024. If month or
    // day is out of range, control falls through and the number is judged as a plain year, which
    // for 20241315 is above 9999 and gives today.
    if (yearDigits == 8 && !IsDateSeparator(text, pos)) {
        const long month = year / 100 % 100;
        const long day = year % 100;
        if (month >= 1 && month <= 12 && day >= 1 && day <= 31) {
            return DateValue(static_cast<int>(year / 10000), static_cast<int>(month), static_cast<int>(day));
        }
    }
    if (yearDigits == 0 || year > 9999) {
        return DbfTodayValue();
    }
    // Goes by the digits typed, not by the value: "19" becomes 2019 and "20" becomes 1920, while
    // "0019" stays the year 19.
    if (yearDigits <= 2) {
        year += year >= 20 ? 1900 : 2000;
    }
    long month = 0;
    long day = 0;
    // A zero month or day marks a missing or invalid part for the defaults below. After a bad
    // month the day is not read at all, so "2024.13.5" ends as 20240101, while "2024.3.40" keeps
    // its month and ends as 20240301.
    if (IsDateSeparator(text, pos)) {
        ++pos;
        if (ReadDigits(text, pos, month) == 0 || month < 1 || month > 12) {
            month = 0;
        } else if (IsDateSeparator(text, pos)) {
            ++pos;
            if (ReadDigits(text, pos, day) == 0 || day < 1 || day > 31) {
                day = 0;
            }
        }
    }
    if (month == 0) {
        month = 1;
        day = 1;
    }
    if (day == 0) {
        day = 1;
    }
    return DateValue(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day));
}

// Looks at the first eight bytes only and checks that they are digits, not that they form a real
// month or day. A cleared, blank D value fails here, which is how DbfDisplayView and GetNumber
// tell it from a date.
bool IsEightDigitDate(std::string_view value) {
    if (value.size() < 8) {
        return false;
    }
    for (std::size_t i = 0; i < 8; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(value[i]))) {
            return false;
        }
    }
    return true;
}

// True for a two-byte unit other than the full-width blank.
bool HoldsWideChar(std::string_view text) {
    bool found = false;
    ForEachUnit(text, [&](std::size_t, std::string_view unit) {
        // Full-width blanks do not count, so a number or date padded with them is not taken for
        // text by SetText.
        if (unit.size() == 2 && unit != kFullWidthBlank) {
            found = true;
            return false;
        }
        return true;
    });
    return found;
}

// Only the first character after leading blanks decides: a two-byte character must be one of
// kTrueWords, a single byte must be Y or T in either case. Empty or blank text gives "F".
std::string LogicalValue(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && text[pos] == ' ') {
        ++pos;
    }
    if (IsLead(text, pos) && pos + 1 < text.size()) {
        const std::string_view unit = text.substr(pos, 2);
        // Steps by whole two-byte characters, so the second half of one word and the first half of
        // the next can never match together.
        for (std::size_t i = 0; i + 1 < kTrueWords.size(); i += 2) {
            if (kTrueWords.substr(i, 2) == unit) {
                return "T";
            }
        }
        return "F";
    }
    const char c =
        pos < text.size() ? static_cast<char>(std::toupper(static_cast<unsigned char>(text[pos]))) : 0;
    return c == 'Y' || c == 'T' ? "T" : "F";
}

// Turns a day count into a stored date; GetNumber makes the opposite conversion for D fields.
// Counts outside the accepted range give today, and StoreNumber passes 0 to get exactly that.
std::string DaysValue(long days) {
    if (days < 1 || days > kLastSetIntDay) {
        return DbfTodayValue();
    }
    const CalendarDate date = DaysToDate(days);
    return DateValue(date.year, date.month, date.day);
}

// Stores a number into the field: N formatted with its decimals, L "T" for non-zero, D the date of a day
// count (today's outside 1 to 1098000), any other type the given text.
void StoreNumber(DbfField& field, double value, std::string otherValue) {
    switch (field.type) {
        case kDbfNumeric:
            field.value = FitRight(FormatNumberFixed(value, field.decimals), field.length);
            break;
        case kDbfLogical:
            field.value.assign(1, value != 0 ? 'T' : 'F');
            break;
        case kDbfDate:
            // The range is tested on the double before the cast, because converting a double that
            // does not fit a long is undefined. A NaN fails both comparisons and so also ends as
            // 0, which DaysValue turns into today.
            field.value = DaysValue(value >= 1 && value <= kLastSetIntDay ? static_cast<long>(value) : 0);
            break;
        default:
            field.value = std::move(otherValue);
            break;
    }
    // Pads values shorter than the field and cuts longer ones, so every branch leaves exactly the
    // field's length.
    field.value.resize(field.length, ' ');
}

// A display text made to fill exactly width columns of a cell.
std::string FitCellText(std::string text, const DbfField& field, int width) {
    BoxCharsToDashes(text);
    const auto columns = [](std::string_view t) { return GetTextColumns(t, -1); };
    // A date too wide for its cell loses its century first: "2024.03.15" takes 10 columns, and in
    // a cell of 8 it becomes "24.03.15" rather than a date without its day.
    if (columns(text) > width && field.type == kDbfDate && text.size() >= 2) {
        text.erase(0, 2);
    }
    if (columns(text) > width) {
        text = FitLeft(text, static_cast<std::size_t>(width));
    }
    const int rest = width - columns(text);
    if (rest > 0) {
        // Numbers are padded in front so that they stay right-aligned in the cell; all other types
        // are padded behind.
        if (field.type == kDbfNumeric) {
            text.insert(0, static_cast<std::size_t>(rest), ' ');
        } else {
            text.append(static_cast<std::size_t>(rest), ' ');
        }
    }
    return text;
}

// A value's length without its trailing blanks, looked at eight bytes at a time.
std::size_t LengthWithoutTrailingBlanks(std::string_view value) {
    constexpr std::uint64_t kBlanks = 0x2020202020202020;
    std::size_t end = value.size();
    // The end >= 8 test keeps the load inside the value. For 20 bytes with 10 trailing blanks, end
    // drops from 20 to 12 in one step, the next word holds text, and the byte loop below takes it
    // to 10.
    while (end >= 8 && LoadWord(value, end - 8) == kBlanks) {
        end -= 8;
    }
    while (end > 0 && value[end - 1] == ' ') {
        --end;
    }
    return end;
}

// Which bytes beyond plain ASCII a text holds, looked at eight bytes at a time.
struct ByteKinds {
    bool nul = false;   // a NUL byte
    bool high = false;  // a byte of 0x80 and above
};

// Gathers the marks of all words and tests them once at the end, without an early exit. Callers
// pass the value without its trailing blanks.
ByteKinds KindsOf(std::string_view text) {
    constexpr std::uint64_t kHighs = 0x8080808080808080;
    std::uint64_t highs = 0;
    std::uint64_t nuls = 0;
    const std::size_t n = text.size();
    if (n >= 8) {
        // Stops before the last one to eight bytes, which the load at n - 8 covers. For n = 20 the
        // words start at 0 and 8, and the last at 12. Texts shorter than eight bytes cannot be
        // loaded as a word and go byte by byte.
        for (std::size_t i = 0; i + 8 < n; i += 8) {
            const std::uint64_t word = LoadWord(text, i);
            highs |= word & kHighs;
            nuls |= BytesBelow(word, 1);
        }
        const std::uint64_t last = LoadWord(text, n - 8);  // overlaps the words before it
        highs |= last & kHighs;
        nuls |= BytesBelow(last, 1);
    } else {
        for (const char c : text) {
            const auto b = static_cast<unsigned char>(c);
            highs |= b & 0x80u;
            nuls |= b == 0 ? 1u : 0u;
        }
    }
    return ByteKinds{nuls != 0, highs != 0};
}

// The length of a value's display text (before a date gets its dots): plain values (no NUL, no byte of 0x80
// and above) simply lose their trailing blanks; others keep what a stored line keeps of them.
std::size_t DisplayLength(std::string_view value) {
    const std::size_t end = LengthWithoutTrailingBlanks(value);
    const ByteKinds kinds = KindsOf(value.substr(0, end));
    if (!kinds.nul && !kinds.high) {
        return end;
    }
    // Here end is at least 1, since an empty text has no NUL and no high byte and has already
    // returned, so value[end - 1] exists. The shortcut needs at least one trailing blank cut off;
    // a value filled to its last byte goes to StoredTextLength.
    if (!kinds.nul && end < value.size() && static_cast<unsigned char>(value[end - 1]) != SOFT_SPACE) {
        // What the stored line's rule leaves here: the text up to its blanks, and the first blank with it
        // when it is the second byte of a character.
        return IsLeadBefore(value, end) ? end + 1 : end;
    }
    return StoredTextLength(value);
}

}  // namespace

std::string DbfTodayValue() {
    const CalendarDate today = Today();
    return DateValue(today.year, today.month, today.day);
}

// Returns 1 when the field was added and 0 for an unknown type letter or a length outside 1 to
// 65535. A known type whose length or decimals do not suit it is not refused but stored as C, so
// callers should read the type back rather than assume the one they asked for.
int CDbfFieldList::AddField(std::string_view name, int length, char type, int decimals) {
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(type)));
    if (letter == 0 || kTypeLetters.find(letter) == std::string_view::npos || length <= 0 ||
        length > 0xFFFF) {
        return 0;
    }
    DbfField field;
    field.type = letter;
    switch (letter) {
        case kDbfDate:
            // A date needs eight bytes for yyyymmdd. Shorter fields become C and keep their
            // length; longer ones are reduced to 8.
            if (length <= 7) {
                field.type = kDbfCharacter;
            } else {
                length = 8;
            }
            decimals = 0;
            break;
        case kDbfLogical:
            length = 1;
            decimals = 0;
            break;
        case kDbfMemo:
            if (length != kDbfMemoLength) {
                field.type = kDbfCharacter;
            }
            decimals = 0;
            break;
        case kDbfNumeric:
            // Bit 7 is set in small negative values as well as in bytes from 0x80 up, so decimals
            // of -1 count as 0 and do not turn the field into text.
            if (decimals & 0x80) {
                decimals = 0;
            }
            // The length must leave room for the point and one digit before it: length 5 with 2
            // decimals stays N, length 3 with 2 decimals becomes C because 3 < 2 + 2.
            if (length >= 20 || decimals > 15 || decimals < 0 || length < decimals + 2) {
                field.type = kDbfCharacter;
                decimals = 0;
            }
            break;
        default:
            decimals = 0;
            break;
    }
    field.length = static_cast<std::uint16_t>(length);
    field.decimals = static_cast<std::uint8_t>(decimals);
    std::string trimmed(TerminatedText(name));
    const std::size_t first = TrimBlanks(trimmed);
    field.name = trimmed.substr(first);
    CutToUnits(field.name, kDbfNameKept);
    // The name is tested after trimming, so a name of blanks counts as missing too. The number is
    // the field's position from 1, as the field is not yet in the list: the first field becomes
    // 第1列.
    if (field.name.empty()) {
        field.name = std::string(kColumnNamePrefix) + std::to_string(m_fields.size() + 1) +
                     std::string(kColumnNameSuffix);
    }
    field.value.assign(field.length, ' ');
    m_fields.push_back(std::move(field));
    ++m_valueChanges;
    // Gives the new field its type's value for empty text instead of plain blanks: "F" for L and
    // today's date for D. ClearValues, by contrast, leaves blanks in every type.
    SetText(GetCount() - 1, {});
    return 1;
}

// SetInt works on the field as AddField settled it: an N field asked for with length 25 has become
// C by then and receives the number as text. AddDoubleField and AddTextField follow the same
// pattern.
int CDbfFieldList::AddIntField(std::string_view name, int length, char type, int decimals, long value) {
    if (AddField(name, length, type, decimals) == 0) {
        return 0;
    }
    SetInt(GetCount() - 1, value);
    return 1;
}

int CDbfFieldList::AddDoubleField(std::string_view name, int length, char type, int decimals, double value) {
    if (AddField(name, length, type, decimals) == 0) {
        return 0;
    }
    SetDouble(GetCount() - 1, value);
    return 1;
}

int CDbfFieldList::AddTextField(std::string_view name, int length, char type, int decimals,
                                std::string_view text) {
    if (AddField(name, length, type, decimals) == 0) {
        return 0;
    }
    SetText(GetCount() - 1, text);
    return 1;
}

// Gives write access for the setters. The change is counted before the index is checked, so a call
// with a bad index raises m_valueChanges too.
DbfField* CDbfFieldList::Field(int i) {
    ++m_valueChanges;
    return i >= 0 && i < GetCount() ? &m_fields[static_cast<std::size_t>(i)] : nullptr;
}

std::string_view CDbfFieldList::GetName(int i) const {
    const DbfField* field = GetField(i);
    return field != nullptr ? std::string_view(field->name) : std::string_view();
}

std::string_view CDbfFieldList::GetValue(int i) const {
    const DbfField* field = GetField(i);
    return field != nullptr ? std::string_view(field->value) : std::string_view();
}

int CDbfFieldList::GetLength(int i) const {
    const DbfField* field = GetField(i);
    return field != nullptr ? field->length : 0;
}

char CDbfFieldList::GetType(int i) const {
    const DbfField* field = GetField(i);
    return field != nullptr ? field->type : 0;
}

int CDbfFieldList::GetDecimals(int i) const {
    const DbfField* field = GetField(i);
    return field != nullptr ? field->decimals : 0;
}

// Returns the field's length in bytes, or 0 when there is no such field. The input is cut at its
// first NUL and cleaned of codes and tabs before its type is looked at, so the checks below see
// only the text to be stored.
int CDbfFieldList::SetText(int i, std::string_view input) {
    DbfField* field = Field(i);
    if (field == nullptr) {
        return 0;
    }
    const std::size_t length = field->length;
    std::string text(TerminatedText(input));
    RemoveCodesN(text, -1);
    ExpandTabs(text, static_cast<int>(length) + kTabRoom, 0);
    CleanImportedText(text);
    if ((field->type == kDbfNumeric || field->type == kDbfDate) && HoldsWideChar(text)) {
        // Wide characters cannot be stored as a number or date. While types are open, the field
        // itself turns into C with its length unchanged, and the switch below, which reads the
        // type afresh, stores the text. With fixed types the type stays and the text is given up
        // instead.
        if (!m_typesFixed) {
            field->type = kDbfCharacter;
            field->decimals = 0;
        } else if (field->type == kDbfDate) {
            field->value.assign(length, ' ');  // no date
            return static_cast<int>(length);
        } else {
            text.clear();  // the number 0
        }
    }
    switch (field->type) {
        case kDbfNumeric:
            // The text is evaluated as an expression, not just read as digits. A result too long
            // for the field fills it with "*": 1234.50 in a field of length 5 is stored as
            // "*****".
            field->value = FitRight(FormatNumberFixed(EvaluateExpression(text), field->decimals), length);
            break;
        case kDbfLogical:
            field->value = LogicalValue(text);
            break;
        case kDbfDate:
            field->value = ParseDateValue(text);
            break;
        default:
            TrimTrailingBlanks(text);
            field->value = FitLeft(text, length);
            break;
    }
    field->value.resize(length, ' ');
    return static_cast<int>(length);
}

int CDbfFieldList::SetInt(int i, long value) {
    DbfField* field = Field(i);
    if (field == nullptr) {
        return 0;
    }
    // The last argument is used only by C and M fields. There an integer longer than the field
    // becomes all "*", since cut digits would read as a different number.
    StoreNumber(*field, static_cast<double>(value), FitRight(std::to_string(value), field->length));
    return field->length;
}

int CDbfFieldList::SetDouble(int i, double value) {
    DbfField* field = Field(i);
    if (field == nullptr) {
        return 0;
    }
    const std::string text = FormatNumberAuto(value, 14);
    // Unlike SetInt, a text too long for a C or M field is cut on the right rather than replaced
    // by "*": 3.14159 in length 4 is kept as "3.14".
    StoreNumber(*field, value,
                text.size() > field->length ? text.substr(0, field->length) : FitRight(text, field->length));
    return field->length;
}

// Copies the text into buffer, so it outlives the local room a date is built in. The result is the
// field's length, not the length of the text, and 0 when there is no such field.
int CDbfFieldList::GetDisplayText(int i, std::string& buffer) const {
    DbfDateRoom room;
    buffer.assign(GetDisplayView(i, room));
    return GetLength(i);
}

std::string_view DbfDisplayView(std::string_view value, char type, DbfDateRoom& room) {
    // The display text is the start of the value, a date apart.
    const std::string_view text = value.substr(0, DisplayLength(value));
    // Builds a date in the caller's room, as the stored value has no dots. All other results point
    // into value itself, so the view holds only as long as value and room both stay alive and
    // unchanged.
    if (type == kDbfDate && text.size() == 8 && IsEightDigitDate(text)) {
        // yyyy.mm.dd
        std::copy_n(text.data(), 4, room.data());
        room[4] = '.';
        std::copy_n(text.data() + 4, 2, room.data() + 5);
        room[7] = '.';
        std::copy_n(text.data() + 6, 2, room.data() + 8);
        return std::string_view(room.data(), room.size());
    }
    return text;
}

// The view refers to the field's stored value or to room, so use it before the next change to the
// field and before room is reused.
std::string_view CDbfFieldList::GetDisplayView(int i, DbfDateRoom& room) const {
    const DbfField* field = GetField(i);
    return field == nullptr ? std::string_view() : DbfDisplayView(field->value, field->type, room);
}

double CDbfFieldList::GetNumber(int i) const {
    const DbfField* field = GetField(i);
    if (field == nullptr) {
        return 0;
    }
    const std::string_view value = field->value;
    switch (field->type) {
        case kDbfLogical: {
            const char c =
                value.empty() ? 0 : static_cast<char>(std::toupper(static_cast<unsigned char>(value[0])));
            return c == 'T' || c == 'Y' ? 1 : 0;
        }
        case kDbfDate: {
            // A blank or otherwise undated field counts as day 0. The check also means std::stoi
            // below sees exactly eight digits, which fit an int and cannot make it throw. 20240315
            // then splits into 2024, 3 and 15.
            if (!IsEightDigitDate(value)) {
                return 0;
            }
            const int number = std::stoi(std::string(value.substr(0, 8)));
            return static_cast<double>(DateToDays(number / 10000, number / 100 % 100, number % 100));
        }
        default:
            return ReadLeadingNumber(value);
    }
}

// Rewrites the names in list order to upper-case ASCII letters, digits and certain two-byte
// characters, dropping all else. Each name is then cut, replaced by "F" and its position if
// nothing is left, and made different from the names before it. Values and m_valueChanges are not
// touched.
void CDbfFieldList::MakeValidFieldNames() {
    for (std::size_t n = 0; n < m_fields.size(); ++n) {
        const std::string_view old = m_fields[n].name;
        std::string name;
        // old is a view of the name still in the list, so the result is gathered in name and
        // written back only when the field is done.
        for (std::size_t i = 0; i < old.size();) {
            const auto a = static_cast<unsigned char>(old[i]);
            if (a < 0x80) {
                if (std::isdigit(a) || std::isupper(a)) {
                    name += static_cast<char>(a);
                } else if (std::islower(a)) {
                    name += static_cast<char>(std::toupper(a));
                }
                ++i;
                continue;
            }
            // A lead byte without its second byte at the end of the name is dropped.
            if (i + 1 >= old.size()) {
                break;
            }
            const auto b = static_cast<unsigned char>(old[i + 1]);
            if (((a >= 0xB0 && a <= 0xF7) || (a >= 0xA2 && a <= 0xA8)) && b > 0xA0 && b != 0xFF) {
                name.append(old.substr(i, 2));
            }
            i += 2;
        }
        CutToUnits(name, kDbfFileNameLength);
        if (name.empty()) {
            name = std::string("F").append(std::to_string(n + 1));
        }
        // Compares with the earlier fields only, whose names are already final. Later ones still
        // hold their old text and are checked when their turn comes.
        const auto taken = [&](std::string_view candidate) {
            for (std::size_t k = 0; k < n; ++k) {
                if (m_fields[k].name == candidate) {
                    return true;
                }
            }
            return false;
        };
        if (taken(name)) {
            std::string base = name;
            // Leaves at most 8 bytes, so base and two suffix digits never exceed 10.
            CutToUnits(base, 8);
            // The suffix is a two-digit number in base 36, counted from 01 to ZZ: 35 gives "0Z"
            // and 36 gives "10". Names "Amt-1" and "amt 1" both reduce to AMT1, and the second
            // becomes AMT101.
            for (std::size_t suffix = 1; suffix < kSuffixDigits.size() * kSuffixDigits.size(); ++suffix) {
                std::string candidate = base;
                candidate += kSuffixDigits[suffix / kSuffixDigits.size()];
                candidate += kSuffixDigits[suffix % kSuffixDigits.size()];
                if (!taken(candidate)) {
                    name = candidate;
                    break;
                }
            }
        }
        m_fields[n].name = name;
    }
}

// Blanks every type alike, so an N field then holds no digits and a D field no date. Types,
// lengths and names stay.
void CDbfFieldList::ClearValues() {
    ++m_valueChanges;
    for (DbfField& field : m_fields) {
        field.value.assign(field.length, ' ');
    }
}

// Pairs field n with cell n + 1 of the line, either storing the cells in the record or writing the
// record's display texts into the cells. Returns 0 when all fields are done, otherwise the 1-based
// number of the first cell that is missing or of unsuitable width. Cells before that one have
// already been transferred and stay so.
int CDbfFieldList::SetFromTableRow(std::string& line, TableRowDirection direction) {
    for (int n = 0; n < GetCount(); ++n) {
        const DbfField& field = m_fields[static_cast<std::size_t>(n)];
        int column = 0;
        int start = 0;
        int length = 0;
        // Each cell is looked up anew in the current line, because a replaced cell may differ in
        // byte length from its old content and shift those after it.
        const int width = GetCellText(line, n + 1, column, start, length);
        if (width == 0) {
            return n + 1;
        }
        // A date needs at least 8 columns, enough for yy.mm.dd. A logical fits any cell. Other
        // types need the field's length or one column more, so length 7 accepts widths 7 and 8.
        const bool suits = field.type == kDbfDate      ? width > 7
                           : field.type == kDbfLogical ? true
                                                       : width == field.length || width == field.length + 1;
        if (!suits) {
            return n + 1;
        }
        const auto at = static_cast<std::size_t>(start);
        const auto bytes = static_cast<std::size_t>(length);
        if (direction == TableRowDirection::CellsToRecord) {
            SetText(n, std::string_view(line).substr(at, bytes));
        } else {
            std::string display;
            GetDisplayText(n, display);
            // FitCellText pads by the cell's width in columns, while the replaced stretch is
            // counted in bytes, so the line may change in length.
            line.replace(at, bytes, FitCellText(display, field, width));
        }
    }
    return 0;
}

// Stores the cell found at column of the line in the given field. Returns 0 on success and -1 when
// the cell is narrower than 2 columns or there is no such field; SetText's own result, the field's
// length, is not passed on.
int CDbfFieldList::SetFromCell(std::string_view line, int column, int field) {
    int start = 0;
    int length = 0;
    const int width = GetCellAt(line, column, start, length);
    if (width < 2) {
        return -1;
    }
    return SetText(field, TerminatedText(line).substr(static_cast<std::size_t>(start),
                                                      static_cast<std::size_t>(length))) > 0
               ? 0
               : -1;
}

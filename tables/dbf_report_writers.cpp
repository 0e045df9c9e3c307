/*
 * Writes the three kinds of database report into the output document, taking the layout from
 * sample lines and the values from the dBASE file. The pay-stub and two-dimensional writers split
 * the sample into line kinds, measure the places of its record line, build the rows of each record
 * and send them through a Pager, which counts lines and pages. The three-dimensional writer works
 * without the Pager and fills a fresh copy of the template block for each group of records. Values
 * come from the record last loaded into the database's buffer, so ReadRecord has to come before
 * PlaceValue or BuildRows. The writers return 0, with nothing written, when the sample has no
 * usable record line or template.
 */
#include "tables/dbf_report_writers.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "document/append_output_line.h"
#include "platform/api/system_clock.h"
#include "textlib/byte_walk.h"
#include "textlib/char_class.h"
#include "textlib/dbf_file.h"
#include "textlib/display_width.h"
#include "textlib/line_break.h"
#include "textlib/string_transforms.h"

namespace {

// The most placeholders a record line holds; later ones are text.
constexpr std::size_t kMaxPlaceholders = 256;
// Memo lines are cleaned within this many bytes.
constexpr int kMemoLineLimit = 2010;
// The record-number placeholder's field.
constexpr int kRecordNumberField = -1;
// Goes at the end of a page's last line; the list reports write it when pageGap is -1, the
// three-dimensional one whenever recordsPerPage is reached.
constexpr std::string_view kPageBreak = "^^";
// The first bytes of the rule line that opens and closes the alias block.
constexpr std::size_t kBlockRulePrefix = 9;  // "&--------"

// Compares the first nine bytes after leading blanks and codes, so a rule drawn longer or shorter
// than the standard one still counts, while a line with fewer than nine bytes left does not.
bool IsBlockRule(std::string_view line) {
    line = TerminatedText(line);
    line.remove_prefix(SkipBlanksAndCodes(line));
    return line.substr(0, kBlockRulePrefix) == kAbbreviationRule.substr(0, kBlockRulePrefix);
}

// ---- line kinds of the two-dimensional and pay-stub samples

enum LineKind : unsigned {
    // One bit per kind, because a line may hold several keywords and ReadSampleKinds collects them
    // in one mask.
    kTitle = 1,
    kHead = 2,
    kField = 4,
    kInter = 8,
    kSpace = 16,
    kBottom = 32,
    kEnd = 64,
};

constexpr std::array<std::pair<std::string_view, LineKind>, 7> kKindKeywords = {{
    {"&TITLE", kTitle},
    {"&HEAD", kHead},
    {"&FIELD", kField},
    {"&INTER", kInter},
    {"&SPACELINE", kSpace},
    {"&BOTTOM", kBottom},
    {"&END", kEnd},
}};

// The lists keep the sample's order. The optional lines tell a missing keyword from one with no
// text before it: an empty space line still puts an empty line between rows.
struct SampleKinds {
    std::vector<std::string> titles;
    std::vector<std::string> heads;
    std::vector<std::string> bottoms;
    std::vector<std::string> ends;
    std::optional<std::string> field;
    std::optional<std::string> inter;
    std::optional<std::string> space;
};

// Sorts the report lines by their keywords; a line's content is its text before the earliest keyword it
// holds, trailing blanks cut. Of the record, inter and space lines the last counts.
SampleKinds ReadSampleKinds(std::span<const std::string> lines, int firstLine) {
    SampleKinds kinds;
    for (std::size_t i = static_cast<std::size_t>(std::max(firstLine, 0)); i < lines.size(); ++i) {
        const std::string_view line = TerminatedText(lines[i]);
        unsigned found = 0;
        std::size_t earliest = line.size();
        for (const auto& [keyword, kind] : kKindKeywords) {
            const std::size_t at = FindSampleKeyword(line, keyword);
            if (at != std::string_view::npos) {
                found |= kind;
                // The cut comes before the first keyword whatever its kind: "Total &BOTTOM &END"
                // puts "Total" into both the bottom lines and the end lines.
                earliest = std::min(earliest, at);
            }
        }
        if (found == 0) {
            continue;
        }
        std::string content(line.substr(0, earliest));
        TrimTrailingBlanks(content);
        if (found & kTitle) kinds.titles.push_back(content);
        if (found & kHead) kinds.heads.push_back(content);
        if (found & kBottom) kinds.bottoms.push_back(content);
        if (found & kEnd) kinds.ends.push_back(content);
        if (found & kField) kinds.field = content;
        if (found & kInter) kinds.inter = content;
        if (found & kSpace) kinds.space = content;
    }
    return kinds;
}

// ---- values

struct Place {
    // Counts from 0 here, whereas TemplatePlace counts fields from 1 and keeps 0 for the record
    // number.
    int field = kRecordNumberField;  // 0-based field, or the record number
    std::size_t position = 0;        // byte position in the line
    int width = 0;                   // bytes the value may take
};

// Stands in for a number or date that does not fit, since a cut one would read as a different
// value.
std::string Stars(int width) {
    return std::string(static_cast<std::size_t>(std::max(width, 0)), '*');
}

// The value of a placeholder for the record in the buffer; memo fields give nothing (their text flows
// separately).
std::string PlaceValue(const CDbfFile& database, int field, long recordNumber, int width,
                       const ReportOptions& options) {
    // The record number is set flush right: record 42 in 5 bytes gives three blanks and "42",
    // record 123456 gives five stars.
    if (field == kRecordNumberField) {
        std::string number = std::to_string(recordNumber);
        if (static_cast<int>(number.size()) > width) {
            return Stars(width);
        }
        return std::string(static_cast<std::size_t>(width) - number.size(), ' ') + number;
    }
    std::string text;
    database.GetDisplayText(field, text);
    // No line of the report may hold a line end or another control byte a field happens to hold: each
    // becomes a blank (no GBK trail byte lies below 0x40, so none is hit).
    std::replace_if(text.begin(), text.end(), [](char byte) { return static_cast<unsigned char>(byte) < 0x20; },
                    ' ');
    switch (database.GetType(field)) {
        case kDbfNumeric:
            // An empty result makes BuildRows leave the place as blanks, so a zero needs no
            // padding here.
            if (options.zeroAsBlank != 0 && database.GetNumber(field) == 0) {
                return {};
            }
            // Leading blanks are given up only when the text is too wide. With "     12.50" (10
            // bytes), a width of 6 gives "12.50" and a width of 4 gives "****"; a text of nothing
            // but blanks becomes empty.
            if (static_cast<int>(text.size()) > width) {
                text.erase(0, text.find_first_not_of(' ') == std::string::npos ? text.size()
                                                                                : text.find_first_not_of(' '));
            }
            return static_cast<int>(text.size()) > width ? Stars(width) : text;
        case kDbfDate:
            // Dates have two usable sizes: from 10 bytes up the whole display text, at exactly 8
            // either that text without its first two bytes or the stored value, as dateFields
            // tells. A width of 9 or below 8 gives stars.
            if (width >= 10) {
                return text;
            }
            if (width == 8) {
                if (options.dateFields != 0) {
                    return text.size() > 2 ? text.substr(2) : std::string();
                }
                return std::string(database.GetValue(field));
            }
            return Stars(width);
        case kDbfMemo:
            return {};
        default:
            RemoveCodesN(text, -1);
            return text;
    }
}

// The bytes of the text that fit in width without splitting a double-byte character (at least one byte of a
// non-empty text, so that every step takes something).
std::size_t FittingBytes(std::string_view text, int width) {
    // Two double-byte characters in a width of 3 give 2 bytes, as byte 3 is the second half of a
    // character. In a width of 1 the character is split after all, since a cut of 0 would keep the
    // callers' loops from ending.
    std::size_t cut = std::min(text.size(), static_cast<std::size_t>(std::max(width, 1)));
    if (cut < text.size() && IsCharStart(text, static_cast<std::ptrdiff_t>(cut)) == 0 && cut > 1) {
        --cut;
    }
    return cut;
}

// Writes the piece over the line from the position on, lengthening the line with blanks when it is shorter.
void Overwrite(std::string& line, std::size_t position, std::string_view piece) {
    if (line.size() < position + piece.size()) {
        line.resize(position + piece.size(), ' ');
    }
    std::copy(piece.begin(), piece.end(), line.begin() + static_cast<std::ptrdiff_t>(position));
}

// The text of a memo, cut into pieces of a place's width as the rows ask for them.
class MemoFlow {
public:
    // The record counts from 0, as for ReadRecord. The flow keeps a reference to the database and
    // reads its lines on demand, so the database must outlive it.
    MemoFlow(CDbfFile& database, long record, int field) : m_database(database), m_record(record), m_field(field) {}

    // The next piece for a place of width columns; none when the memo is used up.
    std::optional<std::string> Next(int width) {
        // The order of the tests matters. Text wider than the place is cut first, then the rest of
        // a finished paragraph goes out, even when empty, so that a blank paragraph takes a row of
        // its own; the end of the memo counts only after that. When none applies, the text is
        // still too short for a full row and another line is joined to it.
        for (;;) {
            if (static_cast<int>(m_pending.size()) > width) {
                return CutPiece(width);
            }
            if (m_paragraphEnd) {
                m_paragraphEnd = false;
                return std::exchange(m_pending, {});
            }
            if (m_ended) {
                if (m_pending.empty()) {
                    return std::nullopt;
                }
                return std::exchange(m_pending, {});
            }
            ReadLine();
        }
    }

private:
    std::string CutPiece(int width) {
        std::string line = m_pending;
        // A break position outside the text falls back to FittingBytes, which takes at least one
        // byte; without that the pending text might never shrink and Next would not come to an
        // end.
        int at = FindLineBreak(line, width, HangingPunctuation::Off);
        if (at <= 0 || at > static_cast<int>(line.size())) {
            at = static_cast<int>(FittingBytes(line, width));
        }
        std::string piece = line.substr(0, static_cast<std::size_t>(at));
        std::string rest = line.substr(static_cast<std::size_t>(at));
        // The blanks at the break are dropped so that the next row starts with text; the min turns
        // "no other character found" into erasing the whole rest.
        rest.erase(0, std::min(rest.find_first_not_of(' '), rest.size()));
        // Only pieces cut out of a longer text are justified to the width. The last piece of a
        // paragraph leaves through Next as it stands.
        if (static_cast<int>(piece.size()) < width) {
            JustifyLine(piece, static_cast<int>(piece.size()), width);
        }
        m_pending = std::move(rest);
        return piece;
    }

    void ReadLine() {
        std::string line;
        // Repeated calls with the same record and field step through the memo's lines. A result
        // that is neither a hard nor a soft line end finishes the memo, and the line of that call
        // is not used.
        const int end = m_database.Open(line, m_record, m_field);
        if (end != static_cast<int>(LineEnd::Hard) && end != static_cast<int>(LineEnd::Soft)) {
            m_ended = true;
            return;
        }
        ExpandTabs(line, kMemoLineLimit, 0);
        CleanImportedText(line);
        RemoveCodesN(line, -1);
        LineToTextOrder(std::span<char>(line.data(), line.size()));
        // Drops what lies behind the text's terminator, so that the trimming below works from the
        // real end of the text.
        line.resize(TerminatedText(line).size());
        RemoveCodesN(line, -1);
        RemoveFillers(line);
        TrimTrailingBlanks(line);
        // Pending text at this point comes from soft line ends, as a finished paragraph has been
        // handed out before the next read, so joining never runs two paragraphs together.
        if (!m_pending.empty() && !line.empty()) {
            const std::size_t last = m_pending.size() - 1;
            const auto lastByte = static_cast<unsigned char>(m_pending[last]);
            // A GBK trail byte can lie below 0x80 too, so the byte value alone does not prove a
            // single-byte character. After a double-byte character the new line is joined with its
            // leading blanks kept.
            if (lastByte < 0x80 && IsCharStart(m_pending, static_cast<std::ptrdiff_t>(last)) != 0) {
                line.erase(0, std::min(line.find_first_not_of(' '), line.size()));
                // Trailing blanks were trimmed from the earlier line, so the gap between two words
                // has to be put back: "annual" and "report" join as "annual report", while
                // "annual," and "  report" join as "annual,report".
                if (!line.empty() && IsAsciiAlnum(lastByte) && IsAsciiAlnum(static_cast<unsigned char>(line[0]))) {
                    m_pending += ' ';
                }
            }
        }
        m_pending += line;
        m_paragraphEnd = end == static_cast<int>(LineEnd::Hard);
    }

    CDbfFile& m_database;
    long m_record;
    int m_field;
    std::string m_pending;
    bool m_paragraphEnd = false;
    bool m_ended = false;
};

// ---- the record line of the two-dimensional and pay-stub reports

struct RecordLine {
    // Serves as the base of each row, so fixed text such as column borders is repeated in
    // continuation rows.
    std::string blank;  // the record line with every placeholder and its blanks made blanks
    std::vector<Place> places;
    // The fewest rows a record takes when padded, worked out from the character fields alone; memo
    // text may need more.
    int linesPerRecord = 1;
    bool hasMemo = false;
};

// Finds the placeholders of the record line, takes them out of the blank copy and works out the
// rows a record needs. An asterisk that leads to no valid field stays in the line as plain text.
RecordLine ReadRecordLine(std::string_view content, std::span<const std::string> lines, int firstLine,
                          const CDbfFile& database) {
    RecordLine record;
    record.blank = std::string(content);
    const int count = database.GetCount();
    for (std::size_t i = 0; i < content.size() && record.places.size() < kMaxPlaceholders;) {
        const std::size_t unit = std::max<std::size_t>(UnitLengthAt(content, i), 1);
        if (content[i] != '*' || i + 1 >= content.size()) {
            i += unit;
            continue;
        }
        const auto next = static_cast<unsigned char>(content[i + 1]);
        int field = 0;
        std::size_t length = 0;
        // "*0" ends after its zero, so in "*05" the 5 is left as text unless a later step covers
        // it.
        if (next == '0') {
            field = kRecordNumberField;
            length = 2;
        } else if (std::isdigit(next)) {
            std::size_t end = i + 1;
            long number = 0;
            while (end < content.size() && std::isdigit(static_cast<unsigned char>(content[end]))) {
                // The cap keeps a long run of digits from overflowing. A number above the field
                // count is then turned down, so "*12" in a table of 10 fields stays text.
                number = std::min(number * 10 + (content[end] - '0'), 1'000'000L);
                ++end;
            }
            if (number > count) {
                i += unit;
                continue;
            }
            field = static_cast<int>(number) - 1;
            length = end - i;
        } else if (std::isalpha(next)) {
            int number = 0;
            int placeLength = 0;
            int space = 0;
            int offset = 0;
            // Passes just the asterisk and its letter; the room behind them is measured below, in
            // the same way for all three forms of placeholder.
            if (ParsePlaceholder(content.substr(i, 2), number, placeLength, space, offset, lines, firstLine - 1,
                                 count) != kFieldPlaceholder) {
                i += unit;
                continue;
            }
            field = number == 0 ? kRecordNumberField : number - 1;
            length = 2;
        } else {
            i += unit;
            continue;
        }
        // The place takes in the blanks and 0x7F bytes that follow: "*3" with five blanks behind
        // it is 7 bytes wide. As a placeholder has at least 2 bytes, the width is never below 2.
        std::size_t end = i + length;
        while (end < content.size() && (content[end] == ' ' || content[end] == '\x7F')) {
            ++end;
        }
        record.places.push_back(Place{field, i, static_cast<int>(end - i)});
        std::fill(record.blank.begin() + static_cast<std::ptrdiff_t>(i),
                  record.blank.begin() + static_cast<std::ptrdiff_t>(end), ' ');
        i = end;
    }
    for (const Place& place : record.places) {
        if (place.field == kRecordNumberField) {
            continue;
        }
        const char type = database.GetType(place.field);
        record.hasMemo = record.hasMemo || type == kDbfMemo;
        const int length = database.GetLength(place.field);
        // Rounds (length - 1) / (width - 1) up, allowing for one byte lost per row where a
        // double-byte character does not fit. Length 30 in width 10 gives (29 + 8) / 9 = 4 rows.
        // The width of at least 2 keeps the divisor above zero.
        if (type == kDbfCharacter && place.width < length) {
            record.linesPerRecord =
                std::max(record.linesPerRecord, (length - 1 + place.width - 2) / (place.width - 1));
        }
    }
    return record;
}

// Puts the value into the rows at the place, the part past the width continuing in the next rows (a new copy
// of the blank record line added when needed).
void PutIntoRows(std::vector<std::string>& rows, const std::string& blank, const Place& place,
                 std::string_view value, std::size_t row = 0) {
    // A value of 25 single-byte characters in a width of 10 fills three rows with 10, 10 and 5
    // bytes. FittingBytes takes at least one byte each time, so the loop ends.
    do {
        const std::size_t cut = FittingBytes(value, place.width);
        while (rows.size() <= row) {
            rows.push_back(blank);
        }
        Overwrite(rows[row], place.position, value.substr(0, cut));
        value.remove_prefix(cut);
        ++row;
    } while (!value.empty());
}

// The rows of one record read into the database's buffer.
void BuildRows(std::vector<std::string>& rows, const RecordLine& record, CDbfFile& database, long recordNumber,
               const ReportOptions& options, bool withMemo) {
    // The first place that needs a further row adds it, and later places write into the rows
    // already there, so a record gets as many rows as its longest value takes.
    rows.assign(1, record.blank);
    for (const Place& place : record.places) {
        // Without memos the place stays blank, which keeps a pay stub to the height planned from
        // linesPerRecord.
        if (place.field != kRecordNumberField && database.GetType(place.field) == kDbfMemo) {
            if (!withMemo) {
                continue;
            }
            MemoFlow memo(database, recordNumber - 1, place.field);
            std::size_t row = 0;
            while (std::optional<std::string> piece = memo.Next(place.width)) {
                while (rows.size() <= row) {
                    rows.push_back(record.blank);
                }
                Overwrite(rows[row], place.position, *piece);
                ++row;
            }
            continue;
        }
        const std::string value = PlaceValue(database, place.field, recordNumber, place.width, options);
        if (!value.empty()) {
            PutIntoRows(rows, record.blank, place, value);
        }
    }
}

// Adds rows up to the planned height but removes none, so a record made longer by a memo keeps all
// its rows.
void PadRows(std::vector<std::string>& rows, const RecordLine& record) {
    while (rows.size() < static_cast<std::size_t>(record.linesPerRecord)) {
        rows.push_back(record.blank);
    }
}

// ---- pages

struct RecordRange {
    // Record numbers count from 1 and both ends belong to the range; the initial 1 to 0 is an
    // empty range.
    long first = 1;
    long last = 0;
};

// A last record outside 1 to count means the end of the table. The first is only raised to 1, so
// with 50 records a first record of 60 gives 60 to 50 and the writers' loops find nothing.
RecordRange RangeOf(const ReportOptions& options, const CDbfFile& database) {
    const long count = database.GetRecordCount();
    RecordRange range;
    range.last = options.lastRecord >= 1 && options.lastRecord <= count ? options.lastRecord : count;
    range.first = std::max(options.firstRecord, 1);
    return range;
}

// The running page of a report: its lines so far, its number and the marks of its fixed lines.
class Pager {
public:
    // The date text is made once, so that a report running past midnight shows the same date on
    // every page. Output and options are kept by reference and have to outlive the pager.
    Pager(ReportOutput& output, const ReportOptions& options, bool pageMarks)
        : m_output(output), m_options(options), m_date(ReportDateText(options)), m_pageMarks(pageMarks),
          m_page(options.firstPage) {}

    void Write(std::string_view text) {
        AppendOutputLine(m_output.doc, text, m_output.line);
        ++m_lines;
    }
    // The suffix is added after the marks are filled in, so that a page break stays the last thing
    // on the line.
    void WriteMarked(std::string_view content, std::string_view suffix = {}) {
        std::string text = FillPageMarks(content, m_date, m_page, m_pageMarks);
        text += suffix;
        Write(text);
    }
    void WriteAll(const std::vector<std::string>& contents) {
        for (const std::string& content : contents) {
            WriteMarked(content);
        }
    }

    // Writes the bottom lines. In hard-page-break mode, when breaks(the page's line count after them) holds,
    // the last one ends with "^^"; without bottom lines the page's last written line takes the break, so
    // that the pages still come apart.
    template <typename Breaks>
    void WriteBottoms(const std::vector<std::string>& bottoms, Breaks breaks) {
        for (std::size_t i = 0; i < bottoms.size(); ++i) {
            // The count passed is the page's length with this last bottom line included, the same
            // number Lines() gives after the write.
            const bool mark = i + 1 == bottoms.size() && HardBreaks() && breaks(m_lines + 1);
            WriteMarked(bottoms[i], mark ? kPageBreak : std::string_view());
        }
        // The output line number points past the last line written, hence the minus one. The test
        // for lines on this page keeps the break from landing on a line of the page before.
        if (bottoms.empty() && HardBreaks() && m_lines > 0 && breaks(m_lines)) {
            AppendToOutputLine(m_output.doc, m_output.line - 1, kPageBreak);
        }
    }

    long long Lines() const { return m_lines; }
    long long PageLength() const { return m_options.pageLength; }
    bool Paged() const { return m_options.pageLength != kNoPagination; }
    bool HardBreaks() const { return m_options.pageGap == -1; }
    bool Full() const { return m_lines >= PageLength(); }

    // Ends the page: unless in hard-page-break mode, empty lines fill it up to the lines per page and the
    // blank lines between pages follow; the next page starts.
    void NextPage() {
        // With hard breaks the "^^" is already on the page's last line, so only the counters
        // change. Otherwise a page of 60 with 57 lines gets 3 empty lines and then the gap; a page
        // already too long gets just the gap.
        if (!HardBreaks() && Paged()) {
            while (m_lines < PageLength()) {
                Write({});
            }
            for (int i = 0; i < m_options.pageGap; ++i) {
                Write({});
            }
        }
        m_lines = 0;
        ++m_page;
    }

    // The end lines: one that fills the page while another follows ends the page ("^^" in hard-page-break
    // mode, else the blank lines between pages after it).
    void WriteEndLines(const std::vector<std::string>& ends) {
        // With 60 lines per page and 59 written, the first of two end lines fills the page and the
        // second starts the next. A last end line that fills the page starts no new one.
        for (std::size_t i = 0; i < ends.size(); ++i) {
            const bool more = i + 1 < ends.size();
            const bool fills = Paged() && m_lines + 1 >= PageLength();
            WriteMarked(ends[i], fills && more && HardBreaks() ? kPageBreak : std::string_view());
            if (fills && more) {
                if (!HardBreaks()) {
                    for (int gap = 0; gap < m_options.pageGap; ++gap) {
                        Write({});
                    }
                }
                m_lines = 0;
                ++m_page;
            }
        }
    }

private:
    ReportOutput& m_output;
    const ReportOptions& m_options;
    std::string m_date;
    bool m_pageMarks;
    int m_page;
    long long m_lines = 0;
};

// What the pay-stub and two-dimensional reports take from their sample.
struct ListSample {
    SampleKinds kinds;
    RecordLine record;
    RecordRange range;
    long long heads = 0;
    long long bottoms = 0;
};

// None when the sample has no record line.
std::optional<ListSample> ReadListSample(std::span<const std::string> lines, int firstLine,
                                         const CDbfFile& database, const ReportOptions& options) {
    ListSample sample;
    sample.kinds = ReadSampleKinds(lines, firstLine);
    // Tells the callers to return 0 before a pager exists, so the document stays unchanged.
    if (!sample.kinds.field) {
        return std::nullopt;
    }
    sample.record = ReadRecordLine(*sample.kinds.field, lines, firstLine, database);
    sample.range = RangeOf(options, database);
    sample.heads = static_cast<long long>(sample.kinds.heads.size());
    sample.bottoms = static_cast<long long>(sample.kinds.bottoms.size());
    return sample;
}

// Keeps the first failure and lets later ones pass; record numbers start at 1, so 0 means that all
// records read so far were good.
void NoteUnreadable(ReportOutput& output, long recordNumber) {
    if (output.firstUnreadable == 0) {
        output.firstUnreadable = recordNumber;
    }
}

// ---- the three-dimensional report

struct TemplatePlace {
    int kind = kFieldPlaceholder;
    int field = 0;  // 0 the record number, else the 1-based field
    int offset = 0;
    int space = 0;  // as ParsePlaceholder gives it
    std::size_t position = 0;
    int width = 0;
};

// A place that runs to the line end reaches to the widest template line: at column 50 with a
// widest line of 60 it gets 10, at column 59 with a 2-byte placeholder it gets 2, never less than
// the placeholder itself.
int PlaceWidth(std::string_view line, std::size_t position, int length, int space, int widest) {
    if (space != kSpaceToLineEnd) {
        return space;
    }
    const int column = GetTextColumns(line, static_cast<int>(position));
    return std::max(widest - column, length);
}

// Blanks the place in the line and puts the piece there; a line that ended before the place's end is cut
// after the piece's text.
void FillPlace(std::string& line, std::size_t position, int width, std::string_view piece) {
    // Has to be tested before Overwrite lengthens the line. The trimming then keeps a short value
    // at the line end from leaving blanks behind it.
    const bool shortLine = line.size() < position + static_cast<std::size_t>(width);
    std::string room(static_cast<std::size_t>(width), ' ');
    std::copy(piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(std::min(piece.size(), room.size())),
              room.begin());
    Overwrite(line, position, room);
    if (shortLine) {
        TrimTrailingBlanks(line);
    }
}

}  // namespace

std::string ReportDateText(const ReportOptions& options) {
    int year = options.year;
    int month = options.month;
    int day = options.day;
    if (year < 1980 || year > 2080) {
        const LocalDateTime now = GetLocalDateTime();
        year = now.year;
        month = now.month;
        day = now.day;
    } else {
        // Month and day are corrected separately: year 2000, month 13, day 5 gives month 1 and day
        // 5. A year outside 1980 to 2080 drops all three in favour of today's date.
        month = month < 1 || month > 12 ? 1 : month;
        day = day < 1 || day > 31 ? 1 : day;
    }
    return std::to_string(year) + "\xC4\xEA" + std::to_string(month) + "\xD4\xC2" + std::to_string(day) +
           "\xC8\xD5";  // 年 月 日
}

// Repeats the heads and bottoms around each record, so that every stub can be cut off on its own,
// and starts a new page rather than divide a stub.
int WritePayStubReport(std::span<const std::string> lines, int firstLine, CDbfFile& database,
                       const ReportOptions& options, ReportOutput& output) {
    const std::optional<ListSample> sample = ReadListSample(lines, firstLine, database, options);
    if (!sample) {
        return 0;
    }
    const auto& [kinds, record, range, heads, bottoms] = *sample;
    Pager pager(output, options, false);
    const long long perRecord = heads + bottoms + record.linesPerRecord;
    // A stub longer than a page would overrun each page, so no record is written; the titles and
    // end lines still are.
    const bool neverFits = pager.Paged() && perRecord > pager.PageLength();
    pager.WriteAll(kinds.titles);
    std::vector<std::string> rows;
    for (long n = range.first; n <= range.last && !neverFits; ++n) {
        // A failed read ends the records here, whereas the two-dimensional report puts a blank
        // record in its place and goes on.
        if (database.ReadRecord(n - 1) != kDbfOk) {
            NoteUnreadable(output, n);
            break;
        }
        if (pager.Paged() && pager.Lines() + perRecord > pager.PageLength()) {
            pager.NextPage();
        }
        pager.WriteAll(kinds.heads);
        // Padding brings each stub up to the height counted in perRecord, on which the page test
        // above relies.
        BuildRows(rows, record, database, n, options, false);
        PadRows(rows, record);
        for (const std::string& row : rows) {
            pager.Write(row);
        }
        // Makes the same test as the next turn of the loop will, one step earlier, because the
        // "^^" must go on the bottom line before the following record calls NextPage. The last
        // record gets no break.
        pager.WriteBottoms(kinds.bottoms, [&, last = range.last](long long lines) {
            return n < last && pager.Paged() && lines + perRecord > pager.PageLength();
        });
    }
    if (pager.Full()) {
        pager.NextPage();
    }
    pager.WriteEndLines(kinds.ends);
    return 1;
}

// Writes the titles once, then on each page the heads, as many rows as fit and the bottoms. The
// rows of the current record are kept across pages, so a record begun on one page can go on in the
// next.
int WriteTwoDimReport(std::span<const std::string> lines, int firstLine, CDbfFile& database,
                      const ReportOptions& options, ReportOutput& output) {
    const std::optional<ListSample> sample = ReadListSample(lines, firstLine, database, options);
    if (!sample) {
        return 0;
    }
    const auto& [kinds, record, range, heads, bottoms] = *sample;
    Pager pager(output, options, true);
    const long long pageLength = pager.PageLength();
    const bool compress = options.compress != 0;
    // The last page is filled with blank records when pageEndBlank is 2, or when it is 0 and the
    // rows are not compressed; without pages there is nothing to fill.
    const bool fillLastPage =
        pager.Paged() && (options.pageEndBlank == 2 || (options.pageEndBlank == 0 && !compress));
    // Space lines stand between rows, not after the last one: 3 rows take 5 lines with them and 3
    // without.
    const auto roomOf = [spaced = kinds.space.has_value()](std::size_t rows) {
        const auto n = static_cast<long long>(rows);
        return spaced ? 2 * n - 1 : n;
    };

    pager.WriteAll(kinds.titles);
    std::vector<std::string> pending;
    std::size_t nextRow = 0;      // the first row of pending not written yet
    bool pendingFiller = false;   // pending is a blank record after the last one
    long next = range.first;
    // When heads and bottoms alone use up a page, no record is started. This also makes sure that
    // each page after the first has room for at least one row, so the page loop moves forward.
    bool recordsDone = pager.Paged() && heads + bottoms >= pageLength;
    // One turn writes one page, from its heads to its bottoms.
    for (;;) {
        pager.WriteAll(kinds.heads);
        bool firstOnPage = true;
        while (!recordsDone) {
            // A new record is read only after all rows of the last one are out; rows left over
            // from the page before come first.
            if (nextRow >= pending.size()) {
                pending.clear();
                nextRow = 0;
                pendingFiller = false;
                if (next > range.last) {
                    if (!fillLastPage) {
                        recordsDone = true;
                        break;
                    }
                    pending.assign(1, record.blank);
                    pendingFiller = true;
                } else if (database.ReadRecord(next - 1) != kDbfOk) {
                    // The record keeps its place as a blank row, and next still moves on, so one
                    // bad record does not stop the report.
                    NoteUnreadable(output, next);
                    pending.assign(1, record.blank);
                } else {
                    BuildRows(pending, record, database, next, options, true);
                }
                if (!compress) {
                    PadRows(pending, record);
                }
                if (!pendingFiller) {
                    ++next;
                }
            }
            if (nextRow == 0) {
                const std::size_t count = pending.size();
                bool maySplit = options.crossPages != 0;
                // Uncompressed records of the planned height stay whole whatever crossPages says,
                // so that option decides only for compressed records of at most linesPerRecord
                // rows.
                if (!compress && count <= static_cast<std::size_t>(record.linesPerRecord)) {
                    maySplit = false;
                }
                // A record made longer by a memo may be split even when crossPages is off, since
                // it might not fit on any page.
                if (count > static_cast<std::size_t>(record.linesPerRecord)) {
                    maySplit = true;
                }
                // The inter line separates two records, so the first record below the heads gets
                // none.
                const long long inter = kinds.inter && !firstOnPage ? 1 : 0;
                // On a page of 20 with 17 lines written, a record of 2 rows with a space line
                // needs 3, plus an inter line and a bottom line: 17 + 3 + 1 + 1 = 22, so it moves
                // to the next page.
                if (!maySplit && pager.Paged() && pager.Lines() + roomOf(count) + inter + bottoms > pageLength) {
                    // A record too tall for an empty page ends the records altogether; carrying it
                    // over would start new pages without end. Clearing the rows keeps them from
                    // counting as still to come.
                    if (pendingFiller || heads + roomOf(count) + bottoms > pageLength) {
                        // The last page is full of blank rows, or the record never fits below the heads.
                        pending.clear();
                        recordsDone = true;
                        break;
                    }
                    // Blank record lines carry the column borders down to the bottom lines. The
                    // waiting record keeps nextRow at 0 and starts whole on the next page.
                    if (compress && record.linesPerRecord >= 2) {
                        while (pager.Lines() < pageLength - bottoms) {
                            pager.Write(record.blank);
                        }
                    }
                    break;
                }
                if (inter != 0) {
                    // Wants room for the inter line and one row after it, so that no page ends
                    // with a separator. With 20 lines, 1 bottom and 17 written, 17 + 1 + 1 = 19
                    // passes; with 18 written it does not.
                    if (pager.Lines() + bottoms + 1 >= pageLength) {
                        break;
                    }
                    pager.Write(*kinds.inter);
                }
            }
            bool pageEnded = false;
            // A record continued from the page before starts right under the heads, so its first
            // row there gets no space line.
            const bool continued = nextRow > 0;
            for (bool top = continued; nextRow < pending.size(); top = false) {
                if (nextRow > 0 && kinds.space && !top) {
                    // The space line goes only where the row after it still fits.
                    if (pager.Paged() && pager.Lines() + bottoms + 1 >= pageLength) {
                        pageEnded = true;
                        break;
                    }
                    pager.Write(*kinds.space);
                }
                // Holds back the lines of the bottoms. On leaving, nextRow points at the row still
                // to be written, and the next page takes up from there.
                if (pager.Paged() && pager.Lines() + bottoms >= pageLength) {
                    pageEnded = true;
                    break;
                }
                pager.Write(pending[nextRow]);
                ++nextRow;
                firstOnPage = false;
            }
            if (pageEnded) {
                break;
            }
        }
        // Blank records exist to fill the last page, so once the page ends during one the rest of
        // it is dropped and no further page is begun for it.
        if (pendingFiller) {
            pending.clear();
            nextRow = 0;
            pendingFiller = false;
            recordsDone = true;
        }
        const bool rowsPending = nextRow < pending.size();
        const bool moreRecords = rowsPending || (!recordsDone && next <= range.last);
        // A full last page gets the break too, because the end lines then start on a new page.
        pager.WriteBottoms(kinds.bottoms,
                           [&](long long lines) { return moreRecords || (pager.Paged() && lines >= pageLength); });
        // Leaves the page open when it still has room, so the end lines follow directly below the
        // bottoms.
        if (!moreRecords && !pager.Full()) {
            break;
        }
        pager.NextPage();
        if (!moreRecords) {
            break;
        }
    }
    pager.WriteEndLines(kinds.ends);
    return 1;
}

// Treats the sample lines before the alias block's rule as a template and writes one filled copy
// per group of recordStep records. An offset in a placeholder picks a later record, which lets one
// copy show several records.
int WriteThreeDimReport(std::span<const std::string> lines, int firstLine, CDbfFile& database,
                        const ReportOptions& options, ReportOutput& output) {
    const auto begin = static_cast<std::size_t>(std::max(firstLine, 0));
    std::size_t end = begin;
    while (end < lines.size() && !IsBlockRule(lines[end])) {
        ++end;
    }
    if (end == begin) {
        return 0;
    }
    const int lastTemplateLine = static_cast<int>(end) - 1;
    int widest = 0;
    for (std::size_t i = begin; i < end; ++i) {
        widest = std::max(widest, GetTextColumns(TerminatedText(lines[i]), -1));
    }
    const int count = database.GetCount();
    // Places are found once on the untouched sample and used for each copy, in the order of lines
    // and positions.
    std::vector<std::vector<TemplatePlace>> places(end - begin);
    for (std::size_t t = begin; t < end; ++t) {
        const std::string_view line = TerminatedText(lines[t]);
        for (std::size_t i = 0; i < line.size();) {
            const std::size_t unit = std::max<std::size_t>(UnitLengthAt(line, i), 1);
            TemplatePlace place;
            int length = 0;
            if (line[i] == '*') {
                place.kind = ParsePlaceholder(line.substr(i), place.field, length, place.space, place.offset, lines,
                                              lastTemplateLine, count);
            }
            if (line[i] != '*' || place.kind == kNoPlaceholder) {
                i += unit;
                continue;
            }
            place.position = i;
            place.width = PlaceWidth(line, i, length, place.space, widest);
            places[t - begin].push_back(place);
            // Steps over the placeholder itself but not over the room behind it, so another
            // placeholder within that room is found as well.
            i += static_cast<std::size_t>(std::max(length, 1));
        }
    }

    const RecordRange range = RangeOf(options, database);
    const long recordCount = database.GetRecordCount();
    const std::string date = ReportDateText(options);
    // A step of 0 or less would keep the group loop from ever ending.
    const int step = std::max(options.recordStep, 1);
    long loaded = 0;  // the record in the buffer, 0 none
    bool loadedOk = false;
    // The database holds one record at a time, so the last number is remembered: neighbouring
    // places of one record share a read, and places with different offsets switch the buffer. A
    // failed read is remembered too, while a number outside the table gives false without being
    // noted as unreadable.
    const auto load = [&](long n) {
        if (n < 1 || n > recordCount) {
            return false;
        }
        if (n != loaded) {
            loaded = n;
            loadedOk = database.ReadRecord(n - 1) == kDbfOk;
            if (!loadedOk) {
                NoteUnreadable(output, n);
            }
        }
        return loadedOk;
    };

    // Counts copies of the template, not printed pages: with several copies between two breaks,
    // each still gets its own number.
    int page = options.firstPage;
    long onPage = 0;
    std::vector<std::string> copy;
    for (long group = range.first; group <= range.last; group += step, ++page) {
        copy.assign(lines.begin() + static_cast<std::ptrdiff_t>(begin),
                    lines.begin() + static_cast<std::ptrdiff_t>(end));
        for (std::string& line : copy) {
            line.resize(TerminatedText(line).size());
        }
        for (std::size_t t = 0; t < copy.size(); ++t) {
            for (const TemplatePlace& place : places[t]) {
                int field = 0;
                int length = 0;
                int space = 0;
                int offset = 0;
                // Filling an earlier place may have trimmed the line to less than this position;
                // the min then gives an empty text instead of an exception.
                const std::string_view here = std::string_view(copy[t]).substr(std::min(place.position, copy[t].size()));
                // Reads the placeholder again in the copy, because a value from a line above may
                // already have flowed over it. Where kind, field, offset or room no longer match,
                // the place has been used and is left alone.
                if (ParsePlaceholder(here, field, length, space, offset, lines, lastTemplateLine, count) !=
                        place.kind ||
                    (place.kind == kFieldPlaceholder && (field != place.field || offset != place.offset)) ||
                    space != place.space) {
                    continue;
                }
                if (place.kind != kFieldPlaceholder) {
                    const std::string text =
                        place.kind == kPageMark ? "\xB5\xDA " + std::to_string(page) + " \xD2\xB3" : date;
                    FillPlace(copy[t], place.position, place.width,
                              std::string_view(text).substr(0, FittingBytes(text, place.width)));
                    continue;
                }
                // In the group starting at record 5, offset 1 shows record 6. The test in load is
                // against the whole table, so an offset may reach past the chosen last record;
                // past the table's end the place becomes blank.
                const long n = group + place.offset;
                const bool readable = load(n);
                const bool memo = place.field > 0 && database.GetType(place.field - 1) == kDbfMemo;
                std::optional<MemoFlow> flow;
                std::string value;
                if (readable && memo) {
                    flow.emplace(database, n - 1, place.field - 1);
                } else if (readable) {
                    value = PlaceValue(database, place.field == 0 ? kRecordNumberField : place.field - 1, n,
                                       place.width, options);
                }
                int sampleLine = static_cast<int>(begin + t);
                int position = static_cast<int>(place.position);
                int width = place.width;
                // Lets the value flow through the placeholders of the same field and offset that
                // stand below one another. The places below are filled even when the text is used
                // up, which blanks their placeholders; text left after the last one is dropped.
                for (;;) {
                    std::string piece;
                    if (flow) {
                        piece = flow->Next(width).value_or(std::string());
                    } else {
                        piece = value.substr(0, FittingBytes(value, width));
                        value.erase(0, piece.size());
                    }
                    FillPlace(copy[static_cast<std::size_t>(sampleLine) - begin], static_cast<std::size_t>(position),
                              width, piece);
                    const int below = FindPlaceholderBelow(sampleLine, position, width, place.field, place.offset,
                                                           lines, lastTemplateLine, count);
                    if (below == 0) {
                        break;
                    }
                    sampleLine = below;
                    const std::string_view belowLine = TerminatedText(lines[static_cast<std::size_t>(below)]);
                    int belowField = 0;
                    int belowLength = 0;
                    int belowSpace = 0;
                    int belowOffset = 0;
                    ParsePlaceholder(belowLine.substr(static_cast<std::size_t>(position)), belowField, belowLength,
                                     belowSpace, belowOffset, lines, lastTemplateLine, count);
                    // The current width goes in as the room, so unless it equals kSpaceToLineEnd
                    // the lines below keep the width of the first one.
                    width = PlaceWidth(belowLine, static_cast<std::size_t>(position), belowLength, width, widest);
                }
            }
        }
        onPage += step;
        // Looks one group ahead so that no page goes over recordsPerPage: with a step of 2 and 6
        // per page, 6 + 2 > 6 puts the break after the third copy. The last copy gets none.
        const bool moreGroups = group + step <= range.last;
        if (moreGroups && options.recordsPerPage > 0 && onPage + step > options.recordsPerPage) {
            copy.back() += kPageBreak;
            onPage = 0;
        }
        for (const std::string& line : copy) {
            AppendOutputLine(output.doc, line, output.line);
        }
    }
    return 1;
}

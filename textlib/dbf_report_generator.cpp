/*
 * Builds a report sample as a list of text lines and writes it out in one go. The list builder
 * settles the columns, their even widths and their placeholders first, then draws the frame, name,
 * field and footer lines from that one column list, each ending in a & keyword. The card builder
 * packs name and value cells into rows of 76 columns and has BuildRuleLine draw the rules between
 * them. Both put the title first and a line of /XX=n switches second, take letters from one
 * Abbreviations object while placing fields, append its block last and pass the lines to
 * WriteSample.
 */
#include "textlib/dbf_report_generator.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/api/file.h"
#include "textlib/byte_walk.h"
#include "textlib/char_class.h"
#include "textlib/code_catalogue.h"
#include "textlib/text_file_stream.h"

namespace {

constexpr std::string_view kRecordNumberName = "\xBC\xC7\xC2\xBC\xBA\xC5";             // 记录号
constexpr std::string_view kReportWord = " \xCA\xFD\xBE\xDD\xBF\xE2\xB1\xA8\xB1\xED";  // " 数据库报表"
constexpr std::string_view kEndText = "-- \xCD\xEA --";                                // -- 完 --
// 字段折行时是否插入空行?
constexpr std::string_view kAskSpaceLine =
    "\xD7\xD6\xB6\xCE\xD5\xDB\xD0\xD0\xCA\xB1\xCA\xC7\xB7\xF1\xB2\xE5\xC8\xEB\xBF\xD5\xD0\xD0?";
// 记录之间是否需要用横线隔开?
constexpr std::string_view kAskInterLine =
    "\xBC\xC7\xC2\xBC\xD6\xAE\xBC\xE4\xCA\xC7\xB7\xF1\xD0\xE8\xD2\xAA\xD3\xC3\xBA\xE1\xCF\xDF\xB8\xF4\xBF\xAA"
    "?";

// Box-drawing characters of the list layout.
constexpr std::string_view kTopLeft = "\xA9\xB3";      // ┏
constexpr std::string_view kThickHoriz = "\xA9\xA5";   // ━
constexpr std::string_view kTopTee = "\xA9\xD3";       // ┯
constexpr std::string_view kTopRight = "\xA9\xB7";     // ┓
constexpr std::string_view kThickVert = "\xA9\xA7";    // ┃
constexpr std::string_view kThinVert = "\xA9\xA6";     // │
constexpr std::string_view kLeftTee = "\xA9\xC4";      // ┠
constexpr std::string_view kThinHoriz = "\xA9\xA4";    // ─
constexpr std::string_view kCross = "\xA9\xE0";        // ┼
constexpr std::string_view kRightTee = "\xA9\xCC";     // ┨
constexpr std::string_view kBottomLeft = "\xA9\xBB";   // ┗
constexpr std::string_view kBottomTee = "\xA9\xDB";    // ┷
constexpr std::string_view kBottomRight = "\xA9\xBF";  // ┛

constexpr int kMaxListWidth = 1960;
// A left border of 2, the narrowest column of 2 and a right border of 2, so a smaller total means
// that no column was kept.
constexpr int kMinListWidth = 6;
constexpr int kRecordNumberWidth = 6;
constexpr int kCardWidth = 76;
constexpr int kCardCells = kCardWidth - 2;  // the last two columns hold the row's closing ┃
constexpr int kMemoCardWidth = 680;
constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

int RoundUpEven(int n) {
    return n + (n & 1);
}

// A negative count gives an empty string; cast to size_t without the clamp it would ask for a huge
// one. The alignment helpers rely on this when a text is wider than its place.
std::string Blanks(int n) {
    return std::string(static_cast<std::size_t>(std::max(n, 0)), ' ');
}

// The text in width columns: centred, or left-aligned.
std::string Centred(std::string_view text, int width) {
    // An odd remainder puts the extra blank on the right: a 5-byte text in width 8 gets 1 blank
    // before and 2 after. A text wider than the width comes back uncut.
    const int rest = width - static_cast<int>(text.size());
    return Blanks(rest / 2) + std::string(text) + Blanks(rest - rest / 2);
}

std::string LeftAligned(std::string_view text, int width) {
    return std::string(text) + Blanks(width - static_cast<int>(text.size()));
}

// The text cut into pieces of at most width bytes, never splitting a two-byte unit.
std::vector<std::string> CutPieces(std::string_view text, int width) {
    std::vector<std::string> pieces;
    text = TerminatedText(text);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = start;
        // Takes whole units while they fit. With width 4, one single-byte and two two-byte
        // characters give a first piece of 3 bytes, since the next unit would make it 5.
        for (std::size_t unit; (unit = UnitLengthAt(text, end)) != 0 &&
                               end + unit - start <= static_cast<std::size_t>(std::max(width, 1));) {
            end += unit;
        }
        // The first unit alone is wider than the width. It is taken whole, because an empty piece
        // would leave start where it is and the loop would never end.
        if (end == start) {
            end = std::min(text.size(), start + std::max<std::size_t>(UnitLengthAt(text, start), 1));
        }
        pieces.emplace_back(text.substr(start, end - start));
        start = end;
    }
    return pieces;
}

// Hands out the abbreviation letters, each once, and keeps their definitions for the block.
class Abbreviations {
public:
    // The letter's placeholder for the item, or empty when the letters are used up.
    std::string Take(int item) {
        if (m_used >= kLetters.size()) {
            return {};
        }
        const char letter = kLetters[m_used++];
        // Written as, for example, *A=*12. LookUpAbbreviationIn takes the letter from the second
        // byte and the number from behind the second star, so writer and reader must keep the same
        // form.
        m_definitions.push_back(std::string("*") + letter + "=*" + std::to_string(item));
        return std::string("*") + letter;
    }
    bool Any() const { return !m_definitions.empty(); }
    // The rule line stands on both sides of the definitions: the reader finds the block by the
    // first and stops at the second. With no letter taken, the sample gets no block.
    void AppendBlock(std::vector<std::string>& lines) const {
        if (!Any()) {
            return;
        }
        lines.emplace_back(kAbbreviationRule);
        lines.insert(lines.end(), m_definitions.begin(), m_definitions.end());
        lines.emplace_back(kAbbreviationRule);
    }

private:
    std::size_t m_used = 0;
    std::vector<std::string> m_definitions;
};

// The placeholder of an item in a place of the width: its number, or a letter when the number does not fit.
// When the letters are used up, width grows (to an even width when even is set) to hold the number.
std::string PlaceholderFor(int item, int& width, Abbreviations& letters, bool even) {
    // Item 5 in width 2 gives *5. Item 12 needs 3 bytes, so it becomes a letter such as *A; once
    // the letters are gone it stays *12 and the width grows to 3, or to 4 when even is set.
    std::string placeholder = std::string("*").append(std::to_string(item));
    if (static_cast<int>(placeholder.size()) <= width) {
        return placeholder;
    }
    if (std::string letter = letters.Take(item); !letter.empty()) {
        return letter;
    }
    width = static_cast<int>(placeholder.size());
    if (even) {
        width = RoundUpEven(width);
    }
    return placeholder;
}

std::string ItemName(const CDbfFieldList& fields, int item) {
    return item == 0 ? std::string(kRecordNumberName) : std::string(fields.GetName(item - 1));
}

// Goes by the chosen flags, so a name counts even if its column was dropped for lack of width.
// Item 0 is skipped because its name is a fixed constant.
bool NamesNeedTextOrder(const CDbfFieldList& fields, std::span<const std::uint8_t> chosen) {
    for (int item = 1; item <= fields.GetCount() && static_cast<std::size_t>(item) < chosen.size(); ++item) {
        if (chosen[static_cast<std::size_t>(item)] != 0 && HasCatalogOrderCodes(fields.GetName(item - 1))) {
            return true;
        }
    }
    return false;
}

std::string Switch(std::string_view name, int value) {
    return std::string("/").append(name).append("=").append(std::to_string(value)).append(" ");
}

// With a year up to 1900 all three switches are left out together; ParseReportSwitches stores
// years from 1901 on.
std::string DateSwitches(const ReportOptions& options) {
    if (options.year <= 1900) {
        return {};
    }
    return Switch("Y", options.year) + Switch("M", options.month) + Switch("D", options.day);
}

// Writes the lines as a text file in the editor's text form: behind the special-text header line in text
// order, otherwise in catalogue order. Replaces the file only when everything was written.
int WriteSample(std::string_view path, std::vector<std::string> lines, bool textOrder) {
    try {
        DiskFile file(std::string(path), FileMode::Replace);
        TextFileStream stream(4, file);
        // ParseReportOptions compares the start of the first line with this catalogue entry and,
        // on a match, leaves the byte order of the following lines alone. The header therefore has
        // to come before everything else.
        if (textOrder && stream.WriteLine(theCodeCatalogue[0].name, WriteKind::Hard) == 0) {
            return 0;
        }
        for (std::string& line : lines) {
            if (!textOrder) {
                // Converts this function's own copy in place. No header line was written in this
                // case, so the reader turns each line back into text order.
                LineToCatalogOrder(line);
            }
            if (stream.WriteLine(line, WriteKind::Hard) == 0) {
                return 0;
            }
        }
        if (stream.WriteEndMark() == 0) {
            return 0;
        }
        // Closing inside the try lets a FileError raised at this point end in 0 as well.
        file.Close();
    } catch (const FileError&) {
        return 0;
    }
    return 1;
}

struct Column {
    int item = 0;
    int width = 0;
    std::string name;
    std::string placeholder;
};

// One line of the list layout: left border, the columns' texts separated by the middle character, right
// border.
template <typename CellText>
std::string ListLine(const std::vector<Column>& columns, std::string_view left, std::string_view middle,
                     std::string_view right, CellText cell) {
    // Calls cell once per column from left to right, an order nameLine counts on. Widths of 6 and
    // 10 give 2 + 6 + 2 + 10 + 2 = 22 columns, which is how layoutWidth is added up too.
    std::string line(left);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i > 0) {
            line += middle;
        }
        line += cell(columns[i]);
    }
    line += right;
    return line;
}

std::string Repeated(std::string_view unit, int width) {
    std::string out;
    for (int i = 0; i < width / 2; ++i) {
        out += unit;
    }
    return out;
}

}  // namespace

// Works in three steps: the columns are settled, at most one question is asked, and the lines are
// added from top to bottom. Column widths must be final before drawing starts, since W and the
// frame lines come from them.
int GenerateDbfReportEx(std::string_view title, std::string_view path, const CDbfFieldList& fields,
                        std::span<const std::uint8_t> chosen, std::span<const std::uint16_t> widths,
                        const ReportOptions& options, const ReportQuestion& ask) {
    std::vector<Column> columns;
    Abbreviations letters;
    int layoutWidth = 2;
    bool wraps = false;
    const std::size_t items =
        std::min({chosen.size(), widths.size(), static_cast<std::size_t>(fields.GetCount()) + 1});
    for (std::size_t item = 0; item < items; ++item) {
        if (chosen[item] == 0) {
            continue;
        }
        Column column;
        column.item = static_cast<int>(item);
        // The record number has a fixed width and ignores widths[0]. A field gets at least 2
        // columns, so a requested 0 becomes 2 and 7 becomes 8.
        column.width = item == 0 ? kRecordNumberWidth : std::max(RoundUpEven(widths[item]), 2);
        // The letters are taken only for the columns that stay, so try on a copy first.
        Abbreviations trial = letters;
        int width = column.width;
        std::string placeholder = PlaceholderFor(column.item, width, trial, true);
        // The 2 is the separator or right border behind the column. The loop ends here instead of
        // trying narrower columns further on, so the columns kept are an unbroken run from the
        // first chosen item.
        if (layoutWidth + width + 2 > kMaxListWidth) {
            break;
        }
        // The column stays from here on, so a letter taken for it now counts as used and keeps its
        // definition.
        letters = trial;
        column.width = width;
        column.placeholder = placeholder;
        column.name = ItemName(fields, column.item);
        if (item > 0) {
            const int field = column.item - 1;
            wraps = wraps || column.width < fields.GetLength(field) || fields.GetType(field) == kDbfMemo;
        }
        layoutWidth += column.width + 2;
        columns.push_back(std::move(column));
    }
    if (layoutWidth < kMinListWidth) {
        return 0;
    }
    const auto yes = [&](std::string_view question) { return !ask || ask(question); };
    bool spaceLine = true;
    bool interLine = true;
    // At most one question is asked: about blank lines when some field wraps, otherwise about
    // rules between records if the report is two-dimensional. What is not asked stays true.
    if (wraps) {
        spaceLine = yes(kAskSpaceLine);
    } else if (options.kind == kReportTwoDimensional) {
        interLine = yes(kAskInterLine);
    }

    std::vector<std::string> lines;
    lines.emplace_back(title);
    lines.push_back(Switch("TP", options.kind) + Switch("LM", options.leftMargin) +
                    (options.pageGap >= 0 ? Switch("PM", options.pageGap) : std::string()) +
                    Switch("PL", options.pageLength) + Switch("TT", options.compress) +
                    Switch("WK", options.pageEndBlank) + Switch("GY", options.crossPages) +
                    Switch("TD", options.dateFields) + Switch("TZ", options.zeroAsBlank) +
                    Switch("B", options.firstRecord) + Switch("E", options.lastRecord) +
                    DateSwitches(options));
    while (!lines.back().empty() && lines.back().back() == ' ') {
        lines.back().pop_back();
    }

    const std::string margin = Blanks(options.leftMargin);
    const auto layout = [&](std::string text, std::string_view keyword) {
        lines.push_back(margin + text + " " + std::string(keyword));
    };
    const int W = layoutWidth;
    const std::string heading = std::string(title) + std::string(kReportWord);
    // A heading wider than the layout is written uncut, and the title mark, page mark and end text
    // are then left out of the lines below as well.
    const bool fitted = static_cast<int>(heading.size()) <= W;
    if (fitted) {
        layout(Centred(heading, W), "&title");
    } else {
        lines.push_back(margin + heading + "&title");
    }
    layout(Blanks(W), "&title");
    layout(ListLine(columns, kTopLeft, kTopTee, kTopRight,
                    [](const Column& c) { return Repeated(kThickHoriz, c.width); }),
           "&head");

    // Names longer than their column are cut into pieces over the upper, middle and lower name lines.
    std::vector<std::vector<std::string>> pieces;
    std::size_t mostPieces = 1;
    for (const Column& c : columns) {
        pieces.push_back(CutPieces(c.name, c.width));
        mostPieces = std::max(mostPieces, pieces.back().size());
    }
    // Level 0 is the upper name line and 1 the middle one. A name in two pieces fills levels 0 and
    // 1, one in three pieces fills 0 to 2, and an uncut name shows on level 1. index follows
    // ListLine's visiting order, so it starts at 0 for each line.
    const auto nameLine = [&](std::size_t level) {
        std::size_t index = 0;
        return ListLine(columns, kThickVert, kThinVert, kThickVert, [&](const Column& c) {
            const std::vector<std::string>& p = pieces[index++];
            const bool wrapped = p.size() > 1;
            std::string_view text;
            if (!wrapped) {
                text = level == 1 && !p.empty() ? std::string_view(p[0]) : std::string_view();
            } else if (level < p.size()) {
                text = p[level];
            }
            return Centred(text, c.width);
        });
    };
    if (mostPieces > 1) {
        layout(nameLine(0), "&head");
    }
    // A name of one piece stands on the second line; a wrapped name's pieces each on a line of their own.
    layout(nameLine(1), "&head");
    // A name of more than three pieces gets further lines below, so that no character of it is lost.
    for (std::size_t level = 2; level < mostPieces; ++level) {
        layout(nameLine(level), "&head");
    }
    layout(ListLine(columns, kLeftTee, kCross, kRightTee,
                    [](const Column& c) { return Repeated(kThinHoriz, c.width); }),
           interLine ? "&head &inter" : "&head &_inter");
    layout(ListLine(columns, kThickVert, kThinVert, kThickVert,
                    [](const Column& c) { return LeftAligned(c.placeholder, c.width); }),
           "&field");
    layout(
        ListLine(columns, kThickVert, kThinVert, kThickVert, [](const Column& c) { return Blanks(c.width); }),
        spaceLine ? "&spaceline" : "&_spaceline");
    layout(ListLine(columns, kBottomLeft, kBottomTee, kBottomRight,
                    [](const Column& c) { return Repeated(kThickHoriz, c.width); }),
           "&bottom");
    std::string pageLine = Blanks(W);
    // The fixed report word alone takes 11 bytes, so a fitted even W is at least 12 and both marks
    // lie inside the line. For W = 40 the page mark stands at column 31; for W = 12 the lower
    // bound of 4 keeps a blank between it and the title mark.
    if (fitted) {
        pageLine.replace(1, 2, "*#");
        const int at = std::max(W - 9, 4);
        pageLine.replace(static_cast<std::size_t>(at), 2, "*^");
        pageLine.resize(static_cast<std::size_t>(std::max(W, at + 2)), ' ');
    }
    layout(pageLine, "&bottom");
    layout(fitted ? Centred(kEndText, W) : Blanks(W), "&end");
    // The block must follow the lines that use the letters, because LookUpAbbreviation searches
    // downwards from the placeholder's line.
    letters.AppendBlock(lines);
    return WriteSample(path, std::move(lines), NamesNeedTextOrder(fields, chosen));
}

namespace {

// One row of the card layout, 76 columns; rows of a spread cell follow each other without a rule.
struct CardRow {
    std::string text;
    bool ruleBefore = true;
};

// The row's cells closed: blanks up to the last two columns, then ┃.
std::string CloseCardRow(std::string cells, int used) {
    // used counts the columns already filled, inner borders included. With 60 used, 14 blanks
    // follow and the closing border ends the row at 76.
    return cells + Blanks(kCardCells - used) + std::string(kThickVert);
}

}  // namespace

// Fills rows from the left in item order: a cell that does not fit the rest of a row starts a new
// one, and a cell too wide for an empty row is spread over several. Rules are added afterwards,
// when the rows above and below are both known.
int GenerateDbfReport(std::string_view title, std::string_view path, const CDbfFieldList& fields,
                      std::span<const std::uint8_t> chosen, std::span<std::uint16_t> widths,
                      const ReportOptions& options) {
    const std::size_t items =
        std::min({chosen.size(), widths.size(), static_cast<std::size_t>(fields.GetCount()) + 1});
    bool any = false;
    for (std::size_t item = 0; item < items; ++item) {
        if (chosen[item] == 0) {
            continue;
        }
        any = true;
        if (item > 0 && fields.GetType(static_cast<int>(item) - 1) == kDbfMemo) {
            widths[item] = kMemoCardWidth;
        }
    }
    // Checked before WriteSample is reached, so an existing file at path stays as it is.
    if (!any) {
        return 0;
    }
    std::vector<std::string> lines;
    lines.emplace_back(title);
    std::string switches = Switch("TP", options.kind) + Switch("ST", options.recordStep) +
                           Switch("LM", options.leftMargin) + Switch("PR", options.recordsPerPage) +
                           Switch("TD", options.dateFields) + Switch("TZ", options.zeroAsBlank) +
                           Switch("B", options.firstRecord) + Switch("E", options.lastRecord) +
                           DateSwitches(options);
    switches.pop_back();
    lines.push_back(switches);

    Abbreviations letters;
    std::vector<CardRow> rows;
    std::string cells;
    int used = 0;
    const auto closeRow = [&] {
        if (used > 0) {
            rows.push_back({CloseCardRow(cells, used), true});
        }
        cells.clear();
        used = 0;
    };
    for (std::size_t item = 0; item < items; ++item) {
        if (chosen[item] == 0) {
            continue;
        }
        const int number = static_cast<int>(item);
        const int field = number - 1;
        // Names and values take even widths, so that every box-drawing character of a row stands on the
        // two-column grid the rule lines are drawn on.
        std::string name = ItemName(fields, number);
        if (name.size() % 2 != 0) {
            name += ' ';
        }
        const int nameWidth = static_cast<int>(name.size());
        const int length = number == 0 ? kRecordNumberWidth : fields.GetLength(field);
        const char type = number == 0 ? kDbfNumeric : fields.GetType(field);
        const bool shrinkable = type != kDbfMemo && type != kDbfDate;
        const auto cellWidth = [&](int value) { return 2 + nameWidth + 2 + value; };
        // Prefers the larger of requested width and field length. With 50 columns used, 24 are
        // left: a 4-column name with a request of 20 needs 28, but with a field length of 10 it
        // needs 18, so the value shrinks to 10 and stays in the row.
        const auto chooseWidth = [&] {
            int value = RoundUpEven(std::max<int>(widths[item], length));
            if (cellWidth(value) > kCardCells - used && cellWidth(RoundUpEven(length)) <= kCardCells - used &&
                shrinkable) {
                value = RoundUpEven(length);
            }
            return value;
        };
        int value = chooseWidth();
        if (cellWidth(value) > kCardCells - used && used > 0) {
            closeRow();
            // Chosen again because used is now 0: a width too large even for an empty row can
            // still shrink to the field's length here.
            value = chooseWidth();
        }
        if (cellWidth(value) > kCardCells) {
            // Spread over several rows: the name in equal pieces, the same placeholder in every row.
            closeRow();
            int pieceCount = 1;
            int piece = 2;
            int perRow = 0;
            for (;; ++pieceCount) {
                // The name is shared out over the rows, and the 6 covers three borders. For a memo
                // of width 680 and an 8-column name, one row holds 62, four rows hold 68 each, and
                // ten rows reach 680, where the loop stops.
                piece = std::max(2, RoundUpEven((nameWidth + pieceCount - 1) / pieceCount));
                perRow = kCardWidth - piece - 6;
                if (pieceCount * perRow >= value) {
                    break;
                }
            }
            const std::string placeholder = PlaceholderFor(number, perRow, letters, false);
            const std::vector<std::string> namePieces = CutPieces(name, piece);
            // Two-byte characters are not split, so pieces can fall short and the cut may give
            // more of them than planned. The row count follows, and no part of the name is lost.
            pieceCount = std::max(pieceCount, static_cast<int>(namePieces.size()));
            for (int r = 0; r < pieceCount; ++r) {
                const std::string_view text =
                    static_cast<std::size_t>(r) < namePieces.size() ? std::string_view(namePieces[r]) : "";
                std::string row = std::string(kThickVert) + Centred(text, piece) + std::string(kThinVert) +
                                  LeftAligned(placeholder, perRow);
                rows.push_back({CloseCardRow(row, 2 + piece + 2 + perRow), r == 0});
            }
            continue;
        }
        // An 8-column name with a value of 58 in an empty row takes 70 of the 74 columns; the 4
        // left over widen the value to 62.
        const int rest = kCardCells - used - cellWidth(value);
        if (rest >= 2 && rest <= 6) {
            value += rest;  // too few columns for another cell: this one takes them
        }
        const std::string placeholder = PlaceholderFor(number, value, letters, true);
        cells += std::string(kThickVert) + name + std::string(kThinVert) + LeftAligned(placeholder, value);
        used += cellWidth(value);
    }
    closeRow();

    const std::string margin = Blanks(options.leftMargin);
    // Views into rows, which no longer changes, so they stay valid. Being empty at first, it makes
    // the first rule a top edge, as the empty text below makes the last one a bottom edge.
    std::string_view previous;
    for (const CardRow& row : rows) {
        if (row.ruleBefore) {
            lines.push_back(margin + BuildRuleLine(previous, row.text, kRuleByBorders));
        }
        lines.push_back(margin + row.text);
        previous = row.text;
    }
    lines.push_back(margin + BuildRuleLine(previous, "", kRuleByBorders));
    letters.AppendBlock(lines);
    return WriteSample(path, std::move(lines), NamesNeedTextOrder(fields, chosen));
}

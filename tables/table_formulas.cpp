#include "tables/table_formulas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

#include "document/table_cell.h"
#include "document/zolt_doc.h"
#include "tables/calc_markers.h"
#include "textlib/char_class.h"
#include "textlib/chinese_words.h"
#include "textlib/display_width.h"
#include "textlib/formula.h"
#include "textlib/formula_program.h"
#include "textlib/line_break.h"
#include "textlib/line_limit.h"
#include "textlib/string_transforms.h"

namespace {

std::string_view TextOf(const CZOLTDoc& doc, int line) {
    return doc.Lines().GetAt(line).substr(1);
}

int LastLine(const CZOLTDoc& doc) {
    return doc.Lines().GetUpperBound();
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A run of decimal digits at pos; false when there is none.
bool ReadDigits(std::string_view text, std::size_t& pos, int& value) {
    const std::size_t begin = pos;
    long long number = 0;
    while (pos < text.size() && IsDigit(text[pos])) {
        number = std::min<long long>(number * 10 + (text[pos] - '0'), 1000000000);
        ++pos;
    }
    value = static_cast<int>(number);
    return pos > begin;
}

// One reference of a formula expression as written: the letter, k, the range kind and e, and the row or
// column part behind it.
struct Reference {
    std::size_t begin = 0;
    std::size_t end = 0;
    int k = 0;
    char span = 0;  // 0 a single cell, '.' sum, 'E' mean, 'D' root mean square
    int e = 0;
    char relative = 0;  // 0 none, '(' a labelled row or a given column, '+' or '-' a relative one
    int n = 0;
};

// Reads the reference whose letter stands at pos; false for a reference that breaks the rules.
bool ReadReference(std::string_view text, std::size_t pos, Reference& out) {
    out = Reference{};
    out.begin = pos;
    std::size_t at = pos + 1;
    if (!ReadDigits(text, at, out.k)) {
        return false;
    }
    if (out.k == 0) {
        out.end = at;
        return true;
    }
    if (at < text.size() && (text[at] == '.' || text[at] == 'E' || text[at] == 'D')) {
        out.span = text[at];
        ++at;
        if (!ReadDigits(text, at, out.e) || out.e < 1) {
            return false;
        }
    }
    if (at < text.size() && text[at] == '(') {
        ++at;
        out.relative = '(';
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
            out.relative = text[at];
            ++at;
        }
        if (!ReadDigits(text, at, out.n) || out.n < 1 || at >= text.size() || text[at] != ')') {
            return false;
        }
        ++at;
    }
    out.end = at;
    return true;
}

// Sums, means and root mean squares of the cell values a reference finds.
struct Accumulator {
    double sum = 0.0;
    int count = 0;
    void Add(double value, char span) {
        sum += span == 'D' ? value * value : value;
        ++count;
    }
    double Result(char span) const {
        double value = sum;
        if ((span == 'E' || span == 'D') && count > 1) {
            value /= count;
        }
        return span == 'D' ? std::sqrt(value) : value;
    }
};

// Reads cell n (counted on the model line) of the target line; nothing when either line or the cell is
// missing.
std::optional<double> CellValue(CZOLTDoc& doc, int cell, int modelLine, int targetLine) {
    if (cell < 1 || modelLine < 1 || targetLine < 1 || modelLine - 1 > LastLine(doc) ||
        targetLine - 1 > LastLine(doc)) {
        return std::nullopt;
    }
    std::string text;
    if (doc.ExchangeCellText(text, kFormulaCellBytes + 1, cell, modelLine - 1, targetLine - 1) == 0) {
        return std::nullopt;
    }
    return EvaluateExpression(text);
}

// Writes the result text into cell n of the target line (counted on the model line): right-aligned, or
// left-aligned for words. A cell that already holds exactly what would be written is left alone (the
// document records nothing for bytes replaced by the same bytes), so that a recalculation that changes
// nothing records nothing.
void WriteCell(CZOLTDoc& doc, std::string text, bool leftAligned, int cell, int modelLine, int targetLine) {
    if (cell < 1 || modelLine < 1 || targetLine < 1 || modelLine - 1 > LastLine(doc) ||
        targetLine - 1 > LastLine(doc)) {
        return;
    }
    doc.ExchangeCellText(text, 0, leftAligned ? cell : -cell, modelLine - 1, targetLine - 1);
}

class FormulaEvaluator {
public:
    FormulaEvaluator(CZOLTDoc& doc, const FormulaRange& range) : m_doc(doc), m_range(range) {
        ReadPieces(range.kind == 2 ? 'C' : 'L');
    }

    void Run() {
        if (m_range.kind == 2) {
            for (int r = m_range.first; r <= m_range.last; ++r) {
                if (!ColumnRow(r)) {
                    return;
                }
            }
        } else {
            for (int c = m_range.first; c <= m_range.last; ++c) {
                if (!RowColumn(c)) {
                    return;
                }
            }
        }
    }

private:
    enum class Outcome { Value, Missing, Broken };

    int Resolve(int n) {
        ResolveRowLabel(m_doc, n, m_range.blockFirst, m_range.blockLast);
        return n;
    }

    // The value of a column formula's reference in row r.
    Outcome ColumnReference(const Reference& ref, int r, double& value) {
        if (ref.k == 0) {
            value = r + m_range.rowOffset;
            return Outcome::Value;
        }
        int model = m_range.first;
        int row = r;
        int fallback = 0;
        if (ref.relative == '(') {
            row = Resolve(ref.n);
            model = row;
        } else if (ref.relative == '+' || ref.relative == '-') {
            const int step = ref.relative == '+' ? 1 : -1;
            row = r + step * ref.n;
            fallback = ref.n == 1 ? row + step : ref.n == 2 ? row - step : 0;
        }
        const int lo = ref.span == 0 ? ref.k : std::min(ref.k, ref.e);
        const int hi = ref.span == 0 ? ref.k : std::max(ref.k, ref.e);
        Accumulator total;
        for (int cell = lo; cell <= hi; ++cell) {
            std::optional<double> found = CellValue(m_doc, cell, model, row);
            if (!found && fallback != 0) {
                found = CellValue(m_doc, cell, model, fallback);
            }
            if (!found) {
                return Outcome::Missing;
            }
            total.Add(*found, ref.span);
        }
        value = total.Result(ref.span);
        return Outcome::Value;
    }

    // The value of a row formula's reference in column c.
    Outcome RowReference(const Reference& ref, int c, double& value) {
        if (ref.k == 0) {
            value = c;
            return Outcome::Value;
        }
        int from = Resolve(ref.k);
        int to = ref.span == 0 ? from : Resolve(ref.e);
        const int model = ref.relative == '(' ? from : m_range.target;
        if (to < from) {
            std::swap(from, to);
        }
        const int column = ref.relative == '(' ? ref.n : ref.relative == '+' ? c + ref.n
                                                     : ref.relative == '-' ? c - ref.n
                                                                           : c;
        Accumulator total;
        for (int row = from; row <= to; ++row) {
            if (const std::optional<double> found = CellValue(m_doc, column, model, row)) {
                total.Add(*found, ref.span);
            }
        }
        if (total.count == 0) {
            return Outcome::Missing;
        }
        value = total.Result(ref.span);
        return Outcome::Value;
    }

    // The expression read once for every row or column: the text before each reference and the reference.
    // A reference that breaks the rules ends the pieces; the formula stops there, once the references
    // before it are valued for its first row or column (which may label rows).
    struct Piece {
        std::string_view text;
        Reference ref;
        bool hasRef = false;
    };

    void ReadPieces(char letter) {
        const std::string_view expression = m_range.expression;
        std::size_t pos = 0;
        while (pos < expression.size()) {
            const std::size_t at = std::min(expression.find(letter, pos), expression.size());
            Piece piece;
            piece.text = expression.substr(pos, at - pos);
            m_program.AddText(piece.text);
            if (at < expression.size()) {
                if (!ReadReference(expression, at, piece.ref)) {
                    m_pieces.push_back(piece);
                    m_broken = true;
                    return;
                }
                piece.hasRef = true;
                m_program.AddSlot();
                pos = piece.ref.end;
            } else {
                pos = at;
            }
            m_pieces.push_back(piece);
        }
    }

    // Values every reference in order until one finds no cell (the later ones then count 0 and are not
    // looked up, since looking up may label rows); Broken stops the formula.
    template <typename ValueOf>
    Outcome ValueReferences(ValueOf valueOf) {
        m_values.clear();
        Outcome outcome = Outcome::Value;
        for (const Piece& piece : m_pieces) {
            if (!piece.hasRef) {
                continue;
            }
            double value = 0.0;
            if (outcome == Outcome::Value) {
                outcome = valueOf(piece.ref, value);
            }
            m_values.push_back(value);
        }
        return m_broken ? Outcome::Broken : outcome;
    }

    // The expression with every reference replaced by its value in brackets.
    void WriteExpression(std::string& out) const {
        out.clear();
        std::size_t next = 0;
        for (const Piece& piece : m_pieces) {
            out += piece.text;
            if (piece.hasRef) {
                out += '(';
                out += FormatNumberAuto(m_values[next++], 15);
                out += ')';
            }
        }
    }

    // The result text of the expression for the values of its references, or nothing when it fails. The
    // reduction on numbers gives what the reduction of the written expression gives; where it cannot tell,
    // the written expression is reduced.
    std::optional<std::string> Evaluate(bool& words) {
        words = m_range.decimals >= 20 && m_range.decimals <= 22;
        const int decimals = m_range.decimals > 15 ? 2 : m_range.decimals;
        std::string number;
        double value = 0.0;
        if (!ExactNumberWriting::Active() && m_program.Run(m_values, value)) {
            number = FormulaResultText(value, decimals);
        } else {
            WriteExpression(m_buffer);
            if (!EvaluateFunctions(m_buffer, decimals)) {
                return std::nullopt;
            }
            number = m_buffer.substr(1);
        }
        if (words) {
            return NumberToChineseWords(number, static_cast<ChineseNumberStyle>(m_range.decimals - 20));
        }
        return m_range.trimZeros ? DropTrailingZeros(std::move(number)) : number;
    }

    bool ColumnRow(int r) {
        const Outcome outcome = ValueReferences(
            [&](const Reference& ref, double& value) { return ColumnReference(ref, r, value); });
        if (outcome == Outcome::Broken) {
            return false;
        }
        bool words = false;
        const std::optional<std::string> result = outcome == Outcome::Value ? Evaluate(words) : std::nullopt;
        WriteCell(m_doc, result.value_or(std::string()), words, m_range.target, m_range.first, r);
        return true;
    }

    bool RowColumn(int c) {
        const Outcome outcome =
            ValueReferences([&](const Reference& ref, double& value) { return RowReference(ref, c, value); });
        if (outcome == Outcome::Broken) {
            return false;
        }
        bool words = false;
        const std::optional<std::string> result = outcome == Outcome::Value ? Evaluate(words) : std::nullopt;
        WriteCell(m_doc, result.value_or(std::string()), words, c, m_range.target, m_range.target);
        return true;
    }

    CZOLTDoc& m_doc;
    const FormulaRange& m_range;
    std::vector<Piece> m_pieces;
    bool m_broken = false;
    FormulaProgram m_program;
    std::vector<double> m_values;
    std::string m_buffer;
};

// Fills the range of a located row or column formula with a written range: the target and the rows resolved,
// the row offset and the order of the range.
FormulaRange ResolvedRange(CZOLTDoc& doc, const std::string& located, const FormulaLocation& location,
                           FormulaKind kind, int first, int last) {
    FormulaRange range;
    range.expression = located.substr(location.expressionOffset, location.expressionLength);
    range.kind = kind == FormulaKind::Row ? 1 : 2;
    range.trimZeros = location.thousands && !(location.decimals >= 20 && location.decimals <= 22);
    range.decimals = location.decimals;
    range.blockFirst = first;
    range.blockLast = last;
    range.target = location.reference;
    range.first = location.rangeFirst;
    range.last = location.rangeSecond;
    if (kind == FormulaKind::Row) {
        ResolveRowLabel(doc, range.target, first, last);
        if (range.last < range.first) {
            std::swap(range.first, range.last);
        }
        return range;
    }
    const int writtenFirst = location.rangeFirst;
    const int writtenLast = location.rangeSecond;
    int resolvedFirst = writtenFirst;
    ResolveRowLabel(doc, resolvedFirst, first, last);
    int resolvedLast = resolvedFirst;
    if (writtenLast != writtenFirst) {
        resolvedLast = writtenLast;
        ResolveRowLabel(doc, resolvedLast, first, last);
    }
    range.first = resolvedFirst;
    range.last = resolvedLast;
    range.rowOffset = writtenFirst - resolvedFirst;
    if (range.last < range.first) {
        std::swap(range.first, range.last);
        range.rowOffset = writtenLast - resolvedLast;
    }
    return range;
}

// True when the line's text holds the bytes at the character start pos.
bool HoldsAt(std::string_view text, std::ptrdiff_t pos, std::string_view bytes) {
    return pos >= 0 && text.substr(static_cast<std::size_t>(pos), bytes.size()) == bytes &&
           IsCharStart(text, static_cast<int>(pos)) != 0;
}

// The number a cell holds as ReformatCellNumber accepts it: sign, digits with an optional point (a digit or
// the point at least), then "D" or "E" with a sign and 1 to 3 digits. The exponent letter is given back as
// "E".
std::optional<std::string> CellNumber(std::string text) {
    std::size_t pos = 0;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        ++pos;
    }
    const std::size_t mantissa = pos;
    while (pos < text.size() && IsDigit(text[pos])) {
        ++pos;
    }
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        while (pos < text.size() && IsDigit(text[pos])) {
            ++pos;
        }
    }
    if (pos == mantissa) {
        return std::nullopt;
    }
    if (pos < text.size() && (text[pos] == 'D' || text[pos] == 'd' || text[pos] == 'E' || text[pos] == 'e')) {
        text[pos] = 'E';
        ++pos;
        if (pos >= text.size() || (text[pos] != '+' && text[pos] != '-')) {
            return std::nullopt;
        }
        ++pos;
        const std::size_t digits = pos;
        while (pos < text.size() && IsDigit(text[pos])) {
            ++pos;
        }
        if (pos == digits || pos - digits > 3) {
            return std::nullopt;
        }
    }
    if (pos != text.size()) {
        return std::nullopt;
    }
    return text;
}

}  // namespace

std::string DropTrailingZeros(std::string number) {
    if (number.find('.') == std::string::npos || number.find_first_of("Ee") != std::string::npos) {
        return number;
    }
    while (!number.empty() && number.back() == '0') {
        number.pop_back();
    }
    if (!number.empty() && number.back() == '.') {
        number.pop_back();
    }
    return number;
}

int FindLineWithText(const CZOLTDoc& doc, int start, std::string_view text, int direction) {
    return CalcMarkerIndex(doc).FindLine(start, text, direction);
}

int GetCalcBlock(const CZOLTDoc& doc, int line, int& first, int& last) {
    first = FindLineWithText(doc, line, kCalcBeginMarker, 0);
    last = FindLineWithText(doc, line, kCalcEndMarker, 1);
    const int endAbove = FindLineWithText(doc, line, kCalcEndMarker, 0);
    if (endAbove > first && endAbove < line) {
        first = endAbove;
    }
    const int beginBelow = FindLineWithText(doc, line, kCalcBeginMarker, 1);
    if (beginBelow < last && beginBelow > line) {
        last = beginBelow;
    }
    return 1;
}

int ResolveRowLabel(CZOLTDoc& doc, int& n, int first, int last) {
    const int lastLine = LastLine(doc);
    if (const int labelled = CalcMarkerIndex(doc).FindLabel(n, std::min(first, lastLine), std::min(last, lastLine));
        labelled >= 0) {
        n = labelled + 1;
        return 1;
    }
    if (n >= 1 && n <= lastLine + 1) {
        const std::string_view text = TextOf(doc, n - 1);
        const int open = FindBoxChar(text, 0, static_cast<int>(text.size()), -kDirectionLeft);
        if (open >= 0) {
            const std::size_t from = static_cast<std::size_t>(open) + 4;
            if (from < text.size() &&
                FindBoxChar(text, from, static_cast<int>(text.size() - from), -kDirectionRight) >= 0) {
                const std::string label = std::string(kRowLabelMarker) + std::to_string(n);
                doc.InsertBytes(n - 1, static_cast<int>(text.size()), label);
            }
        }
    }
    return 0;
}

void EvaluateFormulaRange(CZOLTDoc& doc, const FormulaRange& range) {
    FormulaEvaluator(doc, range).Run();
}

void CalculateFormula(CZOLTDoc& doc, int line, int& column) {
    if (column < 3 || line < 0 || line > LastLine(doc)) {
        return;
    }
    const std::string_view text = TextOf(doc, line);
    const int length = GetTrimmedLength(text);
    if (length < 3) {
        return;
    }
    column = std::min(column, length);
    std::string located(text.substr(0, static_cast<std::size_t>(column)));
    FormulaLocation location;
    const FormulaKind kind = LocateFormula(located, static_cast<std::size_t>(column), location);
    if (kind == FormulaKind::None) {
        return;
    }
    const std::string expression = located.substr(location.expressionOffset, location.expressionLength);
    const int d = location.decimals;
    if (kind == FormulaKind::Plain) {
        std::string result;
        bool moveCaret = false;
        if (const long days = DateTextToDays(expression); days != 0) {
            result = std::string("=").append(FormatDays(days, d < 0 || d > 14 ? 13 : d));
        } else if (long seconds = 0; ParseTimeText(expression, seconds)) {
            result = std::string("=").append(FormatTimeWords(seconds, d));
        } else {
            result = expression;
            const bool ok = EvaluateFunctions(result, d > 15 ? 2 : d);
            if (ok && d >= 20 && d <= 22) {
                result = std::string("(")
                             .append(NumberToChineseWords(result.substr(1), static_cast<ChineseNumberStyle>(d - 20)))
                             .append(")");
            } else {
                moveCaret = ok && d <= 15;
            }
        }
        doc.InsertBytes(line, column, result);
        if (moveCaret) {
            column += static_cast<int>(result.size());
        }
        return;
    }
    if (location.expressionLength < 1 || location.expressionLength > kLongestFormulaExpression) {
        return;
    }
    int first = 0;
    int last = 0;
    GetCalcBlock(doc, line, first, last);

    // Mark the formula as a stored one.
    const auto start = static_cast<std::ptrdiff_t>(location.start);
    int equals = static_cast<int>(location.expressionOffset) - 1;
    auto insert = [&](int pos, const std::string& bytes) {
        doc.InsertBytes(line, pos, bytes);
        column += static_cast<int>(bytes.size());
        if (pos <= equals) {
            equals += static_cast<int>(bytes.size());
        }
    };
    const std::string_view current = TextOf(doc, line);
    if (HoldsAt(current, start - 3, kFormulaMarker)) {
        // Already a stored formula.
    } else if (HoldsAt(current, start - 2, "^@")) {
        if (kind == FormulaKind::Column) {
            insert(static_cast<int>(start), "_");
        } else {
            const std::string head(current.substr(static_cast<std::size_t>(start),
                                                  static_cast<std::size_t>(equals - start)));
            insert(equals, std::string(kFormulaMarker) + head);
        }
    } else {
        insert(static_cast<int>(start), std::string(kFormulaMarker));
    }

    if (location.rangeFirst != 0) {
        EvaluateFormulaRange(doc, ResolvedRange(doc, located, location, kind, first, last));
        return;
    }
    FormulaRange range;
    range.expression = expression;
    range.kind = kind == FormulaKind::Row ? 1 : 2;
    range.trimZeros = location.thousands && !(d >= 20 && d <= 22);
    range.decimals = d;
    range.blockFirst = first;
    range.blockLast = last;
    range.target = location.reference;
    if (kind == FormulaKind::Row) {
        ResolveRowLabel(doc, range.target, first, last);
    }
    const BlockState& block = doc.Block();
    if (block.type < BLOCK_LINE || block.type > BLOCK_CHAR || block.lineCount <= 0 ||
        block.startLine > LastLine(doc)) {
        return;
    }
    if (kind == FormulaKind::Column) {
        doc.SetBlockType(BLOCK_LINE);
        range.first = doc.Block().startLine + 1;
        range.last = doc.Block().startLine + doc.Block().lineCount;
        int resolvedFirst = range.first;
        int resolvedLast = range.last;
        ResolveRowLabel(doc, resolvedFirst, first, last);
        ResolveRowLabel(doc, resolvedLast, first, last);
        if (resolvedFirst != range.first || resolvedLast != range.last) {
            doc.SetBlockType(BLOCK_NONE);
            doc.PostStatusMessage(kRangeLabelConflict);
        }
    } else {
        if (range.target < 1 || range.target - 1 > LastLine(doc)) {
            return;
        }
        doc.SetBlockType(BLOCK_RECT);
        const std::string_view row = TextOf(doc, range.target - 1);
        int right = 0;
        int left = doc.GetBlockColumns(right);
        if (doc.Block().lineCount == 1 && right > left) {
            --right;
        }
        auto cellAt = [&](int pos) {
            if (pos > 0 && pos < static_cast<int>(row.size()) && IsCharStart(row, pos) == 0) {
                ++pos;
            }
            return CountCells(row, GetTextColumns(row, pos) + 1);
        };
        range.first = std::max(cellAt(left), 1);
        range.last = cellAt(right);
        if (range.last < 1) {
            range.last = 99;
        }
    }
    const std::string written =
        std::string("(").append(std::to_string(range.first)).append(".").append(std::to_string(range.last)).append(")");
    insert(equals, written);
    EvaluateFormulaRange(doc, range);
}

void RecalculateBlock(CZOLTDoc& doc, int line) {
    int first = 0;
    int last = 0;
    GetCalcBlock(doc, line, first, last);
    last = std::min(last, LastLine(doc));
    for (int l = CalcMarkerIndex(doc).NextFormulaLine(first, last); l >= 0 && l <= last;
         l = CalcMarkerIndex(doc).NextFormulaLine(l + 1, last)) {
        std::size_t from = 0;
        while (true) {
            const std::string_view text = TextOf(doc, l);
            if (from > text.size()) {
                break;
            }
            const std::optional<std::size_t> found =
                FindText(text.substr(from), kFormulaMarker, CaseSensitivity::Exact);
            if (!found) {
                break;
            }
            const std::size_t at = from + *found;
            std::string located(text.substr(at + kFormulaMarker.size()));
            FormulaLocation location;
            const FormulaKind kind = LocateFormula(located, 0, location);
            if ((kind == FormulaKind::Row || kind == FormulaKind::Column) && location.rangeFirst > 0 &&
                location.expressionLength >= 1 && location.expressionLength < kLongestFormulaExpression) {
                EvaluateFormulaRange(doc, ResolvedRange(doc, located, location, kind, first, last));
            }
            from = at + kFormulaMarker.size();
        }
    }
}

void SumColumn(CZOLTDoc& doc, int line, int column) {
    if (doc.Block().lineCount <= 0) {
        {
            BlockState changedBlock = doc.Block();
            changedBlock.type = BLOCK_NONE;
            doc.SetBlock(changedBlock);
        }
    }
    if (doc.Block().type < BLOCK_LINE || doc.Block().type > BLOCK_CHAR) {
        return;
    }
    const bool lineExists = line >= 0 && line <= LastLine(doc);
    int x = column + 1;
    if (lineExists) {
        const std::string_view text = TextOf(doc, line);
        if (column >= 0 && column < static_cast<int>(text.size()) &&
            static_cast<unsigned char>(text[static_cast<std::size_t>(column)]) == 0xA9) {
            return;
        }
        x = GetTextColumns(text, column) + 1;
    }
    doc.SetBlockType(BLOCK_LINE);
    double total = 0.0;
    const int end = std::min(doc.Block().startLine + doc.Block().lineCount - 1, LastLine(doc));
    for (int l = std::max(doc.Block().startLine, 0); l <= end; ++l) {
        const std::string_view text = TextOf(doc, l);
        if (static_cast<int>(text.size()) <= column ||
            FindText(text, kSubtotalRowMarker, CaseSensitivity::Exact).has_value()) {
            continue;
        }
        int start = 0;
        int length = 0;
        const int pos = GetCellAt(text, x, start, length) != 0 ? start : ColumnToByte(text, x - 1, CodeDisplay::Hidden);
        total += EvaluateExpression(text.substr(static_cast<std::size_t>(std::min<int>(pos, static_cast<int>(text.size())))));
    }
    std::string sum =
        doc.Decimals() < 0 ? FormatNumberAuto(total, 14) : FormatNumberFixed(total, doc.Decimals());
    if (lineExists) {
        int start = 0;
        int length = 0;
        int width = GetCellAt(TextOf(doc, line), x, start, length);
        if (width > 1) {
            const int textWidth = static_cast<int>(sum.size());
            if (textWidth > width && doc.Decimals() >= 0) {
                std::string automatic = FormatNumberAuto(total, 14);
                if (automatic.size() < sum.size()) {
                    sum = std::move(automatic);
                }
            }
            // The column grows two columns at a time until the total fits or it grows no more.
            int caretLine = line;
            while (width < static_cast<int>(sum.size())) {
                doc.ChangeColumnWidth(caretLine, column, ColumnChange::Widen, TextLossQuestion::Skip);
                caretLine = line;
                const int wider = GetCellAt(TextOf(doc, line), x, start, length);
                if (wider <= width) {
                    break;
                }
                width = wider;
            }
            std::string cell;
            if (static_cast<int>(sum.size()) > width) {
                cell.assign(static_cast<std::size_t>(width), '*');
            } else {
                cell = std::string(static_cast<std::size_t>(width) - sum.size(), ' ') + sum;
            }
            if (TextOf(doc, line).substr(static_cast<std::size_t>(start), static_cast<std::size_t>(length)) != cell) {
                doc.ReplaceBytes(line, start + 1, length, cell, static_cast<int>(cell.size()));
            }
            return;
        }
    }
    doc.InsertBytes(line, column, sum + " ");
}

int ReformatCellNumber(CZOLTDoc& doc, int line, int offset, int length, int width, std::string_view text) {
    if (doc.Decimals() < 0) {
        return 0;
    }
    std::string inside;
    for (const char c : text.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(length))) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            break;
        }
        if (c != ',') {
            inside.push_back(c);
        }
    }
    const std::size_t begin = inside.find_first_not_of(' ');
    inside = begin == std::string::npos ? std::string() : inside.substr(begin, inside.find_last_not_of(' ') - begin + 1);
    const std::optional<std::string> number = CellNumber(inside);
    if (!number) {
        return 0;
    }
    std::string written =
        FormatNumberFixed(std::strtod(number->c_str(), nullptr), std::min(doc.Decimals(), 15));
    if (static_cast<int>(written.size()) < width) {
        written.insert(0, static_cast<std::size_t>(width) - written.size(), ' ');
    }
    if (static_cast<int>(written.size()) <= width &&
        text.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(length)) != written) {
        doc.ReplaceBytes(line, offset + 1, length, written, static_cast<int>(written.size()));
    }
    return 1;
}

void AutoCalcEditedCell(CZOLTDoc& doc, int line, int column) {
    if (line != doc.UndoAfter().caretLine || line < 0 || line > LastLine(doc)) {
        return;
    }
    const std::string text(TextOf(doc, line));
    if (column < 0 || column > static_cast<int>(text.size())) {
        return;
    }
    int start = 0;
    int length = 0;
    const int width = GetCellAt(text, GetTextColumns(text, column) + 1, start, length);
    const int edited = doc.UndoAfter().caretColumn;
    if (width > 1 && edited >= start && edited <= start + length &&
        ReformatCellNumber(doc, line, start, length, width, text) == 1) {
        RecalculateBlock(doc, line);
    }
}

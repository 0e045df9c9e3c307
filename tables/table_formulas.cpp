#include "tables/table_formulas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "document/literal_edit_steps.h"
#include "document/row_cell_shape.h"
#include "document/table_cell.h"
#include "document/zolt_doc.h"
#include "tables/calc_markers.h"
#include "tables/column_pass_results.h"
#include "textlib/byte_walk.h"
#include "textlib/char_class.h"
#include "textlib/chinese_words.h"
#include "textlib/display_width.h"
#include "textlib/formula.h"
#include "textlib/formula_program.h"
#include "textlib/line_break.h"
#include "textlib/line_limit.h"
#include "textlib/string_transforms.h"

namespace {

// A model line shorter than this has no cells (as ExchangeCellText finds them).
constexpr std::size_t kShortestModel = 6;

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

// Whether line n (1-based) is a table line that ResolveRowLabel labels when no line is labelled n: a rule
// character without a left arm, and one without a right arm behind it.
bool IsLabelledTableLine(const CZOLTDoc& doc, int n) {
    if (n < 1 || n > LastLine(doc) + 1) {
        return false;
    }
    const std::string_view text = TextOf(doc, n - 1);
    const int open = FindBoxChar(text, 0, static_cast<int>(text.size()), -kDirectionLeft);
    if (open < 0) {
        return false;
    }
    const std::size_t from = static_cast<std::size_t>(open) + 4;
    return from < text.size() &&
           FindBoxChar(text, from, static_cast<int>(text.size() - from), -kDirectionRight) >= 0;
}

// Whether ResolveRowLabel(n) leaves the text as it is: a line of first..last is labelled n, or line n is no
// table line.
bool ResolvesWithoutLabelling(const CZOLTDoc& doc, int n, int first, int last) {
    const int lastLine = LastLine(doc);
    return CalcMarkerIndex(doc).FindLabel(n, std::min(first, lastLine), std::min(last, lastLine)) >= 0 ||
           !IsLabelledTableLine(doc, n);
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
    const CellInside inside = doc.LocateCellInside(cell, modelLine - 1, targetLine - 1);
    if (inside.width == 0) {
        return std::nullopt;
    }
    // At most kFormulaCellBytes bytes, never cutting a character, read where they stand.
    const std::string_view target = TextOf(doc, targetLine - 1);
    int take = std::min(inside.bytes, kFormulaCellBytes);
    if (take > 0 && take < inside.bytes && IsCharStart(target, inside.start + take) == 0) {
        --take;
    }
    return EvaluateExpression(
        target.substr(static_cast<std::size_t>(inside.start), static_cast<std::size_t>(take)));
}

// Reads cells as CellValue does, the model line's cell columns and the cells of the row read last kept by
// their texts: the rows of a table differ in their insides alone, so most rows take over the cells of the
// row before without a walk (HasCellsOf).
class CellReader {
public:
    explicit CellReader(CZOLTDoc& doc)
        : m_doc(doc), m_quick(!LiteralEditSteps::Active() && !ExactNumberWriting::Active()) {}

    std::optional<double> Value(int cell, int modelLine, int targetLine) {
        if (!m_quick) {
            return CellValue(m_doc, cell, modelLine, targetLine);
        }
        if (cell < 1 || modelLine < 1 || targetLine < 1 || modelLine - 1 > LastLine(m_doc) ||
            targetLine - 1 > LastLine(m_doc)) {
            return std::nullopt;
        }
        const std::string_view model = TextOf(m_doc, modelLine - 1);
        if (model.size() < kShortestModel) {
            return std::nullopt;
        }
        if (!m_modelKnown || !SameText(model, m_model)) {
            m_model.assign(model);
            m_columns = ColumnsAfterRules(model);
            m_modelKnown = true;
        }
        if (cell > static_cast<int>(m_columns.size())) {
            return std::nullopt;
        }
        const std::string_view text = TextOf(m_doc, targetLine - 1);
        if (!m_row.Matches(text)) {
            m_row.Take(text);
        }
        const std::vector<LineCell>& cells = m_row.Cells();
        const int column = m_columns[static_cast<std::size_t>(cell - 1)];
        const auto found = std::lower_bound(cells.begin(), cells.end(), column,
                                            [](const LineCell& c, int wanted) { return c.column < wanted; });
        if (found == cells.end() || found->column != column) {
            return std::nullopt;
        }
        int take = std::min(found->length, kFormulaCellBytes);
        if (take > 0 && take < found->length && IsCharStart(text, found->start + take) == 0) {
            --take;
        }
        return EvaluateExpression(
            text.substr(static_cast<std::size_t>(found->start), static_cast<std::size_t>(take)));
    }

    // Adds to the total the values of the cell of rows from..to that have one, as Value finds them one row
    // after the other: nothing is written between the reads, so the model line is looked at once.
    void AddCells(int cell, int modelLine, int from, int to, char span, Accumulator& total) {
        if (!m_quick) {
            for (int row = from; row <= to; ++row) {
                if (const std::optional<double> found = Value(cell, modelLine, row)) {
                    total.Add(*found, span);
                }
            }
            return;
        }
        if (cell < 1 || modelLine < 1 || modelLine - 1 > LastLine(m_doc)) {
            return;
        }
        const std::string_view model = TextOf(m_doc, modelLine - 1);
        if (model.size() < kShortestModel) {
            return;
        }
        if (!m_modelKnown || !SameText(model, m_model)) {
            m_model.assign(model);
            m_columns = ColumnsAfterRules(model);
            m_modelKnown = true;
        }
        if (cell > static_cast<int>(m_columns.size())) {
            return;
        }
        const int column = m_columns[static_cast<std::size_t>(cell - 1)];
        // The rows a pass of column formulas has just written, unchanged since, read as it left them.
        const int kept = m_pass != nullptr ? m_pass->ColumnIndex(column) : -1;
        int keptFirst = 0;
        int keptLast = -1;
        if (kept >= 0) {
            m_pass->Holds(m_doc.Lines(), from, to, keptFirst, keptLast);
        }
        for (int row = std::max(from, 1); row <= to && row - 1 <= LastLine(m_doc); ++row) {
            if (row >= keptFirst && row <= keptLast) {
                if (const double* value = m_pass->Value(row, kept)) {
                    total.Add(*value, span);
                    continue;
                }
            }
            const std::string_view text = TextOf(m_doc, row - 1);
            if (!m_row.Matches(text)) {
                m_row.Take(text);
            }
            const std::vector<LineCell>& cells = m_row.Cells();
            const auto found = std::lower_bound(cells.begin(), cells.end(), column,
                                                [](const LineCell& c, int wanted) { return c.column < wanted; });
            if (found == cells.end() || found->column != column) {
                continue;
            }
            int take = std::min(found->length, kFormulaCellBytes);
            if (take > 0 && take < found->length && IsCharStart(text, found->start + take) == 0) {
                --take;
            }
            total.Add(EvaluateExpression(text.substr(static_cast<std::size_t>(found->start),
                                                     static_cast<std::size_t>(take))),
                      span);
        }
    }

    // The results of the last pass of column formulas, which AddCells takes where they hold.
    void UsePass(const ColumnPassResults* pass) { m_pass = m_quick ? pass : nullptr; }

private:
    CZOLTDoc& m_doc;
    bool m_quick;
    const ColumnPassResults* m_pass = nullptr;
    std::string m_model;
    std::vector<int> m_columns;
    bool m_modelKnown = false;
    RowShape m_row;  // the cells of the row read last
};

// Writes the result text into cell n of the target line (counted on the model line): right-aligned, or
// left-aligned for words. A cell that already holds exactly what would be written is left alone (the
// document records nothing for bytes replaced by the same bytes), so that a recalculation that changes
// nothing records nothing.
void WriteCell(CZOLTDoc& doc, std::string_view text, bool leftAligned, int cell, int modelLine,
               int targetLine) {
    if (cell < 1 || modelLine < 1 || targetLine < 1 || modelLine - 1 > LastLine(doc) ||
        targetLine - 1 > LastLine(doc)) {
        return;
    }
    doc.WriteCellInside(doc.LocateCellInside(cell, modelLine - 1, targetLine - 1), targetLine - 1,
                        TerminatedText(text), leftAligned);
}

// A table row whose column formula results are written into a copy of its text, for one change of the line
// once every formula of a group has had the row: its 1-based row number, the copy and its cells, which the
// results keep (each result takes the bytes of the inside it replaces, every one a single-column byte).
struct RowBuffer {
    int row = 0;
    std::string text;
    const std::vector<LineCell>* cells = nullptr;
    const std::vector<int>* modelColumns = nullptr;  // the model line's cell columns (ColumnsAfterRules)
    bool spoiled = false;  // a result could not be written into the copy: the row goes cell by cell
    const RowBuffer* previous = nullptr;  // the row before, as its copy was written, when it was
    // By the model line's cell number, the results written into whole insides of at most kFormulaCellBytes
    // bytes, blanks before them: a cell reads as its result alone then, whose value is kept once read.
    // An entry holds for the copy whose serial it carries (every copy of a row gets a new one).
    struct Written {
        std::uint64_t serial = 0;
        int begin = 0;  // the result's bytes in the copy
        int length = 0;
        bool read = false;
        bool ownDigits = false;  // the value is its own 15-digit form (known from the result written)
        double value = 0.0;
    };
    mutable std::vector<Written> written;
    std::uint64_t serial = 0;

    // Starts a new copy: no result written yet.
    void NewCopy(std::uint64_t copySerial) {
        serial = copySerial;
        if (written.size() < modelColumns->size() + 1) {
            written.resize(modelColumns->size() + 1);
        }
    }

    // Notes the result written into cell n (a negative length for one that does not fill it as above), with
    // the value its bytes read as when that is known.
    void NoteWritten(int n, int begin, int length, std::optional<double> value) {
        if (n < 1 || static_cast<std::size_t>(n) >= written.size()) {
            return;
        }
        Written& cell = written[static_cast<std::size_t>(n)];
        cell.serial = length >= 0 ? serial : 0;
        cell.begin = begin;
        cell.length = length;
        cell.read = value.has_value();
        cell.ownDigits = value.has_value();
        cell.value = value.value_or(0.0);
    }

    // The value cell n reads as when a result fills it as above, else nothing; ownDigits, when given, tells
    // whether that value is known to be its own 15-digit form.
    std::optional<double> WrittenValue(int n, bool* ownDigits = nullptr) const {
        if (n < 1 || static_cast<std::size_t>(n) >= written.size() ||
            written[static_cast<std::size_t>(n)].serial != serial) {
            return std::nullopt;
        }
        Written& cell = written[static_cast<std::size_t>(n)];
        if (!cell.read) {
            cell.value = EvaluateExpression(std::string_view(text).substr(static_cast<std::size_t>(cell.begin),
                                                                          static_cast<std::size_t>(cell.length)));
            cell.read = true;
        }
        if (ownDigits != nullptr) {
            *ownDigits = cell.ownDigits;
        }
        return cell.value;
    }

    // The n-th cell as the model line counts it, nothing when there is none.
    const LineCell* Cell(int n) const {
        if (n < 1 || n > static_cast<int>(modelColumns->size())) {
            return nullptr;
        }
        const int column = (*modelColumns)[static_cast<std::size_t>(n - 1)];
        const auto found =
            std::lower_bound(cells->begin(), cells->end(), column,
                             [](const LineCell& cell, int wanted) { return cell.column < wanted; });
        return found != cells->end() && found->column == column ? &*found : nullptr;
    }
};

class FormulaEvaluator {
public:
    FormulaEvaluator(CZOLTDoc& doc, const FormulaRange& range) : m_doc(doc), m_range(range), m_cells(doc) {
        ReadPieces(range.kind == 2 ? 'C' : 'L');
    }

    // Whether the formula may be evaluated row by row with others: a column formula whose references all
    // read cells of the row itself or of rows above or below it (no labelled rows, which resolving may
    // label), whose results are numbers.
    bool RowByRow() const {
        if (m_range.kind != 2 || m_broken || m_range.decimals > 15) {
            return false;
        }
        return std::none_of(m_pieces.begin(), m_pieces.end(),
                            [](const Piece& piece) { return piece.hasRef && piece.ref.relative == '('; });
    }

    const FormulaRange& Range() const { return m_range; }

    // The results of a pass of column formulas that the references of a row formula may read.
    void UseColumnPass(const ColumnPassResults& pass) { m_cells.UsePass(&pass); }

    // Whether a reference reads, on a row above (sign '-') or below (sign '+') the row evaluated, the cell.
    bool ReadsBeside(int cell, char sign) const {
        return std::any_of(m_pieces.begin(), m_pieces.end(), [&](const Piece& piece) {
            if (!piece.hasRef || piece.ref.k == 0 || piece.ref.relative != sign) {
                return false;
            }
            const int lo = piece.ref.span == 0 ? piece.ref.k : std::min(piece.ref.k, piece.ref.e);
            const int hi = piece.ref.span == 0 ? piece.ref.k : std::max(piece.ref.k, piece.ref.e);
            return cell >= lo && cell <= hi;
        });
    }

    // Evaluates row r of a column formula, reading and writing row's cells in the copy when it is given.
    // False when the formula stops.
    bool ColumnRow(int r, RowBuffer* row = nullptr) {
        m_row = row;
        const Outcome outcome = ValueReferences([&](const Reference& ref, double& value, bool& ownDigits) {
            return ColumnReference(ref, r, value, ownDigits);
        });
        if (outcome == Outcome::Broken) {
            m_row = nullptr;
            return false;
        }
        bool words = false;
        std::optional<double> readBack;
        const std::optional<std::string> result =
            outcome == Outcome::Value ? Evaluate(words, &readBack) : std::nullopt;
        if (row != nullptr) {
            WriteIntoRow(*row, result ? std::string_view(*result) : std::string_view(""), readBack);
        } else {
            WriteCell(m_doc, result ? std::string_view(*result) : std::string_view(""), words, m_range.target,
                      m_range.first, r);
        }
        m_row = nullptr;
        return true;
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

    // The value of a column formula's reference in row r; ownDigits tells whether it is known to be its own
    // 15-digit form (a single cell holding a result written so).
    Outcome ColumnReference(const Reference& ref, int r, double& value, bool& ownDigits) {
        ownDigits = false;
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
        bool* const own = ref.span == 0 ? &ownDigits : nullptr;
        for (int cell = lo; cell <= hi; ++cell) {
            std::optional<double> found = ReadCell(cell, model, row, own);
            if (!found && fallback != 0) {
                found = ReadCell(cell, model, fallback, own);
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
        m_cells.AddCells(column, model, from, to, ref.span, total);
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
        m_ownDigits.clear();
        Outcome outcome = Outcome::Value;
        for (const Piece& piece : m_pieces) {
            if (!piece.hasRef) {
                continue;
            }
            double value = 0.0;
            bool ownDigits = false;
            if (outcome == Outcome::Value) {
                outcome = valueOf(piece.ref, value, ownDigits);
            }
            m_values.push_back(value);
            m_ownDigits.push_back(ownDigits ? 1 : 0);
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
    // With readBack given, it gets the value a number result's text reads back as where that is the value
    // itself.
    std::optional<std::string> Evaluate(bool& words, std::optional<double>* readBack = nullptr) {
        words = m_range.decimals >= 20 && m_range.decimals <= 22;
        const int decimals = m_range.decimals > 15 ? 2 : m_range.decimals;
        std::string number;
        double value = 0.0;
        if (!ExactNumberWriting::Active() && m_program.Run(m_values, value, m_ownDigits)) {
            number = FormulaResultText(value, decimals);
            if (readBack != nullptr && !words && FormulaResultReadsBackAsItself(value, decimals)) {
                // Dropping trailing zeros leaves the number as it is.
                *readBack = value == 0 ? 0.0 : value;
            }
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
        if (m_range.trimZeros) {
            return DropTrailingZeros(std::move(number));
        }
        return number;
    }

    // Cell n of the target row read as CellValue reads it, from the row's copy when that is the row;
    // ownDigits, when given, tells whether the value is known to be its own 15-digit form.
    std::optional<double> ReadCell(int cell, int modelLine, int targetLine, bool* ownDigits = nullptr) {
        if (ownDigits != nullptr) {
            *ownDigits = false;
        }
        if (m_row == nullptr || modelLine != m_range.first) {
            return m_cells.Value(cell, modelLine, targetLine);
        }
        const RowBuffer* row = m_row;
        if (targetLine != row->row) {
            // The row before reads from its copy while the line holds what the copy was written as.
            row = row->previous;
            if (row == nullptr || targetLine != row->row || targetLine - 1 > LastLine(m_doc) ||
                !SameText(TextOf(m_doc, targetLine - 1), row->text)) {
                return m_cells.Value(cell, modelLine, targetLine);
            }
        }
        if (const std::optional<double> written = row->WrittenValue(cell, ownDigits)) {
            return written;
        }
        const LineCell* found = row->Cell(cell);
        if (found == nullptr) {
            return std::nullopt;
        }
        const std::string_view text = row->text;
        int take = std::min(found->length, kFormulaCellBytes);
        if (take > 0 && take < found->length && IsCharStart(text, found->start + take) == 0) {
            --take;
        }
        return EvaluateExpression(
            text.substr(static_cast<std::size_t>(found->start), static_cast<std::size_t>(take)));
    }

    // The result written into the target cell of the row's copy as WriteCellInside writes it, right-aligned;
    // the copy is spoiled when the written bytes would not take exactly the inside's bytes.
    // The value the result reads back as goes with it when it is known.
    void WriteIntoRow(RowBuffer& row, std::string_view result, std::optional<double> readBack) const {
        const LineCell* cell = row.Cell(m_range.target);
        if (cell == nullptr) {
            return;
        }
        result = TerminatedText(result);
        const auto width = static_cast<std::size_t>(cell->width);
        char* const inside = row.text.data() + cell->start;
        // Printable single bytes take a column each.
        if (static_cast<std::size_t>(cell->length) != width || !IsPrintableAscii(result) ||
            !IsPrintableAscii(std::string_view(inside, width))) {
            row.spoiled = true;
            return;
        }
        if (result.size() > width) {
            std::memset(inside, '*', width);
            row.NoteWritten(m_range.target, 0, -1, std::nullopt);
        } else {
            std::memset(inside, ' ', width - result.size());
            std::copy(result.begin(), result.end(), inside + width - result.size());
            // The inside reads as what lies between its blanks: the result, blanks before it included.
            const auto length = static_cast<int>(result.size());
            row.NoteWritten(m_range.target, cell->start + cell->length - length,
                            cell->length <= kFormulaCellBytes ? length : -1, readBack);
        }
    }

    static bool IsPrintableAscii(std::string_view bytes) {
        return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
    }

    bool RowColumn(int c) {
        const Outcome outcome =
            ValueReferences([&](const Reference& ref, double& value, bool& ownDigits) {
                ownDigits = false;
                return RowReference(ref, c, value);
            });
        if (outcome == Outcome::Broken) {
            return false;
        }
        bool words = false;
        const std::optional<std::string> result = outcome == Outcome::Value ? Evaluate(words) : std::nullopt;
        WriteCell(m_doc, result ? std::string_view(*result) : std::string_view(""), words, c, m_range.target,
                  m_range.target);
        return true;
    }

    CZOLTDoc& m_doc;
    const FormulaRange& m_range;
    std::vector<Piece> m_pieces;
    bool m_broken = false;
    FormulaProgram m_program;
    std::vector<double> m_values;
    std::vector<unsigned char> m_ownDigits;  // by reference, whether its value is its own 15-digit form
    std::string m_buffer;
    RowBuffer* m_row = nullptr;  // the row being written into its copy, when it is
    CellReader m_cells;
};

// Column formulas of one range evaluated row by row: each row gets every formula in turn, its cells read and
// written in a copy of its text, and the row's results are written with one change of the line. Only
// formulas that see the same values in this order as one after the other are taken: none reads, above the
// row, a cell a later one writes, or below it, a cell an earlier one writes. A row the copy cannot take
// (a result that does not take the bytes of its inside, an inside of other bytes) goes cell by cell, which
// the copy has not touched the line for.
class ColumnFormulaGroup {
public:
    explicit ColumnFormulaGroup(CZOLTDoc& doc) : m_doc(doc) {}

    bool Empty() const { return m_formulas.empty(); }

    // Whether the formula, located on the line (0-based), may join: the block and the line leave the rows
    // alone, and the order changes nothing it or the others see.
    bool Takes(const FormulaRange& range, int line) const {
        if (line + 1 >= range.first && line + 1 <= range.last) {
            return false;
        }
        if (m_formulas.empty()) {
            return true;
        }
        const FormulaRange& first = m_formulas.front()->Range();
        return range.first == first.first && range.last == first.last && range.rowOffset == first.rowOffset;
    }

    // Adds the formula when it fits the group; false leaves it to the caller.
    bool Add(std::unique_ptr<FormulaRange>& range, std::unique_ptr<FormulaEvaluator>& evaluator, int line) {
        if (!evaluator->RowByRow() || !Takes(*range, line) || !BlockLeavesRows(*range)) {
            return false;
        }
        for (const auto& earlier : m_formulas) {
            if (evaluator->ReadsBeside(earlier->Range().target, '+') ||
                earlier->ReadsBeside(range->target, '-')) {
                return false;
            }
        }
        m_ranges.push_back(std::move(range));
        m_formulas.push_back(std::move(evaluator));
        return true;
    }

    // Evaluates the group's formulas over their rows and empties it.
    void Run() {
        if (m_formulas.empty()) {
            return;
        }
        const FormulaRange& range = m_formulas.front()->Range();
        const int lastLine = LastLine(m_doc);
        if (range.first < 1 || range.first - 1 > lastLine) {
            // No model line: every cell is missing, as the formulas find one after the other.
            m_results.Clear();
            for (const auto& formula : m_formulas) {
                formula->Run();
            }
        } else {
            m_modelColumns = ColumnsAfterRules(TextOf(m_doc, range.first - 1));
            if (TextOf(m_doc, range.first - 1).size() < kShortestModel) {
                m_modelColumns.clear();
            }
            StartResults(range);
            const CLineArray& lines = m_doc.Lines();
            std::uint64_t edits = lines.EditCount();
            bool keeping = true;
            for (int r = range.first; r <= range.last; ++r) {
                if (r - 1 > LastLine(m_doc) || !RunRowInCopy(r, keeping)) {
                    for (const auto& formula : m_formulas) {
                        formula->ColumnRow(r);
                    }
                }
                // The results kept hold for the rows before only while each row's turn leaves them alone.
                if (keeping && r > range.first && !lines.UnchangedSince(edits, range.first - 1, r - 2)) {
                    keeping = false;
                }
                edits = lines.EditCount();
            }
            if (keeping) {
                m_results.Finish(edits);
            } else {
                m_results.Clear();
            }
        }
        m_formulas.clear();
        m_ranges.clear();
    }

    // What the cells the last run wrote read as, where they hold.
    const ColumnPassResults& Results() const { return m_results; }

private:
    // The results are kept for the model line's cells the formulas write, by their display columns.
    void StartResults(const FormulaRange& range) {
        m_keptColumns.clear();
        m_keptTargets.clear();
        for (const auto& formula : m_formulas) {
            const int target = formula->Range().target;
            if (target >= 1 && target <= static_cast<int>(m_modelColumns.size()) &&
                std::find(m_keptTargets.begin(), m_keptTargets.end(), target) == m_keptTargets.end()) {
                m_keptTargets.push_back(target);
                m_keptColumns.push_back(m_modelColumns[static_cast<std::size_t>(target - 1)]);
            }
        }
        m_results.Start(range.first, range.last, m_keptColumns);
    }

    // Keeps what row r's written cells read as, the line holding exactly the copy they were written in.
    void KeepResults(int r) {
        if (!SameText(TextOf(m_doc, r - 1), m_row.text)) {
            return;
        }
        for (std::size_t i = 0; i < m_keptTargets.size(); ++i) {
            if (const std::optional<double> value = m_row.WrittenValue(m_keptTargets[i])) {
                m_results.Keep(r, i, *value);
            }
        }
    }

    // Whether no block edge lies on the rows the formulas write.
    bool BlockLeavesRows(const FormulaRange& range) const {
        const BlockState& block = m_doc.Block();
        if (block.type == BLOCK_NONE || (block.type == BLOCK_LINE && block.lineCount > 0)) {
            return true;
        }
        if (block.type == BLOCK_TEMP || block.lineCount <= 0) {
            return false;
        }
        return block.LastLine() < range.first - 1 || block.startLine > range.last - 1;
    }

    // Whether writing the changed bytes of the line (0-based) up to `to` where they stand does what
    // ReplaceBytes of as many bytes does: they end before the line's last byte, which is no blank, the line
    // holds no NUL (so no tail is cut and the bytes go where the old ones stood, recorded from their first),
    // and no block edge lies on the line (so the block stays as it is).
    bool WritesAsReplaced(int line, std::string_view text, std::size_t to) const {
        if (to >= text.size() || IsBlank(static_cast<unsigned char>(text.back())) ||
            text.find('\0') != std::string_view::npos) {
            return false;
        }
        const BlockState& block = m_doc.Block();
        return block.type == BLOCK_NONE || (block.type != BLOCK_TEMP && block.lineCount > 0 &&
                                            line != block.startLine && line != block.LastLine());
    }

    // Row r through the copy of its text; false when the copy could not take it (nothing is written then).
    bool RunRowInCopy(int r, bool keep) {
        // The copy of the row before, as written, stays for the formulas that read that row.
        m_previous.row = m_row.row;
        m_previous.text.swap(m_row.text);
        m_previous.written.swap(m_row.written);
        m_previous.serial = m_row.serial;
        m_previous.modelColumns = &m_modelColumns;
        // The cells listed last are the row before's; they stay where they are while this row has them too.
        const std::string_view text = TextOf(m_doc, r - 1);
        if (m_shape.Matches(text)) {
            m_previous.cells = &m_shape.Cells();
        } else {
            m_previousCells = m_shape.Cells();
            m_previous.cells = &m_previousCells;
            m_shape.Take(text);
        }
        m_row.row = r;
        m_row.text.assign(text);
        m_row.cells = &m_shape.Cells();
        m_row.modelColumns = &m_modelColumns;
        m_row.spoiled = false;
        m_row.NewCopy(++m_copies);
        m_row.previous = m_previous.row == r - 1 ? &m_previous : nullptr;
        for (const auto& formula : m_formulas) {
            formula->ColumnRow(r, &m_row);
            if (m_row.spoiled) {
                m_row.row = 0;
                return false;
            }
        }
        const std::string_view now = m_row.text;
        std::size_t from = 0;
        while (from < now.size() && now[from] == text[from]) {
            ++from;
        }
        if (from < now.size()) {
            std::size_t to = now.size();
            while (now[to - 1] == text[to - 1]) {
                --to;
            }
            const auto count = static_cast<int>(to - from);
            if (WritesAsReplaced(r - 1, text, to)) {
                m_doc.ReplaceBytesInPlace(r - 1, static_cast<int>(from), now.substr(from, to - from));
            } else {
                m_doc.ReplaceBytes(r - 1, static_cast<int>(from) + 1, count, now.substr(from, to - from), count);
            }
        }
        if (keep) {
            KeepResults(r);
        }
        return true;
    }

    CZOLTDoc& m_doc;
    std::vector<std::unique_ptr<FormulaRange>> m_ranges;
    std::vector<std::unique_ptr<FormulaEvaluator>> m_formulas;
    std::vector<int> m_modelColumns;
    RowShape m_shape;  // the cells of the row listed last
    RowBuffer m_row;
    RowBuffer m_previous;
    std::uint64_t m_copies = 0;  // the serials of the rows' copies
    std::vector<LineCell> m_previousCells;
    ColumnPassResults m_results;
    std::vector<int> m_keptTargets;  // the model line's cell numbers whose results are kept
    std::vector<int> m_keptColumns;  // and their display columns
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
    if (IsLabelledTableLine(doc, n)) {
        const std::string label = std::string(kRowLabelMarker) + std::to_string(n);
        doc.InsertBytes(n - 1, static_cast<int>(TextOf(doc, n - 1).size()), label);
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
    // Column formulas of one range go row by row together unless the literal steps are asked for.
    const bool rowByRow = !LiteralEditSteps::Active() && !ExactNumberWriting::Active();
    ColumnFormulaGroup group(doc);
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
                if (!rowByRow) {
                    EvaluateFormulaRange(doc, ResolvedRange(doc, located, location, kind, first, last));
                } else {
                    // The formulas before this one are evaluated before its rows are resolved, when resolving
                    // may label a row.
                    if (!group.Empty() &&
                        (kind != FormulaKind::Column ||
                         !ResolvesWithoutLabelling(doc, location.rangeFirst, first, last) ||
                         !ResolvesWithoutLabelling(doc, location.rangeSecond, first, last))) {
                        group.Run();
                    }
                    auto range = std::make_unique<FormulaRange>(
                        ResolvedRange(doc, located, location, kind, first, last));
                    auto evaluator = std::make_unique<FormulaEvaluator>(doc, *range);
                    if (!group.Add(range, evaluator, l)) {
                        group.Run();
                        if (!group.Add(range, evaluator, l)) {
                            evaluator->UseColumnPass(group.Results());
                            evaluator->Run();
                        }
                    }
                }
            }
            from = at + kFormulaMarker.size();
        }
    }
    group.Run();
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

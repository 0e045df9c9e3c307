// Correct-BG at size: a table of 1,000 and one of 10,000 rows (five cells, 62 columns wide, a rule under the
// header only) wrapped at 40 columns, repaired inside an undo group as the command runs. Goal: the time per
// row of the tall table within 1.3x of the short one's (the search below each row costs the same however
// many rows follow). The per_row counter gives the seconds per row.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/document_lines.h"
#include "document/zolt_doc.h"
#include "tables/table_repair.h"

namespace {

constexpr int kWrapColumns = 40;

std::string Rule(const char* left, const char* cross, const char* right) {
    std::string out = left;
    for (int cell = 0; cell < 5; ++cell) {
        for (int i = 0; i < 5; ++i) {
            out += "\xA9\xA4";  // ─
        }
        out += cell < 4 ? cross : right;
    }
    return out;
}

// The line cut into pieces of at most kWrapColumns display columns, a double-byte character never split.
void AddWrapped(CLineArray& lines, const std::string& text) {
    std::string piece;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t unit = static_cast<unsigned char>(text[pos]) >= 0x80 ? 2 : 1;
        if (piece.size() + unit > kWrapColumns) {
            lines.Add(std::string(1, '\x0A') + piece);
            piece.clear();
        }
        piece += text.substr(pos, unit);
        pos += unit;
    }
    lines.Add(std::string(1, '\x0A') + piece);
}

CLineArray MakeWrappedTable(int rows) {
    CLineArray lines;
    lines.Add(std::string(1, '\x0A') + "text before the table");
    AddWrapped(lines, Rule("\xA9\xB0", "\xA9\xD0", "\xA9\xB4"));  // ┌ ┬ ┐
    std::uint32_t state = 777;
    const auto row = [&state](bool header) {
        std::string out = "\xA9\xA6";  // │
        for (int cell = 0; cell < 5; ++cell) {
            state = state * 1664525u + 1013904223u;
            std::string text = header ? "col" + std::to_string(cell + 1)
                                      : (cell == 0 ? std::string("\xD6\xD0\xCE\xC4") : "") +
                                            std::to_string((state >> 8) % 100000);
            text.resize(10, ' ');
            out += text + "\xA9\xA6";
        }
        return out;
    };
    AddWrapped(lines, row(true));
    AddWrapped(lines, Rule("\xA9\xC0", "\xA9\xE0", "\xA9\xC8"));  // ├ ┼ ┤
    for (int r = 0; r < rows; ++r) {
        AddWrapped(lines, row(false));
    }
    AddWrapped(lines, Rule("\xA9\xB8", "\xA9\xD8", "\xA9\xBC"));  // └ ┴ ┘
    lines.Add(std::string(1, '\x0A') + "text after the table");
    lines.ResetChangeRange();
    return lines;
}

const CLineArray& WrappedTable(int rows) {
    static std::map<int, CLineArray> tables;
    auto it = tables.find(rows);
    if (it == tables.end()) {
        it = tables.emplace(rows, MakeWrappedTable(rows)).first;
    }
    return it->second;
}

void CorrectWrappedTable(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        // A document of its own each time, so that the undo journal starts empty.
        auto owned = std::make_unique<CZOLTDoc>();
        CZOLTDoc& doc = *owned;
        LoadLines(doc, WrappedTable(rows));
        state.ResumeTiming();
        doc.BeginUndoGroup(0, 0);
        CorrectTable(doc, 0, 0);
        doc.EndUndoGroup(0, 0);
        state.PauseTiming();
        // Text before, four rule and header lines, the rows, text after.
        if (doc.Lines().GetSize() != rows + 6) {
            std::fprintf(stderr, "the table was not repaired: %d lines\n", doc.Lines().GetSize());
            std::abort();
        }
        owned.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * rows);
    state.counters["per_row"] =
        benchmark::Counter(static_cast<double>(rows),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(CorrectWrappedTable)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

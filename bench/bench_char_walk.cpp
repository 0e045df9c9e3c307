// Walking, measuring and breaking a 2 MB GBK text, against a plain byte pass over the same bytes.
// Goal: the character walk within 3x of the byte pass.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "textlib/char_class.h"
#include "textlib/display_width.h"
#include "textlib/line_break.h"

namespace {

constexpr std::size_t kTextBytes = 2 * 1024 * 1024;

// The pieces lines are made of: Chinese characters and punctuation, ASCII words, code characters and
// box-drawing characters, in GBK.
const std::vector<std::string>& Pieces() {
    static const std::vector<std::string> pieces = {
        "\xD6\xD0\xCE\xC4",          // 中文
        "\xB1\xED\xB8\xF1\xCA\xFD",  // 表格数
        "\xA3\xAC",                  // ，
        "\xA1\xA3",                  // 。
        "text ",
        "3.14 ",
        "\x8F\x32",          // code character (catalogue 92 8F)
        "\xC1\x29",          // half-width pair 'A'
        "\xA9\xA6",          // │
        "\xA9\xA4\xA9\xA4",  // ──
        "\xA9\xE0",          // ┼
        " ",
    };
    return pieces;
}

// Lines of 60-180 bytes until the text holds kTextBytes, from a fixed pseudo-random sequence.
const std::vector<std::string>& Lines() {
    static const std::vector<std::string> lines = [] {
        std::vector<std::string> out;
        std::uint32_t state = 12345;
        auto next = [&state] {
            state = state * 1103515245u + 12345u;
            return (state >> 16) & 0x7FFF;
        };
        std::size_t total = 0;
        while (total < kTextBytes) {
            std::string line;
            const std::size_t length = 60 + next() % 120;
            while (line.size() < length) {
                line += Pieces()[next() % Pieces().size()];
            }
            total += line.size();
            out.push_back(std::move(line));
        }
        return out;
    }();
    return lines;
}

const std::string& Text() {
    static const std::string text = [] {
        std::string joined;
        for (const std::string& line : Lines()) {
            joined += line;
        }
        return joined;
    }();
    return text;
}

void BM_BytePass(benchmark::State& state) {
    const std::string_view text = Text();
    for (auto _ : state) {
        std::size_t high = 0;
        for (unsigned char byte : text) {
            high += byte >= 0x80;
        }
        benchmark::DoNotOptimize(high);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_BytePass)->MinTime(0.2);

// The library's character walk: the width of the whole text with codes hidden, which classifies every unit as
// a single byte, a double-byte character or a code character.
void BM_CharWalk(benchmark::State& state) {
    const std::string_view text = Text();
    for (auto _ : state) {
        benchmark::DoNotOptimize(GetTextColumns(text, -1));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_CharWalk)->MinTime(0.2);

// For comparison: a caller's own loop stepping unit by unit and classifying each one.
void BM_UnitStepLoop(benchmark::State& state) {
    const std::string_view text = Text();
    for (auto _ : state) {
        std::size_t singles = 0;
        std::size_t codes = 0;
        std::size_t boxes = 0;
        std::size_t others = 0;
        const std::size_t size = text.size();
        std::size_t i = 0;
        while (i + 1 < size) {
            const unsigned char first = static_cast<unsigned char>(text[i]);
            if (!IsLeadByte(first)) {
                ++singles;
                ++i;
                continue;
            }
            const unsigned char second = static_cast<unsigned char>(text[i + 1]);
            codes += IsCodeChar(first, second);
            boxes += IsBoxChar(first, second);
            ++others;
            i += 2;
        }
        benchmark::DoNotOptimize(singles + codes + boxes + others);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_UnitStepLoop)->MinTime(0.2);

// Display widths of every line, codes hidden and shown.
void BM_MeasureLines(benchmark::State& state) {
    for (auto _ : state) {
        long hidden = 0;
        long shown = 0;
        for (const std::string& line : Lines()) {
            int count = -1;
            hidden += MeasureTextWidth(line, count);
            shown += count;
        }
        benchmark::DoNotOptimize(hidden + shown);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Text().size()));
}
BENCHMARK(BM_MeasureLines)->MinTime(0.2);

// Breaks every line into pieces of at most 40 columns, as re-flowing does.
void BM_BreakLines(benchmark::State& state) {
    std::string rest;
    for (auto _ : state) {
        long pieces = 0;
        for (const std::string& line : Lines()) {
            rest = line;
            for (;;) {
                const int at = FindLineBreak(rest, 40, HangingPunctuation::On);
                ++pieces;
                if (at <= 0 || static_cast<std::size_t>(at) >= rest.size()) {
                    break;
                }
                rest.erase(0, static_cast<std::size_t>(at));
            }
        }
        benchmark::DoNotOptimize(pieces);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Text().size()));
}
BENCHMARK(BM_BreakLines)->MinTime(0.2);

}  // namespace

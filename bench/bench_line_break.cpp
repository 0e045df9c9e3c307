// Justifying one short line with few blanks to the widest line. Goal: well under a millisecond, growing no
// faster than the square of the width.

#include <benchmark/benchmark.h>

#include <string>

#include "textlib/line_break.h"

namespace {

// 38 bytes: five blanks between Chinese words (GBK).
std::string ShortLine() {
    const std::string word = "\xD6\xD0\xCE\xC4\xD7\xD6";  // 中文字
    std::string line;
    for (int i = 0; i < 5; ++i) {
        line += word;
        line += ' ';
    }
    return line + "abc";
}

void BM_JustifyShortLineToWidth(benchmark::State& state) {
    const std::string line = ShortLine();
    const int width = static_cast<int>(state.range(0));
    for (auto _ : state) {
        std::string justified = line;
        JustifyLine(justified, static_cast<int>(justified.size()), width);
        benchmark::DoNotOptimize(justified.data());
    }
    state.SetComplexityN(width);
}
BENCHMARK(BM_JustifyShortLineToWidth)->RangeMultiplier(2)->Range(250, 2010)->Complexity();

}  // namespace

// The page-level values of a document laid out whole, cut back at its middle line as an edit there cuts back
// the layout: the values of one header line every 40 lines of a 100 KB and a 100 MB document (as the
// generated documents of the pagination benchmarks have them), the later half removed and appended again
// outside the timing. The removal costs the nodes it removes: in the 100 MB document about 19,000.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "formatter/line_setting_list.h"

namespace {

constexpr std::int32_t kLinesPerHeader = 40;

void AppendHeaders(LineSettingList& list, std::int32_t from, std::int32_t to) {
    for (std::int32_t line = from; line < to; line += kLinesPerHeader) {
        list.Append(PAGE_VALUE_LEFT_HEADER, std::string("\xD2\xB3\xC3\xBC"), line);
    }
}

void CutBackAtTheMiddle(benchmark::State& state) {
    const auto lines = static_cast<std::int32_t>(state.range(0));
    LineSettingList list;
    AppendHeaders(list, 0, lines);
    const std::int32_t middle = lines / 2 / kLinesPerHeader * kLinesPerHeader;
    for (auto _ : state) {
        list.RemoveFromLine(middle);
        state.PauseTiming();
        AppendHeaders(list, middle, lines);
        state.ResumeTiming();
    }
    state.counters["nodes"] = static_cast<double>(list.Size());
}

}  // namespace

// The line counts of the 100 KB and the 100 MB generated documents.
BENCHMARK(CutBackAtTheMiddle)->Arg(1515)->Arg(1551360)->Unit(benchmark::kMicrosecond);

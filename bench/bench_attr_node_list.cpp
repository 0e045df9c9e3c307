// The graphic nodes of a document laid out whole, cut back at a line near its end as an edit there cuts back
// the layout: one shade every 10 lines of a 100 KB and a 100 MB document (as the generated documents with
// graphics have them), the last 100 lines' nodes removed and appended again outside the timing. The removal
// costs the nodes it removes, not the nodes before them.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <utility>

#include "formatter/attr_node_list.h"

namespace {

constexpr std::int32_t kLinesPerNode = 10;

void AppendShades(AttrNodeList& list, std::int32_t from, std::int32_t to) {
    for (std::int32_t line = from; line < to; line += kLinesPerNode) {
        auto node = MakeAttrNode(ATTR_NODE_SHADE);
        node->m_line = line;
        list.Append(std::move(node));
    }
}

void CutBackNearTheEnd(benchmark::State& state) {
    const auto lines = static_cast<std::int32_t>(state.range(0));
    AttrNodeList list;
    AppendShades(list, 0, lines);
    const std::int32_t cut = (lines - 100) / kLinesPerNode * kLinesPerNode;
    for (auto _ : state) {
        list.RemoveFromLine(cut);
        state.PauseTiming();
        AppendShades(list, cut, lines);
        state.ResumeTiming();
    }
    state.counters["nodes"] = static_cast<double>(list.Size());
}

}  // namespace

// The line counts of the 100 KB and the 100 MB generated documents.
BENCHMARK(CutBackNearTheEnd)->Arg(1515)->Arg(1551360)->Unit(benchmark::kMicrosecond);

// Allocate, grow and free cycles of the block store against plain std::vector growth of the same bytes.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

#include "textlib/block_store.h"

namespace {

constexpr int kAppendsPerCycle = 64;
constexpr int kHandlesAlive = 256;
const std::array<std::uint8_t, 16> kRecord{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

// One cycle: a handle is made, grows by 64 appends of a 16-byte record, and is released.
void BM_BlockStoreCycle(benchmark::State& state) {
    CDataManger store;
    const auto slack = static_cast<std::uint16_t>(state.range(0));
    for (auto _ : state) {
        const BlockHandle handle = store.NewHandle(0);
        store.SetGrowth(handle, slack);
        for (int i = 0; i < kAppendsPerCycle; ++i) {
            store.Append(handle, kRecord.data(), kRecord.size());
        }
        benchmark::DoNotOptimize(store.GetData(handle));
        store.Release(handle);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BlockStoreCycle)->Arg(10)->Arg(150);

void BM_VectorCycle(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<std::uint8_t> block;
        for (int i = 0; i < kAppendsPerCycle; ++i) {
            block.insert(block.end(), kRecord.begin(), kRecord.end());
        }
        benchmark::DoNotOptimize(block.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_VectorCycle);

// Many live blocks at once, as with the state records of several documents and formatters: each round grows
// 256 blocks in turn and frees them.
void BM_BlockStoreInterleaved(benchmark::State& state) {
    CDataManger store;
    std::vector<BlockHandle> handles(kHandlesAlive);
    for (auto _ : state) {
        for (BlockHandle& handle : handles) {
            handle = store.NewHandle(0);
        }
        for (int i = 0; i < 16; ++i) {
            for (const BlockHandle handle : handles) {
                store.Append(handle, kRecord.data(), kRecord.size());
            }
        }
        for (const BlockHandle handle : handles) {
            store.Release(handle);
        }
    }
    state.SetItemsProcessed(state.iterations() * kHandlesAlive);
}
BENCHMARK(BM_BlockStoreInterleaved);

void BM_VectorInterleaved(benchmark::State& state) {
    std::vector<std::vector<std::uint8_t>> blocks(kHandlesAlive);
    for (auto _ : state) {
        for (int i = 0; i < 16; ++i) {
            for (auto& block : blocks) {
                block.insert(block.end(), kRecord.begin(), kRecord.end());
            }
        }
        for (auto& block : blocks) {
            std::vector<std::uint8_t>().swap(block);
        }
    }
    state.SetItemsProcessed(state.iterations() * kHandlesAlive);
}
BENCHMARK(BM_VectorInterleaved);

}  // namespace

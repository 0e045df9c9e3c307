/*
 * Times two text-library jobs in bulk: evaluating cell formulas and turning money amounts into
 * Chinese words. Each benchmark builds its 100,000 input strings before the timed loop, so making
 * them costs nothing in the figures. The loop folds every result into one total and hands that to
 * DoNotOptimize, which keeps the calls from being optimised away.
 */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "textlib/chinese_words.h"
#include "textlib/formula.h"

namespace {

// Cell-formula shapes as tables hold them: sums, products with parentheses, functions, powers, thousands
// commas and failures.
std::vector<std::string> MixedFormulas(std::size_t count) {
    const char* shapes[] = {
        "(%d.5)+(12.25)+(%d)", "(%d)*(1.17)-(%d)/4", "ROUND((%d)/3,2)",   "SQRT(%d)+SIN(0.%d)",
        "1,%d.50+%d",          "((%d+1)*(2-%d))^2",  "INT((%d)*1.005)",   "FMOD(%d,7)+CABS(3,%d)",
        "(%d)/(%d-%d)",        "SIND(%d)*COSD(%d)",  "-%d^2+LOG10(%d+1)", "ATAN2(%d,1)*PAI()",
    };
    std::vector<std::string> formulas;
    formulas.reserve(count);
    char buffer[128];
    for (std::size_t i = 0; i < count; ++i) {
        const int a = static_cast<int>(i % 997) + 1;
        const int b = static_cast<int>(i % 31) + 2;
        // Every shape gets the same three ints and takes them in order; printf ignores the ones
        // left over. So i = 4 has a = 5 and b = 6 and gives "1,5.50+6", while "(%d)/(%d-%d)"
        // divides by zero whenever a equals b.
        std::snprintf(buffer, sizeof buffer, shapes[i % std::size(shapes)], a, b, a);
        formulas.emplace_back(buffer);
    }
    return formulas;
}

void BM_EvaluateMixedFormulas(benchmark::State& state) {
    const std::vector<std::string> formulas = MixedFormulas(100000);
    for (auto _ : state) {
        double sum = 0;
        for (const std::string& formula : formulas) {
            sum += EvaluateExpression(formula);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(formulas.size()));
}
BENCHMARK(BM_EvaluateMixedFormulas)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MoneyWords(benchmark::State& state) {
    std::vector<std::string> amounts;
    amounts.reserve(100000);
    for (int i = 0; i < 100000; ++i) {
        // The cents vary as well: i = 1 gives 1234.57 + 0.01 = 1234.58, and the last amount is
        // about 123 million.
        amounts.push_back(FormatNumberFixed(static_cast<double>(i) * 1234.57 + i % 100 / 100.0, 2));
    }
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (const std::string& amount : amounts) {
            bytes += NumberToChineseWords(amount, ChineseNumberStyle::CapitalMoney).size();
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(amounts.size()));
}
BENCHMARK(BM_MoneyWords)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

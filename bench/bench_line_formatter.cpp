// Laying out 2 MB of generated document text with the line formatter (SetLine and BuildStateRecord per line,
// measured on the Qt measuring device), against a plain character walk of the same bytes written here (a
// lead byte of 0x80 or above steps over its pair, and the GB2312 box-drawing pairs are counted with a byte
// compare). Items per second are lines per second; the 80-byte prose line is timed alone too. Goal: an
// 80-byte prose line under 10 microseconds.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "formatter/attr_node_list.h"
#include "formatter/line_formatter.h"
#include "formatter/line_setting_list.h"
#include "platform/api/graphics.h"
#include "platform/qt/qt_graphics.h"
#include "textlib/units.h"

namespace {

constexpr std::size_t kTextBytes = 2 * 1024 * 1024;

std::uint32_t Next(std::uint32_t& seed) {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
}

// An 80-byte line of Chinese prose with punctuation and a few ASCII words, soft return.
std::string ProseLine(std::uint32_t& seed) {
    std::string line = "\x0D";
    while (line.size() < 79) {
        const std::uint32_t what = Next(seed) % 16;
        if (what == 0) {
            line += "\xA3\xAC";  // ，
        } else if (what == 1) {
            line += "\xA1\xA3";  // 。
        } else if (what == 2) {
            line += "ZOLT ";
        } else {
            line.push_back(static_cast<char>(0xB0 + Next(seed) % 0x48));
            line.push_back(static_cast<char>(0xA1 + Next(seed) % 0x5E));
        }
    }
    return line;
}

// Paragraphs of prose with print codes and caret commands, box-drawn tables and headers, as documents hold.
const std::vector<std::string>& Lines() {
    static const std::vector<std::string> lines = [] {
        std::vector<std::string> out;
        std::uint32_t seed = 20;
        std::size_t bytes = 0;
        while (bytes < kTextBytes) {
            const std::uint32_t kind = Next(seed) % 20;
            std::string line;
            if (kind == 0) {
                line = "\x0A^@%<\xB5\xDA\xD2\xBB\xD5\xC2";  // header
            } else if (kind == 1) {
                line = std::string("\x0A\xB0\x32").append(ProseLine(seed).substr(1, 40)).append("^#FC((255,0,0))\xA1\xA3");
            } else if (kind < 4) {
                line = "\x0A\xA9\xA6  \xB1\xED\xB8\xF1  \xA9\xA6  12.5  \xA9\xA6 \xD6\xD0\xCE\xC4 \xA9\xA6";
            } else if (kind == 4) {
                line = "\x0A\xA9\xC0\xA9\xA4\xA9\xA4\xA9\xA4\xA9\xE0\xA9\xA4\xA9\xA4\xA9\xA4\xA9\xC8";
            } else if (kind == 5) {
                line = std::string("\x0A").append(ProseLine(seed).substr(1)).append("^*(1,2,3)");
            } else {
                line = ProseLine(seed);
            }
            bytes += line.size();
            out.push_back(std::move(line));
        }
        return out;
    }();
    return lines;
}

struct Layout {
    Layout() {
        EnsureQtGuiApplication();
        graphics = CreateQtGraphics();
        display = graphics->CreateMeasuringDC();
        measuring = graphics->CreateMeasuringDC();
        SetMetricMapping(display.get());
        SetMetricMapping(measuring.get());
        formatter = std::make_unique<CLineFormatter>(*display, *measuring);
    }
    std::unique_ptr<Graphics> graphics;
    std::unique_ptr<DeviceContext> display;
    std::unique_ptr<DeviceContext> measuring;
    std::unique_ptr<CLineFormatter> formatter;
};

void BM_FormatLines(benchmark::State& state) {
    Layout layout;
    const std::vector<std::string>& lines = Lines();
    AttrNodeList nodes;
    LineSettingList settings;
    for (auto _ : state) {
        PrintState print;
        nodes.Clear();
        std::int32_t line = 0;
        for (const std::string& text : lines) {
            LineRequest request;
            request.line = line++;
            request.text = text;
            request.width = 4500;
            request.state = &print;
            request.attrNodes = &nodes;
            request.settingNodes = &settings;
            layout.formatter->SetLine(request, 1);
            layout.formatter->BuildStateRecord();
            layout.formatter->CopyStateOut();
            benchmark::DoNotOptimize(layout.formatter->LineWidth());
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * lines.size()));
}
BENCHMARK(BM_FormatLines)->Unit(benchmark::kMillisecond);

// The baseline: a character walk over the same bytes that tells each box-drawing pair (A9 A4-A7, A9 B0-EF)
// from the other characters.
void BM_PlainCharacterWalk(benchmark::State& state) {
    const std::vector<std::string>& lines = Lines();
    for (auto _ : state) {
        std::size_t boxes = 0;
        for (const std::string& text : lines) {
            for (std::size_t i = 1; i < text.size();) {
                const unsigned char c = static_cast<unsigned char>(text[i]);
                if (c >= 0x80 && i + 1 < text.size()) {
                    const unsigned char second = static_cast<unsigned char>(text[i + 1]);
                    const bool box = c == 0xA9 && ((second >= 0xA4 && second <= 0xA7) ||
                                                   (second >= 0xB0 && second <= 0xEF));
                    boxes += box ? 1 : 0;
                    i += 2;
                } else {
                    ++i;
                }
            }
        }
        benchmark::DoNotOptimize(boxes);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * lines.size()));
}
BENCHMARK(BM_PlainCharacterWalk)->Unit(benchmark::kMillisecond);

void BM_ProseLine80Bytes(benchmark::State& state) {
    Layout layout;
    std::uint32_t seed = 7;
    const std::string text = ProseLine(seed);
    PrintState print;
    for (auto _ : state) {
        LineRequest request;
        request.text = text;
        request.width = 4500;
        request.state = &print;
        layout.formatter->SetLine(request, 1);
        layout.formatter->BuildStateRecord();
        benchmark::DoNotOptimize(layout.formatter->LineWidth());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_ProseLine80Bytes)->Unit(benchmark::kMicrosecond);

}  // namespace

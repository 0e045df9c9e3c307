// Drawing 10,000 GBK characters with explicit advances (200 lines of 50) into an off-screen image and into
// the recording device; items per second are characters per second.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/api/device_context.h"
#include "platform/api/graphics.h"
#include "platform/qt/qt_graphics.h"
#include "platform/testing/recording_device.h"

namespace {

constexpr int kLines = 200;
constexpr int kCharsPerLine = 50;

// 50 characters: hanzi from the GB2312 block and box-drawing rules, with one advance per byte.
std::string Line(int n) {
    std::string line;
    for (int i = 0; i < kCharsPerLine; ++i) {
        if ((i + n) % 10 == 0) {
            line += "\xA9\xA6";
        } else {
            line.push_back(static_cast<char>(0xB0 + (i + n) % 40));
            line.push_back(static_cast<char>(0xA1 + i % 90));
        }
    }
    return line;
}

std::vector<int> Advances() {
    std::vector<int> advances;
    for (int i = 0; i < kCharsPerLine; ++i) {
        // The lead byte carries the full 16 pixels and the trail byte none, so the 100 entries
        // match a line's 100 bytes and add up to 800 pixels.
        advances.push_back(16);
        advances.push_back(0);
    }
    return advances;
}

void DrawPage(DeviceContext& dc, const std::vector<std::string>& lines, const std::vector<int>& advances) {
    for (int n = 0; n < kLines; ++n) {
        // Lines stand 18 pixels apart, so the last starts at 3582 and the page fills the 3600
        // pixels both benchmarks give their surface.
        dc.ExtTextOut(0, n * 18, 0, nullptr, lines[static_cast<std::size_t>(n)], advances);
    }
}

std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    for (int n = 0; n < kLines; ++n) {
        lines.push_back(Line(n));
    }
    return lines;
}

void BM_DrawTextImage(benchmark::State& state) {
    // Qt needs its application object before fonts are used.
    EnsureQtGuiApplication();
    auto graphics = CreateQtGraphics();
    auto dc = graphics->CreateImageDC(kCharsPerLine * 16, kLines * 18, 96);
    FontDesc desc;
    desc.faceName = "\xCB\xCE\xCC\xE5";
    desc.height = -16;
    dc->SelectFont(graphics->Fonts().CreateFont(desc));
    dc->SetBkMode(BkMode::Transparent);
    // Text and advances are built before the loop, which keeps their allocations out of the
    // timing.
    const auto lines = Lines();
    const auto advances = Advances();
    for (auto _ : state) {
        DrawPage(*dc, lines, advances);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kLines * kCharsPerLine);
}
BENCHMARK(BM_DrawTextImage)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_DrawTextRecording(benchmark::State& state) {
    RecordingDevice device(96, Size{kCharsPerLine * 16, kLines * 18});
    FontDesc desc;
    desc.faceName = "\xCB\xCE\xCC\xE5";
    desc.height = -16;
    device.DC().SelectFont(device.Fonts().CreateFont(desc));
    device.DC().SetBkMode(BkMode::Transparent);
    const auto lines = Lines();
    const auto advances = Advances();
    for (auto _ : state) {
        DrawPage(device.DC(), lines, advances);
        state.PauseTiming();
        // Clearing between pages happens with the timer stopped, so the figure covers the drawing
        // calls alone.
        device.Clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kLines * kCharsPerLine);
}
BENCHMARK(BM_DrawTextRecording)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

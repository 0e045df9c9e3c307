// Drawing lines through the line formatter into a 300 dpi page image: a page of plain GBK prose against the
// same characters drawn with one ExtTextOut per line (the goal: within 1.5 times), and a page of characters
// with effects (patterns, hollow, shadows, shear) in characters per second.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "formatter/line_formatter.h"
#include "platform/api/graphics.h"
#include "platform/api/render_mode.h"
#include "platform/qt/qt_graphics.h"
#include "textlib/units.h"

namespace {

constexpr int kLines = 40;
constexpr int kCharsPerLine = 40;

std::string Code(unsigned char lead, unsigned char p) {
    return {static_cast<char>(p), static_cast<char>(lead - 0x60)};
}

// A line of hanzi with a comma and a few Latin words, as prose is.
std::string Prose(int n) {
    std::string line;
    for (int i = 0; i < kCharsPerLine; ++i) {
        if (i % 13 == 12) {
            line += "\xA3\xAC";
        } else if (i % 17 == 16) {
            line += "GBK ";
        } else {
            line.push_back(static_cast<char>(0xB0 + (i + n) % 40));
            line.push_back(static_cast<char>(0xA1 + (i * 7 + n) % 90));
        }
    }
    return line;
}

// The same prose under a different effect every ten characters.
std::string Effects(int n) {
    static const std::string kEffects[] = {Code(0x95, 0x90), Code(0x94, 0x80), "^#FS(4,3,(128,128,128))",
                                           Code(0x94, 0x8F), Code(0x95, 0x93)};
    std::string line = kEffects[n % 5];
    for (int i = 0; i < kCharsPerLine; ++i) {
        line.push_back(static_cast<char>(0xB0 + (i + n) % 40));
        line.push_back(static_cast<char>(0xA1 + (i * 7 + n) % 90));
    }
    return line;
}

// The Qt drawing services, with the application object fonts need.
std::unique_ptr<Graphics> MakeGraphics() {
    EnsureQtGuiApplication();
    return CreateQtGraphics();
}

struct Page {
    std::unique_ptr<Graphics> graphics = MakeGraphics();
    std::unique_ptr<DeviceContext> image;
    std::unique_ptr<DeviceContext> measuring;
    std::unique_ptr<CLineFormatter> formatter;

    Page() {
        SetGraphics(graphics.get());
        image = graphics->CreateImageDC(2480, 3508, 300);
        SetMetricMapping(image.get());
        measuring = graphics->CreateMeasuringDC();
        SetMetricMapping(measuring.get());
        formatter = std::make_unique<CLineFormatter>(*image, *measuring);
    }
    ~Page() {
        formatter.reset();
        SetGraphics(nullptr);
    }
};

int LineTop(int n) {
    return 100 + n * 60;
}

// Lays out and draws every line, each from the default state, as a page renderer's line loop does.
void DrawLines(benchmark::State& state, std::string (*make)(int)) {
    Page page;
    std::vector<std::string> lines;
    for (int n = 0; n < kLines; ++n) {
        lines.push_back(make(n));
    }
    const PrintState start;
    for (auto _ : state) {
        for (int n = 0; n < kLines; ++n) {
            PrintState s = start;
            LineRequest request;
            request.text = lines[static_cast<std::size_t>(n)];
            request.width = TenthMMToInch600(1900);
            request.state = &s;
            page.formatter->SetLine(request, 1);
            page.formatter->DrawLine(0, 2100, LineTop(n), 100, 0, nullptr);
        }
    }
    state.SetItemsProcessed(state.iterations() * kLines * kCharsPerLine);
}

void BM_DrawLinePlainProse(benchmark::State& state) {
    DrawLines(state, Prose);
}
BENCHMARK(BM_DrawLinePlainProse)->Unit(benchmark::kMillisecond);

// The same characters with the same advances, one ExtTextOut per line, the line laid out beforehand.
void BM_ExtTextOutPerLine(benchmark::State& state) {
    Page page;
    std::vector<std::string> lines;
    std::vector<std::vector<int>> advances;
    PrintState start;
    for (int n = 0; n < kLines; ++n) {
        lines.push_back(Prose(n));
        PrintState s = start;
        LineRequest request;
        request.text = lines.back();
        request.width = TenthMMToInch600(1900);
        request.state = &s;
        page.formatter->SetLine(request, 1);
        std::vector<int> a;
        const auto& chars = page.formatter->Chars();
        for (std::size_t i = 0; i < chars.size(); ++i) {
            const int next = i + 1 < chars.size() ? chars[i + 1].x : chars[i].x + chars[i].advance;
            a.push_back(Inch600ToTenthMM(next - chars[i].x));
            if (static_cast<unsigned char>(lines.back()[static_cast<std::size_t>(chars[i].offset)]) >= 0x80) {
                a.push_back(0);
            }
        }
        advances.push_back(a);
    }
    FontDesc desc;
    desc.faceName = "\xCB\xCE\xCC\xE5";
    desc.height = 33;
    desc.width = 16;
    const Font font = page.graphics->Fonts().CreateFont(desc);
    page.image->SelectFont(font);
    page.image->SetBkMode(BkMode::Transparent);
    for (auto _ : state) {
        for (int n = 0; n < kLines; ++n) {
            page.image->ExtTextOut(100, LineTop(n), 0, nullptr, lines[static_cast<std::size_t>(n)],
                                   advances[static_cast<std::size_t>(n)]);
        }
    }
    state.SetItemsProcessed(state.iterations() * kLines * kCharsPerLine);
}
BENCHMARK(BM_ExtTextOutPerLine)->Unit(benchmark::kMillisecond);

void BM_DrawLineEffects(benchmark::State& state) {
    DrawLines(state, Effects);
}
BENCHMARK(BM_DrawLineEffects)->Unit(benchmark::kMillisecond);

}  // namespace

// Pictures: a 10,000-record EMF played into an image (items per second are records per second), and a
// 1000 x 1000 box tiled with a 16 x 16 picture against a plain yardstick in the same run: the platform
// decoder's pixels of the same picture stretched over the same box with one DrawBitmap call (goal: the tiled
// box within 3 times the yardstick).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "formatter/metafile_picture.h"
#include "formatter/picture.h"
#include "platform/api/graphics.h"
#include "platform/qt/qt_graphics.h"

namespace {

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
}

// An EMF of a header, alternating rectangles and line pairs, and the end record: `records` in all.
std::vector<std::uint8_t> GeneratedEmf(int records) {
    std::vector<std::uint8_t> emf;
    PutU32(emf, 1);
    PutU32(emf, 108);
    for (std::uint32_t v : {0u, 0u, 1000u, 1000u, 0u, 0u, 25000u, 25000u, 0x464D4520u, 0x10000u, 0u, 0u}) {
        PutU32(emf, v);
    }
    emf.insert(emf.end(), {0, 0, 0, 0});
    for (std::uint32_t v : {0u, 0u, 0u, 1000u, 1000u, 250u, 250u, 0u, 0u, 0u}) {
        PutU32(emf, v);
    }
    emf.resize(108);
    for (int i = 1; i < records - 1; ++i) {
        const std::uint32_t x = static_cast<std::uint32_t>(i * 7 % 900), y = static_cast<std::uint32_t>(i * 13 % 900);
        if (i % 2) {
            PutU32(emf, 43);  // rectangle
            PutU32(emf, 24);
            for (std::uint32_t v : {x, y, x + 50, y + 30}) {
                PutU32(emf, v);
            }
        } else {
            PutU32(emf, 54);  // line to
            PutU32(emf, 16);
            PutU32(emf, x);
            PutU32(emf, y);
        }
    }
    PutU32(emf, 14);
    PutU32(emf, 20);
    for (int i = 0; i < 3; ++i) {
        PutU32(emf, i == 2 ? 20 : 0);
    }
    const std::uint32_t total = static_cast<std::uint32_t>(emf.size());
    for (int i = 0; i < 4; ++i) {
        emf[48 + i] = static_cast<std::uint8_t>(total >> (8 * i));
    }
    return emf;
}

std::vector<std::uint8_t> SmallBmp() {
    std::vector<std::uint8_t> bmp = {'B', 'M'};
    PutU32(bmp, 54 + 16 * 16 * 4);
    PutU32(bmp, 0);
    PutU32(bmp, 54);
    for (std::uint32_t v : {40u, 16u, 16u}) {
        PutU32(bmp, v);
    }
    bmp.insert(bmp.end(), {1, 0, 32, 0});
    for (int i = 0; i < 6; ++i) {
        PutU32(bmp, 0);
    }
    for (int i = 0; i < 256; ++i) {
        PutU32(bmp, static_cast<std::uint32_t>(i * 0x010203));
    }
    return bmp;
}

void BM_PlayEmf(benchmark::State& state) {
    std::unique_ptr<Graphics> graphics = CreateQtGraphics();
    SetGraphics(graphics.get());
    const auto picture = MetafilePicture::Parse(GeneratedEmf(10000));
    std::unique_ptr<DeviceContext> dc = graphics->CreateImageDC(1000, 1000, 96);
    for (auto _ : state) {
        picture->Render(*dc, Rect{0, 0, 1000, 1000}, Rect{0, 0, 25000, 25000});
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(picture->RecordCount()));
    SetGraphics(nullptr);
}
BENCHMARK(BM_PlayEmf)->Unit(benchmark::kMillisecond);

// The picture tiled over the box at its own size.
void BM_TiledBox(benchmark::State& state) {
    std::unique_ptr<Graphics> graphics = CreateQtGraphics();
    SetGraphics(graphics.get());
    const CPic picture(SmallBmp());
    std::unique_ptr<DeviceContext> dc = graphics->CreateImageDC(1000, 1000, 96);
    DrawInfo info(dc.get(), 0, 0);
    info.width = 1000;
    info.height = 1000;
    info.placement = 10;
    info.scaleX = info.scaleY = 1000;
    for (auto _ : state) {
        benchmark::DoNotOptimize(picture.Draw(info));
    }
    SetGraphics(nullptr);
}

// The yardstick: the picture's pixels, decoded once, drawn stretched over the box by the device itself.
void BM_StretchedBox(benchmark::State& state) {
    std::unique_ptr<Graphics> graphics = CreateQtGraphics();
    const std::optional<DecodedPicture> picture = graphics->DecodePicture(SmallBmp());
    if (!picture) {
        state.SkipWithError("the picture did not decode");
        return;
    }
    const Bitmap& pixels = picture->pixels;
    std::unique_ptr<DeviceContext> dc = graphics->CreateImageDC(1000, 1000, 96);
    for (auto _ : state) {
        dc->DrawBitmap(0, 0, 1000, 1000, pixels, 0, 0, pixels.Width(), pixels.Height(), SRCCOPY);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TiledBox)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StretchedBox)->Unit(benchmark::kMillisecond);

}  // namespace

// Draws a sample page (mixed Chinese and Western text laid out on the virtual measuring device, a box-drawing
// table, hatches and patterns, pen styles, a wavy underline and an inversion) into a PNG, so that the drawing
// layer can be looked at. Usage: sample_page [output.png] [dpi]
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/api/device_context.h"
#include "platform/api/gbk_codec.h"
#include "platform/api/graphics.h"
#include "platform/qt/qt_graphics.h"
#include "textlib/units.h"

namespace {

// The strings are raw GBK bytes, which LayOut walks character by character. A hex escape swallows
// every hex digit that follows it, so text starting with 0-9 or A-F right after one needs a new
// literal.
const char* const kLines[] = {
    "\xD2\xBB\xA1\xA2\xBA\xBA\xD7\xD6\xD3\xEB\xCE\xF7\xCE\xC4\xBB\xEC\xC5\xC5\xA3\xBA\xD6\xD0\xCE\xC4 GBK "
    "text\xA3\xAC\xB1\xEA\xB5\xE3\xA1\xB0\xA3\xAC\xA1\xA3\xA1\xB1\xD3\xEB\xCA\xFD\xD7\xD6 12345\xA1\xA3",
    "\xB6\xFE\xA1\xA2\xB1\xED\xB8\xF1\xCF\xDF\xD3\xEB\xCC\xEE\xB3\xE4\xA3\xBA",
    "\xA9\xB0\xA9\xA4\xA9\xA4\xA9\xA4\xA9\xD0\xA9\xA4\xA9\xA4\xA9\xA4\xA9\xD0\xA9\xA4\xA9\xA4\xA9\xA4\xA9"
    "\xB4",
    "\xA9\xA6 \xCF\xEE\xC4\xBF \xA9\xA6 \xCA\xFD\xC1\xBF \xA9\xA6 \xBD\xF0\xB6\xEE \xA9\xA6",
    "\xA9\xC0\xA9\xA4\xA9\xA4\xA9\xA4\xA9\xE0\xA9\xA4\xA9\xA4\xA9\xA4\xA9\xE0\xA9\xA4\xA9\xA4\xA9\xA4\xA9"
    "\xC8",
    "\xA9\xA6 \xD6\xBD\xD5\xC5 \xA9\xA6  10  \xA9\xA6 25.5 \xA9\xA6",
    "\xA9\xB8\xA9\xA4\xA9\xA4\xA9\xA4\xA9\xD8\xA9\xA4\xA9\xA4\xA9\xA4\xA9\xD8\xA9\xA4\xA9\xA4\xA9\xA4\xA9"
    "\xBC",
    "\xC8\xFD\xA1\xA2\xB2\xA8\xC0\xCB\xCF\xDF\xA1\xA2\xD0\xE9\xCF\xDF\xA1\xA2\xD2\xF5\xD3\xB0\xD3\xEB\xB7\xB4"
    "\xC9\xAB\xA1\xA3",
};

// Goes through GetGraphics(), so main installs the graphics object with SetGraphics before its
// first call here. The unit of height is that of the device the font is selected into: 0.1 mm for
// the page, 1/600 inch for the measuring device.
Font MakeFont(const char* face, int height) {
    FontDesc desc;
    desc.faceName = face;
    desc.height = height;
    return GetGraphics().Fonts().CreateFont(desc);
}

// Lays a line out as the editor does: double-byte characters one character size wide, single bytes measured
// on the virtual 600 dpi device; advances in 0.1 mm with the rounding remainder carried.
std::vector<int> LayOut(DeviceContext& measuring, std::string_view text, int size600) {
    std::vector<int> advances;
    double carry = 0;
    // The loop relies on byteCount being at least 1 for non-empty text, as remove_prefix would
    // otherwise never shorten it.
    while (!text.empty()) {
        const GbkChar c = DecodeGbkChar(text);
        int width600 = size600;
        if (c.byteCount == 1) {
            width600 = measuring.GetCharWidth(static_cast<unsigned char>(text[0]));
        }
        // Rounding each width alone would let the error grow along the line. With widths of
        // 100/600 inch, 42.33 gives 42 and carries 0.33, then 42.67 gives 43 and carries -0.33,
        // then 42.00 gives 42: the three add up to 127, the exact width.
        const double exact = Inch600ToTenthMMExact(width600) + carry;
        const int whole = static_cast<int>(exact + 0.5);
        carry = exact - whole;
        advances.push_back(whole);
        // The advances hold one entry per byte, not per character, so the second byte of a pair
        // gets 0 and the total width stays right.
        if (c.byteCount == 2) {
            advances.push_back(0);
        }
        text.remove_prefix(c.byteCount);
    }
    return advances;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string output = argc > 1 ? argv[1] : "sample_page.png";
    const int dpi = argc > 2 ? std::atoi(argv[2]) : 150;
    EnsureQtGuiApplication();
    // The graphics object is declared before the devices and fonts made from it, so these are
    // destroyed first when main returns.
    auto graphics = CreateQtGraphics();
    SetGraphics(graphics.get());

    const int pageWidth = 1480;  // A5 in 0.1 mm
    const int pageHeight = 2100;
    // The page size in 0.1 mm becomes pixels with 254 units to the inch: at 150 dpi the image is
    // 874 x 1240.
    auto dc = graphics->CreateImageDC(MulDiv(pageWidth, dpi, 254), MulDiv(pageHeight, dpi, 254), dpi);
    // From here on drawing coordinates on dc are in 0.1 mm, with y growing down the page.
    SetMetricMapping(dc.get());
    auto measuring = graphics->CreateMeasuringDC();

    const int size600 = 100;  // character size in 1/600 inch
    const int left = 150;
    int y = 150;
    dc->SetBkMode(BkMode::Transparent);

    dc->SelectFont(MakeFont("\xBA\xDA\xCC\xE5", -Inch600ToTenthMM(160)));
    dc->TextOut(left, y, "ZOLT98 \xD1\xF9\xD5\xC5\xA3\xBA\xC5\xC5\xB0\xE6\xD3\xEB\xBB\xE6\xCD\xBC");
    y += 100;

    const Font song = MakeFont("\xCB\xCE\xCC\xE5", -Inch600ToTenthMM(size600));
    // The same face is made twice, as the two devices use different units: height 100 for
    // measuring and 42 for drawing. Selecting the page font here would make LayOut's single-byte
    // widths too small.
    measuring->SelectFont(MakeFont("\xCB\xCE\xCC\xE5", -size600));
    dc->SelectFont(song);
    for (const char* line : kLines) {
        const std::vector<int> advances = LayOut(*measuring, line, size600);
        dc->ExtTextOut(left, y, 0, nullptr, line, advances);
        y += Inch600ToTenthMM(size600);  // box-drawing lines touch
    }
    // After the loop y is one line step below the last line, so this rectangle lies over the band
    // of that line.
    DrawWavyLine(dc.get(), Rect{left, y - 45, left + 400, y - 5}, MakeRgb(255, 0, 0));
    y += 40;

    // Hatches, the 8 x 8 pattern laid in with pattern AND, and solid fills.
    const HatchStyle hatches[] = {HatchStyle::Horizontal, HatchStyle::Vertical, HatchStyle::FDiagonal,
                                  HatchStyle::BDiagonal,  HatchStyle::Cross,    HatchStyle::DiagCross};
    int x = left;
    dc->SelectPen(Pen{PenStyle::Solid, 0, 0});
    for (HatchStyle h : hatches) {
        dc->SelectBrush(Brush::MakeHatch(h, MakeRgb(0, 0, 160)));
        // Six boxes of 150 at steps of 180 leave gaps of 30 and end at 1200, inside the page width
        // of 1480.
        dc->Rectangle(x, y, x + 150, y + 120);
        x += 180;
    }
    y += 160;
    // The fill has to come before the pattern: PATAND combines the brush with the colours already
    // there, and a later fill would cover the result.
    dc->FillSolidRect(Rect{left, y, left + 500, y + 120}, MakeRgb(255, 230, 150));
    dc->SelectBrush(Brush::MakePattern({0xFF, 0x99, 0x99, 0xFF, 0xFF, 0x99, 0x99, 0xFF}));
    // PatBlt takes a width and a height, where Rect takes corners; both calls cover the same 500 x
    // 120 area.
    dc->PatBlt(left, y, 500, 120, PATAND);
    dc->InvertRect(Rect{left + 600, y, left + 1000, y + 120});
    y += 160;

    // Pen styles.
    const PenStyle styles[] = {PenStyle::Solid, PenStyle::Dash, PenStyle::Dot, PenStyle::DashDot,
                               PenStyle::DashDotDot};
    for (PenStyle s : styles) {
        dc->SelectPen(Pen{s, 0, 0});
        dc->MoveTo(left, y);
        dc->LineTo(left + 1000, y);
        y += 30;
    }
    dc->SelectPen(Pen{PenStyle::Solid, 8, MakeRgb(0, 128, 0)});
    const Point zigzag[] = {{left, y + 100}, {left + 200, y}, {left + 400, y + 100}, {left + 600, y}};
    dc->Polyline(zigzag);
    y += 140;

    dc->SelectFont(MakeFont("\xBF\xAC\xCC\xE5", -Inch600ToTenthMM(140)));
    dc->TextOut(left, y, "\xBF\xAC\xCC\xE5\xD7\xD6\xD1\xF9");
    dc->SelectFont(MakeFont("\xBA\xDA\xCC\xE5", -Inch600ToTenthMM(140)));
    dc->TextOut(left + 500, y, "\xBA\xDA\xCC\xE5\xD7\xD6\xD1\xF9");

    const bool saved = SaveBitmapAsPng(*dc->GetSurface().Pixels(), output);
    // SetGraphics was given a raw pointer, so it is taken back before the owner goes out of scope.
    // Doing this ahead of the test covers both the failing and the successful return.
    SetGraphics(nullptr);
    if (!saved) {
        std::fprintf(stderr, "cannot write %s\n", output.c_str());
        return 1;
    }
    std::printf("%s\n", output.c_str());
    return 0;
}

/*
 * Converts lengths between units, snaps and rounds values, reads and writes the settings texts,
 * and adjusts colours, windows and drawings. Nothing here keeps state between calls; DrawWavyLine
 * alone reads globals, the render mode and the printer resolution. The list readers hand on the
 * unread rest of the text, so one result feeds the next call and a failure passes down the chain.
 * Those rests are views into the caller's text, which has to outlive them. The drawing helpers
 * take logical lengths and go through device pixels, so that thin shapes stay visible.
 */
#include "textlib/units.h"

#include <climits>
#include <cmath>
#include <cstdlib>

#include "platform/api/render_mode.h"

DrawInfo::DrawInfo(DeviceContext* dc_, int x_, int y_) : dc(dc_), x(x_), y(y_) {}

void SetMetricMapping(DeviceContext* dc) {
    // LoMetric comes first because it sets up the extents for 0.1 mm units. Anisotropic keeps
    // those extents but allows them to be changed, which the fixed mode does not.
    dc->SetMapMode(MapMode::LoMetric);
    dc->SetMapMode(MapMode::Anisotropic);
    const Size ext = dc->GetWindowExt();
    // LoMetric has y growing upward; negating the vertical extent turns it downward without
    // altering the scale.
    dc->SetWindowExt(ext.cx, -ext.cy);
    dc->SetViewportOrg(0, 0);
    dc->SetWindowOrg(0, 0);
}

std::string GetUnitName(int unit, int chinese) {
    static const char* const kChinese[] = {"\xBA\xC1\xC3\xD7", "\xC0\xE5\xC3\xD7", "\xD3\xA2\xB4\xE7",
                                           "\xB0\xF5", "1/10\xBA\xC1\xC3\xD7"};
    static const char* const kLatin[] = {"MM", "CM", "IN", "PT", "1/10MM"};
    if (unit < UNIT_MILLIMETRE || unit > UNIT_TENTH_MM) {
        return {};
    }
    // Unit numbers start at 1, so both tables must stay in the order of the UNIT_ constants.
    return (chinese == 1 ? kChinese : kLatin)[unit - 1];
}

// Equal units return before the switch, even for unknown numbers. An unknown target leaves the
// inner switch without a match and reaches the final 0. For example, 10 mm to points is 10 * 72 *
// 0.0394 = 28.368.
double ConvertLength(double v, int from, int to) {
    if (from == to) {
        return v;
    }
    constexpr double k = kInchPerMillimetre;
    switch (from) {
        case UNIT_MILLIMETRE:
            switch (to) {
                case UNIT_CENTIMETRE:
                    return v / 10;
                case UNIT_INCH:
                    return v * k;
                case UNIT_POINT:
                    return v * 72 * k;
                case UNIT_TENTH_MM:
                    return v * 10;
            }
            break;
        case UNIT_CENTIMETRE:
            switch (to) {
                case UNIT_MILLIMETRE:
                    return v * 10;
                case UNIT_INCH:
                    return v * 10 * k;
                case UNIT_POINT:
                    return v * 10 * 72 * k;
                case UNIT_TENTH_MM:
                    return v * 100;
            }
            break;
        case UNIT_INCH:
            switch (to) {
                case UNIT_MILLIMETRE:
                    return v / k;
                case UNIT_CENTIMETRE:
                    return v / k / 10;
                case UNIT_POINT:
                    return v * 72;
                case UNIT_TENTH_MM:
                    return v * 10 / k;
            }
            break;
        case UNIT_POINT:
            switch (to) {
                case UNIT_MILLIMETRE:
                    return v / 72 / k;
                case UNIT_CENTIMETRE:
                    return v / 72 / k / 10;
                case UNIT_INCH:
                    return v / 72;
                case UNIT_TENTH_MM:
                    return v * 10 / 72 / k;
            }
            break;
        case UNIT_TENTH_MM:
            switch (to) {
                case UNIT_MILLIMETRE:
                    return v / 10;
                case UNIT_CENTIMETRE:
                    return v / 100;
                case UNIT_INCH:
                    return v / 10 * k;
                case UNIT_POINT:
                    return v * 72 / 10 * k;
            }
            break;
    }
    return 0;
}

namespace {
// The fraction of a negative value is zero or negative and so never reaches the threshold: with
// 0.5, 2.5 gives 3 but -2.7 gives -2. The value must fit an int.
int RoundFrom(double value, double threshold) {
    const double whole = std::trunc(value);
    int result = static_cast<int>(whole);
    if (value - whole >= threshold) {
        ++result;
    }
    return result;
}
}  // namespace

int RoundHalfUp(double value) {
    return RoundFrom(value, 0.5);
}
int RoundUpFromTenth(double value) {
    return RoundFrom(value, 0.1);
}

int Inch600ToTenthMM(int value) {
    // Dividing by 600 gives inches, and tenths of a millimetre need a factor of 10, hence 60. For
    // example, 600 gives 253.8, cut to 253.
    return static_cast<int>(value / kInchPerMillimetre / 60);
}
double Inch600ToTenthMMExact(int value) {
    return value / kInchPerMillimetre / 60;
}

void RectInch600ToTenthMM(Rect& r) {
    // The braced value is complete before r is overwritten, so each edge is converted from its old
    // value.
    r = {Inch600ToTenthMM(r.left), Inch600ToTenthMM(r.top), Inch600ToTenthMM(r.right),
         Inch600ToTenthMM(r.bottom)};
}

int TenthMMToInch600(int value) {
    // Both directions truncate, so a round trip can lose units: 600 becomes 253, and 253 comes
    // back as 598.
    return static_cast<int>(value * 6 * 0.394);
}

void RectTenthMMToInch600(Rect& r) {
    r = {TenthMMToInch600(r.left), TenthMMToInch600(r.top), TenthMMToInch600(r.right),
         TenthMMToInch600(r.bottom)};
}

int AlignToMultiple(int value, int step, int up) {
    if (step == 0) {
        return value;
    }
    // The remainder has the sign of value, so subtracting it moves toward zero: with step 5, 17
    // gives 15 and -17 gives -15.
    const int remainder = value % step;
    if (remainder == 0) {
        return value;
    }
    return value - remainder + (up == 1 ? step : 0);
}

int EnsureMagnitude(int a, int b) {
    // Widened first, because the magnitude of INT_MIN does not fit an int.
    const long long absA = std::llabs(static_cast<long long>(a));
    const long long absB = std::llabs(static_cast<long long>(b));
    if (absA >= absB) {
        return a;
    }
    return static_cast<int>(a < 0 ? -absB : absB);
}

std::optional<std::string_view> ReadListItem(std::optional<std::string_view> text, std::string& item) {
    if (!text) {
        return std::nullopt;
    }
    const std::size_t comma = text->find(',');
    const std::size_t length = comma == std::string_view::npos ? text->size() : comma;
    // An empty rest fails here, which ends a loop over the list. The item keeps its old content on
    // failure.
    if (length == 0 || length > 260) {
        return std::nullopt;
    }
    item.assign(text->substr(0, length));
    return text->substr(comma == std::string_view::npos ? length : length + 1);
}

namespace {

// Reads a number and reports the byte that ended it (0 for the end of the text).
std::optional<std::string_view> ReadNumber(std::string_view text, int& out, bool allowNegative,
                                           char& terminator) {
    out = 0;
    std::size_t i = 0;
    bool negative = false;
    if (allowNegative && i < text.size() && text[i] == '-') {
        negative = true;
        ++i;
    }
    long long value = 0;
    const std::size_t firstDigit = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        value = value * 10 + (text[i] - '0');
        // Checked after every digit, so value stays far from the long long limit however long the
        // text is. A negative number may reach one more, which admits INT_MIN.
        if (value > static_cast<long long>(INT_MAX) + (negative ? 1 : 0)) {
            return std::nullopt;
        }
        ++i;
    }
    // Catches an empty text and a lone "-".
    if (i == firstDigit) {
        return std::nullopt;
    }
    terminator = i < text.size() ? text[i] : '\0';
    if (terminator != ',' && terminator != ')' && terminator != '\0') {
        return std::nullopt;
    }
    out = static_cast<int>(negative ? -value : value);
    // A comma is consumed, but a ")" stays in the rest for the caller to handle.
    return text.substr(terminator == ',' ? i + 1 : i);
}

}  // namespace

std::optional<std::string_view> ReadListNumber(std::optional<std::string_view> text, int& out,
                                               int allowNegative) {
    // Cleared before the text is checked, so a missing text also leaves 0.
    out = 0;
    if (!text) {
        return std::nullopt;
    }
    char terminator = 0;
    return ReadNumber(*text, out, allowNegative == 1, terminator);
}

std::optional<std::string_view> ParseColorTriple(std::optional<std::string_view> text, ColorRef& out) {
    if (!text || text->empty() || text->front() != '(') {
        return std::nullopt;
    }
    std::string_view rest = text->substr(1);
    // Collected locally, so out changes only when the whole triple was read.
    ColorRef colour = kNoColor;
    if (!rest.empty() && rest.front() == ')') {
        rest.remove_prefix(1);
    } else {
        int rgb[3];
        for (int i = 0; i < 3; ++i) {
            char terminator = 0;
            const auto next = ReadNumber(rest, rgb[i], false, terminator);
            // The terminator fixes the count at three: "(1,2)" fails at the second number and
            // "(1,2,3,4)" at the third.
            if (!next || rgb[i] > 255 || terminator != (i < 2 ? ',' : ')')) {
                return std::nullopt;
            }
            rest = *next;
        }
        rest.remove_prefix(1);  // the ")"
        colour = MakeRgb(rgb[0], rgb[1], rgb[2]);
    }
    if (!rest.empty() && rest.front() == ',') {
        rest.remove_prefix(1);
    }
    out = colour;
    return rest;
}

void FormatColorTriple(ColorRef colour, std::string& buffer) {
    buffer += '(';
    buffer += std::to_string(RedOf(colour));
    buffer += ',';
    buffer += std::to_string(GreenOf(colour));
    buffer += ',';
    buffer += std::to_string(BlueOf(colour));
    buffer += ')';
}

std::string FormatTenths(int value) {
    const long long v = value;
    const long long magnitude = std::llabs(v);
    // The sign is written separately because -5 / 10 is 0 and would lose it.
    std::string text = v < 0 ? "-" : "";
    text += std::to_string(magnitude / 10);
    if (magnitude % 10 != 0) {
        text += '.';
        text += std::to_string(magnitude % 10);
    }
    return text;
}

void FillRectVisible(DeviceContext* dc, const Rect& rect, ColorRef colour) {
    // Normalized puts the edges in ascending order, so adding 1 to right or bottom widens the
    // rectangle.
    Rect d = dc->LPtoDP(rect).Normalized();
    if (d.right == d.left) {
        ++d.right;
    }
    if (d.bottom == d.top) {
        ++d.bottom;
    }
    dc->FillRgn(Region(d), Brush::MakeSolid(colour));
}

int MinOnePixelX(DeviceContext* dc, int length) {
    // The result is rounded to whole pixels even when the length was not 0.
    int pixels = dc->LPtoDPSize(Size{length, 0}).cx;
    if (pixels == 0) {
        pixels = 1;
    }
    return dc->DPtoLPSize(Size{pixels, 0}).cx;
}

int MinOnePixelY(DeviceContext* dc, int length) {
    int pixels = dc->LPtoDPSize(Size{0, length}).cy;
    if (pixels == 0) {
        pixels = 1;
    }
    return dc->DPtoLPSize(Size{0, pixels}).cy;
}

ColorRef InvertDarkColor(ColorRef c) {
    if (RedOf(c) < 127 && GreenOf(c) < 127 && BlueOf(c) < 127) {
        return MakeRgb(255 - RedOf(c), 255 - GreenOf(c), 255 - BlueOf(c));
    }
    return c;
}

ColorRef ScaleColor(ColorRef c, int numerator, int denominator) {
    if (numerator == 0 || denominator == 0) {
        return 0;
    }
    auto scale = [&](int component) {
        // Multiplying before dividing keeps precision: 200 by 3/2 gives 300, clamped to 255.
        const long long v = static_cast<long long>(component) * numerator / denominator;
        return static_cast<int>(std::clamp<long long>(v, 0, 255));
    };
    return MakeRgb(scale(RedOf(c)), scale(GreenOf(c)), scale(BlueOf(c)));
}

bool KeepWindowOnScreen(Rect& window, Size screen) {
    auto shift = [](int low, int high, int limit) {
        if (low < 0) {
            return -low;
        }
        if (high > limit) {
            // The shift left stops when low reaches 0. With limit 1000, 300 to 1200 moves by -200,
            // but 100 to 1300 only by -100.
            return std::max(limit - high, -low);
        }
        return 0;
    };
    const int dx = shift(window.left, window.right, screen.cx);
    const int dy = shift(window.top, window.bottom, screen.cy);
    window = window.Offset(dx, dy);
    return dx != 0 || dy != 0;
}

bool IsSpanFold(const FoldSettings& s) {
    if (s.folding != 1) {
        return false;
    }
    return s.foldMode == 1 || (s.foldMode == 0 && s.paperHeight > s.paperWidth);
}

bool IsSplitFold(const FoldSettings& s) {
    if (s.folding != 1) {
        return false;
    }
    // Square paper counts as split, so in mode 0 exactly one of the two tests holds.
    return s.foldMode == 2 || (s.foldMode == 0 && s.paperWidth >= s.paperHeight);
}

void DrawWavyLine(DeviceContext* dc, const Rect& rect, ColorRef colour) {
    // Converted before the mapping changes below, while the logical coordinates still apply.
    const Rect d = dc->LPtoDP(rect);
    dc->SaveDC();
    // Device pixels: the text mapping with both origins at 0.
    dc->SetMapMode(MapMode::Text);
    dc->SetWindowOrg(0, 0);
    dc->SetViewportOrg(0, 0);
    int h = 3;
    if (theRenderMode == RENDER_PRINTER) {
        // At 600 dpi this gives 600 / 180 * 3 = 9 in integer steps, and a pen width of 1.
        h = thePrinterDpi / 180 * 3;
    }
    // The last wave can run past the right edge; the clip cuts it off there.
    dc->IntersectClipRect(Rect{d.left, d.top, d.right, d.bottom + h});
    const Pen old = dc->SelectPen(Pen{PenStyle::Solid, h / 6, colour});
    const int top = d.bottom - 3;
    const int bottom = top + h;
    // Each pass draws a rising and a falling stroke and advances 2 * h + 2 pixels. LineTo leaves
    // out its end point, so the strokes aim one pixel further. With h = 3 they cover columns 0-3
    // and 4-7, and the next wave starts at 8.
    for (int x = d.left; x < d.right;) {
        dc->MoveTo(x, bottom);
        dc->LineTo(x + h + 1, top - 1);
        ++x;
        dc->MoveTo(x + h, top);
        dc->LineTo(x + 2 * h + 1, bottom + 1);
        ++x;
        x += 2 * h;
    }
    dc->SelectPen(old);
    // -1 names the latest saved state, which brings back the caller's mapping, origins and clip.
    dc->RestoreDC(-1);
}

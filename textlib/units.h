// Length units and their conversions, the 0.1 mm page mapping of device contexts, rounding and snapping, the
// small list and colour parsers and formatters of the settings texts, colour helpers, the fold tests of the
// page settings, the wavy underline and the parameter block for drawing pictures.
//
// Units: page coordinates are tenths of a millimetre with y growing downward; character sizes and page
// geometry from the settings are 1/600 inch. A millimetre is taken as exactly 0.0394 inch (not 1/25.4), the
// system's fixed factor, so that stored documents keep their layout.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/api/device_context.h"
#include "platform/api/geometry.h"

inline constexpr double kInchPerMillimetre = 0.0394;

// Length unit numbers, as the rulers' unit setting stores them.
inline constexpr int UNIT_MILLIMETRE = 1;
inline constexpr int UNIT_CENTIMETRE = 2;
inline constexpr int UNIT_INCH = 3;
inline constexpr int UNIT_POINT = 4;
inline constexpr int UNIT_TENTH_MM = 5;

// Parameters for drawing a picture into a box (see the picture classes). Lengths are logical units of dc.
struct DrawInfo {
    DeviceContext* dc = nullptr;
    ColorRef background =
        kNoColor;  // painted under the picture when it goes through a work bitmap; none: white
    int x = 0;
    int y = 0;
    int width = 0;  // below 1: the picture's natural size
    int height = 0;
    Rect clip;  // tiles outside it are skipped; empty: no clipping
    int cropLeft = 0;
    int cropTop = 0;
    int cropWidth = 0;   // 0: up to the picture's right edge
    int cropHeight = 0;  // 0: up to its bottom edge
    int scaleX = 1000;   // per mille of the natural size, for the anchored and tiled placements
    int scaleY = 1000;
    // 0 stretch, 1-9 anchored (1 top-left ... 9 bottom-right), 10 tiled, 11 fitted then tiled, 12 fitted then
    // centred.
    int placement = 0;
    Rop3 rop = 0;  // 0: SRCCOPY

    DrawInfo(DeviceContext* dc, int x, int y);
};

// Prepares any device context for page coordinates: 0.1 mm units, y growing downward, origins at 0.
void SetMetricMapping(DeviceContext* dc);

// The unit's name: with chinese 1 the Chinese names (GBK), else "MM", "CM", "IN", "PT", "1/10MM"; empty for
// other unit numbers.
std::string GetUnitName(int unit, int chinese);

// A length converted between two units (see the unit numbers); 0 for unit numbers outside 1-5 (unless both
// are the same, which returns the value).
double ConvertLength(double value, int from, int to);

// Truncates toward zero and adds 1 when the dropped fraction is 0.5 or more (negative values only truncate).
int RoundHalfUp(double value);
// The same with the threshold 0.1.
int RoundUpFromTenth(double value);

// 1/600 inch to 0.1 mm and back, truncated toward zero.
int Inch600ToTenthMM(int value);
double Inch600ToTenthMMExact(int value);
void RectInch600ToTenthMM(Rect& rect);
int TenthMMToInch600(int value);
void RectTenthMMToInch600(Rect& rect);

// The value snapped to a multiple of step: down toward zero (up = 0) or that plus step (up = 1) when it is
// not a multiple already. A step of 0 returns the value unchanged.
int AlignToMultiple(int value, int step, int up);
// a when |a| >= |b|, else |b| with the sign of a (zero counts as positive).
int EnsureMagnitude(int a, int b);

// Comma-separated lists. Each reader returns the rest of the text after what it read, or nothing on failure;
// a missing text (nothing) fails as well, so calls chain.
// ReadListItem: the item up to the next comma or the end (at most 260 characters, not empty); the rest starts
// after the comma.
std::optional<std::string_view> ReadListItem(std::optional<std::string_view> text, std::string& item);
// ReadListNumber: a decimal integer (a leading "-" only with allowNegative 1) of at least one digit ending at
// a comma, a ")" or the end; the rest starts after the comma or at the ")". Out is 0 first; a number beyond
// the int range fails.
std::optional<std::string_view> ReadListNumber(std::optional<std::string_view> text, int& out,
                                               int allowNegative);
// ParseColorTriple: "(r,g,b)" with each 0-255, or "()" for kNoColor; the rest starts after the ")" and after
// one comma that follows it.
std::optional<std::string_view> ParseColorTriple(std::optional<std::string_view> text, ColorRef& out);
// Appends "(r,g,b)" in decimal.
void FormatColorTriple(ColorRef colour, std::string& buffer);
// A value in tenths as "12.5", or "12" when the tenths digit is 0; negative values keep their sign ("-0.5").
std::string FormatTenths(int value);

// Fills the logical rectangle with a solid colour, widened in device pixels to at least one pixel each way.
void FillRectVisible(DeviceContext* dc, const Rect& rect, ColorRef colour);
// The logical length through device pixels, at least one pixel when it was 0.
int MinOnePixelX(DeviceContext* dc, int length);
int MinOnePixelY(DeviceContext* dc, int length);

// Dark colours (red, green and blue all below 127) become their complement; others stay.
ColorRef InvertDarkColor(ColorRef colour);
// Each component times numerator / denominator (integer), kept within 0-255; 0 when either is 0.
ColorRef ScaleColor(ColorRef colour, int numerator, int denominator);

// Moves a window rectangle by the least amount that brings its left and top edges to 0 or its right and
// bottom edges inside the screen (left and top take precedence); returns whether it moved.
bool KeepWindowOnScreen(Rect& window, Size screen);

// The fold fields of the page settings the fold tests read.
struct FoldSettings {
    int folding = 0;   // 1: folding on
    int foldMode = 0;  // 0 by paper orientation, 1 span, 2 split
    int paperWidth = 0;
    int paperHeight = 0;
};
bool IsSpanFold(const FoldSettings& settings);
bool IsSplitFold(const FoldSettings& settings);

// The wavy underline along the bottom of a logical rectangle, drawn in device pixels (see theRenderMode for
// the printer's larger amplitude).
void DrawWavyLine(DeviceContext* dc, const Rect& rect, ColorRef colour);

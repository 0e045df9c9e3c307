// The attribute bands of a line: frames, background patterns, black bands, strike-through, overlines,
// underlines and the colour, gradient and picture backgrounds, each drawn under (or, frames, over) a run of
// characters that carry its attribute bit.
#include <algorithm>

#include "formatter/fill_records.h"
#include "formatter/gradient_picture.h"
#include "formatter/line_formatter.h"
#include "formatter/picture.h"
#include "formatter/picture_content.h"
#include "platform/api/render_mode.h"
#include "textlib/units.h"

namespace {

constexpr ColorRef kBlack = MakeRgb(0, 0, 0);
constexpr ColorRef kWhite = MakeRgb(255, 255, 255);
// The light dot grid of background pattern 1 (clear bits paint).
constexpr std::array<std::uint8_t, 8> kBackgroundPattern = {0xFF, 0x99, 0x99, 0xFF, 0xFF, 0x99, 0x99, 0xFF};

// The variable-record command that cuts runs of a background bit where a new record starts; 0 for none.
int CuttingCommand(int bit) {
    switch (bit) {
        case 11:
            return CMD_FP;
        case 12:
            return CMD_BCC;
        case 13:
            return CMD_BC;
        case 14:
            return CMD_BP;
        default:
            return 0;
    }
}

// One drawing pixel: a device pixel, or thePrinterDpi / 180 dots when printing.
int UnitPixels() {
    // Integer division: 600 dpi gives 3 dots, and resolutions below 180 give 0, which max raises
    // to 1.
    return theRenderMode == RENDER_PRINTER ? std::max(1, thePrinterDpi / 180) : 1;
}

}  // namespace

// Groups neighbouring characters that carry the bit into runs and hands each run to
// DrawAttributeBand as one band. A run ends before a character without the bit, after a frame mark
// or where a new variable record begins.
void CLineFormatter::DrawAttributeRuns(int x, int y, int width, int bit, const LineDocument* doc) {
    const std::uint32_t mask = 1u << bit;
    const int limit = x + width;
    const int cutting = CuttingCommand(bit);
    const std::size_t count = m_chars.size();
    std::size_t i = 0;
    int cutLeft = INT_MIN;
    while (i < count) {
        if (!(m_chars[i].attributes & mask)) {
            ++i;
            cutLeft = INT_MIN;
            continue;
        }
        // A run that follows a cut starts at the cut and not at its first character, so the two
        // bands touch without gap or overlap.
        const int left = cutLeft != INT_MIN ? cutLeft : x + SnapX(m_chars[i].x);
        if (x + SnapX(m_chars[i].x) > limit) {
            break;
        }
        std::size_t last = i;
        int cutAt = INT_MIN;
        while (last + 1 < count && (m_chars[last + 1].attributes & mask)) {
            // The marked character closes its run, so the next one opens a frame of its own even
            // though both carry bit 1.
            if (bit == 1 && (m_chars[last].attributes & ATTR_FRAME_START)) {
                break;
            }
            if (cutting && FindVarRecord(static_cast<int>(last + 1), cutting)) {
                // The cut falls halfway between the two characters: an end of 100 and a start of
                // 104 give 102, the right edge of this band and the left edge of the next.
                const int previousEnd = x + SnapX(m_chars[last].x + m_chars[last].advance);
                const int nextStart = x + SnapX(m_chars[last + 1].x);
                cutAt = (previousEnd + nextStart) / 2;
                break;
            }
            ++last;
        }
        int right = cutAt != INT_MIN ? cutAt : x + SnapX(m_chars[last].x + m_chars[last].advance);
        // Frames may pass the limit. Other bands are trimmed to it, and one trimmed to nothing is
        // dropped by DrawAttributeBand.
        if (bit != 1) {
            right = std::min(right, limit);
        }
        DrawAttributeBand(static_cast<int>(i), left, right, y, bit, doc);
        cutLeft = cutAt;
        i = last + 1;
    }
}

void CLineFormatter::DrawAttributeBand(int first, int left, int right, int y, int bit,
                                       const LineDocument* doc) {
    if (right <= left) {
        return;
    }
    DeviceContext& dc = m_displayDC;
    const int bottom = y + SnapY(m_lineHeight);
    const Rect logical{left, y, right, bottom};
    const int p = UnitPixels();
    if (theRenderMode != RENDER_WINDOW) {
        dc.SetBkColor(kWhite);
    }
    // Looks a record up at the run's first character. This is why DrawAttributeRuns cuts a run
    // where another record starts: the later colour or picture would otherwise not be seen.
    // Without a record at that index, bits 12 to 14 draw nothing.
    auto payload = [&](int command) -> std::optional<VarRecord> { return FindVarRecord(first, command); };

    if (bit == 13) {
        if (const auto record = payload(CMD_BC)) {
            FillRectSolid(logical, ReadColourFill(record->payload), false, doc);
        }
        return;
    }
    if (bit == 12) {
        if (const auto record = payload(CMD_BCC)) {
            const GradientFillRecord fill = ReadGradientFill(record->payload);
            CCtPic gradient;
            gradient.DrawClipped(dc, logical, nullptr, fill.direction, fill.Stops(), SRCCOPY);
        }
        return;
    }
    if (bit == 14) {
        if (const auto record = payload(CMD_BP)) {
            const PictureFillRecord fill = ReadPictureFill(record->payload);
            if (const CPic* picture = LinePicture(fill.name, doc)) {
                DrawInfo info(&dc, left, y);
                info.width = right - left;
                info.height = bottom - y;
                info.placement = fill.placement;
                info.background = doc ? doc->GetPageColor() : kWhite;
                picture->Draw(info);
            }
        }
        return;
    }
    if (bit == 8) {
        FillRectSolid(logical, kBlack, false, doc);
        return;
    }

    // From here on the work is in device pixels. Normalizing puts the edges in order, which the
    // row arithmetic below depends on.
    const Rect device = dc.LPtoDP(logical).Normalized();
    if (device.IsEmpty()) {
        return;
    }
    if (bit >= 2 && bit <= 6) {
        Brush brush;
        switch (bit) {
            case 2:
                brush = Brush::MakePattern(kBackgroundPattern);
                break;
            case 3:
                brush = Brush::MakeHatch(HatchStyle::Cross, kBlack);
                break;
            case 4:
                brush = Brush::MakeHatch(HatchStyle::FDiagonal, kBlack);
                break;
            case 5:
                brush = Brush::MakeHatch(HatchStyle::BDiagonal, kBlack);
                break;
            default:
                brush = Brush::MakeHatch(HatchStyle::DiagCross, kBlack);
                break;
        }
        // The brush origin stays at the device's origin, so that patterns of neighbouring bands and lines
        // line up.
        const int level = UseDevicePixels(dc);
        dc.SetBrushOrg(0, 0);
        dc.SetTextColor(kBlack);
        dc.SetBkColor(kWhite);
        dc.SelectBrush(brush);
        dc.PatBlt(device.left, device.top, device.Width(), device.Height(), PATAND);
        dc.RestoreDC(level);
        return;
    }
    if (bit == 23) {
        DrawWavyLine(&dc, logical, kBlack);
        return;
    }

    // The pen and brush chosen below last until RestoreDC gets this level back, so a return in
    // between would carry them into later drawing.
    const int level = UseDevicePixels(dc);
    dc.SetBkMode(BkMode::Transparent);
    dc.SelectBrush(Brush::MakeNull());
    auto row = [&](int rowY, PenStyle style) {
        // A pen of width 0 draws one pixel, so thicker lines are built from adjacent rows; in GDI
        // a dotted or dashed pen wider than a pixel would lose its pattern.
        dc.SelectPen(Pen{style, 0, kBlack});
        dc.MoveTo(device.left, rowY);
        dc.LineTo(device.right, rowY);
    };
    auto rows = [&](int count, PenStyle style) {
        for (int k = 0; k < count; ++k) {
            // Rows are stacked upwards from the bottom edge, which itself lies outside the band:
            // with bottom 120, p 1 and count 2 they are 119 and 118.
            row(device.bottom - p - k, style);
        }
    };
    switch (bit) {
        case 1:
            // The pen is centred on the outline, so pulling the right side in by p keeps its outer
            // half within the band there.
            dc.SelectPen(Pen{PenStyle::Solid, 2 * p, kBlack});
            dc.Rectangle(device.left, device.top, device.right - p, device.bottom);
            break;
        case 7:
        case 9: {
            // Bit 7 centres its 2p rows: top 100, bottom 120 and p 1 give rows 109 and 110. Bit 9
            // starts at the top edge.
            const int firstRow = bit == 7 ? (device.top + device.bottom) / 2 - p : device.top;
            for (int k = 0; k < 2 * p; ++k) {
                row(firstRow + k, PenStyle::Solid);
            }
            break;
        }
        case 18:
            rows(p, PenStyle::Solid);
            break;
        case 19:
            rows(2 * p, PenStyle::Solid);
            break;
        case 20:
            rows(p, PenStyle::Dot);
            break;
        case 21:
            rows(p, PenStyle::Dash);
            break;
        case 22:
            rows(2 * p, PenStyle::Dot);
            break;
        case 24:
            rows(p, PenStyle::DashDot);
            break;
        default:
            break;
    }
    dc.RestoreDC(level);
}

void CLineFormatter::FillRectSolid(const Rect& rect, ColorRef colour, bool hidden, const LineDocument* doc) {
    FillDeviceRect(m_displayDC.LPtoDP(rect).Normalized(), colour, hidden, doc);
}

void CLineFormatter::FillDeviceRect(Rect device, ColorRef colour, bool hidden, const LineDocument* doc) {
    device = device.Normalized();
    // A rectangle that rounds to nothing still gets one pixel each way, so thin fills do not
    // vanish at small scales.
    device.right = std::max(device.right, device.left + 1);
    device.bottom = std::max(device.bottom, device.top + 1);
    if (hidden) {
        if (theRenderMode != RENDER_WINDOW) {
            return;
        }
        const ColorRef page = doc ? doc->GetPageColor() : kWhite;
        // A hidden fill shows in window mode alone, 8 levels off the page colour in each channel:
        // 200 becomes 208, 249 is capped at 255 and 255 becomes 247. Going darker from 250 up
        // keeps the mark visible on a white page.
        auto tint = [](int v) { return v < 250 ? std::min(255, v + 8) : v - 8; };
        colour = MakeRgb(tint(RedOf(page)), tint(GreenOf(page)), tint(BlueOf(page)));
    }
    const int level = UseDevicePixels(m_displayDC);
    m_displayDC.FillSolidRect(device, colour);
    m_displayDC.RestoreDC(level);
}

// The inline graphics of print-control commands (slanted and styled lines, shades and hatches, pictures,
// picture and gradient fills, filled rectangles and gradient frames), drawn into their rectangles.

#include <algorithm>
#include <cstdlib>

#include "document/page_text.h"
#include "document/zolt_doc.h"
#include "formatter/attr_node.h"
#include "formatter/gradient_picture.h"
#include "formatter/picture.h"
#include "textlib/units.h"

namespace {

// Pattern AND destination: a hatch darkens what is under it and leaves its gaps alone.
constexpr Rop3 kPatternAndDest = 0x00A000C9;
// ANDed onto a white page this gives itself: 0xFFFFFF & 0xC0C0C0 = 0xC0C0C0.
constexpr ColorRef kHatchColour = 0xC0C0C0;
// Picture crops count 1/96 inch (a screen pixel at 100%) on every device and at every zoom.
constexpr int kCropUnitsPerInch = 96;

// Gives the crop's size without its sign, in tenths of a millimetre: 96 becomes 254, 48 becomes
// 127. The value is widened to 64 bits first because the magnitude of the smallest 32-bit number
// does not fit in 32 bits.
int CropToTenthMM(std::int32_t crop) {
    return MulDiv(static_cast<int>(std::min<std::int64_t>(std::llabs(std::int64_t{crop}), INT32_MAX)), 254,
                  kCropUnitsPerInch);
}

PenStyle StyleOfLine(int style) {
    switch (style) {
        case 2:
            return PenStyle::Dash;
        case 3:
            return PenStyle::Dot;
        case 4:
            return PenStyle::DashDot;
        case 5:
            return PenStyle::DashDotDot;
        // Style 1 and any number not listed draw a solid line.
        default:
            return PenStyle::Solid;
    }
}

void StraightLine(DeviceContext& dc, const Rect& rect, const Pen& pen) {
    const Pen old = dc.SelectPen(pen);
    dc.MoveTo(rect.left, rect.top);
    dc.LineTo(rect.right, rect.bottom);
    dc.SelectPen(old);
}

// With the null brush the inside stays untouched and just the border is drawn, in the pen
// currently selected.
void Outline(DeviceContext& dc, const Rect& rect) {
    const Brush old = dc.SelectBrush(Brush::MakeNull());
    dc.Rectangle(rect);
    dc.SelectBrush(old);
}

void Shade(DeviceContext& dc, const CShadeNode& node, const Rect& given, const Rect& box, const Rect& clip) {
    const Rect fill = Intersect(box, clip);
    const int level = node.m_shade;
    if (!fill.IsEmpty()) {
        if (level < 6) {
            // The grey gets lighter as the level rises: level 0 gives 255 - 127 = 128, level 1
            // gives 255 - 63 = 192 and level 5 gives 255 - 3 = 252. Levels below 0 count as 0.
            const int grey = 255 - 255 / (1 << (std::max(level, 0) + 1));
            dc.FillSolidRect(fill, MakeRgb(grey, grey, grey));
        } else if (level <= 7) {
            // The hatch repeats every 8 device pixels. Tying its origin to the corner of the box,
            // not of the clipped part, keeps the pattern in step when the same shade is painted in
            // several pieces.
            const Point origin = dc.LPtoDP(Point{box.left, box.top});
            const Point oldOrigin = dc.SetBrushOrg(origin.x % 8, origin.y % 8);
            const Brush old = dc.SelectBrush(
                Brush::MakeHatch(level == 6 ? HatchStyle::FDiagonal : HatchStyle::BDiagonal, kHatchColour));
            dc.PatBlt(fill.left, fill.top, fill.Width(), fill.Height(), kPatternAndDest);
            dc.SelectBrush(old);
            dc.SetBrushOrg(oldOrigin.x, oldOrigin.y);
        }
    }
    // Reversed sides in the rectangle as given ask for a border. The box cannot tell, as it is
    // already normalized, which is why both are passed in.
    if (given.right < given.left || given.bottom < given.top) {
        Outline(dc, box);
    }
}

}  // namespace

void CZOLTDoc::DrawCodeGraphic(DeviceContext& dc, CAttrNode& node, const Rect& rect, const Rect& clip,
                               int zoomX, int zoomY) {
    Rect box = rect.Normalized();
    // The gradient frame lies outside its rectangle, so the box grows before the clip test;
    // otherwise a frame whose inside is out of view would be skipped. A width of 3 adds 30 units
    // on each side.
    if (node.m_type == ATTR_NODE_GRADIENT_FRAME) {
        const int band = static_cast<const CGradientFrameNode&>(node).m_width * 10;
        box = {box.left - band, box.top - band, box.right + band, box.bottom + band};
    }
    // A level or upright line has a box without height or width, which would count as empty, so
    // lines skip the clip test.
    const bool line = node.m_type == ATTR_NODE_SLASH || node.m_type == ATTR_NODE_STYLED_LINE;
    if (!line && Intersect(box, clip).IsEmpty()) {
        return;
    }
    switch (node.m_type) {
        case ATTR_NODE_SLASH: {
            const auto& slash = static_cast<const CSlashNode&>(node);
            // The line takes rect and not box: normalizing would make a slash that rises to the
            // right fall instead.
            StraightLine(dc, rect, Pen{PenStyle::Solid, slash.m_penWidth, slash.m_colour});
            break;
        }
        case ATTR_NODE_SHADE:
            Shade(dc, static_cast<const CShadeNode&>(node), rect, box, clip);
            break;
        case ATTR_NODE_PICTURE: {
            auto& picture = static_cast<CPictureNode&>(node);
            // A picture that is not loaded yet is left out here, whereas a picture fill below
            // calls EnsureNodePicture.
            if (picture.m_loadState != 1 || picture.m_picture == nullptr) {
                break;
            }
            const Size extent = picture.m_picture->GetSizeLP(&dc);
            const int cropLeft = CropToTenthMM(picture.m_p2);
            const int cropTop = CropToTenthMM(picture.m_p1);
            // What the left and top crops leave over. The subtraction needs the picture's extent
            // in tenths of a millimetre too.
            const int restX = extent.cx - cropLeft;
            const int restY = extent.cy - cropTop;
            // m_p4 counts eighths of the unit used by the other crops: 768 / 8 = 96 gives 254. A
            // value below 8 in size becomes 0, which means up to the edge.
            int cropWidth = CropToTenthMM(picture.m_p4 / 8);
            int cropHeight = CropToTenthMM(picture.m_p3);
            // A width of 0 or one reaching beyond the picture is set to the rest: with an extent
            // of 1000 and a left crop of 254 that is 746.
            if (cropWidth == 0 || cropWidth > restX) {
                cropWidth = restX;
            }
            if (cropHeight == 0 || cropHeight > restY) {
                cropHeight = restY;
            }
            // A left or top crop as large as the picture leaves a rest of 0 or less, and nothing
            // is drawn.
            if (cropWidth <= 0 || cropHeight <= 0) {
                break;
            }
            DrawInfo info(&dc, rect.left, rect.top);
            // The zoom counts thousandths, so 746 at zoom 500 is drawn 373 wide. The drawn size
            // comes from the crop; rect supplies just the upper left corner.
            info.width = MulDiv(cropWidth, zoomX, 1000);
            info.height = MulDiv(cropHeight, zoomY, 1000);
            info.cropLeft = cropLeft;
            info.cropTop = cropTop;
            info.cropWidth = cropWidth;
            info.cropHeight = cropHeight;
            info.background = GetPageColor();
            picture.m_picture->Draw(info);
            break;
        }
        case ATTR_NODE_PICTURE_FILL: {
            auto& fill = static_cast<CPictureFillNode&>(node);
            if (!EnsureNodePicture(fill)) {
                break;
            }
            DrawInfo info(&dc, box.left, box.top);
            info.width = box.Width();
            info.height = box.Height();
            info.scaleX = zoomX;
            info.scaleY = zoomY;
            info.clip = clip;
            info.placement = fill.m_placement;
            info.background = GetPageColor();
            fill.m_picture->Draw(info);
            break;
        }
        case ATTR_NODE_GRADIENT_FILL: {
            const auto& gradient = static_cast<const CGradientFillNode&>(node);
            CCtPic picture;
            // The colour count is clamped because std::span::first must not be asked for more
            // elements than the span has.
            picture.DrawClipped(dc, box, &clip, gradient.m_direction,
                                std::span<const ColorRef>(gradient.m_gradient.m_colours)
                                    .first(static_cast<std::size_t>(
                                        std::clamp(gradient.m_gradient.m_count, 0, kMaxGradientColours))),
                                SRCCOPY);
            break;
        }
        case ATTR_NODE_STYLED_LINE: {
            const auto& styled = static_cast<const CStyledLineNode&>(node);
            // In opaque mode the gaps of a dashed line would be filled with the background colour.
            const BkMode old = dc.SetBkMode(BkMode::Transparent);
            StraightLine(dc, rect, Pen{StyleOfLine(styled.m_style), styled.m_penWidth, styled.m_colour});
            dc.SetBkMode(old);
            break;
        }
        case ATTR_NODE_RECT_FILL: {
            const auto& fill = static_cast<const CRectFillNode&>(node);
            // kNoColor leaves out the fill but not the frame.
            if (fill.m_colour != kNoColor) {
                dc.FillSolidRect(Intersect(box, clip), fill.m_colour);
            }
            if (fill.m_frame == 1) {
                // The frame follows the whole box, not its clipped part, or the edge of the clip
                // would show up as a line.
                Outline(dc, box);
            }
            break;
        }
        case ATTR_NODE_GRADIENT_FRAME: {
            const auto& frame = static_cast<const CGradientFrameNode&>(node);
            // The same band that enlarged the box above, so the inner edge of the frame falls on
            // the original rectangle.
            const int band = frame.m_width * 10;
            CCtPic picture;
            picture.DrawInRegion(dc, box, &clip, Size{band, band}, frame.m_direction, 0,
                                 std::span<const ColorRef>(frame.m_gradient.m_colours)
                                     .first(static_cast<std::size_t>(
                                         std::clamp(frame.m_gradient.m_count, 0, kMaxGradientColours))),
                                 SRCCOPY);
            break;
        }
        default:
            break;
    }
}

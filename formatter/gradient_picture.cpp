/*
 * Computes colour gradients and paints them as boxes or as four-sided frames. A gradient is
 * defined by kind, full size, stops and a rectangle within that size; Generate stores the
 * rectangle's pixels, while Serialize loads only the definition and leaves the pixel block empty.
 * PixelAt hides the difference by computing a colour when no pixels are held. DrawInRegion splits
 * a frame into bands for DrawClipped, which uses this same object as a buffer, calling Generate
 * and DrawInRect block by block. Whatever gradient the object held before is therefore lost once
 * such drawing begins.
 */
#include "formatter/gradient_picture.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "formatter/picture_content.h"
#include "platform/api/region.h"

const SerializableClass CCtPic::theClass{"CCtPic", 1, [] { return std::unique_ptr<Serializable>(new CCtPic); }};

namespace {

// Byte order blue, green, red, zero; PixelAt reads the bytes back in the same order, so the two
// must change together.
void PutColor(std::uint8_t* at, ColorRef c) {
    at[0] = static_cast<std::uint8_t>(BlueOf(c));
    at[1] = static_cast<std::uint8_t>(GreenOf(c));
    at[2] = static_cast<std::uint8_t>(RedOf(c));
    at[3] = 0;
}

}  // namespace

void CCtPic::Reset() {
    m_pixels.Empty();
    m_stops.Empty();
    m_kind = 0;
    m_fullWidth = 0;
    m_fullHeight = 0;
    m_rect = {};
    m_drawable = false;
}

// The side limit also keeps the int arithmetic in FullPixel in range, since x + y and the diagonal
// span stay near 2^21 at most.
bool CCtPic::IsDrawable(int kind, int width, int height, std::size_t stopCount) {
    return kind != 0 && kind >= -4 && kind <= 4 && stopCount >= 2 && stopCount <= 0x10000 && width > 0 &&
           height > 0 && width <= kMaxSide && height <= kMaxSide;
}

ColorRef CCtPic::FullPixel(int x, int y) const {
    const int width = m_fullWidth;
    const int height = m_fullHeight;
    // Diagonal gradients span twice the shorter side, not width + height. At 100 x 40 the span is
    // 80, so pixels with x + y of 80 or more all take the last stop.
    const int diagonal = 2 * std::min(width, height);
    int position = 0;
    int span = 0;
    switch (m_kind) {
    case 1: position = y; span = height; break;
    case -1: position = height - 1 - y; span = height; break;
    case 2: position = x; span = width; break;
    case -2: position = width - 1 - x; span = width; break;
    case 3: position = x + y; span = diagonal; break;
    case -3: position = (width - 1 - x) + (height - 1 - y); span = diagonal; break;
    case 4: position = (width - 1 - x) + y; span = diagonal; break;
    default: position = x + (height - 1 - y); span = diagonal; break;
    }
    return ColorAt(position, span);
}

bool CCtPic::SetStops(std::span<const ColorRef> stops) {
    if (stops.empty()) {
        m_stops.Empty();
        return true;
    }
    if (m_stops.SetSize(static_cast<std::uint32_t>(stops.size() * 4)) == nullptr) {
        return false;
    }
    // Stops are stored lowest byte first whatever the machine's own order, and Stop puts them
    // together the same way.
    for (std::size_t i = 0; i < stops.size(); ++i) {
        std::uint8_t* p = m_stops.GetData() + i * 4;
        for (int b = 0; b < 4; ++b) {
            p[b] = static_cast<std::uint8_t>(stops[i] >> (8 * b));
        }
    }
    return true;
}

ColorRef CCtPic::Stop(int index) const {
    const std::uint8_t* p = m_stops.GetData() + static_cast<std::size_t>(index) * 4;
    return static_cast<ColorRef>(p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24));
}

// Blends linearly between the two stops around a position. With 3 stops and span 100 the step is
// 50, so position 75 gives index 1 and t 0.5, halfway from the second stop to the third.
ColorRef CCtPic::ColorAt(int position, int span) const {
    const int count = StopCount();
    if (count < 2) {
        return count == 1 ? Stop(0) : 0;
    }
    // Whole-number division: 4 stops over 100 pixels give step 33, and position 99 reaches index
    // 3, which the test below turns into the last stop. With fewer pixels than intervals the step
    // is 0 and each position gets the first stop.
    const int step = span / (count - 1);
    const int index = step == 0 ? 0 : position / step;
    if (index > count - 2) {
        return Stop(count - 1);
    }
    float t = step == 0 ? 0.0f : static_cast<float>(position % step) / static_cast<float>(step);
    t = std::min(t, 1.0f);
    const ColorRef a = Stop(index);
    const ColorRef b = Stop(index + 1);
    const auto mix = [t](int from, int to) {
        return static_cast<int>(from + static_cast<int>(static_cast<float>(to - from) * t)) & 0xFF;
    };
    return MakeRgb(mix(RedOf(a), RedOf(b)), mix(GreenOf(a), GreenOf(b)), mix(BlueOf(a), BlueOf(b)));
}

int CCtPic::Generate(int kind, int width, int height, std::span<const ColorRef> stops, const Rect* rect) {
    // Checked before Reset, so refused arguments leave the held gradient as it was; a later
    // failure leaves the object empty.
    if (!IsDrawable(kind, width, height, stops.size())) {
        return 0;
    }
    Reset();
    Rect area{0, 0, width, height};
    if (rect != nullptr) {
        area = Intersect(rect->Normalized(), area);
        if (area.IsEmpty()) {
            return 0;
        }
    }
    const std::uint64_t bytes = static_cast<std::uint64_t>(area.Width()) * area.Height() * 4;
    // The 64-bit size is compared with the limit first, so the cast to 32 bits loses nothing.
    if (bytes > kMaxPixelBytes || m_pixels.SetSize(static_cast<std::uint32_t>(bytes), true) == nullptr ||
        !SetStops(stops)) {
        Reset();
        return 0;
    }
    // The definition has to be in place before the loop, because FullPixel reads kind, size and
    // stops from the members.
    m_kind = kind;
    m_fullWidth = width;
    m_fullHeight = height;
    m_rect = area;
    m_drawable = true;
    const int rowBytes = area.Width() * 4;
    for (int y = area.top; y < area.bottom; ++y) {
        // Rows are stored bottom first.
        std::uint8_t* row = m_pixels.GetData() + static_cast<std::size_t>(area.bottom - 1 - y) * rowBytes;
        for (int x = area.left; x < area.right; ++x) {
            PutColor(row + (x - area.left) * 4, FullPixel(x, y));
        }
    }
    return 1;
}

ColorRef CCtPic::PixelAt(int x, int y) const {
    // No pixels held means the definition was loaded. FullPixel works in coordinates of the full
    // gradient, hence the offset by the rectangle's corner.
    if (m_pixels.GetSize() == 0) {
        return FullPixel(m_rect.left + x, m_rect.top + y);
    }
    const int rowBytes = m_rect.Width() * 4;
    const std::uint8_t* p =
        m_pixels.GetData() + static_cast<std::size_t>(m_rect.Height() - 1 - y) * rowBytes + x * 4;
    return MakeRgb(p[2], p[1], p[0]);
}

Bitmap CCtPic::CreateBitmap() const {
    // A loaded rectangle may measure up to kMaxSide each way, so its size is computed in 64 bits
    // and limited before a bitmap is allocated.
    if (!m_drawable || m_rect.IsEmpty() ||
        static_cast<std::uint64_t>(m_rect.Width()) * static_cast<std::uint64_t>(m_rect.Height()) * 4 >
            kMaxPixelBytes) {
        return {};
    }
    Bitmap bitmap(m_rect.Width(), m_rect.Height(), PixelFormat::Rgb32);
    for (int y = 0; y < m_rect.Height(); ++y) {
        for (int x = 0; x < m_rect.Width(); ++x) {
            bitmap.SetRawPixel(x, y, PixelFromColor(PixelAt(x, y)));
        }
    }
    return bitmap;
}

int CCtPic::DrawInRect(DeviceContext& dc, int x, int y, Rop3 rop) const {
    // A loaded gradient is painted in blocks computed on the spot, so memory stays at one block
    // however large the rectangle is.
    if (m_drawable && m_pixels.GetSize() == 0) {
        if (m_rect.IsEmpty()) {
            return 0;
        }
        // The point is converted while the caller's mapping is still in force; UseDevicePixels
        // changes the mapping until RestoreDC.
        const Point at = dc.LPtoDP(Point{x, y});
        const int saved = UseDevicePixels(dc);
        // Read after the switch to device pixels, so that it compares directly with at.
        const Rect clip = dc.GetClipBox();
        for (int top = 0; top < m_rect.Height(); top += kBlockSize) {
            const int height = std::min(kBlockSize, m_rect.Height() - top);
            // Rows of blocks wholly above or below the clip are skipped before any pixel is made.
            if (static_cast<std::int64_t>(at.y) + top >= clip.bottom ||
                static_cast<std::int64_t>(at.y) + top + height <= clip.top) {
                continue;
            }
            for (int left = 0; left < m_rect.Width(); left += kBlockSize) {
                const int width = std::min(kBlockSize, m_rect.Width() - left);
                if (static_cast<std::int64_t>(at.x) + left >= clip.right ||
                    static_cast<std::int64_t>(at.x) + left + width <= clip.left) {
                    continue;
                }
                Bitmap block(width, height, PixelFormat::Rgb32);
                for (int row = 0; row < height; ++row) {
                    for (int column = 0; column < width; ++column) {
                        block.SetRawPixel(column, row, PixelFromColor(PixelAt(left + column, top + row)));
                    }
                }
                dc.DrawBitmap(at.x + left, at.y + top, width, height, block, 0, 0, width, height,
                              rop ? rop : SRCCOPY);
            }
        }
        dc.RestoreDC(saved);
        return 1;
    }
    const Bitmap bitmap = CreateBitmap();
    if (bitmap.IsEmpty()) {
        return 0;
    }
    const Point at = dc.LPtoDP(Point{x, y});
    const int saved = UseDevicePixels(dc);
    dc.DrawBitmap(at.x, at.y, bitmap.Width(), bitmap.Height(), bitmap, 0, 0, bitmap.Width(), bitmap.Height(),
                  rop ? rop : SRCCOPY);
    dc.RestoreDC(saved);
    return 1;
}

// Fills the box by generating and drawing one block after another. A box that lies wholly outside
// the clip draws nothing and still returns 1.
int CCtPic::DrawClipped(DeviceContext& dc, const Rect& box, const Rect* clip, int kind,
                        std::span<const ColorRef> stops, Rop3 rop) {
    if (kind == 0 || kind < -4 || kind > 4 || stops.size() < 2) {
        return 0;
    }
    // Both rectangles are converted before the mapping changes. From then on block positions are
    // device pixels, and DrawInRect depends on that mapping when it converts them once more.
    const Rect device = dc.LPtoDP(box).Normalized();
    if (device.IsEmpty()) {
        return 0;
    }
    const Rect deviceClip = clip != nullptr ? dc.LPtoDP(*clip).Normalized() : Rect{};
    const int saved = UseDevicePixels(dc);
    int result = 1;
    for (int top = device.top; top < device.bottom && result; top += kBlockSize) {
        for (int left = device.left; left < device.right; left += kBlockSize) {
            const Rect block{left, top, std::min(left + kBlockSize, device.right),
                             std::min(top + kBlockSize, device.bottom)};
            if (clip != nullptr && Intersect(block, deviceClip).IsEmpty()) {
                continue;
            }
            // Each block is a part of one gradient of the full device size, which makes colours
            // continue across block edges. With the box at x 30, the block starting at 80 covers
            // columns from 50 on.
            const Rect relative = block.Offset(-device.left, -device.top);
            if (!Generate(kind, device.Width(), device.Height(), stops, &relative) ||
                !DrawInRect(dc, block.left, block.top, rop)) {
                result = 0;
                break;
            }
        }
    }
    // The object served as a buffer, so the last block is dropped.
    Reset();
    dc.RestoreDC(saved);
    return result;
}

int CCtPic::DrawInRegion(DeviceContext& dc, const Rect& box, const Rect* clip, Size band, int style, int outside,
                         std::span<const ColorRef> stops, Rop3 rop) {
    if (stops.size() < 2 || band.cx <= 0 || band.cy <= 0) {
        return 0;
    }
    Rect outer = box;
    Rect inner = box;
    if (outside == 1) {
        outer = box.Inflated(band.cx, band.cy);
    } else {
        // A band inside the box is cut to half the box, so that the inner rectangle cannot turn
        // inside out: a box 10 wide with a band of 8 gets bands of 5. A box 1 wide ends with 0 and
        // is refused below.
        band.cx = std::min(band.cx, box.Width() / 2);
        band.cy = std::min(band.cy, box.Height() / 2);
        inner = box.Inflated(-band.cx, -band.cy);
    }
    if (band.cx <= 0 || band.cy <= 0) {
        return 0;
    }
    // Only whether a digit is odd counts. With style 0 all four bands run from the outer edge
    // inwards; an odd units digit makes bottom run like top and right like left, and an odd
    // thousands digit turns the side bands alone.
    const int leftKind = (style / 1000) % 2 ? -2 : 2;
    const int topKind = 1;
    const bool sameDirections = style % 2 != 0;
    const int bottomKind = sameDirections ? 1 : -1;
    const int rightKind = sameDirections ? leftKind : -leftKind;
    std::vector<ColorRef> used(stops.begin(), stops.end());
    if ((style / 10) % 2) {
        std::reverse(used.begin(), used.end());
    }
    // Mirroring follows reversal and does not repeat the middle stop: for style 110 the stops A,
    // B, C become C, B, A and then C, B, A, B, C.
    if ((style / 100) % 2) {
        for (int i = static_cast<int>(stops.size()) - 2; i >= 0; --i) {
            used.push_back(used[static_cast<std::size_t>(i)]);
        }
    }
    // Top and bottom are drawn over the full outer width, corners included. The side bands come
    // after them and cover their share of the corners, which produces the mitre.
    if (!DrawClipped(dc, Rect{outer.left, outer.top, outer.right, inner.top}, clip, topKind, used, rop) ||
        !DrawClipped(dc, Rect{outer.left, inner.bottom, outer.right, outer.bottom}, clip, bottomKind, used, rop)) {
        return 0;
    }
    // Kept so that each side band starts from the caller's clip; a missing region is put back as
    // no clip.
    const std::optional<Region> kept = dc.GetClipRgn();
    const auto sideBand = [&](std::span<const Point> corners, const Rect& bandRect, int kind) {
        std::vector<Point> device(corners.begin(), corners.end());
        // The polygon becomes a clip region, which is in device units, so its corners are
        // converted first. Combining with And keeps the drawing within the caller's clip.
        dc.LPtoDP(device);
        dc.ExtSelectClipRgn(Region::FromPolygon(device, FillMode::Alternate), RegionOp::And);
        const int ok = DrawClipped(dc, bandRect, clip, kind, used, rop);
        dc.SelectClipRgn(kept ? &*kept : nullptr);
        return ok;
    };
    const Point left[] = {{outer.left, outer.top}, {outer.left, outer.bottom}, {inner.left, inner.bottom},
                          {inner.left, inner.top}};
    const Point right[] = {{outer.right, outer.top}, {outer.right, outer.bottom}, {inner.right, inner.bottom},
                           {inner.right, inner.top}};
    if (!sideBand(left, Rect{outer.left, outer.top, inner.left, outer.bottom}, leftKind) ||
        !sideBand(right, Rect{inner.right, outer.top, outer.right, outer.bottom}, rightKind)) {
        return 0;
    }
    return 1;
}

// Stores or loads the definition, never the pixels. Both branches must keep the same field order
// and widths; kind is written unsigned and read signed, which keeps negative kinds intact.
void CCtPic::Serialize(Archive& archive) {
    if (archive.IsStoring()) {
        archive << kTag << static_cast<std::uint32_t>(m_kind);
        if (m_kind != 0) {
            archive << static_cast<std::uint32_t>(m_fullWidth) << static_cast<std::uint32_t>(m_fullHeight)
                    << static_cast<std::uint32_t>(StopCount()) << static_cast<std::int32_t>(m_rect.left)
                    << static_cast<std::int32_t>(m_rect.top) << static_cast<std::int32_t>(m_rect.right)
                    << static_cast<std::int32_t>(m_rect.bottom);
            for (int i = 0; i < StopCount(); ++i) {
                archive << static_cast<std::uint32_t>(Stop(i));
            }
        }
        return;
    }
    Reset();
    if (archive.Read<std::uint16_t>() != kTag) {
        throw ArchiveError(ArchiveErrorCause::Generic, "CCtPic tag");
    }
    const auto kind = archive.Read<std::int32_t>();
    if (kind == 0) {
        return;
    }
    const auto width = archive.Read<std::int32_t>();
    const auto height = archive.Read<std::int32_t>();
    const auto count = archive.Read<std::uint32_t>();
    Rect rect;
    archive >> rect.left >> rect.top >> rect.right >> rect.bottom;
    // The count comes from the archive, so the bytes it implies must be there before the vector is
    // allocated; the product is 64-bit so that it cannot wrap.
    archive.RequireRemaining(static_cast<std::uint64_t>(count) * 4);
    std::vector<ColorRef> stops(count);
    for (ColorRef& stop : stops) {
        archive >> stop;
    }
    // The definition is kept so that it is stored back unchanged. One this system can draw has its pixels
    // made as they are drawn, never for the whole stated area at once.
    if (!SetStops(stops)) {
        return;
    }
    m_kind = kind;
    m_fullWidth = width;
    m_fullHeight = height;
    m_rect = rect;
    // A definition that can be drawn has its rectangle cut to the full size: -5..200 across a
    // width of 100 becomes 0..100. Otherwise the rectangle stays as read and m_drawable stays
    // false, so drawing returns 0.
    if (IsDrawable(kind, width, height, stops.size())) {
        const Rect area = Intersect(rect.Normalized(), Rect{0, 0, width, height});
        if (!area.IsEmpty()) {
            m_rect = area;
            m_drawable = true;
        }
    }
}

/*
 * Loads a picture from a file, memory, pixels or an archive, and draws it cropped, scaled,
 * anchored or tiled. The loaders empty the object first; those that take encoded data keep it in
 * m_bytes, and Decode derives m_content and m_himetric from it. Draw works in three units: the
 * caller's logical ones, device pixels for placement, and 0.01 mm for the part of the picture
 * shown. It converts everything while the caller's mapping is in force, then switches to device
 * pixels and renders either straight to the target or through a work bitmap.
 */
#include "formatter/picture.h"

#include <algorithm>
#include <fstream>
#include <utility>

#include "formatter/picture_file_check.h"
#include "formatter/picture_folder.h"
#include "platform/api/graphics.h"
#include "platform/api/render_mode.h"
#include "textlib/file_name_case.h"

const SerializableClass CPic::theClass{"CPic", 1, [] { return std::unique_ptr<Serializable>(new CPic); }};

namespace {

// An inch is 2540 units of 0.01 mm, so 48 pixels at 96 dpi give 1270; the lower limit of 1 keeps
// the divisor from being zero.
int PixelsToHimetric(int pixels, int dpi) {
    return MulDiv(pixels, 2540, std::max(dpi, 1));
}

int HimetricToPixels(int himetric, int dpi) {
    return MulDiv(himetric, dpi, 2540);
}

// The top-left pixel of the anchored placement (1-9) of a part of the box.
Point AnchoredOrigin(int placement, const Rect& box, int width, int height) {
    // Placements run row by row from the top left: 6 gives column 2 and row 1, the right edge at
    // middle height.
    const int column = (placement - 1) % 3;
    const int row = (placement - 1) / 3;
    const int x = column == 0 ? box.left : column == 1 ? box.left + (box.Width() - width) / 2 : box.right - width;
    const int y = row == 0 ? box.top : row == 1 ? box.top + (box.Height() - height) / 2 : box.bottom - height;
    return {x, y};
}

}  // namespace

bool ReadPictureFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    if (!IsSaneBackgroundPicture(path)) {
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // A failed tellg gives -1 and is refused along with the empty file; the upper limit is applied
    // before the buffer is sized.
    if (size <= 0 || static_cast<std::uint64_t>(size) > kMaxBackgroundPictureBytes) {
        return false;
    }
    in.seekg(0);
    bytes.resize(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), size);
    if (in.gcount() != size) {
        bytes.clear();
        return false;
    }
    return true;
}

CPic::CPic(const std::string& path) {
    LoadFile(path);
}

CPic::CPic(std::span<const std::uint8_t> bytes) {
    LoadBytes(bytes);
}

void CPic::Free() {
    m_bytes.clear();
    m_bytes.shrink_to_fit();
    m_content.reset();
    m_himetric = {};
}

// Leaves m_bytes alone on failure, so the caller decides: LoadBytes drops them, Serialize keeps
// them.
bool CPic::Decode() {
    m_content = DecodePictureContent(m_bytes);
    m_himetric = m_content ? m_content->NaturalSize() : Size{};
    return m_content != nullptr;
}

int CPic::LoadBytes(std::span<const std::uint8_t> bytes) {
    // Releases m_bytes before the copy, so the argument must not be a view of it.
    Free();
    m_bytes.assign(bytes.begin(), bytes.end());
    if (m_bytes.empty() || !Decode()) {
        Free();
        return 0;
    }
    return 1;
}

int CPic::LoadPixels(Bitmap pixels, Size himetric) {
    Free();
    // Such a picture has no encoded bytes, so Serialize writes a count of 0 for it.
    m_content = MakeBitmapContent(std::move(pixels), himetric);
    m_himetric = m_content ? m_content->NaturalSize() : Size{};
    return m_content ? 1 : 0;
}

int CPic::LoadFile(const std::string& path) {
    Free();
    std::string target = path;
    if (target.empty()) {
        return 0;
    }
    if (target.front() != '/') {
        const std::string& folder = GetPictureFolder();
        if (folder.empty()) {
            return 0;
        }
        target = folder + "/" + std::string(PictureNameLastPart(target));
    }
    const std::size_t slash = target.rfind('/');
    // Searched from the last slash so that a dot in a folder name doesn't count: /a.b/pic becomes
    // /a.b/pic.jpg.
    if (target.find('.', slash == std::string::npos ? 0 : slash) == std::string::npos) {
        target += ".jpg";
    }
    target = FindFileIgnoringCase(target);
    std::vector<std::uint8_t> bytes;
    if (!ReadPictureFile(target, bytes)) {
        return 0;
    }
    return LoadBytes(bytes);
}

int CPic::LoadDocumentPicture(std::string_view gbkName) {
    Free();
    const std::optional<std::string> path = FindDocumentPicture(gbkName);
    std::vector<std::uint8_t> bytes;
    if (!path || !ReadPictureFile(*path, bytes)) {
        return 0;
    }
    return LoadBytes(bytes);
}

Size CPic::GetSizeLP(DeviceContext* dc) const {
    if (dc == nullptr) {
        return {};
    }
    const Size pixels{HimetricToPixels(m_himetric.cx, dc->GetDeviceCaps(DeviceCap::LogPixelsX)),
                      HimetricToPixels(m_himetric.cy, dc->GetDeviceCaps(DeviceCap::LogPixelsY))};
    return dc->DPtoLPSize(pixels);
}

int CPic::Draw(const DrawInfo& info) const {
    if (!m_content || info.dc == nullptr) {
        return 0;
    }
    DeviceContext& dc = *info.dc;
    const int dpiX = std::max(dc.GetDeviceCaps(DeviceCap::LogPixelsX), 1);
    const int dpiY = std::max(dc.GetDeviceCaps(DeviceCap::LogPixelsY), 1);
    int placement = info.placement;
    // Anchoring and tiling need a full box; without one, or with an unknown placement, 0 stretches
    // the picture instead.
    if (info.width < 1 || info.height < 1 || placement < 0 || placement > 12) {
        placement = 0;
    }

    // The part of the picture to draw, in 0.01 mm from its top-left corner.
    const Size cropOffset = dc.LPtoDPSize({info.cropLeft, info.cropTop});
    const Size cropSize = dc.LPtoDPSize({info.cropWidth, info.cropHeight});
    const int sourceX = PixelsToHimetric(cropOffset.cx, dpiX);
    const int sourceTop = PixelsToHimetric(cropOffset.cy, dpiY);
    const int availableWidth = m_himetric.cx - sourceX;
    const int availableHeight = m_himetric.cy - sourceTop;
    const int cropWidth = PixelsToHimetric(cropSize.cx, dpiX);
    const int cropHeight = PixelsToHimetric(cropSize.cy, dpiY);
    // A crop of 0, or one reaching past the edge, takes what is left: a width of 5000 with an
    // offset of 1000 and a crop of 4500 gives 4000.
    const int sourceWidth = info.cropWidth > 0 && cropWidth < availableWidth ? cropWidth : availableWidth;
    const int sourceHeight = info.cropHeight > 0 && cropHeight < availableHeight ? cropHeight : availableHeight;
    if (sourceWidth <= 0 || sourceHeight <= 0) {
        return 0;
    }
    const Rect source{sourceX, sourceTop, sourceX + sourceWidth, sourceTop + sourceHeight};
    // Kept at 1 or more because the proportional placements divide by these.
    const Size sourcePixels{std::max(1, HimetricToPixels(sourceWidth, dpiX)),
                            std::max(1, HimetricToPixels(sourceHeight, dpiY))};

    Size boxSize{info.width, info.height};
    if (boxSize.cx < 1 || boxSize.cy < 1) {
        const Size natural = dc.DPtoLPSize(sourcePixels);
        boxSize.cx = boxSize.cx < 1 ? natural.cx : boxSize.cx;
        boxSize.cy = boxSize.cy < 1 ? natural.cy : boxSize.cy;
    }
    // Normalized because a mapping whose y axis points up swaps top and bottom.
    const Rect box = dc.LPtoDP(Rect{info.x, info.y, info.x + boxSize.cx, info.y + boxSize.cy}).Normalized();
    if (box.IsEmpty()) {
        return 0;
    }
    const Rect clip = info.clip.IsEmpty() ? Rect{} : dc.LPtoDP(info.clip).Normalized();

    const int saved = UseDevicePixels(dc);
    int result = 0;
    // Only a plain stretch off the printer is rendered in place; a raster operation, another
    // placement or a printer goes through the work bitmap.
    if (theRenderMode != RENDER_PRINTER && info.rop == 0 && placement == 0) {
        result = m_content->Render(dc, box, source) ? 1 : 0;
    } else if (HasGraphics()) {
        Size drawn{box.Width(), box.Height()};
        if (placement == 11 || placement == 12) {
            // The shorter side of the box sets the scale: a 400 x 300 picture in a 100 x 200 box
            // is drawn 100 x 75.
            if (box.Width() < box.Height()) {
                drawn = {box.Width(), std::max(1, MulDiv(sourcePixels.cy, box.Width(), sourcePixels.cx))};
            } else {
                drawn = {std::max(1, MulDiv(sourcePixels.cx, box.Height(), sourcePixels.cy)), box.Height()};
            }
            // From here on 11 is handled as tiling and 12 as centred.
            placement = placement == 11 ? 10 : 5;
        } else if (placement != 0) {
            // Per mille, with 0 meaning natural size; the minimum of 1 also catches negative
            // scales.
            drawn = {info.scaleX ? std::max(1, MulDiv(sourcePixels.cx, info.scaleX, 1000)) : sourcePixels.cx,
                     info.scaleY ? std::max(1, MulDiv(sourcePixels.cy, info.scaleY, 1000)) : sourcePixels.cy};
        }
        std::unique_ptr<DeviceContext> work = GetGraphics().CreateImageDCAtRatio(
            drawn.cx, drawn.cy, dc.GetDeviceCaps(DeviceCap::LogPixelsX), dc.GetSurface().PixelRatio());
        if (work) {
            // Gives a defined colour to parts the picture leaves unpainted, since the whole bitmap
            // is copied.
            work->FillSolidRect(Rect{0, 0, drawn.cx, drawn.cy},
                                info.background == kNoColor ? MakeRgb(255, 255, 255) : info.background);
            if (m_content->Render(*work, Rect{0, 0, drawn.cx, drawn.cy}, source)) {
                const Rop3 rop = info.rop ? info.rop : SRCCOPY;
                if (placement == 0) {
                    dc.BitBlt(box.left, box.top, box.Width(), box.Height(), *work, 0, 0, rop);
                } else if (placement <= 9) {
                    const int w = std::min(drawn.cx, box.Width());
                    const int h = std::min(drawn.cy, box.Height());
                    const Point at = AnchoredOrigin(placement, box, w, h);
                    dc.BitBlt(at.x, at.y, w, h, *work, 0, 0, rop);
                } else {
                    // Both steps are at least 1, so the loops end. The last column and row are cut
                    // to the box: 250 pixels with 100 pixel tiles give 100, 100 and 50.
                    for (int y = box.top; y < box.bottom; y += drawn.cy) {
                        for (int x = box.left; x < box.right; x += drawn.cx) {
                            const Rect tile{x, y, std::min(x + drawn.cx, box.right), std::min(y + drawn.cy, box.bottom)};
                            // Skips tiles that lie wholly outside; one that overlaps clip is
                            // copied whole.
                            if (!clip.IsEmpty() && Intersect(tile, clip).IsEmpty()) {
                                continue;
                            }
                            dc.BitBlt(tile.left, tile.top, tile.Width(), tile.Height(), *work, 0, 0, rop);
                        }
                    }
                }
                result = 1;
            }
        }
    }
    // Every path after UseDevicePixels must reach this, or the caller's mapping stays changed.
    dc.RestoreDC(saved);
    return result;
}

int CPic::DrawAt(DeviceContext* dc, int x, int y) const {
    return Draw(DrawInfo(dc, x, y));
}

void CPic::Serialize(Archive& archive) {
    if (archive.IsStoring()) {
        archive << kTag << static_cast<std::uint32_t>(m_bytes.size());
        if (!m_bytes.empty()) {
            archive.Write(std::span<const std::uint8_t>(m_bytes));
        }
        return;
    }
    Free();
    if (archive.Read<std::uint16_t>() != kTag) {
        throw ArchiveError(ArchiveErrorCause::Generic, "CPic tag");
    }
    const auto count = archive.Read<std::uint32_t>();
    if (count == 0) {
        return;
    }
    archive.RequireRemaining(count);
    m_bytes.resize(count);
    archive.ReadExact(std::span<std::uint8_t>(m_bytes));
    // If this fails the bytes stay, so the picture draws nothing but is stored again unchanged.
    Decode();
}

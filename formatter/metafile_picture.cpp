/*
 * Turns the bytes of a Windows metafile, EMF or WMF, into a picture that can be drawn repeatedly
 * at different sizes. Parse recognises the format, works out the picture's frame and physical
 * size, and walks the records once, keeping a copy of the bytes plus the offset and size of the
 * records worth playing. Render maps a part of the frame onto a destination rectangle and replays
 * that list through a MetafileCanvas, using PlayEmf or PlayWmf according to the kind Parse stored.
 * The canvas carries the drawing state and object table from record to record, so records must be
 * played in file order.
 */
#include "formatter/metafile_picture.h"

#include <algorithm>
#include <cmath>

#include "formatter/byte_reader.h"
#include "formatter/dib_decoder.h"
#include "formatter/metafile_canvas.h"
#include "platform/api/gbk_codec.h"

extern "C" {
#include <uemf.h>
#include <uemf_safe.h>
#include <uwmf.h>
}

namespace {

constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr std::uint32_t kEmfSignature = 0x464D4520;
// More records than any picture holds: a file claiming more is damaged.
constexpr std::size_t kMaxRecords = 8u * 1024 * 1024;

// The low four bits hold the line style; the mask drops the higher bits, where extended pens keep
// cap, join and type flags. A style of 0x10201 therefore gives 1, a dash. Values without a case of
// their own, such as 7, become solid.
PenStyle PenStyleOf(std::uint32_t style) {
    switch (style & 0xF) {
    case 1: return PenStyle::Dash;
    case 2: return PenStyle::Dot;
    case 3: return PenStyle::DashDot;
    case 4: return PenStyle::DashDotDot;
    case 5: return PenStyle::Null;
    case 6: return PenStyle::InsideFrame;
    case 8: return PenStyle::Dot;
    default: return PenStyle::Solid;
    }
}

// Style 1 paints nothing, and style 2 is a hatch as long as its index is one of 0 to 5. Other
// combinations fall back to a solid brush of the same colour, so style 2 with hatch 9 fills solid.
// The mask drops the top byte of the colour, which is not part of its RGB value.
MetafileBrush BrushOf(std::uint32_t style, ColorRef color, std::uint32_t hatch) {
    MetafileBrush brush;
    if (style == 1) {
        brush.brush = Brush::MakeNull();
    } else if (style == 2 && hatch <= 5) {
        brush.brush = Brush::MakeHatch(static_cast<HatchStyle>(hatch), color & 0xFFFFFF);
    } else {
        brush.brush = Brush::MakeSolid(color & 0xFFFFFF);
    }
    return brush;
}

// Builds a brush from a bitmap header and its pixels. When they cannot be decoded the result is a
// mid-grey solid brush rather than a failure, so the caller still has an object to store under the
// index the file gave it.
MetafileBrush PatternBrushOf(std::span<const std::uint8_t> info, std::span<const std::uint8_t> bits) {
    MetafileBrush brush;
    const std::optional<Bitmap> pattern = DecodeDib(info, bits);
    brush.brush = pattern ? Brush::MakePattern(*pattern) : Brush::MakeSolid(MakeRgb(128, 128, 128));
    return brush;
}

// Reads a fixed-width name field: it ends at the first zero unit, after maxUnits units when there
// is no terminator, or at the first read that goes out of range. The zero test and the Ok test
// come before the append, so neither the terminator nor a failed read ends up in the name.
std::string Utf16ToGbk(ByteReader& r, std::size_t offset, std::size_t maxUnits) {
    std::u32string text;
    for (std::size_t i = 0; i < maxUnits; ++i) {
        const std::uint16_t unit = r.U16(offset + 2 * i);
        if (unit == 0 || !r.Ok()) {
            break;
        }
        text.push_back(unit);
    }
    return Utf32ToGbk(text);
}

// Decodes little-endian UTF-16 and keeps the advances in step with the characters. A surrogate
// pair becomes one character whose advance is the sum of both units' advances: D83D DE00 with
// advances 12 and 0 gives U+1F600 with advance 12. Surrogates without a partner are passed through
// as they are, and an odd last byte is ignored.
std::u32string Utf16Text(std::span<const std::uint8_t> bytes, std::vector<double>& advances) {
    std::u32string text;
    std::vector<double> merged;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        char32_t unit = static_cast<char32_t>(bytes[i] | (bytes[i + 1] << 8));
        // The unit index must be taken before i moves past a low surrogate, because the advances
        // are indexed by UTF-16 unit, not by decoded character. Units beyond the end of the list
        // count as zero.
        const std::size_t index = i / 2;
        double advance = index < advances.size() ? advances[index] : 0;
        if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < bytes.size()) {
            const char32_t low = static_cast<char32_t>(bytes[i + 2] | (bytes[i + 3] << 8));
            if (low >= 0xDC00 && low < 0xE000) {
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                advance += index + 1 < advances.size() ? advances[index + 1] : 0;
                i += 2;
            }
        }
        text.push_back(unit);
        merged.push_back(advance);
    }
    // An empty list means the file gave no spacing. It has to stay empty, because replacing it
    // would turn "no advances" into a row of explicit zeros.
    if (!advances.empty()) {
        advances = std::move(merged);
    }
    return text;
}

// The record types the player draws; other records (comments, escapes, OpenGL, palettes' realisation) are
// passed over without being read.
bool IsPlayedEmfRecord(std::uint32_t type) {
    switch (type) {
    case U_EMR_POLYBEZIER:
    case U_EMR_POLYGON:
    case U_EMR_POLYLINE:
    case U_EMR_POLYBEZIERTO:
    case U_EMR_POLYLINETO:
    case U_EMR_POLYBEZIER16:
    case U_EMR_POLYGON16:
    case U_EMR_POLYLINE16:
    case U_EMR_POLYBEZIERTO16:
    case U_EMR_POLYLINETO16:
    case U_EMR_POLYPOLYLINE:
    case U_EMR_POLYPOLYGON:
    case U_EMR_POLYPOLYLINE16:
    case U_EMR_POLYPOLYGON16:
    case U_EMR_SETWINDOWEXTEX:
    case U_EMR_SETWINDOWORGEX:
    case U_EMR_SETVIEWPORTEXTEX:
    case U_EMR_SETVIEWPORTORGEX:
    case U_EMR_SCALEVIEWPORTEXTEX:
    case U_EMR_SCALEWINDOWEXTEX:
    case U_EMR_SETMAPMODE:
    case U_EMR_SETBKMODE:
    case U_EMR_SETPOLYFILLMODE:
    case U_EMR_SETROP2:
    case U_EMR_SETTEXTALIGN:
    case U_EMR_SETTEXTCOLOR:
    case U_EMR_SETBKCOLOR:
    case U_EMR_MOVETOEX:
    case U_EMR_LINETO:
    case U_EMR_EXCLUDECLIPRECT:
    case U_EMR_INTERSECTCLIPRECT:
    case U_EMR_EXTSELECTCLIPRGN:
    case U_EMR_SAVEDC:
    case U_EMR_RESTOREDC:
    case U_EMR_SETWORLDTRANSFORM:
    case U_EMR_MODIFYWORLDTRANSFORM:
    case U_EMR_SELECTOBJECT:
    case U_EMR_CREATEPEN:
    case U_EMR_EXTCREATEPEN:
    case U_EMR_CREATEBRUSHINDIRECT:
    case U_EMR_CREATEDIBPATTERNBRUSHPT:
    case U_EMR_CREATEMONOBRUSH:
    case U_EMR_CREATEPALETTE:
    case U_EMR_DELETEOBJECT:
    case U_EMR_EXTCREATEFONTINDIRECTW:
    case U_EMR_ELLIPSE:
    case U_EMR_RECTANGLE:
    case U_EMR_ROUNDRECT:
    case U_EMR_ARC:
    case U_EMR_CHORD:
    case U_EMR_PIE:
    case U_EMR_ARCTO:
    case U_EMR_BEGINPATH:
    case U_EMR_ENDPATH:
    case U_EMR_CLOSEFIGURE:
    case U_EMR_FILLPATH:
    case U_EMR_STROKEANDFILLPATH:
    case U_EMR_STROKEPATH:
    case U_EMR_ABORTPATH:
    case U_EMR_BITBLT:
    case U_EMR_STRETCHBLT:
    case U_EMR_STRETCHDIBITS:
    case U_EMR_SETDIBITSTODEVICE:
    case U_EMR_EXTTEXTOUTA:
    case U_EMR_EXTTEXTOUTW:
        return true;
    default:
        return false;
    }
}

}  // namespace

// Tries EMF first, then WMF, and returns null when neither header fits or the frame has no area. A
// damaged record further on does not reject the file: the walk stops there and the picture keeps
// the records found so far.
std::shared_ptr<const MetafilePicture> MetafilePicture::Parse(std::span<const std::uint8_t> bytes) {
    ByteReader r(bytes);
    auto picture = std::shared_ptr<MetafilePicture>(new MetafilePicture);
    // A plain WMF of type 1 starts with the words 1 and 9, which read as 0x00090001, so the first
    // comparison already sends it on to the WMF branch. The size must be at least 88 because the
    // device fields read below end at byte 88.
    if (r.U32(0) == 1 && r.U32(40) == kEmfSignature && r.U32(4) >= 88 && r.Ok()) {
        picture->m_kind = Kind::Emf;
        // The frame is in hundredths of a millimetre, while the device size is given both in
        // pixels and in millimetres. Doubles are used so that differences between extreme 32-bit
        // edges do not overflow.
        const double frameLeft = r.I32(24), frameTop = r.I32(28), frameRight = r.I32(32), frameBottom = r.I32(36);
        const double deviceX = r.I32(72), deviceY = r.I32(76), mmX = r.I32(80), mmY = r.I32(84);
        if (!r.Ok() || frameRight <= frameLeft || frameBottom <= frameTop) {
            return nullptr;
        }
        // The resolution comes from the device the file was recorded on. If the header has no
        // usable size the horizontal value falls back to 96 dpi, and the vertical one falls back
        // to the horizontal.
        picture->m_pixelsPerMm = deviceX > 0 && mmX > 0 ? deviceX / mmX : 96 / 25.4;
        const double ppmmY = deviceY > 0 && mmY > 0 ? deviceY / mmY : picture->m_pixelsPerMm;
        // Converts the frame to device pixels. With 1920 pixels over 480 mm there are 4 pixels per
        // mm, so a frame 10000 units wide, which is 100 mm, becomes 400 pixels.
        picture->m_frameLeft = frameLeft / 100 * picture->m_pixelsPerMm;
        picture->m_frameTop = frameTop / 100 * ppmmY;
        picture->m_frameWidth = (frameRight - frameLeft) / 100 * picture->m_pixelsPerMm;
        picture->m_frameHeight = (frameBottom - frameTop) / 100 * ppmmY;
        // Two 32-bit edges can lie more than four thousand million apart, so the size is capped at
        // 1e9 before it is narrowed to int.
        picture->m_himetric = {static_cast<int>(std::min(frameRight - frameLeft, 1e9)),
                               static_cast<int>(std::min(frameBottom - frameTop, 1e9))};
        // The copy is made before the walk because records are stored as offsets into it and
        // replayed from it later, when the caller's bytes may be gone.
        picture->m_bytes.assign(bytes.begin(), bytes.end());
        std::size_t offset = 0;
        while (offset + 8 <= picture->m_bytes.size() && picture->m_records.size() < kMaxRecords) {
            ByteReader rr(picture->m_bytes);
            const std::uint32_t type = rr.U32(offset);
            const std::uint32_t size = rr.U32(offset + 4);
            // A size below 8 could not cover the type and size fields, and a size of 0 would keep
            // the loop at the same offset for ever. The last test subtracts instead of adding, so
            // a huge size cannot wrap round and pass.
            if (size < 8 || size % 4 != 0 || size > picture->m_bytes.size() - offset) {
                break;
            }
            // The library check runs only for types the player draws, so a malformed record of
            // another type does not matter as long as its size is plausible. A played type that
            // fails the check is left out, and the walk goes on behind it.
            if (IsPlayedEmfRecord(type) &&
                U_emf_record_safe(reinterpret_cast<const char*>(picture->m_bytes.data() + offset))) {
                picture->m_records.push_back({offset, size});
            }
            offset += size;
            // The end record is tested after the step and is not stored, since it is not among the
            // played types. Bytes behind it are ignored.
            if (type == U_EMR_EOF) {
                break;
            }
        }
        return picture;
    }

    // WMF, placeable or plain.
    std::size_t header = 0;
    bool placeable = false;
    double left = 0, top = 0, width = 0, height = 0;
    // Units per inch for a file without a placeable header: 1440, so one unit is a twentieth of a
    // point.
    int inch = 1440;
    if (r.U32(0) == kPlaceableKey) {
        placeable = true;
        // The corners may be given in either order, so the smaller coordinate becomes the origin
        // and the size is the absolute difference. The box 500,0 to 100,300 gives left 100 and
        // width 400.
        const int l = r.I16(6), t = r.I16(8), rr = r.I16(10), b = r.I16(12);
        inch = r.U16(14);
        left = std::min(l, rr), top = std::min(t, b);
        width = std::abs(rr - l), height = std::abs(b - t);
        // The placeable header takes 22 bytes, and the standard header follows directly behind it.
        header = 22;
    }
    // Without a magic number, a plain WMF is recognised by its type, 1 or 2, together with its
    // header length of 9 words.
    const int type = r.U16(header);
    const int headerWords = r.U16(header + 2);
    if (!r.Ok() || (type != 1 && type != 2) || headerWords != 9) {
        return nullptr;
    }
    {
        // The library checks both headers against the end of the data. The two structures it fills
        // are needed just for this call; the values used in this method come from the reader.
        U_WMRPLACEABLE placeableHeader;
        U_WMRHEADER standardHeader;
        if (!wmfheader_get(reinterpret_cast<const char*>(bytes.data()),
                           reinterpret_cast<const char*>(bytes.data() + bytes.size()), &placeableHeader,
                           &standardHeader)) {
            return nullptr;
        }
    }
    picture->m_kind = Kind::Wmf;
    picture->m_bytes.assign(bytes.begin(), bytes.end());
    const char* limit = reinterpret_cast<const char*>(picture->m_bytes.data() + picture->m_bytes.size());
    // The first record starts after the 18-byte standard header, at 18 in a plain file and at 40
    // in a placeable one.
    std::size_t offset = header + 18;
    bool haveOrg = false, haveExt = false;
    double orgX = 0, orgY = 0, extX = 0, extY = 0;
    while (offset + 6 <= picture->m_bytes.size() && picture->m_records.size() < kMaxRecords) {
        ByteReader rr(picture->m_bytes);
        // Record sizes count 16-bit words. Doubling is done in 64 bits because a 32-bit result
        // could wrap to a small value that passes the test below. The smallest record is 3 words:
        // a 4-byte size and a 2-byte function.
        const std::uint64_t size = static_cast<std::uint64_t>(rr.U32(offset)) * 2;
        const std::uint16_t function = rr.U16(offset + 4);
        if (size < 6 || size > picture->m_bytes.size() - offset) {
            break;
        }
        if (function == 0) {
            break;
        }
        if (U_WMRRECSAFE_get(reinterpret_cast<const char*>(picture->m_bytes.data() + offset), limit)) {
            picture->m_records.push_back({offset, static_cast<std::size_t>(size)});
            // The first window origin and extent are remembered in case there is no placeable
            // header to give the frame. Later ones are ignored here because they change the
            // mapping in the middle of the drawing. The y value is stored before the x value.
            if (function == 0x020B && !haveOrg && size >= 10) {
                orgY = rr.I16(offset + 6), orgX = rr.I16(offset + 8), haveOrg = true;
            } else if (function == 0x020C && !haveExt && size >= 10) {
                extY = rr.I16(offset + 6), extX = rr.I16(offset + 8), haveExt = true;
            }
        }
        offset += static_cast<std::size_t>(size);
    }
    if (!placeable) {
        // A plain file carries no size of its own, so without a window extent there is nothing to
        // scale the picture by.
        if (!haveExt || extX == 0 || extY == 0) {
            return nullptr;
        }
        // An extent may be negative when an axis is flipped. Origin 100 with extent -400 covers
        // -300 to 100, so left is -300 and the width is 400.
        left = std::min(orgX, orgX + extX), top = std::min(orgY, orgY + extY);
        width = std::fabs(extX), height = std::fabs(extY);
    }
    if (width <= 0 || height <= 0) {
        return nullptr;
    }
    // Guards the divisions below against a placeable header that gives zero units per inch.
    if (inch <= 0) {
        inch = 1440;
    }
    picture->m_frameLeft = left, picture->m_frameTop = top, picture->m_frameWidth = width,
    picture->m_frameHeight = height;
    // The size in hundredths of a millimetre: 720 units at 1440 per inch make 1270, half an inch.
    // It is kept at 1 or more because Render divides by it.
    picture->m_himetric = {std::max(1, static_cast<int>(width * 2540 / inch)),
                           std::max(1, static_cast<int>(height * 2540 / inch))};
    // For a WMF this is logical units per millimetre, the same unit as the frame, so the canvas
    // gets a scale that matches the coordinates it is fed.
    picture->m_pixelsPerMm = inch / 25.4;
    return picture;
}

// The source rectangle is in hundredths of a millimetre, measured from the top left of the
// picture, not from the file's own origin. Returns false when there is nothing to draw; otherwise
// the result is true even if some records were skipped during play.
bool MetafilePicture::Render(DeviceContext& dc, const Rect& dest, const Rect& source) const {
    if (dest.IsEmpty() || source.Width() <= 0 || source.Height() <= 0) {
        return false;
    }
    // The part of the frame the source names, mapped onto the destination.
    const double sx = m_frameLeft + source.left * m_frameWidth / m_himetric.cx;
    const double sy = m_frameTop + source.top * m_frameHeight / m_himetric.cy;
    const double sw = source.Width() * m_frameWidth / m_himetric.cx;
    const double sh = source.Height() * m_frameHeight / m_himetric.cy;
    Affine toTarget;
    toTarget.m11 = dest.Width() / sw;
    toTarget.m22 = dest.Height() / sh;
    toTarget.dx = dest.left - sx * toTarget.m11;
    toTarget.dy = dest.top - sy * toTarget.m22;
    // The clip keeps records that draw outside the named part from spilling over the destination.
    // Saving first lets the caller get back its own clip and state.
    const int saved = dc.SaveDC();
    dc.IntersectClipRect(dest);
    {
        MetafileCanvas canvas(dc, toTarget, m_pixelsPerMm);
        if (m_kind == Kind::Emf) {
            PlayEmf(canvas);
        } else {
            // Mode 8 is the anisotropic mapping, where the two axes scale independently. Window
            // and viewport start out equal to the frame, so logical units match frame units until
            // a record changes the window; a new window is then stretched over the same frame. The
            // viewport has to be set before FixViewport is called.
            canvas.SetMapMode(8);
            canvas.SetWindowOrg(m_frameLeft, m_frameTop);
            canvas.SetWindowExt(m_frameWidth, m_frameHeight);
            canvas.SetViewportOrg(m_frameLeft, m_frameTop);
            canvas.SetViewportExt(m_frameWidth, m_frameHeight);
            canvas.FixViewport();
            PlayWmf(canvas);
        }
    }
    dc.RestoreDC(saved);
    return true;
}

// Each record gets its own reader over just its bytes, so the offsets below count from the start
// of the record and include the 8 bytes of type and size. A break inside a case skips that one
// record and play continues.
void MetafilePicture::PlayEmf(MetafileCanvas& canvas) const {
    const std::span<const std::uint8_t> all(m_bytes);
    for (const Record& record : m_records) {
        ByteReader r(all.subspan(record.offset, record.size));
        const std::uint32_t type = r.U32(0);
        // Appends points as alternating x and y. The whole array must fit in the record before the
        // loop starts, so a false count cannot cause a huge allocation or a partly read shape.
        const auto points32 = [&](std::size_t countAt, std::size_t at, std::vector<double>& xy) {
            const std::uint32_t count = r.U32(countAt);
            if (!r.Has(at, static_cast<std::size_t>(count) * 8)) {
                return false;
            }
            for (std::uint32_t i = 0; i < count; ++i) {
                xy.push_back(r.I32(at + i * 8));
                xy.push_back(r.I32(at + i * 8 + 4));
            }
            return true;
        };
        // Same as points32, for points stored as two 16-bit values, 4 bytes each.
        const auto points16 = [&](std::size_t countAt, std::size_t at, std::vector<double>& xy) {
            const std::uint32_t count = r.U32(countAt);
            if (!r.Has(at, static_cast<std::size_t>(count) * 4)) {
                return false;
            }
            for (std::uint32_t i = 0; i < count; ++i) {
                xy.push_back(r.I16(at + i * 4));
                xy.push_back(r.I16(at + i * 4 + 2));
            }
            return true;
        };
        const auto rect = [&](std::size_t at) {
            return Rect{r.I32(at), r.I32(at + 4), r.I32(at + 8), r.I32(at + 12)};
        };
        const auto xform = [&](std::size_t at) {
            Affine a;
            a.m11 = r.F32(at), a.m12 = r.F32(at + 4), a.m21 = r.F32(at + 8), a.m22 = r.F32(at + 12);
            a.dx = r.F32(at + 16), a.dy = r.F32(at + 20);
            // The floats come straight from the file. A single infinity or NaN would spread to
            // every coordinate it touches, so such a matrix is replaced as a whole by a default
            // Affine.
            const double values[] = {a.m11, a.m12, a.m21, a.m22, a.dx, a.dy};
            return std::all_of(std::begin(values), std::end(values), [](double v) { return std::isfinite(v); })
                       ? a
                       : Affine{};
        };
        std::vector<double> xy;
        switch (type) {
        case U_EMR_POLYBEZIER:
        case U_EMR_POLYGON:
        case U_EMR_POLYLINE:
        case U_EMR_POLYBEZIERTO:
        case U_EMR_POLYLINETO:
        case U_EMR_POLYBEZIER16:
        case U_EMR_POLYGON16:
        case U_EMR_POLYLINE16:
        case U_EMR_POLYBEZIERTO16:
        case U_EMR_POLYLINETO16: {
            // Within this group the 16-bit types have the higher numbers, so one comparison
            // separates the two point formats.
            const bool small = type >= U_EMR_POLYBEZIER16;
            if (!(small ? points16(24, 28, xy) : points32(24, 28, xy))) {
                break;
            }
            // Both ranges list the shapes in the same order, so a 16-bit type can be shifted onto
            // its 32-bit twin: 87 - 85 + 2 gives 4, the polyline.
            const std::uint32_t kind = small ? type - U_EMR_POLYBEZIER16 + U_EMR_POLYBEZIER : type;
            if (kind == U_EMR_POLYBEZIER) canvas.PolyBezier(xy, false);
            else if (kind == U_EMR_POLYGON) canvas.Polygon(xy);
            else if (kind == U_EMR_POLYLINE) canvas.Polyline(xy, false);
            else if (kind == U_EMR_POLYBEZIERTO) canvas.PolyBezier(xy, true);
            else canvas.Polyline(xy, true);
            break;
        }
        case U_EMR_POLYPOLYLINE:
        case U_EMR_POLYPOLYGON:
        case U_EMR_POLYPOLYLINE16:
        case U_EMR_POLYPOLYGON16: {
            const bool small = type == U_EMR_POLYPOLYLINE16 || type == U_EMR_POLYPOLYGON16;
            const std::uint32_t polys = r.U32(24);
            const std::uint32_t count = r.U32(28);
            if (!r.Has(32, static_cast<std::size_t>(polys) * 4)) {
                break;
            }
            std::vector<std::uint32_t> counts;
            for (std::uint32_t i = 0; i < polys; ++i) {
                counts.push_back(r.U32(32 + i * 4));
            }
            // The points follow the table of per-polygon counts, so their position depends on the
            // number of polygons: with 3 of them the table takes 12 bytes and the points begin at
            // 44.
            const std::size_t at = 32 + static_cast<std::size_t>(polys) * 4;
            const std::size_t step = small ? 4 : 8;
            if (!r.Has(at, static_cast<std::size_t>(count) * step)) {
                break;
            }
            for (std::uint32_t i = 0; i < count; ++i) {
                xy.push_back(small ? r.I16(at + i * 4) : r.I32(at + i * 8));
                xy.push_back(small ? r.I16(at + i * 4 + 2) : r.I32(at + i * 8 + 4));
            }
            if (type == U_EMR_POLYPOLYGON || type == U_EMR_POLYPOLYGON16) {
                canvas.PolyPolygon(xy, counts);
            } else {
                canvas.PolyPolyline(xy, counts);
            }
            break;
        }
        case U_EMR_SETWINDOWEXTEX: canvas.SetWindowExt(r.I32(8), r.I32(12)); break;
        case U_EMR_SETWINDOWORGEX: canvas.SetWindowOrg(r.I32(8), r.I32(12)); break;
        case U_EMR_SETVIEWPORTEXTEX: canvas.SetViewportExt(r.I32(8), r.I32(12)); break;
        case U_EMR_SETVIEWPORTORGEX: canvas.SetViewportOrg(r.I32(8), r.I32(12)); break;
        case U_EMR_SCALEVIEWPORTEXTEX: canvas.ScaleViewportExt(r.I32(8), r.I32(12), r.I32(16), r.I32(20)); break;
        case U_EMR_SCALEWINDOWEXTEX: canvas.ScaleWindowExt(r.I32(8), r.I32(12), r.I32(16), r.I32(20)); break;
        case U_EMR_SETMAPMODE: canvas.SetMapMode(static_cast<int>(r.U32(8))); break;
        case U_EMR_SETBKMODE: canvas.SetBkMode(static_cast<int>(r.U32(8))); break;
        case U_EMR_SETPOLYFILLMODE: canvas.SetPolyFillMode(static_cast<int>(r.U32(8))); break;
        case U_EMR_SETROP2: canvas.SetRop2(static_cast<int>(r.U32(8))); break;
        case U_EMR_SETTEXTALIGN: canvas.SetTextAlign(r.U32(8)); break;
        case U_EMR_SETTEXTCOLOR: canvas.SetTextColor(r.U32(8) & 0xFFFFFF); break;
        case U_EMR_SETBKCOLOR: canvas.SetBkColor(r.U32(8) & 0xFFFFFF); break;
        case U_EMR_MOVETOEX: canvas.MoveTo(r.I32(8), r.I32(12)); break;
        case U_EMR_LINETO: canvas.LineTo(r.I32(8), r.I32(12)); break;
        case U_EMR_EXCLUDECLIPRECT: {
            const Rect c = rect(8);
            canvas.ExcludeClipRect(c.left, c.top, c.right, c.bottom);
            break;
        }
        case U_EMR_INTERSECTCLIPRECT: {
            const Rect c = rect(8);
            canvas.IntersectClipRect(c.left, c.top, c.right, c.bottom);
            break;
        }
        case U_EMR_EXTSELECTCLIPRGN: {
            const std::uint32_t bytes = r.U32(8);
            const int mode = static_cast<int>(r.U32(12));
            std::vector<Rect> rects;
            // The region data starts at 16 with a 32-byte header that holds the rectangle count at
            // its own offset 8; the rectangles begin at 48. A block too short for that header
            // gives an empty list, which is still passed on with the mode.
            if (bytes >= 32) {
                const std::uint32_t count = r.U32(16 + 8);
                if (r.Has(16 + 32, static_cast<std::size_t>(count) * 16)) {
                    for (std::uint32_t i = 0; i < count; ++i) {
                        rects.push_back(rect(16 + 32 + i * 16));
                    }
                }
            }
            canvas.SelectClipRects(rects, mode);
            break;
        }
        case U_EMR_SAVEDC: canvas.SaveDC(); break;
        case U_EMR_RESTOREDC: canvas.RestoreDC(r.I32(8)); break;
        case U_EMR_SETWORLDTRANSFORM: canvas.SetWorldTransform(xform(8)); break;
        case U_EMR_MODIFYWORLDTRANSFORM: canvas.ModifyWorldTransform(xform(8), static_cast<int>(r.U32(32))); break;
        case U_EMR_SELECTOBJECT: {
            const std::uint32_t index = r.U32(8);
            // The top bit tells system objects from the file's own: 0x80000005 selects stock
            // object 5, while plain 5 selects what a create record stored at index 5.
            if (index & 0x80000000u) {
                canvas.SelectStockObject(index & 0x7FFFFFFFu);
            } else {
                canvas.SelectObject(index);
            }
            break;
        }
        case U_EMR_CREATEPEN:
            // The width is stored as a point, of which x counts; that is why the colour sits at 24
            // and not at 20.
            canvas.SetObject(r.U32(8), MetafilePen{PenStyleOf(r.U32(12)), static_cast<double>(r.I32(16)),
                                                   r.U32(24) & 0xFFFFFF});
            break;
        case U_EMR_EXTCREATEPEN:
            canvas.SetObject(r.U32(8), MetafilePen{PenStyleOf(r.U32(28)), static_cast<double>(r.U32(32)),
                                                   r.U32(40) & 0xFFFFFF});
            break;
        case U_EMR_CREATEBRUSHINDIRECT: canvas.SetObject(r.U32(8), BrushOf(r.U32(12), r.U32(16), r.U32(20))); break;
        case U_EMR_CREATEDIBPATTERNBRUSHPT:
        case U_EMR_CREATEMONOBRUSH:
            // Offsets and sizes of the header and the pixels are stored in the record and count
            // from its start, which is where this reader begins.
            canvas.SetObject(r.U32(8), PatternBrushOf(r.Span(r.U32(16), r.U32(20)), r.Span(r.U32(24), r.U32(28))));
            break;
        // Palettes are not applied, but a placeholder takes the index so that later records
        // selecting or deleting it refer to an existing object.
        case U_EMR_CREATEPALETTE: canvas.SetObject(r.U32(8), MetafileOtherObject{}); break;
        case U_EMR_DELETEOBJECT: canvas.DeleteObject(r.U32(8)); break;
        case U_EMR_EXTCREATEFONTINDIRECTW: {
            MetafileFont font;
            font.desc.height = r.I32(12);
            font.desc.width = r.I32(16);
            font.desc.escapement = r.I32(20);
            font.desc.orientation = r.I32(24);
            // A weight of 0 means "don't care" in a logical font. Negative values are clamped to 0
            // first and so end up as normal weight too.
            font.desc.weight = std::clamp(r.I32(28), 0, 1000);
            if (font.desc.weight == 0) {
                font.desc.weight = kFontWeightNormal;
            }
            font.desc.italic = r.U8(32) != 0;
            font.desc.underline = r.U8(33) != 0;
            font.desc.strikeOut = r.U8(34) != 0;
            font.charset = r.U8(35);
            font.desc.faceName = Utf16ToGbk(r, 40, 32);
            canvas.SetObject(r.U32(8), font);
            break;
        }
        case U_EMR_ELLIPSE: {
            const Rect c = rect(8);
            canvas.Ellipse(c.left, c.top, c.right, c.bottom);
            break;
        }
        case U_EMR_RECTANGLE: {
            const Rect c = rect(8);
            canvas.Rectangle(c.left, c.top, c.right, c.bottom);
            break;
        }
        case U_EMR_ROUNDRECT: {
            const Rect c = rect(8);
            canvas.RoundRect(c.left, c.top, c.right, c.bottom, r.I32(24), r.I32(28));
            break;
        }
        case U_EMR_ARC:
        case U_EMR_CHORD:
        case U_EMR_PIE:
        case U_EMR_ARCTO: {
            const Rect c = rect(8);
            // The last argument chooses how the curve is closed: 0 leaves it open, 1 joins the
            // ends with a chord, 2 joins them to the centre as a pie.
            canvas.Arc(c.left, c.top, c.right, c.bottom, r.I32(24), r.I32(28), r.I32(32), r.I32(36),
                       type == U_EMR_CHORD ? 1 : type == U_EMR_PIE ? 2 : 0);
            break;
        }
        case U_EMR_BEGINPATH: canvas.BeginPath(); break;
        case U_EMR_ENDPATH: canvas.EndPath(); break;
        case U_EMR_CLOSEFIGURE: canvas.CloseFigure(); break;
        case U_EMR_FILLPATH: canvas.FillPath(); break;
        case U_EMR_STROKEANDFILLPATH: canvas.StrokeAndFillPath(); break;
        case U_EMR_STROKEPATH: canvas.StrokePath(); break;
        case U_EMR_ABORTPATH: canvas.AbortPath(); break;
        case U_EMR_BITBLT:
        case U_EMR_STRETCHBLT: {
            const double x = r.I32(24), y = r.I32(28), w = r.I32(32), h = r.I32(36);
            const Rop3 rop = r.U32(40);
            const int srcX = r.I32(44), srcY = r.I32(48);
            const std::uint32_t bmiOffset = r.U32(84), bmiSize = r.U32(88), bitsOffset = r.U32(92),
                                bitsSize = r.U32(96);
            // Without a bitmap the raster operation works on the brush and the destination alone,
            // as in a plain fill, so a null source is passed. This differs from a bitmap that is
            // present but cannot be decoded, which draws nothing.
            if (bmiSize == 0) {
                canvas.StretchBitmap(x, y, w, h, nullptr, {}, rop);
                break;
            }
            const std::optional<Bitmap> bitmap = DecodeDib(r.Span(bmiOffset, bmiSize), r.Span(bitsOffset, bitsSize));
            if (bitmap) {
                // Only the stretching record stores a source size. The plain copy is one to one,
                // so its destination size serves for both.
                const int srcW = type == U_EMR_STRETCHBLT ? r.I32(100) : static_cast<int>(w);
                const int srcH = type == U_EMR_STRETCHBLT ? r.I32(104) : static_cast<int>(h);
                canvas.StretchBitmap(x, y, w, h, &*bitmap, Rect{srcX, srcY, srcX + srcW, srcY + srcH}, rop);
            }
            break;
        }
        case U_EMR_STRETCHDIBITS:
        case U_EMR_SETDIBITSTODEVICE: {
            const double x = r.I32(24), y = r.I32(28);
            const int srcX = r.I32(32), srcY = r.I32(36), srcW = r.I32(40), srcH = r.I32(44);
            const std::optional<Bitmap> bitmap = DecodeDib(r.Span(r.U32(48), r.U32(52)), r.Span(r.U32(56), r.U32(60)));
            if (!bitmap) {
                break;
            }
            // The two records share their layout up to byte 64. After that, only the stretching
            // one has a raster operation and a destination size; the other copies at the source's
            // size, and its bytes at 68 mean something else.
            const bool stretch = type == U_EMR_STRETCHDIBITS;
            const double w = stretch ? r.I32(72) : srcW;
            const double h = stretch ? r.I32(76) : srcH;
            const Rop3 rop = stretch ? r.U32(68) : SRCCOPY;
            // The source's y is counted from the bottom row of the bitmap.
            const int top = bitmap->Height() - (srcY + srcH);
            canvas.StretchBitmap(x, y, w, h, &*bitmap, Rect{srcX, top, srcX + srcW, top + srcH}, rop);
            break;
        }
        case U_EMR_EXTTEXTOUTA:
        case U_EMR_EXTTEXTOUTW: {
            const double x = r.I32(36), y = r.I32(40);
            // The cap bounds the memory used for the advances, whatever count the record claims.
            const std::uint32_t count = std::min<std::uint32_t>(r.U32(44), 0x10000);
            const std::uint32_t stringOffset = r.U32(48);
            const unsigned options = r.U32(52);
            const Rect clip = rect(56);
            const std::uint32_t dxOffset = r.U32(72);
            const bool wide = type == U_EMR_EXTTEXTOUTW;
            const std::span<const std::uint8_t> text = r.Span(stringOffset, static_cast<std::size_t>(count) * (wide ? 2 : 1));
            std::vector<double> advances;
            // Zero means the record has no spacing array. If the array does not fit, the text is
            // still drawn, with no advances given.
            if (dxOffset != 0 && r.Has(dxOffset, static_cast<std::size_t>(count) * 4)) {
                for (std::uint32_t i = 0; i < count; ++i) {
                    advances.push_back(r.I32(dxOffset + i * 4));
                }
            }
            // The rectangle field is there in each of these records, but it has a meaning only
            // when one of the two flags asks for filling or clipping.
            const Rect* clipRect = (options & (ETO_OPAQUE | ETO_CLIPPED)) ? &clip : nullptr;
            if (wide) {
                // Utf16Text also shortens the advances where it joins surrogates, so it must run
                // before both are handed to the canvas. Byte text goes on undecoded.
                const std::u32string chars = Utf16Text(text, advances);
                canvas.TextOut(x, y, chars, advances, options, clipRect);
            } else {
                canvas.TextOutBytes(x, y, std::string_view(reinterpret_cast<const char*>(text.data()), text.size()),
                                    advances, options, clipRect);
            }
            break;
        }
        default: break;
        }
    }
}

// Plays WMF records, whose parameters follow a 6-byte header of size and function. No case here
// changes the map mode or the viewport, since Render has already set both from the frame.
void MetafilePicture::PlayWmf(MetafileCanvas& canvas) const {
    const std::span<const std::uint8_t> all(m_bytes);
    for (const Record& record : m_records) {
        ByteReader r(all.subspan(record.offset, record.size));
        const std::uint16_t function = r.U16(4);
        // Reads the signed 16-bit parameter at a word index. Most calls store their arguments last
        // first, so s(0) is y and s(1) is x, and a rectangle's left, top, right and bottom are
        // s(3), s(2), s(1) and s(0).
        const auto s = [&](std::size_t word) { return static_cast<double>(r.I16(6 + 2 * word)); };
        // Unlike in EMF, create records carry no index: an object goes into the first free slot,
        // and later records refer to it by that slot number. Skipping one creation would shift the
        // numbers of those that follow.
        const auto newObject = [&](MetafileObject object) {
            canvas.SetObject(canvas.FirstFreeObject(), std::move(object));
        };
        switch (function) {
        case 0x0201: canvas.SetBkColor(r.U32(6) & 0xFFFFFF); break;
        case 0x0102: canvas.SetBkMode(r.U16(6)); break;
        case 0x0104: canvas.SetRop2(r.U16(6)); break;
        case 0x0106: canvas.SetPolyFillMode(r.U16(6)); break;
        case 0x012E: canvas.SetTextAlign(r.U16(6)); break;
        case 0x0209: canvas.SetTextColor(r.U32(6) & 0xFFFFFF); break;
        case 0x020B: canvas.SetWindowOrg(s(1), s(0)); break;
        case 0x020C: canvas.SetWindowExt(s(1), s(0)); break;
        case 0x020F: canvas.OffsetWindowOrg(s(1), s(0)); break;
        case 0x0410:
            // Also stored last first: the x numerator is at 12 and its divisor at 10, then the y
            // pair at 8 and 6.
            canvas.ScaleWindowExt(r.I16(12), r.I16(10), r.I16(8), r.I16(6));
            break;
        case 0x0213: canvas.LineTo(s(1), s(0)); break;
        case 0x0214: canvas.MoveTo(s(1), s(0)); break;
        case 0x0415: canvas.ExcludeClipRect(s(3), s(2), s(1), s(0)); break;
        case 0x0416: canvas.IntersectClipRect(s(3), s(2), s(1), s(0)); break;
        case 0x0817:
        case 0x081A:
        case 0x0830:
            // The bounding box comes from s(7) to s(4), the start point from s(3) and s(2), and
            // the end point from s(1) and s(0). The closing modes are those used in PlayEmf.
            canvas.Arc(s(7), s(6), s(5), s(4), s(3), s(2), s(1), s(0),
                       function == 0x0830 ? 1 : function == 0x081A ? 2 : 0);
            break;
        case 0x0418: canvas.Ellipse(s(3), s(2), s(1), s(0)); break;
        case 0x041B: canvas.Rectangle(s(3), s(2), s(1), s(0)); break;
        case 0x061C: canvas.RoundRect(s(5), s(4), s(3), s(2), s(1), s(0)); break;
        case 0x001E: canvas.SaveDC(); break;
        case 0x0127: canvas.RestoreDC(r.I16(6)); break;
        case 0x0324:
        case 0x0325: {
            // The count is signed, and a negative one is treated as no points. Point arrays are
            // not reversed: x comes before y here.
            const int count = std::max<int>(r.I16(6), 0);
            if (!r.Has(8, static_cast<std::size_t>(count) * 4)) {
                break;
            }
            std::vector<double> xy;
            for (int i = 0; i < count; ++i) {
                xy.push_back(r.I16(8 + i * 4));
                xy.push_back(r.I16(10 + i * 4));
            }
            if (function == 0x0324) {
                canvas.Polygon(xy);
            } else {
                canvas.Polyline(xy, false);
            }
            break;
        }
        case 0x0538: {
            const int polys = r.U16(6);
            if (!r.Has(8, static_cast<std::size_t>(polys) * 2)) {
                break;
            }
            std::vector<std::uint32_t> counts;
            // The record stores no total, so it is summed from the counts. Two polygons of 3 and 4
            // points have their table at 8, their points at 12, and need 28 bytes of points.
            std::size_t total = 0;
            for (int i = 0; i < polys; ++i) {
                counts.push_back(r.U16(8 + i * 2));
                total += counts.back();
            }
            const std::size_t at = 8 + static_cast<std::size_t>(polys) * 2;
            if (!r.Has(at, total * 4)) {
                break;
            }
            std::vector<double> xy;
            for (std::size_t i = 0; i < total; ++i) {
                xy.push_back(r.I16(at + i * 4));
                xy.push_back(r.I16(at + i * 4 + 2));
            }
            canvas.PolyPolygon(xy, counts);
            break;
        }
        case 0x012D: canvas.SelectObject(r.U16(6)); break;
        case 0x01F0: canvas.DeleteObject(r.U16(6)); break;
        case 0x02FA: newObject(MetafilePen{PenStyleOf(r.U16(6)), s(1), r.U32(12) & 0xFFFFFF}); break;
        case 0x02FC: newObject(BrushOf(r.U16(6), r.U32(8), r.U16(12))); break;
        case 0x0142: {
            // The packed bitmap begins at 10, after two words. The size test keeps the unsigned
            // subtraction from wrapping in a shorter record.
            const std::optional<Bitmap> pattern = DecodePackedDib(r.Span(10, record.size > 10 ? record.size - 10 : 0));
            MetafileBrush brush;
            brush.brush = pattern ? Brush::MakePattern(*pattern) : Brush::MakeSolid(MakeRgb(128, 128, 128));
            newObject(brush);
            break;
        }
        case 0x02FB: {
            MetafileFont font;
            font.desc.height = r.I16(6);
            font.desc.width = r.I16(8);
            font.desc.escapement = r.I16(10);
            font.desc.orientation = r.I16(12);
            font.desc.weight = std::clamp<int>(r.I16(14), 0, 1000);
            if (font.desc.weight == 0) {
                font.desc.weight = kFontWeightNormal;
            }
            font.desc.italic = r.U8(16) != 0;
            font.desc.underline = r.U8(17) != 0;
            font.desc.strikeOut = r.U8(18) != 0;
            font.charset = r.U8(19);
            std::string face;
            // The name takes at most 32 bytes and ends at a zero or at the end of the record,
            // since a short name may be stored without the full field.
            for (std::size_t i = 24; i < record.size && i < 24 + 32 && r.U8(i) != 0; ++i) {
                face.push_back(static_cast<char>(r.U8(i)));
            }
            // Charset 134 is GB2312, whose bytes already fit the GBK that faceName holds. For
            // other charsets each byte is taken as one code point and converted.
            if (font.charset != 134) {
                std::u32string wide(face.begin(), face.end());
                for (char32_t& c : wide) {
                    // Where char is signed, widening 0xE9 gives 0xFFFFFFE9; the mask brings it
                    // back to 0xE9.
                    c &= 0xFF;
                }
                face = Utf32ToGbk(wide);
            }
            font.desc.faceName = face;
            newObject(font);
            break;
        }
        case 0x00F7:
        case 0x06FF:
        // These objects are not drawn, but each must still occupy a slot, or the objects created
        // after it would get the wrong numbers.
        case 0x01F9: newObject(MetafileOtherObject{}); break;
        case 0x0521: {
            const int count = std::max<int>(r.I16(6), 0);
            // The string is padded to an even length and the position follows it. With 5
            // characters the padding makes 6 bytes, so y is at 14 and x at 16.
            const std::size_t padded = static_cast<std::size_t>(count + 1) / 2 * 2;
            const std::span<const std::uint8_t> text = r.Span(8, static_cast<std::size_t>(count));
            const double y = r.I16(8 + padded), x = r.I16(10 + padded);
            if (r.Ok()) {
                canvas.TextOutBytes(x, y, std::string_view(reinterpret_cast<const char*>(text.data()), text.size()),
                                    {}, 0, nullptr);
            }
            break;
        }
        case 0x0A32: {
            const double y = r.I16(6), x = r.I16(8);
            const int count = std::max<int>(r.I16(10), 0);
            const unsigned options = r.U16(12);
            std::size_t at = 14;
            Rect clip;
            const bool hasRect = options & (ETO_OPAQUE | ETO_CLIPPED);
            // Here the rectangle is stored only when a flag asks for it, so the text starts at 22
            // with it and at 14 without.
            if (hasRect) {
                clip = Rect{r.I16(14), r.I16(16), r.I16(18), r.I16(20)};
                at = 22;
            }
            const std::span<const std::uint8_t> text = r.Span(at, static_cast<std::size_t>(count));
            if (!r.Ok()) {
                break;
            }
            // The spacing array follows the padded string and is optional: for 5 bytes of text at
            // 14 it would start at 20. It has one entry per byte of text, and when it is absent
            // the list stays empty.
            const std::size_t dxAt = at + static_cast<std::size_t>(count + 1) / 2 * 2;
            std::vector<double> advances;
            if (r.Has(dxAt, static_cast<std::size_t>(count) * 2)) {
                for (int i = 0; i < count; ++i) {
                    advances.push_back(r.I16(dxAt + i * 2));
                }
            }
            canvas.TextOutBytes(x, y, std::string_view(reinterpret_cast<const char*>(text.data()), text.size()),
                                advances, options, hasRect ? &clip : nullptr);
            break;
        }
        case 0x061D: {
            const Rop3 rop = r.U32(6);
            canvas.StretchBitmap(s(5), s(4), s(3), s(2), nullptr, {}, rop);
            break;
        }
        case 0x0940:
        case 0x0B41:
        case 0x0F43: {
            // Fields after the raster operation, last first: the source and destination rectangles.
            const Rop3 rop = r.U32(6);
            const bool stretchDib = function == 0x0F43;
            // The 0x0F43 record has one more word between the raster operation and the rectangles,
            // which moves its fields from 10 to 12.
            const std::size_t base = stretchDib ? 12 : 10;
            const bool stretch = function != 0x0940;
            const std::size_t words = stretch ? 8 : 6;
            // The absence of a bitmap shows only in the record's length: exactly 24 bytes for the
            // plain copy and 28 for the stretching one, which leaves no room for a bitmap behind
            // the fields.
            const bool noBitmap = !stretchDib && record.size == 6 + 4 + (words + 1) * 2;
            // Without a bitmap a reserved word follows the source's x.
            const auto w = [&](std::size_t i) {
                return static_cast<double>(r.I16(base + 2 * i + (noBitmap && i >= 4 ? 2 : 0)));
            };
            double srcH, srcW, srcY, srcX, dstH, dstW, dstY, dstX;
            if (stretch) {
                srcH = w(0), srcW = w(1), srcY = w(2), srcX = w(3), dstH = w(4), dstW = w(5), dstY = w(6), dstX = w(7);
            } else {
                // The plain copy stores no source size, so it takes the destination's. Its
                // reserved word, if there is one, lies between the source and the destination
                // fields.
                srcY = r.I16(base), srcX = r.I16(base + 2);
                const std::size_t rest = base + 4 + (noBitmap ? 2 : 0);
                dstH = r.I16(rest), dstW = r.I16(rest + 2), dstY = r.I16(rest + 4), dstX = r.I16(rest + 6);
                srcH = dstH, srcW = dstW;
            }
            if (!r.Ok()) {
                break;
            }
            if (noBitmap) {
                canvas.StretchBitmap(dstX, dstY, dstW, dstH, nullptr, {}, rop);
                break;
            }
            // The bitmap follows directly after the fields: at 22 for the plain copy, 26 for
            // 0x0B41 and 28 for 0x0F43.
            const std::size_t dibAt = base + words * 2;
            const std::optional<Bitmap> bitmap =
                DecodePackedDib(r.Span(dibAt, record.size > dibAt ? record.size - dibAt : 0));
            if (bitmap) {
                // Only 0x0F43 counts the source's y from the bottom row, so only there is it
                // turned round, as for the matching EMF records; the other two already count from
                // the top.
                const int top = stretchDib ? static_cast<int>(bitmap->Height() - (srcY + srcH)) : static_cast<int>(srcY);
                canvas.StretchBitmap(dstX, dstY, dstW, dstH, &*bitmap,
                                     Rect{static_cast<int>(srcX), top, static_cast<int>(srcX + srcW),
                                          static_cast<int>(top + srcH)},
                                     rop);
            }
            break;
        }
        default: break;
        }
    }
}

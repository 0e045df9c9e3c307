// Conversions between the drawing layer's plain values and Qt's: colours, rectangles, regions, bitmaps and
// UTF-32 text. The one place where the two sets of types meet.
#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QString>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/api/bitmap.h"
#include "platform/api/geometry.h"
#include "platform/api/region.h"

inline QColor ToQColor(ColorRef c) {
    return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}
inline ColorRef FromQColor(const QColor& c) {
    return MakeRgb(c.red(), c.green(), c.blue());
}

inline QPoint ToQPoint(Point p) {
    return QPoint(p.x, p.y);
}
// Rect's right and bottom lie outside it, as QRect's width and height count them.
inline QRect ToQRect(const Rect& r) {
    return QRect(r.left, r.top, r.Width(), r.Height());
}
inline Rect FromQRect(const QRect& r) {
    return Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

inline QRegion ToQRegion(const Region& region) {
    std::vector<QRect> rects;
    rects.reserve(region.Rects().size());
    for (const Rect& r : region.Rects()) {
        rects.push_back(ToQRect(r));
    }
    QRegion out;
    out.setRects(rects.data(), static_cast<int>(rects.size()));
    return out;
}

// A QImage over a 32-bit bitmap's pixels (no copy): valid while the bitmap lives and keeps its size.
inline QImage WrapBitmap(Bitmap& bitmap) {
    return QImage(bitmap.Bits().data(), bitmap.Width(), bitmap.Height(), bitmap.Stride(),
                  QImage::Format_RGB32);
}

// A copy of a bitmap as a QImage (1-bit bitmaps become black and white 32-bit images).
inline QImage ToQImage(const Bitmap& bitmap) {
    QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_RGB32);
    for (int y = 0; y < bitmap.Height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < bitmap.Width(); ++x) {
            row[x] = bitmap.Format() == PixelFormat::Rgb32 ? bitmap.RawPixel(x, y)
                                                           : PixelFromColor(bitmap.GetPixel(x, y));
        }
    }
    return image;
}

// The dark pixels (grey below half) of an 8-bit grey image as the clear (ink) bits of a 1-bit bitmap.
inline Bitmap MonoFromDarkPixels(const QImage& grey) {
    const int width = grey.width();
    const int height = grey.height();
    Bitmap mask(width, height, PixelFormat::Mono1);
    for (int y = 0; y < height; ++y) {
        const uchar* from = grey.constScanLine(y);
        std::uint8_t* to = mask.Row(y);
        for (int x = 0; x < width; ++x) {
            // Eight light pixels at once: a stroke's mask is mostly those.
            if ((x & 7) == 0 && x + 8 <= width) {
                std::uint64_t eight = 0;
                std::memcpy(&eight, from + x, sizeof(eight));
                if ((eight & 0x8080808080808080ull) == 0x8080808080808080ull) {
                    x += 7;
                    continue;
                }
            }
            if (from[x] < 128) {
                to[x >> 3] &= static_cast<std::uint8_t>(~(0x80u >> (x & 7)));
            }
        }
    }
    return mask;
}

inline QString ToQString(const std::u32string& text) {
    return QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size()));
}
inline QString Utf8ToQString(const std::string& utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}
inline std::string QStringToUtf8(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

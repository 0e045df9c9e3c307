// The images and patterns of a PDF document, each written once however often the pages draw it: one-colour
// masks as stencil masks, other pictures as lossless RGB images, 8 x 8 brushes as tiling patterns. Every
// page shares one resource dictionary that names them all.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/api/bitmap.h"
#include "platform/api/paper_drawing.h"
#include "platform/qt/pdf_file_writer.h"

class PdfResources {
public:
    // `pageHeight` is the page's height in points and `scale` points per device pixel: a pattern is laid
    // out on the page's own coordinates, so it is made for them.
    PdfResources(PdfFileWriter& writer, double scale, double pageHeight)
        : m_writer(writer), m_scale(scale), m_pageHeight(pageHeight) {}

    // The stencil of width x height pixels: painted where the Mono1 mask has a clear bit, not painted
    // elsewhere and beyond the mask.
    std::string_view Stencil(const Bitmap& mask, int width, int height);
    // An RGB image of width x height pixels, 0xAARRGGBB rows; pixels with alpha 0 leave the page as it is.
    std::string_view Image(std::string_view argb, int width, int height);
    // The brush's tile as a pattern whose cells line up with the device pixels.
    std::string_view Pattern(const PaperBrush& brush);

    // The resource dictionary's XObject and Pattern entries, e.g. "/XObject<<...>>/Pattern<<...>>".
    std::string Entries() const;

private:
    // Writes nothing twice: the name of `key`'s object, made by `write` when the key is new.
    template <typename Write>
    std::string_view Intern(char prefix, std::string key, Write&& write);

    // Bytes of keys kept at once; past this the keys are let go (an object drawn again is written again).
    static constexpr std::size_t kLimitBytes = 64u << 20;
    PdfFileWriter& m_writer;
    double m_scale;
    double m_pageHeight;
    std::unordered_map<std::string, std::string> m_names;
    std::size_t m_keyBytes = 0;
    std::string m_xobjects;
    std::string m_patterns;
};

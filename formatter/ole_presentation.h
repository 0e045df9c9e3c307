// What an embedded object's stored data shows without its program: the picture of its presentation stream
// (a metafile, an enhanced metafile or a DIB) with its extent, and the type name of its class.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "formatter/picture_content.h"

struct OlePresentation {
    std::shared_ptr<const PictureContent> picture;  // null when there is none this system can draw
    Size extent;                                    // 0.01 mm; 0 x 0 without a presentation
    std::string typeName;                           // bytes as stored (the system's code page)
};

// Reads the presentation and type name from a compound file's bytes; an empty result when the bytes hold
// none (or are no compound file).
OlePresentation ReadOlePresentation(std::span<const std::uint8_t> storage);

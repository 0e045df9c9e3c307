// The program's own pictures, built in from data/art: the start-up panel and the picture of the empty
// workspace, 536 x 347 pixels each (PNG files).
#pragma once

#include <cstdint>
#include <span>

inline constexpr int kArtWidth = 536;
inline constexpr int kArtHeight = 347;

std::span<const std::uint8_t> SplashPictureBytes();
std::span<const std::uint8_t> WorkspacePictureBytes();

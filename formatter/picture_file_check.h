#pragma once
// The check a background picture named by a document's page settings must pass before it is opened: the
// name comes from the file, so it is opened only when it names a regular file of a size a picture can have.

#include <cstdint>
#include <string>

// Largest background picture file that is opened.
inline constexpr std::uint64_t kMaxBackgroundPictureBytes = 64u * 1024 * 1024;

// True when the path (file-system bytes) names a regular file, after links, of 1 to
// kMaxBackgroundPictureBytes bytes. Devices, pipes, folders, missing files and empty names give false.
bool IsSaneBackgroundPicture(const std::string& path);

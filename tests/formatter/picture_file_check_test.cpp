/*
 * Checks which paths pass as a background picture: a regular file that is neither empty nor over
 * the size limit, reached directly or through a link. Folders, devices, missing files and an empty
 * path are refused.
 */
#include "formatter/picture_file_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/scratch_folder.h"

TEST(BackgroundPictureCheckTest, OnlyRegularFilesOfSaneSize) {
    const ScratchFolder scratch("zolt-bgcheck");
    const std::filesystem::path& folder = scratch.Path();
    const auto picture = folder / "back.bmp";
    std::ofstream(picture) << "BM picture";
    const auto empty = folder / "empty.bmp";
    std::ofstream(empty).flush();
    const auto big = folder / "big.bmp";
    std::ofstream(big).flush();
    // One byte over the limit, so the check fails if the limit is moved up even slightly.
    std::filesystem::resize_file(big, kMaxBackgroundPictureBytes + 1);  // sparse
    const auto link = folder / "link.bmp";
    std::filesystem::create_symlink(picture, link);

    EXPECT_TRUE(IsSaneBackgroundPicture(picture.string()));
    EXPECT_TRUE(IsSaneBackgroundPicture(link.string()));
    EXPECT_FALSE(IsSaneBackgroundPicture(empty.string()));
    EXPECT_FALSE(IsSaneBackgroundPicture(big.string()));
    EXPECT_FALSE(IsSaneBackgroundPicture(folder.string()));
    EXPECT_FALSE(IsSaneBackgroundPicture((folder / "missing.bmp").string()));
    // A device that never reaches an end when read.
    EXPECT_FALSE(IsSaneBackgroundPicture("/dev/zero"));
    EXPECT_FALSE(IsSaneBackgroundPicture(""));
}

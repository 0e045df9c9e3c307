/*
 * Checks that an anonymous mapping starts zeroed, keeps its bytes while unmapped, and gives no
 * view when its size is 0.
 */
#include "platform/api/file_mapping.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(FileMappingTest, ContentsSurviveUnmapping) {
    auto mapping = FileMapping::CreateAnonymous(0x80000);
    ASSERT_NE(mapping, nullptr);
    EXPECT_FALSE(mapping->IsMapped());
    std::uint8_t* view = mapping->MapView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(std::all_of(view, view + 0x80000, [](std::uint8_t b) { return b == 0; }));
    view[0] = 1;
    // The last valid byte of 0x80000, so both ends of the object are checked.
    view[0x7FFFF] = 2;
    mapping->UnmapView();
    EXPECT_FALSE(mapping->IsMapped());

    view = mapping->MapView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view[0], 1);
    EXPECT_EQ(view[0x7FFFF], 2);
    // Mapping again while mapped must return the same view.
    EXPECT_EQ(mapping->MapView(), view);
}

TEST(FileMappingTest, EmptyObjectHasNoView) {
    auto mapping = FileMapping::CreateAnonymous(0);
    ASSERT_NE(mapping, nullptr);
    EXPECT_EQ(mapping->MapView(), nullptr);
}

}  // namespace

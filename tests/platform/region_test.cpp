#include "platform/api/region.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Dump(const Region& r) {
    std::string s;
    for (const Rect& x : r.Rects()) {
        s += "(" + std::to_string(x.left) + "," + std::to_string(x.top) + "," + std::to_string(x.right) +
             "," + std::to_string(x.bottom) + ")";
    }
    return s;
}

TEST(Region, CombinesIntoBandedRectangles) {
    const Region a(Rect{0, 0, 10, 10});
    const Region b(Rect{5, 5, 15, 15});
    const struct {
        RegionOp op;
        const char* expected;
    } cases[] = {
        {RegionOp::And, "(5,5,10,10)"},
        {RegionOp::Or, "(0,0,10,5)(0,5,15,10)(5,10,15,15)"},
        {RegionOp::Xor, "(0,0,10,5)(0,5,5,10)(10,5,15,10)(5,10,15,15)"},
        {RegionOp::Diff, "(0,0,10,5)(0,5,5,10)"},
        {RegionOp::Copy, "(0,0,10,10)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Dump(a.Combined(b, c.op)), c.expected) << static_cast<int>(c.op);
    }
    // Bands with equal spans merge again; disjoint operands stay apart; an empty rectangle is no region.
    EXPECT_EQ(Dump(Region(Rect{0, 0, 10, 5}).Combined(Region(Rect{0, 5, 10, 9}), RegionOp::Or)),
              "(0,0,10,9)");
    EXPECT_EQ(Dump(a.Combined(Region(Rect{20, 0, 30, 10}), RegionOp::Or)), "(0,0,10,10)(20,0,30,10)");
    EXPECT_TRUE(Region(Rect{5, 5, 5, 9}).IsEmpty());
    EXPECT_EQ(Dump(Region(Rect{10, 10, 0, 0})), "(0,0,10,10)");
    EXPECT_EQ(a.Combined(b, RegionOp::Or).Bounds(), (Rect{0, 0, 15, 15}));
    EXPECT_TRUE(a.Combined(Region(Rect{20, 20, 30, 30}), RegionOp::And).IsEmpty());
}

TEST(Region, PolygonsTakeThePixelsWhoseCentresLieInside) {
    // A right triangle: row y takes the pixels whose centre x + 0.5 lies left of the edge at 4 - (y + 0.5).
    const Point triangle[] = {{0, 0}, {4, 0}, {0, 4}};
    EXPECT_EQ(Dump(Region::FromPolygon(triangle, FillMode::Alternate)), "(0,0,3,1)(0,1,2,2)(0,2,1,3)");
    // A rectangle given as a polygon is exactly the rectangle.
    const Point square[] = {{2, 3}, {8, 3}, {8, 7}, {2, 7}};
    EXPECT_EQ(Dump(Region::FromPolygon(square, FillMode::Alternate)), "(2,3,8,7)");
    // A figure that winds twice round its middle: alternate leaves the middle out, winding fills it.
    const Point twice[] = {{0, 0}, {6, 0}, {6, 6}, {0, 6}, {0, 0}, {6, 0}, {6, 6}, {0, 6}};
    EXPECT_TRUE(Region::FromPolygon(twice, FillMode::Alternate).IsEmpty());
    EXPECT_EQ(Dump(Region::FromPolygon(twice, FillMode::Winding)), "(0,0,6,6)");
    const Point line[] = {{0, 0}, {5, 5}};
    EXPECT_TRUE(Region::FromPolygon(line, FillMode::Alternate).IsEmpty());
}

TEST(Region, TransformsAndOffsets) {
    const Region r = Region(Rect{0, 0, 10, 10}).Combined(Region(Rect{10, 5, 20, 10}), RegionOp::Or);
    EXPECT_EQ(Dump(r.Offset(1, 2)), "(1,2,11,7)(1,7,21,12)");
    EXPECT_EQ(Dump(r.Transformed(0.5, 2, 100, 0)), "(100,0,105,10)(100,10,110,20)");
    EXPECT_TRUE(r.Contains(Point{15, 7}));
    EXPECT_FALSE(r.Contains(Point{15, 2}));
    EXPECT_TRUE(r.Intersects(Rect{19, 9, 30, 30}));
    EXPECT_FALSE(r.Intersects(Rect{20, 0, 30, 30}));
}

}  // namespace

#include "document/page_record.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Dump(const PageValues& values) {
    std::string out;
    for (const auto& value : values) {
        out += value ? "'" + *value + "'" : std::string("-");
    }
    return out;
}

const std::string kDefaults = "----'\xA1\xA4 '' \xA1\xA4'";

TEST(PageValuesTest, SetChangesOnlyThePageItIsCalledOn) {
    PageValues first;
    PageValues second = first;
    EXPECT_EQ(Dump(first), kDefaults);
    EXPECT_TRUE(first.SharesWith(second));

    second.Set(0, std::string("head"));
    EXPECT_EQ(Dump(second), "'head'---'\xA1\xA4 '' \xA1\xA4'");
    EXPECT_EQ(Dump(first), kDefaults);
    EXPECT_FALSE(first.SharesWith(second));

    PageValues third = second;
    third.Set(0, std::string("head"));
    EXPECT_TRUE(third.SharesWith(second)) << "the same value keeps the set shared";
    third.Set(4, std::string());
    third.Set(5, std::nullopt);
    EXPECT_EQ(Dump(third), "'head'---''-") << "an empty value is not the same as none";
    EXPECT_EQ(Dump(second), "'head'---'\xA1\xA4 '' \xA1\xA4'");

    third.Reset();
    EXPECT_EQ(Dump(third), kDefaults);
    EXPECT_TRUE(third.SharesWith(first));
}

TEST(PageValuesTest, AssignSharesANeighbourOrTheDefaultsThatHoldTheSameValues) {
    PageValues::Values values = PageValues::DefaultValues();
    values[1] = std::string("\xD2\xB3\xC3\xBC");  // GBK bytes
    values[3] = std::string("foot\0er", 7);

    PageValues neighbour;
    neighbour.Assign(values, nullptr);
    EXPECT_EQ(Dump(neighbour), "-'\xD2\xB3\xC3\xBC'-'" + std::string("foot\0er", 7) + "''\xA1\xA4 '' \xA1\xA4'");

    PageValues page;
    page.Assign(values, &neighbour);
    EXPECT_TRUE(page.SharesWith(neighbour));
    EXPECT_EQ(Dump(page), Dump(neighbour));

    PageValues::Values other = values;
    other[3] = std::string("foot");
    page.Assign(other, &neighbour);
    EXPECT_FALSE(page.SharesWith(neighbour));
    EXPECT_EQ(Dump(page), "-'\xD2\xB3\xC3\xBC'-'foot''\xA1\xA4 '' \xA1\xA4'");
    EXPECT_EQ(Dump(neighbour), "-'\xD2\xB3\xC3\xBC'-'" + std::string("foot\0er", 7) + "''\xA1\xA4 '' \xA1\xA4'");

    page.Assign(PageValues::DefaultValues(), &neighbour);
    EXPECT_TRUE(page.SharesWith(PageValues()));
    EXPECT_EQ(Dump(page), kDefaults);
}

}  // namespace

/*
 * Checks a linked list of page settings, each with a type, a line and an optional value, behind an
 * empty head node. Nodes stay in the order they were added, not in line order, and INT_MAX as the
 * line marks a node that has no place yet. Fixed cases cover adding and cutting back; a random run
 * then compares the list's own lookups with plain walks over its nodes.
 */
#include "formatter/line_setting_list.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// Starts behind the head, so an empty list gives an empty string. A missing value prints as none
// and an empty one as two quotes, which keeps the two apart.
std::string Dump(const LineSettingList& list) {
    std::string out;
    for (const LineSettingNode* node = list.Head()->next; node != nullptr; node = node->next) {
        out += std::to_string(node->type) + "@" +
               (node->line == INT_MAX ? std::string("-") : std::to_string(node->line)) + "=" +
               (node->value ? "'" + *node->value + "'" : std::string("none")) + " ";
    }
    return out;
}

TEST(LineSettingListTest, KeepsNodesInAddingOrderBehindAnEmptyHead) {
    LineSettingList list;
    EXPECT_EQ(list.Head()->type, 0);
    EXPECT_EQ(list.Head()->line, INT_MAX);
    EXPECT_EQ(list.Size(), 0u);
    list.Append(PAGE_VALUE_LEFT_HEADER, "A", 5);
    list.Append(PAGE_NUMBER_PREFIX, "", 9);
    list.Append(PAGE_VALUE_LEFT_HEADER, "B", 2);
    EXPECT_EQ(Dump(list), "1@5='A' 5@9='' 1@2='B' ");
    ASSERT_NE(list.Find(9, PAGE_NUMBER_PREFIX), nullptr);
    list.Find(9, PAGE_NUMBER_PREFIX)->value.reset();
    EXPECT_EQ(Dump(list), "1@5='A' 5@9=none 1@2='B' ");
    EXPECT_EQ(list.Find(9, PAGE_VALUE_LEFT_HEADER), nullptr);
    // The head has exactly this line and type, yet a lookup must not return it.
    EXPECT_EQ(list.Find(INT_MAX, 0), nullptr);
}

TEST(LineSettingListTest, CuttingBackRemovesPlacedNodesFromTheLineOn) {
    LineSettingList list;
    list.Append(PAGE_VALUE_LEFT_HEADER, "A", 5);
    list.Append(PAGE_VALUE_RIGHT_FOOTER, "F", 12);
    list.Append(PAGE_NUMBER_SUFFIX, "S", INT_MAX);
    list.Append(PAGE_VALUE_LEFT_HEADER, "B", 2);
    list.Append(PAGE_VALUE_LEFT_HEADER, "C", 6);
    list.RemoveFromLine(6);
    EXPECT_EQ(Dump(list), "1@5='A' 6@-='S' 1@2='B' ");
    list.Append(PAGE_VALUE_LEFT_FOOTER, "D", 7);
    EXPECT_EQ(Dump(list), "1@5='A' 6@-='S' 1@2='B' 3@7='D' ");
    list.RemoveFromLine(0);
    EXPECT_EQ(Dump(list), "6@-='S' ");
}

TEST(LineSettingListTest, IndexedLookupsEqualWalkingTheList) {
    std::mt19937 random(2107);
    LineSettingList list;
    const auto walkFind = [&list](int line, int type) -> const LineSettingNode* {
        for (const LineSettingNode* node = list.Head()->next; node != nullptr; node = node->next) {
            if (node->line == line && node->type == type) {
                return node;
            }
        }
        return nullptr;
    };
    const auto walkLatest = [&list](int type, int line) -> const LineSettingNode* {
        const LineSettingNode* best = nullptr;
        for (const LineSettingNode* node = list.Head()->next; node != nullptr; node = node->next) {
            // The strict comparison lets the first node added win when two share a line; the
            // indexed lookup must settle ties the same way.
            if (node->type == type && node->line != INT_MAX && node->line <= line &&
                (best == nullptr || node->line > best->line)) {
                best = node;
            }
        }
        return best;
    };
    for (int round = 0; round < 400; ++round) {
        if (random() % 10 == 0) {
            list.RemoveFromLine(static_cast<int>(random() % 60));
        } else {
            const int line = random() % 8 == 0 ? INT_MAX : static_cast<int>(random() % 60);
            list.Append(static_cast<int>(random() % 6) + 1, std::to_string(round), line);
        }
        for (int type = 1; type <= kPageValueCount; ++type) {
            // Lines are added from 0 to 59; the probes run from -1, before them all, to 59.
            // INT_MAX is out of this range and gets its own check below.
            for (int line = -1; line <= 61; line += 3) {
                ASSERT_EQ(list.Find(line, type), walkFind(line, type)) << round;
                ASSERT_EQ(list.LatestAtOrBefore(type, line), walkLatest(type, line)) << round;
            }
            ASSERT_EQ(list.Find(INT_MAX, type), walkFind(INT_MAX, type)) << round;
        }
    }
}

}  // namespace

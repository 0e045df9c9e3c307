/*
 * Pins down when two attribute nodes count as equal, what a new node holds, and how AttrNodeList
 * keeps nodes in append order while also finding them by line. The equality table builds two like
 * nodes per case, alters one and compares them both ways round. The list tests read a list through
 * Lines, which follows m_next from the head, and compare that with the per-line index, the size
 * and the tail, since a cut-back has to keep these in step. The last test repeats this with a
 * fixed random sequence against a plain vector of line numbers.
 */
#include "formatter/attr_node.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "formatter/attr_node_list.h"

namespace {

// One row of the equality table: change is applied to the second of two like nodes of the given
// type, and equal says whether they must still compare equal. Rows with equal set to true document
// fields or signs that the comparison ignores.
struct EqualityCase {
    const char* what;
    int type;
    std::function<void(CGraphicNode&)> change;
    bool equal;
};

TEST(AttrNodeTest, EqualityComparesEachTypesFields) {
    // Fills all four colour slots whatever the count, so a row can alter a slot that is not in
    // use. The rows start from count 2 and last colour 4: setting the last to 9 leaves the nodes
    // equal, while raising the count to 3 does not.
    auto colours = [](CGraphicNode& n, int count, ColorRef last) {
        GradientColours& g = n.GetType() == ATTR_NODE_GRADIENT_FILL
                                 ? static_cast<CGradientFillNode&>(n).m_gradient
                                 : static_cast<CGradientFrameNode&>(n).m_gradient;
        g.m_count = count;
        g.m_colours = {1, 2, 3, last};
    };
    const EqualityCase cases[] = {
        {"slash: colour", 1, [](CGraphicNode& n) { static_cast<CSlashNode&>(n).m_colour = 5; }, false},
        {"slash: pen", 1, [](CGraphicNode& n) { static_cast<CSlashNode&>(n).m_penWidth = 2; }, false},
        {"slash: xEnd", 1, [](CGraphicNode& n) { n.m_xEnd = 9; }, false},
        {"slash: charIndex is no field", 1, [](CGraphicNode& n) { n.m_charIndex = 9; }, true},
        {"slash: flags are no field", 1, [](CGraphicNode& n) { n.m_flags = 0x8002; }, true},
        {"base: line", 2, [](CGraphicNode& n) { n.m_line = 4; }, false},
        {"base: column", 2, [](CGraphicNode& n) { n.m_column = 4; }, false},
        {"shade", 2, [](CGraphicNode& n) { static_cast<CShadeNode&>(n).m_shade = 3; }, false},
        {"picture: p4 sign", 3, [](CGraphicNode& n) { static_cast<CPictureNode&>(n).m_p4 = -80; }, true},
        {"picture: p3 sign", 3, [](CGraphicNode& n) { static_cast<CPictureNode&>(n).m_p3 = -7; }, true},
        {"picture: p1", 3, [](CGraphicNode& n) { static_cast<CPictureNode&>(n).m_p1 = -1; }, false},
        {"picture: a and xEnd not read", 3, [](CGraphicNode& n) { n.m_a = 3, n.m_xEnd = 4; }, true},
        {"picture: name", 3, [](CGraphicNode& n) { static_cast<CPictureNode&>(n).m_fileName = "B.BMP"; },
         false},
        {"picture: name case", 3, [](CGraphicNode& n) { static_cast<CPictureNode&>(n).m_fileName = "a.bmp"; },
         false},
        {"picture fill: mode", 4, [](CGraphicNode& n) { static_cast<CPictureFillNode&>(n).m_placement = 2; },
         false},
        {"picture fill: load state", 4,
         [](CGraphicNode& n) { static_cast<CPictureFillNode&>(n).m_loadState = 2; }, true},
        {"gradient: count", 5, [&](CGraphicNode& n) { colours(n, 3, 4); }, false},
        {"gradient: beyond count", 5, [&](CGraphicNode& n) { colours(n, 2, 9); }, true},
        {"gradient: direction", 5,
         [](CGraphicNode& n) { static_cast<CGradientFillNode&>(n).m_direction = -1; }, false},
        {"styled line: style", 6, [](CGraphicNode& n) { static_cast<CStyledLineNode&>(n).m_style = 2; },
         false},
        {"rect: colour", 7, [](CGraphicNode& n) { static_cast<CRectFillNode&>(n).m_colour = 0; }, false},
        {"rect: frame", 7, [](CGraphicNode& n) { static_cast<CRectFillNode&>(n).m_frame = 1; }, false},
        {"frame: width", 8, [](CGraphicNode& n) { static_cast<CGradientFrameNode&>(n).m_width = 3; }, false},
        {"frame: beyond count", 8, [&](CGraphicNode& n) { colours(n, 2, 9); }, true},
    };
    for (const EqualityCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto a = MakeAttrNode(c.type);
        auto b = MakeAttrNode(c.type);
        ASSERT_TRUE(a && b);
        // Both nodes get the same values before the change, so a difference can come from c.change
        // alone. The picture values 7 and 80 are not zero because the sign rows turn them into -7
        // and -80, and a zero would have no sign to ignore.
        for (CGraphicNode* n : {a.get(), b.get()}) {
            n->m_line = 3;
            n->m_column = 6;
            n->m_a = 1;
            n->m_b = 2;
            if (c.type == ATTR_NODE_PICTURE) {
                static_cast<CPictureNode*>(n)->m_fileName = "A.BMP";
                static_cast<CPictureNode*>(n)->m_p3 = 7;
                static_cast<CPictureNode*>(n)->m_p4 = 80;
            }
            if (c.type == ATTR_NODE_GRADIENT_FILL || c.type == ATTR_NODE_GRADIENT_FRAME) {
                colours(*n, 2, 4);
            }
        }
        // Equality before the change is checked first; without it, a row expecting 0 would also
        // pass if two like nodes never compared equal.
        EXPECT_EQ(a->IsEqual(*b), 1);
        c.change(*b);
        EXPECT_EQ(a->IsEqual(*b), c.equal ? 1 : 0);
        // The reverse order catches a comparison that depends on which node it is called on.
        EXPECT_EQ(b->IsEqual(*a), c.equal ? 1 : 0);
    }
}

TEST(AttrNodeTest, NewNodesAndTypesApart) {
    for (int type = 1; type <= 8; ++type) {
        auto node = MakeAttrNode(type);
        ASSERT_TRUE(node);
        EXPECT_EQ(node->GetType(), type);
        EXPECT_EQ(node->m_line, INT_MAX);
        EXPECT_EQ(node->m_next, nullptr);
        EXPECT_EQ(node->m_flags, 0);
    }
    // 0 and 9 lie just outside the types 1 to 8 made above, and the factory answers them with
    // null.
    EXPECT_EQ(MakeAttrNode(0), nullptr);
    EXPECT_EQ(MakeAttrNode(9), nullptr);
    EXPECT_EQ(CRectFillNode().m_colour, kNoColor);
    EXPECT_EQ(CGradientFillNode().m_gradient.m_count, 0);
    EXPECT_EQ(CPictureNode().m_loadState, 0);
    EXPECT_FALSE(CPictureFillNode().m_picture);
    // Same base fields, different types.
    CSlashNode slash;
    CShadeNode shade;
    EXPECT_EQ(slash.IsEqual(shade), 0);
    EXPECT_EQ(shade.IsEqual(slash), 0);
}

// Starts behind the head because the head is a node of the list's own and carries no entry. Each
// line number is followed by a space, so an empty list gives an empty string.
std::string Lines(const AttrNodeList& list) {
    std::string out;
    for (const CAttrNode* n = list.Head()->m_next; n; n = n->m_next) {
        out += std::to_string(n->m_line) + " ";
    }
    return out;
}

TEST(AttrNodeListTest, AppendsIndexesAndCutsBack) {
    AttrNodeList list;
    // The line numbers are out of order and 3 comes twice, with the 2 between them, so list order
    // and line order differ. INT_MAX is the line a new node starts with.
    for (int line : {1, 3, 2, 3, INT_MAX, 5}) {
        auto node = MakeAttrNode(ATTR_NODE_SHADE);
        node->m_line = line;
        list.Append(std::move(node));
    }
    EXPECT_EQ(Lines(list), "1 3 2 3 2147483647 5 ");
    EXPECT_EQ(list.NodesOfLine(3).size(), 2u);
    EXPECT_EQ(list.NodesOfLine(3)[0]->m_next, list.NodesOfLine(2)[0]);
    EXPECT_TRUE(list.NodesOfLine(4).empty());

    // Takes out 3, 3 and 5 from different places in the list, and 5 is the tail. The INT_MAX node
    // stays although its number is greater than 3.
    list.RemoveFromLine(3);
    EXPECT_EQ(Lines(list), "1 2 2147483647 ");
    EXPECT_EQ(list.Size(), 3u);
    EXPECT_TRUE(list.NodesOfLine(3).empty());
    auto node = MakeAttrNode(ATTR_NODE_SLASH);
    node->m_line = 4;
    // An append after a cut shows that the tail was moved back to a node still in the list; the
    // new node must land behind INT_MAX.
    list.Append(std::move(node));
    EXPECT_EQ(Lines(list), "1 2 2147483647 4 ");
    EXPECT_EQ(list.Tail()->m_line, 4);

    list.Clear();
    EXPECT_EQ(Lines(list), "");
    EXPECT_EQ(list.Tail(), list.Head());
    EXPECT_EQ(list.Head()->GetType(), ATTR_NODE_HEAD);
}

// Appends in any line order (a line laid out again appends behind lines after it), cut-backs at random lines
// and appends after them leave what a walk of the list that drops every node at or after the line leaves.
TEST(AttrNodeListTest, CutBacksInAnyOrderMatchAWalkOfTheList) {
    std::uint32_t seed = 7;
    // Gives a number from 0 to bound - 1. The fixed seed repeats the same sequence on each run, so
    // a failing round can be reproduced. The low 8 bits are dropped because they repeat quickly in
    // a generator of this kind, and the 24 bits left fit an int.
    const auto next = [&seed](std::uint32_t bound) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % bound);
    };
    AttrNodeList list;
    std::vector<int> expected;
    for (int round = 0; round < 200; ++round) {
        for (int i = 0, count = next(6); i < count; ++i) {
            const int line = next(10) == 0 ? INT_MAX : next(40);
            auto node = MakeAttrNode(ATTR_NODE_SHADE);
            node->m_line = line;
            list.Append(std::move(node));
            expected.push_back(line);
        }
        // Lines run from 0 to 39, so a cut of 40 to 44 removes nothing, and a cut of 0 removes all
        // but the INT_MAX nodes.
        const int cut = next(45);
        list.RemoveFromLine(cut);
        // The model exempts INT_MAX just as the list does; a plain line >= cut would drop those
        // entries too.
        std::erase_if(expected, [cut](int line) { return line != INT_MAX && line >= cut; });
        std::string want;
        for (int line : expected) {
            want += std::to_string(line) + " ";
        }
        ASSERT_EQ(Lines(list), want) << "round " << round;
        ASSERT_EQ(list.Size(), expected.size());
        // With no entries left the tail is the head, whose line is INT_MAX as well.
        ASSERT_EQ(list.Tail()->m_line, expected.empty() ? INT_MAX : expected.back());
        ASSERT_EQ(list.Tail()->m_next, nullptr);
        // Lines without nodes are looked up too, so an index entry left behind by a cut would show
        // as a wrong count.
        for (int line = 0; line < 40; ++line) {
            const auto count = static_cast<std::size_t>(std::count(expected.begin(), expected.end(), line));
            ASSERT_EQ(list.NodesOfLine(line).size(), count);
        }
    }
}

}  // namespace

/*
 * Checks which graphic nodes the line formatter builds from commands embedded in a line of text,
 * and how it keeps them when the same line is laid out again. Lay formats one line and passes the
 * fixture's node list along with the request; Nodes turns that list into text that can be
 * compared. The list survives from one Lay to the next, which the repeat test relies on, so tests
 * that need an empty one clear it themselves. NodeChangeBits tells what the last layout did to the
 * list.
 */
#include <gtest/gtest.h>

#include <string>

#include "formatter/line_formatter.h"
#include "tests/formatter/formatter_fixture.h"

namespace {

class AttachNodesTest : public ::testing::Test, public FormatterFixture {
protected:
    // Puts a 0x0A byte in front of the text and resets the print state, so that nothing set by an
    // earlier line affects the positions. The node list is left as it is.
    CLineFormatter& Lay(const std::string& text, std::int32_t line = 0) {
        m_text = "\x0A" + text;
        m_state = PrintState();
        LineRequest r = Request(m_text);
        r.line = line;
        r.attrNodes = &m_nodes;
        return Format(r);
    }

    std::string Nodes() const {
        std::string out;
        for (const CAttrNode* n = m_nodes.Head()->m_next; n; n = n->m_next) {
            // The cast is unchecked and requires the list to hold graphic nodes only.
            const auto* g = static_cast<const CGraphicNode*>(n);
            if (!out.empty()) {
                out += ' ';
            }
            out += "t" + std::to_string(n->GetType()) + "@" + std::to_string(n->m_line) + ":" +
                   std::to_string(n->m_charIndex) + " " + std::to_string(g->m_xStart) + "-" +
                   std::to_string(g->m_xEnd);
        }
        return out;
    }

    AttrNodeList m_nodes;
    std::string m_text;
};

// One character of two bytes. It counts as a single character index and is 80 units wide in these
// layouts.
constexpr const char* kHan = "\xB0\xA1";

struct NodeCase {
    const char* what;
    std::string text;
    const char* nodes;
};

TEST_F(AttachNodesTest, BuildsNodesWithTheirAnchorsAndExtents) {
    const std::string han3 = std::string(kHan) + kHan + kHan;
    // Extents count in character widths. After one 80 unit character, the shade (1,2,3) starts
    // from its middle at 40 + 80 = 120 and ends at 120 + 2 * 80 = 280. With (1,-2,3) after three
    // characters it runs leftward, from 200 + 80 = 280 to 280 - 160 = 120. The slanted line (-1,2)
    // starts from the right edge instead, at 80 + 80 = 160, and ends at 320.
    const NodeCase cases[] = {
        {"shade over two full widths from the middle", std::string(kHan) + "^*(1,2,3)" + han3,
         "t2@0:1 120-280"},
        {"slanted line from the right edge", std::string(kHan) + "^\\(-1,2)" + han3, "t1@0:1 160-320"},
        {"a shade's first number is unsigned", std::string(kHan) + "^*(-1,2,3)" + han3, ""},
        {"shade to the left", han3 + "^*(1,-2,3)" + kHan, "t2@0:3 280-120"},
        {"shade beyond the line's end", std::string(kHan) + "^*(1,2,3)", "t2@0:1 120-280"},
        {"shade on single bytes", "A^*(1,1,3)BCD", "t2@0:1 84-168"},
        {"shade with extent 0 is not built", std::string(kHan) + "^*(0,0,3)" + kHan, ""},
        {"shade 8 is not built", std::string(kHan) + "^*(2,1,8)" + kHan, ""},
        {"leftward extent before any character is not built", "^*(1,-1,3)A", ""},
        {"slanted line", std::string(kHan) + "^\\(1,1)" + kHan, "t1@0:1 120-200"},
        {"picture anchored at its character", std::string(kHan) + "^&(A.BMP,1,2,3,4)" + kHan, "t3@0:1 80-0"},
        {"picture without a name", std::string(kHan) + "^&(,1)" + kHan, ""},
        {"picture whose width cannot be stored", "^&(A.BMP,1,2,3,300000000)A", ""},
        {"picture fill", std::string(kHan) + "^#PF(1,1,10,A.BMP)" + kHan, "t4@0:1 120-200"},
        {"picture fill mode 13", std::string(kHan) + "^#PF(1,1,13,A.BMP)" + kHan, ""},
        {"gradient fill", std::string(kHan) + "^#CC(1,1,2,(1,1,1),(2,2,2))" + kHan, "t5@0:1 120-200"},
        {"gradient fill with one colour", std::string(kHan) + "^#CC(1,1,2,(1,1,1))" + kHan, ""},
        {"gradient preset", std::string(kHan) + "^#CC(1,1,3)" + kHan, "t5@0:1 120-200"},
        {"gradient preset out of range", std::string(kHan) + "^#CC(1,1,31)" + kHan, ""},
        {"styled line", std::string(kHan) + "^#LN(1,1,2)" + kHan, "t6@0:1 120-200"},
        {"styled line 6", std::string(kHan) + "^#LN(1,1,6)" + kHan, ""},
        {"filled rectangle", std::string(kHan) + "^#RT(1,1,1,(1,2,3))" + kHan, "t7@0:1 120-200"},
        {"filled rectangle preset", std::string(kHan) + "^#RT(1,1,0,5)" + kHan, "t7@0:1 120-200"},
        {"filled rectangle bad colour", std::string(kHan) + "^#RT(1,1,0,(1,2))" + kHan, ""},
        {"gradient frame", std::string(kHan) + "^#CRT(0,0,1,5,(1,1,1),(2,2,2))" + kHan, "t8@0:1 120-120"},
        {"gradient frame with one colour", std::string(kHan) + "^#CRT(0,0,1,5,(1,1,1))" + kHan, ""},
        {"gradient frame preset", std::string(kHan) + "^#CRT(0,0,1,5,2)" + kHan, "t8@0:1 120-120"},
        {"shade written as half-width pairs", std::string(kHan) + HalfWidth("^*(1,2,3)") + han3,
         "t2@0:1 120-280"},
        {"filled rectangle as half-width pairs", std::string(kHan) + HalfWidth("^#RT(1,1,1,(1,2,3))") + kHan,
         "t7@0:1 120-200"},
        {"gradient frame width 101", std::string(kHan) + "^#CRT(0,0,1,101,2)" + kHan, ""},
    };
    for (const NodeCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, nodes from earlier rows would show up in the comparison and could be
        // reported as changes.
        m_nodes.Clear();
        CLineFormatter& f = Lay(c.text);
        EXPECT_EQ(Nodes(), c.nodes);
        // Bit 1 stands for a newly added node. The list was empty before the layout, so no old
        // node can be missing and 1 is the highest value expected here.
        EXPECT_EQ(f.NodeChangeBits(), std::string(c.nodes).empty() ? 0u : 1u);
    }
}

TEST_F(AttachNodesTest, NodeFieldsComeFromTheArguments) {
    // Five commands in one line. The checks below walk the list backwards through the text, from
    // the slanted line written last to the gradient fill written first.
    Lay(std::string(kHan) + "^#CC(1,1,3)^#RT(1,1,0,5)^#CRT(0,0,-1,5,2)^&(A.BMP,1,-2,3,4)^\\(1,1)");
    const CAttrNode* n = m_nodes.Head()->m_next;
    ASSERT_TRUE(n);
    // The pending list is merged from the node built last.
    ASSERT_EQ(n->GetType(), ATTR_NODE_SLASH);
    // The pen is a sixteenth of the 80 unit character, 80 / 16 = 5 units, converted before it is
    // stored.
    EXPECT_EQ(static_cast<const CSlashNode*>(n)->m_penWidth, Inch600ToTenthMM(80 / 16));
    n = n->m_next;
    ASSERT_EQ(n->GetType(), ATTR_NODE_PICTURE);
    const auto* picture = static_cast<const CPictureNode*>(n);
    EXPECT_EQ(picture->m_fileName, "A.BMP");
    // The second number keeps its sign, whereas the fourth is not stored as written: 4 becomes 32.
    EXPECT_EQ(picture->m_p2, -2);
    EXPECT_EQ(picture->m_p4, 32);
    n = n->m_next;
    ASSERT_EQ(n->GetType(), ATTR_NODE_GRADIENT_FRAME);
    const auto* frame = static_cast<const CGradientFrameNode*>(n);
    EXPECT_EQ(frame->m_direction, -1);
    EXPECT_EQ(frame->m_width, 5);
    EXPECT_GE(frame->m_gradient.m_count, 2);
    n = n->m_next;
    ASSERT_EQ(n->GetType(), ATTR_NODE_RECT_FILL);
    // A single number in the colour position selects a preset, and 5 gives this colour.
    EXPECT_EQ(static_cast<const CRectFillNode*>(n)->m_colour, MakeRgb(128, 0, 128));
    n = n->m_next;
    ASSERT_EQ(n->GetType(), ATTR_NODE_GRADIENT_FILL);
    const auto* fill = static_cast<const CGradientFillNode*>(n);
    // Preset 3 holds direction 1 and two colours.
    EXPECT_EQ(fill->m_direction, 1);
    EXPECT_EQ(fill->m_gradient.m_count, 2);
    EXPECT_EQ(fill->m_gradient.m_colours[1], MakeRgb(0, 255, 0));
    // The list ends here, so the five commands made exactly five nodes.
    EXPECT_EQ(n->m_next, nullptr);
}

TEST_F(AttachNodesTest, ALineParsedAgainKeepsItsNodesAndReportsChanges) {
    Lay(std::string(kHan) + "^*(1,1,3)" + kHan, 2);
    Lay("^*(1,1,3)A", 3);
    EXPECT_EQ(m_nodes.Size(), 2u);
    CLineFormatter& again = Lay(std::string(kHan) + "^*(1,1,3)" + kHan, 2);
    EXPECT_EQ(again.NodeChangeBits(), 0u);
    EXPECT_EQ(Nodes(), "t2@2:1 120-200 t2@3:0 42-122");

    // The line's node changed: the new one goes to the end and the old one is reported as not found again.
    CLineFormatter& changed = Lay(std::string(kHan) + "^*(1,1,4)" + kHan, 2);
    // The value 3 combines bit 1 for the added node with bit 2 for the old one that was not found
    // again.
    EXPECT_EQ(changed.NodeChangeBits(), 3u);
    // The outdated node is reported but not removed, so the two earlier nodes and the new one make
    // three.
    EXPECT_EQ(m_nodes.Size(), 3u);

    // A stale node of the line that stands last in the list is reported too, also when a new node is
    // appended right behind it.
    m_nodes.Clear();
    Lay(std::string(kHan) + "^*(1,1,3)" + kHan, 5);
    CLineFormatter& last = Lay(std::string(kHan) + "^*(1,1,5)" + kHan, 5);
    EXPECT_EQ(last.NodeChangeBits(), 3u);

    // A line holding the same graphic twice keeps both nodes and finds both again.
    m_nodes.Clear();
    const std::string twice = std::string(kHan) + "^*(1,1,3)^*(1,1,3)" + kHan;
    Lay(twice, 7);
    EXPECT_EQ(m_nodes.Size(), 2u);
    CLineFormatter& same = Lay(twice, 7);
    // Each of the two equal commands has to be paired with a node of its own. If both were matched
    // to the first, the second node would count as not found.
    EXPECT_EQ(same.NodeChangeBits(), 0u);
    EXPECT_EQ(m_nodes.Size(), 2u);

    // Without a node list nothing is built.
    m_state = PrintState();
    // Lay is bypassed because it would attach the node list, so the leading 0x0A has to be added
    // by hand.
    const std::string text = std::string("\x0A") + kHan + "^*(1,1,3)";
    CLineFormatter& none = Format(text);
    EXPECT_EQ(none.NodeChangeBits(), 0u);
}

}  // namespace

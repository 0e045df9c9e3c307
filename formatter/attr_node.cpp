/*
 * Tests whether two attribute nodes stand for the same graphic, and builds an empty node for a
 * type number. A comparison runs from the general to the specific: type, line and column first,
 * then a, b and the x range through SameExtent (pictures test the start x alone), then the
 * arguments of the concrete class. The type test comes first because the downcasts behind it rely
 * on equal type numbers meaning equal classes. Flags, list links and the anchor character index
 * take no part, so a node parsed again can match its stored twin.
 */
#include "formatter/attr_node.h"

#include <cstdlib>

CAttrNode::CAttrNode() = default;

CAttrNode::CAttrNode(std::uint16_t type) : m_type(type) {}

CAttrNode::~CAttrNode() = default;

int CAttrNode::IsEqual(const CAttrNode& other) const {
    return GetType() == other.GetType() && m_line == other.m_line && m_column == other.m_column ? 1 : 0;
}

bool CGraphicNode::SameExtent(const CGraphicNode& other) const {
    return m_a == other.m_a && m_b == other.m_b && m_xStart == other.m_xStart && m_xEnd == other.m_xEnd;
}

int CGraphicNode::IsEqual(const CAttrNode& other) const {
    return CAttrNode::IsEqual(other) && SameExtent(static_cast<const CGraphicNode&>(other)) ? 1 : 0;
}

bool GradientColours::operator==(const GradientColours& other) const {
    if (m_count != other.m_count) {
        return false;
    }
    // The second bound keeps the loop inside the eight-entry array even when m_count is larger.
    // Colours from m_count on are not compared, so leftovers there do not make two gradients
    // differ.
    for (int i = 0; i < m_count && i < kMaxGradientColours; ++i) {
        if (m_colours[static_cast<std::size_t>(i)] != other.m_colours[static_cast<std::size_t>(i)]) {
            return false;
        }
    }
    return true;
}

namespace {
// The other node as the caller's class when the base fields match (so the types are equal); else null.
template <class Node>
const Node* SameBase(const Node& self, const CAttrNode& other) {
    // The qualified call skips virtual dispatch; a plain IsEqual would land in the override that
    // called this helper and recurse without end.
    return self.CAttrNode::IsEqual(other) ? static_cast<const Node*>(&other) : nullptr;
}
}  // namespace

int CSlashNode::IsEqual(const CAttrNode& other) const {
    const CSlashNode* o = SameBase(*this, other);
    return o && SameExtent(*o) && m_penWidth == o->m_penWidth && m_colour == o->m_colour ? 1 : 0;
}

int CShadeNode::IsEqual(const CAttrNode& other) const {
    const CShadeNode* o = SameBase(*this, other);
    return o && SameExtent(*o) && m_shade == o->m_shade ? 1 : 0;
}

// m_xEnd, a and b are left out, as is the loaded picture. The signs of p3 and p4 do not count: 80
// and -80 match. llabs works in 64 bits, so INT_MIN has a magnitude too.
int CPictureNode::IsEqual(const CAttrNode& other) const {
    const CPictureNode* o = SameBase(*this, other);
    return o && m_fileName == o->m_fileName && m_xStart == o->m_xStart && m_p1 == o->m_p1 &&
                   m_p2 == o->m_p2 && std::llabs(m_p3) == std::llabs(o->m_p3) &&
                   std::llabs(m_p4) == std::llabs(o->m_p4)
               ? 1
               : 0;
}

int CPictureFillNode::IsEqual(const CAttrNode& other) const {
    const CPictureFillNode* o = SameBase(*this, other);
    return o && m_fileName == o->m_fileName && SameExtent(*o) && m_placement == o->m_placement ? 1 : 0;
}

int CGradientFillNode::IsEqual(const CAttrNode& other) const {
    const CGradientFillNode* o = SameBase(*this, other);
    return o && m_gradient == o->m_gradient && SameExtent(*o) && m_direction == o->m_direction ? 1 : 0;
}

int CStyledLineNode::IsEqual(const CAttrNode& other) const {
    const CStyledLineNode* o = SameBase(*this, other);
    return o && SameExtent(*o) && m_penWidth == o->m_penWidth && m_colour == o->m_colour &&
                   m_style == o->m_style
               ? 1
               : 0;
}

int CRectFillNode::IsEqual(const CAttrNode& other) const {
    const CRectFillNode* o = SameBase(*this, other);
    return o && SameExtent(*o) && m_frame == o->m_frame && m_colour == o->m_colour ? 1 : 0;
}

int CGradientFrameNode::IsEqual(const CAttrNode& other) const {
    const CGradientFrameNode* o = SameBase(*this, other);
    return o && m_gradient == o->m_gradient && SameExtent(*o) && m_direction == o->m_direction &&
                   m_width == o->m_width
               ? 1
               : 0;
}

// Type 0 falls to the default as well, so callers have to test for null before they fill the node.
std::unique_ptr<CGraphicNode> MakeAttrNode(int type) {
    switch (type) {
        case ATTR_NODE_SLASH:
            return std::make_unique<CSlashNode>();
        case ATTR_NODE_SHADE:
            return std::make_unique<CShadeNode>();
        case ATTR_NODE_PICTURE:
            return std::make_unique<CPictureNode>();
        case ATTR_NODE_PICTURE_FILL:
            return std::make_unique<CPictureFillNode>();
        case ATTR_NODE_GRADIENT_FILL:
            return std::make_unique<CGradientFillNode>();
        case ATTR_NODE_STYLED_LINE:
            return std::make_unique<CStyledLineNode>();
        case ATTR_NODE_RECT_FILL:
            return std::make_unique<CRectFillNode>();
        case ATTR_NODE_GRADIENT_FRAME:
            return std::make_unique<CGradientFrameNode>();
        default:
            return nullptr;
    }
}

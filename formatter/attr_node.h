#pragma once
// Attribute nodes: the graphics of caret commands that belong to no single character (slanted lines, shaded
// and filled rectangles, pictures, picture and gradient fills, gradient frames). The line formatter builds
// them while it parses a line; they record where the graphic starts (line, anchor character, x range) and
// the command's arguments, and stay in the document's (or a text box's) node list after the line.

#include <array>
#include <climits>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/api/geometry.h"

class CPic;

// Node types; 0 is the base node that heads a list.
enum AttrNodeType : std::uint16_t {
    ATTR_NODE_HEAD = 0,
    ATTR_NODE_SLASH = 1,
    ATTR_NODE_SHADE = 2,
    ATTR_NODE_PICTURE = 3,
    ATTR_NODE_PICTURE_FILL = 4,
    ATTR_NODE_GRADIENT_FILL = 5,
    ATTR_NODE_STYLED_LINE = 6,
    ATTR_NODE_RECT_FILL = 7,
    ATTR_NODE_GRADIENT_FRAME = 8,
};

// Merge marks of the flags word: the node belongs to the line being merged and is not matched yet (bit 15),
// the line's new parse did not produce it again (bit 1).
inline constexpr std::uint16_t ATTR_FLAG_OF_LINE = 0x8000;
inline constexpr std::uint16_t ATTR_FLAG_NOT_FOUND = 0x0002;

// Most colours a gradient node holds.
inline constexpr int kMaxGradientColours = 8;

class CAttrNode {
public:
    // Type 0, line INT_MAX, no next node, flags 0; the builder fills the rest.
    CAttrNode();
    virtual ~CAttrNode();
    CAttrNode(const CAttrNode&) = delete;
    CAttrNode& operator=(const CAttrNode&) = delete;

    // 1 when the nodes draw the same graphic at the same place: the base compares type, line and column, each
    // type adds its own fields; 0 otherwise.
    virtual int IsEqual(const CAttrNode& other) const;
    virtual std::uint16_t GetType() const { return m_type; }

    std::uint16_t m_type = ATTR_NODE_HEAD;
    // The line the command stands on, INT_MAX in a new node.
    std::int32_t m_line = INT_MAX;
    // The formatter's half-width column where the command stood.
    std::int32_t m_column = 0;
    // The next node of the list; the list owns the nodes.
    CAttrNode* m_next = nullptr;
    // Index of the first character placed after the command (the anchor character).
    std::uint16_t m_charIndex = 0;
    std::uint16_t m_flags = 0;

protected:
    explicit CAttrNode(std::uint16_t type);
};

// The fields every graphic node shares: anchor x and end x in 1/600 inch within the line, and the first two
// arguments (a chooses the anchor by its sign, b is the horizontal extent in full-width characters, negative
// to the left).
class CGraphicNode : public CAttrNode {
public:
    int IsEqual(const CAttrNode& other) const override;

    std::int32_t m_xStart = 0;
    std::int32_t m_xEnd = 0;
    std::int32_t m_a = 0;
    std::int32_t m_b = 0;

protected:
    explicit CGraphicNode(std::uint16_t type) : CAttrNode(type) {}
    // The base fields with a, b, xStart and xEnd.
    bool SameExtent(const CGraphicNode& other) const;
};

class CSlashNode : public CGraphicNode {
public:
    CSlashNode() : CGraphicNode(ATTR_NODE_SLASH) {}
    int IsEqual(const CAttrNode& other) const override;

    std::int32_t m_penWidth = 0;  // 0.1 mm
    ColorRef m_colour = 0;
};

class CShadeNode : public CGraphicNode {
public:
    CShadeNode() : CGraphicNode(ATTR_NODE_SHADE) {}
    int IsEqual(const CAttrNode& other) const override;

    std::int32_t m_shade = 0;  // 1-5 grey levels, 6 and 7 silver hatches
};

// A picture placed at the anchor; a and b are not read. The picture slot stays empty until drawing loads it.
class CPictureNode : public CGraphicNode {
public:
    CPictureNode() : CGraphicNode(ATTR_NODE_PICTURE) {}
    // Equal by name, xStart, p1, p2 and the magnitudes of p3 and p4.
    int IsEqual(const CAttrNode& other) const override;

    std::string m_fileName;
    std::shared_ptr<CPic> m_picture;
    std::int32_t m_loadState = 0;
    // Source offset y and x, source height and width (the width stored times 8).
    std::int32_t m_p1 = 0;
    std::int32_t m_p2 = 0;
    std::int32_t m_p3 = 0;
    std::int32_t m_p4 = 0;
};

class CPictureFillNode : public CGraphicNode {
public:
    CPictureFillNode() : CGraphicNode(ATTR_NODE_PICTURE_FILL) {}
    int IsEqual(const CAttrNode& other) const override;

    std::int32_t m_placement = 0;  // 0-12
    std::string m_fileName;
    std::shared_ptr<CPic> m_picture;
    std::int32_t m_loadState = 0;  // 0 not loaded, 1 loaded, 2 failed
};

// The colours of a gradient: only the first m_count are meaningful.
struct GradientColours {
    std::int32_t m_count = 0;
    std::array<ColorRef, kMaxGradientColours> m_colours{};
    bool operator==(const GradientColours& other) const;
};

class CGradientFillNode : public CGraphicNode {
public:
    CGradientFillNode() : CGraphicNode(ATTR_NODE_GRADIENT_FILL) {}
    int IsEqual(const CAttrNode& other) const override;

    std::int32_t m_direction = 0;
    GradientColours m_gradient;
};

class CStyledLineNode : public CGraphicNode {
public:
    CStyledLineNode() : CGraphicNode(ATTR_NODE_STYLED_LINE) {}
    int IsEqual(const CAttrNode& other) const override;

    std::int32_t m_style = 0;     // 1 solid, 2 dash, 3 dot, 4 dash-dot, 5 dash-dot-dot
    std::int32_t m_penWidth = 0;  // 0.1 mm
    ColorRef m_colour = 0;
};

class CRectFillNode : public CGraphicNode {
public:
    CRectFillNode() : CGraphicNode(ATTR_NODE_RECT_FILL) {}
    int IsEqual(const CAttrNode& other) const override;

    std::int32_t m_frame = 0;
    ColorRef m_colour = kNoColor;  // kNoColor: no fill
};

class CGradientFrameNode : public CGraphicNode {
public:
    CGradientFrameNode() : CGraphicNode(ATTR_NODE_GRADIENT_FRAME) {}
    int IsEqual(const CAttrNode& other) const override;

    std::int32_t m_width = 0;  // millimetres, 1-100
    std::int32_t m_direction = 0;
    GradientColours m_gradient;
};

// A new node of the type (1-8); null for any other type.
std::unique_ptr<CGraphicNode> MakeAttrNode(int type);

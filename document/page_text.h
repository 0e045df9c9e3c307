#pragma once
// The one walk over laid-out lines that every drawing of a page's or a text box's text goes through: the
// graphic nodes of the lines in two passes (pictures first, then the other graphics from the middle of their
// first line to the middle of their last), and the lines that meet a clip, laid out again and handed to a
// per-line hook. Lines above the clip are never formatted (their state records are applied instead) and
// none below it is.

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "document/line_array.h"
#include "document/line_layout.h"
#include "document/line_measurer.h"
#include "formatter/attr_node_list.h"
#include "formatter/print_state.h"
#include "platform/api/device_context.h"
#include "platform/api/geometry.h"

// Laid-out lines to draw, firstLine to lastLine of lines and layout.
struct LaidOutText {
    const CLineArray* lines = nullptr;
    const LineLayout* layout = nullptr;
    // The graphic nodes of the lines; null for none.
    const AttrNodeList* nodes = nullptr;
    int firstLine = 0;
    int lastLine = -1;
    // The state at the first line's start and the compact state records from the first line on (records only
    // for the lines whose layout has LAYOUT_STATE_CHANGE).
    PrintState startState;
    std::span<const std::uint8_t> records;
    // 1/600 inch: the width wrapped paragraphs' first lines are laid out to.
    std::int32_t width = 0;
    // Text-box lines: LAYOUT_PAGE_BREAK marks the last line of the box's text, and nothing is drawn behind
    // it.
    bool boxText = false;

    // lastLine cut to the lines that are laid out and still exist.
    int LastDrawable() const;
};

// The top of each line of the text below the first (1/600 inch): Top(i) for firstLine <= i <= lastLine + 1.
class RunningHeights {
public:
    explicit RunningHeights(const LaidOutText& text);
    std::int32_t Top(int line) const;

private:
    int m_first = 0;
    std::vector<std::int32_t> m_tops;
};

// A line handed to the hook: its index, its top (logical units of the device context, on a whole device
// pixel) and whether it is the text's first or last line.
struct DrawnLine {
    int line = 0;
    int y = 0;
    bool first = false;
    bool last = false;
};
using LineHook = std::function<void(const DrawnLine& line, LineMeasurer& measurer)>;

// Lays out, in order, every line whose rows meet clip (logical units, 0.1 mm) when the text's top-left
// corner stands at origin, and calls the hook for each one with a height; the measurer holds the line
// laid out from the state in force at its start, with the widths pagination gave it.
void WalkClippedLines(DeviceContext& dc, const LaidOutText& text, Point origin, const Rect& clip,
                      LineMeasurer& measurer, const LineHook& hook);

// Intersects dc's clip with area (0.1 mm) widened by a few device pixels above and below, for strokes that
// stand out of their lines, and with clip.
void ClipToTextArea(DeviceContext& dc, const Rect& area, const Rect& clip);

// The rectangle of a graphic node (0.1 mm, corners in the order the node gives them), moved to origin; a
// picture node's rectangle is its picture's natural size at its anchor.
using NodeHook = std::function<void(CAttrNode& node, const Rect& rect)>;

// The text's graphic nodes (type 1-8, not marked ATTR_FLAG_NOT_FOUND, on lines firstLine to lastLine) in two
// passes, each in line order: picture nodes that load, then every other node.
void ForEachNodeRect(const LaidOutText& text, Point origin, const NodeHook& hook);

// Loads a picture node's picture on first use (from the picture folder); a failure is kept and never
// retried. True when the picture is there.
bool EnsureNodePicture(CAttrNode& node);

/*
 * Replays a laid-out text on a device: it finds the lines that meet a clip rectangle and passes
 * them to a hook, and does the same for the rectangles of pictures and graphics attached to lines.
 * Both walks end at LastDrawable and sum line heights with AddLineAdvance from the same layout,
 * which keeps text and graphics aligned. Sums stay in 1/600 inch and are converted to 0.1 mm only
 * for a finished position.
 */
#include "document/page_text.h"

#include <algorithm>
#include <cstdlib>

#include "formatter/attr_node.h"
#include "formatter/line_request.h"
#include "formatter/picture.h"
#include "formatter/state_records.h"
#include "textlib/units.h"

// Takes the smallest of the three limits so that neither the lines nor the layout are read past
// their end. Without either one it returns firstLine - 1, which makes loops over the text run zero
// times.
int LaidOutText::LastDrawable() const {
    if (lines == nullptr || layout == nullptr) {
        return firstLine - 1;
    }
    return std::min({lastLine, layout->UpperBound(), lines->GetUpperBound()});
}

RunningHeights::RunningHeights(const LaidOutText& text) : m_first(text.firstLine) {
    const int last = text.LastDrawable();
    // There is one entry more than there are lines, because the last holds the position below the
    // final line; three lines give four entries. An empty text still has the single entry 0.
    m_tops.reserve(static_cast<std::size_t>(std::max(last - m_first + 2, 1)));
    std::int32_t y = 0;
    m_tops.push_back(0);
    for (int i = m_first; i <= last; ++i) {
        AddLineAdvance(y, text.layout->Height(i), text.layout->Spacing(i));
        m_tops.push_back(y);
    }
}

std::int32_t RunningHeights::Top(int line) const {
    // Lines before the first give 0 and lines past the end give the bottom of the text. The
    // difference is taken in 64 bits so that extreme line numbers cannot overflow.
    const auto index = static_cast<std::size_t>(std::clamp<std::int64_t>(
        std::int64_t{line} - m_first, 0, static_cast<std::int64_t>(m_tops.size()) - 1));
    return m_tops[index];
}

void WalkClippedLines(DeviceContext& dc, const LaidOutText& text, Point origin, const Rect& clip,
                      LineMeasurer& measurer, const LineHook& hook) {
    const int last = text.LastDrawable();
    if (last < text.firstLine) {
        return;
    }
    const LineLayout& layout = *text.layout;
    // Works on a copy, so the start state of the text is the same for the next call.
    PrintState state = text.startState;
    std::span<const std::uint8_t> records = text.records;
    std::int32_t y = 0;
    int i = text.firstLine;
    for (; i <= last; ++i) {
        const std::int32_t height = layout.Height(i);
        const std::int16_t spacing = layout.Spacing(i);
        // Negative spacing counts as 0 here; otherwise a line drawn close to the next one could be
        // skipped while its lower part still reaches the clip.
        const int bottom = origin.y + Inch600ToTenthMM(y + height + std::max<std::int32_t>(spacing, 0));
        if (bottom >= clip.top) {
            break;
        }
        if (text.boxText && (layout.Flags(i) & LAYOUT_PAGE_BREAK)) {
            return;
        }
        AddLineAdvance(y, height, spacing);
        // Lines above the clip are not measured, but their records still have to change the state,
        // or the first visible line would start with the wrong one.
        ApplyLaidOutRecord(layout, i, state, records);
    }
    std::int32_t carried = i > 0 ? layout.ParagraphWidthAtOrBefore(i - 1) : 0;
    const int deviceTop = dc.LPtoDP(Point{origin.x, origin.y}).y;
    LineRequest request;
    request.width = text.width;
    request.state = &state;
    for (; i <= last && origin.y + Inch600ToTenthMM(y) <= clip.bottom; ++i) {
        const bool closing = (layout.Flags(i) & LAYOUT_PARAGRAPH_HEAD) != 0;
        request.line = i;
        request.text = text.lines->GetAt(i);
        request.paragraphHead = closing;
        // A flagged line is justified to the text width and is handed the width carried so far;
        // other lines are justified to that carried width.
        request.justifyWidth = closing ? text.width : carried;
        request.carriedWidth = closing ? carried : 0;
        measurer.SetLine(request);
        const std::int32_t height = measurer.LineHeight();
        // Only a flagged line with a height renews the carried width, so empty ones leave it as it
        // was.
        if (closing && height != 0) {
            carried = measurer.LineWidth();
        }
        if (height != 0) {
            // Lines sit on whole device pixels below the text's top.
            const int deviceY = deviceTop + dc.LPtoDPSize(Size{0, Inch600ToTenthMM(y)}).cy;
            hook(DrawnLine{i, dc.DPtoLP(Point{0, deviceY}).y, i == text.firstLine, i == last}, measurer);
        }
        // Advances by the stored height, not the measured one, to agree with RunningHeights. Lines
        // of height 0 get no hook call but still pass through here.
        AddLineAdvance(y, layout.Height(i), layout.Spacing(i));
        measurer.CopyStateOut();
        // Tested after the hook, so the line that carries the page break is still drawn.
        if (text.boxText && (layout.Flags(i) & LAYOUT_PAGE_BREAK)) {
            break;
        }
    }
}

void ClipToTextArea(DeviceContext& dc, const Rect& area, const Rect& clip) {
    // Device pixels the clip reaches above and below the area.
    constexpr int kSlack = 5;
    // Normalized because the mapping may turn top and bottom round, and the slack would then
    // shrink the area instead of enlarging it.
    Rect device = dc.LPtoDP(area).Normalized();
    device.top -= kSlack;
    device.bottom += kSlack;
    dc.IntersectClipRect(dc.DPtoLP(Intersect(device, dc.LPtoDP(clip).Normalized())));
}

// The load state is 0 before the first attempt, 1 after success and 2 after failure. A failed load
// is remembered, so a missing file is not tried again on later calls.
bool EnsureNodePicture(CAttrNode& node) {
    std::shared_ptr<CPic>* picture = nullptr;
    std::int32_t* state = nullptr;
    const std::string* name = nullptr;
    if (auto* p = dynamic_cast<CPictureNode*>(&node)) {
        picture = &p->m_picture;
        state = &p->m_loadState;
        name = &p->m_fileName;
    } else if (auto* f = dynamic_cast<CPictureFillNode*>(&node)) {
        picture = &f->m_picture;
        state = &f->m_loadState;
        name = &f->m_fileName;
    } else {
        return false;
    }
    if (*state == 0) {
        auto loaded = std::make_shared<CPic>();
        *state = loaded->LoadDocumentPicture(*name) ? 1 : 2;
        if (*state == 1) {
            *picture = std::move(loaded);
        }
    }
    return *state == 1 && *picture != nullptr;
}

void ForEachNodeRect(const LaidOutText& text, Point origin, const NodeHook& hook) {
    if (text.nodes == nullptr) {
        return;
    }
    const int last = text.LastDrawable();
    if (last < text.firstLine) {
        return;
    }
    const RunningHeights tops(text);
    const auto usable = [](const CAttrNode* node) {
        return node->m_type != ATTR_NODE_HEAD && (node->m_flags & ATTR_FLAG_NOT_FOUND) == 0;
    };
    // Pictures on all lines are reported before the first graphic, so a hook that paints at once
    // puts graphics over pictures.
    for (int line = text.firstLine; line <= last; ++line) {
        for (CAttrNode* node : text.nodes->NodesOfLine(line)) {
            if (!usable(node) || node->m_type != ATTR_NODE_PICTURE || !EnsureNodePicture(*node)) {
                continue;
            }
            const auto& picture = static_cast<CPictureNode&>(*node);
            const Size size = picture.m_picture->GetSizeTenthMM();
            Rect rect;
            rect.left = origin.x + Inch600ToTenthMM(picture.m_xStart);
            rect.top = origin.y + Inch600ToTenthMM(tops.Top(line));
            rect.right = rect.left + size.cx;
            rect.bottom = rect.top + size.cy;
            hook(*node, rect);
        }
    }
    for (int line = text.firstLine; line <= last; ++line) {
        for (CAttrNode* node : text.nodes->NodesOfLine(line)) {
            if (!usable(node) || node->m_type == ATTR_NODE_PICTURE) {
                continue;
            }
            const auto* graphic = dynamic_cast<const CGraphicNode*>(node);
            if (graphic == nullptr) {
                continue;
            }
            const int end = static_cast<int>(
                std::min<std::int64_t>(std::int64_t{line} + std::llabs(std::int64_t{graphic->m_a}), last));
            Rect rect;
            rect.left = graphic->m_xStart;
            rect.right = graphic->m_xEnd;
            // Runs from the middle of the first line to the middle of the end line. The edges are
            // still in 1/600 inch, so they are converted before the origin, in 0.1 mm, is added.
            rect.top = tops.Top(line) + text.layout->Height(line) / 2;
            rect.bottom = tops.Top(end) + text.layout->Height(end) / 2;
            RectInch600ToTenthMM(rect);
            hook(*node, rect.Offset(origin.x, origin.y));
        }
    }
}

// A text box's own laid-out lines and graphic nodes drawn inside its margins, through the same clipped walk
// as a page's text.

#include "document/formatter_line_measurer.h"
#include "document/text_box.h"
#include "document/zolt_doc.h"

// The result points into the box's lines, layout and attribute nodes instead of copying them, so
// the box must outlive it and must not be laid out again while it is in use; DrawTextBoxText uses
// it within a single call.
LaidOutText CZOLTDoc::GetTextBoxText(const CTextBox& box) const {
    LaidOutText text;
    text.lines = &box.m_lines;
    text.layout = &box.m_layout;
    text.nodes = box.m_attrNodes.get();
    text.firstLine = 0;
    text.lastLine = box.m_lines.GetUpperBound();
    text.records = box.States().Bytes();
    text.width = GetPrintableWidth600();
    text.boxText = true;
    return text;
}

void CZOLTDoc::DrawTextBoxText(CTextBox& box, DeviceContext& dc, const Rect& rect, const Rect& clip, int zoomX,
                               int zoomY) {
    // The margins come off the rectangle passed in, so the box draws wherever the caller places
    // it.
    const Rect outer = rect.Normalized();
    const Rect inner{outer.left + box.m_margins.left, outer.top + box.m_margins.top,
                     outer.right - box.m_margins.right, outer.bottom - box.m_margins.bottom};
    // Leaving here, before SaveDC, means there is no saved state to restore.
    const Rect drawn = Intersect(inner, clip);
    if (drawn.IsEmpty()) {
        return;
    }
    const int saved = dc.SaveDC();
    ClipToTextArea(dc, inner, clip);
    // The walk and the callback share this one measurer, so both work with the same formatter on
    // dc.
    const std::unique_ptr<FormatterLineMeasurer> measurer = MakeFormatterLineMeasurer(&dc);
    DrawLaidOutText(dc, GetTextBoxText(box), Point{inner.left, inner.top}, drawn, zoomX, zoomY, measurer.get(),
                    [&](const DrawnLine& line, LineMeasurer&) {
                        DrawLaidOutLine(measurer->Formatter(), drawn, inner.left, line.y, 0);
                    });
    dc.RestoreDC(saved);
}

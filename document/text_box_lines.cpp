// The lines a text box's editor writes back: they replace the box's lines, the box is laid out again and its
// document's first page window redraws it.

#include "document/document_hooks.h"
#include "document/text_box.h"
#include "document/zolt_doc.h"

void WriteTextBoxLines(CZOLTDoc& parent, CTextBox& box, const CLineArray& lines) {
    box.m_lines.RemoveAll();
    for (int i = 0; i < lines.GetSize(); ++i) {
        box.m_lines.Add(lines.GetAt(i));
    }
    parent.LayoutTextBox(box);
    if (PageObjectView* view = parent.GetFirstPageView(0)) {
        view->InvalidateComponent(box);
    }
}

void InstallTextBoxLinesHook() {
    theDocumentHooks().textBoxLines = WriteTextBoxLines;
}

#pragma once
// The edit shape every text-window command that changes the text runs in: one undo group from the caret
// before the operation to the caret after it, the panes repainted (rebuilt, caches kept) and the caret moved
// to where the operation left it.

#include "document/zolt_doc.h"
#include "views/zolt_view.h"

template <class Operation>
int CZOLTView::RunEdit(Operation operation, bool moveCaret) {
    int line = CaretLine();
    int caret = GetCaretByteColumn();
    m_doc.BeginUndoGroup(line, caret);
    const int result = operation(line, caret);
    m_doc.EndUndoGroup(line, caret);
    RepaintPanes(kRepaintRebuild | kRepaintKeepCells);
    if (moveCaret) {
        GotoTextPosition(caret, line);
    }
    return result;
}

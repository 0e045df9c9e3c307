#pragma once
// The standard editing wrapper every page-window command that changes the text runs in: one undo group from
// the caret before the operation to the caret after it, then the changed lines redrawn and the caret
// followed.

#include "document/zolt_doc.h"
#include "views/main_view.h"

template <class Operation>
int CMainView::RunWrapper(Operation operation) {
    int line = m_nCaretLine;
    int column = m_nCaretColumn;
    m_doc.BeginUndoGroup(line, column);
    const int result = operation(line, column);
    m_doc.EndUndoGroup(line, column);
    RefreshLinesAndFollow(line, column);
    return result;
}

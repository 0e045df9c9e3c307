/*
 * Connects the document's search to its text windows through the hooks in theDocumentHooks. Each
 * hook looks up the first visible text view at the time of the call and works on that one.
 * InstallTextWindowFindHooks must have run before a search can move a caret here.
 */
#include "views/text_window_find.h"

#include "document/document_hooks.h"
#include "document/zolt_doc.h"
#include "textlib/byte_walk.h"
#include "textlib/char_class.h"
#include "views/zolt_view.h"

namespace {

bool StartsOnCode(CZOLTDoc& doc, int line, int column) {
    if (line < 0 || line > doc.Lines().GetUpperBound() || column < 0) {
        return false;
    }
    const std::string_view whole = doc.Lines().GetAt(line);
    // The first byte of a stored line is not part of its text, so columns count from the second.
    // The test for empty is needed because substr(1) throws on an empty view.
    const std::string_view text = TerminatedText(whole.empty() ? whole : whole.substr(1));
    const auto at = static_cast<std::size_t>(column);
    return ByteAt(text, at) >= 0x80 && IsCodeChar(ByteAt(text, at), ByteAt(text, at + 1));
}

// Code characters become visible in the document's text windows when the position starts on one.
void RevealCode(CZOLTDoc& doc, int line, int column) {
    if (doc.ShowCodes() != 0 || !StartsOnCode(doc, line, column)) {
        return;
    }
    if (CZOLTView* view = FirstVisibleTextView(doc)) {
        // ShowCodes is 0 at this point, so the toggle can only switch the display on.
        view->ToggleCodeDisplay();
    } else {
        doc.SetShowCodes(1);
    }
}

}  // namespace

CZOLTView* FirstVisibleTextView(CZOLTDoc& doc) {
    for (CDocumentView* view : doc.GetViews()) {
        auto* text = dynamic_cast<CZOLTView*>(view);
        if (text != nullptr && text->IsWindowVisible() && !text->GetClientRect().IsEmpty()) {
            return text;
        }
    }
    return nullptr;
}

void InstallTextWindowFindHooks() {
    DocumentHooks& hooks = theDocumentHooks();
    hooks.textCaret = [](CZOLTDoc& doc, int line, int column) {
        if (CZOLTView* view = FirstVisibleTextView(doc)) {
            view->GotoTextPosition(column, line);
            view->RepaintPanes(kRepaintRebuild | kRepaintKeepCells);
        }
    };
    hooks.matchInTextView = [](CZOLTDoc& doc, int line, int column, int& rowTop) {
        rowTop = 0;
        CZOLTView* view = FirstVisibleTextView(doc);
        if (view == nullptr) {
            return 0;
        }
        // Codes take columns once shown, so they are revealed before the caret is placed.
        RevealCode(doc, line, column);
        view->GotoTextPosition(column, line);
        view->RepaintPanes(kRepaintRebuild | kRepaintKeepCells);
        const TextScreen& screen = view->Screen();
        // With top margin 4, row 3 and cell height 20, the client y is 64. The returned height is
        // 0 only when no view was found.
        rowTop = view->ClientToScreen(Point{0, screen.m_nTopMargin + screen.m_nCaretRow * screen.m_nCellHeight}).y;
        return screen.m_nCellHeight;
    };
    hooks.revealCode = RevealCode;
}

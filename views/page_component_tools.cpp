// The page window's page components as commands see them: arming a new component for placing with the
// mouse, the selection of one component, its deletion with undo, the text box's editing window, and the
// switch between the whole-paper and the body-only display.

#include <climits>

#include "controls/application_services.h"
#include "document/picture_box.h"
#include "document/text_box.h"
#include "document/zolt_doc.h"
#include "platform/api/message_box.h"
#include "textlib/char_class.h"
#include "textlib/settings_records.h"
#include "views/main_view.h"
#include "views/main_view_frame.h"
#include "views/printing_services.h"

namespace {

// "不能进入文本框编辑环境."
constexpr const char* kNoTextBoxEditor =
    "\xB2\xBB\xC4\xDC\xBD\xF8\xC8\xEB\xCE\xC4\xB1\xBE\xBF\xF2\xB1\xE0\xBC\xAD\xBB\xB7\xBE\xB3.";
// "文本框编辑<所处文档:" + title + ">"
constexpr const char* kTextBoxTitleStart =
    "\xCE\xC4\xB1\xBE\xBF\xF2\xB1\xE0\xBC\xAD<\xCB\xF9\xB4\xA6\xCE\xC4\xB5\xB5:";

}  // namespace

// Only one mouse tool can be waiting at a time. When a component is already armed or a table tool
// is on, the call does nothing and the component passed in is destroyed.
void CMainView::ArmComponent(std::unique_ptr<CBaseCom> component) {
    if (m_doc.NewComponent() || m_doc.TableTool() != 0) {
        return;
    }
    m_doc.ArmNewComponent(std::move(component));
    DeselectComponent();
}

int CMainView::CancelMouseTool() {
    // Read before both tools are reset, as the answer would otherwise come out as 0 each time.
    const bool armed = m_doc.TableTool() != 0 || m_doc.NewComponent();
    m_doc.SetTableTool(0);
    m_doc.TakeNewComponent();
    return armed ? 1 : 0;
}

void CMainView::LayoutAllAndPlaceCaret() {
    // INT_MAX asks for the layout of the whole document, so that the pending caret line is laid
    // out before the caret is put on it.
    m_doc.Paginate(INT_MAX);
    if ((m_nRefreshFlags & REFRESH_CARET) != 0) {
        PlaceCaret(m_nPendingLine, m_nPendingColumn);
    }
    // Clears all refresh flags, not just the caret's, so a second call does not move the caret
    // again.
    m_nRefreshFlags = 0;
}

void CMainView::SetViewMode(int mode) {
    if (m_doc.ViewMode() == mode) {
        return;
    }
    // Finishes the layout and any pending caret move while the old mode still holds; the caret is
    // placed once more at the end, under the new one.
    LayoutAllAndPlaceCaret();
    Invalidate(false);
    theSystemSettings().m_nViewMode = mode;
    m_doc.SetViewMode(mode);
    if (CMainViewFrame* frame = Frame()) {
        frame->PlaceView(false);
        frame->UpdateScrollRanges(true);
        frame->Ruler(false).Invalidate(true);
        frame->Ruler(true).Invalidate(true);
    }
    // The placements were worked out for the old mode. They are dropped before the zoom and the
    // caret, which depend on where the pages lie.
    FreePagePlacement();
    ApplyFitZoom();
    PlaceCaret(m_nCaretLine, m_nCaretColumn);
}

bool CMainView::OnMouseActivate() {
    // A click overrides a caret move that was still pending: without its bit,
    // LayoutAllAndPlaceCaret leaves the caret alone.
    m_nRefreshFlags &= ~REFRESH_CARET;
    if (m_bZoomBarFocus != 0) {
        SetFocus();
        return true;
    }
    return false;
}

// Opens a child document filled with the box's lines. The callback does the filling, and any false
// from it means that the new document could not be set up.
int CMainView::OpenTextBoxEditor(CTextBox& box) {
    CZOLTDoc& parent = m_doc;
    CDocumentBase* opened = theApplication().OpenFilledDocument([&](CDocumentBase& base) {
        auto* child = dynamic_cast<CZOLTDoc*>(&base);
        if (child == nullptr) {
            return false;
        }
        // The page settings, the box and the parent are in place before OnNewDocument runs. The
        // child gets the addresses of the box and the parent, not copies of them.
        child->CopyPageSettings(parent);
        child->SetEditedBox(&box);
        child->SetParentDoc(&parent);
        if (!child->OnNewDocument(false)) {
            return false;
        }
        // Removes whatever lines the new document began with, so that it holds the box's lines and
        // nothing else.
        child->RemoveAllLines();
        if (box.m_lines.GetSize() == 0) {
            // An empty box gives one empty line ending in a hard return.
            child->AppendLine(std::string(1, static_cast<char>(LINE_HARD)));
        } else {
            for (int i = 0; i < box.m_lines.GetSize(); ++i) {
                child->AppendLine(box.m_lines.GetAt(i));
            }
        }
        // Comes after the last AppendLine, so that the filling itself is not left standing as a
        // changed range.
        child->ResetChangeRange();
        child->SetTitle(std::string(kTextBoxTitleStart) + parent.GetTitle() + ">");
        return true;
    });
    return opened != nullptr ? 1 : 0;
}

// Needs a selected component, as the pointer is used at once. Text boxes open in a child document
// and picture boxes in their own editor; for other kinds nothing happens.
void CMainView::OpenSelectedComponent() {
    CBaseCom* component = m_pSelComponent;
    if (component->IsTextBox()) {
        if (OpenTextBoxEditor(static_cast<CTextBox&>(*component)) == 0) {
            ShowMessageBox(kNoTextBoxEditor, MessageBoxIcon::kStop);
        }
    } else if (auto* box = dynamic_cast<CPictureBox*>(component)) {
        EditSelectedPictureBox(*this, *box);
    }
}

void CMainView::DeleteSelectedComponent() {
    CBaseCom* component = m_pSelComponent;
    if (component == nullptr) {
        return;
    }
    // The undo record is made while the component is still in the document, as it is taken from
    // the live object.
    m_doc.BeginUndoGroup(m_nCaretLine, m_nCaretColumn);
    m_doc.RecordObjectDeleted(*component);
    m_doc.EndUndoGroup(m_nCaretLine, m_nCaretColumn);
    // The view lets go of the component first. After the document's DeleteObject the pointer must
    // not be used.
    DeleteComponent(*component);
    m_doc.DeleteObject(component);
    UpdateCaret();
}

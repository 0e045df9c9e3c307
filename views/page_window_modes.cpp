// The page window's mode and window codes: the document's toggles, typesetting, the switch to the text
// window, closing, the menu, the next window, the display modes, rulers and scroll bars, and the commands
// that arm page components and table tools.

#include "controls/application_services.h"
#include "document/graph_com.h"
#include "document/picture_box.h"
#include "document/text_box.h"
#include "document/typeset_params_dlg.h"
#include "document/zolt_doc.h"
#include "textlib/settings_records.h"
#include "views/main_view.h"
#include "views/main_view_frame.h"
#include "views/page_command_frame.h"
#include "views/typesetting_toggle.h"

namespace {

// Carries out the codes that change a setting or call up a window, dialog or tool. RunPageModeCode
// is one switch: true means the code is used up, false hands it back to ExecuteCommandCode. The
// document toggles write straight to the document, while the ruler and scroll bar settings are
// kept in the view and copied to the system settings. Cases that set dropBlock to false let the
// current block outlive the command.
constexpr CommandCode C(char a, char b) {
    return MakeCommandCode(a, b);
}

}  // namespace

void CMainView::ToggleTypesetting() {
    // Turning typesetting off needs no dialog. Turning it on does, and if the dialog returns false
    // nothing has been changed, because the choice is only a local copy.
    if (m_doc.TypesetMode() != 0) {
        m_doc.SetTypesetMode(0);
        return;
    }
    TypesettingChoice choice;
    const int width = m_doc.GetCharsPerLine(m_nCaretLine);
    // A line width of 9 or more proposes the whole line as bounds, so a width of 80 gives 1 and
    // 80. At 8 or less the document's own bounds are proposed.
    choice.leftBound = width >= 9 ? 1 : m_doc.LeftBound();
    choice.rightBound = width >= 9 ? width : m_doc.RightBound();
    choice.autoReform = m_doc.AutoReformMode();
    if (RunTypesettingDialog(m_doc, choice)) {
        TakeTypesetParams(m_doc, choice.mode, choice.leftBound, choice.rightBound, choice.autoReform);
    }
}

void CMainView::CycleRulerUnit() {
    // Steps through 1, 2, 3, 4 and back to 1, since 4 % 4 + 1 is 1. A starting value of 0 also
    // leads to 1.
    m_nRulerUnit = m_nRulerUnit % 4 + 1;
    theSystemSettings().m_nRulerUnit = m_nRulerUnit;
}

void CMainView::OnToggleRulers() {
    m_bShowRulers = m_bShowRulers != 0 ? 0 : 1;
    theSystemSettings().m_bShowRulers = m_bShowRulers;
    // The view may have no frame; the setting is stored all the same.
    if (CMainViewFrame* frame = Frame()) {
        frame->ShowRulers();
    }
}

void CMainView::OnToggleScrollBars() {
    m_bShowScrollBars = m_bShowScrollBars != 0 ? 0 : 1;
    theSystemSettings().m_bShowScrollBars = m_bShowScrollBars;
    if (CMainViewFrame* frame = Frame()) {
        frame->ShowScrollBars();
    }
}

bool CMainView::RunPageModeCode(CommandCode code, PageCommandFrame& frame) {
    ApplicationServices& app = theApplication();
    switch (code) {
        case C('2', '5'):
            frame.dropBlock = false;
            m_doc.SetInsertMode(m_doc.InsertMode() != 0 ? 0 : 1);
            return true;
        case C('3', '5'):
            frame.dropBlock = false;
            m_doc.SetRuleProtect(m_doc.RuleProtect() != 0 ? 0 : 1);
            return true;
        case C('4', '5'):
            frame.dropBlock = false;
            ToggleTypesetting();
            return true;
        case C('E', 'G'):
            // Unlike the three toggles above, this one leaves dropBlock as it came.
            m_doc.SetAutoWidenTable(m_doc.AutoWidenTable() != 0 ? 0 : 1);
            return true;
        case C('9', '9'):
            // False asks for the window switch alone, without turning the codes on, and
            // ExecuteCommandCode still goes through its closing steps.
            SwitchToTextWindow(false);
            return true;
        case C('8', 'D'):
            // No OLE item is ever active in place here, so the close is always requested.
            m_doc.SetCloseRequested(1);
            app.PostCloseRequest();
            return true;
        case C('9', 'C'):
            frame.dropBlock = false;
            // The menu opens only if CancelMouseTool returns 0; otherwise the code is spent on the
            // cancelling.
            if (CancelMouseTool() == 0) {
                app.OpenMenuByClick();
            }
            return true;
        case C('9', '4'):
            app.ActivateNextWindow();
            return true;
        case C('6', 'E'):
            OnPasteSpecial();
            return true;
        case C('7', 'E'):
            OnPasteLink();
            return true;
        case C('A', 'F'):
            OnInsertObject();
            return true;
        case C('E', 'E'):
            SetViewMode(1);
            return true;
        case C('F', 'E'):
            SetViewMode(0);
            return true;
        case C('2', 'F'):
            OnToggleRulers();
            return true;
        case C('3', 'F'):
            OnToggleScrollBars();
            return true;
        case C('7', 'F'):
            // The new component is passed as a unique_ptr, so ownership goes with it and no
            // pointer is kept here.
            ArmComponent(std::make_unique<CTextBox>());
            return true;
        case C('8', 'F'):
            ArmComponent(std::make_unique<CPictureBox>());
            return true;
        case C('B', 'F'):
            // The next four codes build the same class and differ only in the number, 1 to 4,
            // given to the constructor.
            ArmComponent(std::make_unique<CGraphCom>(1));
            return true;
        case C('C', 'F'):
            ArmComponent(std::make_unique<CGraphCom>(2));
            return true;
        case C('D', 'F'):
            ArmComponent(std::make_unique<CGraphCom>(3));
            return true;
        case C('E', 'F'):
            ArmComponent(std::make_unique<CGraphCom>(4));
            return true;
        case C('9', 'F'):
            OnInsertOldPcx();
            return true;
        case C('F', 'F'):
            // The four table tools continue across the change of the second character: F F is tool
            // 1 and 0 G is tool 2.
            OnTableTool(1);
            return true;
        case C('0', 'G'):
            OnTableTool(2);
            return true;
        case C('1', 'G'):
            OnTableTool(3);
            return true;
        case C('2', 'G'):
            OnTableTool(4);
            return true;
        case C('D', 'G'):
            OnGotoLine();
            return true;
        default:
            // This is the last handler asked, so false here sends the code on to the frame.
            return false;
    }
}

/*
 * Builds the layout of a code button grid and runs the dialog over it. Button i of the list is
 * described by m_codes[i] and drawn by m_buttons[i]. Clicks on grid buttons and extra push buttons
 * all reach Activate, which either stores a code and closes or passes the id to the derived
 * dialog's OnAction. Hot-state messages reach OnHot, which asks the derived SampleFor for the text
 * to show, and Enter is replayed as a click on the focused control.
 */
#include "printing/code_grid_dlg.h"

#include <algorithm>

#include "controls/control_messages.h"
#include "document/zolt_doc.h"
#include "printing/print_code_store.h"

namespace {

constexpr char kSong[] = "\xCB\xCE\xCC\xE5";                // 宋体
constexpr char kCancelEsc[] = "\xC8\xA1\xCF\xFB(ESC)";       // 取消(ESC)
constexpr int kButtonHeight = 16;
constexpr int kGap = 4;
constexpr int kMargin = 8;

// Reads the last '^' in the caption, so an earlier one can be part of the text. When there is no
// tag, or fewer than two characters follow it, the result is false and row and column keep the
// caller's values.
bool GridTag(const char* caption, int& row, int& column) {
    const std::string_view text(caption);
    const std::size_t at = text.rfind('^');
    if (at == std::string_view::npos || at + 2 >= text.size()) {
        return false;
    }
    row = text[at + 1] - '0';
    column = text[at + 2] - '0';
    return true;
}

// The first `count` buttons (their addresses are fixed before they are built).
std::vector<CFlatButton*> Pointers(std::array<CFlatTextButton, kMaxCodeButtons>& buttons, std::size_t count) {
    std::vector<CFlatButton*> pointers;
    // Cut to the size of the array, the same limit the constructor puts on m_codes.
    for (std::size_t i = 0; i < std::min(count, buttons.size()); ++i) {
        pointers.push_back(&buttons[i]);
    }
    return pointers;
}

}  // namespace

DialogDesc CodeGridDialogLayout(const CodeGridLayout& layout, const std::vector<CodeButton>& buttons,
                                const std::vector<std::pair<int, const char*>>& extra) {
    DialogDesc d;
    d.resourceId = layout.resourceId;
    d.caption = layout.caption;
    d.fontFace = kSong;
    d.fontPoints = 9;
    int rows = 0;
    int columns = 0;
    std::vector<GridButtonSpec> specs;
    for (const CodeButton& button : buttons) {
        // A caption without a tag counts as row 1, column 1 in the measurements.
        int row = 1;
        int column = 1;
        GridTag(button.caption, row, column);
        rows = std::max(rows, row);
        columns = std::max(columns, column);
        specs.push_back({button.id, button.caption});
    }
    AddGridButtons(d, specs, {kMargin, kMargin}, {layout.buttonWidth, kButtonHeight}, kGap);
    // The floor of 200 keeps room for the sample and the bottom buttons when the grid is narrow:
    // two columns of 70 would give only 144.
    const int width = std::max(columns * (layout.buttonWidth + kGap) - kGap, 200);
    const int sampleTop = kMargin + rows * (kButtonHeight + kGap) + 2;
    int buttonsTop = sampleTop + 4;
    if (layout.sample) {
        d.controls.push_back(MakeControl(ControlKind::GroupBox, IDC_STATIC, "\xD4\xA4\xC0\xC0",  // 预览
                                         kMargin - 2, sampleTop, width + 4, 62));
        d.controls.push_back(MakeControl(ControlKind::OwnerStatic, IDC_CODE_SAMPLE, "", kMargin + 4,
                                         sampleTop + 12, width - 8, 44, kStyleBorder));
        // The sample box is 62 high, so this leaves 6 units under it.
        buttonsTop = sampleTop + 68;
    }
    // The bottom row is filled from the right edge leftwards. With a width of 292, cancel takes
    // 244-300, the first extra button 180-240 and the next 116-176, so the first in `extra` ends
    // up nearest to cancel.
    int x = kMargin + width;
    d.controls.push_back(MakeControl(ControlKind::PushButton, IDCANCEL, kCancelEsc, x - 56, buttonsTop, 56, 14,
                                     kStyleTabStop));
    x -= 60;
    for (const auto& [id, caption] : extra) {
        d.controls.push_back(MakeControl(ControlKind::PushButton, id, caption, x - 60, buttonsTop, 60, 14,
                                         kStyleTabStop));
        x -= 64;
    }
    d.size = {width + 2 * kMargin, buttonsTop + 14 + kMargin};
    return d;
}

// The base is built first and reads buttons.size() before the list is moved into m_codes. Since
// `desc` has been moved from as well, the body reads the controls through Desc().
CCodeGridDlg::CCodeGridDlg(DialogDesc desc, CZOLTDoc& doc, std::vector<CodeButton> buttons, MessageTarget* parent)
    : CButtonGridDlg(std::move(desc), Pointers(m_buttons, buttons.size()), parent),
      m_doc(doc),
      m_codes(std::move(buttons)) {
    // Keeps every index of m_codes valid for m_buttons, which the loops below rely on.
    m_codes.resize(std::min(m_codes.size(), kMaxCodeButtons));
    for (const ControlDesc& control : Desc().controls) {
        // The cancel button gets no handler here, so it never reaches Activate; the sample and
        // plain statics are not clickable choices.
        if (control.id != IDC_STATIC && control.id != IDCANCEL && control.id != IDC_CODE_SAMPLE) {
            const int id = control.id;
            OnCommand(id, Notify::Clicked, [this, id] { Activate(id); });
        }
    }
    OnMessage(FlatStateChangedMessage(), [this](const Message& m) -> std::intptr_t {
        OnHot(m.wParam, m.lParam != 0);
        return 0;
    });
}

bool CCodeGridDlg::OnInitDialog() {
    for (std::size_t i = 0; i < m_codes.size(); ++i) {
        SubclassDlgItem(m_codes[i].id, m_buttons[i]);
        m_buttons[i].FindTagPosition();
    }
    AttachPrintCodeSample(*this, m_sample);
    return Dialog::OnInitDialog();
}

void CCodeGridDlg::OnOK() {
    const int focus = GetFocusId();
    // IDOK is left out so that Enter can't call itself again through its own command.
    if (focus != 0 && focus != IDOK && HasItem(focus)) {
        OnNotify(focus, Notify::Clicked);
    }
}

void CCodeGridDlg::Activate(int id) {
    const auto it = std::find_if(m_codes.begin(), m_codes.end(), [id](const CodeButton& b) { return b.id == id; });
    // A zero first byte marks a button without a code. Such buttons, and the extra push buttons
    // that are not in m_codes at all, go on to OnAction, and the dialog stays open unless that
    // ends it.
    if (it != m_codes.end() && it->code[0] != 0) {
        StorePrintCodeChar(m_result, it->code);
        EndDialog(IDOK);
        return;
    }
    OnAction(id);
}

// The line starts out empty and is filled only for a hot button that has a code, so cooling down
// or moving to a button that opens something clears the sample.
void CCodeGridDlg::OnHot(std::uintptr_t window, bool hot) {
    std::string line;
    for (std::size_t i = 0; i < m_codes.size(); ++i) {
        if (hot && m_buttons[i].WindowHandle() == window && m_codes[i].code[0] != 0) {
            line = SampleFor(m_codes[i].code);
        }
    }
    SetSampleLine(m_sample, std::move(line));
}

/*
 * Lays out and runs the decoration and underline pickers from their tables. A table row's index
 * ties everything together: row i has its control id and code in the table, its button in
 * m_buttons[i] and a click handler that calls Choose(i). The constructors register the handlers,
 * OnInitDialog attaches the windows, and from then on a hot-state message is traced from window
 * handle to row to refresh the sample. Choosing fills m_result and ends the dialog with OK, after
 * which the caller reads BuiltCode.
 */
#include "printing/code_choice_dlg.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "controls/control_messages.h"
#include "document/zolt_doc.h"
#include "printing/code_color_dlg.h"
#include "printing/print_code_builders.h"
#include "printing/print_code_store.h"
#include "textlib/char_class.h"

namespace {

constexpr char kSong[] = "\xCB\xCE\xCC\xE5";  // 宋体
// "打印修饰选择对话框"
constexpr char kDecorationCaption[] = "\xB4\xF2\xD3\xA1\xD0\xDE\xCA\xCE\xD1\xA1\xD4\xF1\xB6\xD4\xBB\xB0\xBF\xF2";
// "上下划线选择对话框"
constexpr char kUnderlineCaption[] = "\xC9\xCF\xCF\xC2\xBB\xAE\xCF\xDF\xD1\xA1\xD4\xF1\xB6\xD4\xBB\xB0\xBF\xF2";
constexpr char kPreview[] = "\xD4\xA4\xC0\xC0";  // 预览
// "取消(ESC)"
constexpr char kCancel[] = "\xC8\xA1\xCF\xFB(ESC)";
// "ZOLT字表编辑"
constexpr char kSampleText[] = "ZOLT\xD7\xD6\xB1\xED\xB1\xE0\xBC\xAD";

constexpr int kMargin = 6;
constexpr int kPitchX = 64;
constexpr int kPitchY = 14;
constexpr int kButtonWidth = 62;
constexpr int kButtonHeight = 13;
constexpr int kColumns = 4;
constexpr int kSampleHeight = 40;

// The size code 2号 that every sample starts with.
std::string SampleSize() {
    return CodeInTextOrder({0x92, 0x84});
}

// The common shape both tables are reduced to, so that one layout function serves both pickers.
// The caption pointer is borrowed from the table.
struct GridButton {
    int id;
    const char* caption;
};

// The buttons at their grid tags: a row whose only button it is spans the whole width.
DialogDesc ChoiceLayout(int resourceId, const char* caption, const std::vector<GridButton>& buttons) {
    DialogDesc d;
    d.resourceId = resourceId;
    d.caption = caption;
    d.fontFace = kSong;
    d.fontPoints = 9;
    // Four columns less the gap after the last one: 4 * 64 - 2 = 254 units.
    const int width = kColumns * kPitchX - (kPitchX - kButtonWidth);
    int rows = 0;
    // Indexed by the row digit itself, hence ten entries. The counting needs a pass of its own,
    // since a button is known to be alone only after all of them have been seen.
    std::array<int, 10> perRow{};
    for (const GridButton& b : buttons) {
        const std::string_view text(b.caption);
        // Every caption must have its tag at the first '^', followed by a row digit and a column
        // digit, both counted from 1.
        const std::size_t at = text.find('^');
        const int row = text[at + 1] - '0';
        ++perRow[static_cast<std::size_t>(row)];
        rows = std::max(rows, row);
    }
    for (const GridButton& b : buttons) {
        const std::string_view text(b.caption);
        const std::size_t at = text.find('^');
        const int row = text[at + 1] - '0';
        const int column = text[at + 2] - '0';
        const bool alone = perRow[static_cast<std::size_t>(row)] == 1;
        // A tag "^23" gives x = 6 + 2 * 64 = 134 and y = 6 + 14 = 20. A button alone in its row
        // should be tagged column 1, because the full width is measured from its own column.
        d.controls.push_back(MakeControl(ControlKind::OwnerButton, b.id, b.caption,
                                         kMargin + (column - 1) * kPitchX, kMargin + (row - 1) * kPitchY,
                                         alone ? width : kButtonWidth, kButtonHeight, kStyleTabStop));
    }
    // Everything below the grid hangs on the highest row number. Three rows give a group top of 6
    // + 3 * 14 + 2 = 50, with the sample at 60 inside a box that ends at 104.
    const int groupTop = kMargin + rows * kPitchY + 2;
    d.controls.push_back(MakeControl(ControlKind::GroupBox, IDC_STATIC, kPreview, kMargin, groupTop, width,
                                     kSampleHeight + 14));
    d.controls.push_back(MakeControl(ControlKind::OwnerStatic, IDC_CODE_SAMPLE, "", kMargin + 6, groupTop + 10,
                                     width - 12, kSampleHeight));
    // Leaves 4 units under the group box, whose height is kSampleHeight + 14.
    const int cancelTop = groupTop + kSampleHeight + 18;
    // The size has to be set before the cancel button is added, because the button is centred on
    // it: (266 - 56) / 2 = 105.
    d.size = {width + 2 * kMargin, cancelTop + 14 + kMargin};
    d.controls.push_back(MakeControl(ControlKind::PushButton, IDCANCEL, kCancel, (d.size.cx - 56) / 2, cancelTop,
                                     56, 14, kStyleTabStop));
    return d;
}

// The row of the button whose window sent a message, -1 when none.
template <std::size_t N>
int RowOfWindow(const std::array<CFlatTextButton, N>& buttons, std::uintptr_t window) {
    for (std::size_t i = 0; i < N; ++i) {
        // The attached check comes first, so a button that has no window yet can't match.
        if (buttons[i].IsAttached() && buttons[i].WindowHandle() == window) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Does nothing until OnInitDialog has attached the sample. UpdateWindow paints at once, so the
// sample keeps up with the pointer instead of waiting for the next paint message.
void Repaint(CCodeSampleStatic& sample) {
    if (sample.IsAttached()) {
        sample.Invalidate();
        sample.UpdateWindow();
    }
}

}  // namespace

// The layout walks the whole table while the dialog's loops run to kDecorationRows, so the two
// must agree when a row is added.
DialogDesc DecorationLayout() {
    std::vector<GridButton> buttons;
    for (const DecorationRow& row : theDecorationTable) {
        buttons.push_back({row.id, row.caption});
    }
    return ChoiceLayout(IDD_DECORATION, kDecorationCaption, buttons);
}

DialogDesc UnderlineLayout() {
    std::vector<GridButton> buttons;
    for (const UnderlineRow& row : theUnderlineCodes) {
        buttons.push_back({row.id, row.caption});
    }
    return ChoiceLayout(IDD_UNDERLINE, kUnderlineCaption, buttons);
}

// ---- Decorations

CDecorationDlg::CDecorationDlg(CZOLTDoc& doc, MessageTarget* parent)
    : CButtonGridDlg(DecorationLayout(), GridButtonPointers(m_buttons), parent), m_doc(doc) {
    RegisterDecorationBitmaps();
    for (int i = 0; i < kDecorationRows; ++i) {
        // `i` is captured by value, which gives each button's handler its own row.
        OnCommand(theDecorationTable[static_cast<std::size_t>(i)].id, Notify::Clicked, [this, i] { Choose(i); });
    }
    OnMessage(FlatStateChangedMessage(), [this](const Message& m) {
        // wParam is the window of the button that changed and lParam is 1 when it became hot; any
        // other value counts as no longer hot.
        ShowSample(m.wParam, m.lParam == 1);
        return 0;
    });
}

bool CDecorationDlg::OnInitDialog() {
    SubclassDlgItem(IDC_CODE_SAMPLE, m_sample);
    for (int i = 0; i < kDecorationRows; ++i) {
        CFlatTextButton& button = m_buttons[static_cast<std::size_t>(i)];
        SubclassDlgItem(theDecorationTable[static_cast<std::size_t>(i)].id, button);
        button.FindTagPosition();
    }
    // The base runs last, when the sample and all the buttons already have their windows.
    return CButtonGridDlg::OnInitDialog();
}

// Enter chooses the row whose button has the focus. With the focus on anything else the loop finds
// no row, nothing is stored and the dialog stays open.
void CDecorationDlg::OnOK() {
    const int focus = GetFocusId();
    for (int i = 0; i < kDecorationRows; ++i) {
        if (theDecorationTable[static_cast<std::size_t>(i)].id == focus) {
            Choose(i);
            return;
        }
    }
}

void CDecorationDlg::Choose(int row) {
    const DecorationRow& choice = theDecorationTable[static_cast<std::size_t>(row)];
    // This row has no code of its own to store: the colour picker supplies the whole result. If
    // that picker is cancelled, the dialog stays open and m_result is left as it was.
    if (row == kDecorationHollowColorRow) {
        if (const PrintCodeChoice colour = BuildColorCommand(kColorUseHollowInside); colour.ok) {
            m_result = colour.code;
            EndDialog(IDOK);
        }
        return;
    }
    StorePrintCodeChar(m_result, choice.code);
    EndDialog(IDOK);
}

// A button that cools down and a window that is no row of the table both end as row -1, which
// empties the sample. Otherwise the row's `bitmap` decides: 0 or more shows that picture, a
// negative value shows the decoded sample text after the size code.
void CDecorationDlg::ShowSample(std::uintptr_t sender, bool hot) {
    const int row = hot ? RowOfWindow(m_buttons, sender) : -1;
    if (row < 0) {
        m_sample.m_bitmapId = -1;
        m_sample.m_sample[0].clear();
    } else if (theDecorationTable[static_cast<std::size_t>(row)].bitmap >= 0) {
        m_sample.m_bitmapId = theDecorationTable[static_cast<std::size_t>(row)].bitmap;
    } else {
        m_sample.m_bitmapId = -1;
        m_sample.m_sample[0] =
            SampleSize() + DecodeDecorationSample(theDecorationTable[static_cast<std::size_t>(row)].sample);
    }
    Repaint(m_sample);
}

// ---- Underlines

CUnderlineDlg::CUnderlineDlg(CZOLTDoc& doc, MessageTarget* parent)
    : CButtonGridDlg(UnderlineLayout(), GridButtonPointers(m_buttons), parent), m_doc(doc) {
    // No bitmaps are registered here, since underline samples are drawn from text alone.
    for (int i = 0; i < kUnderlineRows; ++i) {
        OnCommand(theUnderlineCodes[static_cast<std::size_t>(i)].id, Notify::Clicked, [this, i] { Choose(i); });
    }
    OnMessage(FlatStateChangedMessage(), [this](const Message& m) {
        ShowSample(m.wParam, m.lParam == 1);
        return 0;
    });
}

bool CUnderlineDlg::OnInitDialog() {
    SubclassDlgItem(IDC_CODE_SAMPLE, m_sample);
    for (int i = 0; i < kUnderlineRows; ++i) {
        CFlatTextButton& button = m_buttons[static_cast<std::size_t>(i)];
        SubclassDlgItem(theUnderlineCodes[static_cast<std::size_t>(i)].id, button);
        button.FindTagPosition();
    }
    return CButtonGridDlg::OnInitDialog();
}

// Works as in the decoration picker: only a focused table button counts, and otherwise the dialog
// stays open.
void CUnderlineDlg::OnOK() {
    const int focus = GetFocusId();
    for (int i = 0; i < kUnderlineRows; ++i) {
        if (theUnderlineCodes[static_cast<std::size_t>(i)].id == focus) {
            Choose(i);
            return;
        }
    }
}

// Each underline row stores its own code directly; none opens a further dialog.
void CUnderlineDlg::Choose(int row) {
    StorePrintCodeChar(m_result, theUnderlineCodes[static_cast<std::size_t>(row)].code);
    EndDialog(IDOK);
}

void CUnderlineDlg::ShowSample(std::uintptr_t sender, bool hot) {
    const int row = hot ? RowOfWindow(m_buttons, sender) : -1;
    // Set for every message, as no underline row uses a picture.
    m_sample.m_bitmapId = -1;
    if (row < 0) {
        m_sample.m_sample[0].clear();
    } else {
        // The underline code stands before the size code here, whereas decoration samples start
        // with the size.
        m_sample.m_sample[0] = CodeInTextOrder(theUnderlineCodes[static_cast<std::size_t>(row)].code) +
                               SampleSize() + kSampleText;
    }
    Repaint(m_sample);
}

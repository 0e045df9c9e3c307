/*
 * Lays out the hub, routes each button click to what it builds or opens, and gathers the outcome
 * in m_result. Codes from sub-dialogs pass through TakeResult, texts through StoreText or
 * StoreBlockCommand; each path ends the hub with IDOK once something is stored. A cancel, a
 * refused text or an unconnected button leaves the hub open. RunPrintCodeDialog hands the result
 * to the caller, whose caret is moved just for block commands.
 */
#include "printing/print_code_dlg.h"

#include <algorithm>

#include "controls/my_file_dialog.h"
#include "document/status_message.h"
#include "document/zolt_doc.h"
#include "formatter/picture_folder.h"
#include "platform/api/beep.h"
#include "platform/api/message_box.h"
#include "printing/picture_dlg.h"
#include "printing/picture_file_filter.h"
#include "printing/print_code_buttons.h"
#include "printing/print_code_store.h"
#include "printing/print_size_dlg.h"
#include "printing/spacing_dlg.h"

// Row i describes m_buttons[i], so the order here and the array size must stay in step. Captions
// are GBK bytes. In the number after "^" the first digit runs from 1 to 9 and the second from 1 to
// 3, matching kRows and kColumns, and no two rows share a number.
const std::array<PrintCodeHubButton, kPrintCodeButtonCount> thePrintCodeHubButtons = {{
    {IDC_PRINT_CODE_FONT, "&A:\xD1\xA1\xD7\xD6\xCC\xE5^11", false},
    {IDC_PRINT_CODE_SHAPE, "&B:\xD7\xD6\xD0\xCD\xD7\xD6\xBA\xC5^21", false},
    {IDC_PRINT_CODE_UNDERLINE, "&C:\xD1\xA1\xD4\xF1\xBB\xAE\xCF\xDF^12", false},
    {IDC_PRINT_CODE_DECORATION, "&D:\xD1\xA1\xD4\xF1\xD0\xDE\xCA\xCE^41", false},
    {IDC_PRINT_CODE_BACKGROUND, "&E:\xD7\xD6\xB1\xB3\xBE\xB0^22", false},
    {IDC_PRINT_CODE_WESTERN_FONT, "&F:\xCE\xF7\xCE\xC4\xD7\xD6\xCC\xE5^31", false},
    {IDC_PRINT_CODE_BACK_STEP, "&G:\xD7\xD6\xB7\xFB\xBA\xF3\xCD\xCB^43", false},
    {IDC_PRINT_CODE_RAISE, "&H:\xD7\xD6\xB7\xFB\xC9\xFD\xB8\xDF^33", false},
    {IDC_PRINT_CODE_CHAR_SPACING, "&K:\xD7\xD6\xBC\xE4\xBE\xE0^13", false},
    {IDC_PRINT_CODE_LINE_SPACING, "&L:\xD0\xD0\xBC\xE4\xBE\xE0^23", false},
    {IDC_PRINT_CODE_SHADOW, "&M:\xD2\xF5\xD3\xB0^42", false},
    {IDC_PRINT_CODE_FOREGROUND, "&N:\xD7\xD6\xC7\xB0\xBE\xB0^32", false},
    {IDC_PRINT_CODE_PICTURE_FILL, "&P:\xCD\xBC\xCF\xF1\xCC\xEE\xB3\xE4^81", true},
    {IDC_PRINT_CODE_BACK_COLOR, "&Q:\xB1\xB3\xBE\xB0\xD1\xD5\xC9\xAB^72", false},
    {IDC_PRINT_CODE_ALIGN_ON, "&R:\xB6\xCE\xC2\xE4\xD3\xD2\xC6\xEB^61", false},
    {IDC_PRINT_CODE_ALIGN_OFF, "&S:\xBD\xFB\xD6\xB9\xD3\xD2\xC6\xEB^63", false},
    {IDC_PRINT_CODE_FORE_COLOR, "&T:\xC7\xB0\xBE\xB0\xD1\xD5\xC9\xAB^71", false},
    {IDC_PRINT_CODE_RECT_FILL, "&U:\xBE\xD8\xD0\xCE\xCC\xEE\xB3\xE4^73", true},
    {IDC_PRINT_CODE_GRADIENT_FILL, "&V:\xBD\xA5\xB1\xE4\xCC\xEE\xB3\xE4^82", true},
    {IDC_PRINT_CODE_SLASH_STYLE, "&W:\xD4\xF6\xC7\xBF\xD0\xB1\xCF\xDF^83", true},
    {IDC_PRINT_CODE_SLASH, "&X:\xD0\xB1\xCF\xDF\xC3\xFC\xC1\xEE^51", true},
    {IDC_PRINT_CODE_GREY_FILL, "&Y:\xBB\xD2\xB6\xC8\xCC\xEE\xB3\xE4^53", true},
    {IDC_PRINT_CODE_PICTURE, "&I:\xC7\xB6\xC8\xEB\xCD\xBC\xCF\xF1^52", false},
    {IDC_PRINT_CODE_LINE_COLOR, "&Z:\xB1\xED\xB8\xF1\xCF\xDF\xD1\xD5\xC9\xAB^62", false},
    {IDC_PRINT_CODE_GRADIENT_BORDER, "&O:\xBD\xA5\xB1\xE4\xB1\xDF\xBF\xF2^91", true},
    {IDC_PRINT_CODE_HEADER_FOOTER, "&J:\xD2\xB3\xC3\xBC\xD2\xB3\xBD\xC5\xD2\xB3\xBA\xC5^92", false},
    {IDC_PRINT_CODE_PAGE_BREAK, "&1:\xD3\xB2\xB7\xD6\xD2\xB3^93", false},
}};

const char* const kNoRectangleBlockTip =
    "\xCE\xB4\xB6\xA8\xD2\xE5\xBE\xD8\xD0\xCE\xBF\xE9(\xD3\xF2),\xB2\xBB\xC4\xDC\xCA\xB9\xD3\xC3.";
const char* const kEmbedPictureTitle =
    "\xC7\xEB\xD1\xA1\xD4\xF1\xBD\xAB\xD2\xAA\xC7\xB6\xC8\xEB\xB5\xC4\xCD\xBC\xCF\xF1\xCE\xC4\xBC\xFE:";
// 打印控制命令太长,不能插入!
const char* const kPrintCodeTooLong =
    "\xB4\xF2\xD3\xA1\xBF\xD8\xD6\xC6\xC3\xFC\xC1\xEE\xCC\xAB\xB3\xA4,\xB2\xBB\xC4\xDC\xB2\xE5\xC8\xEB!";

namespace {

constexpr char kSong[] = "\xCB\xCE\xCC\xE5";
constexpr char kCaption[] =
    "\xB4\xF2\xD3\xA1\xBF\xD8\xD6\xC6\xC3\xFC\xC1\xEE\xD1\xA1\xD4\xF1\xB6\xD4\xBB\xB0\xBF\xF2";
constexpr char kCancelEsc[] = "\xC8\xA1\xCF\xFB(ESC)";

constexpr int kMargin = 7;
constexpr int kGap = 3;
constexpr Size kButton = {76, 14};
constexpr int kColumns = 3;
constexpr int kRows = 9;

// The block commands whose dialog gives a parameter: the command each one writes.
struct BlockCommand {
    int id;
    const char* prefix;
};
// The slash button is a block button as well, but it takes no parameter, so OnButton handles it
// apart. An id listed here is looked up in the block-parameter table, not in the general dialog
// table.
constexpr std::array<BlockCommand, 6> kBlockCommands = {{
    {IDC_PRINT_CODE_PICTURE_FILL, "^#PF"},
    {IDC_PRINT_CODE_RECT_FILL, "^#RT"},
    {IDC_PRINT_CODE_GRADIENT_FILL, "^#CC"},
    {IDC_PRINT_CODE_SLASH_STYLE, "^#LN"},
    {IDC_PRINT_CODE_GREY_FILL, "^*"},
    {IDC_PRINT_CODE_GRADIENT_BORDER, "^#CRT"},
}};

struct SpacingButton {
    int id;
    int mode;
};
constexpr std::array<SpacingButton, 4> kSpacingButtons = {{
    {IDC_PRINT_CODE_LINE_SPACING, kSpacingLines},
    {IDC_PRINT_CODE_CHAR_SPACING, kSpacingCharacters},
    {IDC_PRINT_CODE_RAISE, kSpacingRaise},
    {IDC_PRINT_CODE_BACK_STEP, kSpacingBackStep},
}};

// The dialog size follows from the grid: width 3 * (76 + 3) - 3 = 234, cancel button at 7 + 9 *
// (14 + 3) + 4 = 164, so the whole is 248 by 185. A change of kRows or kColumns must go with the
// tags in the captions.
DialogDesc PrintCodeLayout() {
    DialogDesc d;
    d.resourceId = IDD_PRINT_CODE;
    d.caption = kCaption;
    d.fontFace = kSong;
    d.fontPoints = 9;
    std::vector<GridButtonSpec> specs;
    for (const PrintCodeHubButton& b : thePrintCodeHubButtons) {
        specs.push_back({b.id, b.caption});
    }
    AddGridButtons(d, specs, {kMargin, kMargin}, kButton, kGap);
    const int width = kColumns * (kButton.cx + kGap) - kGap;
    const int cancelTop = kMargin + kRows * (kButton.cy + kGap) + 4;
    d.controls.push_back(MakeControl(ControlKind::PushButton, IDCANCEL, kCancelEsc,
                                     kMargin + (width - 60) / 2, cancelTop, 60, 14, kStyleTabStop));
    d.size = {width + 2 * kMargin, cancelTop + 14 + kMargin};
    return d;
}

void Refuse() {
    Beep(kStatusBeepFrequency, kStatusBeepDuration);
}

}  // namespace

// With 3 lines and laid-out columns 4 and 10 this appends "(2,3". On false the text is left half
// built, so the caller must drop it.
bool AppendBlockRange(std::string& text, const BlockState& block, const LayoutColumnOf& layoutColumn) {
    text += "(";
    // A block with no lines is written as 0, not -1.
    text += std::to_string(block.lineCount > 0 ? block.lineCount - 1 : 0);
    const int start = layoutColumn(block.startLine, std::min(block.startColumn, block.endColumn));
    const int end = layoutColumn(block.startLine, std::max(block.startColumn, block.endColumn));
    if (start == -1 || end == -1) {
        return false;
    }
    text += ",";
    // Two laid-out columns make one full-width character; an odd width rounds down, so columns 4
    // to 9 give 2.
    text += std::to_string((end - start) / 2);
    return true;
}

// The command is written just on success; after a false return it holds what it held before.
bool EmbedPictureCommand(std::string_view path, std::string& command) {
    std::string gbk;
    if (!PictureNameToGbk(path, gbk) || !FitsPrintCommand(gbk)) {
        return false;
    }
    command = "^&(" + gbk + ")";
    return true;
}

CPrintCodeDlg::CPrintCodeDlg(CZOLTDoc& doc, int* caretLine, int* caretColumn, MessageTarget* parent)
    : CButtonGridDlg(PrintCodeLayout(), GridButtonPointers(m_buttons), parent),
      m_doc(doc),
      m_caretLine(caretLine),
      m_caretColumn(caretColumn) {
    // One handler serves all the buttons; the id is captured by value because the loop variable is
    // gone when the click arrives.
    for (const PrintCodeHubButton& b : thePrintCodeHubButtons) {
        const int id = b.id;
        OnCommand(id, Notify::Clicked, [this, id] { OnButton(id); });
    }
}

bool CPrintCodeDlg::OnInitDialog() {
    // Both tests are needed: the type alone does not say that a block is set.
    const bool rectangle = m_doc.Block().type == BLOCK_RECT && m_doc.Block().HasBlock();
    for (std::size_t i = 0; i < thePrintCodeHubButtons.size(); ++i) {
        const PrintCodeHubButton& b = thePrintCodeHubButtons[i];
        SubclassDlgItem(b.id, m_buttons[i]);
        m_buttons[i].FindTagPosition();
        if (b.block && !rectangle) {
            // Disabling the button here is what keeps StoreBlockCommand from running on a document
            // without a rectangle block; the tip tells the user why.
            EnableItem(b.id, false);
            m_buttons[i].m_tipText = kNoRectangleBlockTip;
        }
    }
    return CButtonGridDlg::OnInitDialog();
}

void CPrintCodeDlg::OnOK() {
    const int focus = GetFocusId();
    // A focused Cancel button is clicked like the others, so Enter on it does not end the dialog
    // with IDOK.
    if (focus != 0 && focus != IDOK && HasItem(focus)) {
        OnNotify(focus, Notify::Clicked);
        // The clicked button decides whether the hub closes, so EndDialog must not run after it.
        return;
    }
    EndDialog(IDOK);
}

// The leading :: is needed, since the member's own name hides the free function inside the class.
bool CPrintCodeDlg::AppendBlockRange(std::string& text) {
    return ::AppendBlockRange(text, m_doc.Block(),
                              [this](int line, int column) { return m_doc.GetLayoutColumn(line, column); });
}

// Tries the fixed cases first, then the spacing table, the block-parameter table and last the
// general dialog table. Each match returns, so a button is handled once. An id found in none of
// them beeps.
void CPrintCodeDlg::OnButton(int id) {
    switch (id) {
        case IDC_PRINT_CODE_ALIGN_ON:
        case IDC_PRINT_CODE_ALIGN_OFF:
            // The two codes share the first byte and differ in the second: 0xFC turns the
            // alignment on, 0xFD off.
            StorePrintCodeChar(
                m_result, {0x88, id == IDC_PRINT_CODE_ALIGN_ON ? std::uint8_t{0xFC} : std::uint8_t{0xFD}});
            EndDialog(IDOK);
            return;
        case IDC_PRINT_CODE_PAGE_BREAK:
            StoreText("^^");
            return;
        case IDC_PRINT_CODE_SLASH:
            // No parameter: for a block of 3 lines and 3 full-width characters the text is
            // "^\(2,3)".
            StoreBlockCommand("^\\", nullptr);
            return;
        case IDC_PRINT_CODE_PICTURE:
            EmbedPicture();
            return;
        case IDC_PRINT_CODE_SHAPE: {
            CPrintShapeDlg shape(m_doc);
            if (shape.DoModal() == IDOK) {
                TakeResult(shape.BuiltCode());
                EndDialog(IDOK);
            }
            return;
        }
        default:
            break;
    }
    // The four spacing buttons share one dialog class and differ in the mode they pass.
    for (const SpacingButton& b : kSpacingButtons) {
        if (b.id == id) {
            CSpacingDlg spacing(m_doc, b.mode);
            if (spacing.DoModal() == IDOK) {
                TakeResult(spacing.BuiltCode());
                EndDialog(IDOK);
            }
            return;
        }
    }
    for (const BlockCommand& command : kBlockCommands) {
        if (command.id == id) {
            const PrintCodeBlockParameter* dialog = FindPrintCodeBlockParameter(id);
            // The beep and return come here, so a block button without a handler does not fall
            // through to the general table below.
            if (dialog == nullptr) {
                Refuse();
                return;
            }
            std::string parameter;
            // On cancel nothing is stored and the hub waits for another click.
            if ((*dialog)(m_doc, parameter)) {
                StoreBlockCommand(command.prefix, &parameter);
            }
            return;
        }
    }
    const PrintCodeDialog* dialog = FindPrintCodeDialog(id);
    if (dialog == nullptr) {
        Refuse();
        return;
    }
    const PrintCodeChoice choice = (*dialog)(m_doc);
    // Merged before ok is looked at: the font dialog keeps its edits of the mapping even when
    // cancelled, and the caller must hear of them whatever the user does next.
    m_result.flags |= choice.code.flags & kPrintCodeFontsChanged;
    if (choice.ok) {
        TakeResult(choice.code);
        EndDialog(IDOK);
    }
}

void CPrintCodeDlg::TakeResult(const PrintCodeResult& result) {
    // A font-mapping change recorded earlier in the same picker run stays recorded.
    const std::uint32_t fontsChanged = m_result.flags & kPrintCodeFontsChanged;
    // The assignment replaces the flags as well, hence the copy taken above. If the user changes a
    // mapping, cancels the font dialog and then picks a spacing, the result carries both the
    // spacing code and the font-change flag.
    m_result = result;
    m_result.flags |= fontsChanged;
}

// Builds for example "^#RT(2,3,p)" from prefix "^#RT", range "(2,3" and parameter "p". The
// caller's caret is moved after the text has been stored, so on either failure it stays where it
// was.
void CPrintCodeDlg::StoreBlockCommand(std::string_view prefix, const std::string* parameter) {
    std::string text(prefix);
    // A range that cannot be laid out ends the command without a message, and the hub stays open.
    if (!AppendBlockRange(text)) {
        return;
    }
    if (parameter != nullptr) {
        text += ",";
        text += *parameter;
    }
    text += ")";
    if (!StorePrintCodeText(m_result, text)) {
        ShowMessageBox(kPrintCodeTooLong, MessageBoxIcon::kStop);
        return;
    }
    // At the block's top left corner.
    const BlockState& block = m_doc.Block();
    *m_caretLine = block.startLine;
    *m_caretColumn = std::min(block.startColumn, block.endColumn);
    EndDialog(IDOK);
}

void CPrintCodeDlg::StoreText(const std::string& text) {
    // Storing comes before closing, so a text that does not fit leaves the hub open for another
    // choice.
    if (!StorePrintCodeText(m_result, text)) {
        ShowMessageBox(kPrintCodeTooLong, MessageBoxIcon::kStop);
        return;
    }
    EndDialog(IDOK);
}

void CPrintCodeDlg::EmbedPicture() {
    CMyFileDialog dialog(true, nullptr, nullptr, kFileDialogPathMustExist | kFileDialogFileMustExist,
                         kPictureFileFilter, this);
    dialog.m_ofn.title = kEmbedPictureTitle;
    if (dialog.DoModal() != IDOK) {
        return;
    }
    // The document names the picture inside the picture folders: one from another folder is copied there.
    const AdoptedPicture adopted = AdoptPictureFile(dialog.GetPathName());
    // A failed copy gets its own message; the remaining failures, including a name the command
    // cannot carry, share the one below.
    if (adopted.status == AdoptedPicture::Status::kCopyFailed) {
        ShowMessageBox(kPictureCopyFailed, MessageBoxIcon::kStop);
        return;
    }
    std::string command;
    // The status is tested first, so the adopted name is used just when the adoption is done.
    if (adopted.status != AdoptedPicture::Status::kDone || !EmbedPictureCommand(adopted.name, command)) {
        ShowMessageBox(kPictureNameUnfit, MessageBoxIcon::kStop);
        return;
    }
    // The length is checked once more against the result's buffer in StoreText.
    StoreText(command);
}

// The result is returned whether the hub ended with OK or cancel, since a cancelled run can still
// carry the font-change flag.
PrintCodeResult RunPrintCodeDialog(CZOLTDoc& doc, int& line, int& column) {
    CPrintCodeDlg dialog(doc, &line, &column);
    dialog.DoModal();
    return dialog.BuiltCode();
}

/*
 * Asks for one number and encodes it as a two-byte print code, for line spacing, character
 * spacing, raising or stepping back. The mode given to the constructor picks a row of kRequests
 * for the texts, start value and limits, and SpacingCode turns mode and number into the code. The
 * edit box is the only place the number is kept: Code reads it afresh for the sample and for OnOK.
 * Limits apply to the code, not to the text in the box.
 */
#include "printing/spacing_dlg.h"

#include <algorithm>
#include <climits>

#include "controls/value_edit.h"
#include "document/zolt_doc.h"
#include "platform/api/spin_step.h"
#include "platform/api/system_colors.h"
#include "printing/print_code_builders.h"
#include "printing/print_code_sample.h"
#include "printing/print_code_store.h"

namespace {

constexpr char kSong[] = "\xCB\xCE\xCC\xE5";

struct SpacingRequest {
    const char* title;
    const char* prompt;
    int start;
    int minimum;
    int maximum;
};

// The rows follow the mode numbers, as RequestOf looks them up with mode - 1. The limits are
// repeated in the prompts, so change both together.
constexpr std::array<SpacingRequest, 4> kRequests = {{
    // 行间距设定对话框, 设定行间距为 n 点 (-63-127):
    {"\xD0\xD0\xBC\xE4\xBE\xE0\xC9\xE8\xB6\xA8\xB6\xD4\xBB\xB0\xBF\xF2",
     "\xC9\xE8\xB6\xA8\xD0\xD0\xBC\xE4\xBE\xE0\xCE\xAA n \xB5\xE3 (-63-127):", 4, -63, 127},
    // 字间距设定对话框, 设定字符 n 点间距 (-63-64):
    {"\xD7\xD6\xBC\xE4\xBE\xE0\xC9\xE8\xB6\xA8\xB6\xD4\xBB\xB0\xBF\xF2",
     "\xC9\xE8\xB6\xA8\xD7\xD6\xB7\xFB n \xB5\xE3\xBC\xE4\xBE\xE0 (-63-64):", 0, -63, 64},
    // 字符升高设定对话框, 设定字符升高 n 点 (-63-64):
    {"\xD7\xD6\xB7\xFB\xC9\xFD\xB8\xDF\xC9\xE8\xB6\xA8\xB6\xD4\xBB\xB0\xBF\xF2",
     "\xC9\xE8\xB6\xA8\xD7\xD6\xB7\xFB\xC9\xFD\xB8\xDF n \xB5\xE3 (-63-64):", 0, -63, 64},
    // 字符后退设定对话框, 设定字符后退 n 个半角字 (0-127):
    {"\xD7\xD6\xB7\xFB\xBA\xF3\xCD\xCB\xC9\xE8\xB6\xA8\xB6\xD4\xBB\xB0\xBF\xF2",
     "\xC9\xE8\xB6\xA8\xD7\xD6\xB7\xFB\xBA\xF3\xCD\xCB n \xB8\xF6\xB0\xEB\xBD\xC7\xD7\xD6 (0-127):", 0, 0,
     127},
}};

// Returns null for an unknown mode; callers have to test for it.
const SpacingRequest* RequestOf(int mode) {
    return mode >= kSpacingLines && mode <= kSpacingBackStep ? &kRequests[static_cast<std::size_t>(mode - 1)]
                                                             : nullptr;
}

constexpr std::array<std::uint8_t, 2> kSampleSize = {0x92, 0x84};    // 2号
constexpr std::array<std::uint8_t, 2> kSampleColour = {0x81, 0x83};  // 深青 text

DialogDesc SpacingLayout() {
    using K = ControlKind;
    DialogDesc d;
    d.resourceId = IDD_SPACING;
    d.fontFace = kSong;
    d.fontPoints = 9;
    d.size = {220, 118};
    d.controls.push_back(MakeControl(K::Static, IDC_SPACING_PROMPT, "", 8, 10, 148, 10));
    ControlDesc edit = MakeControl(K::Edit, IDC_SPACING_VALUE, "", 8, 24, 50, 12,
                                   kStyleTabStop | kStyleBorder | kStyleAutoHScroll);
    // Eleven characters are enough for the longest int, -2147483648, which the spin button can
    // reach.
    edit.limit = 11;
    d.controls.push_back(edit);
    d.controls.push_back(MakeControl(K::Spin, IDC_SPACING_SPIN, "", 58, 24, 10, 12));
    d.controls.push_back(MakeControl(K::GroupBox, IDC_STATIC, "\xD4\xA4\xC0\xC0", 6, 42, 208, 70));
    d.controls.push_back(MakeControl(K::OwnerStatic, IDC_SPACING_SAMPLE, "", 12, 54, 196, 52, kStyleBorder));
    // 确定(&O), 取消(&C)
    d.controls.push_back(MakeControl(K::PushButton, IDOK, "\xC8\xB7\xB6\xA8(&O)", 160, 8, 54, 14,
                                     kStyleTabStop | kStyleDefault));
    d.controls.push_back(
        MakeControl(K::PushButton, IDCANCEL, "\xC8\xA1\xCF\xFB(&C)", 160, 26, 54, 14, kStyleTabStop));
    return d;
}

}  // namespace

std::array<std::uint8_t, 2> SpacingCode(int mode, int value) {
    const SpacingRequest* request = RequestOf(mode);
    if (request == nullptr) {
        return {0, 0};
    }
    // Clamping first keeps the second byte within 0x80 to 0xFF in every mode, so the casts below
    // lose nothing.
    const int v = std::clamp(value, request->minimum, request->maximum);
    switch (mode) {
        case kSpacingLines:
            // Line spacing uses two lead bytes, one for each sign. 4 gives 9B 84 and 127 gives 9B
            // FF; -1 gives 88 80 and -63 gives 88 BE.
            return v >= 0 ? std::array<std::uint8_t, 2>{0x9B, static_cast<std::uint8_t>(0x80 + v)}
                          : std::array<std::uint8_t, 2>{0x88, static_cast<std::uint8_t>(0x7F - v)};
        case kSpacingCharacters:
            // One lead byte covers both signs by an offset: -63 gives 0x80, 0 gives 0xBF and 64
            // gives 0xFF. Raising works the same way.
            return {0x99, static_cast<std::uint8_t>(v + 0xBF)};
        case kSpacingRaise:
            return {0x98, static_cast<std::uint8_t>(v + 0xBF)};
        default:
            // Stepping back has no negative values, so 0 to 127 map directly to 0x80 to 0xFF.
            return {0x97, static_cast<std::uint8_t>(0x80 + v)};
    }
}

std::array<std::string, 2> SpacingSample(int mode, std::array<std::uint8_t, 2> code) {
    const std::string lead = CodeInTextOrder(code) + CodeInTextOrder(kSampleSize);
    const std::string text(kPrintCodeSampleText);
    switch (mode) {
        case kSpacingLines:
            // Line spacing shows only between lines, hence two numbered ones; the other modes
            // leave the second line empty.
            return {lead + "1." + text, lead + "2." + text};
        case kSpacingCharacters:
            return {lead + text, {}};
        case kSpacingRaise:
        // ZOLT stands ahead of the code, so the text after it can be compared with text the code
        // does not touch. Each replacement must be exactly two bytes long, or the later offsets
        // would shift. The sample text needs at least 4 bytes, since substr throws beyond its end.
        case kSpacingBackStep: {
            // "  ZOLT    字表编辑" with bytes 0-1 the size, 6-7 the code and 8-9 the colour.
            std::string line = "  ZOLT    " + text.substr(4);
            line.replace(0, 2, CodeInTextOrder(kSampleSize));
            line.replace(6, 2, CodeInTextOrder(code));
            line.replace(8, 2, CodeInTextOrder(kSampleColour));
            return {line, {}};
        }
        default:
            return {};
    }
}

CSpacingDlg::CSpacingDlg(CZOLTDoc& doc, int mode, MessageTarget* parent)
    : Dialog(SpacingLayout(), parent), m_doc(doc), m_mode(mode) {
    // An unknown mode keeps the members' defaults, and Code then yields {0, 0}.
    if (const SpacingRequest* request = RequestOf(mode)) {
        m_title = request->title;
        m_prompt = request->prompt;
        m_start = request->start;
    }
    OnCommand(IDC_SPACING_VALUE, Notify::Changed, [this] { RefreshSample(); });
    OnCommand(IDC_SPACING_SPIN, Notify::DeltaPos, [this] {
        RejectSpinDelta();
        // Steps without a range; only the int's own ends stop them.
        const long long next =
            static_cast<long long>(AtoI(GetDlgItemText(IDC_SPACING_VALUE))) + SpinStep(*this);
        SetDlgItemInt(IDC_SPACING_VALUE, static_cast<int>(std::clamp<long long>(next, INT_MIN, INT_MAX)));
        GotoDlgCtrl(IDC_SPACING_VALUE);
        // Selecting the whole number lets the next typed digit replace it.
        SetSel(IDC_SPACING_VALUE, 0, -1);
    });
}

bool CSpacingDlg::OnInitDialog() {
    m_sample.m_background = GetSysColor(SystemColor::kWindow);
    SubclassDlgItem(IDC_SPACING_SAMPLE, m_sample);
    SetWindowText(m_title);
    SetDlgItemText(IDC_SPACING_PROMPT, m_prompt);
    SetDlgItemInt(IDC_SPACING_VALUE, m_start);
    RefreshSample();
    Dialog::OnInitDialog();
    GotoDlgCtrl(IDC_SPACING_VALUE);
    SetSel(IDC_SPACING_VALUE, 0, -1);
    // False tells the dialog manager that the focus has been set here; true would let it choose
    // the control itself. The focus and selection come after the base call for the same reason.
    return false;
}

void CSpacingDlg::OnOK() {
    // The clamped value is what gets stored: with 500 in the box, line spacing is saved as 127.
    StorePrintCodeChar(m_result, Code());
    EndDialog(IDOK);
}

std::array<std::uint8_t, 2> CSpacingDlg::Code() const {
    return SpacingCode(m_mode, AtoI(GetDlgItemText(IDC_SPACING_VALUE)));
}

void CSpacingDlg::RefreshSample() {
    // Runs on every change of the box, so half-typed input is previewed with its clamped value
    // too.
    std::array<std::string, 2> lines = SpacingSample(m_mode, Code());
    SetSampleLine(m_sample, std::move(lines[0]), std::move(lines[1]));
}

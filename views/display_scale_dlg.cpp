/*
 * Lets the user set the page window's zoom, either from a screen width measured with a ruler or by
 * fitting the page to the window. OnInitDialog shows the saved width and the view's fit mode, and
 * the check boxes switch the width field on and off. OnOK works out a zoom in thousandths, 1000
 * being full size, where 0 means the input was unusable. Only a usable zoom is limited, stored
 * with its fit mode and passed to the application as percent text.
 */
#include "views/display_scale_dlg.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "controls/application_services.h"
#include "document/zolt_doc.h"
#include "platform/api/message_box.h"
#include "platform/api/system_metrics.h"
#include "textlib/settings_records.h"
#include "textlib/units.h"
#include "views/main_view.h"
#include "views/zoom_text.h"

namespace {

constexpr const char* kSong = "\xCB\xCE\xCC\xE5";  // 宋体
// "错误的宽度或高度值."
constexpr const char* kBadWidth = "\xB4\xED\xCE\xF3\xB5\xC4\xBF\xED\xB6\xC8\xBB\xF2\xB8\xDF\xB6\xC8\xD6\xB5.";
constexpr int kMaxWidthChars = 5;

// The result points into the caller's text, which must outlive it; text of blanks alone comes back
// empty.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

// A leading plus is removed because std::from_chars does not accept one. Parsing stops at the
// first character that does not fit, so "300mm" reads as 300; unreadable, overflowing or infinite
// input gives 0.
double ReadNumber(std::string_view text) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    double value = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && std::isfinite(value) ? value : 0.0;
}

// The limits are applied before the cast, since converting a double outside the range of int is
// undefined. The fraction is cut off, so 0.9 becomes 0.
int ClampToZoom(double z) {
    return static_cast<int>(std::clamp(z, 0.0, 1.0e6));
}

}  // namespace

DialogDesc DisplayScaleLayout() {
    DialogDesc d;
    d.resourceId = IDD_DISPLAY_SCALE;
    // 设置页面编辑窗口显示比例
    d.caption = "\xC9\xE8\xD6\xC3\xD2\xB3\xC3\xE6\xB1\xE0\xBC\xAD\xB4\xB0\xBF\xDA\xCF\xD4\xCA\xBE\xB1\xC8\xC0\xFD";
    d.fontFace = kSong;
    d.fontPoints = 9;
    d.size = {236, 150};
    using K = ControlKind;
    const std::uint32_t stop = kStyleTabStop;
    const std::uint32_t edit = kStyleTabStop | kStyleBorder | kStyleAutoHScroll;
    d.controls = {
        // 页面上显示的纸张应与实际纸张大小一致,但程序无法得知屏幕的宽度,请用尺子量出屏幕可见区域的宽度并输入.
        MakeControl(K::Static, IDC_STATIC,
                    "\xD2\xB3\xC3\xE6\xC9\xCF\xCF\xD4\xCA\xBE\xB5\xC4\xD6\xBD\xD5\xC5\xD3\xA6\xD3\xEB\xCA\xB5\xBC\xCA"
                    "\xD6\xBD\xD5\xC5\xB4\xF3\xD0\xA1\xD2\xBB\xD6\xC2,\xB5\xAB\xB3\xCC\xD0\xF2\xCE\xDE\xB7\xA8\xB5\xC3"
                    "\xD6\xAA\xC6\xC1\xC4\xBB\xB5\xC4\xBF\xED\xB6\xC8,\xC7\xEB\xD3\xC3\xB3\xDF\xD7\xD3\xC1\xBF\xB3\xF6"
                    "\xC6\xC1\xC4\xBB\xBF\xC9\xBC\xFB\xC7\xF8\xD3\xF2\xB5\xC4\xBF\xED\xB6\xC8\xB2\xA2\xCA\xE4\xC8\xEB.",
                    8, 8, 220, 26),
        // 只需量一次,除非更换了屏幕、改变了屏幕可见区域或显示模式.
        MakeControl(K::Static, IDC_STATIC,
                    "\xD6\xBB\xD0\xE8\xC1\xBF\xD2\xBB\xB4\xCE,\xB3\xFD\xB7\xC7\xB8\xFC\xBB\xBB\xC1\xCB\xC6\xC1\xC4\xBB"
                    "\xA1\xA2\xB8\xC4\xB1\xE4\xC1\xCB\xC6\xC1\xC4\xBB\xBF\xC9\xBC\xFB\xC7\xF8\xD3\xF2\xBB\xF2\xCF\xD4"
                    "\xCA\xBE\xC4\xA3\xCA\xBD.",
                    8, 36, 220, 18),
        // 屏幕宽度(毫米):
        MakeControl(K::Static, IDC_STATIC, "\xC6\xC1\xC4\xBB\xBF\xED\xB6\xC8(\xBA\xC1\xC3\xD7):", 8, 60, 70, 10),
        MakeControl(K::Edit, IDC_SCREEN_WIDTH, "", 80, 58, 40, 12, edit),
        // 或者使页面正好适合当前编辑窗口:
        MakeControl(K::Static, IDC_STATIC,
                    "\xBB\xF2\xD5\xDF\xCA\xB9\xD2\xB3\xC3\xE6\xD5\xFD\xBA\xC3\xCA\xCA\xBA\xCF\xB5\xB1\xC7\xB0\xB1\xE0"
                    "\xBC\xAD\xB4\xB0\xBF\xDA:",
                    8, 78, 220, 10),
        // 使当前编辑窗口正好包容页面宽度
        MakeControl(K::CheckBox, IDC_FIT_WIDTH,
                    "\xCA\xB9\xB5\xB1\xC7\xB0\xB1\xE0\xBC\xAD\xB4\xB0\xBF\xDA\xD5\xFD\xBA\xC3\xB0\xFC\xC8\xDD\xD2\xB3"
                    "\xC3\xE6\xBF\xED\xB6\xC8",
                    16, 92, 200, 10, stop),
        // 使当前编辑窗口正好包容页面高度
        MakeControl(K::CheckBox, IDC_FIT_HEIGHT,
                    "\xCA\xB9\xB5\xB1\xC7\xB0\xB1\xE0\xBC\xAD\xB4\xB0\xBF\xDA\xD5\xFD\xBA\xC3\xB0\xFC\xC8\xDD\xD2\xB3"
                    "\xC3\xE6\xB8\xDF\xB6\xC8",
                    16, 106, 200, 10, stop),
        MakeControl(K::PushButton, IDOK, "\xC8\xB7\xB6\xA8 (&O)", 52, 126, 54, 14, stop | kStyleDefault),
        MakeControl(K::PushButton, IDCANCEL, "\xC8\xA1\xCF\xFB (&C)", 130, 126, 54, 14, stop),
    };
    return d;
}

// The zoom is the reported width over the measured one: 320 mm reported and 400 measured give 800.
// An empty field means full size, 1000, while zero, negative or unreadable text gives 0, which
// OnOK refuses.
int ZoomForMeasuredWidth(int screenMm, std::string_view widthText) {
    const std::string_view text = Trimmed(widthText);
    if (text.empty()) {
        return 1000;
    }
    const double x = ReadNumber(text);
    if (!(x > 0.0)) {
        return 0;
    }
    return ClampToZoom(screenMm * 1000.0 / x);
}

CDisplayScaleDlg::CDisplayScaleDlg(CMainView* view, MessageTarget* parent)
    : Dialog(DisplayScaleLayout(), parent), m_candidate(view) {
    OnCommand(IDC_FIT_WIDTH, Notify::Clicked, [this] { OnFitWidth(); });
    OnCommand(IDC_FIT_HEIGHT, Notify::Clicked, [this] { OnFitHeight(); });
}

bool CDisplayScaleDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    m_pView = m_candidate;
    LimitText(IDC_SCREEN_WIDTH, kMaxWidthChars);
    const auto& saved = theViewSettings().m_szScreenWidth;
    // The length search is bounded by the array, so a saved value that fills it without a
    // terminating zero is still read within it.
    SetDlgItemText(IDC_SCREEN_WIDTH, std::string_view(saved.data(), strnlen(saved.data(), saved.size())));
    GotoDlgCtrl(IDC_SCREEN_WIDTH);
    // Without a view there is nothing to fit the page to, so only the measured width remains
    // available.
    if (m_pView == nullptr) {
        EnableItem(IDC_FIT_WIDTH, false);
        EnableItem(IDC_FIT_HEIGHT, false);
    } else if (m_pView->m_nFitMode != 0) {
        const int box = m_pView->m_nFitMode == 1 ? IDC_FIT_WIDTH : IDC_FIT_HEIGHT;
        EnableItem(IDC_SCREEN_WIDTH, false);
        CheckDlgButton(box, 1);
        GotoDlgCtrl(box);
    }
    // False tells the dialog procedure that the focus was set here and must not move to the
    // default control.
    return false;
}

// The boxes do not exclude each other; the width field is enabled only while both are clear.
void CDisplayScaleDlg::EnableWidth() {
    EnableItem(IDC_SCREEN_WIDTH,
               IsDlgButtonChecked(IDC_FIT_WIDTH) == 0 && IsDlgButtonChecked(IDC_FIT_HEIGHT) == 0);
}

void CDisplayScaleDlg::OnFitWidth() {
    EnableWidth();
}

void CDisplayScaleDlg::OnFitHeight() {
    EnableWidth();
}

void CDisplayScaleDlg::OnOK() {
    const bool width = IsDlgButtonChecked(IDC_FIT_WIDTH) != 0;
    const bool height = IsDlgButtonChecked(IDC_FIT_HEIGHT) != 0;
    int z = 0;
    int fit = 0;
    const std::string text = GetDlgItemText(IDC_SCREEN_WIDTH);
    if (!width && !height) {
        SystemMetrics* metrics = CurrentSystemMetrics();
        // Without metrics the reported width is 0, so a typed number gives zoom 0 and is refused,
        // while an empty field still gives 1000.
        z = ZoomForMeasuredWidth(metrics != nullptr ? metrics->ScreenWidthMillimetres() : 0, text);
    } else if (m_pView != nullptr) {
        const Size page = m_pView->Doc().GetPageViewSize();
        const Rect client = m_pView->GetClientRect();
        // The ratio turns 254 page units into 96 pixels, so a page width of 2100 becomes about
        // 794. With the 2 added below, a client width of 398 then gives 398 * 1000 / 796 = 500.
        const int pageWidth = MulDiv(page.cx, 96, 254);
        // At least 1, since the height is a divisor below.
        const int pageHeight = std::max(MulDiv(page.cy, 96, 254), 1);
        const int zw = ClampToZoom(client.Width() * 1000.0 / (pageWidth + 2));
        const int zh = ClampToZoom(client.Height() * 1000.0 / pageHeight);
        // The smaller zoom keeps the whole page in view, and the mode records which side set it:
        // 800 for the width and 600 for the height give 600 and mode 2. Equal values count as
        // height.
        if (width && height) {
            z = std::min(zw, zh);
            fit = zw < zh ? 1 : 2;
        } else if (width) {
            z = zw;
            fit = 1;
        } else {
            z = zh;
            fit = 2;
        }
    }
    // This test must precede the limiting below, which would turn 0 into 100. Returning here
    // leaves the dialog open and the settings unchanged.
    if (z == 0) {
        ShowMessageBox(kBadWidth, MessageBoxIcon::kStop);
        return;
    }
    // The measured width is replaced only when it was used, so fitting the page or leaving the
    // field empty keeps the earlier one.
    if (!width && !height && !Trimmed(text).empty()) {
        auto& saved = theViewSettings().m_szScreenWidth;
        saved.fill(0);
        // One place is left for the terminating zero that fill has already written.
        const std::string_view kept = Trimmed(text).substr(0, saved.size() - 1);
        std::copy(kept.begin(), kept.end(), saved.begin());
    }
    z = std::clamp(z, 100, 2000);
    // Stored for a measured width too, where the mode is 0 and ends any earlier fitting.
    theSystemSettings().m_nFitMode = fit;
    if (m_pView != nullptr) {
        m_pView->SetFitMode(fit);
    }
    theApplication().ApplyZoomText(FormatZoomPercent(z));
    EndDialog(IDOK);
}

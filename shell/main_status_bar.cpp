/*
 * Draws one message line with an optional icon, keeps five child buttons at the right edge and
 * swaps both for a progress display on request. Two independent flags, m_bProgress and
 * m_bButtonsHidden, decide what shows: the buttons come back only when both are clear, whichever
 * of HideProgress and ShowButtons runs last. OnSize places the children, the idle update feeds the
 * captions through SetItemText, and OnPaint draws either the progress text or the message from the
 * stored state. ShowProgress has to run before SetProgressPos has an effect.
 */
#include "shell/main_status_bar.h"

#include <algorithm>

#include "controls/gui_font.h"
#include "platform/api/system_colors.h"
#include "shell/status_icons.h"

namespace {

// One button's fixed data: the tip in GBK bytes, whether the face keeps its colours when disabled,
// and the width in the units of StatusButtonWidth. The rows run left to right, in step with
// kStatusButtonIds.
struct ButtonRow {
    const char* tip;
    int keepColours;
    int units;
};

// 排版状态, 插入/改写状态, 锁线状态, 当前光标所在行号, 当前光标所在列号
constexpr std::array<ButtonRow, kStatusButtonCount> kButtonRows{{
    {"\xC5\xC5\xB0\xE6\xD7\xB4\xCC\xAC", 0, 2},
    {"\xB2\xE5\xC8\xEB/\xB8\xC4\xD0\xB4\xD7\xB4\xCC\xAC", 0, 2},
    {"\xCB\xF8\xCF\xDF\xD7\xB4\xCC\xAC", 0, 3},
    {"\xB5\xB1\xC7\xB0\xB9\xE2\xB1\xEA\xCB\xF9\xD4\xDA\xD0\xD0\xBA\xC5", 0, 4},
    {"\xB5\xB1\xC7\xB0\xB9\xE2\xB1\xEA\xCB\xF9\xD4\xDA\xC1\xD0\xBA\xC5", 1, 4},
}};

constexpr int kIconGap = 20;
constexpr int kTextLeft = 8;
constexpr int kProgressTextLeft = 33;
constexpr int kProgressWidth = 200;

void DrawIcon(DeviceContext& dc, int id, int x, int clientHeight) {
    const Bitmap icon = StatusIcon(id);
    if (icon.IsEmpty()) {
        return;
    }
    const int y = (clientHeight - kStatusIconSize) / 2;
    dc.DrawBitmap(x, y, kStatusIconSize, kStatusIconSize, icon, 0, 0, kStatusIconSize, kStatusIconSize,
                  SRCCOPY);
}

}  // namespace

// "^3Ready" gives icon 3 and "Ready". A lone "^", or a "^9" or "^0" prefix, is no icon mark, and
// the text is drawn whole.
StatusTextParts SplitStatusText(std::string_view text) {
    if (text.size() > 1 && text[0] == '^' && text[1] >= '1' && text[1] <= '8') {
        return {text[1] - '0', std::string(text.substr(2))};
    }
    return {0, std::string(text)};
}

CMainStatusBar::CMainStatusBar() {
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        CFlatButton& face = m_buttons[i].Face();
        face.m_thinEdge = 1;
        face.m_keepColorDisabled = kButtonRows[i].keepColours;
        if (kButtonRows[i].keepColours == 0) {
            face.SetColorScheme(1);
        }
        face.m_tipText = kButtonRows[i].tip;
    }
}

// Destroying the window here, while the buttons and the progress bar are still alive, keeps the
// children valid for as long as their parent window exists.
CMainStatusBar::~CMainStatusBar() {
    DestroyWindow();
}

int CMainStatusBar::OnCreate() {
    if (!m_progress.Create(this, {}, 0, false)) {
        return -1;
    }
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        // m_onCommand is looked up at the click, not now, so it may be set or changed after the
        // window is made.
        m_buttons[i].m_onClick = [this](int id) {
            if (m_onCommand) {
                m_onCommand(id);
            }
        };
        if (!m_buttons[i].Create(this, {}, kStatusButtonIds[i], true)) {
            return -1;
        }
    }
    return 0;
}

void CMainStatusBar::OnSize(Size) {
    const Rect client = GetClientRect();
    // The lower limit of 2 keeps the rectangle from turning upside down in a very low bar; at a
    // height of 22 it runs from 2 to 20.
    m_progress.MoveWindow({m_nProgressX, 2, m_nProgressX + kProgressWidth, std::max(2, client.bottom - 2)});
    PlaceButtons();
    Invalidate();
}

// Works from the right edge inwards, with one pixel between buttons. In a client 800 wide the
// units 4, 4, 3, 2, 2 give widths 74, 74, 58, 42, 42, so the last button spans 722 to 796, the one
// before it 647 to 721, and the first starts at 502.
void CMainStatusBar::PlaceButtons() {
    const Rect client = GetClientRect();
    int right = client.right - 4;
    for (int i = kStatusButtonCount - 1; i >= 0; --i) {
        const int width = StatusButtonWidth(kButtonRows[static_cast<std::size_t>(i)].units);
        m_buttons[static_cast<std::size_t>(i)].MoveWindow({right - width, 0, right, client.bottom});
        right -= width + 1;
    }
}

Rect CMainStatusBar::TextArea() const {
    Rect area = GetClientRect();
    if (!m_bButtonsHidden && !m_bProgress && m_buttons[0].IsCreated()) {
        // Button 0 is the leftmost, so its left edge bounds the text.
        area.right = std::min(area.right, m_buttons[0].GetWindowRect().left);
    }
    return area;
}

std::string CMainStatusBar::GetItemText(int index) const {
    if (index == 0) {
        return m_text;
    }
    if (index >= 1 && index <= kStatusButtonCount) {
        return m_buttons[static_cast<std::size_t>(index - 1)].GetWindowText();
    }
    return {};
}

void CMainStatusBar::SetItemText(int index, std::string_view text) {
    if (index == 0) {
        // The idle update comes through here again and again; comparing first avoids a repaint for
        // an unchanged text.
        if (m_text != text) {
            m_text = text;
            InvalidateRect(TextArea());
        }
        return;
    }
    if (index >= 1 && index <= kStatusButtonCount) {
        FlatButtonWindow& button = m_buttons[static_cast<std::size_t>(index - 1)];
        if (button.GetWindowText() != text) {
            button.SetWindowText(text);
            button.Invalidate();
        }
    }
}

// Changes the windows only, not m_bButtonsHidden, so a progress display can hide the buttons
// without losing what the menu loop asked for.
void CMainStatusBar::ShowButtonWindows(bool show) {
    for (FlatButtonWindow& button : m_buttons) {
        button.ShowWindow(show);
    }
}

void CMainStatusBar::ShowProgress(std::string_view text) {
    // A second call during a running display changes nothing: the first text and the current
    // position stay.
    if (m_bProgress) {
        return;
    }
    m_bProgress = 1;
    m_progressText = text;
    Size extent{};
    if (std::unique_ptr<DeviceContext> dc = GetDC()) {
        dc->SelectFont(DefaultGuiFont(*dc));
        extent = dc->GetTextExtent(m_progressText);
    }
    const Rect client = GetClientRect();
    // The text starts at 33, so 38 leaves a gap of 5: a text 100 wide ends at 133 and the bar
    // spans 138 to 338. Without a device context the extent is zero and the bar starts at 38.
    m_nProgressX = extent.cx + 38;
    m_nProgressY = (client.Height() - extent.cy) / 2;
    m_progress.MoveWindow({m_nProgressX, 2, m_nProgressX + kProgressWidth, std::max(2, client.bottom - 2)});
    m_progress.SetPos(0);
    m_progress.ShowWindow(true);
    ShowButtonWindows(false);
    Invalidate();
    // On the screen at once: the pagination that shows the progress runs without turning the event loop.
    PaintNow();
}

void CMainStatusBar::SetProgressPos(int percent) {
    // The clamped value is compared, so 120 at position 100 causes no repaint.
    if (m_bProgress && m_progress.GetPos() != std::clamp(percent, 0, 100)) {
        m_progress.SetPos(percent);
        m_progress.PaintNow();
    }
}

void CMainStatusBar::HideProgress() {
    if (!m_bProgress) {
        return;
    }
    m_bProgress = 0;
    m_progress.ShowWindow(false);
    // If a menu loop still hides the buttons, they stay away until ShowButtons.
    if (!m_bButtonsHidden) {
        ShowButtonWindows(true);
    }
    Invalidate();
    PaintNow();
}

void CMainStatusBar::HideButtons() {
    m_bButtonsHidden = 1;
    ShowButtonWindows(false);
    Invalidate();
}

void CMainStatusBar::ShowButtons() {
    m_bButtonsHidden = 0;
    if (!m_bProgress) {
        ShowButtonWindows(true);
    }
    Invalidate();
}

void CMainStatusBar::OnUpdateCmdUI(std::span<CommandTarget* const> route) {
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        const std::optional<CommandUpdate> update = RouteUpdateCommand(route, kStatusButtonIds[i]);
        if (!update) {
            m_buttons[i].EnableWindow(false);
            SetItemText(static_cast<int>(i) + 1, "");
            continue;
        }
        m_buttons[i].EnableWindow(update->enabled);
        // An update without a text leaves the caption as it was.
        if (update->text) {
            SetItemText(static_cast<int>(i) + 1, *update->text);
        }
    }
}

void CMainStatusBar::OnPaint() {
    BeginPaint();
    std::unique_ptr<DeviceContext> dc = GetDC();
    if (!dc) {
        return;
    }
    const Rect client = GetClientRect();
    const ColorRef face = GetSysColor(SystemColor::kButtonFace);
    dc->SelectFont(DefaultGuiFont(*dc));
    dc->SetBkMode(BkMode::Transparent);
    dc->SetTextColor(GetSysColor(SystemColor::kButtonText));
    if (m_bProgress) {
        dc->FillSolidRect(client, face);
        DrawIcon(*dc, kProgressIconId, kTextLeft, client.Height());
        dc->TextOut(kProgressTextLeft, m_nProgressY, m_progressText);
        return;
    }
    const StatusTextParts parts = SplitStatusText(m_text);
    const Rect area = TextArea();
    // Fills just the text area, which leaves out the strip of the buttons while they show.
    dc->FillSolidRect(area, face);
    int x = kTextLeft;
    if (parts.icon != 0) {
        // Icons count from 1 and the id array from 0. SplitStatusText lets only 1 to 8 through, so
        // the index stays within 0 to 7.
        DrawIcon(*dc, kStatusIconIds[static_cast<std::size_t>(parts.icon - 1)], x, client.Height());
        x += kIconGap;
    }
    const Size extent = dc->GetTextExtent(parts.text);
    dc->TextOut(x, (client.Height() - extent.cy) / 2, parts.text);
}

/*
 * Shows a prepared print job on screen in a window with a toolbar and two scroll bars, and runs
 * the life of the single preview. PrintPreview readies the document, RunPrintPreview creates the
 * window and has it prepare the job, and toolbar, keys, wheel and bars then change the page, zoom
 * stage or scroll offset. Each such change ends in UpdateBars, which clamps the offset, and in a
 * repaint through OnDraw. Closing is done in two steps: the preview is first hidden and parked,
 * then destroyed from a posted message, so a handler of the window can close it and still return.
 */
#include "printing/print_preview.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "controls/gui_font.h"
#include "controls/input_dlg.h"
#include "document/zolt_doc.h"
#include "platform/api/application.h"
#include "platform/api/key_state.h"
#include "platform/api/message_box.h"
#include "platform/api/render_mode.h"
#include "platform/api/system_colors.h"
#include "textlib/units.h"

// Two formats parted by a newline: the first takes three numbers and serves one page, the second
// takes four and serves two. FormatPreviewPageNumber depends on the newline and on this number and
// order of arguments.
const char* const kPreviewPageDescription =
    "\xB5\xB1\xC7\xB0\xD2\xB3\xBA\xC5: %u   \xB4\xF2\xD3\xA1\xD2\xB3\xD7\xEE\xD0\xA1\xD2\xB3\xBA\xC5: %u   "
    "\xD7\xEE\xB4\xF3\xD2\xB3\xBA\xC5: %u\n"
    "\xB5\xB1\xC7\xB0\xD2\xB3\xBA\xC5: %u - %u \xD2\xB3   \xB4\xF2\xD3\xA1\xD2\xB3\xD7\xEE\xD0\xA1\xD2\xB3\xBA\xC5: %u   "
    "\xD7\xEE\xB4\xF3\xD2\xB3\xBA\xC5: %u";
// Takes the lowest and the highest page, both as int.
const char* const kPreviewGotoPrompt =
    "\xC7\xEB\xCA\xE4\xC8\xEB\xD3\xFB\xCC\xF8\xB5\xBD\xB4\xF2\xD3\xA1\xD2\xB3\xBA\xC5(%d-%d):";
// "打印预览无法启动."
const char* const kPreviewFailedMessage = "\xB4\xF2\xD3\xA1\xD4\xA4\xC0\xC0\xCE\xDE\xB7\xA8\xC6\xF4\xB6\xAF.";

namespace {

// One toolbar entry; the array order is the order on the bar from left to right. OnCreate tells a
// separator by its null caption alone, so the id 0 of separators is not looked at.
struct PreviewButton {
    int id;
    const char* caption;  // GBK; null: a separator
    const char* tip;
};

// 打印 上一页 下一页 转到页 单页 双页 放大 缩小 关闭
constexpr std::array<PreviewButton, 13> kPreviewButtons = {{
    {ID_PREVIEW_PRINT, "\xB4\xF2\xD3\xA1", "\xB4\xF2\xD3\xA1"},
    {0, nullptr, nullptr},
    {ID_PREVIEW_PREV, "\xC9\xCF\xD2\xBB\xD2\xB3", "\xC9\xCF\xD2\xBB\xD2\xB3"},
    {ID_PREVIEW_NEXT, "\xCF\xC2\xD2\xBB\xD2\xB3", "\xCF\xC2\xD2\xBB\xD2\xB3"},
    {ID_PREVIEW_GOTO, "\xD7\xAA\xB5\xBD\xD2\xB3", "\xD7\xAA\xB5\xBD\xD2\xB3"},
    {0, nullptr, nullptr},
    {ID_PREVIEW_ONE, "\xB5\xA5\xD2\xB3", "\xB5\xA5\xD2\xB3"},
    {ID_PREVIEW_TWO, "\xCB\xAB\xD2\xB3", "\xCB\xAB\xD2\xB3"},
    {0, nullptr, nullptr},
    {ID_PREVIEW_ZOOM_IN, "\xB7\xC5\xB4\xF3", "\xB7\xC5\xB4\xF3"},
    {ID_PREVIEW_ZOOM_OUT, "\xCB\xF5\xD0\xA1", "\xCB\xF5\xD0\xA1"},
    {0, nullptr, nullptr},
    {ID_PREVIEW_CLOSE, "\xB9\xD8\xB1\xD5", "\xB9\xD8\xB1\xD5"},
}};

constexpr int kBarHeight = 28;
constexpr int kButtonHeight = 22;
constexpr int kButtonPadding = 16;
constexpr int kSeparatorWidth = 8;
constexpr int kTextGap = 12;
// Blank pixels around the pages.
constexpr int kPageMargin = 8;
// Frame and shadow are painted outside the page rectangle, so they have to fit in kPageMargin.
// Between two pages the left one's frame and shadow take 2 + 3 pixels and the right one's frame 2
// more, 7 of the 8 there are.
constexpr int kShadowPixels = 3;
constexpr int kFramePixels = 2;
constexpr int kLinePixels = 16;

int ScrollBarThickness() {
    WindowFactory* factory = CurrentWindowFactory();
    return factory != nullptr ? factory->ScrollBarThickness() : 16;
}

// The preview that shows, and one closed that waits to be destroyed once its handlers have returned.
std::unique_ptr<CMyPreView>& ShownPreview() {
    static std::unique_ptr<CMyPreView> preview;
    return preview;
}
std::unique_ptr<CMyPreView>& ClosedPreview() {
    static std::unique_ptr<CMyPreView> preview;
    return preview;
}

// Receives the message that EndPrintPreview posts and destroys the parked preview. It is an object
// of its own because the preview cannot be the target of the message that deletes it. An empty
// slot is fine: the reset then does nothing.
class ClosedPreviewReaper : public MessageTarget {
public:
    std::intptr_t HandleMessage(const Message&) override {
        ClosedPreview().reset();
        return 1;
    }
};
ClosedPreviewReaper& Reaper() {
    static ClosedPreviewReaper reaper;
    return reaper;
}

// The callback that puts the preview window into its surroundings; empty until SetPreviewPlace is
// called.
PreviewPlace& ThePreviewPlace() {
    static PreviewPlace place;
    return place;
}

// Hands the window to the callback, or null when the preview ends. Without a callback this counts
// as success, and the preview stays the parentless window that RunPrintPreview made.
bool PlacePreview(Window* window) {
    const PreviewPlace& place = ThePreviewPlace();
    return place ? place(window) : true;
}

// Draws printer page `page` of the job into the device rectangle, scaled to fit it.
void DrawPreviewPage(CZOLTDoc& doc, DeviceContext& dc, const PreparedPrint& job, int page, const Rect& device) {
    const PrinterPageGeometry& paper = job.layout.printer;
    if (paper.paperWidth <= 0 || paper.paperHeight <= 0 || device.IsEmpty()) {
        return;
    }
    // The mapping and clipping set below are undone by RestoreDC, so the next page and the frames
    // in OnDraw work in device pixels again.
    const int saved = dc.SaveDC();
    SetMetricMapping(&dc);
    // The size the rectangle has in unscaled metric units, to be compared with the paper size.
    const Rect natural = dc.DPtoLP(Rect{0, 0, device.Width(), device.Height()}).Normalized();
    // The zoom is in thousandths, and the smaller ratio wins so that the whole paper fits. For
    // paper of 2100 x 2970 and a rectangle measuring 1050 x 1485, both ratios give 500. A
    // rectangle so small that the result rounds to 0 draws nothing, which also keeps the divisions
    // below from dividing by zero.
    const int zoom = std::min(MulDiv(natural.Width(), 1000, paper.paperWidth),
                              MulDiv(natural.Height(), 1000, paper.paperHeight));
    if (zoom > 0) {
        const Size ext = dc.GetWindowExt();
        // A larger window extent makes each logical unit smaller on screen: at zoom 500 the extent
        // doubles and everything is drawn at half size.
        dc.SetWindowExt(MulDiv(ext.cx, 1000, zoom), MulDiv(ext.cy, 1000, zoom));
        // Puts the logical origin on the corner of this page's rectangle, so coordinates count
        // from the paper's corner.
        dc.SetViewportOrg(device.left, device.top);
        // Clips to the printable part of the paper; the margins the printer cannot reach stay
        // white, as they would on the printed page.
        dc.IntersectClipRect(Rect{paper.offsetLeft, paper.offsetTop, paper.paperWidth - paper.offsetRight,
                                  paper.paperHeight - paper.offsetBottom});
        RenderPrinterPage(doc, dc, job, page, RENDER_PREVIEW, zoom);
    }
    dc.RestoreDC(saved);
}

}  // namespace

// Builds the toolbar text from one half of kPreviewPageDescription. Page 3 with two pages shown
// uses the second half and gives 3 and 4 as the pages on view, followed by the minimum and
// maximum. A text longer than the buffer is cut off, still null-terminated.
std::string FormatPreviewPageNumber(int page, int shown, int minPage, int maxPage) {
    const std::string description(kPreviewPageDescription);
    const std::size_t newline = description.find('\n');
    const std::string line = shown > 1 ? description.substr(newline + 1) : description.substr(0, newline);
    std::array<char, 256> out{};
    if (shown > 1) {
        std::snprintf(out.data(), out.size(), line.c_str(), static_cast<unsigned>(page),
                      static_cast<unsigned>(page + shown - 1), static_cast<unsigned>(minPage),
                      static_cast<unsigned>(maxPage));
    } else {
        std::snprintf(out.data(), out.size(), line.c_str(), static_cast<unsigned>(page),
                      static_cast<unsigned>(minPage), static_cast<unsigned>(maxPage));
    }
    return out.data();
}

void SetPreviewPlace(PreviewPlace place) {
    ThePreviewPlace() = std::move(place);
}

// How many pages the user wants side by side, 1 or 2. It is held outside the window, so the next
// preview opens with the same choice. PagesShown tells how many are really on view.
int& thePreviewPageCount() {
    static int count = 1;
    return count;
}

// The toolbar.

CPreviewToolBar::CPreviewToolBar() = default;

CPreviewToolBar::~CPreviewToolBar() {
    DestroyWindow();
}

int CPreviewToolBar::Height() {
    return kBarHeight;
}

// Lays the buttons out from left to right, each as wide as its caption plus padding. A caption 28
// pixels wide at x = 4 makes a 44 pixel button, the next starts at 50, and a separator in between
// moves that to 58. Returns -1 as soon as one button cannot be created.
int CPreviewToolBar::OnCreate() {
    std::unique_ptr<DeviceContext> dc = GetDC();
    if (dc) {
        dc->SelectFont(DefaultGuiFont(*dc));
    }
    int x = 4;
    const int top = (kBarHeight - kButtonHeight) / 2;
    for (const PreviewButton& entry : kPreviewButtons) {
        if (entry.caption == nullptr) {
            x += kSeparatorWidth;
            continue;
        }
        // Without a device context the text cannot be measured, and 24 pixels stand in for its
        // width.
        const int width = (dc ? dc->GetTextExtent(entry.caption).cx : 24) + kButtonPadding;
        auto button = std::make_unique<FlatButtonWindow>();
        button->SetWindowText(entry.caption);
        button->Face().m_tipText = entry.tip;
        button->Face().m_thinEdge = 1;
        // m_onCommand is looked up at the click, not here, because the owner sets it only after
        // the toolbar has been created.
        button->m_onClick = [this](int id) {
            if (m_onCommand) {
                m_onCommand(id);
            }
        };
        if (!button->Create(this, Rect{x, top, x + width, top + kButtonHeight}, entry.id, true)) {
            return -1;
        }
        x += width + 2;
        m_buttons.push_back(std::move(button));
    }
    // Has to follow the loop, since the text begins to the right of the last button.
    PlaceText();
    return 0;
}

// Gives the page text the room between the last button and the right edge. On a bar too narrow for
// that, the right side is held at the left one, so the rectangle becomes empty and not inverted.
void CPreviewToolBar::PlaceText() {
    const int left = m_buttons.empty() ? 4 : m_buttons.back()->GetWindowRect().right + kTextGap;
    const Rect client = GetClientRect();
    m_textRect = Rect{left, 0, std::max(left, client.right - 4), client.bottom};
    InvalidateRect(m_textRect);
}

void CPreviewToolBar::OnSize(Size) {
    PlaceText();
}

// An unchanged text causes no repaint; UpdateToolBar calls this on every refresh.
void CPreviewToolBar::SetText(std::string_view text) {
    if (m_text == text) {
        return;
    }
    m_text = text;
    InvalidateRect(m_textRect);
}

FlatButtonWindow* CPreviewToolBar::Button(int id) {
    for (const auto& button : m_buttons) {
        if (button->GetDlgCtrlID() == id) {
            return button.get();
        }
    }
    return nullptr;
}

// Acts only on a real change, so that the frequent calls from UpdateToolBar do not make the
// buttons flicker. An unknown id is ignored.
void CPreviewToolBar::EnableButton(int id, bool enable) {
    if (FlatButtonWindow* button = Button(id); button != nullptr && button->IsWindowEnabled() != enable) {
        button->EnableWindow(enable);
        button->Invalidate();
    }
}

void CPreviewToolBar::CheckButton(int id, bool check) {
    if (FlatButtonWindow* button = Button(id); button != nullptr && (button->Face().m_current != 0) != check) {
        button->Face().SetCurrent(check ? 1 : 0);
        button->Invalidate();
    }
}

void CPreviewToolBar::OnPaint() {
    BeginPaint();
    std::unique_ptr<DeviceContext> dc = GetDC();
    if (!dc) {
        return;
    }
    const Rect client = GetClientRect();
    dc->FillSolidRect(client, GetSysColor(SystemColor::kButtonFace));
    dc->FillSolidRect(Rect{client.left, client.bottom - 1, client.right, client.bottom},
                      GetSysColor(SystemColor::kButtonShadow));
    dc->SelectFont(DefaultGuiFont(*dc));
    dc->SetBkMode(BkMode::Transparent);
    dc->SetTextColor(GetSysColor(SystemColor::kButtonText));
    const int height = dc->GetTextExtent("0").cy;
    dc->TextOut(m_textRect.left, m_textRect.top + (m_textRect.Height() - height) / 2, m_text);
}

// The preview window.

CMyPreView::CMyPreView(CZOLTDoc& doc) : m_doc(doc) {}

CMyPreView::~CMyPreView() {
    DestroyWindow();
}

// Creates the children at provisional places; Layout moves them once there is a job. The
// horizontal bar starts hidden, as the whole-page stage has no use for it.
int CMyPreView::OnCreate() {
    const Rect client = GetClientRect();
    if (!m_toolBar.Create(this, Rect{0, 0, client.right, kBarHeight}, ID_PREVIEW_BAR, true)) {
        return -1;
    }
    m_toolBar.m_onCommand = [this](int id) {
        // The command runs once the button's click is over: closing destroys the button.
        if (EventLoop* loop = CurrentEventLoop()) {
            // The id travels in wParam and comes back through OnMessage to OnCommand.
            loop->Post(*this, Message{kMsgCommand, static_cast<std::uintptr_t>(id), 0});
        } else {
            OnCommand(id);
        }
    };
    const int t = ScrollBarThickness();
    if (!m_vbar.Create(*this, ScrollBarOrientation::kVertical, Rect{client.right - t, kBarHeight, client.right,
                                                                    client.bottom}, 1, true) ||
        !m_hbar.Create(*this, ScrollBarOrientation::kHorizontal,
                       Rect{0, client.bottom - t, client.right - t, client.bottom}, 2, false)) {
        return -1;
    }
    return 0;
}

std::intptr_t CMyPreView::OnMessage(const Message& message) {
    if (message.id == kMsgCommand) {
        OnCommand(static_cast<int>(message.wParam));
        return 1;
    }
    return 0;
}

// Prepares the job and shows its current page. The window must already exist, because Layout does
// nothing before that. On false there is no job, and the other methods treat a null m_job as
// nothing to show.
bool CMyPreView::SetPrintView() {
    std::optional<PreparedPrint> job = PreparePrinting(m_doc, PrintStart::Preview);
    if (!job) {
        return false;
    }
    m_job = std::make_unique<PreparedPrint>(std::move(*job));
    // PagesShown uses this count as the upper bound of a clamp, so it must be at least 1 before
    // Layout runs.
    thePreviewPageCount() = std::clamp(thePreviewPageCount(), 1, 2);
    m_nCurrentPage = std::clamp(m_job->pages.current, m_job->pages.minimum, m_job->pages.maximum);
    Layout();
    SetCurrentPage(m_nCurrentPage);
    return true;
}

// The number of pages really on view. Zoomed stages show one; the whole-page stage shows the
// wanted count, less when the job ends sooner. With maximum 5 and two pages wanted, page 4 shows
// two and page 5 one.
int CMyPreView::PagesShown() const {
    if (!m_job) {
        return 1;
    }
    if (m_nZoomState != ZOOM_OUT) {
        return 1;
    }
    return std::clamp(m_job->pages.maximum - m_nCurrentPage + 1, 1, thePreviewPageCount());
}

// The part of the window left for pages: under the toolbar, left of the vertical bar and above the
// horizontal one if that is visible. The inner min and max keep it from turning inside out in a
// very small window. As it depends on the visibility of the horizontal bar, Layout settles that
// before it calls UpdateBars.
Rect CMyPreView::PageArea() const {
    const Rect client = GetClientRect();
    const int t = ScrollBarThickness();
    const int bottom = m_hbar.IsCreated() && m_hbar.IsWindowVisible() ? client.bottom - t : client.bottom;
    return Rect{0, std::min(kBarHeight, client.bottom), std::max(0, client.right - t),
                std::max(std::min(kBarHeight, client.bottom), bottom)};
}

// Screen pixels per unit of paper length. ZOOM_MIDDLE fits the paper width, ZOOM_IN doubles that,
// and the remaining stage fits whole pages. For an area of 784 x 572, paper of 2100 x 2970 and two
// pages, a slot is (784 - 24) / 2 = 380 wide; 380 / 2100 is about 0.181 and 556 / 2970 about
// 0.187, so the width decides.
double CMyPreView::Scale() const {
    if (!m_job) {
        return 0;
    }
    const PrinterPageGeometry& paper = m_job->layout.printer;
    const Rect area = PageArea();
    // A paper size of 0 is raised to 1 to avoid dividing by zero.
    const double pw = std::max(1, paper.paperWidth);
    const double ph = std::max(1, paper.paperHeight);
    const double width = (area.Width() - 2 * kPageMargin) / pw;
    switch (m_nZoomState) {
        case ZOOM_MIDDLE:
            return std::max(0.0, width);
        case ZOOM_IN:
            return std::max(0.0, 2 * width);
        default: {
            // Uses the wanted count and not PagesShown, so the pages keep their size when only one
            // is left at the end of the job.
            const int n = std::max(1, thePreviewPageCount());
            const double slot = (area.Width() - (n + 1) * kPageMargin) / static_cast<double>(n);
            return std::max(0.0, std::min(slot / pw, (area.Height() - 2 * kPageMargin) / ph));
        }
    }
}

Size CMyPreView::ContentSize() const {
    if (!m_job) {
        return {};
    }
    const double s = Scale();
    const PrinterPageGeometry& paper = m_job->layout.printer;
    return {static_cast<int>(paper.paperWidth * s) + 2 * kPageMargin,
            static_cast<int>(paper.paperHeight * s) + 2 * kPageMargin};
}

// The page rectangles in window pixels, in page order; the first belongs to m_nCurrentPage. OnDraw
// relies on this order to number them.
std::vector<Rect> CMyPreView::PageRects() const {
    std::vector<Rect> rects;
    if (!m_job) {
        return rects;
    }
    const Rect area = PageArea();
    const double s = Scale();
    const int width = static_cast<int>(m_job->layout.printer.paperWidth * s);
    const int height = static_cast<int>(m_job->layout.printer.paperHeight * s);
    const int shown = PagesShown();
    if (m_nZoomState == ZOOM_OUT) {
        // Centres the full row of wanted pages even if fewer are shown, so a single last page
        // stays in the left slot and does not jump to the middle.
        const int count = std::max(1, thePreviewPageCount());
        const int total = count * width + (count - 1) * kPageMargin;
        const int left = area.left + (area.Width() - total) / 2;
        const int top = area.top + (area.Height() - height) / 2;
        for (int i = 0; i < shown; ++i) {
            const int x = left + i * (width + kPageMargin);
            rects.push_back(Rect{x, top, x + width, top + height});
        }
    } else {
        // A page narrower than the area is centred; a wider one starts at the margin and is moved
        // by the scroll offset.
        const int left = area.left + std::max(kPageMargin, (area.Width() - width) / 2) - m_scroll.x;
        const int top = area.top + kPageMargin - m_scroll.y;
        rects.push_back(Rect{left, top, left + width, top + height});
    }
    return rects;
}

// Places toolbar and bars for the present window size, zoom stage and job. Call it after any
// change of these, before SetCurrentPage refreshes the rest.
void CMyPreView::Layout() {
    if (!IsCreated()) {
        return;
    }
    const Rect client = GetClientRect();
    const int t = ScrollBarThickness();
    m_toolBar.MoveWindow(Rect{0, 0, client.right, std::min(kBarHeight, client.bottom)});
    // The horizontal bar shows only while a zoomed page is wider than the window.
    bool wide = false;
    if (m_job && m_nZoomState != ZOOM_OUT) {
        // The zoomed scale depends on the area's width only, so showing the horizontal bar cannot
        // change this answer. With an area 784 wide, ZOOM_MIDDLE yields at most 784 and needs no
        // bar, while ZOOM_IN yields about 2 * 768 + 16 = 1552 and does.
        wide = ContentSize().cx > std::max(0, client.right - t);
    }
    m_hbar.ShowWindow(wide);
    m_hbar.MoveWindow(Rect{0, client.bottom - t, std::max(0, client.right - t), client.bottom});
    m_vbar.MoveWindow(Rect{std::max(0, client.right - t), std::min(kBarHeight, client.bottom), client.right,
                           client.bottom - (wide ? t : 0)});
    UpdateBars();
}

// Clamps the scroll offset and passes it to the bars. In the whole-page stage the vertical bar
// counts printer pages, otherwise pixels; OnVScroll reads thumb positions by the same split, so
// the two must change together.
void CMyPreView::UpdateBars() {
    if (!m_job || !m_vbar.IsCreated()) {
        return;
    }
    const Rect area = PageArea();
    if (m_nZoomState == ZOOM_OUT) {
        m_scroll = {};
        // Printer pages are counted in full: a job of more than 32,767 pages scrolls to its end.
        m_vbar.SetScrollInfo({m_job->pages.minimum, m_job->pages.maximum, 0, m_nCurrentPage, m_nCurrentPage});
        m_vbar.EnableWindow(m_job->pages.maximum > m_job->pages.minimum);
        return;
    }
    const Size content = ContentSize();
    m_scroll.x = std::clamp(m_scroll.x, 0, std::max(0, content.cx - area.Width()));
    m_scroll.y = std::clamp(m_scroll.y, 0, std::max(0, content.cy - area.Height()));
    // The range ends at content - 1 because a bar's furthest position is range end - page size +
    // 1. Content 1000 and area 400 give 999 - 400 + 1 = 600, the same limit as the clamp above.
    m_vbar.SetScrollInfo({0, std::max(0, content.cy - 1), area.Height(), m_scroll.y, m_scroll.y});
    m_vbar.EnableWindow(content.cy > area.Height());
    m_hbar.SetScrollInfo({0, std::max(0, content.cx - 1), area.Width(), m_scroll.x, m_scroll.x});
}

void CMyPreView::UpdateToolBar() {
    if (!m_job || !m_toolBar.IsCreated()) {
        return;
    }
    const int shown = PagesShown();
    m_toolBar.EnableButton(ID_PREVIEW_PREV, m_nCurrentPage > m_job->pages.minimum);
    // Compares the last page on view, not the first: with pages 5 and 6 of 6 shown there is
    // nothing further to turn to.
    m_toolBar.EnableButton(ID_PREVIEW_NEXT, m_nCurrentPage + shown - 1 < m_job->pages.maximum);
    m_toolBar.EnableButton(ID_PREVIEW_ZOOM_IN, m_nZoomState < ZOOM_IN);
    m_toolBar.EnableButton(ID_PREVIEW_ZOOM_OUT, m_nZoomState > ZOOM_OUT);
    m_toolBar.CheckButton(ID_PREVIEW_ONE, thePreviewPageCount() == 1);
    m_toolBar.CheckButton(ID_PREVIEW_TWO, thePreviewPageCount() == 2);
    OnDisplayPageNumber(m_nCurrentPage, shown);
}

void CMyPreView::OnDisplayPageNumber(int page, int pagesShown) {
    if (!m_job) {
        return;
    }
    m_toolBar.SetText(FormatPreviewPageNumber(page, pagesShown, m_job->pages.minimum, m_job->pages.maximum));
}

// Goes to the nearest page of the job. A new page starts at its top left corner, while the same
// page keeps its scroll offset. The refresh runs even when the page stays the same, and the zoom
// and page-count commands call it with the current page for just that.
void CMyPreView::SetCurrentPage(int page) {
    if (!m_job) {
        return;
    }
    const int wanted = std::clamp(page, m_job->pages.minimum, m_job->pages.maximum);
    if (wanted != m_nCurrentPage) {
        m_nCurrentPage = wanted;
        m_scroll = {};
    }
    UpdateBars();
    UpdateToolBar();
    Invalidate();
}

void CMyPreView::OnSize(Size) {
    Layout();
    Invalidate();
}

void CMyPreView::OnPaint() {
    BeginPaint();
    std::unique_ptr<DeviceContext> dc = GetDC();
    if (dc) {
        OnDraw(*dc);
    }
}

void CMyPreView::OnDraw(DeviceContext& dc) {
    const Rect area = PageArea();
    dc.FillSolidRect(area, GetSysColor(SystemColor::kAppWorkspace));
    const Rect client = GetClientRect();
    // The corner between the two scroll bars.
    if (m_hbar.IsCreated() && m_hbar.IsWindowVisible()) {
        // Lies outside the page area, so it is filled before the clip is set.
        dc.FillSolidRect(Rect{area.right, area.bottom, client.right, client.bottom},
                         GetSysColor(SystemColor::kButtonFace));
    }
    if (!m_job) {
        return;
    }
    const int saved = dc.SaveDC();
    // A scrolled page reaches beyond the area and would otherwise paint over the toolbar and bars.
    dc.IntersectClipRect(area);
    const std::vector<Rect> rects = PageRects();
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const Rect& page = rects[i];
        // Shadow first, then the frame as a full dark rectangle, then the white paper over it,
        // which leaves only a 2 pixel border. The order matters, as each fill covers part of the
        // one before.
        dc.FillSolidRect(Rect{page.right + kFramePixels, page.top + kShadowPixels,
                              page.right + kFramePixels + kShadowPixels, page.bottom + kFramePixels + kShadowPixels},
                         GetSysColor(SystemColor::kButtonShadow));
        dc.FillSolidRect(Rect{page.left + kShadowPixels, page.bottom + kFramePixels,
                              page.right + kFramePixels + kShadowPixels, page.bottom + kFramePixels + kShadowPixels},
                         GetSysColor(SystemColor::kButtonShadow));
        dc.FillSolidRect(Rect{page.left - kFramePixels, page.top - kFramePixels, page.right + kFramePixels,
                              page.bottom + kFramePixels},
                         GetSysColor(SystemColor::kWindowText));
        dc.FillSolidRect(page, MakeRgb(255, 255, 255));
        DrawPreviewPage(m_doc, dc, *m_job, m_nCurrentPage + static_cast<int>(i), page);
    }
    dc.RestoreDC(saved);
}

void CMyPreView::OnCommand(int id) {
    switch (id) {
        case ID_PREVIEW_PRINT:
            OnPreviewPrint();
            break;
        case ID_PREVIEW_PREV:
            SetCurrentPage(m_nCurrentPage - 1);
            break;
        case ID_PREVIEW_NEXT:
            SetCurrentPage(m_nCurrentPage + 1);
            break;
        case ID_PREVIEW_GOTO:
            OnGotoPage();
            break;
        case ID_PREVIEW_ONE:
            OnSinglePage();
            break;
        case ID_PREVIEW_TWO:
            OnDoublePage();
            break;
        case ID_PREVIEW_ZOOM_IN:
            OnZoomIn();
            break;
        case ID_PREVIEW_ZOOM_OUT:
            OnZoomOut();
            break;
        case ID_PREVIEW_CLOSE:
            OnPreviewClose();
            break;
        default:
            break;
    }
}

// Leaves the zoom stage alone; a zoomed preview shows one page anyway and only the choice for
// later changes.
void CMyPreView::OnSinglePage() {
    if (thePreviewPageCount() == 1) {
        return;
    }
    thePreviewPageCount() = 1;
    Layout();
    SetCurrentPage(m_nCurrentPage);
}

// Two pages fit only the whole-page stage, so this also leaves a zoomed one. If two were already
// wanted but the view is zoomed, it still has to go back.
void CMyPreView::OnDoublePage() {
    if (thePreviewPageCount() == 2 && m_nZoomState == ZOOM_OUT) {
        return;
    }
    thePreviewPageCount() = 2;
    m_nZoomState = ZOOM_OUT;
    Layout();
    SetCurrentPage(m_nCurrentPage);
}

// The stages are consecutive integers from ZOOM_OUT up to ZOOM_IN, which is what the step by one
// relies on. The scroll offset is dropped because it was measured in pixels of the old scale.
void CMyPreView::OnZoomIn() {
    if (m_nZoomState >= ZOOM_IN) {
        return;
    }
    ++m_nZoomState;
    m_scroll = {};
    Layout();
    SetCurrentPage(m_nCurrentPage);
}

void CMyPreView::OnZoomOut() {
    if (m_nZoomState <= ZOOM_OUT) {
        return;
    }
    --m_nZoomState;
    m_scroll = {};
    Layout();
    SetCurrentPage(m_nCurrentPage);
}

void CMyPreView::OnGotoPage() {
    if (!m_job) {
        return;
    }
    const int minPage = m_job->pages.minimum;
    const int maxPage = m_job->pages.maximum;
    std::array<char, 96> prompt{};
    std::snprintf(prompt.data(), prompt.size(), kPreviewGotoPrompt, minPage, maxPage);
    std::string answer;
    CInputDlg dialog;
    if (!dialog.Ask(prompt.data(), &answer, 0)) {
        return;
    }
    // Read as long long, so that a huge entry is compared before it is narrowed to int. Text
    // without a leading number gives 0, which lies below the first page and is ignored like other
    // pages out of range.
    const long long page = std::strtoll(answer.c_str(), nullptr, 10);
    if (page >= minPage && page <= maxPage) {
        SetCurrentPage(static_cast<int>(page));
    }
}

// Runs once; later calls return at m_closed. The window object still exists afterwards, because
// m_onClosed only parks it.
void CMyPreView::OnPreviewClose() {
    if (m_closed) {
        return;
    }
    m_closed = true;
    m_toolBar.DestroyWindow();
    if (m_onClosed) {
        m_onClosed();
    }
}

void CMyPreView::OnPreviewPrint() {
    // The preview closes and the page window's print starts, with its print dialog.
    CZOLTDoc& doc = m_doc;
    // All that is needed from the preview is taken before it closes. Once closed, it may be
    // destroyed as soon as messages are processed, so nothing after OnPreviewClose touches a
    // member.
    PrintRequest request;
    request.caretLine = doc.PrintCaretLine();
    request.start = PrintStart::Prompt;
    OnPreviewClose();
    DocumentPrinting::PrintDocument(doc, request);
}

// Moves by a relative amount without checking it; UpdateBars brings the result back into range, so
// callers may overshoot.
void CMyPreView::ScrollBy(int dx, int dy) {
    m_scroll.x += dx;
    m_scroll.y += dy;
    UpdateBars();
    Invalidate();
}

void CMyPreView::OnVScroll(int code, int pos, ScrollBar*) {
    if (!m_job) {
        return;
    }
    if (m_nZoomState == ZOOM_OUT) {
        // A page step turns as many pages as are on view, a line step one page. SetCurrentPage
        // catches steps past either end.
        const int step = PagesShown();
        switch (code) {
            case SB_LINEUP:
                SetCurrentPage(m_nCurrentPage - 1);
                break;
            case SB_LINEDOWN:
                SetCurrentPage(m_nCurrentPage + 1);
                break;
            case SB_PAGEUP:
                SetCurrentPage(m_nCurrentPage - step);
                break;
            case SB_PAGEDOWN:
                SetCurrentPage(m_nCurrentPage + step);
                break;
            case SB_THUMBTRACK:
            case SB_THUMBPOSITION:
                // In this stage the bar's positions are page numbers.
                SetCurrentPage(pos);
                break;
            case SB_TOP:
                SetCurrentPage(m_job->pages.minimum);
                break;
            case SB_BOTTOM:
                SetCurrentPage(m_job->pages.maximum);
                break;
            default:
                break;
        }
        return;
    }
    const int page = PageArea().Height();
    switch (code) {
        case SB_LINEUP:
            ScrollBy(0, -kLinePixels);
            break;
        case SB_LINEDOWN:
            ScrollBy(0, kLinePixels);
            break;
        case SB_PAGEUP:
            ScrollBy(0, -page);
            break;
        case SB_PAGEDOWN:
            ScrollBy(0, page);
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            // ScrollBy takes a distance, so the absolute thumb position is turned into one.
            ScrollBy(0, pos - m_scroll.y);
            break;
        case SB_TOP:
            ScrollBy(0, -m_scroll.y);
            break;
        case SB_BOTTOM:
            // Deliberately too far; the clamp in UpdateBars stops it at the bottom edge.
            ScrollBy(0, ContentSize().cy);
            break;
        default:
            break;
    }
}

// Whole pages have nothing to scroll sideways, so this stage ignores the bar and the left and
// right keys.
void CMyPreView::OnHScroll(int code, int pos, ScrollBar*) {
    if (!m_job || m_nZoomState == ZOOM_OUT) {
        return;
    }
    const int page = PageArea().Width();
    switch (code) {
        case SB_LINELEFT:
            ScrollBy(-kLinePixels, 0);
            break;
        case SB_LINERIGHT:
            ScrollBy(kLinePixels, 0);
            break;
        case SB_PAGELEFT:
            ScrollBy(-page, 0);
            break;
        case SB_PAGERIGHT:
            ScrollBy(page, 0);
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            ScrollBy(pos - m_scroll.x, 0);
            break;
        default:
            break;
    }
}

// With Ctrl the wheel zooms, otherwise it scrolls or, in the whole-page stage, turns pages.
// Zooming and scrolling collect their wheel movement in separate counters.
bool CMyPreView::OnMouseWheel(unsigned keys, const WheelInput& wheel, Point) {
    if (!m_job) {
        return true;
    }
    if ((keys & MK_CONTROL) != 0) {
        const int notches = m_wheelZoom.Take(wheel, 1, {kWheelNotch, kWheelNotch}, false).y;
        // One stage per notch; those past the last stage have no effect.
        for (int i = 0; i < std::abs(notches); ++i) {
            if (notches < 0) {
                OnZoomIn();
            } else {
                OnZoomOut();
            }
        }
        if (notches != 0) {
            // Drops movement left over from scrolling, so that it does not count toward the first
            // scroll after a zoom.
            m_wheelScroll.Reset();
        }
        return true;
    }
    const bool paging = m_nZoomState == ZOOM_OUT;
    // While paging, a touchpad turns a page for every half window it moves.
    const Rect area = PageArea();
    const Size pixels = paging ? Size{area.Width() / 2, area.Height() / 2} : Size{kLinePixels, kLinePixels};
    const WheelSteps::Steps steps =
        m_wheelScroll.Take(wheel, paging ? 1 : WheelScrollLines(), pixels, (keys & MK_SHIFT) != 0);
    ScrollLineSteps(*this, steps, &m_hbar, &m_vbar);
    return true;
}

// The low byte is the key code and the Ctrl flag lies above it. Keys go through the scroll
// handlers, so they turn pages or scroll pixels according to the zoom stage. Returns false for
// keys not used here.
bool CMyPreView::OnKeyDown(KeyNumber key) {
    const bool ctrl = (key & kKeyCtrl) != 0;
    switch (key & 0xFF) {
        case VK_HOME:
            OnVScroll(SB_TOP, 0, &m_vbar);
            return true;
        case VK_END:
            OnVScroll(SB_BOTTOM, 0, &m_vbar);
            return true;
        case VK_LEFT:
            OnHScroll(ctrl ? SB_PAGELEFT : SB_LINELEFT, 0, &m_hbar);
            return true;
        case VK_RIGHT:
            OnHScroll(ctrl ? SB_PAGERIGHT : SB_LINERIGHT, 0, &m_hbar);
            return true;
        case VK_UP:
            OnVScroll(ctrl ? SB_PAGEUP : SB_LINEUP, 0, &m_vbar);
            return true;
        case VK_DOWN:
            OnVScroll(ctrl ? SB_PAGEDOWN : SB_LINEDOWN, 0, &m_vbar);
            return true;
        case 0x21:  // Page Up
            OnVScroll(SB_PAGEUP, 0, &m_vbar);
            return true;
        case 0x22:  // Page Down
            OnVScroll(SB_PAGEDOWN, 0, &m_vbar);
            return true;
        case VK_ESCAPE:
            OnPreviewClose();
            return true;
        default:
            return false;
    }
}

void CMyPreView::OnChar(unsigned char ch) {
    if (ch == '+') {
        OnZoomIn();
    } else if (ch == '-') {
        OnZoomOut();
    }
}

// Starting and ending.

CMyPreView* ActivePreview() {
    return ShownPreview().get();
}

// Opens the preview, closing an earlier one first, as only one is held. The local pointer owns the
// window until all steps succeed, so each early return destroys it. True does not mean that a
// preview is open: see the return after SetPrintView.
bool RunPrintPreview(CZOLTDoc& doc) {
    ClosePreviewCallback();
    auto view = std::make_unique<CMyPreView>(doc);
    if (!view->Create(nullptr, Rect{0, 0, 800, 600}, ID_PREVIEW_VIEW, false)) {
        return false;
    }
    if (!view->SetPrintView()) {
        // The reason has been shown; the preview simply does not open.
        return true;
    }
    CMyPreView* shown = view.get();
    // The raw pointer stays valid when ownership moves to ShownPreview, since the object itself
    // does not move.
    shown->m_onClosed = [shown] { EndPrintPreview(*shown); };
    if (!PlacePreview(shown)) {
        return false;
    }
    ShownPreview() = std::move(view);
    shown->ShowWindow(true);
    shown->SetFocus();
    shown->Invalidate();
    return true;
}

// Takes the preview out of its place, hides it and parks it for the reaper. Called through
// m_onClosed, so usually while a handler of this very window is still running. Without an event
// loop it stays parked until the next close replaces it or DestroyPrintPreview runs.
void EndPrintPreview(CMyPreView& view) {
    PlacePreview(nullptr);
    view.ShowWindow(false);
    if (ShownPreview().get() != &view) {
        return;
    }
    // The window is destroyed once the handler that closed it has returned.
    ClosedPreview() = std::move(ShownPreview());
    if (EventLoop* loop = CurrentEventLoop()) {
        loop->Post(Reaper(), Message{kMsgUser, 0, 0});
    }
}

bool ClosePreviewCallback() {
    CMyPreView* preview = ActivePreview();
    if (preview == nullptr) {
        return false;
    }
    preview->OnPreviewClose();
    return true;
}

// Closes and destroys at once, without waiting for the posted message. It must not be called from
// one of the preview's own handlers, which would return into a deleted object.
void DestroyPrintPreview() {
    ClosePreviewCallback();
    ClosedPreview().reset();
}

// Sets caret line, pagination and range on the document first, because the preview prepares its
// job from the document alone. Returns whether a preview is open afterwards; a job that could not
// be prepared gives false without the message below.
bool PrintPreview(CZOLTDoc& doc, int caretLine) {
    // Keeps the line within the document; one without lines gives 0.
    doc.SetPrintCaretLine(std::clamp(caretLine, 0, std::max(0, doc.Lines().GetSize() - 1)));
    doc.Paginate(INT_MAX);
    // Shift keeps the range chosen before. Otherwise the three narrower range flags are cleared
    // and the whole document is selected, and this is written back to the document's own print
    // settings.
    if (!IsShiftHeld()) {
        CDocPrintInfo info = doc.PrintInfo();
        info.m_dwFlags = (info.m_dwFlags & ~(PIF_RANGE_FROM_CARET | PIF_RANGE_BLOCK | PIF_RANGE_CUSTOM)) |
                         PIF_RANGE_ALL;
        doc.SetPrintInfo(info);
    }
    if (!RunPrintPreview(doc)) {
        ShowMessageBox(kPreviewFailedMessage, MessageBoxIcon::kStop);
        return false;
    }
    // Asks for the open preview because RunPrintPreview also returns true when there was no job to
    // show.
    return ActivePreview() != nullptr;
}

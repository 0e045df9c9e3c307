#pragma once
// The print preview: a window in the main window's place of the document windows (menu bar, toolbars and
// status line hidden while it shows) that draws the printer pages of the document's job as they will print,
// one or two at a time, whole or zoomed, with its own toolbar and the page-number line in it.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "controls/command_ids.h"
#include "controls/flat_button_window.h"
#include "platform/api/window.h"
#include "printing/print_job.h"

class CZOLTDoc;

// The preview toolbar; its buttons send the ID_PREVIEW_ commands.
inline constexpr int IDR_PREVIEW_TOOLBAR = 185;
// The place of the page-number text.
inline constexpr int ID_PREVIEW_TEXT = 32816;
// The preview window and its toolbar as child windows.
inline constexpr int ID_PREVIEW_VIEW = 0xE900;
inline constexpr int ID_PREVIEW_BAR = 0xE800;

// The zoom steps: the pages shown whole, the page's width filling the window, and twice that.
inline constexpr int ZOOM_OUT = 0;
inline constexpr int ZOOM_MIDDLE = 1;
inline constexpr int ZOOM_IN = 2;

// "当前页号: %u   打印页最小页号: %u   最大页号: %u\n..." (GBK): the first line for one page shown, the second
// for two.
extern const char* const kPreviewPageDescription;
// "请输入欲跳到打印页号(%d-%d):" (GBK).
extern const char* const kPreviewGotoPrompt;
// Shown when the preview cannot start (GBK).
extern const char* const kPreviewFailedMessage;

// The page-number line for `page` with `shown` pages on screen and the job's printer pages min .. max.
std::string FormatPreviewPageNumber(int page, int shown, int minPage, int maxPage);

// The toolbar: the buttons and, after them, the page-number text. A click reaches the command callback.
class CPreviewToolBar : public Window {
public:
    CPreviewToolBar();
    ~CPreviewToolBar() override;

    // The bar's height in pixels.
    static int Height();
    // Places the page-number text after the last button.
    void PlaceText();
    void SetText(std::string_view text);
    const std::string& Text() const { return m_text; }
    // The button of a command; null for an id that has none.
    FlatButtonWindow* Button(int id);
    void EnableButton(int id, bool enable);
    void CheckButton(int id, bool check);

    std::function<void(int id)> m_onCommand;

    int OnCreate() override;
    void OnPaint() override;
    void OnSize(Size size) override;

private:
    std::vector<std::unique_ptr<FlatButtonWindow>> m_buttons;
    Rect m_textRect;
    std::string m_text;
};

class CMyPreView : public Window {
public:
    explicit CMyPreView(CZOLTDoc& doc);
    ~CMyPreView() override;

    // Prepares the preview's job (the print properties loaded silently, the printer measured, the sheets and
    // printer pages found) and shows its current page; false when the job cannot be prepared.
    bool SetPrintView();
    // Draws the pages shown, each framed with a shadow, on the window's device context.
    void OnDraw(DeviceContext& dc);
    // The toolbar's line for the page (from 1) and the number of pages shown.
    void OnDisplayPageNumber(int page, int pagesShown);

    // The toolbar's commands.
    void OnCommand(int id);
    void OnSinglePage();
    void OnDoublePage();
    void OnGotoPage();
    void OnZoomIn();
    void OnZoomOut();
    void OnPreviewClose();
    void OnPreviewPrint();
    // Shows the printer page (limited to the job's range).
    void SetCurrentPage(int page);

    int CurrentPage() const { return m_nCurrentPage; }
    int PagesShown() const;
    int ZoomState() const { return m_nZoomState; }
    Point ScrollPosition() const { return m_scroll; }
    const PreparedPrint& Job() const { return *m_job; }
    CPreviewToolBar& ToolBar() { return m_toolBar; }
    ScrollBar& VerticalBar() { return m_vbar; }
    ScrollBar& HorizontalBar() { return m_hbar; }
    CZOLTDoc& Document() { return m_doc; }
    // The screen rectangles of the pages shown, in client pixels.
    std::vector<Rect> PageRects() const;
    // Called once the preview closed (EndPrintPreview runs there).
    std::function<void()> m_onClosed;

    int OnCreate() override;
    void OnPaint() override;
    void OnSize(Size size) override;
    bool OnKeyDown(KeyNumber key) override;
    void OnChar(unsigned char ch) override;
    void OnVScroll(int code, int pos, ScrollBar* bar) override;
    void OnHScroll(int code, int pos, ScrollBar* bar) override;
    // The wheel: a page a notch while the pages show whole, else the scroll bars' line steps (the desktop's
    // lines a notch); with Ctrl the zoom steps, away from the user zooming in.
    bool OnMouseWheel(unsigned keys, const WheelInput& wheel, Point p) override;
    bool TakesFocusOnClick() const override { return true; }
    std::intptr_t OnMessage(const Message& message) override;

private:
    Rect PageArea() const;
    // Pixels per 0.1 mm of printer paper at the zoom step.
    double Scale() const;
    Size ContentSize() const;
    void Layout();
    void UpdateBars();
    void UpdateToolBar();
    void ScrollBy(int dx, int dy);

    CZOLTDoc& m_doc;
    CPreviewToolBar m_toolBar;
    ScrollBar m_vbar;
    ScrollBar m_hbar;
    std::unique_ptr<PreparedPrint> m_job;
    int m_nCurrentPage = 1;
    int m_nZoomState = ZOOM_OUT;
    Point m_scroll;
    bool m_closed = false;
    WheelSteps m_wheelScroll;
    WheelSteps m_wheelZoom;
};

// Where the preview shows: the program's main window puts the window (made without a parent) in the place of
// its document windows, hiding its menu bar, toolbars and status line, and gives them back for null; false
// when it cannot. Without one the window stays where it was made.
using PreviewPlace = std::function<bool(Window* window)>;
void SetPreviewPlace(PreviewPlace place);

// The pages the preview shows side by side (1 or 2), kept for the run.
int& thePreviewPageCount();

// CZOLTDoc::PrintPreview: the caret line clamped into the document, the document paginated, the range made
// all pages unless Shift is held (kept in the document), and the preview started; the failure message when
// it cannot start. True when the preview shows.
bool PrintPreview(CZOLTDoc& doc, int caretLine);
// Starts the preview of the document in the main window; false when the window cannot be made.
bool RunPrintPreview(CZOLTDoc& doc);
// Gives the main window its document area, menu, toolbars and status line back.
void EndPrintPreview(CMyPreView& view);
// Closes the preview that shows, if any (the main window closing while it shows); true when one was shown.
bool ClosePreviewCallback();
// Closes the preview, if any, and destroys its windows at once (the program's end).
void DestroyPrintPreview();
// The preview that shows; null when none does.
CMyPreView* ActivePreview();

// The print preview on fake windows and printers: it takes the main window's place, shows the job's printer
// pages with their numbers, turns pages, zooms and scrolls by keys and toolbar, goes to a page, prints and
// closes.
#include "printing/print_preview.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/small_dialog_layouts.h"
#include "document/zolt_doc.h"
#include "platform/api/key_state.h"
#include "platform/api/render_mode.h"
#include "platform/testing/fake_dialog_driver.h"
#include "platform/testing/fake_printers.h"
#include "platform/testing/fake_windows.h"
#include "platform/testing/manual_event_loop.h"
#include "platform/testing/recording_device.h"
#include "platform/testing/recording_services.h"
#include "platform/testing/scripted_dialogs.h"
#include "printing/print_properties_dlg.h"

namespace {


constexpr KeyNumber kHome = 0x24;
constexpr KeyNumber kEnd = 0x23;
constexpr KeyNumber kUp = 0x26;
constexpr KeyNumber kDown = 0x28;
constexpr KeyNumber kRight = 0x27;
constexpr KeyNumber kEscape = 0x1B;

// Four pages of five lines each, on A4 with the printers' A4 paper.
class PrintPreviewTest : public ::testing::Test {
protected:
    PrintPreviewTest() {
        SetCurrentEventLoop(&m_loop);
        // The main window's part: which window stands in the document area's place (null: given back).
        SetPreviewPlace([this](Window* window) {
            m_shown.push_back(window);
            return true;
        });
        SetGraphics(&m_graphics);
        thePreviewPageCount() = 1;
        m_printers.Add("laser", "Acme Laser 4", "Room 12");
        m_printers.SetDefault("laser");
        for (int i = 0; i < 20; ++i) {
            m_doc.AppendLine(
                "\x0A"
                "line " +
                std::to_string(i) + (i % 5 == 4 && i < 19 ? "^^" : ""));
        }
    }
    ~PrintPreviewTest() override {
        DestroyPrintPreview();
        SetShiftHeldQuery({});
        SetGraphics(nullptr);
        SetPreviewPlace({});
        SetCurrentEventLoop(nullptr);
    }
    CMyPreView& Start(int caretLine = 12) {
        EXPECT_TRUE(PrintPreview(m_doc, caretLine));
        CMyPreView* preview = ActivePreview();
        EXPECT_NE(preview, nullptr);
        return *preview;
    }
    // A toolbar button clicked as the user clicks it; its command runs from the queue.
    void Click(CMyPreView& preview, int id) {
        FlatButtonWindow* button = preview.ToolBar().Button(id);
        ASSERT_NE(button, nullptr);
        button->OnLButtonDown(MK_LBUTTON, {2, 2});
        button->OnLButtonUp(0, {2, 2});
        m_loop.DeliverPosted();
    }
    void SetRange(std::uint32_t range) {
        CDocPrintInfo info = m_doc.PrintInfo();
        info.m_dwFlags =
            (info.m_dwFlags & ~(PIF_RANGE_ALL | PIF_RANGE_FROM_CARET | PIF_RANGE_BLOCK | PIF_RANGE_CUSTOM)) |
            range;
        m_doc.SetPrintInfo(info);
    }
    static std::string Line(int page, int shown, int minPage, int maxPage) {
        return FormatPreviewPageNumber(page, shown, minPage, maxPage);
    }

    FixedSystemMetrics m_metrics;
    ManualEventLoop m_loop;
    FakeWindowFactory m_factory;
    std::vector<Window*> m_shown;
    RecordingGraphics m_graphics;
    FakePrinters m_printers;
    FakeDialogDriver m_dialogs;
    ScriptedMessageBoxes m_boxes;
    CZOLTDoc m_doc;
};

TEST_F(PrintPreviewTest, ThePageNumberLinesAreTheSystemsOwn) {
    // "当前页号: 3   打印页最小页号: 1   最大页号: 4" and "当前页号: 3 - 4 页   ..."
    EXPECT_EQ(Line(3, 1, 1, 4),
              "\xB5\xB1\xC7\xB0\xD2\xB3\xBA\xC5: 3   \xB4\xF2\xD3\xA1\xD2\xB3\xD7\xEE\xD0\xA1\xD2\xB3\xBA\xC5: 1   "
              "\xD7\xEE\xB4\xF3\xD2\xB3\xBA\xC5: 4");
    EXPECT_EQ(Line(3, 2, 1, 40000),
              "\xB5\xB1\xC7\xB0\xD2\xB3\xBA\xC5: 3 - 4 \xD2\xB3   \xB4\xF2\xD3\xA1\xD2\xB3\xD7\xEE\xD0\xA1\xD2\xB3"
              "\xBA\xC5: 1   \xD7\xEE\xB4\xF3\xD2\xB3\xBA\xC5: 40000");
}

TEST_F(PrintPreviewTest, ThePreviewTakesTheDocumentAreaAndShowsAllPagesFromTheCaretsPage) {
    SetRange(PIF_RANGE_CUSTOM);
    {
        CDocPrintInfo changedInfo = m_doc.PrintInfo();
        changedInfo.m_nRangeFirst = 2;
        changedInfo.m_nRangeLast = 2;
        m_doc.SetPrintInfo(changedInfo);
    }
    CMyPreView& preview = Start(12);
    ASSERT_EQ(m_shown, std::vector<Window*>{&preview});
    EXPECT_TRUE(preview.IsWindowVisible());
    EXPECT_TRUE(preview.HasFocus());
    // The range became all pages and stays so in the document; the caret's page is shown first.
    EXPECT_EQ(m_doc.PrintInfo().m_dwFlags & (PIF_RANGE_ALL | PIF_RANGE_CUSTOM), PIF_RANGE_ALL);
    EXPECT_EQ(preview.Job().pages.minimum, 1);
    EXPECT_EQ(preview.Job().pages.maximum, 4);
    EXPECT_EQ(preview.CurrentPage(), 3);
    EXPECT_EQ(preview.ToolBar().Text(), Line(3, 1, 1, 4));
    EXPECT_EQ(preview.VerticalBar().GetScrollInfo().pos, 3);
    EXPECT_EQ(preview.VerticalBar().GetScrollInfo().maxPos, 4);
    // The page is drawn in the preview's render mode with the page's text, and the mode ends with it.
    FakeWindowHost* host = FakeWindowFactory::HostOf(preview);
    ASSERT_NE(host, nullptr);
    host->ClearDrawing();
    preview.Invalidate();
    ASSERT_TRUE(host->ProcessPaint());
    const std::string drawn = host->DumpDrawing();
    EXPECT_NE(drawn.find("line 10"), std::string::npos) << drawn;
    EXPECT_EQ(drawn.find("line 5\""), std::string::npos);
    EXPECT_EQ(theRenderMode, RENDER_WINDOW);
    // Closing gives the area back; the window goes once the queue has run.
    preview.OnKeyDown(kEscape);
    EXPECT_EQ(ActivePreview(), nullptr);
    EXPECT_EQ(m_shown, (std::vector<Window*>{&preview, nullptr}));
    m_loop.DeliverPosted();
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(PrintPreviewTest, ShiftKeepsTheStoredRange) {
    SetShiftHeldQuery([] { return true; });
    SetRange(PIF_RANGE_CUSTOM);
    {
        CDocPrintInfo changedInfo = m_doc.PrintInfo();
        changedInfo.m_nRangeFirst = 2;
        changedInfo.m_nRangeLast = 3;
        m_doc.SetPrintInfo(changedInfo);
    }
    CMyPreView& preview = Start(0);
    EXPECT_NE(m_doc.PrintInfo().m_dwFlags & PIF_RANGE_CUSTOM, 0u);
    EXPECT_EQ(preview.Job().pages.minimum, 2);
    EXPECT_EQ(preview.Job().pages.maximum, 3);
    EXPECT_EQ(preview.ToolBar().Text(), Line(2, 1, 2, 3));
}

TEST_F(PrintPreviewTest, KeysAndButtonsTurnThePagesWithinTheJob) {
    CMyPreView& preview = Start(12);
    CPreviewToolBar& bar = preview.ToolBar();
    struct Step {
        KeyNumber key;  // 0: the toolbar button instead
        int button;
        int page;
        bool prevOn;
        bool nextOn;
    };
    const Step steps[] = {
        {kHome, 0, 1, false, true},
        {kUp, 0, 1, false, true},
        {kDown, 0, 2, true, true},
        {kDown | kKeyCtrl, 0, 3, true, true},
        {0, ID_PREVIEW_NEXT, 4, true, false},
        {kDown, 0, 4, true, false},
        {0, ID_PREVIEW_PREV, 3, true, true},
        {kEnd, 0, 4, true, false},
    };
    for (const Step& step : steps) {
        if (step.key != 0) {
            EXPECT_TRUE(preview.OnKeyDown(step.key));
        } else {
            Click(preview, step.button);
        }
        EXPECT_EQ(preview.CurrentPage(), step.page) << step.key << " " << step.button;
        EXPECT_EQ(bar.Button(ID_PREVIEW_PREV)->IsWindowEnabled(), step.prevOn) << step.page;
        EXPECT_EQ(bar.Button(ID_PREVIEW_NEXT)->IsWindowEnabled(), step.nextOn) << step.page;
        EXPECT_EQ(bar.Text(), Line(step.page, 1, 1, 4));
    }
    // The thumb goes to a page.
    FakeWindowFactory::HostOf(preview.VerticalBar())->DragThumb({2});
    EXPECT_EQ(preview.CurrentPage(), 2);
}

// The mouse over a button gives it the capture; a click that disables the button (the last page reached)
// takes the capture from it, so that the toolbar and the window hear the mouse again.
TEST_F(PrintPreviewTest, AButtonItsOwnClickDisablesLetsGoOfTheMouse) {
    CMyPreView& preview = Start(12);
    for (const int id : {ID_PREVIEW_NEXT, ID_PREVIEW_ZOOM_IN}) {
        FlatButtonWindow* button = preview.ToolBar().Button(id);
        ASSERT_NE(button, nullptr);
        for (int click = 0; click < 2 && button->IsWindowEnabled(); ++click) {
            button->OnMouseMove(0, {2, 2});
            ASSERT_TRUE(button->HasCapture()) << id;
            Click(preview, id);
        }
        EXPECT_FALSE(button->IsWindowEnabled()) << id;
        EXPECT_FALSE(button->HasCapture()) << id;
        EXPECT_FALSE(button->IsHot()) << id;
    }
    EXPECT_EQ(preview.CurrentPage(), 4);
    EXPECT_EQ(preview.ZoomState(), ZOOM_IN);
}

TEST_F(PrintPreviewTest, TwoPagesShowSideBySideAndStayForTheNextPreview) {
    CMyPreView& preview = Start(0);
    Click(preview, ID_PREVIEW_TWO);
    EXPECT_EQ(preview.PagesShown(), 2);
    EXPECT_EQ(preview.ToolBar().Text(), Line(1, 2, 1, 4));
    EXPECT_NE(preview.ToolBar().Button(ID_PREVIEW_TWO)->Face().m_current, 0);
    EXPECT_EQ(preview.ToolBar().Button(ID_PREVIEW_ONE)->Face().m_current, 0);
    const std::vector<Rect> rects = preview.PageRects();
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0].top, rects[1].top);
    EXPECT_LT(rects[0].right, rects[1].left);
    // Ctrl+Down turns by the pages shown; the last page shows alone.
    preview.OnKeyDown(kDown | kKeyCtrl);
    EXPECT_EQ(preview.CurrentPage(), 3);
    EXPECT_FALSE(preview.ToolBar().Button(ID_PREVIEW_NEXT)->IsWindowEnabled());
    preview.OnKeyDown(kEnd);
    EXPECT_EQ(preview.PagesShown(), 1);
    EXPECT_EQ(preview.ToolBar().Text(), Line(4, 1, 1, 4));
    Click(preview, ID_PREVIEW_CLOSE);
    EXPECT_EQ(ActivePreview(), nullptr);
    // The next preview of the run starts with two pages.
    CMyPreView& again = Start(0);
    EXPECT_EQ(again.PagesShown(), 2);
    Click(again, ID_PREVIEW_ONE);
    EXPECT_EQ(again.PagesShown(), 1);
    EXPECT_EQ(thePreviewPageCount(), 1);
}

TEST_F(PrintPreviewTest, ZoomStepsFitThePageThenItsWidthThenTwiceThatAndScroll) {
    CMyPreView& preview = Start(0);
    const Rect client = preview.GetClientRect();
    const int areaWidth = client.Width() - m_factory.ScrollBarThickness();
    const Rect whole = preview.PageRects().at(0);
    EXPECT_LE(whole.Height(), client.Height() - CPreviewToolBar::Height());
    EXPECT_FALSE(preview.ToolBar().Button(ID_PREVIEW_ZOOM_OUT)->IsWindowEnabled());
    preview.OnChar('+');
    EXPECT_EQ(preview.ZoomState(), ZOOM_MIDDLE);
    const Rect middle = preview.PageRects().at(0);
    EXPECT_NEAR(middle.Width(), areaWidth - 16, 1);
    EXPECT_FALSE(preview.HorizontalBar().IsWindowVisible());
    Click(preview, ID_PREVIEW_ZOOM_IN);
    EXPECT_EQ(preview.ZoomState(), ZOOM_IN);
    EXPECT_NEAR(preview.PageRects().at(0).Width(), 2 * middle.Width(), 2);
    EXPECT_TRUE(preview.HorizontalBar().IsWindowVisible());
    EXPECT_FALSE(preview.ToolBar().Button(ID_PREVIEW_ZOOM_IN)->IsWindowEnabled());
    preview.OnChar('+');
    EXPECT_EQ(preview.ZoomState(), ZOOM_IN);
    // Lines of 16 pixels, pages of the window, Home and End at the page's top and bottom.
    preview.OnKeyDown(kDown);
    EXPECT_EQ(preview.ScrollPosition().y, 16);
    preview.OnKeyDown(kRight);
    EXPECT_EQ(preview.ScrollPosition().x, 16);
    preview.OnKeyDown(kDown | kKeyCtrl);
    const int areaHeight = client.Height() - CPreviewToolBar::Height() - m_factory.ScrollBarThickness();
    EXPECT_EQ(preview.ScrollPosition().y, 16 + areaHeight);
    preview.OnKeyDown(kEnd);
    const ScrollInfo bar = preview.VerticalBar().GetScrollInfo();
    EXPECT_EQ(preview.ScrollPosition().y, bar.maxPos - bar.page + 1);
    preview.OnKeyDown(kHome);
    EXPECT_EQ(preview.ScrollPosition().y, 0);
    EXPECT_EQ(preview.CurrentPage(), 1);
    preview.OnChar('-');
    preview.OnChar('-');
    EXPECT_EQ(preview.ZoomState(), ZOOM_OUT);
    EXPECT_EQ(preview.PageRects().at(0), whole);
    EXPECT_FALSE(preview.HorizontalBar().IsWindowVisible());
}

TEST_F(PrintPreviewTest, GoToPageTakesAPageOfTheJobOnly) {
    CMyPreView& preview = Start(0);
    struct Answer {
        const char* typed;  // null: Cancel
        int page;
    };
    const Answer answers[] = {{"3", 3}, {"9", 3}, {"0", 3}, {"x", 3}, {nullptr, 3}, {"4", 4}};
    for (const Answer& answer : answers) {
        m_dialogs.Queue([&answer](FakeDialogView& view) {
            // "请输入欲跳到打印页号(1-4):"
            EXPECT_EQ(view.GetDialog().GetDlgItemText(IDC_INPUT_PROMPT),
                      "\xC7\xEB\xCA\xE4\xC8\xEB\xD3\xFB\xCC\xF8\xB5\xBD\xB4\xF2\xD3\xA1\xD2\xB3\xBA\xC5(1-4):");
            if (answer.typed == nullptr) {
                view.Key(VK_ESCAPE);
                return;
            }
            view.Type(IDC_INPUT_PLAIN, answer.typed);
            view.Key(VK_RETURN);
        });
        Click(preview, ID_PREVIEW_GOTO);
        EXPECT_EQ(preview.CurrentPage(), answer.page) << (answer.typed ? answer.typed : "cancel");
    }
    EXPECT_EQ(m_dialogs.Unexpected(), 0);
}

// A job of more than 32,767 printer pages: 700 A4 sheets, each joined from pieces of 5 x 5 cm cards. The
// scroll range, the go-to prompt and the page shown count every page; only the pages shown are drawn, so
// nothing prints the whole job.
TEST_F(PrintPreviewTest, AJobOfMoreThan32767PrinterPagesScrollsAndGoesToItsLastPages) {
    FakePrinters::Printer& cards = m_printers.Add("cards", "Card Printer", "/dev/cards");
    cards.papers = {{DMPAPER_USER, {500, 500}}};
    m_printers.SetDefault("cards");
    {
        CDocPrintInfo changedInfo = m_doc.PrintInfo();
        changedInfo.m_dwFlags |= PIF_JOIN;
        m_doc.SetPrintInfo(changedInfo);
    }
    m_doc.RemoveAllLines();
    for (int i = 0; i < 700; ++i) {
        m_doc.AppendLine(
            "\x0A"
            "sheet " +
            std::to_string(i + 1) + (i < 699 ? "^^" : ""));
    }
    m_doc.ResetChangeRange();
    CMyPreView& preview = Start(0);
    const PreparedPrint& job = preview.Job();
    ASSERT_EQ(job.layout.fitMode, PRINTFIT_JOIN);
    const int per = job.layout.per;
    const int last = 700 * per;
    ASSERT_GT(last, 32767) << per;
    EXPECT_EQ(job.lastSheet, 699);
    EXPECT_EQ(job.pages.minimum, 1);
    EXPECT_EQ(job.pages.maximum, last);
    EXPECT_EQ(preview.VerticalBar().GetScrollInfo().maxPos, last);

    const int wanted = last - 10;
    m_dialogs.Queue([&](FakeDialogView& view) {
        // "请输入欲跳到打印页号(1-<last>):"
        EXPECT_EQ(view.GetDialog().GetDlgItemText(IDC_INPUT_PROMPT),
                  "\xC7\xEB\xCA\xE4\xC8\xEB\xD3\xFB\xCC\xF8\xB5\xBD\xB4\xF2\xD3\xA1\xD2\xB3\xBA\xC5(1-" +
                      std::to_string(last) + "):");
        view.Type(IDC_INPUT_PLAIN, std::to_string(wanted));
        view.Key(VK_RETURN);
    });
    Click(preview, ID_PREVIEW_GOTO);
    EXPECT_EQ(m_dialogs.Unexpected(), 0);
    EXPECT_EQ(preview.CurrentPage(), wanted);
    EXPECT_EQ(preview.VerticalBar().GetScrollInfo().pos, wanted);
    EXPECT_EQ(preview.ToolBar().Text(), Line(wanted, 1, 1, last));
    // The bar's own moves reach the very last page and go no further.
    preview.OnVScroll(SB_THUMBTRACK, last, &preview.VerticalBar());
    EXPECT_EQ(preview.CurrentPage(), last);
    preview.OnKeyDown(kDown);
    EXPECT_EQ(preview.CurrentPage(), last);
    // The first piece of the last sheet shows its text.
    preview.SetCurrentPage(699 * per + 1);
    const std::vector<SheetPlacement> placed = PlacePrinterPage(job.layout, job.logical, 699 * per + 1, 699);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].sheet, 699);
    FakeWindowHost* host = FakeWindowFactory::HostOf(preview);
    ASSERT_NE(host, nullptr);
    host->ClearDrawing();
    preview.Invalidate();
    ASSERT_TRUE(host->ProcessPaint());
    EXPECT_NE(host->DumpDrawing().find("sheet 700"), std::string::npos);
    EXPECT_TRUE(m_printers.Jobs().empty());
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(PrintPreviewTest, ItsPrintClosesThePreviewAndPrintsAfterThePrintDialog) {
    CMyPreView& preview = Start(12);
    m_dialogs.Queue([](FakeDialogView& view) {
        EXPECT_EQ(view.GetDialog().Desc().caption, PrintPropertiesLayout(PRINTPROP_PRINT).caption);
        view.Click(IDOK);
    });
    Click(preview, ID_PREVIEW_PRINT);
    EXPECT_EQ(ActivePreview(), nullptr);
    EXPECT_EQ(m_dialogs.Unexpected(), 0);
    ASSERT_EQ(m_printers.Jobs().size(), 1u);
    EXPECT_TRUE(m_printers.Jobs()[0]->finished);
    EXPECT_EQ(m_printers.Jobs()[0]->pages.size(), 4u);
}

TEST_F(PrintPreviewTest, TheMainWindowsCloseClosesThePreviewAndAWrongRangeOpensNone) {
    Start(0);
    EXPECT_TRUE(ClosePreviewCallback());
    EXPECT_EQ(ActivePreview(), nullptr);
    EXPECT_EQ(m_shown.back(), nullptr);
    EXPECT_FALSE(ClosePreviewCallback());
    // A block range without a block: the range message, and no preview.
    SetShiftHeldQuery([] { return true; });
    SetRange(PIF_RANGE_BLOCK);
    const std::size_t shown = m_shown.size();
    EXPECT_FALSE(PrintPreview(m_doc, 0));
    EXPECT_EQ(ActivePreview(), nullptr);
    EXPECT_EQ(m_shown.size(), shown);
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0].text, kRangeWrongMessage);
}

}  // namespace

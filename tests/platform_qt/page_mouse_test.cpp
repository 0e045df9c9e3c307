// The page window's mouse on real widgets: a click, a drag and a Shift drag selecting, a double click
// selecting a word, an Alt rectangle across two pages that Esc takes away or Kill-B-blk deletes, a new table
// dragged out, a text box placed by dragging, an OLE item dragged and dropped and its context menu, with
// screenshots in <build>/tests/screenshots/page_mouse_*.png.
#include <gtest/gtest.h>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "document/text_box.h"
#include "document/zolt_doc.h"
#include "platform/api/gbk_codec.h"
#include "platform/qt/qt_popup_menu.h"
#include "platform/qt/qt_window_host.h"
#include "shell/zolt_app.h"
#include "tests/document/scripted_line_measurer.h"
#include "tests/platform_qt/key_events.h"
#include "tests/platform_qt/page_window_host.h"
#include "textlib/settings_records.h"
#include "textlib/units.h"
#include "views/main_view_frame.h"

using namespace std::string_literals;

namespace {

// Sends one mouse event straight to the widget and returns once it is handled, so a check may
// follow at once. The button argument is the one that changed and buttons the ones held after the
// event. A press therefore passes the left button in both, a move passes NoButton with the left
// one held, and a release passes the left button with none held.
void Mouse(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QMouseEvent event(type, QPointF(p), QPointF(w->mapToGlobal(p)), button, buttons, modifiers);
    QApplication::sendEvent(w, &event);
}

// A whole left drag as four events: press, a move to the halfway point, a move to the end and the
// release there. The two moves let the gesture run through an intermediate position before its
// last one. The modifiers go with each event, the release included, as they would if the key
// stayed down throughout.
void Drag(QWidget* w, QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    Mouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, modifiers);
    Mouse(w, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton, modifiers);
    Mouse(w, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, modifiers);
    Mouse(w, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, modifiers);
}

// The four bytes of a number, lowest first: Dw(500) gives F4 01 00 00. The string is built from a
// list of characters, so zero bytes are kept and do not end it.
std::string Dw(std::uint32_t v) {
    return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
            static_cast<char>(v >> 24)};
}

// An item of 500 x 350 (0.1 mm) at (300, 400) on page 0, from the stored bytes of a picture's item.
std::unique_ptr<CRectItem> MakeItem() {
    // Opened as binary so that the bytes arrive unchanged; their count is written in front of them
    // below.
    std::ifstream in(std::string(ZOLT_SOURCE_DIR) + "/data/fixtures/ole/item_dib.ole", std::ios::binary);
    const std::string storage{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The s suffix matters on the literals that hold zero bytes: without it each would be cut at
    // its first zero. The 09 00 in front of the class name is the length of "CRectItem", nine
    // letters, so the two must change together.
    const std::string bytes = "\xFF\xFF\x00\x00\x09\x00"s + "CRectItem" + Dw(2) +
                              Dw(static_cast<std::uint32_t>(storage.size())) + storage + "\x00\x55"s + Dw(0) +
                              Dw(300) + Dw(400) + Dw(0) + Dw(0) + Dw(0) + Dw(0) + Dw(500) + Dw(350) +
                              Dw(5000) + Dw(3500);
    // The bytes are passed as a pointer and a size into the local string, which lives only until
    // this function returns.
    return CRectItem::FromStoredBytes({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

// Fixture of the mouse tests: a document of three pages in a page window. A test calls Open()
// first, because Widget(), BodyPoint(), AddItem() and CentreOf() all go through m_frame. Positions
// are given in page units and turned into client pixels just before the events are sent.
class QtPageMouse : public ::testing::Test, protected QtPageWindowHost {
protected:
    QtPageMouse() {
        theSystemSettings().m_nSnapStep = 10;
        AddThreePages("{h 170}{w 170}", "{^}");
        // Set before Paginate, so that the layout is measured by the scripted measurer and the
        // tests can count on fixed line positions.
        m_doc.SetLineMeasurerFactory([] { return std::make_unique<ScriptedLineMeasurer>(); });
        m_doc.Paginate(INT_MAX);
    }
    CMainView& Open() { return OpenFrame(m_doc).View(); }
    QWidget* Widget() { return QtWindowFactory::WidgetOf(m_frame->View()); }
    // A point of the page's body (0.1 mm from its top-left) in client pixels.
    QPoint BodyPoint(int page, int x, int y) {
        // The result depends on the view's zoom and on where the page is placed at that moment, so
        // a point has to be taken again after either changes.
        CMainView& view = m_frame->View();
        const PagePlacement* placement = view.FindPlacement(page);
        // EXPECT and not ASSERT, since a gtest ASSERT cannot be used in a function that returns a
        // value. A page without a placement is recorded as a failure and gives the point (0, 0).
        EXPECT_NE(placement, nullptr);
        if (placement == nullptr) {
            return {};
        }
        const Rect body = view.BodyWindowRect(page, *placement);
        return {body.left + view.PageToPixelsX(x), body.top + view.PageToPixelsY(y)};
    }
    // Copies each line, its leading kind byte included, so that the result stays as it was while
    // the document is edited and can be compared with a later copy.
    std::vector<std::string> Lines() const {
        std::vector<std::string> out;
        for (int i = 0; i < m_doc.Lines().GetSize(); ++i) {
            out.emplace_back(m_doc.Lines().GetAt(i));
        }
        return out;
    }
    QImage Grab() {
        // Pending events run first, so that a repaint or layout still in the queue does not make
        // two grabs differ.
        QApplication::processEvents();
        return Widget()->grab().toImage();
    }
    void Shot(const char* name) { SaveFrameShot(name); }
    CRectItem& AddItem() {
        std::unique_ptr<CRectItem> item = MakeItem();
        EXPECT_NE(item, nullptr);
        m_doc.AddItem(std::move(item));
        // The item goes into the document directly and not through the view, so the view is told
        // to repaint here.
        m_frame->View().Invalidate(false);
        // The item just added is the last one. The document owns it, so the reference must not be
        // used after a test has deleted the item.
        return *m_doc.Items().back();
    }
    // The centre of the item on the window, in client pixels.
    QPoint CentreOf(CRectItem& item) {
        Rect r;
        // PageRectToView fills r with the item's rectangle in client pixels. It is read anew at
        // each call, so the centre is right after a move too.
        EXPECT_TRUE(m_frame->View().PageRectToView(item.GetPage(), item.GetItemRect(), r, nullptr, nullptr));
        return {r.left + r.Width() / 2, r.top + r.Height() / 2};
    }
    void Key(int key) { SendKey(Widget(), key); }
};

TEST_F(QtPageMouse, ClickDragAndShiftDragSelect) {
    CMainView& view = Open();
    QWidget* w = Widget();
    const QPoint line2 = BodyPoint(0, 100, Inch600ToTenthMM(190 + 85));
    Mouse(w, QEvent::MouseButtonPress, line2, Qt::LeftButton, Qt::LeftButton);
    Mouse(w, QEvent::MouseButtonRelease, line2, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(view.m_nCaretLine, 1);
    Drag(w, line2, BodyPoint(0, 400, Inch600ToTenthMM(3 * 190 + 85)));
    EXPECT_EQ(m_doc.Block().type, BLOCK_TEMP);
    EXPECT_EQ(m_doc.Block().startLine, 1);
    EXPECT_EQ(m_doc.Block().lineCount, 3);
    EXPECT_EQ(view.m_nCaretLine, 3);
    Drag(w, BodyPoint(0, 300, Inch600ToTenthMM(4 * 190 + 85)),
         BodyPoint(0, 300, Inch600ToTenthMM(5 * 190 + 85)), Qt::ShiftModifier);
    // Shift selects whole lines, on from the block there was.
    EXPECT_EQ(view.m_bLineSelect, 1);
    EXPECT_EQ(m_doc.Block().LastLine(), 5);
    EXPECT_EQ(view.m_nCaretLine, 5);
}

TEST_F(QtPageMouse, AnAltRectangleAcrossTwoPagesAndEscTakesItAway) {
    CMainView& view = Open();
    // Zoomed before any point is taken: BodyPoint needs a placement for page 1 as well as page 0,
    // and its pixels depend on the zoom.
    view.SetZoom(500, 500);
    QApplication::processEvents();
    QWidget* w = Widget();
    // Taken before the first rectangle is drawn; the last check compares the window with it pixel
    // by pixel.
    const QImage before = Grab();
    const QPoint from = BodyPoint(0, 200, 500);
    const QPoint to = BodyPoint(1, 800, 300);
    Drag(w, from, to, Qt::AltModifier);
    EXPECT_FALSE(view.IsGestureRunning());
    const int height = m_doc.GetPrintableSize().cy;
    // The rectangle is held in page units with page 1 continuing below page 0. A point 300 down
    // page 1 is therefore at the printable height plus 300. The tolerance of 5 covers the rounding
    // to pixels and back at this zoom.
    EXPECT_NEAR(view.m_rcDrag.top, 500, 5);
    EXPECT_NEAR(view.m_rcDrag.bottom, height + 300, 5);
    view.Invalidate(false);
    view.UpdateWindow();
    Shot("page_mouse_alt_rect.png");
    // A new Alt drag, cancelled with Esc halfway: no rectangle and the window as before.
    Mouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, Qt::AltModifier);
    // The press alone already drops the rectangle of the drag before; what is left is empty or has
    // no width until the mouse moves.
    EXPECT_TRUE(view.m_rcDrag.IsEmpty() || view.m_rcDrag.left == view.m_rcDrag.right);
    Mouse(w, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, Qt::AltModifier);
    EXPECT_TRUE(view.IsGestureRunning());
    Key(Qt::Key_Escape);
    EXPECT_FALSE(view.IsGestureRunning());
    // The button comes up only after Esc has ended the gesture. This release must not bring the
    // rectangle back.
    Mouse(w, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, Qt::AltModifier);
    EXPECT_TRUE(view.m_rcDrag.IsEmpty());
    const QImage after = Grab();
    EXPECT_EQ(after, before);
}

TEST_F(QtPageMouse, ANewTableDraggedOutAndATextBoxPlaced) {
    CMainView& view = Open();
    QWidget* w = Widget();
    // Counted before the tool is used, since the new table adds lines of text to the document.
    const int lines = m_doc.Lines().GetSize();
    m_doc.SetTableTool(1);
    const QPoint from = BodyPoint(0, 60, Inch600ToTenthMM(2 * 190 + 85));
    const QPoint to = from + QPoint(260, 150);
    Mouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    Mouse(w, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(view.IsGestureRunning());
    // Shot while the button is still down, to show the table as it looks during the drag.
    Shot("page_mouse_new_table.png");
    Mouse(w, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    // The tool serves for one table and is off again after the release.
    EXPECT_EQ(m_doc.TableTool(), 0);
    EXPECT_GT(m_doc.Lines().GetSize(), lines + 2);
    EXPECT_NE(std::string(m_doc.Lines().GetAt(2)).find("\xA9"), std::string::npos);

    // Counted after the table is in, so that its own undo steps stay out of the comparison below.
    const int groups = m_doc.GetUndoableGroupCount();
    view.Tools().ArmComponent(std::make_unique<CTextBox>());
    // A drag of 6 by 6 pixels is too small for a box: no object is made and no undo step is left
    // behind.
    Drag(w, BodyPoint(0, 600, 100), BodyPoint(0, 600, 100) + QPoint(6, 6));
    EXPECT_TRUE(m_doc.Objects().empty());
    EXPECT_EQ(m_doc.GetUndoableGroupCount(), groups);
    // Arming hands the box over by move, so the second try brings a new one.
    view.Tools().ArmComponent(std::make_unique<CTextBox>());
    Drag(w, BodyPoint(0, 600, 100), BodyPoint(0, 600, 100) + QPoint(120, 60));
    // ASSERT, because the lines below read the first object.
    ASSERT_EQ(m_doc.Objects().size(), 1u);
    EXPECT_EQ(m_doc.GetUndoableGroupCount(), groups + 1);
    EXPECT_EQ(view.m_pSelComponent, m_doc.Objects()[0].get());
}

TEST_F(QtPageMouse, AnItemSelectedWithItsTrackerIsDraggedAndDropped) {
    CMainView& view = Open();
    QWidget* w = Widget();
    CRectItem& placed = AddItem();
    const QPoint inside = CentreOf(placed);
    // A plain click first, so that the item is selected before the drag starts on it.
    Mouse(w, QEvent::MouseButtonPress, inside, Qt::LeftButton, Qt::LeftButton);
    Mouse(w, QEvent::MouseButtonRelease, inside, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(view.m_pSelItem, &placed);
    Shot("page_mouse_item.png");
    Drag(w, inside, inside + QPoint(80, 40));
    // The item is expected to move by the drag's 80 by 40 pixels converted to page units, from its
    // stored place at (300, 400), give or take 3 for rounding. The count of one shows that it was
    // moved and not copied.
    EXPECT_NEAR(placed.GetItemRect().left, 300 + view.PixelsToPageX(80), 3);
    EXPECT_NEAR(placed.GetItemRect().top, 400 + view.PixelsToPageY(40), 3);
    EXPECT_EQ(m_doc.Items().size(), 1u);
}

TEST_F(QtPageMouse, ADoubleClickSelectsTheWordUnderIt) {
    CMainView& view = Open();
    QWidget* w = Widget();
    const int line = 1;
    const std::string text(m_doc.Lines().GetAt(line));
    // Byte columns count after the line's kind byte.
    const int word = static_cast<int>(text.find("page")) - 1;
    // Also catches a line without the word: find then gives npos, which becomes -1 as an int and
    // -2 after the subtraction.
    ASSERT_GT(word, 0);
    // The point over the word's second letter.
    QPoint at;
    for (int x = 0; x < w->width() && at.isNull(); ++x) {
        const QPoint p = BodyPoint(0, 0, Inch600ToTenthMM(190 + 85)) + QPoint(x, 0);
        Rect glyph;
        Rect cell;
        int page = 0;
        int hitLine = 0;
        int character = 0;
        int column = 0;
        // Hitting the second letter makes the test stricter: the selection has to go back to the
        // word's start and cannot just begin at the character clicked.
        if (view.CharAtPoint({p.x(), p.y()}, glyph, page, hitLine, character, column, cell) == 1 &&
            hitLine == line && column == word + 1) {
            at = p;
        }
    }
    ASSERT_FALSE(at.isNull());
    const std::vector<std::string> before = Lines();
    // The order in which Qt reports a double click: press, release, then MouseButtonDblClick in
    // place of the second press, then a release.
    Mouse(w, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    Mouse(w, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    Mouse(w, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
    Mouse(w, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(m_doc.Block().type, BLOCK_TEMP);
    EXPECT_EQ(m_doc.Block().startLine, line);
    EXPECT_EQ(m_doc.Block().lineCount, 1);
    EXPECT_EQ(m_doc.Block().startColumn, word);
    // The word is taken with the space behind it, five bytes, and endColumn is the column just
    // past them. The 1 skips the kind byte.
    EXPECT_EQ(text.substr(static_cast<std::size_t>(1 + word),
                          static_cast<std::size_t>(m_doc.Block().endColumn - m_doc.Block().startColumn)),
              "page ");
    // The caret goes to the start of the word and not to the letter clicked.
    EXPECT_EQ(view.m_nCaretLine, line);
    EXPECT_EQ(view.m_nCaretColumn, word);
    EXPECT_EQ(Lines(), before);
}

TEST_F(QtPageMouse, AnAltRectangleAcrossTwoPagesIsWhatKillBBlkDeletes) {
    CMainView& view = Open();
    view.SetZoom(500, 500);
    QApplication::processEvents();
    QWidget* w = Widget();
    const std::vector<std::string> before = Lines();
    const int caretLine = view.m_nCaretLine;
    const int caretColumn = view.m_nCaretColumn;
    Drag(w, BodyPoint(0, 200, 500), BodyPoint(1, 500, 300), Qt::AltModifier);
    int startLine = 0;
    int startColumn = 0;
    int lineCount = 0;
    int endColumn = 0;
    // Turns the dragged rectangle into lines and columns, the same span the command below is
    // expected to delete. ASSERT, because the expected text is built from these values.
    ASSERT_EQ(view.DragRectToBlock(startLine, startColumn, lineCount, endColumn), 1);
    // From the second half of page 0 into page 1's first lines.
    EXPECT_LT(startLine, 8);
    EXPECT_GE(startLine + lineCount - 1, 8);
    ASSERT_LT(startColumn, endColumn);
    // Columns count the bytes after the line's kind byte; the rectangle ends with the character at its end
    // column, here the double-byte one the rectangle's right edge lies in.
    std::vector<std::string> expected = before;
    // Takes the same columns out of each line of the rectangle, on both pages. The text has to
    // reach the start column in each of them, as erase throws when its position lies past the end.
    for (int i = startLine; i < startLine + lineCount; ++i) {
        expected[static_cast<std::size_t>(i)].erase(static_cast<std::size_t>(1 + startColumn),
                                                    static_cast<std::size_t>(endColumn - startColumn + 2));
    }
    EXPECT_EQ(before[8].substr(static_cast<std::size_t>(1 + startColumn),
                               static_cast<std::size_t>(endColumn - startColumn + 2)),
              Utf8ToGbk(" 第1行 中"));
    const int groups = m_doc.GetUndoableGroupCount();
    view.ExecuteCommandCode(MakeCommandCode('2', '9'));
    EXPECT_EQ(Lines(), expected);
    // The lines of both pages go as one undo step.
    EXPECT_EQ(m_doc.GetUndoableGroupCount(), groups + 1);
    EXPECT_EQ(m_doc.Block().type, BLOCK_NONE);
    EXPECT_TRUE(view.m_rcDrag.Normalized().IsEmpty());
    // The caret stays where it was before the drag, although text on several lines has gone.
    EXPECT_EQ(view.m_nCaretLine, caretLine);
    EXPECT_EQ(view.m_nCaretColumn, caretColumn);
}

TEST_F(QtPageMouse, ARightClickOnAnItemShowsItsMenuAndRunsTheChoice) {
    CZOLTApp app;
    QtPopupMenuService menus;
    // The service is a local object reached through a global pointer, so the pointer is cleared
    // again at the end of the test, before the object is destroyed.
    SetPopupMenuService(&menus);
    CMainView& view = Open();
    QWidget* w = Widget();
    CRectItem& placed = AddItem();
    const QPoint inside = CentreOf(placed);
    std::vector<std::string> shown;
    // The hook receives the menu and returns the action to run, so the test does not wait for a
    // user. It notes each entry in order, with "---" for a separator and a mark on disabled ones,
    // and returns null if no action carries the id sought.
    menus.SetTestHook([&shown](QMenu& menu) -> QAction* {
        QAction* remove = nullptr;
        for (QAction* action : menu.actions()) {
            shown.push_back(action->isSeparator() ? "---"
                                                  : action->text().toStdString() +
                                                        (action->isEnabled() ? "" : " (disabled)"));
            if (action->data().toInt() == 57632) {
                remove = action;
            }
        }
        return remove;
    });
    const int groups = m_doc.GetUndoableGroupCount();
    Mouse(w, QEvent::MouseButtonPress, inside, Qt::RightButton, Qt::RightButton);
    Mouse(w, QEvent::MouseButtonRelease, inside, Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(shown, (std::vector<std::string>{"剪切(&t)", "拷贝(&C)", "删除(&D)", "重置至初始尺寸(&R)", "---",
                                               "对象 (disabled)", "---", "属性... (disabled)",
                                               "改变源... (disabled)"}));
    // The chosen entry has deleted the item, so placed must not be used from here on. The view has
    // let go of its selection as well, and the deletion is one undo step.
    EXPECT_TRUE(m_doc.Items().empty());
    EXPECT_EQ(view.m_pSelItem, nullptr);
    EXPECT_EQ(m_doc.GetUndoableGroupCount(), groups + 1);
    // A right click on empty paper shows no menu.
    shown.clear();
    const QPoint paper = BodyPoint(0, 1000, 700);
    Mouse(w, QEvent::MouseButtonPress, paper, Qt::RightButton, Qt::RightButton);
    Mouse(w, QEvent::MouseButtonRelease, paper, Qt::RightButton, Qt::NoButton);
    EXPECT_TRUE(shown.empty());
    SetPopupMenuService(nullptr);
}

}  // namespace

// The page window's keys end to end on real widgets: Qt key and input-method events reach the page window
// through its Qt host, the bindings of the shipped data/ZOLT98.PRO run, and the document bytes, caret and
// block are checked; screenshots of the rulers at three zooms in millimetres and inches go to
// <build>/tests/screenshots/rulers_*.png. The display-scale dialog runs from its command as a modal Qt
// dialog, takes a typed width and OK, and the zoom changes (<build>/tests/screenshots/display_scale_dialog.png).
// A click while the zoom bar's edit has the focus only gives the page window the focus back. The table rule
// keys and Correct-BG run through the shipped bindings (<build>/tests/screenshots/page_window_wrapped_table.png before, page_window_correct_bg.png after).
// At 200%, pages down and Ctrl+Home back: the vertical ruler shows the top's millimetres
// (page_window_ruler_after_ctrl_home.png).
#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QImage>
#include <QMouseEvent>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "controls/application_services.h"
#include "controls/key_bindings.h"
#include "controls/menu_items.h"
#include "document/zolt_doc.h"
#include "platform/api/caret.h"
#include "platform/api/gbk_codec.h"
#include "platform/qt/qt_combo_box.h"
#include "platform/qt/qt_dialog.h"
#include "platform/qt/qt_event_loop.h"
#include "platform/qt/qt_window_host.h"
#include "platform/testing/recording_services.h"
#include "shell/definition_errors.h"
#include "shell/definition_loader.h"
#include "shell/zoom_bar.h"
#include "tests/document/scripted_line_measurer.h"
#include "tests/platform_qt/editing_window_host.h"
#include "tests/platform_qt/key_events.h"
#include "tests/platform_qt/system_mouse.h"
#include "tests/platform_qt/uninstalled_layer_keys.h"
#include "tests/document/table_test_support.h"
#include "tests/platform_qt/table_tools_scope.h"
#include "tests/platform_qt/two_key_bindings.h"
#include "tests/platform_qt/typed_status_keys.h"
#include "tests/views/page_window_settings.h"
#include "textlib/settings_records.h"
#include "views/display_scale_dlg.h"
#include "views/main_view_frame.h"

namespace {

// The program's view requests: the page frame's window is the active page window.
class PageWindowServices : public ApplicationServices {
public:
    int SendViewRequest(int code, void* data, int value) override {
        return m_view != nullptr ? m_view->HandleViewRequest(code, data, value) : VIEWREQ_NO_VIEW;
    }
    CMainView* m_view = nullptr;
};

void SendClick(QWidget* widget) {
    const QPointF local(widget->width() / 2.0, widget->height() / 2.0);
    const QPointF global = widget->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

void SaveShot(QWidget& widget, const std::string& name) {
    const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
    QDir().mkpath(folder);
    EXPECT_TRUE(widget.grab().save(folder + "/" + QString::fromStdString(name)));
}

class QtPageWindowKeys : public ::testing::Test, protected QtEditingHost<PageWindowServices> {
protected:
    QtPageWindowKeys() : QtEditingHost("zolt_page_keys_test"), m_savedView(theViewSettings()) {
        CSystemSettings& s = theSystemSettings();
        s.m_nRulerSize = 20;
        s.m_bShowRulers = 1;
        s.m_nRulerUnit = 1;
    }
    ~QtPageWindowKeys() override {
        m_frame.reset();
        theBlockOwner = nullptr;
        theViewSettings() = m_savedView;
    }

    // Every line begins with the measurer's script, or (scriptFirstOnly) only the first, the others taking
    // its state.
    void Open(const std::vector<std::string>& lines, bool scriptFirstOnly = false) {
        for (const std::string& text : lines) {
            const bool script = !scriptFirstOnly || m_doc.Lines().GetSize() == 0;
            m_doc.AppendLine(std::string("\x0A") + (script ? "{h 170}{w 170}" : "") + text);
        }
        m_doc.ResetChangeRange();
        m_doc.SetLoading(0);
        PageSettings p = m_doc.GetPageSettings();
        p.width = 2100;
        p.height = 2970;
        p.margins = {250, 200, 200, 250};
        m_doc.SetPageSettings(p);
        m_doc.SetLineMeasurerFactory([] { return std::make_unique<ScriptedLineMeasurer>(); });
        m_doc.Paginate(INT_MAX);
        m_frame = std::make_unique<CMainViewFrame>(m_doc);
        ASSERT_TRUE(m_frame->Create(nullptr, {0, 0, 640, 480}, 0));
        QtWindowFactory::WidgetOf(*m_frame)->show();
        QtWindowFactory::WidgetOf(*m_frame)->activateWindow();
        Widget()->setFocus();
        QApplication::processEvents();
        View().SetFocus();
        View().MoveCaretToFileTop();
        m_app.m_view = &View();
    }
    CMainView& View() { return m_frame->View(); }
    QWidget* Widget() { return QtWindowFactory::WidgetOf(View()); }
    // The line's text behind its script prefix.
    std::string Line(int line) const {
        const std::string_view text = m_doc.Lines().GetAt(line).substr(1);
        const std::size_t at = text.find("{w 170}");
        return std::string(at == std::string_view::npos ? text : text.substr(at + 7));
    }
    void Key(int key, Qt::KeyboardModifiers modifiers, const QString& text = {}) {
        SendKey(Widget(), key, modifiers, text);
    }
    void Shot(const std::string& name) {
        m_frame->Invalidate();
        m_frame->Ruler(false).Invalidate(true);
        m_frame->Ruler(true).Invalidate(true);
        m_frame->Corner().Invalidate(true);
        View().Invalidate(false);
        QApplication::processEvents();
        SaveShot(*QtWindowFactory::WidgetOf(*m_frame), name);
    }

    PageWindowSettingsScope m_settings;
    ViewSettings m_savedView;
    CZOLTDoc m_doc;
    std::unique_ptr<CMainViewFrame> m_frame;
};

using tabletest::GbkLines;

// Ctrl+T Ctrl+T (Short-|) three times in a cell: thin, thick, erased.
TEST_F(QtPageWindowKeys, ShortVerticalPressedThreeTimesDrawsThinThenThickThenErases) {
    TableToolsScope tools;
    Open(GbkLines({"┌────┐", "│        │", "└────┘"}));
    View().PlaceCaret(1, 14 + 4);
    for (const char* row : {"│  │    │", "│  ┃    │", "│        │"}) {
        Key(Qt::Key_T, Qt::ControlModifier);
        Key(Qt::Key_T, Qt::ControlModifier);
        EXPECT_EQ(GbkToUtf8(Line(1)), row);
    }
}

// Ctrl+T Ctrl+C (Correct-BG) on a table wrapped at 14 columns: the table whole again.
TEST_F(QtPageWindowKeys, CorrectBgJoinsAWrappedTableBack) {
    TableToolsScope tools;
    // The script on a line of its own: inside a wrapped rule it would be text that breaks the rule.
    std::vector<std::string> lines = {"before"};
    lines.insert(lines.end(), tabletest::kTableWrappedAt14.begin(), tabletest::kTableWrappedAt14.end());
    Open(GbkLines(lines), true);
    Shot("page_window_wrapped_table.png");
    Key(Qt::Key_T, Qt::ControlModifier);
    Key(Qt::Key_C, Qt::ControlModifier);
    ASSERT_EQ(m_doc.Lines().GetSize(), 7);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(GbkToUtf8(Line(i + 1)), tabletest::kRepairedTable[static_cast<std::size_t>(i)]);
    }
    Shot("page_window_correct_bg.png");
}

TEST_F(QtPageWindowKeys, ArrowsShiftArrowsAndTypingGoThroughTheBindings) {
    Open({"abcdef", "ghijkl"});
    const int start = View().m_nCaretColumn;
    Key(Qt::Key_Right, Qt::NoModifier);
    EXPECT_EQ(View().m_nCaretColumn, start + 1);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(m_doc.Block().type, BLOCK_TEMP);
    EXPECT_EQ(m_doc.Block().lineCount, 1);
    Key(Qt::Key_X, Qt::NoModifier, "x");
    EXPECT_EQ(Line(0), "axdef");
    EXPECT_FALSE(m_doc.Block().HasBlock());
    Key(Qt::Key_Down, Qt::NoModifier);
    EXPECT_EQ(View().m_nCaretLine, 1);
    Key(Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(Line(1), "ghijkl");
}

// The keys of commands whose layers this fixture does not install beep and change nothing.
TEST_F(QtPageWindowKeys, KeysOfCommandsStillWaitingForTheirLayerBeepAndChangeNothing) {
    Open({"12", "34"});
    const auto press = [this](int key, Qt::KeyboardModifiers modifiers) { Key(key, modifiers); };
    ExpectUninstalledLayerKeysToBeep(press, [this](int line) { return Line(line); });
}

TEST_F(QtPageWindowKeys, ACtrlKChordShowsItsPendingKeysAndIsSharedWithTheTextWindow) {
    Open({"abcdef"});
    Key(Qt::Key_K, Qt::ControlModifier);
    const std::string status = m_app.GetStatusText();
    EXPECT_EQ(status.substr(0, 2), "^4");
    EXPECT_NE(status.find("\xBB\xB9\xD0\xE8\xBC\xCC\xD0\xF8\xC7\xC3\xBC\xFC[\xBF\xC9\xD1\xA1\xCA\xFD="),
              std::string::npos)
        << status;
    EXPECT_GT(theKeyBindings().FormatPendingKeys().size(), 2u);
    Key(Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(m_app.GetStatusText(), kReadyText);
}

// Every two-key binding of the shipped definition file completes whether the modifier is held, let go and
// pressed again, or let go before the second key.
TEST_F(QtPageWindowKeys, EveryTwoKeyBindingRunsHoweverCtrlGoesBetweenItsKeys) {
    Open({""});
    ExpectEveryTwoKeyBindingToRunHoweverItsModifiersGoBetweenItsKeys(
        [this] { return Widget(); }, [this] { return Line(0); },
        [this] {
            m_frame.reset();
            m_doc.RemoveAllLines();
            Open({""});
        });
}

TEST_F(QtPageWindowKeys, ATypedCharacterShowsTheReadyTextAndNotTheMessageOfTheKeyBefore) {
    Open({"abc"});
    ExpectATypedCharacterToShowTheReadyText(
        [this](int key, Qt::KeyboardModifiers modifiers, const QString& text) { Key(key, modifiers, text); },
        [this](int line) { return Line(line); });
}

TEST_F(QtPageWindowKeys, ChineseTextThroughTheInputMethodIsTypedAsGbk) {
    Open({"ab"});
    const int start = View().m_nCaretColumn;
    Key(Qt::Key_Right, Qt::NoModifier);
    QInputMethodEvent event;
    event.setCommitString(QString::fromUtf8("中文"));
    QApplication::sendEvent(Widget(), &event);
    EXPECT_EQ(Line(0), "a" + Utf8ToGbk("中文") + "b");
    EXPECT_EQ(View().m_nCaretColumn, start + 5);
}

TEST_F(QtPageWindowKeys, AClickWhileTheZoomBarHasTheFocusOnlyGivesThePageWindowTheFocus) {
    Open({"abcdef", "ghijkl"});
    CZoomBar bar;
    ASSERT_TRUE(bar.Create(m_frame.get(), {0, 0, 200, 24}, kZoomBarId));
    QtComboBoxWidget* combo = ComboBoxWidgetOf(bar.Combo());
    ASSERT_NE(combo, nullptr);
    // Made after the frame was shown, the combo shows only when told to; the page window enables it.
    combo->show();
    bar.OnUpdateCmdUI();
    combo->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    ASSERT_TRUE(bar.Combo().HasFocus());
    EXPECT_EQ(View().m_bZoomBarFocus, 1);
    Rect line;
    int page = 0;
    int placementTop = 0;
    int headerTop = 0;
    int headerHeight = 0;
    ASSERT_EQ(View().GetLineWindowRect(1, line, page, placementTop, headerTop, headerHeight), 1);
    const QPoint onLine1(line.left + 20, (line.top + line.bottom) / 2);
    SystemClick(Widget(), onLine1);
    EXPECT_TRUE(View().HasFocus());
    EXPECT_FALSE(bar.Combo().HasFocus());
    EXPECT_EQ(View().m_bZoomBarFocus, 0);
    EXPECT_EQ(View().m_nCaretLine, 0);
    // The second click places the caret.
    SystemClick(Widget(), onLine1);
    EXPECT_EQ(View().m_nCaretLine, 1);
}

TEST_F(QtPageWindowKeys, RulerScreenshotsAtThreeZoomsInMillimetresAndInches) {
    Open({"abcdef", "ghijkl"});
    for (const int unit : {1, 3}) {
        View().m_nRulerUnit = unit;
        for (const int zoom : {500, 1000, 2000}) {
            View().SetZoom(zoom, zoom);
            const std::string name = std::string("rulers_") + (unit == 1 ? "mm_" : "inch_") +
                                     (zoom == 500 ? "050" : zoom == 1000 ? "100" : "200") + ".png";
            Shot(name);
        }
    }
    EXPECT_LT(m_frame->Ruler(false).m_nStart, m_frame->Ruler(false).m_nEnd);
}

TEST_F(QtPageWindowKeys, TheCaretMovesWithTheZoom) {
    Open({"abcdef", "ghijkl"});
    Key(Qt::Key_Right, Qt::NoModifier);
    const Point at100 = m_caret.Position();
    View().SetZoom(2000, 2000);
    const Point at200 = m_caret.Position();
    EXPECT_GT(at200.x, at100.x);
    // Where a fresh placement of the caret at this zoom puts it.
    View().UpdateCaret();
    EXPECT_EQ(m_caret.Position(), at200);
    EXPECT_LT(m_frame->Ruler(true).m_nStart, m_frame->Ruler(true).m_nEnd);
}

TEST_F(QtPageWindowKeys, TheDisplayScaleDialogTakesATypedWidthAndTheZoomFollows) {
    Open({"abcdef"});
    m_metrics.SetScreenWidthMillimetres(320);
    theViewSettings().m_szScreenWidth.fill(0);
    CommandUpdate update;
    update.enabled = false;
    ASSERT_TRUE(View().OnUpdateCommand(122, update));
    EXPECT_TRUE(update.enabled);
    QtDialogService dialogs;
    SetDialogService(&dialogs);
    bool ran = false;
    dialogs.SetTestHook([&](QtDialogWindow& window) {
        ran = true;
        auto* edit = qobject_cast<QLineEdit*>(window.Widget(IDC_SCREEN_WIDTH));
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(window.GetDialog()->GetFocusId(), IDC_SCREEN_WIDTH);
        for (const char c : std::string("300")) {
            SendKey(edit, Qt::Key_0 + (c - '0'), Qt::NoModifier, QString(QChar(c)));
        }
        EXPECT_EQ(edit->text(), "300");
        QApplication::processEvents();
        SaveShot(window, "display_scale_dialog.png");
        SendClick(window.Widget(IDOK));
    });
    EXPECT_TRUE(View().OnCommand(122));
    SetDialogService(nullptr);
    EXPECT_TRUE(ran);
    // 320 mm reported, 300 mm measured: 106.6%.
    EXPECT_EQ(View().m_nZoomX, 1066);
    EXPECT_EQ(View().m_nZoomY, 1066);
    EXPECT_EQ(View().m_nFitMode, 0);
    EXPECT_EQ(std::string(theViewSettings().m_szScreenWidth.data()), "300");
}

}  // namespace

namespace {

// A dialog run from the page window hands the focus back to it when it ends, so that its caret shows again and
// the text window follows what is typed next.
TEST_F(QtPageWindowKeys, TheFocusComesBackToThePageWindowWhenADialogEnds) {
    Open({"abcdef"});
    ASSERT_TRUE(View().HasFocus());
    QtDialogService dialogs;
    SetDialogService(&dialogs);
    bool ran = false;
    dialogs.SetTestHook([&](QtDialogWindow& window) {
        ran = true;
        window.activateWindow();
        QApplication::processEvents();
        SendClick(window.Widget(IDCANCEL));
    });
    EXPECT_TRUE(View().OnCommand(122));
    SetDialogService(nullptr);
    QApplication::processEvents();
    EXPECT_TRUE(ran);
    EXPECT_EQ(QApplication::focusWidget(), Widget());
    EXPECT_TRUE(View().HasFocus());
}

}  // namespace

namespace {

// The dark pixels (ticks and labels) of one picture that have none within a pixel of them in the other.
int DarkPixelsApart(const QImage& a, const QImage& b) {
    const auto dark = [](const QImage& image, int x, int y) {
        return x >= 0 && y >= 0 && x < image.width() && y < image.height() && qGray(image.pixel(x, y)) < 96;
    };
    int apart = 0;
    for (const auto& [from, to] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
        for (int y = 0; y < from->height(); ++y) {
            for (int x = 0; x < from->width(); ++x) {
                bool near = false;
                for (int dy = -1; dy <= 1 && !near; ++dy) {
                    for (int dx = -1; dx <= 1 && !near; ++dx) {
                        near = dark(*to, x + dx, y + dy);
                    }
                }
                apart += dark(*from, x, y) && !near ? 1 : 0;
            }
        }
    }
    return apart;
}

// The vertical ruler as it stands on the screen is the one drawn anew for the view's place (pixels moved by
// a scroll may stand a pixel off the places a drawing anew rounds them to).
void ExpectTheRulerDrawnForThePlace(CMainViewFrame& frame, const char* when) {
    SCOPED_TRACE(when);
    QApplication::processEvents();
    QWidget* ruler = QtWindowFactory::WidgetOf(frame.Ruler(true));
    const QImage shown = ruler->grab().toImage();
    frame.Ruler(true).Invalidate(true);
    QApplication::processEvents();
    EXPECT_EQ(DarkPixelsApart(shown, ruler->grab().toImage()), 0);
}

// At 200% three pages down and Ctrl+Home back to the top: the vertical ruler shows the millimetres of the
// top, also after a wheel notch scrolls on from there.
TEST_F(QtPageWindowKeys, TheVerticalRulerFollowsCtrlHomeAfterPagesDownAtTwiceTheSize) {
    std::vector<std::string> lines;
    for (int i = 1; i <= 200; ++i) {
        lines.push_back("line " + std::to_string(i));
    }
    Open(lines);
    const QPoint middle(Widget()->width() / 2, Widget()->height() / 2);
    for (int i = 0; i < 4 && View().m_nZoomX != 2000; ++i) {
        SystemWheel(Widget(), middle, {0, 120}, Qt::ControlModifier);
    }
    ASSERT_EQ(View().m_nZoomX, 2000);
    for (int i = 0; i < 3; ++i) {
        Key(Qt::Key_PageDown, Qt::NoModifier);
    }
    QApplication::processEvents();
    ASSERT_GT(View().m_nCaretLine, 10);
    Key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(View().m_nCaretLine, 0);
    ExpectTheRulerDrawnForThePlace(*m_frame, "Ctrl+Home");
    SystemWheel(Widget(), middle, {0, -120});
    ExpectTheRulerDrawnForThePlace(*m_frame, "a wheel notch");
    Shot("page_window_ruler_after_ctrl_home.png");
}

}  // namespace

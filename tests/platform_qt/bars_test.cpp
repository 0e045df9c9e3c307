// The main frame's bars on real widgets: the status bar (icon, buttons, progress), the zoom bar driven with
// keys, the tooltip over a window, the start-up panel and the workspace picture, the toolbar's images and the
// menus; screenshots in <build>/tests/screenshots/status_bar_*.png, zoom_bar.png, tooltip.png, splash.png,
// workspace.png and toolbar_image.png.
#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenuBar>
#include <QWindow>

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "controls/application_services.h"
#include "formatter/picture.h"
#include "platform/api/gbk_codec.h"
#include "platform/api/graphics.h"
#include "platform/api/surface.h"
#include "platform/api/system_colors.h"
#include "platform/qt/qt_combo_box.h"
#include "platform/qt/qt_convert.h"
#include "platform/qt/qt_gbk_text.h"
#include "platform/qt/qt_graphics.h"
#include "platform/qt/qt_input_relay.h"
#include "platform/qt/qt_main_window.h"
#include "platform/qt/qt_toolbar_images.h"
#include "platform/qt/qt_window_host.h"
#include "platform/testing/manual_event_loop.h"
#include "platform/testing/recording_services.h"
#include "shell/art_pictures.h"
#include "shell/client_background.h"
#include "shell/main_frame.h"
#include "shell/main_frame_bars.h"
#include "shell/main_status_bar.h"
#include "shell/splash_window.h"
#include "shell/tip_window.h"
#include "shell/zoom_bar.h"
#include "tests/platform_qt/system_mouse.h"
#include "tests/platform_qt/paint_counter.h"

namespace {

QString ShotPath(const char* name) {
    const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
    QDir().mkpath(folder);
    return folder + "/" + name;
}

void Key(QWidget* w, int key, const char* text = "") {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString::fromLatin1(text));
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString::fromLatin1(text));
    QApplication::sendEvent(w, &release);
}

// A window that keeps the keys it gets and answers the tooltip.
class Plain : public Window {
public:
    ~Plain() override { DestroyWindow(); }
    bool TakesFocusOnClick() const override { return true; }
    void OnPaint() override {
        BeginPaint();
        if (auto dc = GetDC()) {
            dc->FillSolidRect(GetClientRect(), MakeRgb(255, 255, 255));
        }
    }
    bool OnKeyDown(KeyNumber key) override {
        m_keys += static_cast<char>(key & 0xFF);
        return true;
    }
    std::string GetTipText(Point) override { return m_tip; }
    std::string m_keys;
    std::string m_tip;
};

// The page window's part of the view requests, on a real widget that takes the focus.
class PageStandIn : public Plain, public ApplicationServices {
public:
    int SendViewRequest(int code, void* data, int) override {
        switch (code) {
            case VIEWREQ_PING:
                return VIEWREQ_DONE;
            case VIEWREQ_ACTIVATE:
                SetFocus();
                return VIEWREQ_DONE;
            case VIEWREQ_GET_ZOOM:
                static_cast<int*>(data)[0] = m_zoom;
                static_cast<int*>(data)[1] = m_zoom;
                return VIEWREQ_DONE;
            case VIEWREQ_SET_ZOOM: {
                const int z =
                    static_cast<int>(std::strtod(static_cast<std::string*>(data)->c_str(), nullptr) * 10);
                if (z < 100 || z > 2000) {
                    return VIEWREQ_REJECTED;
                }
                m_zoom = z;
                return VIEWREQ_DONE;
            }
            case VIEWREQ_CLEAR_FIT:
                m_fit = 0;
                return VIEWREQ_DONE;
            default:
                return VIEWREQ_DONE;
        }
    }
    int m_zoom = 1000;
    int m_fit = 1;
};

class QtBars : public ::testing::Test {
protected:
    QtBars() {
        SetWindowFactory(&m_factory);
        SetCurrentEventLoop(&m_loop);
        SetGraphics(m_graphics.get());
    }
    ~QtBars() override {
        SetApplicationServices(nullptr);
        SetGraphics(nullptr);
        SetCurrentEventLoop(nullptr);
        SetWindowFactory(nullptr);
    }
    static QWidget* W(const Window& w) { return QtWindowFactory::WidgetOf(w); }
    static void Save(const Window& w, const char* name) {
        QApplication::processEvents();
        EXPECT_TRUE(W(w)->grab().save(ShotPath(name)));
    }

    FixedSystemMetrics m_metrics;
    ManualEventLoop m_loop;
    QtFontEngine m_fonts;
    QtWindowFactory m_factory{m_fonts};
    std::unique_ptr<Graphics> m_graphics = CreateQtGraphics();
};

class States : public CommandTarget {
public:
    bool OnUpdateCommand(int id, CommandUpdate& update) override {
        const std::map<int, const char*> texts = {
            {190, "排软"}, {191, "插入"}, {192, "线保护"}, {193, "128"}, {194, "36"}};
        update.text = Utf8ToGbk(texts.at(id));
        update.enabled = id != 194;
        return true;
    }
};

TEST_F(QtBars, StatusBarScreenshots) {
    CMainStatusBar bar;
    ASSERT_TRUE(bar.Create(nullptr, {0, 0, 640, 22}, kStatusBarId));
    W(bar)->show();
    States states;
    CommandTarget* const route[] = {&states};
    bar.OnUpdateCmdUI(route);
    bar.SetStatusText(Utf8ToGbk("^7未找到指定的字符串"));
    Save(bar, "status_bar_icon.png");
    const QImage icon = W(bar)->grab().toImage();
    // The failure icon's red at its centre, the face colour left of it.
    EXPECT_EQ(QColor(icon.pixel(8 + 7, 11)).red(), 208);
    EXPECT_EQ(icon.pixel(3, 11), QColor(192, 192, 192).rgb());
    bar.SetStatusText(Utf8ToGbk("^1就绪"));
    Save(bar, "status_bar_buttons.png");
    bar.ShowProgress(Utf8ToGbk("正在排版"));
    bar.SetProgressPos(60);
    Save(bar, "status_bar_progress.png");
    EXPECT_FALSE(W(bar.Button(0))->isVisible());
    bar.HideProgress();
    QApplication::processEvents();
    EXPECT_TRUE(W(bar.Button(0))->isVisible());
}

TEST_F(QtBars, TheZoomComboDrivenWithKeys) {
    Plain main;
    ASSERT_TRUE(main.Create(nullptr, {0, 0, 400, 200}, 0));
    PageStandIn page;
    SetApplicationServices(&page);
    CZoomBar bar;
    ASSERT_TRUE(bar.Create(&main, {0, 0, 200, 24}, kZoomBarId));
    ASSERT_TRUE(page.Create(&main, {0, 30, 400, 200}, 0xE900));
    W(main)->show();
    W(main)->activateWindow();
    QApplication::setActiveWindow(W(main));
    QApplication::processEvents();
    QtComboBoxWidget* combo = ComboBoxWidgetOf(bar.Combo());
    ASSERT_NE(combo, nullptr);
    page.SetFocus();
    QApplication::processEvents();
    bar.OnUpdateCmdUI();
    EXPECT_EQ(combo->currentText(), "100.0%");
    EXPECT_EQ(combo->currentIndex(), 4);
    EXPECT_EQ(combo->count(), 7);
    Save(bar, "zoom_bar.png");

    // Typing 33 and Enter: the typed text wins over the list's selection.
    combo->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    ASSERT_TRUE(bar.Combo().HasFocus());
    combo->lineEdit()->selectAll();
    Key(combo, Qt::Key_3, "3");
    Key(combo, Qt::Key_3, "3");
    EXPECT_EQ(combo->currentText(), "33");
    Key(combo, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(page.HasFocus());
    EXPECT_EQ(page.m_zoom, 330);
    EXPECT_EQ(page.m_fit, 0);
    EXPECT_EQ(combo->currentText(), "33.0%");

    // Esc: the text comes back and nothing changes.
    page.m_fit = 1;
    combo->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    combo->lineEdit()->selectAll();
    Key(combo, Qt::Key_7, "7");
    Key(combo, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(page.HasFocus());
    EXPECT_EQ(page.m_zoom, 330);
    EXPECT_EQ(page.m_fit, 1);
    EXPECT_EQ(combo->currentText(), "33.0%");
    // The page window's own keys were not sent there by the combo.
    EXPECT_EQ(page.m_keys, "");
}

TEST_F(QtBars, TheTooltipOverAWindow) {
    Plain main;
    ASSERT_TRUE(main.Create(nullptr, {0, 0, 400, 200}, 0));
    main.m_tip = Utf8ToGbk("视图分隔条(可双击或拖动)");
    W(main)->show();
    QApplication::processEvents();
    CTipWindow tip;
    ASSERT_TRUE(tip.Create(&main));
    const Point at = main.ClientToScreen({50, 40});
    RelayInput({InputKind::kMouseMove, at, 0});
    m_loop.AdvanceTime(std::chrono::milliseconds(600));
    ASSERT_TRUE(tip.IsWindowVisible());
    EXPECT_EQ(tip.Text(), main.m_tip);
    EXPECT_FALSE(W(tip)->hasFocus());
    EXPECT_FALSE(W(tip)->isActiveWindow());
    Save(tip, "tooltip.png");
    const QImage image = W(tip)->grab().toImage();
    EXPECT_EQ(image.pixel(image.width() - 3, 3) & 0xFFFFFF, 0xFFFFE0u);
}

// A key hides the splash and reaches the main window, whether the key goes to the main window or the window
// system hands it to the splash (it gives keys to the window under the pointer or to the only one shown,
// which at start-up can be the splash); keys already sent to the splash's window when it hid still arrive.
TEST_F(QtBars, TheSplashHidesOnAKeyThatReachesTheMainWindow) {
    for (const bool toSplash : {false, true}) {
        QtInputRelay relay;
        Plain main;
        ASSERT_TRUE(main.Create(nullptr, {0, 0, 700, 500}, 0));
        W(main)->show();
        CSplashWindow::EnableSplashScreen(true);
        CSplashWindow::ShowSplashScreen(&main);
        ASSERT_NE(CSplashWindow::Instance(), nullptr);
        const Rect r = CSplashWindow::Instance()->GetWindowRect();
        EXPECT_EQ(r, CSplashWindow::CentredRect({main.ClientToScreen({0, 0}).x, main.ClientToScreen({0, 0}).y,
                                                 main.ClientToScreen({700, 500}).x,
                                                 main.ClientToScreen({700, 500}).y}));
        if (!toSplash) {
            Save(*CSplashWindow::Instance(), "splash.png");
        }
        QObject* target = W(main);
        if (toSplash) {
            target = W(*CSplashWindow::Instance())->windowHandle();
            ASSERT_NE(target, nullptr);
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(target, &press);
        EXPECT_EQ(CSplashWindow::Instance(), nullptr) << toSplash;
        EXPECT_EQ(main.m_keys, "A") << toSplash;
        if (toSplash) {
            // The rest of what was typed while it showed, already on its way to the splash's window.
            QKeyEvent next(QEvent::KeyPress, Qt::Key_C, Qt::NoModifier, QStringLiteral("c"));
            QApplication::sendEvent(target, &next);
            EXPECT_EQ(main.m_keys, "AC");
            main.m_keys = "A";
        }
        // With no splash any more, keys to the main window arrive as before.
        Key(W(main), Qt::Key_B, "b");
        EXPECT_EQ(main.m_keys, "AB") << toSplash;
        CSplashWindow::EnableSplashScreen(false);
    }
}

// The splash is made before the main window shows; it stays above it, as a window that belongs to it.
TEST_F(QtBars, TheSplashStaysAboveTheMainWindowThatShowsAfterIt) {
    QtMainWindow window;
    MainFrameBars bars;
    ASSERT_TRUE(bars.Create(window, true));
    ASSERT_NE(CSplashWindow::Instance(), nullptr);
    QWidget* splash = W(*CSplashWindow::Instance());
    window.resize(800, 500);
    window.show();
    QApplication::processEvents();
    ASSERT_NE(splash->windowHandle(), nullptr);
    EXPECT_EQ(splash->windowHandle()->transientParent(), window.windowHandle());
    CSplashWindow::HideSplashScreen();
    CSplashWindow::EnableSplashScreen(false);
}

TEST_F(QtBars, TheWorkspacePictureIsCentredOnTheWorkspaceColour) {
    std::unique_ptr<DeviceContext> dc = GetGraphics().CreateImageDC(800, 500, 96);
    ASSERT_NE(dc, nullptr);
    CClientBackground::Paint(*dc, {800, 500});
    Bitmap pixels = *dc->GetSurface().Pixels();
    const QImage image = WrapBitmap(pixels).copy();
    EXPECT_TRUE(image.save(ShotPath("workspace.png")));
    const Rect place = CClientBackground::PictureRect({800, 500});
    EXPECT_EQ(place, (Rect{132, 76, 132 + kArtWidth, 76 + kArtHeight}));
    const ColorRef workspace = GetSysColor(SystemColor::kAppWorkspace);
    EXPECT_EQ(image.pixel(5, 5) & 0xFFFFFF,
              static_cast<unsigned>(RedOf(workspace) << 16 | GreenOf(workspace) << 8 | BlueOf(workspace)));
    EXPECT_NE(image.pixel(place.left + 2, place.top + 2), image.pixel(5, 5));
    // Smaller than the picture: it starts at the top left.
    EXPECT_EQ(CClientBackground::PictureRect({300, 200}), (Rect{0, 0, kArtWidth, kArtHeight}));
}

// The built-in art is what the platform's decoder makes of its picture files, pixel for pixel and in size;
// runs that stop short leave white, runs that go on past the picture are cut.
TEST_F(QtBars, TheBuiltInArtIsItsPictureFilesDecoded) {
    const struct {
        const char* file;
        Bitmap pixels;
    } arts[] = {{"splash.png", SplashPicturePixels()}, {"workspace.png", WorkspacePicturePixels()}};
    for (const auto& art : arts) {
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(ReadPictureFile(std::string(ZOLT_SOURCE_DIR "/data/art/") + art.file, bytes)) << art.file;
        const std::optional<DecodedPicture> decoded = GetGraphics().DecodePicture(bytes);
        ASSERT_TRUE(decoded.has_value()) << art.file;
        EXPECT_TRUE(decoded->pixels == art.pixels) << art.file;
        EXPECT_EQ(decoded->himetric, kArtHimetric) << art.file;
    }
    const ArtRun shortRuns[] = {{2, 0xFF102030u}};
    const Bitmap few = ArtPixels(shortRuns);
    EXPECT_EQ(few.RawPixel(1, 0), 0xFF102030u);
    EXPECT_EQ(few.RawPixel(2, 0), 0xFFFFFFFFu);
    EXPECT_EQ(few.RawPixel(kArtWidth - 1, kArtHeight - 1), 0xFFFFFFFFu);
    const ArtRun longRuns[] = {{5, 0xFF000001u}, {0xFFFFFFFFu, 0xFF000002u}, {7, 0xFF000003u}};
    const Bitmap many = ArtPixels(longRuns);
    EXPECT_EQ(many.RawPixel(4, 0), 0xFF000001u);
    EXPECT_EQ(many.RawPixel(kArtWidth - 1, kArtHeight - 1), 0xFF000002u);
}

// The toolbar's images drawn together are the pixels of each drawn on its own: the main toolbar's, and tips
// whose first character is drawn on its own (none, Latin letters that would join or kern beside others, a
// character outside the Basic Multilingual Plane, full-width punctuation) amid Han characters.
TEST_F(QtBars, TheToolbarImagesDrawnTogetherAreEachDrawnAlone) {
    QStringList tips;
    for (const ToolbarButton& button : MainToolbarButtons()) {
        if (button.commandId != 0) {
            tips.push_back(GbkToQString(button.tip));
        }
    }
    const int mainCount = static_cast<int>(tips.size());
    tips << QString() << QStringLiteral("fi") << QString::fromUtf8("\xE6\x96\xB0") << QStringLiteral("AV")
         << QStringLiteral("V") << QString::fromUtf8("\xF0\xA0\x80\x80\xE5\xAD\x97")
         << QString::fromUtf8("\xEF\xBC\x8C") << QString::fromUtf8("\xE5\xAD\x97");
    const std::vector<QPixmap> together = DrawToolbarImages(tips);
    ASSERT_EQ(together.size(), static_cast<std::size_t>(tips.size()));
    for (int i = 0; i < tips.size(); ++i) {
        const QImage alone = DrawToolbarImage(tips[i], i).toImage();
        EXPECT_EQ(together[static_cast<std::size_t>(i)].toImage(), alone) << i;
    }
    ASSERT_GT(mainCount, 0);
    EXPECT_TRUE(together[0].toImage().save(ShotPath("toolbar_image.png")));
}

// The workspace picture is made when the workspace paints, at the size it paints at: setting the painter makes
// none (the start does not wait for it), the first paint makes one that the window shows, and a resize (a
// layout settling in several) makes one more at the new size.
TEST_F(QtBars, TheWorkspacePictureIsMadeWhenTheWorkspacePaints) {
    QtMainWindow window;
    std::vector<Size> made;
    window.SetWorkspacePainter([&made](DeviceContext& dc, Size client) {
        made.push_back(client);
        CClientBackground::Paint(dc, client);
    });
    window.resize(800, 500);
    QApplication::processEvents();
    EXPECT_TRUE(made.empty());
    window.show();
    QApplication::processEvents();
    QWidget* workspace = window.MdiArea()->viewport();
    const Size size{workspace->width(), workspace->height()};
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0], size);
    const QImage shot = workspace->grab().toImage();
    EXPECT_TRUE(shot.save(ShotPath("workspace_shown.png")));
    const ColorRef colour = GetSysColor(SystemColor::kAppWorkspace);
    const unsigned expected = static_cast<unsigned>(RedOf(colour) << 16 | GreenOf(colour) << 8 | BlueOf(colour));
    EXPECT_EQ(shot.pixel(2, 2) & 0xFFFFFF, expected);
    const Rect place = CClientBackground::PictureRect(size);
    EXPECT_NE(shot.pixel(place.left + 2, place.top + 2) & 0xFFFFFF, expected);
    window.resize(900, 600);
    window.resize(950, 640);
    QApplication::processEvents();
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[1], (Size{workspace->width(), workspace->height()}));
}

// While the program starts, the bars' workspace shows its colour alone and makes no picture; once the start
// asks for the picture, the workspace's next paint shows it centred on the colour.
TEST_F(QtBars, TheWorkspaceShowsItsColourUntilThePictureIsAskedFor) {
    QtMainWindow window;
    MainFrameBars bars;
    ASSERT_TRUE(bars.Create(window, false));
    window.resize(800, 500);
    window.show();
    QApplication::processEvents();
    QWidget* workspace = window.MdiArea()->viewport();
    const Size size{workspace->width(), workspace->height()};
    const Rect place = CClientBackground::PictureRect(size);
    const ColorRef colour = GetSysColor(SystemColor::kAppWorkspace);
    const unsigned expected = static_cast<unsigned>(RedOf(colour) << 16 | GreenOf(colour) << 8 | BlueOf(colour));
    const QImage starting = workspace->grab().toImage();
    EXPECT_EQ(starting.pixel(2, 2) & 0xFFFFFF, expected);
    EXPECT_EQ(starting.pixel(place.left + 2, place.top + 2) & 0xFFFFFF, expected);
    bars.ShowWorkspacePicture();
    QApplication::processEvents();
    const QImage started = workspace->grab().toImage();
    EXPECT_TRUE(started.save(ShotPath("workspace_after_start.png")));
    EXPECT_EQ(started.pixel(2, 2) & 0xFFFFFF, expected);
    EXPECT_NE(started.pixel(place.left + 2, place.top + 2) & 0xFFFFFF, expected);
}

TEST_F(QtBars, TheBarsStandInTheMainWindow) {
    QtMainWindow window;
    MainFrameBars bars;
    ASSERT_TRUE(bars.Create(window, false));
    window.resize(800, 500);
    window.show();
    QApplication::processEvents();
    QWidget* status = W(bars.StatusBar());
    QWidget* zoom = W(bars.ZoomBar());
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->window(), &window);
    EXPECT_TRUE(status->isVisible());
    EXPECT_EQ(zoom->window(), &window);
    EXPECT_TRUE(zoom->isVisible());
    // The View menu's zoom bar item hides the whole bar, not only the combo in it, and shows it again.
    EXPECT_TRUE(window.IsBarWindowVisible(bars.ZoomBar()));
    window.SetBarWindowVisible(bars.ZoomBar(), false);
    QApplication::processEvents();
    EXPECT_FALSE(window.IsBarWindowVisible(bars.ZoomBar()));
    EXPECT_FALSE(zoom->parentWidget()->isVisible());
    window.SetBarWindowVisible(bars.ZoomBar(), true);
    QApplication::processEvents();
    EXPECT_TRUE(window.IsBarWindowVisible(bars.ZoomBar()));
    EXPECT_TRUE(zoom->isVisible());
    // Without a page window the zoom combo is empty and disabled after the idle update.
    bars.OnIdle({});
    EXPECT_FALSE(ComboBoxWidgetOf(bars.ZoomBar().Combo())->isEnabled());
    // A long command's status text (a sort's progress) is on the screen before the event loop turns again.
    {
        PaintCounter counter(status);
        const std::string text = Utf8ToGbk("排序已完成5％");
        bars.StatusBar().SetItemText(0, text);
        window.SetStatusText(text);
        EXPECT_GE(counter.paints, 1);
    }
    bars.StatusBar().SetStatusText(Utf8ToGbk("^1就绪"));
    bars.OnEnterMenuLoop();
    EXPECT_TRUE(bars.StatusBar().ButtonsHidden());
    bars.OnExitMenuLoop();
    EXPECT_FALSE(bars.StatusBar().ButtonsHidden());
    QApplication::processEvents();
    EXPECT_TRUE(window.grab().save(ShotPath("main_window_bars.png")));
}

// The status line and the zoom bar hidden stay hidden in the next run: the saved bar state keeps them, and a
// state saved without the status line's part still puts the toolbars back.
TEST_F(QtBars, TheSavedBarStateKeepsTheStatusLineAndTheZoomBarHidden) {
    std::vector<std::uint8_t> state;
    std::vector<std::uint8_t> toolbarsOnly;
    {
        QtMainWindow window;
        MainFrameBars bars;
        ASSERT_TRUE(bars.Create(window, false));
        window.show();
        QApplication::processEvents();
        window.SetStatusBarVisible(false);
        window.SetBarWindowVisible(bars.ZoomBar(), false);
        state = window.SaveBarState();
        const QByteArray qt = window.saveState();
        toolbarsOnly.assign(qt.begin(), qt.end());
    }
    for (const bool old : {false, true}) {
        SCOPED_TRACE(old);
        QtMainWindow window;
        MainFrameBars bars;
        ASSERT_TRUE(bars.Create(window, false));
        window.show();
        QApplication::processEvents();
        ASSERT_TRUE(window.IsStatusBarVisible());
        ASSERT_TRUE(window.IsBarWindowVisible(bars.ZoomBar()));
        window.RestoreBarState(old ? toolbarsOnly : state);
        QApplication::processEvents();
        EXPECT_EQ(window.IsStatusBarVisible(), old);
        EXPECT_FALSE(window.IsBarWindowVisible(bars.ZoomBar()));
        EXPECT_TRUE(window.IsToolbarVisible());
    }
}

// Counts the menu loops of the main window.
class MenuLoops : public MainWindowHandler {
public:
    void OnCommand(int) override {}
    CommandState OnUpdateCommand(int) override { return {}; }
    std::string GetMessageString(int) override { return {}; }
    void OnInitMenuPopup(int) override {}
    void OnEnterMenuLoop() override { ++entered; }
    void OnExitMenuLoop() override { ++left; }
    bool OnClose(bool) override { return true; }
    void OnDropFiles(const std::vector<std::string>&) override {}
    bool PreTranslateKey(std::uint32_t) override { return false; }
    int entered = 0;
    int left = 0;
};

// A menu's items are made when it first opens: its items, its submenus' and the recent files (set before it
// opened); opening it again makes none twice.
TEST_F(QtBars, AMenuIsFilledWhenItFirstOpens) {
    QtMainWindow window;
    MenuLoops loops;
    window.SetHandler(&loops);
    MenuEntry file{MenuEntry::Kind::kPopup, Utf8ToGbk("文件(&F)"), -1, {}};
    file.children.push_back(MenuEntry{MenuEntry::Kind::kItem, Utf8ToGbk("新建(&N)"), 100, {}});
    MenuEntry more{MenuEntry::Kind::kPopup, Utf8ToGbk("更多(&M)"), -1, {}};
    more.children.push_back(MenuEntry{MenuEntry::Kind::kItem, Utf8ToGbk("打开(&O)"), 101, {}});
    file.children.push_back(more);
    file.children.push_back(MenuEntry{MenuEntry::Kind::kRecentFiles, Utf8ToGbk("最近的文件"), 102, {}});
    window.SetMenuBar({file});
    window.SetRecentFiles({"/tmp/first.txt", "/tmp/second.txt"});
    EXPECT_EQ(window.MenuTitles(), QStringList{QString::fromUtf8("文件(&F)")});
    QMenu* menu = window.menuBar()->actions().at(0)->menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->actions().isEmpty());
    window.resize(600, 400);
    window.show();
    window.activateWindow();
    QApplication::processEvents();
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        window.OpenMenu(0);
        QApplication::processEvents();
        QStringList texts;
        for (QAction* action : menu->actions()) {
            texts << (action->menu() != nullptr ? QStringLiteral("> ") + action->menu()->actions().at(0)->text()
                                                : action->text());
        }
        EXPECT_EQ(texts, (QStringList{QString::fromUtf8("新建(&N)"), QString::fromUtf8("> 打开(&O)"),
                                      QStringLiteral("&1 /tmp/first.txt"), QStringLiteral("&2 /tmp/second.txt"),
                                      QString::fromUtf8("最近的文件")}));
        if (QWidget* popup = QApplication::activePopupWidget()) {
            SystemKey(popup, Qt::Key_Escape, Qt::NoModifier);
            QApplication::processEvents();
        }
        window.menuBar()->setActiveAction(nullptr);
        QApplication::processEvents();
    }
}

// A main window with a 文件(&F) menu and a line edit that has the focus.
QLineEdit* ShowWindowWithFileMenu(QtMainWindow& window, MenuLoops& loops) {
    window.SetHandler(&loops);
    MenuEntry file{MenuEntry::Kind::kPopup, Utf8ToGbk("文件(&F)"), -1, {}};
    file.children.push_back(MenuEntry{MenuEntry::Kind::kItem, Utf8ToGbk("新建(&N)"), 100, {}});
    window.SetMenuBar({file});
    auto* edit = new QLineEdit(&window);
    window.setCentralWidget(edit);
    window.resize(600, 400);
    window.show();
    window.activateWindow();
    edit->setFocus();
    QApplication::processEvents();
    return edit;
}

// A menu opened with Alt and its title's letter and closed with one Escape: the bar lets go of the keys at
// once, the focus is back where it was, the menu loop has ended, and the next Alt and letter opens the menu.
TEST_F(QtBars, OneEscapeClosesAMenuOpenedWithAltAndItsLetterAndGivesTheKeysBack) {
    QtMainWindow window;
    MenuLoops loops;
    QLineEdit* edit = ShowWindowWithFileMenu(window, loops);
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        SystemKey(edit, Qt::Key_F, Qt::AltModifier, "f");
        QApplication::processEvents();
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(loops.entered, round);
        SystemKey(popup, Qt::Key_Escape, Qt::NoModifier);
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(window.menuBar()->activeAction(), nullptr);
        EXPECT_EQ(loops.left, round);
        EXPECT_EQ(QApplication::focusWidget(), edit);
    }
}

// Alt pressed and let go alone, as the window system delivers it (the state before the press, which the key
// event turns into the Alt state):
// the menu bar does not take the keys, so the letters typed next reach the window that has the focus and no
// menu loop begins.
TEST_F(QtBars, ALoneAltLeavesTheKeysWithTheWindow) {
    QtMainWindow window;
    MenuLoops loops;
    QLineEdit* edit = ShowWindowWithFileMenu(window, loops);
    SystemKey(edit, Qt::Key_Alt, Qt::NoModifier);
    QApplication::processEvents();
    EXPECT_EQ(window.menuBar()->activeAction(), nullptr);
    SystemKey(QApplication::focusWidget(), Qt::Key_X, Qt::NoModifier, "x");
    SystemKey(QApplication::focusWidget(), Qt::Key_Y, Qt::NoModifier, "y");
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), edit);
    EXPECT_EQ(edit->text(), "xy");
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(loops.entered, 0);
    // Alt with a title's letter still opens its menu.
    SystemKey(edit, Qt::Key_F, Qt::AltModifier, "f");
    QApplication::processEvents();
    EXPECT_NE(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(loops.entered, 1);
}

}  // namespace

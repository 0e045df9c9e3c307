// The program's start on real widgets, run in this process as the program runs it: the splash is on the screen
// before the main window is made; before the read of the file named on the command line, whatever its size, the
// main window and its splash are on the screen, and no other window shows; keys that come before the document window exists (as the window comes up, while the file
// is read) reach that window once it is open, in their order. A key hides the splash.
#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QWindow>

#include <memory>
#include <string>
#include <vector>

#include "controls/code_sequence.h"
#include "controls/key_bindings.h"
#include "controls/menu_items.h"
#include "document/zolt_doc.h"
#include "platform/api/gbk_codec.h"
#include "platform/qt/qt_program.h"
#include "platform/qt/qt_window_host.h"
#include "platform/testing/memory_settings_store.h"
#include "shell/document_windows.h"
#include "shell/main_frame.h"
#include "shell/splash_window.h"
#include "shell/zolt_app.h"
#include "shell/zolt_doc_template.h"

namespace {

// Where the window system hands a key of the main window: its top-level window, which passes it on to the
// focus. Posted, as the system queues what is typed while the program is busy.
void PostKey(QtMainWindow& main, int key, Qt::KeyboardModifiers modifiers, const QString& text = {}) {
    QObject* target = main.windowHandle() != nullptr ? static_cast<QObject*>(main.windowHandle()) : &main;
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, modifiers, text));
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, modifiers, text));
}

void PostLetters(QtMainWindow& main) {
    PostKey(main, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    PostKey(main, Qt::Key_Y, Qt::NoModifier, QStringLiteral("y"));
}

// Counts the paints of the watched window. At its first paint, once the user sees the window and the splash
// over it, Ctrl+End is typed (in a long read the program has not looked at its file yet), then the letters
// when they were not typed before.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QtMainWindow& main) : m_main(main) { main.installEventFilter(this); }
    ~PaintWatch() override { m_main.removeEventFilter(this); }
    int paints = 0;
    bool splashAtFirstPaint = false;
    bool lettersAtFirstPaint = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &m_main && event->type() == QEvent::Paint && paints++ == 0) {
            const CSplashWindow* splash = CSplashWindow::Instance();
            splashAtFirstPaint = splash != nullptr && splash->IsWindowVisible();
            PostKey(m_main, Qt::Key_End, Qt::ControlModifier);
            if (lettersAtFirstPaint) {
                PostLetters(m_main);
            }
        }
        return false;
    }

private:
    QtMainWindow& m_main;
};

// What the start showed when the document was read and its window was about to be made.
struct AtTheRead {
    bool splashOnScreenBeforeTheMainWindow = false;
    bool made = false;
    bool mainVisible = false;
    bool mainExposed = false;
    int mainPaints = 0;
    int lines = 0;
};

// Every window the start puts on the screen (a window of the window system, as a desktop's task bar sees it),
// with its title, size and kind.
class ShownWindows : public QObject {
public:
    ShownWindows() { qApp->installEventFilter(this); }
    ~ShownWindows() override { qApp->removeEventFilter(this); }
    ShownWindows(const ShownWindows&) = delete;
    ShownWindows& operator=(const ShownWindows&) = delete;

    struct Shown {
        const QWindow* window;
        Qt::WindowType type;
        std::string text;
    };
    std::vector<Shown> shown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (auto* window = qobject_cast<QWindow*>(watched); window != nullptr && event->type() == QEvent::Show) {
            shown.push_back({window, window->type(),
                             window->title().toStdString() + " " + std::to_string(window->width()) + "x" +
                                 std::to_string(window->height())});
        }
        return false;
    }
};

// A start as in a new process: the process-wide lists that the start loads the definition file into empty
// (also when another start ran before in this one), and private config, state and runtime folders in root.
void PrepareFreshStart(const QTemporaryDir& root) {
    theMenuItems().RemoveAll();
    theKeyBindings().RemoveAll();
    theKeyBindings().ResetLookup();
    theCodeSequences().RemoveAll();
    ASSERT_TRUE(root.isValid());
    for (const char* folder : {"config", "state", "runtime"}) {
        const QString path = root.path() + "/" + folder;
        ASSERT_TRUE(QDir().mkpath(path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    qputenv("ZOLT98_CONFIG_HOME", (root.path() + "/config").toLocal8Bit());
    qputenv("XDG_STATE_HOME", (root.path() + "/state").toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", (root.path() + "/runtime").toLocal8Bit());
}

// Whatever the size of the file, it is read with the main window on the screen, and no window but the splash
// and the main window shows: the document window comes up inside the main window only.
TEST(ProgramStart, KeysTypedBeforeTheDocumentWindowExistsReachItInOrder) {
    QTemporaryDir root;
    ASSERT_NO_FATAL_FAILURE(PrepareFreshStart(root));
    // A GBK text of 400 lines: "第N行 text".
    const QString path = root.path() + "/long.txt";
    std::string text;
    constexpr int kLines = 400;
    for (int i = 1; i <= kLines; ++i) {
        text += "\xB5\xDA" + std::to_string(i) + "\xD0\xD0 text\r\n";
    }
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.data(), static_cast<qint64>(text.size()));
    }

    int argc = 1;
    char name[] = "ZOLT98";
    char* argv[] = {name, nullptr};
    QtProgram program(argc, argv, kMainFrameTitle);
    std::vector<QString> boxes;
    program.Platform().MessageBoxes().SetTestHook([&boxes](QMessageBox& box) -> QAbstractButton* {
        boxes.push_back(box.text());
        return nullptr;
    });
    const ShownWindows windowsShown;
    PaintWatch watch(program.MainWindow());
    CDocumentWindows windows(program);
    AtTheRead seen;
    {
        CZOLTApp app;
        app.Template().SetWindowFactory([&](CZOLTDoc& document) {
            QtMainWindow& main = program.MainWindow();
            seen.made = true;
            seen.mainVisible = main.isVisible();
            seen.mainExposed = main.windowHandle() != nullptr && main.windowHandle()->isExposed();
            seen.mainPaints = watch.paints;
            seen.lines = document.Lines().GetSize();
            // Typed while the file was read, when the window was there to take them.
            if (seen.mainVisible) {
                PostLetters(main);
            } else {
                watch.lettersAtFirstPaint = true;
            }
            windows.Open(document);
        });
        app.Template().SetWindowCloser([&](CZOLTDoc& document) { windows.Close(document); });
        StartupEnvironment environment;
        environment.arguments = {path.toStdString()};
        environment.executablePath = ZOLT98_PROGRAM;
        environment.loop = &program.Platform().EventLoop();
        environment.settings = std::make_unique<MemorySettingsStore>();
        environment.createMainWindow = [&]() -> MainWindow* {
            const CSplashWindow* splash = CSplashWindow::Instance();
            const QWidget* panel = splash != nullptr ? QtWindowFactory::WidgetOf(*splash) : nullptr;
            seen.splashOnScreenBeforeTheMainWindow =
                panel != nullptr && panel->windowHandle() != nullptr && panel->windowHandle()->isExposed();
            return &program.MainWindow();
        };
        ASSERT_TRUE(app.InitInstance(std::move(environment)));
        app.MainFrame()->SetViewHost(&windows);
        EXPECT_TRUE(seen.splashOnScreenBeforeTheMainWindow);

        // The read of a small file, as of a large one, begins with the window and its splash on the screen.
        ASSERT_TRUE(seen.made);
        EXPECT_TRUE(seen.mainVisible);
        EXPECT_TRUE(seen.mainExposed);
        EXPECT_GT(seen.mainPaints, 0);
        EXPECT_TRUE(program.MainWindow().isVisible());
        EXPECT_GE(seen.lines, kLines);
        ASSERT_EQ(app.Template().Documents().size(), 1u);
        CZOLTDoc& document = *app.Template().Documents().front();

        // The loop turns: the keys go to the document window in the order they came, Ctrl+End first.
        for (int pass = 0; pass < 20; ++pass) {
            QApplication::processEvents();
        }
        EXPECT_TRUE(watch.splashAtFirstPaint);
        EXPECT_EQ(CSplashWindow::Instance(), nullptr);
        std::vector<int> typedAt;
        for (int i = 0; i < document.Lines().GetSize(); ++i) {
            if (document.Lines().GetAt(i).find("xy") != std::string::npos) {
                typedAt.push_back(i);
            }
        }
        ASSERT_EQ(typedAt.size(), 1u);
        EXPECT_EQ(typedAt[0], document.Lines().GetSize() - 1);
        const std::string first(document.Lines().GetAt(0));
        EXPECT_NE(first.find(std::string("\xB5\xDA") + "1\xD0\xD0 text"), std::string::npos);
        std::string last;
        for (int i = document.Lines().GetSize() - 1; i >= 0 && last.empty(); --i) {
            if (document.Lines().GetAt(i).find("text") != std::string::npos) {
                last.assign(document.Lines().GetAt(i));
            }
        }
        EXPECT_NE(last.find(std::to_string(kLines) + "\xD0\xD0 text"), std::string::npos);
        EXPECT_TRUE(boxes.empty()) << boxes.front().toStdString();
        ASSERT_FALSE(windowsShown.shown.empty());
        for (const ShownWindows::Shown& window : windowsShown.shown) {
            EXPECT_TRUE(window.window == program.MainWindow().windowHandle() || window.type == Qt::ToolTip)
                << window.text;
        }

        app.ExitInstance();
        app.MainFrame()->SetViewHost(nullptr);
        app.Template().CloseAllDocuments();
        app.Template().SetWindowCloser(nullptr);
    }
}


// A text named on the command line that the user chooses not to open (No to the question about its
// characters that GBK lacks): the editor starts all the same, with an empty document of its own, as when
// the file cannot be read.
TEST(ProgramStart, NoToTheQuestionAboutATextStartsTheEditorWithoutIt) {
    QTemporaryDir root;
    ASSERT_NO_FATAL_FAILURE(PrepareFreshStart(root));
    const QString path = root.path() + "/emoji.txt";
    const std::string text = "\xE4\xB8\xAD \xF0\x9F\x98\x80\n";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.data(), static_cast<qint64>(text.size()));
    }
    int argc = 1;
    char name[] = "ZOLT98";
    char* argv[] = {name, nullptr};
    QtProgram program(argc, argv, kMainFrameTitle);
    std::vector<QString> boxes;
    program.Platform().MessageBoxes().SetTestHook([&boxes](QMessageBox& box) -> QAbstractButton* {
        boxes.push_back(box.text());
        for (QAbstractButton* button : box.buttons()) {
            if (button->text() == QStringLiteral("\u5426(&N)")) {  // No
                return button;
            }
        }
        return nullptr;
    });
    CDocumentWindows windows(program);
    {
        CZOLTApp app;
        app.Template().SetWindowFactory([&](CZOLTDoc& document) { windows.Open(document); });
        app.Template().SetWindowCloser([&](CZOLTDoc& document) { windows.Close(document); });
        StartupEnvironment environment;
        environment.arguments = {path.toStdString()};
        environment.executablePath = ZOLT98_PROGRAM;
        environment.loop = &program.Platform().EventLoop();
        environment.settings = std::make_unique<MemorySettingsStore>();
        environment.createMainWindow = [&]() -> MainWindow* { return &program.MainWindow(); };
        ASSERT_TRUE(app.InitInstance(std::move(environment)));
        app.MainFrame()->SetViewHost(&windows);
        EXPECT_EQ(boxes.size(), 1u);
        ASSERT_EQ(app.Template().Documents().size(), 1u);
        const CZOLTDoc& document = *app.Template().Documents().front();
        EXPECT_NE(document.GetPathName(), path.toStdString());
        EXPECT_EQ(document.Lines().GetSize(), 1);
        EXPECT_TRUE(program.MainWindow().isVisible());
        app.ExitInstance();
        app.MainFrame()->SetViewHost(nullptr);
        app.Template().CloseAllDocuments();
        app.Template().SetWindowCloser(nullptr);
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), text);
}

// A running editor that takes every path handed to it.
class TakingInstance : public SingleInstance {
public:
    InstanceStart Start(const std::optional<std::string>& path) override {
        handed = path;
        return path ? InstanceStart::kHandedOver : InstanceStart::kSecondary;
    }
    void SetOpenHandler(OpenHandler) override {}
    std::optional<std::string> handed;
};

// A start that hands its file to the running editor ends at once; the running editor only opens the file, so
// a print from the command line ends with the failure status and says why on standard error, an open with
// success.
TEST(ProgramHandOver, APrintHandedToTheRunningEditorEndsWithTheFailureStatus) {
    const struct {
        std::vector<std::string> arguments;
        int status;
    } cases[] = {
        {{"/tmp/handed.zlt"}, 0},
        {{"-p", "/tmp/handed.zlt"}, 1},
        {{"-pt", "/tmp/handed.zlt", "PDF", "driver", "/tmp/out.pdf"}, 1},
    };
    for (const auto& c : cases) {
        TakingInstance instance;
        CZOLTApp app;
        StartupEnvironment environment;
        environment.arguments = c.arguments;
        environment.instance = &instance;
        environment.createMainWindow = []() -> MainWindow* { return nullptr; };
        testing::internal::CaptureStderr();
        EXPECT_FALSE(app.InitInstance(std::move(environment)));
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_EQ(instance.handed, std::optional<std::string>("/tmp/handed.zlt"));
        EXPECT_EQ(app.ExitStatus(), c.status) << c.arguments.front();
        // A print that did not happen says so on standard error, with the file's name; an open says nothing.
        EXPECT_EQ(errors, c.status == 0 ? std::string()
                                        : GbkToUtf8(kPrintHandedOverMessage) + "\n/tmp/handed.zlt\n")
            << c.arguments.front();
        app.ExitInstance();
    }
}

}  // namespace

#pragma once
// The application: the start-up sequence, the idle-time auto-save, the shutdown, and the services the
// windows and documents ask of the application (status line, frame commands, menu, documents, folders).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "controls/application_services.h"
#include "platform/api/main_window.h"
#include "platform/api/printers.h"
#include "platform/api/settings_store.h"
#include "platform/api/single_instance.h"
#include "shell/command_line.h"
#include "shell/crash_backup.h"
#include "shell/program_folders.h"

class CMainFrame;
class CZOLTDoc;
class CZOLTDocTemplate;
class EventLoop;

// "不能取当前运行目录,程序退出.", "本系统不能作为 OLE 服务程序运行.", "不能识别的命令行参数:" (GBK).
extern const char* const kNoProgramFolderMessage;
extern const char* const kServerStartRefused;
extern const char* const kUnknownFlagMessage;
// "正在运行的编辑器打开了此文件,没有打印. 请在编辑器中打印,或关闭编辑器后再打印:" (GBK): a print from the command line whose file went to the running editor; the file's name
// follows on a line of its own.
extern const char* const kPrintHandedOverMessage;

// The names of the fixed temporary documents deleted at shutdown.
extern const std::vector<std::string> theTempFileNames;

// The tick value that means "start-up is not complete": no auto-save before it.
inline constexpr std::uint32_t kNoAutoSaveTick = 0xFFFFFFFF;

// The placement text "%u,%u,%u,%u,%u" (zoomed, left, top, right, bottom).
std::string FormatPlacement(const WindowPlacement& placement);
// 1 with both outputs set when the text holds five numbers, else 0.
int ParsePlacement(const char* text, bool& zoomed, Rect& rect);

// What the start-up needs of the platform.
struct StartupEnvironment {
    std::vector<std::string> arguments;  // after the program name
    std::string executablePath;          // empty: the running executable's
    std::string installFolder = ZOLT_INSTALL_DATADIR;
    EventLoop* loop = nullptr;
    // Null: no hand-over (a test); the application then always starts in full.
    SingleInstance* instance = nullptr;
    // Makes the main window; null stops the start-up.
    std::function<MainWindow*()> createMainWindow;
    // Null: the settings store of the program's key.
    std::unique_ptr<SettingsStore> settings;
};

// A template-dialog run (mode 2: new file; mode 1: the template manager for the document, or null). The
// application runs the template dialog; tests put their own in its place.
using TemplateDialogHook = std::function<void(CZOLTDoc* document, int mode)>;

class CZOLTApp : public ApplicationServices {
public:
    CZOLTApp();
    ~CZOLTApp() override;

    // The start-up sequence; false when the program is to end at once.
    bool InitInstance(StartupEnvironment environment);
    // The idle work: every window's idle update, then the auto-save when its interval has passed. Asks for
    // more idle calls while a window has idle work waiting.
    bool OnIdle(int count);
    // The shutdown after the main frame closed the documents.
    void ExitInstance();

    // ApplicationServices
    void SetStatusText(std::string_view text) override;
    std::string GetStatusText() const override;
    bool ExecuteFrameCode(CommandCode code) override;
    void OpenMenuByClick() override;
    int SendViewRequest(int code, void* data, int value) override;
    void ActivateNextWindow() override;
    void SendMainWindowCommand(std::uint32_t commandId) override;
    void PostCloseRequest() override;
    std::vector<CDocumentBase*> Documents() const override;
    CDocumentBase* OpenDocumentFile(const std::string& path) override;
    CDocumentBase* OpenFilledDocument(const std::function<bool(CDocumentBase& document)>& fill) override;
    void CloseDocument(CDocumentBase& document) override;
    CDocumentBase* OpenNewDocument() override;
    std::string TempFolderPath() const override;
    std::string ProgramFolderPath() const override;
    // The menu through the platform's context menus.
    int TrackContextMenu(const std::vector<ContextMenuEntry>& entries, Point screen) override;

    // Commands.
    void FileNew();
    void FileOpen();
    void OnAppExit();
    void OnAppAbout();
    void OnUserNotice();
    void OnTemplateManager(CZOLTDoc* document);
    void OpenRecentFile(int index);
    void AddToRecentFileList(const std::string& path);
    const std::vector<std::string>& RecentFiles() const { return m_recentFiles; }

    // Crash backup.
    int AutoSaveBackup();
    int RecoverBackup();

    // Makes the main frame on the window (start-up step 11).
    CMainFrame& CreateMainFrame(MainWindow& window);
    // Called by the main frame when it has closed every document: the loop ends.
    void OnMainWindowClosed();

    CZOLTDocTemplate& Template() { return *m_template; }
    CMainFrame* MainFrame() const { return m_frame.get(); }
    const ProgramFolders& Folders() const { return m_folders; }
    const CommandLineInfo& CommandLine() const { return m_commandLine; }
    CrashBackup* Backup() { return m_backup ? &*m_backup : nullptr; }
    std::uint32_t LastAutoSaveTick() const { return m_nLastAutoSave; }
    void SetTemplateDialogHook(TemplateDialogHook hook) { m_templateDialog = std::move(hook); }

    // The command line's printer, driver and port as a destination when all three are given; nothing
    // otherwise. Start-up makes it the run's default printer.
    static std::optional<PrinterDestination> BuildDevNames(const CommandLineInfo& info);

    // The process's exit status when the start-up ends the program (a print from the command line): 0 when
    // every page printed.
    int ExitStatus() const { return m_nExitStatus; }

private:
    bool ProcessShellCommand();
    // Shows the main window with the saved placement (maximised without one), and waits until it is on the
    // screen when asked.
    void ShowMainWindow(MainWindow& window, bool waitUntilOnScreen);
    // -p and -pt: the file printed on the default or the named printer, every page, without a window.
    void PrintFromCommandLine();
    void AfterDocumentsChanged();
    void LoadRecentFiles();
    void SaveRecentFiles();

    CommandLineInfo m_commandLine;
    ProgramFolders m_folders;
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<CZOLTDocTemplate> m_template;
    std::unique_ptr<CMainFrame> m_frame;
    MainWindow* m_window = nullptr;
    EventLoop* m_loop = nullptr;
    std::optional<CrashBackup> m_backup;
    std::vector<std::string> m_recentFiles;
    // The list as the settings hold it, so that an unchanged list is not written again.
    std::vector<std::string> m_savedRecentFiles;
    TemplateDialogHook m_templateDialog;
    // The meeting point while this start is the primary; paths handed over before the start-up is done.
    SingleInstance* m_instance = nullptr;
    std::vector<std::string> m_handedOver;
    bool m_bStarted = false;
    int m_nExitStatus = 0;
    std::string m_statusText;
    bool m_bSettingsLoaded = false;
    bool m_bFoldersRecorded = false;
    int m_bBackupChecked = 0;
    std::uint32_t m_nLastAutoSave = kNoAutoSaveTick;
};

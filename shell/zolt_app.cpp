/*
 * Holds the application object: it starts the program, owns the document template, main frame,
 * settings and crash backup, and serves requests from the other layers. InitInstance builds these
 * in a fixed order, then recovers a backup or carries out the command line. Afterwards the idle
 * handler drives the auto-save, and opening or closing a document ends in AfterDocumentsChanged,
 * which refreshes the menu bar. ExitInstance saves the settings and removes the backup and
 * temporary files; the destructor then withdraws the handlers that point back to this object.
 */
#include "shell/zolt_app.h"


#include <cstdio>
#include <filesystem>
#include <utility>

#include "controls/my_file_dialog.h"
#include "document/document_trailer.h"
#include "document/new_document_content.h"
#include "document/out_of_memory.h"
#include "document/status_message.h"
#include "document/zolt_doc.h"
#include "formatter/picture_folder.h"
#include "platform/api/application.h"
#include "platform/api/beep.h"
#include "platform/api/full_path.h"
#include "platform/api/message_box.h"
#include "platform/api/popup_menu.h"
#include "platform/api/settings_store.h"
#include "platform/api/system_clock.h"
#include "platform/api/window.h"
#include "printing/install_printing_services.h"
#include "printing/print_job.h"
#include "printing/print_preview.h"
#include "shell/about_dlg.h"
#include "shell/definition_loader.h"
#include "shell/unattended_prompts.h"
#include "shell/main_frame.h"
#include "shell/user_notice_dlg.h"
#include "shell/zolt_doc_template.h"
#include "tables/install_table_services.h"
#include "textlib/archive_helpers.h"
#include "textlib/settings_records.h"
#include "views/template_dlg.h"

const char* const kNoProgramFolderMessage =
    "\xB2\xBB\xC4\xDC\xC8\xA1\xB5\xB1\xC7\xB0\xD4\xCB\xD0\xD0\xC4\xBF\xC2\xBC,"
    "\xB3\xCC\xD0\xF2\xCD\xCB\xB3\xF6.";
const char* const kServerStartRefused =
    "\xB1\xBE\xCF\xB5\xCD\xB3\xB2\xBB\xC4\xDC\xD7\xF7\xCE\xAA OLE "
    "\xB7\xFE\xCE\xF1\xB3\xCC\xD0\xF2\xD4\xCB\xD0\xD0.";
const char* const kUnknownFlagMessage =
    "\xB2\xBB\xC4\xDC\xCA\xB6\xB1\xF0\xB5\xC4\xC3\xFC\xC1\xEE\xD0\xD0\xB2\xCE\xCA\xFD:";

// ExitInstance deletes the files of these names from the temporary folder.
const std::vector<std::string> theTempFileNames = {"ZOLTLIST.TMP", "ZOLTGZXY.TMP", "ZOLTGZ.TMP",
                                                   "ZOLTDBST.TMP"};

namespace {

constexpr char kRecentSection[] = "Recent File List";
constexpr char kOpenTitle[] = "\xC7\xEB\xCA\xE4\xC8\xEB\xD3\xFB\xB4\xF2\xBF\xAA\xCE\xC4\xB5\xB5:";
constexpr char kOpenFilter[] =
    " ZOLT98\xCE\xC4\xB5\xB5 (*.zlt)|*.zlt| ZOLT98\xC4\xA3\xB0\xE5 (*.ztp)|*.ztp| WPS\xCE\xC4\xBC\xFE "
    "(*.wps)|*.wps|"
    " \xB4\xBF\xCE\xC4\xB1\xBE\xCE\xC4\xB5\xB5 (*.txt)|*.txt| \xCB\xF9\xD3\xD0\xCE\xC4\xBC\xFE (*.*)|*.*||";
constexpr unsigned kRefusalBeepFrequency = 1000;
constexpr std::chrono::milliseconds kRefusalBeepDuration{100};

}  // namespace

// The coordinates go out as unsigned numbers, so -8 is written as 4294967288 and ParsePlacement
// turns it back into -8. The longest text has 45 characters, which fits the buffer.
std::string FormatPlacement(const WindowPlacement& placement) {
    char text[64];
    std::snprintf(text, sizeof(text), "%u,%u,%u,%u,%u", placement.zoomed ? 1u : 0u,
                  static_cast<unsigned>(placement.rect.left), static_cast<unsigned>(placement.rect.top),
                  static_cast<unsigned>(placement.rect.right), static_cast<unsigned>(placement.rect.bottom));
    return text;
}

// Returns 1 only when all five numbers were read; otherwise 0, with `zoomed` and `rect` left as
// they were.
int ParsePlacement(const char* text, bool& zoomed, Rect& rect) {
    unsigned z = 0;
    unsigned l = 0;
    unsigned t = 0;
    unsigned r = 0;
    unsigned b = 0;
    if (std::sscanf(text, "%u,%u,%u,%u,%u", &z, &l, &t, &r, &b) != 5) {
        return 0;
    }
    zoomed = z != 0;
    rect = Rect{static_cast<int>(l), static_cast<int>(t), static_cast<int>(r), static_cast<int>(b)};
    return 1;
}

CZOLTApp::CZOLTApp() : m_template(std::make_unique<CZOLTDocTemplate>()) {
    theStatusMessage = "^1\xC4\xFA\xBA\xC3!";
    // Mode 2 opens the dialog for a new file, other values open the manager. FileNew passes 2 and
    // OnTemplateManager passes 1.
    m_templateDialog = [](CZOLTDoc* document, int mode) {
        CTemplateDlg dialog(document, mode == 2 ? TemplateDlgMode::NewFile : TemplateDlgMode::Manager);
        dialog.DoModal();
    };
    // From here on other layers hold pointers to this object, through the services and the recent
    // file sink; the destructor takes both back.
    SetApplicationServices(this);
    CDocumentBase::SetRecentFileSink([this](const std::string& path) { AddToRecentFileList(path); });
}

// The order matters. The open handler goes first, so that no file arrives during the teardown. The
// documents close while the frame still exists, the frame goes before the template it was given by
// reference, and the global hooks are cleared last.
CZOLTApp::~CZOLTApp() {
    if (m_instance != nullptr) {
        m_instance->SetOpenHandler(nullptr);
    }
    m_template->SetWindowCloser(nullptr);
    m_template->CloseAllDocuments();
    m_frame.reset();
    CDocumentBase::SetRecentFileSink(nullptr);
    SetOutOfMemoryHandler(nullptr);
    SetApplicationServices(nullptr);
    SetRunDefaultPrinter({});
}

// Returns false when the program should not go on running: the file was handed to another
// instance, a start step failed, or a command line print is over. m_nExitStatus then tells whether
// a print succeeded. The steps depend on each other: the folders are needed for the menu
// definition, the settings for the frame, and the frame for any document.
bool CZOLTApp::InitInstance(StartupEnvironment environment) {
    m_loop = environment.loop;
    // 1-2: the command line; an open command makes the file's folder current.
    m_commandLine = ParseCommandLine(environment.arguments);
    if (m_commandLine.command == ShellCommand::kFileOpen && !m_commandLine.fileName.empty()) {
        const SplitName split = SplitFolder(m_commandLine.fileName);
        // The name is shortened only if the folder really became current; otherwise the full name
        // still finds the file. For docs/a.zlt, docs becomes current and a.zlt remains.
        if (!split.folder.empty() && ChangeCurrentFolder(split.folder)) {
            m_commandLine.fileName = split.name;
        }
    }
    // 3: a running editor takes the file.
    if (environment.instance != nullptr) {
        std::optional<std::string> path;
        if (!m_commandLine.fileName.empty()) {
            // The other instance may have a different current folder, so it gets a full path. This
            // has to follow the folder change above, which may have shortened the name.
            path = FullPathOf(m_commandLine.fileName);
        }
        const InstanceStart start = environment.instance->Start(path);
        if (start == InstanceStart::kHandedOver) {
            // The running editor only opens the file: a print asked for here has not printed.
            if (m_commandLine.command == ShellCommand::kFilePrint ||
                m_commandLine.command == ShellCommand::kFilePrintTo) {
                m_nExitStatus = 1;
            }
            return false;
        }
        if (start == InstanceStart::kPrimary) {
            // Taken from now on, so that a second start is answered while this one is still starting; what
            // comes before the start-up is done waits for its end.
            m_instance = environment.instance;
            m_instance->SetOpenHandler([this](const std::string& handed) {
                if (m_bStarted && m_frame) {
                    static_cast<void>(m_frame->OnOpenDocMessage(handed));
                } else {
                    m_handedOver.push_back(handed);
                }
            });
        }
    }
    // 4-5: the folders.
    const std::string executable =
        environment.executablePath.empty() ? ExecutablePath() : environment.executablePath;
    // Without a slash there is no folder part from which to find the program folder.
    if (executable.find('/') == std::string::npos) {
        ShowMessageBox(kNoProgramFolderMessage, MessageBoxIcon::kStop);
        return false;
    }
    m_folders.programFolder = FindProgramFolder(executable, environment.installFolder);
    m_folders.programFolderNoSeparator = WithoutSeparator(m_folders.programFolder);
    // The pictures that documents and the picture dialogs name live in the program folder's PIC folder and
    // then in the user's own, which takes the pictures chosen from other folders.
    SetPictureFolder(m_folders.programFolder + "PIC");
    SetUserPictureFolder(FindUserPictureFolder());
    m_folders.tempFolder = TempFolder::OpenDefault();
    m_folders.stateFolder = TempFolder::OpenState();
    const std::filesystem::path config = GetConfigFolder();
    // An unknown folder stays an empty string; adding the separator regardless would turn it into
    // the root folder.
    m_folders.configFolder = config.empty() ? std::string() : config.string() + "/";
    // Lets ExitInstance clean up the backup and temporary files; a start that ended earlier leaves
    // them alone.
    m_bFoldersRecorded = true;
    // 6: no object server: its starts are refused.
    if (m_commandLine.command == ShellCommand::kServerRefused) {
        ShowMessageBox(kServerStartRefused, MessageBoxIcon::kStop);
        return false;
    }
    // An unknown flag is only reported; the start goes on with the rest of the command line.
    for (const std::string& flag : m_commandLine.unknownFlags) {
        ShowMessageBox(std::string(kUnknownFlagMessage) + "-" + flag, MessageBoxIcon::kExclamation);
    }
    // The services that the document and the windows take from the table and printing layers.
    InstallTableServices();
    InstallPrintingServices();
    // 7: the menu and key definition.
    LoadStartupMenuDefinition(m_folders.configFolder, m_folders.programFolder);
    // 8-9: the settings.
    m_settings = environment.settings ? std::move(environment.settings)
                                      : OpenSettingsStore(SETTINGS_REGISTRY_KEY, SETTINGS_APPLICATION);
    LoadRecentFiles();
    if (m_settings) {
        LoadSystemSettings(*m_settings);
        if (auto password = m_settings->GetString(SETTINGS_SECTION, kDefaultPasswordSetting)) {
            // The default password is a single byte; a stored value of any other length is
            // ignored.
            if (password->size() == 1) {
                m_template->PreOpen().defaultPassword = (*password)[0];
            }
        }
    }
    // From now on ExitInstance may write the settings back. Before this point it would replace the
    // stored values with ones never loaded.
    m_bSettingsLoaded = true;
    SetOutOfMemoryHandler([this] {
        ShowMessageBox(std::string(kOutOfMemoryMessage), MessageBoxIcon::kStop);
        OnAppExit();
    });
    // 10-11: the document template and the main frame.
    MainWindow* window = environment.createMainWindow ? environment.createMainWindow() : nullptr;
    if (window == nullptr) {
        return false;
    }
    // The frame takes the settings store and the window takes the recent files, so both had to be
    // loaded above.
    CreateMainFrame(*window);
    if (!m_frame->CreateBars(true)) {
        return false;
    }
    // 12: the default printer.
    if (std::optional<PrinterDestination> printer = BuildDevNames(m_commandLine)) {
        SetRunDefaultPrinter(*printer);
    }
    // Without a state folder m_backup stays empty: nothing is recovered, and AutoSaveBackup has
    // nothing to do.
    if (m_folders.stateFolder) {
        m_backup = CrashBackup::Claim(*m_folders.stateFolder);
    }
    // 16, before 15: the window shows with its placement and is on the screen before the backup or the file
    // named is read, whatever its size, so that the desktop gives it the focus: every key typed from then on
    // comes to the program and waits, in its order, for the document window. A print from the command line
    // shows no window.
    const bool printing = m_commandLine.command == ShellCommand::kFilePrint ||
                          m_commandLine.command == ShellCommand::kFilePrintTo;
    if (!printing) {
        ShowMainWindow(*window, true);
    }
    // 15: the crash backup, else the shell command.
    if (RecoverBackup() == 0) {
        // While this is set, FileNew makes a document directly instead of asking through the
        // template dialog.
        m_bStartingUp = 1;
        const bool processed = ProcessShellCommand();
        m_bStartingUp = 0;
        // A file handed over meanwhile keeps the program running when its own did not open.
        if (!processed && m_handedOver.empty()) {
            return false;
        }
    }
    // Set before the waiting files are opened, so that one arriving during the loop is opened by
    // the handler itself. The exchange empties the member first, and the loop runs over a list
    // that nothing else can change.
    m_bStarted = true;
    for (const std::string& handed : std::exchange(m_handedOver, {})) {
        static_cast<void>(m_frame->OnOpenDocMessage(handed));
    }
    AfterDocumentsChanged();
    if (printing) {
        // The print ended and a file handed over meanwhile keeps the program running.
        ShowMainWindow(*window, false);
    }
    if (m_loop != nullptr) {
        // The answer comes from OnIdle alone; the frame's idle work runs after it and does not
        // affect whether more is wanted.
        m_loop->SetIdleHandler([this](int count) {
            const bool more = OnIdle(count);
            if (m_frame) {
                m_frame->OnIdle();
            }
            return more;
        });
    }
    // 17: the auto-save clock starts.
    m_nLastAutoSave = GetTickCount();
    return true;
}

void CZOLTApp::ShowMainWindow(MainWindow& window, bool waitUntilOnScreen) {
    bool zoomed = false;
    Rect rect;
    // Text that does not parse, such as an empty placement, is treated like a maximised one, so
    // the empty rectangle is never applied.
    if (ParsePlacement(theViewSettings().m_szPlacement.data(), zoomed, rect) == 0 || zoomed) {
        window.ShowMaximized();
    } else {
        window.SetPlacement(WindowPlacement{rect, false});
        window.ShowNormal();
    }
    if (waitUntilOnScreen) {
        window.WaitUntilOnScreen();
    }
}

std::optional<PrinterDestination> CZOLTApp::BuildDevNames(const CommandLineInfo& info) {
    // All three parts are needed to name a printer; with one missing the run keeps no default of
    // its own.
    if (info.printerName.empty() || info.driverName.empty() || info.portName.empty()) {
        return std::nullopt;
    }
    return PrinterDestination{info.printerName, info.driverName, info.portName};
}

void CZOLTApp::PrintFromCommandLine() {
    // Failure is assumed from the outset and withdrawn only after a complete print, so each early
    // return reports it.
    m_nExitStatus = 1;
    // Nobody answers a print from the command line: its messages go to standard error.
    const UnattendedPrompts unattended;
    CZOLTDoc* doc = m_template->OpenDocumentFile(&m_commandLine.fileName, false);
    if (doc == nullptr) {
        return;
    }
    PrintRequest request;
    request.start = PrintStart::Direct;
    // Only this command names its printer in the request; for kFilePrint the request leaves it
    // unset.
    if (m_commandLine.command == ShellCommand::kFilePrintTo) {
        request.printer = PrinterDestination{m_commandLine.printerName, m_commandLine.driverName,
                                             m_commandLine.portName};
        // The PDF printer writes to the port named, unless that is the printer's own "FILE:".
        if (IsPdfPrinter(m_commandLine.printerName) && !m_commandLine.portName.empty() &&
            m_commandLine.portName != kPdfPrinterPort) {
            request.pdfPath = m_commandLine.portName;
        }
    }
    if (DocumentPrinting::PrintDocument(*doc, request).complete) {
        m_nExitStatus = 0;
    }
}

// Returns whether the program has a reason to keep running. Opening and creating succeed with a
// document, while printing answers false even when it went well, because the run ends with it.
bool CZOLTApp::ProcessShellCommand() {
    switch (m_commandLine.command) {
        case ShellCommand::kFileNew:
            FileNew();
            return !m_template->Documents().empty();
        case ShellCommand::kFileOpen:
            if (m_template->OpenDocumentFile(&m_commandLine.fileName, false) != nullptr) {
                return true;
            }
            // The user chose not to open the text: the editor starts without it, with an empty document.
            if (m_template->LastOpenRefused()) {
                FileNew();
                return !m_template->Documents().empty();
            }
            return false;
        case ShellCommand::kFilePrint:
        case ShellCommand::kFilePrintTo:
            PrintFromCommandLine();
            return false;
        case ShellCommand::kFileDde:
        case ShellCommand::kServerRefused:
            return true;
    }
    return true;
}

// Returns whether the idle update wants another round. The auto-save check has no say in that, and
// is skipped while its clock is stopped.
bool CZOLTApp::OnIdle(int count) {
    static_cast<void>(count);
    const bool more = BroadcastIdleUpdate();
    if (m_nLastAutoSave == kNoAutoSaveTick) {
        return more;
    }
    const std::uint32_t now = GetTickCount();
    if (now - m_nLastAutoSave >= theSystemSettings().m_nAutoSaveInterval) {
        AutoSaveBackup();
        // The tick is read anew, so the time spent saving does not count towards the next
        // interval.
        m_nLastAutoSave = GetTickCount();
    }
    return more;
}

// Returns 0 only when a save was tried and failed; a stopped clock or a missing backup counts as
// 1. The callback lets the save report its progress in the status bar.
int CZOLTApp::AutoSaveBackup() {
    if (m_nLastAutoSave == kNoAutoSaveTick || !m_backup) {
        return 1;
    }
    return m_backup->Save(m_template->Documents(), [this](std::string_view text) { SetStatusText(text); })
               ? 1
               : 0;
}

int CZOLTApp::RecoverBackup() {
    // Set before the attempt, whatever its result. ExitInstance removes the backup only after
    // this, so a start that fails earlier keeps the backup for the next one.
    m_bBackupChecked = 1;
    if (!m_backup) {
        return 0;
    }
    const int loaded = m_backup->Recover([this] { return m_template->CreateEmptyDocument(); },
                                         [this] { m_template->CloseAllDocuments(); });
    // Documents made for a recovery that loaded nothing are closed, so the shell command begins
    // with none open.
    if (loaded == 0) {
        m_template->CloseAllDocuments();
    }
    return loaded;
}

// The auto-save clock stops first, so that no backup is written again after its removal. The
// settings are saved last, and only if they had been loaded.
void CZOLTApp::ExitInstance() {
    m_nLastAutoSave = kNoAutoSaveTick;
    DestroyPrintPreview();
    SetPreviewPlace({});
    if (m_bFoldersRecorded) {
        if (m_bBackupChecked != 0 && m_backup) {
            m_backup->Remove();
        }
        if (m_folders.tempFolder) {
            for (const std::string& name : theTempFileNames) {
                if (m_folders.tempFolder->ExistingFile(name)) {
                    m_folders.tempFolder->RemoveFile(name);
                }
            }
        }
    }
    if (m_bSettingsLoaded && m_settings) {
        SaveSystemSettings(*m_settings);
        SaveRecentFiles();
    }
}

// The text goes to the frame's status bar, if there is one, and to the main window. Only before a
// window exists is it kept in m_statusText, which GetStatusText returns in that phase.
void CZOLTApp::SetStatusText(std::string_view text) {
    if (MainFrameBars* bars = m_frame ? m_frame->Bars() : nullptr) {
        bars->StatusBar().SetItemText(0, text);
    }
    if (m_window != nullptr) {
        // An unchanged text is not set again.
        if (m_window->GetStatusText() != text) {
            m_window->SetStatusText(text);
        }
        return;
    }
    m_statusText.assign(text);
}

// Asks in the order bar, window, stored text, so the answer comes from the foremost place that
// exists.
std::string CZOLTApp::GetStatusText() const {
    if (MainFrameBars* bars = m_frame ? m_frame->Bars() : nullptr) {
        return bars->StatusBar().GetItemText(0);
    }
    return m_window != nullptr ? m_window->GetStatusText() : m_statusText;
}

bool CZOLTApp::ExecuteFrameCode(CommandCode code) {
    // The leading :: reaches the free function; without it the name would mean this method.
    // Commands that the code leads to come back through SendMainWindowCommand.
    return ::ExecuteFrameCode(code, [this](std::uint32_t commandId) { SendMainWindowCommand(commandId); });
}

void CZOLTApp::SendMainWindowCommand(std::uint32_t commandId) {
    if (m_frame) {
        m_frame->OnCommand(static_cast<int>(commandId));
    }
}

void CZOLTApp::OpenMenuByClick() {
    if (m_window != nullptr && m_frame) {
        m_window->OpenMenu(m_frame->RememberedPopup());
    }
}

int CZOLTApp::SendViewRequest(int code, void* data, int value) {
    ViewHost* views = m_frame ? m_frame->GetViewHost() : nullptr;
    // Requests are passed on only while the active view is a page; in the other cases the caller
    // gets VIEWREQ_NO_VIEW.
    if (views == nullptr || views->ActiveViewKind() != ViewKind::kPage) {
        return VIEWREQ_NO_VIEW;
    }
    return views->HandleViewRequest(code, data, value);
}

int CZOLTApp::TrackContextMenu(const std::vector<ContextMenuEntry>& entries, Point screen) {
    return TrackPopupMenu(entries, screen);
}

void CZOLTApp::ActivateNextWindow() {
    if (m_window != nullptr) {
        m_window->ActivateNextChild();
    }
}

void CZOLTApp::PostCloseRequest() {
    // The request is a timer message posted to the frame, so it needs both the loop and the frame;
    // otherwise nothing happens.
    if (m_loop != nullptr && m_frame) {
        m_loop->Post(*m_frame, TimerMessage(TIMER_CLOSE_PENDING));
    }
}

std::vector<CDocumentBase*> CZOLTApp::Documents() const {
    return {m_template->Documents().begin(), m_template->Documents().end()};
}

CDocumentBase* CZOLTApp::OpenFilledDocument(const std::function<bool(CDocumentBase& document)>& fill) {
    // The lambda adapts the caller's function for the base class to the template's own document
    // type. The menu bar is refreshed whatever comes back.
    CZOLTDoc* document = m_template->CreateFilledDocument([&](CZOLTDoc& doc) { return fill(doc); });
    AfterDocumentsChanged();
    return document;
}

CDocumentBase* CZOLTApp::OpenDocumentFile(const std::string& path) {
    CZOLTDoc* document = m_template->OpenDocumentFile(&path, false);
    AfterDocumentsChanged();
    return document;
}

void CZOLTApp::CloseDocument(CDocumentBase& document) {
    // A document of another type is not the template's to close and is left alone.
    if (auto* doc = dynamic_cast<CZOLTDoc*>(&document)) {
        m_template->CloseDocument(*doc);
    }
    AfterDocumentsChanged();
}

CDocumentBase* CZOLTApp::OpenNewDocument() {
    CZOLTDoc* document = m_template->OpenDocumentFile(nullptr, false);
    AfterDocumentsChanged();
    return document;
}

std::string CZOLTApp::TempFolderPath() const {
    return m_folders.tempFolder ? m_folders.tempFolder->Path() : std::string();
}

std::string CZOLTApp::ProgramFolderPath() const {
    return m_folders.programFolder;
}

void CZOLTApp::AfterDocumentsChanged() {
    if (m_frame) {
        m_frame->UpdateMenuBar();
    }
}

// Once the program runs, the template dialog takes over and makes the document. During the start,
// or when no dialog function is set, a document is opened directly, and only the start applies the
// default template settings.
void CZOLTApp::FileNew() {
    if (m_bStartingUp == 0 && m_templateDialog) {
        m_templateDialog(nullptr, 2);
        AfterDocumentsChanged();
        return;
    }
    if (m_bStartingUp != 0) {
        CSystemSettings& settings = theSystemSettings();
        const std::string name(settings.m_szDefaultTemplate.data());
        // The value 1 needs a template name as well and points the default content at that file in
        // the template folder. The value -2 changes the window kind instead; other values leave
        // both untouched.
        if (settings.m_nDefaultTemplate == 1 && !name.empty()) {
            // The program folder is expected to end with its separator, since the folder name is
            // appended directly.
            theDefaultContentFile = m_folders.programFolder + std::string(kTemplateFolderName) + "/" + name;
        } else if (settings.m_nDefaultTemplate == -2) {
            settings.m_nWindowKind = 1;
        }
    }
    m_template->OpenDocumentFile(nullptr, m_bStartingUp != 0);
    AfterDocumentsChanged();
}

void CZOLTApp::FileOpen() {
    CMyFileDialog dialog(true, "zlt", nullptr,
                         kFileDialogHideReadOnly | kFileDialogOverwritePrompt | kFileDialogFileMustExist,
                         kOpenFilter);
    dialog.m_ofn.title = kOpenTitle;
    // Any answer but OK leaves the open documents as they are.
    if (dialog.DoModal() == static_cast<int>(DialogAnswer::kOk)) {
        OpenDocumentFile(dialog.GetPathName());
    }
}

void CZOLTApp::OnAppExit() {
    if (m_window != nullptr) {
        m_window->RequestClose();
    }
}

void CZOLTApp::OnAppAbout() {
    CAboutDlg dialog;
    dialog.DoModal();
}

void CZOLTApp::OnUserNotice() {
    CUserNoticeDlg dialog;
    dialog.DoModal();
}

void CZOLTApp::OnTemplateManager(CZOLTDoc* document) {
    // With no dialog function set, the command is refused with a short beep.
    if (!m_templateDialog) {
        Beep(kRefusalBeepFrequency, kRefusalBeepDuration);
        return;
    }
    m_templateDialog(document, 1);
    AfterDocumentsChanged();
}

void CZOLTApp::OpenRecentFile(int index) {
    if (index >= 0 && index < static_cast<int>(m_recentFiles.size())) {
        // A copy, not a reference: opening the file can call AddToRecentFileList, which reorders
        // the list while the path is still in use.
        const std::string path = m_recentFiles[static_cast<std::size_t>(index)];
        OpenDocumentFile(path);
    }
}

// Keeps the newest file first and each path once. With a, b, c in the list, opening c gives c, a,
// b; beyond kMaxRecentFiles the oldest entry falls off.
void CZOLTApp::AddToRecentFileList(const std::string& path) {
    if (m_bAddToRecent != 1 || path.empty()) {
        return;
    }
    // Full paths let the same file match its earlier entry however it was named, and keep the
    // entry valid when the current folder changes.
    const std::string full = FullPathOf(path);
    std::erase(m_recentFiles, full);
    m_recentFiles.insert(m_recentFiles.begin(), full);
    if (m_recentFiles.size() > static_cast<std::size_t>(kMaxRecentFiles)) {
        m_recentFiles.resize(kMaxRecentFiles);
    }
    if (m_window != nullptr) {
        m_window->SetRecentFiles(m_recentFiles);
    }
}

void CZOLTApp::LoadRecentFiles() {
    m_recentFiles.clear();
    if (!m_settings) {
        return;
    }
    for (int i = 1; i <= kMaxRecentFiles; ++i) {
        if (auto path = m_settings->GetString(kRecentSection, "File" + std::to_string(i))) {
            // Empty slots are skipped, so the list closes up: with File1 and File3 filled, File3
            // becomes the second entry.
            if (!path->empty()) {
                m_recentFiles.push_back(*path);
            }
        }
    }
    // The state as stored, against which SaveRecentFiles decides whether there is anything to
    // write.
    m_savedRecentFiles = m_recentFiles;
}

// Relies on m_settings being set, which ExitInstance checks before the call.
void CZOLTApp::SaveRecentFiles() {
    if (m_recentFiles == m_savedRecentFiles) {
        return;
    }
    for (int i = 1; i <= kMaxRecentFiles; ++i) {
        const std::size_t at = static_cast<std::size_t>(i - 1);
        // Slots past the end of the list are written empty, so that entries of a longer stored
        // list do not come back at the next start.
        m_settings->SetString(kRecentSection, "File" + std::to_string(i),
                              at < m_recentFiles.size() ? m_recentFiles[at] : std::string());
    }
}

CMainFrame& CZOLTApp::CreateMainFrame(MainWindow& window) {
    // Set before the frame is created, so that status texts sent meanwhile already reach the
    // window. The object only borrows the window, which has to outlive its use here.
    m_window = &window;
    m_frame = std::make_unique<CMainFrame>(*this, *m_template);
    m_frame->Create(window, m_settings.get());
    // The print preview shows in the place of the document windows.
    SetPreviewPlace([&window](Window* preview) {
        window.ShowInPlaceOfDocuments(preview);
        return true;
    });
    window.SetRecentFiles(m_recentFiles);
    return *m_frame;
}

void CZOLTApp::OnMainWindowClosed() {
    if (m_loop != nullptr) {
        // Ends the event loop with 0; the outcome of a command line print is kept apart in
        // m_nExitStatus.
        m_loop->Quit(0);
    }
}

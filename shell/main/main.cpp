// The ZOLT98 program: the platform's program object, the single-instance meeting point, and the
// application's start-up, run loop and shutdown. The test hooks of a running program (in the build the tests
// drive only) are described in platform/qt/test_hooks/test_hooks.cpp.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "document/doc_print_info.h"
#include "document/status_message.h"
#include "document/zolt_doc.h"
#include "platform/api/archive.h"
#include "platform/api/file_name_text.h"
#include "platform/api/gbk_codec.h"
#include "platform/api/memory_file.h"
#include "platform/api/temp_folder.h"
#include "platform/qt/qt_program.h"
#include "platform/qt/qt_single_instance.h"
#include "shell/document_windows.h"
#include "shell/main_frame.h"
#include "shell/zolt_app.h"
#include "shell/zolt_doc_template.h"

namespace {

std::uint64_t Fnv1a(std::uint64_t hash, std::string_view bytes) {
    for (const char byte : bytes) {
        hash = (hash ^ static_cast<std::uint8_t>(byte)) * 0x100000001B3ull;
    }
    return hash;
}

std::string Hex(std::uint64_t value) {
    char hex[17];
    std::snprintf(hex, sizeof(hex), "%016llx", static_cast<unsigned long long>(value));
    return hex;
}

// What the document's file trailer keeps, in stored forms: page and print settings, template record, editor
// settings and the members that take their place on saving. (The trailer as written is scrambled with a key
// that changes with every write, so its bytes are never compared.)
std::string TrailerFields(const CZOLTDoc& document) {
    std::string bytes;
    const auto add = [&bytes](std::span<const std::uint8_t> part) {
        bytes.append(reinterpret_cast<const char*>(part.data()), part.size());
    };
    add(document.GetPageSettings().ToBytes());
    add(document.GetTemplateInfo().ToBytes());
    // Without the windows' places: the trailer takes them from the windows as it is written, and a document
    // read back hands them to its windows, which may keep them or not by the window kind.
    EditorSettings settings = document.Settings();
    settings.pageFitMode = settings.pageCaretColumn = settings.pageCaretLine = 0;
    settings.textCaretColumn = settings.textCaretLine = settings.textFirstColumn = settings.textFirstLine = 0;
    add(settings.ToBytes());
    MemoryFile print;
    {
        Archive archive(print, ArchiveMode::Store);
        document.PrintInfo().Store(archive);
        archive.Close();
    }
    add(print.Bytes());
    for (const int value : std::initializer_list<int>{
             document.SaveFormat(), document.ViewMode(), document.RightBound(), document.LeftBound(),
             document.RuleProtect(), document.TypesetMode(), document.InsertMode(), document.ShowCodes(),
             document.AutoReformMode(), document.Decimals(), document.AutoWidenTable()}) {
        bytes += std::to_string(value) + ",";
    }
    for (const std::int16_t stop : document.TabStops()) {
        bytes += std::to_string(stop) + ",";
    }
    return bytes;
}

// Two lines per document: "document" with its path (or title) in UTF-8, its line count and a 64-bit FNV-1a hash of its
// lines, each with its kind byte; "trailer" with the same hash of what its file trailer keeps.
std::vector<std::string> DocumentReport(CZOLTApp& app) {
    std::vector<std::string> lines;
    for (CZOLTDoc* document : app.Template().Documents()) {
        std::uint64_t hash = 0xCBF29CE484222325ull;
        for (int i = 0; i < document->Lines().GetSize(); ++i) {
            hash = Fnv1a(hash, document->Lines().GetAt(i));
            hash = (hash ^ 0xFFu) * 0x100000001B3ull;
        }
        std::string name = document->GetPathName().empty() ? GbkToUtf8(document->GetTitle())
                                                            : FileNameToUtf8(document->GetPathName());
        if (name.empty()) {
            name.assign(1, '-');
        }
        lines.push_back("document " + name + " " + std::to_string(document->Lines().GetSize()) + " " +
                        Hex(hash));
        lines.push_back("trailer " + Hex(Fnv1a(0xCBF29CE484222325ull, TrailerFields(*document))));
    }
    return lines;
}

// What the bars show: "status <text>", "button <id> <caption>" for each status button (with " disabled"
// when it is), and "zoom <text>" (with " disabled" when the combo is).
std::vector<std::string> BarsReport(CZOLTApp& app) {
    std::vector<std::string> lines;
    MainFrameBars* bars = app.MainFrame() != nullptr ? app.MainFrame()->Bars() : nullptr;
    if (bars == nullptr) {
        return lines;
    }
    CMainStatusBar& status = bars->StatusBar();
    lines.push_back("status " + GbkToUtf8(status.GetItemText(0)));
    for (int i = 0; i < kStatusButtonCount; ++i) {
        lines.push_back("button " + std::to_string(kStatusButtonIds[static_cast<std::size_t>(i)]) + " " +
                        GbkToUtf8(status.GetItemText(i + 1)) +
                        (status.Button(i).IsWindowEnabled() ? "" : " disabled"));
    }
    if (const ComboBoxHost* zoom = bars->ZoomBar().Combo().Host()) {
        lines.push_back("zoom " + GbkToUtf8(zoom->GetText()) + (zoom->IsEnabled() ? "" : " disabled"));
    }
    return lines;
}

}  // namespace

int main(int argc, char** argv) {
    QtProgram program(argc, argv, kMainFrameTitle);
    std::optional<TempFolder> temp = TempFolder::OpenDefault();
    std::unique_ptr<QtSingleInstance> instance;
    if (temp) {
        instance = std::make_unique<QtSingleInstance>(temp->Path());
    }
    CDocumentWindows windows(program);
    int result = 0;
    {
        CZOLTApp app;
        app.Template().SetWindowFactory([&](CZOLTDoc& document) { windows.Open(document); });
        app.Template().SetWindowCloser([&](CZOLTDoc& document) { windows.Close(document); });
        StartupEnvironment environment;
        for (int i = 1; i < argc; ++i) {
            environment.arguments.emplace_back(argv[i]);
        }
        environment.loop = &program.Platform().EventLoop();
        environment.instance = instance.get();
        environment.createMainWindow = [&]() -> MainWindow* { return &program.MainWindow(); };
        if (app.InitInstance(std::move(environment))) {
            app.MainFrame()->SetViewHost(&windows);
            app.MainFrame()->UpdateMenuBar();
            app.SetStatusText(theStatusMessage);
            result = program.Run([&app] {
                std::vector<std::string> lines = DocumentReport(app);
                for (std::string& line : BarsReport(app)) {
                    lines.push_back(std::move(line));
                }
                return lines;
            });
        } else {
            result = app.ExitStatus();
        }
        app.ExitInstance();
        if (app.MainFrame() != nullptr) {
            app.MainFrame()->SetViewHost(nullptr);
        }
        app.Template().CloseAllDocuments();
        app.Template().SetWindowCloser(nullptr);
    }
    program.DestroyMainWindow();
    return result;
}

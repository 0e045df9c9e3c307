// The ZOLT98 program: the platform's program object, the single-instance meeting point, and the
// application's start-up, run loop and shutdown. The test hooks of a running program are described in
// platform/qt/qt_program.h.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "document/status_message.h"
#include "document/zolt_doc.h"
#include "platform/api/temp_folder.h"
#include "platform/qt/qt_program.h"
#include "platform/qt/qt_single_instance.h"
#include "shell/main_frame.h"
#include "shell/zolt_app.h"
#include "shell/zolt_doc_template.h"

namespace {

// A document's lines as its window lists them.
class DocumentLines : public LineListSource {
public:
    explicit DocumentLines(CZOLTDoc& document) : m_document(document) {}
    int LineCount() const override { return m_document.m_lines.GetSize(); }
    std::string_view LineAt(int index) const override { return m_document.m_lines.GetAt(index); }
    CZOLTDoc& Document() const { return m_document; }

private:
    CZOLTDoc& m_document;
};

// The document windows as the main frame asks for them.
class DocumentWindows : public ViewHost {
public:
    explicit DocumentWindows(QtProgram& program) : m_program(program) {}

    void Open(CZOLTDoc& document) {
        auto lines = std::make_unique<DocumentLines>(document);
        const std::string title = document.GetTitle().empty() ? std::string("ZOLT98") : document.GetTitle();
        m_program.OpenLineListWindow(*lines, title);
        m_lines.push_back(std::move(lines));
    }
    void Close(CZOLTDoc& document) {
        for (auto it = m_lines.begin(); it != m_lines.end(); ++it) {
            if (&(*it)->Document() == &document) {
                m_program.CloseLineListWindow(**it);
                m_lines.erase(it);
                return;
            }
        }
    }

    ViewKind ActiveViewKind() const override {
        return ActiveDocument() != nullptr ? ViewKind::kText : ViewKind::kNone;
    }
    CZOLTDoc* ActiveDocument() const override {
        const auto* lines = dynamic_cast<const DocumentLines*>(m_program.ActiveSource());
        return lines != nullptr ? &lines->Document() : nullptr;
    }
    void RunKeySequence(const CodeSequence& sequence) override { static_cast<void>(sequence); }

private:
    QtProgram& m_program;
    std::vector<std::unique_ptr<DocumentLines>> m_lines;
};

// One line per document: its path (or title), its line count and a 64-bit FNV-1a hash of its lines, each
// with its kind byte.
std::vector<std::string> DocumentReport(CZOLTApp& app) {
    std::vector<std::string> lines;
    for (const CZOLTDoc* document : app.Template().Documents()) {
        std::uint64_t hash = 0xCBF29CE484222325ull;
        for (int i = 0; i < document->m_lines.GetSize(); ++i) {
            for (const char byte : document->m_lines.GetAt(i)) {
                hash = (hash ^ static_cast<std::uint8_t>(byte)) * 0x100000001B3ull;
            }
            hash = (hash ^ 0xFFu) * 0x100000001B3ull;
        }
        std::string name = document->GetPathName().empty() ? document->GetTitle() : document->GetPathName();
        if (name.empty()) {
            name = "-";
        }
        char hex[17];
        std::snprintf(hex, sizeof(hex), "%016llx", static_cast<unsigned long long>(hash));
        lines.push_back("document " + name + " " + std::to_string(document->m_lines.GetSize()) + " " + hex);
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
    DocumentWindows windows(program);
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
            result = program.Run([&app] { return DocumentReport(app); });
        }
        app.ExitInstance();
        if (app.MainFrame() != nullptr) {
            app.MainFrame()->SetViewHost(nullptr);
        }
        app.Template().SetWindowCloser(nullptr);
        app.Template().CloseAllDocuments();
    }
    program.DestroyMainWindow();
    return result;
}

// A tool for bench_program_start, not a benchmark: the program's main window with one document window that
// lists the lines of the file named (split at line ends, nothing of the document model) and nothing of the
// editor's start-up, ending after the document window's first paint; the yardstick of the editor's start.
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/qt/qt_program.h"

namespace {

class RawLines : public LineListSource {
public:
    explicit RawLines(const char* path) {
        std::ifstream file(path, std::ios::binary);
        std::string line;
        while (std::getline(file, line)) {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            m_lines.push_back("\n" + line);
        }
    }
    int LineCount() const override { return static_cast<int>(m_lines.size()); }
    std::string_view LineAt(int index) const override { return m_lines[static_cast<std::size_t>(index)]; }

private:
    std::vector<std::string> m_lines;
};

// Ends the loop when the window closes.
class Closing : public MainWindowHandler {
public:
    explicit Closing(EventLoop& loop) : m_loop(loop) {}
    void OnCommand(int) override {}
    CommandState OnUpdateCommand(int) override { return {}; }
    std::string GetMessageString(int) override { return {}; }
    void OnInitMenuPopup(int) override {}
    void OnEnterMenuLoop() override {}
    void OnExitMenuLoop() override {}
    bool OnClose(bool) override {
        m_loop.Quit(0);
        return true;
    }
    void OnDropFiles(const std::vector<std::string>&) override {}
    bool PreTranslateKey(std::uint32_t) override { return false; }

private:
    EventLoop& m_loop;
};

}  // namespace

int main(int argc, char** argv) {
    setenv("ZOLT98_TEST_QUIT_AFTER_PAINT", "1", 1);
    QtProgram program(argc, argv, "ZOLT98");
    RawLines lines(argc > 1 ? argv[1] : "");
    Closing closing(program.Platform().EventLoop());
    program.MainWindow().SetHandler(&closing);
    program.MainWindow().ShowMaximized();
    program.OpenLineListWindow(lines, "ZOLT98");
    const int result = program.Run([] { return std::vector<std::string>(); });
    program.MainWindow().SetHandler(nullptr);
    program.DestroyMainWindow();
    return result;
}

// Opening the symbol dialog on its GBK hanzi tab: the grid of about 14,300 characters built and its first
// screen painted with the Qt fonts into a grid-sized image. The work is fixed (the tab's characters), so the
// goal is an absolute bound: under 50 ms.

#include <benchmark/benchmark.h>

#include <memory>

#include "platform/api/graphics.h"
#include "platform/qt/qt_graphics.h"
#include "platform/testing/fake_dialog_driver.h"
#include "printing/symbol_dlg.h"

namespace {

Graphics& QtGraphics() {
    static const std::unique_ptr<Graphics> graphics = [] {
        EnsureQtGuiApplication();
        return CreateQtGraphics();
    }();
    return *graphics;
}

void BM_OpenHanziTab(benchmark::State& state) {
    SetGraphics(&QtGraphics());
    std::size_t bytes = 0;
    for (auto _ : state) {
        theLastSymbolTab() = 3;
        CSymbolDlg dialog;
        FakeDialogView view(dialog);
        view.Open();
        CSymbolGridEdit& grid = dialog.Grid(3);
        const Rect client = grid.GetClientRect();
        std::unique_ptr<DeviceContext> dc = QtGraphics().CreateImageDC(client.Width(), client.Height(), 96);
        grid.OnPaint(*dc);
        bytes = grid.Text().size();
        benchmark::DoNotOptimize(dc.get());
    }
    state.counters["grid_bytes"] = static_cast<double>(bytes);
    theLastSymbolTab() = 0;
    SetGraphics(nullptr);
}
BENCHMARK(BM_OpenHanziTab)->Unit(benchmark::kMillisecond);

}  // namespace

/*
 * Wraps each page and text window of a document in an adapter with one common interface, so that a
 * caller can walk them without knowing their kind. Each adapter forwards the calls its kind of
 * window acts on and does nothing for the others.
 */
#include "views/table_record_windows.h"

#include "document/zolt_doc.h"
#include "views/main_view.h"
#include "views/zolt_view.h"

namespace {

class PageRecordWindow : public TableRecordWindow {
public:
    explicit PageRecordWindow(CMainView& view) : m_view(view) {}
    bool IsPageWindow() const override { return true; }
    bool HasClientArea() const override { return !m_view.GetClientRect().IsEmpty(); }
    void EraseDragRect() override { m_view.EraseDragRect(); }
    void ClearBlock() override {
        m_view.ClearBlock();
        m_view.UpdateWindow();
    }
    void RedrawBlockLines() override { m_view.RedrawBlockLines(); }
    void PlaceCaret(int line, int column) override { m_view.PlaceCaret(line, column); }
    void RefreshLinesAndFollow(int line, int column) override { m_view.RefreshLinesAndFollow(line, column); }
    void RepaintPanes() override {}
    void ScrollBy(int) override {}

private:
    CMainView& m_view;
};

// Page windows follow single lines and the caret; a text window acts on RepaintPanes and ScrollBy
// alone.
class TextRecordWindow : public TableRecordWindow {
public:
    explicit TextRecordWindow(CZOLTView& view) : m_view(view) {}
    bool IsPageWindow() const override { return false; }
    bool HasClientArea() const override { return !m_view.GetClientRect().IsEmpty(); }
    void EraseDragRect() override {}
    void ClearBlock() override {}
    void RedrawBlockLines() override {}
    void PlaceCaret(int, int) override {}
    void RefreshLinesAndFollow(int, int) override {}
    void RepaintPanes() override { m_view.RepaintPanes(kRepaintRebuild | kRepaintKeepCells); }
    void ScrollBy(int lines) override { m_view.ScrollBy(0, lines); }

private:
    CZOLTView& m_view;
};

}  // namespace

// m_own keeps the adapters alive and m_windows lists them in view order. They hold references to
// the views found now, so they must not be used after those views are gone.
DocumentRecordWindows::DocumentRecordWindows(CZOLTDoc& doc) {
    for (CDocumentView* view : doc.GetViews()) {
        if (auto* page = dynamic_cast<CMainView*>(view)) {
            m_own.push_back(std::make_unique<PageRecordWindow>(*page));
        } else if (auto* text = dynamic_cast<CZOLTView*>(view)) {
            m_own.push_back(std::make_unique<TextRecordWindow>(*text));
        } else {
            // Without this skip, back() would repeat the previous adapter or read an empty vector.
            continue;
        }
        m_windows.push_back(m_own.back().get());
    }
}

DocumentRecordWindows::~DocumentRecordWindows() = default;

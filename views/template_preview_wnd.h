#pragma once
// The template dialog's preview: the first sheet of the selected template, loaded on its first paint, fitted
// to the window or, after clicks, at half and full size around the clicked point.

#include <memory>
#include <string>

#include "platform/api/dialog.h"

class CZOLTDoc;

// The zoom steps a click cycles through: 0 (fitted), 50, 100, then fitted again.
inline constexpr int kPreviewZoomSteps[] = {0, 50, 100};

// The view after a click: the zoom step that follows `step`, and for 50 and 100 the page rectangle (client
// pixels) placed so that the clicked point of the page lies at the client centre, then shifted up, left, down
// and right (in this order) where it leaves room at an edge; empty for 0 (fit). paperPixels is the paper's
// size in device pixels at full size.
struct PreviewView {
    int step = 0;
    Rect view;
};
PreviewView NextPreviewView(int step, const Rect& view, const Rect& client, Point click, Size paperPixels);

class CTemplatePreviewWnd : public DialogControl {
public:
    CTemplatePreviewWnd();
    ~CTemplatePreviewWnd() override;

    // Empties the path, the zoom step and the view rectangle and drops the loaded document.
    void Reset();
    void SetPath(std::string path) { m_path = std::move(path); }
    const std::string& Path() const { return m_path; }
    CZOLTDoc* Document() const { return m_document.get(); }
    int ZoomStep() const { return m_zoomStep; }
    const Rect& ViewRect() const { return m_viewRect; }

    void OnPaint(DeviceContext& dc) override;
    void OnLButtonDown(Point p) override;
    void OnLButtonUp(Point) override {}
    ControlCursor GetCursor() const override;

private:
    std::string m_path;
    std::unique_ptr<CZOLTDoc> m_document;
    int m_zoomStep = 0;
    Rect m_viewRect;
};

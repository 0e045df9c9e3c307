#pragma once
// The page frame: the page window with a horizontal and a vertical scroll bar, a button in the corner between
// them (back to the last edited position), and two rulers with the box where they meet. The scroll bars'
// requests go to the page window, which scrolls itself.

#include <memory>
#include <string>

#include "controls/bmp_button_window.h"
#include "platform/api/window.h"
#include "views/command_code_view.h"
#include "views/main_view.h"
#include "views/ruler_bar.h"
#include "views/ruler_corner.h"

class CZOLTDoc;

// Window ids inside the page frame.
inline constexpr int kPageViewId = 0xE900;
inline constexpr int kPageHScrollId = 59649;
inline constexpr int kPageVScrollId = 59650;
inline constexpr int kLastEditButtonId = 59651;
inline constexpr int kHRulerId = 59652;
inline constexpr int kVRulerId = 59653;
inline constexpr int kRulerCornerId = 59654;

class CMainViewFrame : public Window {
public:
    explicit CMainViewFrame(CZOLTDoc& doc);
    ~CMainViewFrame() override;

    CMainView& View() { return m_view; }
    ScrollBar& HScroll() { return m_hScroll; }
    ScrollBar& VScroll() { return m_vScroll; }
    CRulerBar& Ruler(bool vertical) { return vertical ? m_vRuler : m_hRuler; }
    CRulerCorner& Corner() { return m_corner; }
    // The corner button: bitmap 133, its tip, a click runs "1A" in the page view.
    BmpButtonWindow& Button() { return m_button; }

    // The view's rectangle before the page-margin shift: after the rulers when they show, leaving the scroll
    // bars' room when they show.
    Rect ViewArea() const;
    void RecalcLayout();
    // Places the view: shifted right (down) by the page margin while the scroll position is 0, except in the
    // body-only mode; with scroll the content is moved by the change instead of being repainted.
    void PlaceView(bool scroll);
    void UpdateScrollRanges(bool redraw);
    void ShowRulers();
    void ShowScrollBars();

    int OnCreate() override;
    void OnSize(Size size) override;
    void OnPaint() override;
    // Only the grey behind the page window, its bars and rulers is drawn.
    bool KeepsPixels() const override { return false; }
    void OnHScroll(int code, int pos, ScrollBar* bar) override;
    void OnVScroll(int code, int pos, ScrollBar* bar) override;
    // The wheel over the rulers scrolls the view.
    bool OnMouseWheel(unsigned keys, const WheelInput& wheel, Point p) override;
    std::intptr_t OnMessage(const Message& message) override;

private:
    CZOLTDoc& m_doc;
    CMainView m_view;
    ScrollBar m_hScroll;
    ScrollBar m_vScroll;
    BmpButtonWindow m_button;
    CRulerBar m_hRuler;
    CRulerBar m_vRuler;
    CRulerCorner m_corner;
};

// The scroll range of one axis: the extent less the client, in steps, plus the client in steps; the page is
// the client in steps.
struct ScrollRange {
    int maximum = 0;
    int page = 0;
    friend bool operator==(const ScrollRange&, const ScrollRange&) = default;
};
ScrollRange PageScrollRange(int extent, int client, int step);

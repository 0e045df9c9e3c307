// Hosts for the program's own windows in tests without a screen: every window records what is drawn into it
// (a Metafile of its client size), the pixel moves it asks for, its invalidations, its cursor and its paint
// requests; the
// factory keeps the focus and the capture as the system would (one window each, the loser told first). Tests
// play the user's part through the hosts: resize, paint when the platform would, scroll-bar clicks and drags.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/api/combo_box.h"
#include "platform/api/metafile.h"
#include "platform/api/window.h"
#include "platform/testing/fake_font_engine.h"

class FakeWindowFactory;

class FakeWindowHost : public WindowHost {
public:
    FakeWindowHost(FakeWindowFactory& factory, Window& window, Window* parent, const Rect& rect,
                   bool visible);
    ~FakeWindowHost() override;

    Size GetClientSize() const override { return {m_rect.Width(), m_rect.Height()}; }
    Rect GetWindowRect() const override { return m_rect; }
    void MoveWindow(const Rect& rect) override;
    void Show(bool show) override { m_visible = show; }
    bool IsVisible() const override { return m_visible; }
    Point ClientToScreen(Point p) const override;
    std::unique_ptr<DeviceContext> GetDC() override;
    void RefreshScreen(const Rect&) override { ++m_refreshes; }
    void SchedulePaint() override { m_paintScheduled = true; }
    Rect ScrollPixels(int dx, int dy, const Rect& scroll, const Rect& clip) override;
    void SetFocus() override;
    bool HasFocus() const override;
    void SetCapture() override;
    void ReleaseCapture() override;
    bool HasCapture() const override;
    void SetCursor(CursorShape shape) override { m_cursor = shape; }
    void SetWindowText(std::string_view text) override { m_text = text; }
    void ShowMaximized() override {
        m_visible = true;
        m_maximized = true;
    }
    void Enable(bool enable) override { m_enabled = enable; }

    const std::string& Text() const { return m_text; }
    bool IsMaximized() const { return m_maximized; }
    bool IsEnabled() const { return m_enabled; }
    // Made by CreatePopupHost, with its owner.
    bool IsPopup() const { return m_popup; }
    Window* PopupOwner() const { return m_owner; }
    void NoteInvalidation(const Rect& rect, bool erase) override;

    // What the user and the platform do.
    // A new client size, as a resize of the platform window: the window is invalidated and told.
    void Resize(Size size);
    // The paint event the platform would send: paints the invalid part, if any; true when it did.
    bool ProcessPaint();
    bool PaintScheduled() const { return m_paintScheduled; }

    Window& OwnerWindow() { return m_window; }
    Window* ParentWindow() const { return m_parent; }
    // Everything drawn into the window since the last ClearDrawing, as RecordingDevice dumps it.
    const Metafile& Drawing() const { return *m_drawing; }
    std::string DumpDrawing() const;
    void ClearDrawing() { m_drawing->Clear(); }
    // "scroll dx,dy (l,t)-(r,b)" for every pixel move, in order.
    const std::vector<std::string>& Scrolls() const { return m_scrolls; }
    void ClearScrolls() { m_scrolls.clear(); }
    // "invalidate (l,t)-(r,b) erase" (or "noerase") for every invalidation, clipped to the client, in order.
    const std::vector<std::string>& Invalidations() const { return m_invalidations; }
    void ClearInvalidations() { m_invalidations.clear(); }
    CursorShape Cursor() const { return m_cursor; }
    int Refreshes() const { return m_refreshes; }

private:
    FakeWindowFactory& m_factory;
    Window& m_window;
    Window* m_parent;
    Rect m_rect;
    bool m_visible;
    bool m_paintScheduled = false;
    std::unique_ptr<Metafile> m_drawing;
    std::vector<std::string> m_scrolls;
    std::vector<std::string> m_invalidations;
    CursorShape m_cursor = CursorShape::kArrow;
    int m_refreshes = 0;
    std::string m_text;
    bool m_maximized = false;
    bool m_enabled = true;
    bool m_popup = false;
    Window* m_owner = nullptr;
    friend class FakeWindowFactory;
};

class FakeScrollBarHost : public ScrollBarHost {
public:
    FakeScrollBarHost(FakeWindowFactory& factory, ScrollBar& bar, const Rect& rect, bool visible);
    ~FakeScrollBarHost() override;

    void SetInfo(const ScrollInfo& info) override { m_info = info; }
    Rect GetWindowRect() const override { return m_rect; }
    void MoveWindow(const Rect& rect) override { m_rect = rect; }
    void Show(bool show) override { m_visible = show; }
    bool IsVisible() const override { return m_visible; }
    void Enable(bool enable) override { m_enabled = enable; }

    const ScrollInfo& Info() const { return m_info; }
    bool IsEnabled() const { return m_enabled; }
    // A click on an arrow or beside the thumb: the request code reaches the bar's parent.
    void Click(int code);
    // The thumb dragged to each position in turn and let go there.
    void DragThumb(const std::vector<int>& positions);

private:
    FakeWindowFactory& m_factory;
    ScrollBar& m_bar;
    ScrollInfo m_info;
    Rect m_rect;
    bool m_visible;
    bool m_enabled = true;
};

// A combo box without a screen: it keeps the text, list, selection, drop state and focus; tests type, press
// keys, choose from the list and move the focus as the user would. Typing keeps the list's selection, as an
// edit of a drop-down combo does.
class FakeComboBoxHost : public ComboBoxHost {
public:
    FakeComboBoxHost(FakeWindowFactory& factory, ComboBox& combo, const Rect& rect);
    ~FakeComboBoxHost() override;

    std::string GetText() const override { return m_text; }
    void SetText(std::string_view text) override { m_text = text; }
    void AddString(std::string_view text) override { m_items.emplace_back(text); }
    int GetCount() const override { return static_cast<int>(m_items.size()); }
    std::string GetLBText(int index) const override;
    int GetCurSel() const override { return m_sel; }
    void SetCurSel(int index) override;
    void SetLimitText(int limit) override { m_limit = limit; }
    void ShowDropDown(bool show) override;
    bool GetDroppedState() const override { return m_dropped; }
    void Enable(bool enable) override { m_enabled = enable; }
    bool IsEnabled() const override { return m_enabled; }
    void SetFocus() override;
    bool HasFocus() const override { return m_focus; }
    Rect GetWindowRect() const override { return m_rect; }
    void MoveWindow(const Rect& rect) override { m_rect = rect; }

    int Limit() const { return m_limit; }
    // The user's part: typed text replaces the edit's text (cut at the limit); a key goes to the combo
    // first and returns whether it took it; the list closes with a choice (-1: none); the focus goes
    // elsewhere.
    void Type(std::string_view text);
    bool Key(KeyNumber key);
    void CloseUp(int choice);
    void LoseFocus();

private:
    FakeWindowFactory& m_factory;
    ComboBox& m_combo;
    Rect m_rect;
    std::string m_text;
    std::vector<std::string> m_items;
    int m_sel = -1;
    int m_limit = 0;
    bool m_dropped = false;
    bool m_enabled = true;
    bool m_focus = false;
};

class FakeWindowFactory : public WindowFactory {
public:
    // Installs itself; the former factory comes back at destruction.
    FakeWindowFactory();
    ~FakeWindowFactory() override;

    std::unique_ptr<WindowHost> CreateWindowHost(Window& window, Window* parent, const Rect& rect,
                                                 bool visible) override;
    std::unique_ptr<ScrollBarHost> CreateScrollBarHost(ScrollBar& bar, Window& parent, const Rect& rect,
                                                       bool visible) override;
    int ScrollBarThickness() const override { return m_scrollBarThickness; }
    std::unique_ptr<WindowHost> CreatePopupHost(Window& window, Window* owner, const Rect& rect,
                                                bool visible) override;
    // The innermost visible, enabled window whose screen rectangle holds the point (the last made among
    // equals); popups lie above the other windows.
    Window* WindowFromPoint(Point screen, Point& client) override;
    std::unique_ptr<ComboBoxHost> CreateComboBoxHost(ComboBox& combo, Window& parent, const Rect& rect,
                                                     int dropHeight) override;
    static FakeComboBoxHost* HostOf(const ComboBox& combo);
    void SetScrollBarThickness(int thickness) { m_scrollBarThickness = thickness; }

    FakeFontEngine& Fonts() { return m_fonts; }
    int Dpi() const { return 96; }
    static FakeWindowHost* HostOf(const Window& window);
    static FakeScrollBarHost* HostOf(const ScrollBar& bar);

    Window* Focus() const { return m_focus; }
    Window* Capture() const { return m_capture; }
    // Moves the focus as the system does: the window that had it is told first.
    void SetFocus(Window* window);
    void SetCapture(Window* window);
    // Paints every window whose paint is pending, as the platform would; returns how many painted.
    int ProcessPaints();

private:
    friend class FakeWindowHost;
    friend class FakeScrollBarHost;
    friend class FakeComboBoxHost;

    WindowFactory* m_previous;
    FakeFontEngine m_fonts;
    std::vector<FakeWindowHost*> m_hosts;
    std::vector<FakeComboBoxHost*> m_combos;
    Window* m_focus = nullptr;
    Window* m_capture = nullptr;
    int m_scrollBarThickness = 16;
};

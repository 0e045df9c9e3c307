// The program's own windows: a Window is the core side of one window (its handlers and the calls it makes on
// itself), a WindowHost the platform side (the Qt widget in the program, a fake in tests). The host only
// turns the platform's events into the handler calls below and carries out the calls; all behaviour stays in
// the core. Coordinates are client pixels of the window unless a function says otherwise.
//
// Painting: each window has a back buffer that device contexts from GetDC draw into at any time; the screen
// shows the buffer. A window whose KeepsPixels answers false has none: it is drawn by OnPaint straight onto
// the screen when the platform asks for a repaint. Invalidation collects an update rectangle; the host calls OnPaint when the platform asks
// for a repaint and the rectangle is not empty, UpdateWindow calls it at once. A paint handler takes (and
// validates) the rectangle with BeginPaint. Each invalidation says whether the background is to be erased
// first; the update keeps whether any of them asked for it until the paint takes it.
//
// Idle: when the event loop has nothing else to do, BroadcastIdleUpdate gives every created window its
// OnIdleUpdate, for work that waits for a quiet moment (background layout, status updates).
//
// Keys: a key press reaches OnKeyDown first with its key number; when that returns false, the bytes the key
// types (GBK, see key_numbers.h) follow one by one through OnChar. So OnKeyDown plays the part of a
// translation step that may swallow the key.
//
// Timers run through the event loop on the window itself (it is a MessageTarget): kMsgTimer reaches OnTimer.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/api/caret.h"
#include "platform/api/cursor.h"
#include "platform/api/device_context.h"
#include "platform/api/geometry.h"
#include "platform/api/key_numbers.h"
#include "platform/api/message.h"
#include "platform/api/mouse_wheel.h"

// Key-state bits of mouse events.
inline constexpr unsigned MK_LBUTTON = 0x0001;
inline constexpr unsigned MK_RBUTTON = 0x0002;
inline constexpr unsigned MK_SHIFT = 0x0004;
inline constexpr unsigned MK_CONTROL = 0x0008;
inline constexpr unsigned MK_MBUTTON = 0x0010;
// Alt held during the mouse event (a bit of this system's own, above the system's key-state bits).
inline constexpr unsigned MK_ALT = 0x1000;

// Scroll-bar request codes, numbered as the system numbers them.
inline constexpr int SB_LINEUP = 0;
inline constexpr int SB_LINELEFT = 0;
inline constexpr int SB_LINEDOWN = 1;
inline constexpr int SB_LINERIGHT = 1;
inline constexpr int SB_PAGEUP = 2;
inline constexpr int SB_PAGELEFT = 2;
inline constexpr int SB_PAGEDOWN = 3;
inline constexpr int SB_PAGERIGHT = 3;
inline constexpr int SB_THUMBPOSITION = 4;
inline constexpr int SB_THUMBTRACK = 5;
inline constexpr int SB_TOP = 6;
inline constexpr int SB_LEFT = 6;
inline constexpr int SB_BOTTOM = 7;
inline constexpr int SB_RIGHT = 7;
inline constexpr int SB_ENDSCROLL = 8;

enum class ScrollBarOrientation { kHorizontal, kVertical };

// A scroll bar's state: the range [minPos, maxPos], the page (the thumb's share of the range, 0 for a fixed
// thumb), the position and, while the thumb is dragged, the position the thumb is at.
struct ScrollInfo {
    int minPos = 0;
    int maxPos = 0;
    int page = 0;
    int pos = 0;
    int trackPos = 0;
    friend bool operator==(const ScrollInfo&, const ScrollInfo&) = default;
};

// The position a scroll bar may take: from minPos to maxPos - page + 1 (or maxPos for a page of 0), never
// below minPos.
int ClampScrollPos(const ScrollInfo& info, int pos);

// What moving the pixels of `scroll` by dx, dy, clipped to `clip`, leaves uncovered inside both: the bounds
// of the part no moved pixel lands on.
Rect ScrollUncoveredRect(int dx, int dy, const Rect& scroll, const Rect& clip);
// Moves the pixels of a 32-bit bitmap that way (pixels outside the scroll rectangle and the clip stay) and
// returns ScrollUncoveredRect.
Rect ScrollBitmapPixels(Bitmap& pixels, int dx, int dy, const Rect& scroll, const Rect& clip);

class Window;
class ScrollBar;
class ComboBox;
class ComboBoxHost;

// The platform side of a window.
class WindowHost {
public:
    virtual ~WindowHost() = default;

    // The client area, from (0, 0).
    virtual Size GetClientSize() const = 0;
    // Position and size in the parent's client pixels (the screen's for a window without a parent).
    virtual Rect GetWindowRect() const = 0;
    virtual void MoveWindow(const Rect& rect) = 0;
    virtual void Show(bool show) = 0;
    virtual bool IsVisible() const = 0;
    virtual Point ClientToScreen(Point p) const = 0;

    // A device context on the back buffer (the text mapping, no clip).
    virtual std::unique_ptr<DeviceContext> GetDC() = 0;
    // Shows the back buffer's part in the rectangle again without asking the window to paint (the caret's
    // blink uses it).
    virtual void RefreshScreen(const Rect& rect) = 0;
    // Asks the platform for a paint event; the window's update rectangle is already set.
    virtual void SchedulePaint() = 0;
    // Puts the back buffer on the screen at once, with what is invalid painted first, without waiting for a
    // turn of the event loop.
    virtual void PaintNow() {}
    // Moves the pixels of `scroll` (clipped to `clip`) by dx, dy inside the back buffer. Returns the part of
    // the clipped rectangle that the move uncovered (its bounds), which the caller invalidates.
    virtual Rect ScrollPixels(int dx, int dy, const Rect& scroll, const Rect& clip) = 0;

    virtual void SetFocus() = 0;
    virtual bool HasFocus() const = 0;
    virtual void SetCapture() = 0;
    virtual void ReleaseCapture() = 0;
    virtual bool HasCapture() const = 0;
    virtual void SetCursor(CursorShape shape) = 0;

    // The caption (GBK) of a window that shows one (a document window's title bar); others keep it unshown.
    virtual void SetWindowText(std::string_view) {}
    // Shows a document window maximised inside its area; other windows are simply shown.
    virtual void ShowMaximized() { Show(true); }
    // Whether the platform hands the window mouse and key input.
    virtual void Enable(bool) {}
    // Told of every invalidation that reached the update rectangle (clipped to the client area), with its
    // erase request; the program's hosts ignore it, test hosts record it.
    virtual void NoteInvalidation(const Rect& rect, bool erase) {
        static_cast<void>(rect);
        static_cast<void>(erase);
    }
};

// The platform side of a scroll-bar control.
class ScrollBarHost {
public:
    virtual ~ScrollBarHost() = default;
    virtual void SetInfo(const ScrollInfo& info) = 0;
    virtual Rect GetWindowRect() const = 0;
    virtual void MoveWindow(const Rect& rect) = 0;
    virtual void Show(bool show) = 0;
    virtual bool IsVisible() const = 0;
    virtual void Enable(bool enable) = 0;
};

// Makes hosts: the Qt factory in the program, the fake one in tests.
class WindowFactory {
public:
    virtual ~WindowFactory() = default;
    // A host for the window, a child of the parent's host (or a top-level window for null), at the rectangle,
    // hidden or shown.
    virtual std::unique_ptr<WindowHost> CreateWindowHost(Window& window, Window* parent, const Rect& rect,
                                                         bool visible) = 0;
    virtual std::unique_ptr<ScrollBarHost> CreateScrollBarHost(ScrollBar& bar, Window& parent,
                                                               const Rect& rect, bool visible) = 0;
    // The thickness of a scroll bar in pixels (the width of a vertical one).
    virtual int ScrollBarThickness() const = 0;
    // A host for a popup (tooltip, splash): a top-level window at the screen rectangle, kept above `owner`,
    // that never takes the focus or the activation.
    virtual std::unique_ptr<WindowHost> CreatePopupHost(Window& window, Window* owner, const Rect& rect,
                                                        bool visible) {
        static_cast<void>(owner);
        return CreateWindowHost(window, nullptr, rect, visible);
    }
    // A host for an editable drop-down combo box on the parent (combo_box.h); null where there are none.
    virtual std::unique_ptr<ComboBoxHost> CreateComboBoxHost(ComboBox& combo, Window& parent,
                                                             const Rect& rect, int dropHeight);
    // The innermost shown window of the program's own under a screen point, and the point in its client
    // pixels; null over anything else.
    virtual Window* WindowFromPoint(Point screen, Point& client) {
        static_cast<void>(screen);
        static_cast<void>(client);
        return nullptr;
    }
};
void SetWindowFactory(WindowFactory* factory);
WindowFactory* CurrentWindowFactory();

// A derived window calls DestroyWindow in its own destructor, so that its OnDestroy runs while it is whole.
class Window : public MessageTarget, public CaretOwner {
public:
    Window();
    ~Window() override;

    // Makes the window's host through the current factory and runs OnCreate; false (and no window) when there
    // is no factory or OnCreate answers -1.
    bool Create(Window* parent, const Rect& rect, int id, bool visible = true);
    // The same for a popup (see WindowFactory::CreatePopupHost) at a screen rectangle; it has no parent.
    bool CreatePopup(Window* owner, const Rect& rect, bool visible = true);
    // Runs OnDestroy and removes the host (and with it the platform's window); its children stay objects of
    // their owners but lose their hosts first.
    void DestroyWindow();
    bool IsCreated() const { return m_host != nullptr; }
    WindowHost* Host() const { return m_host.get(); }
    Window* GetParent() const { return m_parent; }
    int GetDlgCtrlID() const { return m_id; }
    void SetDlgCtrlID(int id) { m_id = id; }
    // The child windows created on this one, in creation order.
    const std::vector<Window*>& Children() const { return m_children; }

    Rect GetClientRect() const;
    Rect GetWindowRect() const;
    void MoveWindow(const Rect& rect);
    void ShowWindow(bool show);
    bool IsWindowVisible() const;
    Point ClientToScreen(Point p) const;
    // The caption (GBK), kept by the window and shown by hosts that show one.
    void SetWindowText(std::string_view text);
    const std::string& GetWindowText() const { return m_text; }
    void ShowMaximized();
    // A disabled window gets no mouse or key input from the platform (the tooltip still finds it).
    void EnableWindow(bool enable);
    bool IsWindowEnabled() const { return m_enabled; }

    // Invalidation and painting.
    // Without an erase argument an invalidation erases.
    void Invalidate();
    void Invalidate(bool erase);
    void InvalidateRect(const Rect& rect);
    void InvalidateRect(const Rect& rect, bool erase);
    // The region's bounds join the update rectangle.
    void InvalidateRgn(const Region& region, bool erase);
    void ValidateRect();
    Rect GetUpdateRect() const { return m_update; }
    // Whether an invalidation since the last paint asked for the background to be erased.
    bool GetUpdateErase() const { return m_updateErase; }
    // Calls OnPaint at once when the update rectangle is not empty.
    void UpdateWindow();
    // UpdateWindow, and the window on the screen at once: a long command's progress shows while it runs,
    // before the event loop turns again.
    void PaintNow();
    // Takes the update rectangle (the rectangle a paint handler must draw) and validates the window; erase
    // (when given) receives the pending erase request.
    Rect BeginPaint(bool* erase = nullptr);
    std::unique_ptr<DeviceContext> GetDC();
    // Moves the pixels of the rectangle (the client area when null) by dx, dy, clipped to `clip` (the client
    // area when null), and invalidates what the move uncovered; the moved part of the update rectangle moves
    // along.
    void ScrollWindow(int dx, int dy, const Rect* scroll = nullptr, const Rect* clip = nullptr);

    void SetFocus();
    bool HasFocus() const;
    void SetCapture();
    void ReleaseCapture();
    bool HasCapture() const;
    void SetCursor(CursorShape shape);

    // Timers of the current event loop on this window; false without an event loop.
    bool SetTimer(TimerId id, std::chrono::milliseconds interval);
    bool KillTimer(TimerId id);

    // Handlers. OnCreate answers 0 to go on, -1 to refuse the window.
    virtual int OnCreate() { return 0; }
    virtual void OnDestroy() {}
    // The default validates the window without drawing.
    virtual void OnPaint() { BeginPaint(); }
    // Whether the window keeps a back buffer. A window that draws only what its children leave uncovered
    // (a frame's background, a splitter's dividers) answers false: the platform then calls OnPaint for every
    // repaint it asks for, with GetDC drawing onto the screen, and a device context from GetDC at any other
    // time draws nothing and asks for a repaint instead.
    virtual bool KeepsPixels() const { return true; }
    virtual void OnSize(Size) {}
    virtual void OnSetFocus() {}
    virtual void OnKillFocus() {}
    // A window inside this one (a child, or a child of a child) gained the focus; called on every ancestor,
    // nearest first, after the window's own OnSetFocus. Frames make the window their active view here.
    virtual void OnDescendantFocus(Window&) {}
    // True: the key was taken, no typed bytes follow.
    virtual bool OnKeyDown(KeyNumber) { return false; }
    virtual void OnKeyUp(KeyNumber) {}
    virtual void OnChar(unsigned char) {}
    virtual void OnLButtonDown(unsigned, Point) {}
    virtual void OnLButtonUp(unsigned, Point) {}
    virtual void OnLButtonDblClk(unsigned keys, Point p) { OnLButtonDown(keys, p); }
    virtual void OnRButtonDown(unsigned, Point) {}
    virtual void OnRButtonUp(unsigned, Point) {}
    virtual void OnMouseMove(unsigned, Point) {}
    // The wheel turned (or the touchpad scrolled) over the window, at a client point, with the key-state bits
    // of the moment. True when the window took it; false passes it on to the parent window.
    virtual bool OnMouseWheel(unsigned, const WheelInput&, Point) { return false; }
    // The cursor over a client point; the host shows it.
    virtual CursorShape OnSetCursor(Point) { return CursorShape::kArrow; }
    // The capture went away (released, or taken by the platform).
    virtual void OnCaptureChanged() {}
    // A scroll bar control created on this window was used; pos is the thumb position for the thumb codes
    // (SB_THUMBTRACK, SB_THUMBPOSITION), 0 for the others.
    virtual void OnHScroll(int, int, ScrollBar*) {}
    virtual void OnVScroll(int, int, ScrollBar*) {}
    virtual void OnTimer(TimerId) {}
    // Idle time (see BroadcastIdleUpdate); true when the window has more idle work waiting.
    virtual bool OnIdleUpdate() { return false; }
    // Whether a click into the window gives it the focus (views yes, splitters and bars no).
    virtual bool TakesFocusOnClick() const { return false; }
    // A mouse button went down on the window: asked first, before the focus moves and before the button's
    // handler. True eats the press (no handler sees it; a window that wants the focus then takes it itself);
    // false lets it go on, and a window that TakesFocusOnClick gets the focus before its handler runs.
    virtual bool OnMouseActivate() { return false; }
    // Messages other than timers; 0 when not handled.
    virtual std::intptr_t OnMessage(const Message&) { return 0; }
    // The tip (GBK) the tooltip window shows for a client point; empty for none. The tooltip asks only the
    // program's own windows, through this call.
    virtual std::string GetTipText(Point) { return {}; }

    std::intptr_t HandleMessage(const Message& message) override;
    void InvalidateCaret(const Rect& rect) override;

    // Called by the host when the platform resized the window.
    void HostResized(Size size);
    // Called by the host when the platform asks for a repaint of the rectangle.
    void HostPaintRequest(const Rect& rect);
    // Called by the host when the window gains or loses the focus (the caret is drawn only while it has it).
    void HostFocusChanged(bool gained);

private:
    friend class ScrollBar;
    bool FinishCreate();
    void AddChild(Window* child);
    void RemoveChild(Window* child);

    std::unique_ptr<WindowHost> m_host;
    Window* m_parent = nullptr;
    std::vector<Window*> m_children;
    std::vector<ScrollBar*> m_scrollBars;
    int m_id = 0;
    Rect m_update;
    std::string m_text;
    bool m_enabled = true;
    bool m_updateErase = false;
    bool m_inDestroy = false;
};

// Gives every created window its OnIdleUpdate, in creation order; a window destroyed by an earlier one's
// handler is skipped. True when any of them has more idle work.
bool BroadcastIdleUpdate();

// A scroll-bar control, a child of a window; its requests reach the parent's OnHScroll or OnVScroll.
class ScrollBar {
public:
    ScrollBar() = default;
    ~ScrollBar();
    ScrollBar(const ScrollBar&) = delete;
    ScrollBar& operator=(const ScrollBar&) = delete;

    bool Create(Window& parent, ScrollBarOrientation orientation, const Rect& rect, int id,
                bool visible = true);
    void Destroy();
    bool IsCreated() const { return m_host != nullptr; }
    ScrollBarHost* Host() const { return m_host.get(); }
    ScrollBarOrientation Orientation() const { return m_orientation; }
    int GetDlgCtrlID() const { return m_id; }
    Window* GetParent() const { return m_parent; }

    // The range, page and position (the position held to what the range allows); what the bar shows.
    void SetScrollInfo(const ScrollInfo& info);
    const ScrollInfo& GetScrollInfo() const { return m_info; }
    void SetScrollRange(int minPos, int maxPos);
    void SetScrollPos(int pos);
    int GetScrollPos() const { return m_info.pos; }
    void SetPage(int page);

    Rect GetWindowRect() const;
    void MoveWindow(const Rect& rect);
    void ShowWindow(bool show);
    bool IsWindowVisible() const;
    void EnableWindow(bool enable);

    // Called by the host for the user's actions: a request code, with the thumb position for the thumb codes
    // (it is also the tracking position the bar reports meanwhile).
    void HostScroll(int code, int thumbPos);

private:
    friend class Window;
    void Detach();

    std::unique_ptr<ScrollBarHost> m_host;
    Window* m_parent = nullptr;
    ScrollBarOrientation m_orientation = ScrollBarOrientation::kHorizontal;
    int m_id = 0;
    ScrollInfo m_info;
};

/*
 * Gives windows and scroll bars their behaviour on top of host objects that an installed factory
 * makes for them. A Window keeps its own text, enabled state, children and invalid rectangle, and
 * forwards the rest to its host, so most calls do nothing until Create or CreatePopup has
 * succeeded. Changes collect in the invalid rectangle until OnPaint takes it through BeginPaint,
 * while the Host... methods carry events from the host back to the window's handlers. A ScrollBar
 * is tied to a created parent, which destroys it along with itself and receives its scroll events.
 */
#include "platform/api/window.h"

#include <algorithm>

#include "platform/api/application.h"
#include "platform/api/combo_box.h"

namespace {
WindowFactory* theWindowFactory = nullptr;

// The windows that have a host, in creation order, for the idle broadcast.
std::vector<Window*>& LiveWindows() {
    // A local static is built on first use, so the list is ready whatever the order in which other
    // static objects are initialized.
    static std::vector<Window*> windows;
    return windows;
}
}  // namespace

// A handler may create or destroy windows, so the loop walks a copy and looks each pointer up in
// the live list before using it. A window destroyed by an earlier handler is skipped, and one
// created meanwhile waits for the next broadcast.
bool BroadcastIdleUpdate() {
    const std::vector<Window*> windows = LiveWindows();
    bool more = false;
    for (Window* window : windows) {
        const std::vector<Window*>& live = LiveWindows();
        if (std::find(live.begin(), live.end(), window) != live.end() && window->OnIdleUpdate()) {
            more = true;
        }
    }
    return more;
}

// The pointer is kept but never deleted here, so the factory must stay alive while it is
// installed. With null, creating windows and scroll bars fails.
void SetWindowFactory(WindowFactory* factory) {
    theWindowFactory = factory;
}

WindowFactory* CurrentWindowFactory() {
    return theWindowFactory;
}

std::unique_ptr<ComboBoxHost> WindowFactory::CreateComboBoxHost(ComboBox&, Window&, const Rect&, int) {
    return nullptr;
}

// The last position is the one where the final page ends at maxPos: for 0 to 99 with a page of 10
// it is 90, so 95 becomes 90. A page larger than the range would put that below minPos, and
// std::clamp needs ordered bounds, hence the max.
int ClampScrollPos(const ScrollInfo& info, int pos) {
    int top = info.page > 0 ? info.maxPos - info.page + 1 : info.maxPos;
    top = std::max(top, info.minPos);
    return std::clamp(pos, info.minPos, top);
}

// Returns the part of scroll within clip that no moved pixel reaches. For 0,0,100,100 as both and
// dy = -10, the pixels land in 0,0,100,90 and the result is 0,90,100,100.
Rect ScrollUncoveredRect(int dx, int dy, const Rect& scroll, const Rect& clip) {
    const Rect area = Intersect(scroll.Normalized(), clip.Normalized());
    if (area.IsEmpty()) {
        return {};
    }
    const Rect landed = Intersect(Intersect(scroll.Normalized().Offset(dx, dy), scroll.Normalized()), area);
    if (landed.IsEmpty()) {
        return area;
    }
    // This covers a move by nothing, and also a clip far enough from the trailing edge that pixels
    // from outside it fill it completely.
    if (landed == area) {
        return {};
    }
    if (dx == 0) {
        return dy > 0 ? Rect{area.left, area.top, area.right, landed.top}
                      : Rect{area.left, landed.bottom, area.right, area.bottom};
    }
    if (dy == 0) {
        return dx > 0 ? Rect{area.left, area.top, landed.left, area.bottom}
                      : Rect{landed.right, area.top, area.right, area.bottom};
    }
    // A diagonal move uncovers an L shape, which a single rectangle can't describe, so the whole
    // area is returned.
    return area;
}

Rect ScrollBitmapPixels(Bitmap& pixels, int dx, int dy, const Rect& scroll, const Rect& clip) {
    const Rect bounds{0, 0, pixels.Width(), pixels.Height()};
    const Rect source = Intersect(scroll.Normalized(), bounds);
    const Rect limit = Intersect(clip.Normalized(), bounds);
    // Landed lies within the shifted source, so stepping back by dx and dy stays inside the bitmap
    // and the row reads below need no further checks.
    const Rect landed = Intersect(Intersect(source.Offset(dx, dy), source), limit);
    if (!landed.IsEmpty() && pixels.Format() == PixelFormat::Rgb32 && (dx != 0 || dy != 0)) {
        const std::size_t width = static_cast<std::size_t>(landed.Width()) * 4;
        // With dy = 0 the source and target overlap within one row; going through a buffer makes
        // the copy right for either sign of dx.
        std::vector<std::uint8_t> row(width);
        // Rows are taken in the order that reads each one before it is overwritten. With dy = 2 on
        // rows 0 to 9, row 9 is filled from 7 first, and row 7 only later from 5.
        const bool upward = dy <= 0;
        for (int i = 0; i < landed.Height(); ++i) {
            const int y = upward ? landed.top + i : landed.bottom - 1 - i;
            const std::uint8_t* from = pixels.Row(y - dy) + static_cast<std::size_t>(landed.left - dx) * 4;
            std::copy(from, from + width, row.begin());
            std::copy(row.begin(), row.end(), pixels.Row(y) + static_cast<std::size_t>(landed.left) * 4);
        }
    }
    return ScrollUncoveredRect(dx, dy, source, limit);
}

// ---- Window

Window::Window() = default;

// Derived parts are already gone here, so virtual calls made during this DestroyWindow reach
// Window's own versions. A class that relies on its own OnDestroy has to be destroyed earlier.
Window::~Window() {
    DestroyWindow();
}

bool Window::Create(Window* parent, const Rect& rect, int id, bool visible) {
    if (m_host || !theWindowFactory) {
        return false;
    }
    m_parent = parent;
    m_id = id;
    m_host = theWindowFactory->CreateWindowHost(*this, parent, rect, visible);
    if (!m_host) {
        m_parent = nullptr;
        return false;
    }
    // The parent learns of the child only once a host exists, so the failure above has no list
    // entry to undo.
    if (parent) {
        parent->AddChild(this);
    }
    return FinishCreate();
}

// The owner is only passed to the factory. As m_parent stays null, the popup isn't among the
// owner's m_children, and focus notices don't climb to the owner.
bool Window::CreatePopup(Window* owner, const Rect& rect, bool visible) {
    if (m_host || !theWindowFactory) {
        return false;
    }
    m_parent = nullptr;
    m_id = 0;
    m_host = theWindowFactory->CreatePopupHost(*this, owner, rect, visible);
    if (!m_host) {
        return false;
    }
    return FinishCreate();
}

// Text and enabled state set before creation are handed to the new host first, so OnCreate already
// sees them applied.
bool Window::FinishCreate() {
    if (!m_text.empty()) {
        m_host->SetWindowText(m_text);
    }
    if (!m_enabled) {
        m_host->Enable(false);
    }
    LiveWindows().push_back(this);
    // A result of -1 refuses the creation. DestroyWindow then takes the window out of its lists
    // again and also calls OnDestroy, which must cope with a half-built window.
    if (OnCreate() == -1) {
        DestroyWindow();
        return false;
    }
    const Size size = m_host->GetClientSize();
    if (size.cx > 0 || size.cy > 0) {
        OnSize(size);
    }
    // A new window has nothing drawn yet: all of it is invalid.
    Invalidate();
    return true;
}

// OnDestroy runs first, while host, parent and children are all still there. m_inDestroy turns a
// nested call from a handler into a no-op, and since the host is empty at the end, the window can
// be created again.
void Window::DestroyWindow() {
    if (!m_host || m_inDestroy) {
        return;
    }
    m_inDestroy = true;
    OnDestroy();
    // Each child removes itself from m_children as it goes, which would upset a loop over the
    // member itself; the scroll bars below are copied for the same reason.
    const std::vector<Window*> children = m_children;
    for (Window* child : children) {
        child->DestroyWindow();
    }
    const std::vector<ScrollBar*> bars = m_scrollBars;
    for (ScrollBar* bar : bars) {
        bar->Destroy();
    }
    // InvalidateCaret does nothing without a host, so a caret owned by this window goes before the
    // host does.
    if (SystemCaret* caret = CurrentCaret(); caret && caret->Owner() == this) {
        caret->Destroy(*this);
    }
    if (m_parent) {
        m_parent->RemoveChild(this);
    }
    std::erase(LiveWindows(), this);
    m_host.reset();
    m_parent = nullptr;
    m_update = {};
    m_updateErase = false;
    m_inDestroy = false;
}

void Window::AddChild(Window* child) {
    m_children.push_back(child);
}

void Window::RemoveChild(Window* child) {
    std::erase(m_children, child);
}

Rect Window::GetClientRect() const {
    if (!m_host) {
        return {};
    }
    const Size s = m_host->GetClientSize();
    return {0, 0, s.cx, s.cy};
}

Rect Window::GetWindowRect() const {
    return m_host ? m_host->GetWindowRect() : Rect{};
}

void Window::MoveWindow(const Rect& rect) {
    if (m_host) {
        m_host->MoveWindow(rect);
    }
}

void Window::ShowWindow(bool show) {
    if (m_host) {
        m_host->Show(show);
    }
}

bool Window::IsWindowVisible() const {
    return m_host && m_host->IsVisible();
}

Point Window::ClientToScreen(Point p) const {
    return m_host ? m_host->ClientToScreen(p) : p;
}

void Window::SetWindowText(std::string_view text) {
    m_text = text;
    if (m_host) {
        m_host->SetWindowText(text);
    }
}

void Window::ShowMaximized() {
    if (m_host) {
        m_host->ShowMaximized();
    }
}

void Window::EnableWindow(bool enable) {
    if (enable == m_enabled) {
        return;
    }
    m_enabled = enable;
    // A disabled window hears no mouse: it gives up the capture, as the system cancels the mode of a window
    // it disables, so that the mouse reaches the other windows again.
    if (!enable && HasCapture()) {
        ReleaseCapture();
    }
    if (m_host) {
        m_host->Enable(enable);
        Invalidate();
    }
}

void Window::Invalidate() {
    InvalidateRect(GetClientRect(), true);
}

void Window::Invalidate(bool erase) {
    InvalidateRect(GetClientRect(), erase);
}

void Window::InvalidateRect(const Rect& rect) {
    InvalidateRect(rect, true);
}

// The invalid area is one bounding rectangle: 0,0,10,10 and 90,90,100,100 together give
// 0,0,100,100. An erase request sticks until the area is taken or validated.
void Window::InvalidateRect(const Rect& rect, bool erase) {
    if (!m_host) {
        return;
    }
    const Rect r = Intersect(rect.Normalized(), GetClientRect());
    if (r.IsEmpty()) {
        return;
    }
    const bool wasEmpty = m_update.IsEmpty();
    m_update = Union(m_update, r);
    m_updateErase = m_updateErase || erase;
    m_host->NoteInvalidation(r, erase);
    // Only the step from empty to non-empty schedules a paint; later additions are picked up by
    // the one already pending.
    if (wasEmpty) {
        m_host->SchedulePaint();
    }
}

void Window::InvalidateRgn(const Region& region, bool erase) {
    if (!region.IsEmpty()) {
        InvalidateRect(region.Bounds(), erase);
    }
}

void Window::ValidateRect() {
    m_update = {};
    m_updateErase = false;
}

// OnPaint has to empty m_update through BeginPaint or ValidateRect, because InvalidateRect
// schedules nothing while it is non-empty.
void Window::UpdateWindow() {
    if (m_host && !m_update.IsEmpty()) {
        OnPaint();
    }
}

void Window::PaintNow() {
    UpdateWindow();
    // Tested after painting, since OnPaint may have destroyed the window.
    if (m_host) {
        m_host->PaintNow();
    }
}

// The area is cleared before drawing starts, so an invalidation made while painting counts as new
// and schedules another paint.
Rect Window::BeginPaint(bool* erase) {
    const Rect r = m_update;
    if (erase != nullptr) {
        *erase = m_updateErase;
    }
    m_update = {};
    m_updateErase = false;
    return r;
}

std::unique_ptr<DeviceContext> Window::GetDC() {
    return m_host ? m_host->GetDC() : nullptr;
}

void Window::ScrollWindow(int dx, int dy, const Rect* scroll, const Rect* clip) {
    if (!m_host) {
        return;
    }
    const Rect client = GetClientRect();
    const Rect area = Intersect(scroll ? scroll->Normalized() : client, client);
    const Rect limit = Intersect(clip ? clip->Normalized() : client, client);
    if (area.IsEmpty() || limit.IsEmpty()) {
        return;
    }
    if (!m_update.IsEmpty()) {
        // The invalid part inside the moved area moves with the pixels, so that it is still painted where it
        // now shows.
        const Rect inside = Intersect(m_update, area);
        if (!inside.IsEmpty()) {
            // The old place stays invalid too: 0,50,100,60 moved by dy = -20 gives 0,30,100,60.
            m_update = Union(m_update, Intersect(inside.Offset(dx, dy), limit));
        }
    }
    const Rect uncovered = m_host->ScrollPixels(dx, dy, area, limit);
    InvalidateRect(uncovered);
}

void Window::SetFocus() {
    if (m_host) {
        m_host->SetFocus();
    }
}

bool Window::HasFocus() const {
    return m_host && m_host->HasFocus();
}

void Window::SetCapture() {
    if (m_host) {
        m_host->SetCapture();
    }
}

void Window::ReleaseCapture() {
    if (m_host) {
        m_host->ReleaseCapture();
    }
}

bool Window::HasCapture() const {
    return m_host && m_host->HasCapture();
}

void Window::SetCursor(CursorShape shape) {
    if (m_host) {
        m_host->SetCursor(shape);
    }
}

bool Window::SetTimer(TimerId id, std::chrono::milliseconds interval) {
    EventLoop* loop = CurrentEventLoop();
    if (!loop) {
        return false;
    }
    loop->SetTimer(*this, id, interval);
    return true;
}

bool Window::KillTimer(TimerId id) {
    EventLoop* loop = CurrentEventLoop();
    return loop && loop->KillTimer(*this, id);
}

std::intptr_t Window::HandleMessage(const Message& message) {
    if (message.id == kMsgTimer) {
        OnTimer(TimerIdOf(message));
        return 0;
    }
    return OnMessage(message);
}

// Leaves m_update alone, so refreshing the caret doesn't by itself call for OnPaint.
void Window::InvalidateCaret(const Rect& rect) {
    if (m_host) {
        m_host->RefreshScreen(rect);
    }
}

// The host must already report the new size, as GetClientRect asks it. Pending invalid parts
// outside a shrunken window are dropped.
void Window::HostResized(Size size) {
    m_update = Intersect(m_update, GetClientRect());
    OnSize(size);
}

void Window::HostPaintRequest(const Rect& rect) {
    InvalidateRect(rect);
    UpdateWindow();
}

// On a gain the window hears first, then its ancestors from the nearest outward; a loss is told to
// this window alone.
void Window::HostFocusChanged(bool gained) {
    if (gained) {
        OnSetFocus();
        for (Window* ancestor = m_parent; ancestor != nullptr; ancestor = ancestor->m_parent) {
            ancestor->OnDescendantFocus(*this);
        }
    } else {
        OnKillFocus();
    }
}

// ---- ScrollBar

ScrollBar::~ScrollBar() {
    Destroy();
}

bool ScrollBar::Create(Window& parent, ScrollBarOrientation orientation, const Rect& rect, int id,
                       bool visible) {
    WindowFactory* factory = CurrentWindowFactory();
    if (m_host || !factory || !parent.IsCreated()) {
        return false;
    }
    m_parent = &parent;
    m_orientation = orientation;
    m_id = id;
    m_host = factory->CreateScrollBarHost(*this, parent, rect, visible);
    if (!m_host) {
        m_parent = nullptr;
        return false;
    }
    parent.m_scrollBars.push_back(this);
    m_host->SetInfo(m_info);
    return true;
}

// Can be repeated: once m_parent is null there is no list to leave and Detach has nothing left to
// drop.
void ScrollBar::Destroy() {
    if (m_parent) {
        std::erase(m_parent->m_scrollBars, this);
    }
    Detach();
}

void ScrollBar::Detach() {
    m_host.reset();
    m_parent = nullptr;
}

// All setters come through here, so the position is clamped again whenever range or page changes.
// At 90 in 0 to 99 with a page of 10, cutting the range to 0 to 49 moves it to 40.
void ScrollBar::SetScrollInfo(const ScrollInfo& info) {
    m_info = info;
    m_info.pos = ClampScrollPos(m_info, info.pos);
    if (m_host) {
        m_host->SetInfo(m_info);
    }
}

void ScrollBar::SetScrollRange(int minPos, int maxPos) {
    ScrollInfo info = m_info;
    info.minPos = minPos;
    info.maxPos = maxPos;
    SetScrollInfo(info);
}

void ScrollBar::SetScrollPos(int pos) {
    ScrollInfo info = m_info;
    info.pos = pos;
    SetScrollInfo(info);
}

void ScrollBar::SetPage(int page) {
    ScrollInfo info = m_info;
    info.page = std::max(0, page);
    SetScrollInfo(info);
}

Rect ScrollBar::GetWindowRect() const {
    return m_host ? m_host->GetWindowRect() : Rect{};
}

void ScrollBar::MoveWindow(const Rect& rect) {
    if (m_host) {
        m_host->MoveWindow(rect);
    }
}

void ScrollBar::ShowWindow(bool show) {
    if (m_host) {
        m_host->Show(show);
    }
}

bool ScrollBar::IsWindowVisible() const {
    return m_host && m_host->IsVisible();
}

void ScrollBar::EnableWindow(bool enable) {
    if (m_host) {
        m_host->Enable(enable);
    }
}

// Thumb codes record a clamped trackPos but leave m_info.pos as it was, so the parent's handler
// has to call SetScrollPos for the position to change. Other codes pass thumbPos on untouched.
void ScrollBar::HostScroll(int code, int thumbPos) {
    if (!m_parent) {
        return;
    }
    if (code == SB_THUMBTRACK || code == SB_THUMBPOSITION) {
        m_info.trackPos = ClampScrollPos(m_info, thumbPos);
        thumbPos = m_info.trackPos;
    }
    if (m_orientation == ScrollBarOrientation::kHorizontal) {
        m_parent->OnHScroll(code, thumbPos, this);
    } else {
        m_parent->OnVScroll(code, thumbPos, this);
    }
}

/*
 * Plays the screen for windows, scroll bars and combo boxes, so that tests can act as the user and
 * read back what the program did. Each host keeps its state in plain members and calls back into
 * the Window, ScrollBar or ComboBox it serves. Window and combo hosts also register raw pointers
 * to themselves with the factory, which uses those lists for hit tests, painting and focus
 * changes, so the factory must outlive its hosts. Focus and capture of windows live in the
 * factory, while a combo box keeps its own focus flag, and the two SetFocus methods hand over
 * between them.
 */
#include "platform/testing/fake_windows.h"

#include <algorithm>

#include "platform/testing/recording_device.h"

namespace {

// An edge list of 0, 0, 10, 20 becomes "(0,0)-(10,20)", the form the scroll and invalidation logs
// use.
std::string RectText(const Rect& r) {
    std::string text = "(";
    for (const auto& [value, after] : {std::pair{r.left, ","}, {r.top, ")-("}, {r.right, ","}, {r.bottom, ")"}}) {
        text += std::to_string(value);
        text += after;
    }
    return text;
}

}  // namespace

// ---- FakeWindowHost

FakeWindowHost::FakeWindowHost(FakeWindowFactory& factory, Window& window, Window* parent, const Rect& rect,
                               bool visible)
    : m_factory(factory),
      m_window(window),
      m_parent(parent),
      m_rect(rect.Normalized()),
      m_visible(visible),
      m_drawing(std::make_unique<Metafile>(factory.Fonts(), GetClientSize(), factory.Dpi())) {
    // Hosts stay in order of creation, which WindowFromPoint relies on to settle ties. In the
    // initializers above, m_drawing takes its size from m_rect, so m_rect must stay declared
    // before it.
    factory.m_hosts.push_back(this);
}

// Focus and capture are dropped by clearing the pointers directly, so the window going away gets
// no callback.
FakeWindowHost::~FakeWindowHost() {
    if (m_factory.m_focus == &m_window) {
        m_factory.m_focus = nullptr;
    }
    if (m_factory.m_capture == &m_window) {
        m_factory.m_capture = nullptr;
    }
    std::erase(m_factory.m_hosts, this);
}

void FakeWindowHost::MoveWindow(const Rect& rect) {
    const Size before = GetClientSize();
    m_rect = rect.Normalized();
    // A pure move, such as (0,0)-(100,50) to (10,10)-(110,60), keeps the drawing and tells the
    // window nothing. A new size starts an empty recording, so earlier records are lost and a
    // reference got from Drawing() no longer holds.
    if (GetClientSize() != before) {
        m_drawing = std::make_unique<Metafile>(m_factory.Fonts(), GetClientSize(), m_factory.Dpi());
        m_window.Invalidate();
        m_window.HostResized(GetClientSize());
    }
}

// Adds this window's corner and lets the parent add the rest. With a corner at (10,5), client
// point (3,4) becomes (13,9), which is already the screen point when there is no parent.
Point FakeWindowHost::ClientToScreen(Point p) const {
    Point out{p.x + m_rect.left, p.y + m_rect.top};
    if (m_parent) {
        return m_parent->ClientToScreen(out);
    }
    return out;
}

// Each context is built over the same recording, and getting one does not clear it.
std::unique_ptr<DeviceContext> FakeWindowHost::GetDC() {
    return std::make_unique<DeviceContext>(*m_drawing);
}

void FakeWindowHost::NoteInvalidation(const Rect& rect, bool erase) {
    m_invalidations.push_back("invalidate " + RectText(rect) + (erase ? " erase" : " noerase"));
}

// No recorded drawing is moved. The request is logged without its clip, and the caller gets the
// area that ScrollUncoveredRect works out.
Rect FakeWindowHost::ScrollPixels(int dx, int dy, const Rect& scroll, const Rect& clip) {
    m_scrolls.push_back("scroll " + std::to_string(dx) + "," + std::to_string(dy) + " " + RectText(scroll));
    return ScrollUncoveredRect(dx, dy, scroll, clip);
}

void FakeWindowHost::SetFocus() {
    m_factory.SetFocus(&m_window);
}

bool FakeWindowHost::HasFocus() const {
    return m_factory.m_focus == &m_window;
}

void FakeWindowHost::SetCapture() {
    m_factory.SetCapture(&m_window);
}

void FakeWindowHost::ReleaseCapture() {
    // A window that does not hold the capture must not take it from the one that does.
    if (m_factory.m_capture == &m_window) {
        m_factory.SetCapture(nullptr);
    }
}

bool FakeWindowHost::HasCapture() const {
    return m_factory.m_capture == &m_window;
}

// Keeps the top left corner and goes through MoveWindow, so an unchanged size has no effect.
void FakeWindowHost::Resize(Size size) {
    MoveWindow({m_rect.left, m_rect.top, m_rect.left + size.cx, m_rect.top + size.cy});
}

bool FakeWindowHost::ProcessPaint() {
    // Cleared before painting, so that a paint scheduled while the window paints stays pending.
    m_paintScheduled = false;
    if (m_window.GetUpdateRect().IsEmpty()) {
        return false;
    }
    m_window.UpdateWindow();
    return true;
}

std::string FakeWindowHost::DumpDrawing() const {
    return DumpRecords(*m_drawing);
}

// ---- FakeScrollBarHost

FakeScrollBarHost::FakeScrollBarHost(FakeWindowFactory& factory, ScrollBar& bar, const Rect& rect,
                                     bool visible)
    : m_factory(factory), m_bar(bar), m_rect(rect.Normalized()), m_visible(visible) {}

FakeScrollBarHost::~FakeScrollBarHost() = default;

// Every request is followed by SB_ENDSCROLL, the message that closes a scroll action on Windows.
void FakeScrollBarHost::Click(int code) {
    m_bar.HostScroll(code, 0);
    m_bar.HostScroll(SB_ENDSCROLL, 0);
}

// Positions {10, 25} send track 10, track 25, position 25, then the end. An empty list sends no
// track and lets go at the position last given to SetInfo.
void FakeScrollBarHost::DragThumb(const std::vector<int>& positions) {
    int last = m_info.pos;
    for (const int pos : positions) {
        last = pos;
        m_bar.HostScroll(SB_THUMBTRACK, pos);
    }
    m_bar.HostScroll(SB_THUMBPOSITION, last);
    m_bar.HostScroll(SB_ENDSCROLL, 0);
}

// ---- FakeComboBoxHost

FakeComboBoxHost::FakeComboBoxHost(FakeWindowFactory& factory, ComboBox& combo, const Rect& rect)
    : m_factory(factory), m_combo(combo), m_rect(rect.Normalized()) {
    factory.m_combos.push_back(this);
}

FakeComboBoxHost::~FakeComboBoxHost() {
    std::erase(m_factory.m_combos, this);
}

std::string FakeComboBoxHost::GetLBText(int index) const {
    return index >= 0 && index < GetCount() ? m_items[static_cast<std::size_t>(index)] : std::string();
}

// An index outside the list clears the selection to -1 but leaves the text as it was.
void FakeComboBoxHost::SetCurSel(int index) {
    m_sel = index >= 0 && index < GetCount() ? index : -1;
    if (m_sel >= 0) {
        m_text = m_items[static_cast<std::size_t>(m_sel)];
    }
}

void FakeComboBoxHost::ShowDropDown(bool show) {
    const bool was = m_dropped;
    m_dropped = show;
    // Only a list that was open reports closing. The state is stored first, so OnCloseUp already
    // finds the list closed.
    if (was && !show) {
        m_combo.OnCloseUp();
    }
}

void FakeComboBoxHost::SetFocus() {
    if (m_focus) {
        return;
    }
    // The window that had the focus loses it first.
    m_factory.SetFocus(nullptr);
    // Set before the callback, so the combo box sees itself focused inside OnSetFocus.
    m_focus = true;
    m_combo.OnSetFocus();
}

void FakeComboBoxHost::Type(std::string_view text) {
    // The limit counts bytes, and 0 means none: with a limit of 3, "abcd" is kept as "abc".
    m_text = m_limit > 0 && static_cast<int>(text.size()) > m_limit ? text.substr(0, m_limit) : text;
}

bool FakeComboBoxHost::Key(KeyNumber key) {
    return m_combo.PreTranslateKey(key);
}

void FakeComboBoxHost::CloseUp(int choice) {
    if (choice >= 0) {
        // Choosing comes before closing, so OnCloseUp reads the new selection and text.
        SetCurSel(choice);
    }
    ShowDropDown(false);
}

void FakeComboBoxHost::LoseFocus() {
    if (!m_focus) {
        return;
    }
    m_focus = false;
    m_combo.OnKillFocus();
}

// ---- FakeWindowFactory

FakeWindowFactory::FakeWindowFactory() : m_previous(CurrentWindowFactory()) {
    SetWindowFactory(this);
}

// Factories that are nested must go in reverse order of creation, or an older one would be put
// back at the wrong time.
FakeWindowFactory::~FakeWindowFactory() {
    SetWindowFactory(m_previous);
}

std::unique_ptr<WindowHost> FakeWindowFactory::CreateWindowHost(Window& window, Window* parent,
                                                                const Rect& rect, bool visible) {
    return std::make_unique<FakeWindowHost>(*this, window, parent, rect, visible);
}

std::unique_ptr<WindowHost> FakeWindowFactory::CreatePopupHost(Window& window, Window* owner,
                                                               const Rect& rect, bool visible) {
    // A popup has no parent host, so its rectangle is in screen coordinates; the owner is only
    // remembered.
    auto host = std::make_unique<FakeWindowHost>(*this, window, nullptr, rect, visible);
    host->m_popup = true;
    host->m_owner = owner;
    return host;
}

Window* FakeWindowFactory::WindowFromPoint(Point screen, Point& client) {
    // A window counts only while it and all its parents are shown.
    auto shown = [](const Window* w) {
        for (; w != nullptr; w = w->GetParent()) {
            if (!w->IsWindowVisible()) {
                return false;
            }
        }
        return true;
    };
    auto depth = [](const Window* w) {
        int d = 0;
        for (; w->GetParent() != nullptr; w = w->GetParent()) {
            ++d;
        }
        return d;
    };
    FakeWindowHost* best = nullptr;
    int bestRank = -1;
    for (FakeWindowHost* host : m_hosts) {
        Window& w = host->OwnerWindow();
        const Point origin = w.ClientToScreen({0, 0});
        const Size size = host->GetClientSize();
        const Rect onScreen{origin.x, origin.y, origin.x + size.cx, origin.y + size.cy};
        // As the system does, a disabled window is passed over (its parent answers).
        if (!shown(&w) || !w.IsWindowEnabled() || !onScreen.Contains(screen)) {
            continue;
        }
        // Deeper windows win: a grandchild ranks 2 against 0 for its top window, while a popup
        // without a parent ranks 1000. Equal ranks go to the later host because the test below is
        // >=.
        const int rank = depth(&w) + (host->IsPopup() ? 1000 : 0);
        if (rank >= bestRank) {
            best = host;
            bestRank = rank;
        }
    }
    // On a miss the caller's client point is left untouched.
    if (!best) {
        return nullptr;
    }
    const Point origin = best->OwnerWindow().ClientToScreen({0, 0});
    client = {screen.x - origin.x, screen.y - origin.y};
    return &best->OwnerWindow();
}

std::unique_ptr<ScrollBarHost> FakeWindowFactory::CreateScrollBarHost(ScrollBar& bar, Window&,
                                                                      const Rect& rect, bool visible) {
    return std::make_unique<FakeScrollBarHost>(*this, bar, rect, visible);
}

std::unique_ptr<ComboBoxHost> FakeWindowFactory::CreateComboBoxHost(ComboBox& combo, Window&,
                                                                    const Rect& rect, int) {
    return std::make_unique<FakeComboBoxHost>(*this, combo, rect);
}

FakeComboBoxHost* FakeWindowFactory::HostOf(const ComboBox& combo) {
    // The cast gives null when the host is of another kind.
    return dynamic_cast<FakeComboBoxHost*>(combo.Host());
}

FakeWindowHost* FakeWindowFactory::HostOf(const Window& window) {
    return dynamic_cast<FakeWindowHost*>(window.Host());
}

FakeScrollBarHost* FakeWindowFactory::HostOf(const ScrollBar& bar) {
    return dynamic_cast<FakeScrollBarHost*>(bar.Host());
}

void FakeWindowFactory::SetFocus(Window* window) {
    // With null the combo boxes are left alone; FakeComboBoxHost::SetFocus passes null to clear
    // only the window's focus.
    if (window != nullptr) {
        // A window taking the focus takes it from a combo box.
        const std::vector<FakeComboBoxHost*> combos = m_combos;
        for (FakeComboBoxHost* combo : combos) {
            combo->LoseFocus();
        }
    }
    if (window == m_focus) {
        return;
    }
    Window* old = m_focus;
    // Stored before either window is told, so a handler that asks for the focus gets the new
    // state.
    m_focus = window;
    if (old) {
        old->HostFocusChanged(false);
    }
    // The loser's handler may have moved the focus again, in which case this window no longer has
    // it and must not be told so.
    if (window && m_focus == window) {
        window->HostFocusChanged(true);
    }
}

void FakeWindowFactory::SetCapture(Window* window) {
    if (window == m_capture) {
        return;
    }
    Window* old = m_capture;
    m_capture = window;
    // Only the loser hears of a change of capture; the window gaining it gets no call.
    if (old) {
        old->OnCaptureChanged();
    }
}

int FakeWindowFactory::ProcessPaints() {
    int painted = 0;
    const std::vector<FakeWindowHost*> hosts = m_hosts;
    for (FakeWindowHost* host : hosts) {
        // Painting runs program code that may destroy other windows, so each host from the copy is
        // looked up again before use. Hosts made meanwhile wait for the next call.
        if (std::find(m_hosts.begin(), m_hosts.end(), host) != m_hosts.end() && host->ProcessPaint()) {
            ++painted;
        }
    }
    return painted;
}

#include "platform/testing/fake_windows.h"

#include <algorithm>

#include "platform/testing/recording_device.h"

namespace {

std::string RectText(const Rect& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) +
           "," + std::to_string(r.bottom) + ")";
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
    factory.m_hosts.push_back(this);
}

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
    if (GetClientSize() != before) {
        m_drawing = std::make_unique<Metafile>(m_factory.Fonts(), GetClientSize(), m_factory.Dpi());
        m_window.Invalidate();
        m_window.HostResized(GetClientSize());
    }
}

Point FakeWindowHost::ClientToScreen(Point p) const {
    Point out{p.x + m_rect.left, p.y + m_rect.top};
    if (m_parent) {
        return m_parent->ClientToScreen(out);
    }
    return out;
}

std::unique_ptr<DeviceContext> FakeWindowHost::GetDC() {
    return std::make_unique<DeviceContext>(*m_drawing);
}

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
    if (m_factory.m_capture == &m_window) {
        m_factory.SetCapture(nullptr);
    }
}

bool FakeWindowHost::HasCapture() const {
    return m_factory.m_capture == &m_window;
}

void FakeWindowHost::Resize(Size size) {
    MoveWindow({m_rect.left, m_rect.top, m_rect.left + size.cx, m_rect.top + size.cy});
}

bool FakeWindowHost::ProcessPaint() {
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

void FakeScrollBarHost::Click(int code) {
    m_bar.HostScroll(code, 0);
    m_bar.HostScroll(SB_ENDSCROLL, 0);
}

void FakeScrollBarHost::DragThumb(const std::vector<int>& positions) {
    int last = m_info.pos;
    for (const int pos : positions) {
        last = pos;
        m_bar.HostScroll(SB_THUMBTRACK, pos);
    }
    m_bar.HostScroll(SB_THUMBPOSITION, last);
    m_bar.HostScroll(SB_ENDSCROLL, 0);
}

// ---- FakeWindowFactory

FakeWindowFactory::FakeWindowFactory() : m_previous(CurrentWindowFactory()) {
    SetWindowFactory(this);
}

FakeWindowFactory::~FakeWindowFactory() {
    SetWindowFactory(m_previous);
}

std::unique_ptr<WindowHost> FakeWindowFactory::CreateWindowHost(Window& window, Window* parent,
                                                                const Rect& rect, bool visible) {
    return std::make_unique<FakeWindowHost>(*this, window, parent, rect, visible);
}

std::unique_ptr<ScrollBarHost> FakeWindowFactory::CreateScrollBarHost(ScrollBar& bar, Window&,
                                                                      const Rect& rect, bool visible) {
    return std::make_unique<FakeScrollBarHost>(*this, bar, rect, visible);
}

FakeWindowHost* FakeWindowFactory::HostOf(const Window& window) {
    return dynamic_cast<FakeWindowHost*>(window.Host());
}

FakeScrollBarHost* FakeWindowFactory::HostOf(const ScrollBar& bar) {
    return dynamic_cast<FakeScrollBarHost*>(bar.Host());
}

void FakeWindowFactory::SetFocus(Window* window) {
    if (window == m_focus) {
        return;
    }
    Window* old = m_focus;
    m_focus = window;
    if (old) {
        old->HostFocusChanged(false);
    }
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
    if (old) {
        old->OnCaptureChanged();
    }
}

int FakeWindowFactory::ProcessPaints() {
    int painted = 0;
    const std::vector<FakeWindowHost*> hosts = m_hosts;
    for (FakeWindowHost* host : hosts) {
        if (std::find(m_hosts.begin(), m_hosts.end(), host) != m_hosts.end() && host->ProcessPaint()) {
            ++painted;
        }
    }
    return painted;
}

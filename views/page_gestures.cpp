// The page window's gesture frame: a gesture takes the capture and timer 81, gets the window's mouse moves,
// the button's release and the auto-scroll steps, and ends on Esc, the right button, a lost capture or the
// window's destruction. Keys other than Esc are swallowed while one runs.

#include <chrono>

#include "platform/api/beep.h"
#include "views/main_view.h"
#include "views/main_view_frame.h"

namespace {

constexpr std::chrono::milliseconds kGestureInterval{100};
constexpr unsigned kVirtualKeyEscape = 0x1B;
constexpr unsigned kMissingServiceBeepFrequency = 2000;
constexpr std::chrono::milliseconds kMissingServiceBeepDuration{200};

}  // namespace

void BeepMissingService() {
    Beep(kMissingServiceBeepFrequency, kMissingServiceBeepDuration);
}

PageWindowTools& CMainView::Tools() {
    if (!m_tools) {
        m_tools = MakeViewWindowTools(*this);
    }
    return *m_tools;
}

void CMainView::SetTools(std::unique_ptr<PageWindowTools> tools) {
    m_tools = std::move(tools);
}

bool CMainView::StartGesture(std::unique_ptr<PageGesture> gesture) {
    if (m_gesture != nullptr || HasCapture() || !IsCreated()) {
        return false;
    }
    UpdateWindow();
    SetCapture();
    SetTimer(kGestureTimer, kGestureInterval);
    m_gesture = std::move(gesture);
    return true;
}

void CMainView::EndGesture(GestureEnd how, Point p, unsigned keys) {
    std::unique_ptr<PageGesture> gesture = std::move(m_gesture);
    if (gesture == nullptr) {
        return;
    }
    KillTimer(kGestureTimer);
    if (HasCapture()) {
        ReleaseCapture();
    }
    gesture->OnEnd(how, p, keys);
}

void CMainView::AutoScrollStep() {
    if (m_gesture == nullptr) {
        return;
    }
    const Point cursor = ClientToScreen(m_lastMouse);
    Rect frame = GetClientRect();
    Point frameOrigin = ClientToScreen({0, 0});
    if (CMainViewFrame* parent = Frame()) {
        frame = parent->GetClientRect();
        frameOrigin = parent->ClientToScreen({0, 0});
    }
    frame = frame.Offset(frameOrigin.x, frameOrigin.y);
    const unsigned h = cursor.x <= frame.left ? SB_LINELEFT : cursor.x >= frame.right ? SB_LINERIGHT : 0xFF;
    const unsigned v = cursor.y <= frame.top ? SB_LINEUP : cursor.y >= frame.bottom ? SB_LINEDOWN : 0xFF;
    if (h == 0xFF && v == 0xFF) {
        return;
    }
    m_gesture->OnAutoScroll(h | (v << 8), m_lastMouse);
}

bool CMainView::GestureKeyDown(KeyNumber key) {
    if (m_gesture == nullptr) {
        return false;
    }
    if ((key & 0xFF) == kVirtualKeyEscape) {
        EndGesture(GestureEnd::Escape, m_lastMouse, 0);
    }
    return true;
}

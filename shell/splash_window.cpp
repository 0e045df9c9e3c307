/*
 * Shows a start-up panel over the main window and takes it down in two steps. ShowSplashScreen
 * makes the panel and puts it in theSplash; a timer, a key or a mouse button then leads to
 * HideSplashScreen, which hides it and moves it to theLeaving, and a second run of the same timer
 * deletes it. The two pointers own the panel in turn, and neither step works on a panel the other
 * pointer holds. EnableSplashScreen(true) has to come first, or nothing shows.
 */
#include "shell/splash_window.h"

#include <memory>
#include <utility>

#include "controls/gui_font.h"
#include "formatter/picture.h"
#include "platform/api/system_metrics.h"
#include "shell/art_pictures.h"
#include "shell/main_frame.h"

namespace {

bool theSplashEnabled = false;
CSplashWindow* theSplash = nullptr;
// The panel hidden last, until its window goes.
CSplashWindow* theLeaving = nullptr;

}  // namespace

// Clears whichever pointer still names this panel, so neither is left pointing at a deleted
// object.
CSplashWindow::~CSplashWindow() {
    DestroyWindow();
    if (theSplash == this) {
        theSplash = nullptr;
    }
    if (theLeaving == this) {
        theLeaving = nullptr;
    }
}

void CSplashWindow::EnableSplashScreen(bool enable) {
    theSplashEnabled = enable;
    if (!enable) {
        // Only the hidden panel goes; one still on the screen waits for its timer or the next
        // input.
        DestroyLeaving();
    }
}

void CSplashWindow::DestroyLeaving() {
    // The pointer is emptied before the window is destroyed, so a call arriving meanwhile finds
    // nothing to delete a second time.
    std::unique_ptr<CSplashWindow> gone(std::exchange(theLeaving, nullptr));
    if (gone) {
        gone->DestroyWindow();
    }
}

CSplashWindow* CSplashWindow::Instance() {
    return theSplash;
}

// Over an area smaller than the panel the offsets turn negative, and the panel sticks out about
// equally on both sides.
Rect CSplashWindow::CentredRect(const Rect& over) {
    const int left = over.left + (over.Width() - kSplashSize.cx) / 2;
    const int top = over.top + (over.Height() - kSplashSize.cy) / 2;
    return {left, top, left + kSplashSize.cx, top + kSplashSize.cy};
}

void CSplashWindow::ShowSplashScreen(Window* parent) {
    if (!theSplashEnabled || theSplash != nullptr) {
        return;
    }
    std::unique_ptr<CSplashWindow> splash(new CSplashWindow());
    // Set before CreatePopup because OnCreate reads it to place the panel.
    splash->m_parent = parent;
    if (!splash->CreatePopup(parent, {0, 0, kSplashSize.cx, kSplashSize.cy}, true)) {
        return;
    }
    // Ownership passes to theSplash only after the window exists; on failure the unique_ptr
    // deletes the panel and another call may try again.
    theSplash = splash.release();
    theSplash->UpdateWindow();
}

int CSplashWindow::OnCreate() {
    Rect over;
    if (m_parent && m_parent->IsCreated()) {
        const Point origin = m_parent->ClientToScreen({0, 0});
        over = m_parent->GetClientRect().Offset(origin.x, origin.y);
    } else if (SystemMetrics* metrics = CurrentSystemMetrics()) {
        over = metrics->ScreenRectAt({0, 0});
    }
    if (!over.IsEmpty()) {
        MoveWindow(CentredRect(over));
    }
    SetTimer(kSplashTimerId, kSplashTime);
    // OnDestroy takes the watcher out again, which has to stay paired with this since the watcher
    // is the panel itself.
    AddInputWatcher(*this);
    return 0;
}

void CSplashWindow::OnDestroy() {
    KillTimer(kSplashTimerId);
    RemoveInputWatcher(*this);
}

bool CSplashWindow::PreTranslateAppMessage(const InputEvent& event) {
    if (theSplash == nullptr || (event.kind != InputKind::kKeyDown && event.kind != InputKind::kButtonDown)) {
        return false;
    }
    // The key or click that dismisses the panel is reported as handled. Once the panel is merely
    // leaving, theSplash is null and input passes through.
    HideSplashScreen();
    return true;
}

void CSplashWindow::HideSplashScreen() {
    CSplashWindow* splash = std::exchange(theSplash, nullptr);
    // An earlier panel still leaving has to go first, or the assignment to theLeaving below would
    // lose its only owner.
    DestroyLeaving();
    if (splash == nullptr) {
        return;
    }
    Window* parent = splash->m_parent;
    splash->ShowWindow(false);
    theLeaving = splash;
    // The same timer id now measures the leaving time; OnTimer tells the two stages apart by which
    // pointer holds the panel.
    splash->SetTimer(kSplashTimerId, kSplashLeaveTime);
    if (parent && parent->IsCreated()) {
        // The parent is repainted at once to fill the place the panel covered.
        parent->Invalidate();
        parent->UpdateWindow();
    }
}

void CSplashWindow::OnTimer(TimerId id) {
    if (id != kSplashTimerId) {
        return;
    }
    // Each deletes this object or hands it on to be deleted: nothing of it is touched after the call.
    if (theSplash == this) {
        HideSplashScreen();
    } else if (theLeaving == this) {
        DestroyLeaving();
    }
}

void CSplashWindow::OnPaint() {
    BeginPaint();
    std::unique_ptr<DeviceContext> dc = GetDC();
    if (!dc) {
        return;
    }
    // The art is loaded at the first paint and kept for the following ones.
    if (!m_panel) {
        m_panel = std::make_unique<CPic>();
        m_panel->LoadPixels(SplashPicturePixels(), kArtHimetric);
    }
    dc->FillSolidRect(GetClientRect(), MakeRgb(248, 248, 240));
    DrawInfo info(dc.get(), 0, 0);
    info.width = kArtWidth;
    info.height = kArtHeight;
    m_panel->Draw(info);
    // The title under the panel's name; the art leaves this band free.
    dc->SelectFont(DefaultGuiFont(*dc));
    dc->SetBkMode(BkMode::Transparent);
    dc->SetTextColor(MakeRgb(30, 60, 120));
    dc->TextOut(48, 170, kMainFrameTitle);
}

/*
 * Drives dialogs by direct calls in place of a window system. A view passes a test's actions to
 * its dialog and takes the dialog's calls for repainting and ending. RunModal hands the view to
 * the front script and returns once the dialog has ended, while modeless views stay in the
 * driver's list. Both service classes save the current service when built and restore it when
 * destroyed, so nested ones must go in reverse order.
 */
#include "platform/testing/fake_dialog_driver.h"

#include <cctype>

FakeDialogView::FakeDialogView(Dialog& dialog, DialogBaseUnits base) : m_dialog(dialog), m_base(base) {}

FakeDialogView::~FakeDialogView() {
    if (!m_dialogGone) {
        m_dialog.DetachView(this);
    }
}

void FakeDialogView::Open() {
    // The state is reset before the call because the dialog may end while it opens; a later reset
    // would wipe that result.
    m_open = true;
    m_ended = false;
    m_result = -1;
    m_dialog.Open(this);
}

void FakeDialogView::Type(int id, std::string_view text) {
    if (m_dialog.GetFocusId() != id) {
        m_dialog.UserFocus(id);
    }
    // The dialog may keep the focus elsewhere; the text is then dropped.
    if (m_dialog.GetFocusId() == id) {
        m_dialog.UserEditText(id, text);
    }
}

void FakeDialogView::TypeChar(char character) {
    const auto byte = static_cast<unsigned char>(character);
    if (std::isalnum(byte) && (m_dialog.UserKey(std::toupper(byte)) || m_dialog.HasEnded())) {
        return;
    }
    m_dialog.UserChar(byte);
}

void FakeDialogView::Press(int id) {
    Rect r = m_dialog.GetItemRect(id);
    m_dialog.UserLButtonDown(id, {r.Width() / 2, r.Height() / 2});
}

void FakeDialogView::Release(int id, bool inside) {
    Rect r = m_dialog.GetItemRect(id);
    m_dialog.UserLButtonUp(id, inside ? Point{r.Width() / 2, r.Height() / 2} : Point{r.Width() + 20, -20});
}

std::string FakeDialogView::Paint(int id) {
    // Cleared before painting, so an Invalidate made by the painting itself stays pending for the
    // next UpdateItem.
    m_invalid[id] = false;
    m_device.Clear();
    int saved = m_device.DC().SaveDC();
    m_dialog.PaintItem(id, m_device.DC());
    m_device.DC().RestoreDC(saved);
    ++m_paints[id];
    m_lastPaint[id] = m_device.Dump();
    return m_lastPaint[id];
}

int FakeDialogView::PaintCount(int id) const {
    auto it = m_paints.find(id);
    return it == m_paints.end() ? 0 : it->second;
}

std::string FakeDialogView::LastPaint(int id) const {
    auto it = m_lastPaint.find(id);
    return it == m_lastPaint.end() ? std::string() : it->second;
}

void FakeDialogView::UpdateItem(int id) {
    if (m_invalid[id]) {
        Paint(id);
    }
}

void FakeDialogView::Ended(int result) {
    m_ended = true;
    // A negative result means the dialog object is going away, so the destructor must not call it.
    if (result < 0) {
        m_dialogGone = true;
    }
    m_result = result;
}

std::unique_ptr<DeviceContext> FakeDialogView::CreateMeasureDC() {
    // Measuring has its own recorder and so leaves no trace in the dumps of Paint.
    return std::make_unique<DeviceContext>(m_measure.Recorder());
}

FakeDialogDriver::FakeDialogDriver() : m_previous(CurrentDialogService()) {
    SetDialogService(this);
}

FakeDialogDriver::~FakeDialogDriver() {
    m_modeless.clear();
    SetDialogService(m_previous);
}

int FakeDialogDriver::RunModal(Dialog& dialog) {
    m_shown.push_back(dialog.Desc().resourceId);
    FakeDialogView view(dialog);
    view.Open();
    if (!view.HasEnded()) {
        if (m_scripts.empty()) {
            ++m_unexpected;
        } else {
            // The script leaves the queue before it runs, so a dialog it opens in turn gets the
            // next script.
            Script script = std::move(m_scripts.front());
            m_scripts.pop_front();
            script(view);
        }
    }
    if (!view.HasEnded()) {
        ++m_unexpected;
        dialog.EndDialog(IDCANCEL);
    }
    dialog.Close();
    return view.Result();
}

bool FakeDialogDriver::CreateModeless(Dialog& dialog) {
    m_shown.push_back(dialog.Desc().resourceId);
    // Stored before Open, so ModelessView already finds the view while the dialog initialises.
    m_modeless.push_back(std::make_unique<FakeDialogView>(dialog));
    m_modeless.back()->Open();
    return true;
}

FakeDialogView* FakeDialogDriver::ModelessView(const Dialog& dialog) {
    for (auto& view : m_modeless) {
        // Ended views remain in the list and are passed over, which lets a dialog that is created
        // again be found by its new view.
        if (&view->GetDialog() == &dialog && !view->HasEnded()) {
            return view.get();
        }
    }
    return nullptr;
}

Font FakeDialogView::ItemFont() {
    if (!m_font) {
        m_font = m_device.Fonts().CreateFont(m_dialog.DialogFontDesc());
    }
    return m_font;
}

ScriptedColorDialogs::ScriptedColorDialogs() : m_previous(CurrentColorDialogService()) {
    SetColorDialogService(this);
}

ScriptedColorDialogs::~ScriptedColorDialogs() {
    SetColorDialogService(m_previous);
}

std::optional<ColorRef> ScriptedColorDialogs::Show(const ColorDialogRequest& request) {
    m_shown.push_back(request);
    if (m_answers.empty()) {
        ++m_unexpected;
        return std::nullopt;
    }
    // An empty answer here is a queued Cancel and isn't counted as unexpected.
    std::optional<ColorRef> answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

void FakeDialogView::ResizeClient(Size pixels) {
    m_screenRect.right = m_screenRect.left + pixels.cx;
    m_screenRect.bottom = m_screenRect.top + pixels.cy;
}

void FakeDialogView::MoveWindowTo(Point topLeft) {
    m_screenRect = Rect{topLeft.x, topLeft.y, topLeft.x + m_screenRect.Width(), topLeft.y + m_screenRect.Height()};
}

// Dialogs without windows, for tests. FakeDialogView opens a dialog on no screen at all: the test types into
// its fields, clicks its buttons, presses keys and reads the result, and every owner-drawn item is painted
// on a recording device whose dump the test compares. FakeDialogDriver installs itself as the dialog service
// while it lives and runs each modal dialog with the next queued script; a dialog the script leaves open is
// cancelled and counted as unexpected, so no modal loop ever blocks a test.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/api/dialog.h"
#include "platform/api/dialog_color.h"
#include "platform/testing/recording_device.h"

class FakeDialogView : public DialogView {
public:
    // Base units of a 9-point dialog font at 96 dpi.
    explicit FakeDialogView(Dialog& dialog, DialogBaseUnits base = {6, 12});
    ~FakeDialogView() override;
    FakeDialogView(const FakeDialogView&) = delete;
    FakeDialogView& operator=(const FakeDialogView&) = delete;

    // Opens the dialog on this view (OnInitDialog runs).
    void Open();
    Dialog& GetDialog() { return m_dialog; }
    bool IsOpen() const { return m_open; }
    bool HasEnded() const { return m_ended; }
    int Result() const { return m_result; }

    // The user's actions. Type focuses the field first, as a click into it would.
    void Focus(int id) { m_dialog.UserFocus(id); }
    void Type(int id, std::string_view text);
    void Click(int id) { m_dialog.UserClick(id); }
    void Press(int id);
    // Releases the mouse inside the control or outside it.
    void Release(int id, bool inside);
    void Key(int virtualKey) { m_dialog.UserKey(virtualKey); }
    // A typed character: for a letter or digit its key press first (the capital letter's or the digit's
    // virtual key), then the character, unless the key press was taken.
    void TypeChar(char character);
    void Select(int id, int index) { m_dialog.UserSelect(id, index); }
    void Pick(int id, int index) { m_dialog.UserPick(id, index); }
    void ToggleCheck(int id, int index) { m_dialog.UserToggleItemCheck(id, index); }
    void Spin(int id, int delta) { m_dialog.UserSpin(id, delta); }
    void MoveMouse(int id, Point p, bool leftDown = false) { m_dialog.UserMouseMove(id, p, leftDown); }
    void LeaveMouse(int id) { m_dialog.UserMouseLeave(id); }

    // Paints an owner-drawn item now and returns the recording of that one painting.
    std::string Paint(int id);
    // How many times an item was painted (by Paint or by the dialog's own UpdateItem).
    int PaintCount(int id) const;
    // The recording of the item's last painting.
    std::string LastPaint(int id) const;
    RecordingDevice& Device() { return m_device; }

    // DialogView.
    void ItemChanged(int) override {}
    void FocusChanged(int) override {}
    void Invalidate(int id) override { m_invalid[id] = true; }
    void UpdateItem(int id) override;
    void ItemAdded(int) override {}
    void Ended(int result) override;
    DialogBaseUnits BaseUnits() override { return m_base; }
    std::unique_ptr<DeviceContext> CreateMeasureDC() override;
    Font ItemFont() override;
    // A screen of 1024 x 768 pixels with the dialog at (100, 100), 400 x 300, unless a test places it.
    Rect ScreenRect() override { return m_screenRect; }
    Rect ScreenWorkArea() override { return m_workArea; }
    void MoveWindowTo(Point topLeft) override;
    // The window takes the client size (a view on no screen has no frame).
    void ResizeClient(Size pixels) override;
    void PlaceOnScreen(Rect window, Rect workArea) {
        m_screenRect = window;
        m_workArea = workArea;
    }

private:
    Rect m_screenRect{100, 100, 500, 400};
    Rect m_workArea{0, 0, 1024, 768};
    Dialog& m_dialog;
    DialogBaseUnits m_base;
    RecordingDevice m_device;
    RecordingDevice m_measure;
    bool m_open = false;
    bool m_ended = false;
    bool m_dialogGone = false;  // the Dialog object was destroyed before this view
    int m_result = -1;
    std::map<int, bool> m_invalid;
    std::map<int, int> m_paints;
    std::map<int, std::string> m_lastPaint;
    Font m_font;
};

class FakeDialogDriver : public DialogService {
public:
    using Script = std::function<void(FakeDialogView&)>;

    FakeDialogDriver();
    ~FakeDialogDriver() override;
    FakeDialogDriver(const FakeDialogDriver&) = delete;
    FakeDialogDriver& operator=(const FakeDialogDriver&) = delete;

    // The script for the next modal dialog.
    void Queue(Script script) { m_scripts.push_back(std::move(script)); }
    int RunModal(Dialog& dialog) override;
    // Modeless dialogs stay open on a view the driver keeps until the dialog ends or the driver goes.
    bool CreateModeless(Dialog& dialog) override;
    FakeDialogView* ModelessView(const Dialog& dialog);

    // The resource ids of the dialogs run, in order.
    const std::vector<int>& Shown() const { return m_shown; }
    int Unexpected() const { return m_unexpected; }

private:
    DialogService* m_previous;
    std::deque<Script> m_scripts;
    std::vector<int> m_shown;
    std::vector<std::unique_ptr<FakeDialogView>> m_modeless;
    int m_unexpected = 0;
};

// Colour dialogs answered from a script, installed while it lives; one with no answer left is cancelled and
// counted as unexpected.
class ScriptedColorDialogs : public ColorDialogService {
public:
    ScriptedColorDialogs();
    ~ScriptedColorDialogs() override;
    ScriptedColorDialogs(const ScriptedColorDialogs&) = delete;
    ScriptedColorDialogs& operator=(const ScriptedColorDialogs&) = delete;

    void Choose(ColorRef color) { m_answers.push_back(color); }
    void Cancel() { m_answers.push_back(std::nullopt); }
    std::optional<ColorRef> Show(const ColorDialogRequest& request) override;
    const std::vector<ColorDialogRequest>& Shown() const { return m_shown; }
    int Unexpected() const { return m_unexpected; }

private:
    ColorDialogService* m_previous;
    std::deque<std::optional<ColorRef>> m_answers;
    std::vector<ColorDialogRequest> m_shown;
    int m_unexpected = 0;
};

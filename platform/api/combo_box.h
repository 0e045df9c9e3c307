// An editable drop-down combo box as a child of one of the program's own windows (the zoom bar's): an edit
// with a list below it. The platform keeps the text, the list and the selection; the core object hears the
// focus coming and going, the list closing, and every key press first (before the edit sees it).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/api/geometry.h"
#include "platform/api/key_numbers.h"

class ComboBox;
class Window;

class ComboBoxHost {
public:
    virtual ~ComboBoxHost() = default;
    // The edit's text (GBK).
    virtual std::string GetText() const = 0;
    virtual void SetText(std::string_view text) = 0;
    virtual void AddString(std::string_view text) = 0;
    virtual int GetCount() const = 0;
    virtual std::string GetLBText(int index) const = 0;
    // The selected list entry, -1 for none. Selecting an entry puts its text into the edit; -1 clears the
    // selection and leaves the text.
    virtual int GetCurSel() const = 0;
    virtual void SetCurSel(int index) = 0;
    // The most characters the edit takes.
    virtual void SetLimitText(int limit) = 0;
    virtual void ShowDropDown(bool show) = 0;
    virtual bool GetDroppedState() const = 0;
    virtual void Enable(bool enable) = 0;
    virtual bool IsEnabled() const = 0;
    virtual void SetFocus() = 0;
    // The combo or its edit has the focus.
    virtual bool HasFocus() const = 0;
    virtual Rect GetWindowRect() const = 0;
    virtual void MoveWindow(const Rect& rect) = 0;
};

class ComboBox {
public:
    ComboBox() = default;
    virtual ~ComboBox();
    ComboBox(const ComboBox&) = delete;
    ComboBox& operator=(const ComboBox&) = delete;

    // A shown combo on the parent, its edit and closed list at the rectangle, the open list `dropHeight`
    // high. False without a factory that makes combos.
    bool Create(Window& parent, const Rect& rect, int id, int dropHeight);
    void Destroy();
    bool IsCreated() const { return m_host != nullptr; }
    ComboBoxHost* Host() const { return m_host.get(); }
    int GetDlgCtrlID() const { return m_id; }

    // The platform's events.
    virtual void OnSetFocus() {}
    virtual void OnKillFocus() {}
    // The list closed (by a choice or not).
    virtual void OnCloseUp() {}
    // A key press while the combo has the focus, before the edit or the list sees it; true keeps it from
    // them.
    virtual bool PreTranslateKey(KeyNumber key) {
        static_cast<void>(key);
        return false;
    }

private:
    std::unique_ptr<ComboBoxHost> m_host;
    int m_id = 0;
};

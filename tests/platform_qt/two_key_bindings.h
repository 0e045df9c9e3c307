#pragma once
// Every binding of two keys in the shipped key bindings, alike in both editing windows, pressed the ways a
// user's fingers press them: the modifier held through both keys, let go and pressed again between them, or
// let go before a second key pressed alone. Each way runs the binding of both keys (never the one-key binding
// of the second key), and Esc or a key that no candidate takes ends the wait. So that the text shows which
// binding ran, every binding is rebound for the check to a sequence that types a marker of its own.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <Qt>

#include <functional>
#include <string>
#include <vector>

#include "controls/code_sequence.h"
#include "controls/key_bindings.h"
#include "tests/platform_qt/key_events.h"

// Rebinds every binding of theKeyBindings to a sequence typing "<index>"; the sequences before are put back
// at the end.
class MarkedKeyBindings {
public:
    MarkedKeyBindings() {
        KeyBindingTable& table = theKeyBindings();
        for (int i = 0; i < table.GetCount(); ++i) {
            m_saved.push_back(*table.GetAt(i));
        }
        table.RemoveAll();
        for (std::size_t i = 0; i < m_saved.size(); ++i) {
            CodeSequenceBuilder builder;
            builder.AppendText(Marker(i), '"');
            table.Insert(m_saved[i].keys, m_sequences.AddCopy(builder.Bytes()));
        }
    }
    ~MarkedKeyBindings() {
        KeyBindingTable& table = theKeyBindings();
        table.RemoveAll();
        for (const KeyBinding& binding : m_saved) {
            table.Insert(binding.keys, binding.sequence);
        }
    }
    MarkedKeyBindings(const MarkedKeyBindings&) = delete;
    MarkedKeyBindings& operator=(const MarkedKeyBindings&) = delete;

    static std::string Marker(std::size_t index) { return "<" + std::to_string(index) + ">"; }
    const std::vector<KeyBinding>& Bindings() const { return m_saved; }

private:
    std::vector<KeyBinding> m_saved;
    CCodeSequenceArray m_sequences;
};

namespace two_key {

inline Qt::KeyboardModifiers ModifiersOf(KeyNumber key) {
    Qt::KeyboardModifiers modifiers;
    modifiers.setFlag(Qt::ControlModifier, (key & kKeyCtrl) != 0);
    modifiers.setFlag(Qt::ShiftModifier, (key & kKeyShift) != 0);
    modifiers.setFlag(Qt::AltModifier, (key & kKeyAlt) != 0);
    return modifiers;
}

// The modifier keys themselves going down (each reported with its own modifier, as the keyboard does) or up.
inline void ModifierKeys(QWidget* widget, Qt::KeyboardModifiers modifiers, bool down) {
    const std::pair<Qt::KeyboardModifier, int> keys[] = {
        {Qt::ControlModifier, Qt::Key_Control}, {Qt::ShiftModifier, Qt::Key_Shift}, {Qt::AltModifier, Qt::Key_Alt}};
    for (const auto& [modifier, key] : keys) {
        if (modifiers.testFlag(modifier)) {
            QKeyEvent event(down ? QEvent::KeyPress : QEvent::KeyRelease, key, down ? modifiers : Qt::NoModifier);
            QApplication::sendEvent(widget, &event);
        }
    }
}

// The Qt key of a letter or digit key number (their virtual keys are the Qt key codes).
inline int QtKeyOf(KeyNumber key) {
    const int virtualKey = static_cast<int>(key & 0xFF);
    EXPECT_TRUE((virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9')) << key;
    return virtualKey;
}

}  // namespace two_key

// window: the window that takes the keys; text: its first line, with the caret at its end; reopen: opens the
// window again on an empty line, when the markers fill the first.
inline void ExpectEveryTwoKeyBindingToRunHoweverItsModifiersGoBetweenItsKeys(
    const std::function<QWidget*()>& window, const std::function<std::string()>& text,
    const std::function<void()>& reopen) {
    using namespace two_key;
    const MarkedKeyBindings marked;
    enum class Way { kHeld, kPressedAgain, kSecondKeyAlone };
    int twoKeyBindings = 0;
    for (std::size_t i = 0; i < marked.Bindings().size(); ++i) {
        const KeySequence& keys = marked.Bindings()[i].keys;
        if (keys[1] == 0 || keys[2] != 0) {
            continue;
        }
        ++twoKeyBindings;
        const Qt::KeyboardModifiers modifiers = ModifiersOf(keys[0]);
        for (const Way way : {Way::kHeld, Way::kPressedAgain, Way::kSecondKeyAlone}) {
            SCOPED_TRACE(KeyValueToName(keys[0]) + "," + KeyValueToName(keys[1]));
            SCOPED_TRACE(static_cast<int>(way));
            if (text().size() > 40) {
                reopen();
            }
            QWidget* widget = window();
            const std::string before = text();
            ModifierKeys(widget, modifiers, true);
            SendKey(widget, QtKeyOf(keys[0]), modifiers);
            if (way != Way::kHeld) {
                ModifierKeys(widget, modifiers, false);
            }
            if (way == Way::kPressedAgain) {
                ModifierKeys(widget, modifiers, true);
            }
            if (way == Way::kSecondKeyAlone) {
                const int key = QtKeyOf(keys[1]);
                SendKey(widget, key, Qt::NoModifier, QString(QChar(key).toLower()));
            } else {
                SendKey(widget, QtKeyOf(keys[1]), modifiers);
                ModifierKeys(widget, modifiers, false);
            }
            EXPECT_EQ(text(), before + MarkedKeyBindings::Marker(i));
            EXPECT_FALSE(theKeyBindings().IsPending());
        }
    }
    EXPECT_GT(twoKeyBindings, 40);

    // Esc ends the wait and does nothing else; a key that no candidate takes ends it and goes on as usual.
    reopen();
    QWidget* widget = window();
    SendKey(widget, Qt::Key_K, Qt::ControlModifier);
    ASSERT_TRUE(theKeyBindings().IsPending());
    SendKey(widget, Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)));
    EXPECT_FALSE(theKeyBindings().IsPending());
    EXPECT_EQ(text(), "");
    SendKey(widget, Qt::Key_K, Qt::ControlModifier);
    SendKey(widget, Qt::Key_1, Qt::NoModifier, "1");
    EXPECT_FALSE(theKeyBindings().IsPending());
    EXPECT_EQ(text(), "1");
}

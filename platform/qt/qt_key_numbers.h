// Key numbers from Qt key events, through one table of the PC keyboard. Under X11 and Wayland a key event
// carries the XKB keycode (evdev code + 8), and evdev codes are the set-1 scan codes for the main block, so
// the table is found by that code and the key means the same physical key whatever the layout; elsewhere, and
// for events without a native code, the row is found by the Qt key code.
//
// The keypad follows the NumLock rules of the PC keyboard: with NumLock on its keys give the numeric-keypad
// virtual keys, with NumLock off (or Shift held with NumLock on, which then does not count as Shift) the
// navigation keys with the same non-extended scan code; keypad 5 without NumLock is 0x0C. NumLock is read
// from the event itself: the keypad key gave a digit or the decimal point unless Shift inverted it.
// Ctrl+Pause is Break (0x03, scan 0x46, extended).
#pragma once

#include <QKeyEvent>

#include <optional>

#include "platform/api/key_numbers.h"

enum class KeySource { kNativeScanCodes, kQtKeyCodes };

// kNativeScanCodes on the xcb and wayland platforms, kQtKeyCodes elsewhere.
KeySource DefaultKeySource();

// The key number of a key press or release; nothing for a key the PC keyboard does not have.
std::optional<KeyNumber> KeyNumberFromEvent(const QKeyEvent& event, KeySource source);
std::optional<KeyNumber> KeyNumberFromEvent(const QKeyEvent& event);

// The bytes a key press types (its text), or an input method's committed text.
TypedBytes TypedBytesFromEvent(const QKeyEvent& event);
TypedBytes TypedBytesFromText(const QString& text);

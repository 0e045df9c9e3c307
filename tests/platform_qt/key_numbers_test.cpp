/*
 * Checks how Qt key events turn into key numbers and how typed text turns into GBK bytes. One
 * table of keys drives two tests: the first gives each event its native keycode, the second leaves
 * it out so that the number must come from the Qt key code alone. The remaining tests cover keys
 * that have no number and text that GBK cannot hold.
 */
#include "platform/qt/qt_key_numbers.h"

#include <gtest/gtest.h>
#include <QInputMethodEvent>

#include <cstdio>

namespace {

// One key event and the number it must give. A new row is picked up by both table tests, so its
// expected number has to hold with and without a native code, unless its label starts with "right
// ".
struct KeyCase {
    // Shown when a check fails, and also read by FromQtKeyCodes, which skips labels that begin
    // with "right ".
    const char* what;
    QEvent::Type type;
    // The Qt code after NumLock and Shift have acted, so the same pad key appears as Key_7 in some
    // rows and as Key_Home in others.
    int key;
    Qt::KeyboardModifiers modifiers;
    quint32 xkbKeycode;  // evdev + 8; 0 for an event without a native code
    bool autoRepeat;
    // The low byte is the virtual key and the next byte the scan code; above them 0x10000 marks an
    // extended key, 0x20000 Ctrl, 0x40000 Shift, 0x80000 Alt and 0x100000 auto-repeat. For "a",
    // keycode 38 - 8 = 0x1E and the key is 0x41, giving 0x1E41. Auto-repeated Down is 0x100000 +
    // 0x10000 + 0x5028 = 0x115028.
    KeyNumber expected;
};

constexpr auto P = QEvent::KeyPress;
// A release sets no bit of its own: left Shift released is plain 0x2A10, while pressed it is
// 0x42A10 because Shift is then down.
constexpr auto R = QEvent::KeyRelease;
constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;
constexpr Qt::KeyboardModifiers kPad = Qt::KeypadModifier;
const Qt::KeyboardModifiers kShift = Qt::ShiftModifier;
const Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
const Qt::KeyboardModifiers kAlt = Qt::AltModifier;

// Keycodes as an X server with the evdev rules sends them.
const KeyCase kCases[] = {
    {"a", P, Qt::Key_A, kNone, 38, false, 0x1E41},
    {"Shift+A", P, Qt::Key_A, kShift, 38, false, 0x41E41},
    {"0", P, Qt::Key_0, kNone, 19, false, 0x0B30},
    {"Shift+1 (!)", P, Qt::Key_Exclam, kShift, 10, false, 0x40231},
    {"F1", P, Qt::Key_F1, kNone, 67, false, 0x3B70},
    {"F10", P, Qt::Key_F10, kNone, 76, false, 0x4479},
    {"F11", P, Qt::Key_F11, kNone, 95, false, 0x577A},
    {"F12", P, Qt::Key_F12, kNone, 96, false, 0x587B},
    {"Esc", P, Qt::Key_Escape, kNone, 9, false, 0x011B},
    {"Enter", P, Qt::Key_Return, kNone, 36, false, 0x1C0D},
    {"Space", P, Qt::Key_Space, kNone, 65, false, 0x3920},
    {"BackSpace", P, Qt::Key_Backspace, kNone, 22, false, 0x0E08},
    {"Shift+Tab", P, Qt::Key_Backtab, kShift, 23, false, 0x40F09},
    {"backquote", P, Qt::Key_QuoteLeft, kNone, 49, false, 0x29C0},
    {"| (backslash key)", P, Qt::Key_Backslash, kNone, 51, false, 0x2BDC},
    {"Ctrl+K", P, Qt::Key_K, kCtrl, 45, false, 0x2254B},
    {"Ctrl+Shift+V", P, Qt::Key_V, kCtrl | kShift, 55, false, 0x62F56},
    {"Alt+X", P, Qt::Key_X, kAlt, 53, false, 0x82D58},
    {"Ctrl+Alt+Shift+F5", P, Qt::Key_F5, kCtrl | kAlt | kShift, 71, false, 0xE3F74},
    {"Down, auto-repeated", P, Qt::Key_Down, kNone, 116, true, 0x115028},
    {"a, auto-repeated", P, Qt::Key_A, kNone, 38, true, 0x101E41},
    {"Home (extended)", P, Qt::Key_Home, kNone, 110, false, 0x14724},
    {"Shift+Insert (extended)", P, Qt::Key_Insert, kShift, 118, false, 0x5522D},
    {"Delete", P, Qt::Key_Delete, kNone, 119, false, 0x1532E},
    {"Pad7, NumLock on", P, Qt::Key_7, kPad, 79, false, 0x4767},
    {"Pad7, NumLock off", P, Qt::Key_Home, kPad, 79, false, 0x4724},
    {"Shift+Pad7, NumLock on", P, Qt::Key_Home, kPad | kShift, 79, false, 0x4724},
    {"Shift+Pad7, NumLock off", P, Qt::Key_7, kPad | kShift, 79, false, 0x44724},
    {"Pad5, NumLock off", P, Qt::Key_Clear, kPad, 84, false, 0x4C0C},
    {"Pad0, NumLock on", P, Qt::Key_0, kPad, 90, false, 0x5260},
    {"Pad., NumLock off", P, Qt::Key_Delete, kPad, 91, false, 0x532E},
    {"Pad*", P, Qt::Key_Asterisk, kPad, 63, false, 0x376A},
    {"Pad-", P, Qt::Key_Minus, kPad, 82, false, 0x4A6D},
    {"Pad/", P, Qt::Key_Slash, kPad, 106, false, 0x1356F},
    {"PadEnter", P, Qt::Key_Enter, kPad, 104, false, 0x11C0D},
    {"NumLock", P, Qt::Key_NumLock, kNone, 77, false, 0x14590},
    {"Pause", P, Qt::Key_Pause, kNone, 127, false, 0x4513},
    {"Ctrl+Pause is Break", P, Qt::Key_Pause, kCtrl, 127, false, 0x34603},
    // A modifier key's own event is made with the state before it, as the window system reports it; Qt
    // gives the state after it, which is what the key number holds.
    {"left Alt alone", P, Qt::Key_Alt, kNone, 64, false, 0x83812},
    {"right Alt alone", P, Qt::Key_Alt, kNone, 108, false, 0x93812},
    {"left Shift released", R, Qt::Key_Shift, kShift, 50, false, 0x2A10},
    {"right Shift released", R, Qt::Key_Shift, kShift, 62, false, 0x3610},
    {"right Ctrl", P, Qt::Key_Control, kNone, 105, false, 0x31D11},
    {"Shift pressed", P, Qt::Key_Shift, kNone, 50, false, 0x42A10},
};

// Passing false puts 0 in place of the native keycode, which is how an event without one looks.
// The text is left empty in both cases, so the number cannot depend on it.
QKeyEvent MakeEvent(const KeyCase& c, bool native) {
    return QKeyEvent(c.type, c.key, c.modifiers, native ? c.xkbKeycode : 0, 0, 0, QString(), c.autoRepeat);
}

}  // namespace

TEST(QtKeyNumbers, FromNativeScanCodes) {
    for (const KeyCase& c : kCases) {
        QKeyEvent event = MakeEvent(c, true);
        std::optional<KeyNumber> number = KeyNumberFromEvent(event, KeySource::kNativeScanCodes);
        // An assertion rather than an expectation, because the next line dereferences the
        // optional; a key without a number ends the test here.
        ASSERT_TRUE(number.has_value()) << c.what;
        EXPECT_EQ(*number, c.expected) << c.what << ": 0x" << std::hex << *number;
    }
}

// Without native codes every key with a Qt code of its own comes out the same; the sides of Shift, Ctrl and
// Alt cannot be told apart there and read as the left ones.
TEST(QtKeyNumbers, FromQtKeyCodes) {
    for (const KeyCase& c : kCases) {
        const std::string what = c.what;
        // The right-hand keys expect numbers that only a native code can give, such as 0x3610 for
        // right Shift, where the Qt code leads to the left key's 0x2A10.
        if (what.rfind("right ", 0) == 0) {
            continue;
        }
        QKeyEvent event = MakeEvent(c, false);
        std::optional<KeyNumber> number = KeyNumberFromEvent(event, KeySource::kQtKeyCodes);
        ASSERT_TRUE(number.has_value()) << c.what;
        EXPECT_EQ(*number, c.expected) << c.what << ": 0x" << std::hex << *number;
    }
    // Stands in for the skipped rows: a release with no hint of its side reads as left Shift, and
    // the Shift bit is clear although the event carries ShiftModifier.
    QKeyEvent rightShift(QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_EQ(KeyNumberFromEvent(rightShift, KeySource::kQtKeyCodes), std::optional<KeyNumber>(0x2A10));
    // A native event of a source that has no native codes falls back to the Qt code.
    QKeyEvent synthetic(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    EXPECT_EQ(KeyNumberFromEvent(synthetic, KeySource::kNativeScanCodes), std::optional<KeyNumber>(0x3B70));
}

TEST(QtKeyNumbers, KeysThePcKeyboardLacksHaveNoNumber) {
    QKeyEvent media(QEvent::KeyPress, Qt::Key_VolumeUp, Qt::NoModifier);
    EXPECT_EQ(KeyNumberFromEvent(media, KeySource::kQtKeyCodes), std::nullopt);
    // Here a native code is present but belongs to no key of the PC keyboard, so the result is
    // empty as well, not a number made up from the code.
    QKeyEvent unknownCode(QEvent::KeyPress, Qt::Key_VolumeUp, Qt::NoModifier, 123 + 8, 0, 0);
    EXPECT_EQ(KeyNumberFromEvent(unknownCode, KeySource::kNativeScanCodes), std::nullopt);
}

TEST(QtKeyNumbers, TypedTextBecomesGbkBytes) {
    QInputMethodEvent commit;
    // Composed text arrives as a commit string, not as key presses. The two Chinese characters
    // take two bytes each, and the comma and "a" stay single ASCII bytes.
    commit.setCommitString(QStringLiteral("中文,a"));
    TypedBytes typed = TypedBytesFromText(commit.commitString());
    EXPECT_EQ(typed.bytes, "\xd6\xd0\xce\xc4,a");
    EXPECT_EQ(typed.unencodable, 0);

    // The emoji is two UTF-16 units in the QString but counts as one unencodable character. It is
    // left out with no substitute byte, and the carriage return after it is kept.
    TypedBytes withEmoji = TypedBytesFromText(QStringLiteral("表😀\r"));
    EXPECT_EQ(withEmoji.bytes, "\xb1\xed\r");
    EXPECT_EQ(withEmoji.unencodable, 1);

    // For a key event the bytes come from its text, so Shift+A gives a capital "A".
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier, QStringLiteral("A"));
    EXPECT_EQ(TypedBytesFromEvent(key).bytes, "A");
}

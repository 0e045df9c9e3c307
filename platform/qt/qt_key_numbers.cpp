/*
 * Turns a Qt key event into a key number in two steps. First the key's row is found in one
 * constant table, by evdev code where the platform gives native codes and otherwise by Qt key
 * code; then the row's virtual key is adjusted for Ctrl+Pause and for NumLock before MakeKeyNumber
 * combines it with the modifiers. The bytes a key types take a separate path, from the event's
 * text alone. The only state is an index of the table, built on first use.
 */
#include "platform/qt/qt_key_numbers.h"

#include <QGuiApplication>

#include <array>
#include <span>

namespace {

// One key of the PC keyboard. `qtKey` and `qtOtherKey` are the Qt codes it produces (unshifted and shifted
// or, on the keypad, with NumLock on and off); `navigationKey` is the virtual key of a keypad key without
// NumLock (0 elsewhere).
struct KeyRow {
    // Index of the row in RowByEvdev, so it must be unique: of two rows with the same code, the
    // later would hide the earlier.
    std::uint8_t evdev;
    std::uint8_t scanCode;
    // Tells apart keys that share a scan code: keypad 7 and the separate Home key are both 0x47,
    // and only Home is extended.
    bool extended;
    std::uint8_t virtualKey;
    // Any value but 0 also marks the row as one whose virtual key depends on NumLock.
    std::uint8_t navigationKey;
    // Separates rows with the same Qt code, such as the two 7 keys, both Qt::Key_7.
    bool keypad;
    int qtKey;
    int qtOtherKey;
};

// For these keys the evdev code is the scan code itself: A is 30, which is scan 0x1E.
constexpr KeyRow Main(std::uint8_t evdev, std::uint8_t vk, int qtKey, int qtOtherKey = 0) {
    return KeyRow{evdev, evdev, false, vk, 0, false, qtKey, qtOtherKey};
}
// Past the main block the two codes part, so the scan code is given separately: Up is evdev 103
// but scan 0x48.
constexpr KeyRow Extended(std::uint8_t evdev, std::uint8_t scan, std::uint8_t vk, int qtKey,
                          int qtOtherKey = 0) {
    return KeyRow{evdev, scan, true, vk, 0, false, qtKey, qtOtherKey};
}
constexpr KeyRow Pad(std::uint8_t evdev, std::uint8_t numVk, std::uint8_t navVk, int numKey, int navKey) {
    return KeyRow{evdev, evdev, false, numVk, navVk, true, numKey, navKey};
}
// Keypad keys that NumLock does not change. Enter and slash are extended, the other three are not,
// hence the parameter.
constexpr KeyRow PadOperator(std::uint8_t evdev, std::uint8_t scan, bool extended, std::uint8_t vk,
                             int qtKey) {
    return KeyRow{evdev, scan, extended, vk, 0, true, qtKey, 0};
}

// No two rows share an evdev code, and no two with the same `keypad` value share a nonzero Qt
// code, so both searches have one answer; a new row must keep to that. Rows with 0 as their Qt
// code can be found by evdev code only.
const KeyRow kKeyRows[] = {
    Main(1, 0x1B, Qt::Key_Escape),
    Main(2, '1', Qt::Key_1, Qt::Key_Exclam),
    Main(3, '2', Qt::Key_2, Qt::Key_At),
    Main(4, '3', Qt::Key_3, Qt::Key_NumberSign),
    Main(5, '4', Qt::Key_4, Qt::Key_Dollar),
    Main(6, '5', Qt::Key_5, Qt::Key_Percent),
    Main(7, '6', Qt::Key_6, Qt::Key_AsciiCircum),
    Main(8, '7', Qt::Key_7, Qt::Key_Ampersand),
    Main(9, '8', Qt::Key_8, Qt::Key_Asterisk),
    Main(10, '9', Qt::Key_9, Qt::Key_ParenLeft),
    Main(11, '0', Qt::Key_0, Qt::Key_ParenRight),
    Main(12, 0xBD, Qt::Key_Minus, Qt::Key_Underscore),
    Main(13, 0xBB, Qt::Key_Equal, Qt::Key_Plus),
    Main(14, 0x08, Qt::Key_Backspace),
    Main(15, 0x09, Qt::Key_Tab, Qt::Key_Backtab),
    Main(16, 'Q', Qt::Key_Q),
    Main(17, 'W', Qt::Key_W),
    Main(18, 'E', Qt::Key_E),
    Main(19, 'R', Qt::Key_R),
    Main(20, 'T', Qt::Key_T),
    Main(21, 'Y', Qt::Key_Y),
    Main(22, 'U', Qt::Key_U),
    Main(23, 'I', Qt::Key_I),
    Main(24, 'O', Qt::Key_O),
    Main(25, 'P', Qt::Key_P),
    Main(26, 0xDB, Qt::Key_BracketLeft, Qt::Key_BraceLeft),
    Main(27, 0xDD, Qt::Key_BracketRight, Qt::Key_BraceRight),
    Main(28, 0x0D, Qt::Key_Return),
    Main(29, 0x11, Qt::Key_Control),
    Main(30, 'A', Qt::Key_A),
    Main(31, 'S', Qt::Key_S),
    Main(32, 'D', Qt::Key_D),
    Main(33, 'F', Qt::Key_F),
    Main(34, 'G', Qt::Key_G),
    Main(35, 'H', Qt::Key_H),
    Main(36, 'J', Qt::Key_J),
    Main(37, 'K', Qt::Key_K),
    Main(38, 'L', Qt::Key_L),
    Main(39, 0xBA, Qt::Key_Semicolon, Qt::Key_Colon),
    Main(40, 0xDE, Qt::Key_Apostrophe, Qt::Key_QuoteDbl),
    Main(41, 0xC0, Qt::Key_QuoteLeft, Qt::Key_AsciiTilde),
    Main(42, 0x10, Qt::Key_Shift),
    Main(43, 0xDC, Qt::Key_Backslash, Qt::Key_Bar),
    Main(44, 'Z', Qt::Key_Z),
    Main(45, 'X', Qt::Key_X),
    Main(46, 'C', Qt::Key_C),
    Main(47, 'V', Qt::Key_V),
    Main(48, 'B', Qt::Key_B),
    Main(49, 'N', Qt::Key_N),
    Main(50, 'M', Qt::Key_M),
    Main(51, 0xBC, Qt::Key_Comma, Qt::Key_Less),
    Main(52, 0xBE, Qt::Key_Period, Qt::Key_Greater),
    Main(53, 0xBF, Qt::Key_Slash, Qt::Key_Question),
    Main(54, 0x10, 0),  // right Shift: found by its code only
    PadOperator(55, 0x37, false, 0x6A, Qt::Key_Asterisk),
    Main(56, 0x12, Qt::Key_Alt),
    Main(57, 0x20, Qt::Key_Space),
    Main(58, 0x14, Qt::Key_CapsLock),
    Main(59, 0x70, Qt::Key_F1),
    Main(60, 0x71, Qt::Key_F2),
    Main(61, 0x72, Qt::Key_F3),
    Main(62, 0x73, Qt::Key_F4),
    Main(63, 0x74, Qt::Key_F5),
    Main(64, 0x75, Qt::Key_F6),
    Main(65, 0x76, Qt::Key_F7),
    Main(66, 0x77, Qt::Key_F8),
    Main(67, 0x78, Qt::Key_F9),
    Main(68, 0x79, Qt::Key_F10),
    Extended(69, 0x45, 0x90, Qt::Key_NumLock),
    Main(70, 0x91, Qt::Key_ScrollLock),
    Pad(71, 0x67, 0x24, Qt::Key_7, Qt::Key_Home),
    Pad(72, 0x68, 0x26, Qt::Key_8, Qt::Key_Up),
    Pad(73, 0x69, 0x21, Qt::Key_9, Qt::Key_PageUp),
    PadOperator(74, 0x4A, false, 0x6D, Qt::Key_Minus),
    Pad(75, 0x64, 0x25, Qt::Key_4, Qt::Key_Left),
    Pad(76, 0x65, 0x0C, Qt::Key_5, Qt::Key_Clear),
    Pad(77, 0x66, 0x27, Qt::Key_6, Qt::Key_Right),
    PadOperator(78, 0x4E, false, 0x6B, Qt::Key_Plus),
    Pad(79, 0x61, 0x23, Qt::Key_1, Qt::Key_End),
    Pad(80, 0x62, 0x28, Qt::Key_2, Qt::Key_Down),
    Pad(81, 0x63, 0x22, Qt::Key_3, Qt::Key_PageDown),
    Pad(82, 0x60, 0x2D, Qt::Key_0, Qt::Key_Insert),
    Pad(83, 0x6E, 0x2E, Qt::Key_Period, Qt::Key_Delete),
    Main(86, 0xE2, 0),  // the extra key of European keyboards
    Main(87, 0x7A, Qt::Key_F11),
    Main(88, 0x7B, Qt::Key_F12),
    PadOperator(96, 0x1C, true, 0x0D, Qt::Key_Enter),
    Extended(97, 0x1D, 0x11, 0),  // right Ctrl
    PadOperator(98, 0x35, true, 0x6F, Qt::Key_Slash),
    Extended(99, 0x37, 0x2C, Qt::Key_Print),
    Extended(100, 0x38, 0x12, Qt::Key_AltGr),
    Extended(102, 0x47, 0x24, Qt::Key_Home),
    Extended(103, 0x48, 0x26, Qt::Key_Up),
    Extended(104, 0x49, 0x21, Qt::Key_PageUp),
    Extended(105, 0x4B, 0x25, Qt::Key_Left),
    Extended(106, 0x4D, 0x27, Qt::Key_Right),
    Extended(107, 0x4F, 0x23, Qt::Key_End),
    Extended(108, 0x50, 0x28, Qt::Key_Down),
    Extended(109, 0x51, 0x22, Qt::Key_PageDown),
    Extended(110, 0x52, 0x2D, Qt::Key_Insert),
    Extended(111, 0x53, 0x2E, Qt::Key_Delete),
    KeyRow{119, 0x45, false, 0x13, 0, false, Qt::Key_Pause, 0},  // scan 0x45 like NumLock, not extended
    Extended(125, 0x5B, 0x5B, Qt::Key_Meta),
    Extended(126, 0x5C, 0x5C, 0),  // right Windows key
    Extended(127, 0x5D, 0x5D, Qt::Key_Menu),
};

constexpr std::uint8_t kPauseEvdev = 119;
constexpr PcKey kBreakKey{0x03, 0x46, true};

const KeyRow* RowByEvdev(std::uint32_t evdev) {
    // Codes without a row stay null in the index, and codes of 256 or more are refused before it
    // is read.
    static const std::array<const KeyRow*, 256> byEvdev = [] {
        std::array<const KeyRow*, 256> table{};
        for (const KeyRow& row : kKeyRows) {
            table[row.evdev] = &row;
        }
        return table;
    }();
    return evdev < byEvdev.size() ? byEvdev[evdev] : nullptr;
}

const KeyRow* RowByQtKey(int key, bool keypad) {
    if (key == Qt::Key_Comma && keypad) {
        key = Qt::Key_Period;  // the decimal key of locales with a decimal comma
    }
    for (const KeyRow& row : kKeyRows) {
        // Most rows have 0 as their second Qt code, so without the test for 0 an event with no
        // known key would match the first of them.
        if (row.keypad == keypad && key != 0 && (row.qtKey == key || row.qtOtherKey == key)) {
            return &row;
        }
    }
    return nullptr;
}

bool IsNumericPadKey(int key) {
    // Gets the event's own key, in which a decimal comma has not been turned into a period, so
    // both are accepted.
    return (key >= Qt::Key_0 && key <= Qt::Key_9) || key == Qt::Key_Period || key == Qt::Key_Comma;
}

}  // namespace

KeySource DefaultKeySource() {
    const QString platform = QGuiApplication::platformName();
    // A prefix test, because the Wayland platform goes by several names, such as "wayland-egl".
    return platform == QStringLiteral("xcb") || platform.startsWith(QStringLiteral("wayland"))
               ? KeySource::kNativeScanCodes
               : KeySource::kQtKeyCodes;
}

std::optional<KeyNumber> KeyNumberFromEvent(const QKeyEvent& event) {
    return KeyNumberFromEvent(event, DefaultKeySource());
}

std::optional<KeyNumber> KeyNumberFromEvent(const QKeyEvent& event, KeySource source) {
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    KeyState state{modifiers.testFlag(Qt::ControlModifier), modifiers.testFlag(Qt::ShiftModifier),
                   modifiers.testFlag(Qt::AltModifier), event.isAutoRepeat()};
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    const KeyRow* row = nullptr;
    const quint32 native = event.nativeScanCode();
    // Keycodes start 8 above evdev: 38 gives 30, the A row. A value of 8 or less holds no evdev
    // code, and the subtraction would wrap around below 8, so such events go by Qt key. A native
    // code that has no row gives no key number; the Qt key is not tried then.
    if (source == KeySource::kNativeScanCodes && native > 8) {
        row = RowByEvdev(native - 8);
    } else {
        row = RowByQtKey(event.key(), keypad);
        if (row == nullptr) {
            // The keypad flag is a preference, not a condition: F1 reported with the flag has no
            // keypad row and is found here as the main key.
            row = RowByQtKey(event.key(), !keypad);
        }
    }
    if (row == nullptr) {
        return std::nullopt;
    }
    // Pause and Break are one physical key and share one row, so the Ctrl form is replaced here.
    // Ctrl stays set in the state.
    if (row->evdev == kPauseEvdev && state.ctrl) {
        return MakeKeyNumber(kBreakKey, state);
    }
    PcKey key{row->virtualKey, row->scanCode, row->extended};
    if (row->navigationKey != 0) {
        const bool numeric = IsNumericPadKey(event.key());
        // Shift inverts NumLock, so the two together tell its state. For keypad 7: a digit without
        // Shift means on (0x67); Home without Shift means off (0x24); Home with Shift means on,
        // giving 0x24 with Shift removed; a digit with Shift means off, giving 0x24 with Shift
        // kept. The scan code stays 0x47 in all four.
        const bool numLock = numeric != state.shift;
        if (!numLock) {
            key.virtualKey = row->navigationKey;
        } else if (state.shift) {
            key.virtualKey = row->navigationKey;
            state.shift = false;
        }
    }
    return MakeKeyNumber(key, state);
}

TypedBytes TypedBytesFromText(const QString& text) {
    // Kept in a variable because the view passed on points into it. The length goes along, so a
    // NUL character in the text does not cut it short.
    QByteArray utf8 = text.toUtf8();
    return EncodeTypedText(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

TypedBytes TypedBytesFromEvent(const QKeyEvent& event) {
    // The text already reflects layout and modifiers, so the key table plays no part; a key that
    // types nothing passes an empty text.
    return TypedBytesFromText(event.text());
}

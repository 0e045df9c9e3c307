/*
 * Moves numbers in and out of edit controls as text. The setters format a value and pass it to
 * WriteIfChanged; the getters parse whatever text is there, so the user's typing and the program's
 * own writes are read alike. Parsing stops at the first character that does not fit, which is why
 * the unit after a length needs no removal.
 */
#include "controls/value_edit.h"

#include <climits>

#include "controls/control_messages.h"
#include "textlib/units.h"

namespace {

constexpr const char* kMillimetres = " \xba\xc1\xc3\xd7";  // " 毫米"

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Writes the text when it differs from the current one, and selects it all.
void WriteIfChanged(DialogControl& control, const std::string& text, int* writing) {
    // A control without a parent is left unwritten, since the selection is set through the parent.
    Dialog* parent = control.GetParent();
    if (!parent || control.GetWindowText() == text) {
        return;
    }
    // The mark covers both the write and the selection, so notifications sent during either call
    // see it.
    if (writing) {
        *writing = 1;
    }
    control.SetWindowText(text);
    parent->SetSel(control.GetDlgCtrlID(), 0, -1);
    if (writing) {
        *writing = 0;
    }
}

// A click that brought the focus from another control selects the whole text.
void SelectAllAfterClick(DialogControl& control, bool hadFocus) {
    // A click inside an edit that already had the focus keeps the caret where the user put it.
    if (!hadFocus && control.HasFocus()) {
        control.GetParent()->SetSel(control.GetDlgCtrlID(), 0, -1);
    }
}

}  // namespace

int AtoI(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        value = value * 10 + (text[i] - '0');
        // The cap is one above INT_MAX so that "-2147483648" still comes out exact, while
        // "99999999999" ends as INT_MAX. Capping at each digit keeps the long long from
        // overflowing on very long texts.
        if (value > static_cast<long long>(INT_MAX) + 1) {
            value = static_cast<long long>(INT_MAX) + 1;
        }
    }
    value = negative ? -value : value;
    if (value > INT_MAX) {
        return INT_MAX;
    }
    return static_cast<int>(value < INT_MIN ? INT_MIN : value);
}

int ParseTenths(std::string_view text) {
    std::size_t i = 0;
    long long n = 0;
    while (i < text.size() && IsDigit(text[i])) {
        n = n * 10 + (text[i] - '0');
        if (n > INT_MAX / 10) {
            n = INT_MAX / 10;  // larger texts saturate rather than overflow
        }
        ++i;
    }
    // Unlike AtoI, a leading blank or sign is not skipped, so " 12" and "-5" give 0.
    if (i == 0) {
        return 0;
    }
    int tenths = static_cast<int>(n) * 10;
    // "12.57" gives 120 + 5 = 125: further decimals are dropped, not rounded. "12." stays 120.
    if (i + 1 < text.size() && text[i] == '.' && IsDigit(text[i + 1])) {
        tenths += text[i + 1] - '0';
    }
    return tenths;
}

void CValueEdit::Write(const std::string& text) {
    WriteIfChanged(*this, text, &m_bWriting);
}

void CValueEdit::SetTenthMM(int value) {
    Write(FormatTenths(value) + kMillimetres);
}

void CValueEdit::SetInt(int value) {
    Write(std::to_string(value));
}

int CValueEdit::GetInt() const {
    return AtoI(GetWindowText());
}

int CValueEdit::GetTenths() const {
    return ParseTenths(GetWindowText());
}

void CValueEdit::OnLButtonDown(Point p) {
    // Must be read before the default handling, which can move the focus here.
    bool hadFocus = HasFocus();
    DefaultLButtonDown(p);
    SelectAllAfterClick(*this, hadFocus);
}

void CNumberEdit::SetInt(int value) {
    // The empty text reads back as 0 through GetInt. No writing mark is passed, so the parent
    // cannot tell these writes from typing.
    WriteIfChanged(*this, value == 0 ? std::string() : std::to_string(value), nullptr);
}

int CNumberEdit::GetInt() const {
    return AtoI(GetWindowText());
}

void CNumberEdit::OnLButtonDown(Point p) {
    bool hadFocus = HasFocus();
    DefaultLButtonDown(p);
    SelectAllAfterClick(*this, hadFocus);
}

bool CNumberEdit::PreTranslateKey(int virtualKey) {
    if (virtualKey != VK_RETURN || !GetParent()) {
        return false;
    }
    // The window handle tells the parent which edit the Enter came from.
    GetParent()->HandleMessage(Message{PressReturnKeyMessage(), WindowHandle(), 0});
    return true;
}

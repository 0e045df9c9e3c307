// Value edits: CValueEdit shows an integer or a length in tenths of a millimetre ("12.5 毫米"); CNumberEdit
// an integer that reports Enter to its parent with "PressReturnKey". Both write only when the text changes
// and select their whole text when clicked into from another control.
#pragma once

#include <string>

#include "platform/api/dialog.h"

class CValueEdit : public DialogControl {
public:
    // "210 毫米" for 2100, "210.5 毫米" for 2105.
    void SetTenthMM(int value);
    void SetInt(int value);
    int GetInt() const;
    // The leading digits n, then n x 10 + the first decimal after a '.', else n x 10; a text that does not
    // start with a digit gives 0.
    int GetTenths() const;

    void OnLButtonDown(Point p) override;

    // 1 while the control writes its own text, so that the parent's change handlers can ignore the writes.
    int m_bWriting = 0;

private:
    void Write(const std::string& text);
};

class CNumberEdit : public DialogControl {
public:
    // "%d", or an empty text for 0.
    void SetInt(int value);
    int GetInt() const;

    void OnLButtonDown(Point p) override;
    bool PreTranslateKey(int virtualKey) override;
};

// The leading decimal number of a text, as atoi reads it (blanks and a sign first; 0 when none).
int AtoI(std::string_view text);
// The tenths of a text read as CValueEdit::GetTenths does.
int ParseTenths(std::string_view text);

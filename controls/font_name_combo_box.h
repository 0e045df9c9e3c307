#pragma once
// The font-name combo box of the print font dialog: the installed scalable font families by the names a font
// mapping can store (platform/api/font_families.h), kept sorted by the combo.

#include <string_view>

#include "platform/api/dialog.h"
#include "platform/api/font_families.h"

class CFontNameComboBox : public DialogControl {
public:
    // Empties the combo and lists the families of the mode (kChinese: those covering Simplified Chinese,
    // kAll: every one) through the font engine of the installed graphics; nothing without one.
    void Fill(FontListMode mode);
    // The first item that begins with the face name, ASCII letters compared without case; -1 when none does.
    int FindPrefix(std::string_view face) const;
};

// True when `text` begins with `prefix`, ASCII letters compared without case, double-byte characters
// compared whole (GBK).
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix);

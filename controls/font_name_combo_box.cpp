/*
 * Fills and searches a combo box through its parent dialog, addressing the items by control id.
 * Without a parent, Fill does nothing and FindPrefix finds nothing.
 */
#include "controls/font_name_combo_box.h"

#include <cctype>
#include <string>

#include "platform/api/graphics.h"
#include "textlib/char_class.h"

void CFontNameComboBox::Fill(FontListMode mode) {
    Dialog* parent = GetParent();
    if (parent == nullptr) {
        return;
    }
    // Emptied before the graphics check, so that no old names stay behind when there is no font
    // engine.
    parent->ResetContent(GetDlgCtrlID());
    if (!HasGraphics()) {
        return;
    }
    for (const std::string& name : FontFamilyNames(GetGraphics().Fonts(), mode)) {
        // A negative result means the name was not added; the names before it stay listed.
        if (parent->AddString(GetDlgCtrlID(), name) < 0) {
            break;
        }
    }
}

int CFontNameComboBox::FindPrefix(std::string_view face) const {
    const Dialog* parent = GetParent();
    if (parent == nullptr) {
        return -1;
    }
    const int count = parent->GetCount(GetDlgCtrlID());
    for (int i = 0; i < count; ++i) {
        // An empty face name is a prefix of everything and so finds item 0 of a filled combo.
        if (StartsWithIgnoringCase(parent->GetItemString(GetDlgCtrlID(), i), face)) {
            return i;
        }
    }
    return -1;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (prefix.size() > text.size()) {
        return false;
    }
    std::size_t i = 0;
    while (i < prefix.size()) {
        const auto byte = static_cast<unsigned char>(prefix[i]);
        // The pair is compared exactly because the second byte of a GBK character can have the
        // value of an ASCII letter; folding its case would make two different characters equal.
        if (IsLeadByte(byte) && i + 1 < prefix.size()) {
            if (prefix.substr(i, 2) != text.substr(i, 2)) {
                return false;
            }
            i += 2;
            continue;
        }
        if (std::tolower(byte) != std::tolower(static_cast<unsigned char>(text[i]))) {
            return false;
        }
        ++i;
    }
    return true;
}

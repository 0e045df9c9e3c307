/*
 * Routes typed characters and Alt combinations into SelectByKey, which looks up the item through
 * the parent dialog, selects it and notifies the parent. Without a parent or a match nothing
 * changes and the result is false.
 */
#include "controls/type_ahead_list_box.h"

#include <cctype>
#include <string>

#include "controls/control_messages.h"
#include "platform/api/key_state.h"

namespace {

bool IsKeyLetter(int key) {
    return (key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z') || (key >= 'a' && key <= 'z');
}

}  // namespace

int FindTypeAheadItem(const Dialog& dialog, int listId, int key) {
    if (!IsKeyLetter(key)) {
        return -1;
    }
    const int count = dialog.GetCount(listId);
    for (int i = 0; i < count; ++i) {
        const std::string text = dialog.GetItemString(listId, i);
        // An item "S:" with nothing after the colon is passed over. The cast is needed because GBK
        // bytes can be negative as char, which toupper does not accept.
        if (text.size() > 2 && std::toupper(static_cast<unsigned char>(text[0])) == std::toupper(key) &&
            (text[1] == ':' || text[1] == '.')) {
            return i;
        }
    }
    return -1;
}

bool CTypeAheadListBox::SelectByKey(int key) {
    Dialog* parent = GetParent();
    if (parent == nullptr) {
        return false;
    }
    const int index = FindTypeAheadItem(*parent, GetDlgCtrlID(), key);
    if (index < 0) {
        return false;
    }
    // The selection is set before the message, so a parent that reads it in its handler sees the
    // new item.
    parent->SetCurSel(GetDlgCtrlID(), index);
    parent->HandleMessage(Message{CharChangeSelMessage(), static_cast<std::uintptr_t>(index), 0});
    return true;
}

bool CTypeAheadListBox::OnChar(int character) {
    return SelectByKey(character);
}

bool CTypeAheadListBox::PreTranslateKey(int virtualKey) {
    return IsAltHeld() && SelectByKey(virtualKey);
}

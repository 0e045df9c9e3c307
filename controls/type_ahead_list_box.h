#pragma once
// A list box whose items carry a key letter: "S:宋体", "A:大理石", "0:变宽西体0". Typing a letter or digit, or
// Alt with it, selects the first item that begins with it (either case) followed by ':' or '.', and tells the
// parent with "CharChangeSel" (the index); the parent usually takes that as the user's choice.

#include <string_view>

#include "platform/api/dialog.h"

// The index of the first item of more than two bytes whose first byte is the key (letters compared without
// case) and whose second is ':' or '.'; -1 when none is, or the key is not '0'-'9', 'A'-'Z' or 'a'-'z'.
int FindTypeAheadItem(const Dialog& dialog, int listId, int key);

class CTypeAheadListBox : public DialogControl {
public:
    // Selects the item the key names and sends "CharChangeSel" to the parent; true when one was selected.
    bool SelectByKey(int key);

    bool OnChar(int character) override;
    // Alt with a letter or digit.
    bool PreTranslateKey(int virtualKey) override;
};

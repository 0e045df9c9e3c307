#pragma once
// The base of every flat-button picker: a dialog whose flat buttons carry grid tags in their captions ('^',
// a row digit and a column digit). The arrow keys, Home and End move the focus across the grid by those tags
// (the buttons report them with "ArrowMove"), and only one button of the grid looks hot at a time
// ("FlatAllButton").

#include <vector>

#include "controls/flat_button.h"
#include "platform/api/dialog.h"

class CButtonGridDlg : public Dialog {
public:
    // The buttons in the dialog's order; the dialog keeps the pointers, the caller keeps the buttons alive.
    CButtonGridDlg(DialogDesc desc, std::vector<CFlatButton*> buttons, MessageTarget* parent = nullptr);

    // The grid tag of button `index`: true with its row and column (1-9 each) when its caption has been
    // analysed, has a '^' and exactly two characters after it.
    bool GetGridPosition(int index, int& row, int& column) const;

private:
    // "ArrowMove": wParam the virtual key, lParam the sender's row x 10 + column.
    std::intptr_t OnArrowMove(int virtualKey, int from);
    // "FlatAllButton": every button but the sender goes back to its normal look.
    std::intptr_t OnFlatAllButton(std::uintptr_t sender);

    std::vector<CFlatButton*> m_buttons;
};

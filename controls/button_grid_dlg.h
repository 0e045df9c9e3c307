#pragma once
// The base of every flat-button picker: a dialog whose flat buttons carry grid tags in their captions ('^',
// a row digit and a column digit). The arrow keys, Home and End move the focus across the grid by those tags
// (the buttons report them with "ArrowMove"), and only one button of the grid looks hot at a time
// ("FlatAllButton").

#include <array>
#include <span>
#include <string>
#include <vector>

#include "controls/flat_button.h"
#include "platform/api/dialog.h"

// One button of a grid layout: its id and its caption with the grid tag.
struct GridButtonSpec {
    int id;
    const char* caption;
};

// The caption of a grid button that is nothing but its grid tag: '^', the row and the column.
std::string GridTagCaption(int row, int column);

// Adds owner-drawn tab-stop buttons placed by their captions' grid tags: the button tagged row r, column c
// goes to origin + ((c - 1) * (width + gap), (r - 1) * (height + gap)), in dialog units. A caption without
// a two-digit tag goes to row 1, column 1.
void AddGridButtons(DialogDesc& desc, std::span<const GridButtonSpec> buttons, Point origin, Size button, int gap);

// The buttons of an array as the grid base takes them.
template <typename Button, std::size_t N>
std::vector<CFlatButton*> GridButtonPointers(std::array<Button, N>& buttons) {
    std::vector<CFlatButton*> pointers;
    pointers.reserve(N);
    for (Button& button : buttons) {
        pointers.push_back(&button);
    }
    return pointers;
}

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

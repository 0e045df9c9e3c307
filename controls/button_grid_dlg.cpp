/*
 * Lays out and navigates a grid of flat buttons whose positions come from digits in their
 * captions, so there is no separate table of coordinates. AddGridButtons turns the tags into
 * control rectangles in a dialog description, and the running dialog reads them again through
 * GetGridPosition when an arrow message arrives. OnArrowMove rebuilds the cells from the current
 * captions and states, searches from the sender's position and focuses the button it finds.
 * OnFlatAllButton walks the same m_buttons list.
 */
#include "controls/button_grid_dlg.h"

#include <algorithm>

#include "controls/control_messages.h"

namespace {

struct GridCell {
    int row = 0;
    int column = 0;
    bool usable = false;
};

// Trailing spaces would break the length test on the tag: "^12 " has to count as "^12". A text of
// nothing but spaces becomes empty.
std::string Trimmed(std::string text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

}  // namespace

// Both numbers must be single digits: (2, 3) gives "^23", but (1, 10) gives "^110", which has
// three characters after '^' and is not accepted as a tag.
std::string GridTagCaption(int row, int column) {
    std::string caption = "^";
    caption += std::to_string(row);
    caption += std::to_string(column);
    return caption;
}

void AddGridButtons(DialogDesc& desc, std::span<const GridButtonSpec> buttons, Point origin, Size button, int gap) {
    for (const GridButtonSpec& spec : buttons) {
        const std::string caption = Trimmed(spec.caption);
        const std::size_t tag = caption.find('^');
        int row = 0;
        int column = 0;
        // The size test also keeps both reads inside the string. "A^23" has its tag at 1 and size
        // 4, giving row 1 and column 2 counted from zero; the clamp puts '0' in the first row or
        // column.
        if (tag != std::string::npos && caption.size() == tag + 3) {
            row = std::max(caption[tag + 1] - '1', 0);
            column = std::max(caption[tag + 2] - '1', 0);
        }
        // With buttons 40 units wide and a gap of 4, zero-based column 2 starts 88 units right of
        // the origin.
        desc.controls.push_back(MakeControl(ControlKind::OwnerButton, spec.id, spec.caption,
                                            origin.x + column * (button.cx + gap),
                                            origin.y + row * (button.cy + gap), button.cx, button.cy,
                                            kStyleTabStop));
    }
}

CButtonGridDlg::CButtonGridDlg(DialogDesc desc, std::vector<CFlatButton*> buttons, MessageTarget* parent)
    : Dialog(std::move(desc), parent), m_buttons(std::move(buttons)) {
    OnMessage(ArrowMoveMessage(), [this](const Message& m) {
        return OnArrowMove(static_cast<int>(m.wParam), static_cast<int>(m.lParam));
    });
    OnMessage(FlatAllButtonMessage(), [this](const Message& m) { return OnFlatAllButton(m.wParam); });
}

bool CButtonGridDlg::GetGridPosition(int index, int& row, int& column) const {
    if (index < 0 || index >= static_cast<int>(m_buttons.size())) {
        return false;
    }
    const CFlatButton* button = m_buttons[static_cast<std::size_t>(index)];
    if (button->m_tagPos < 0) {
        return false;
    }
    const std::string caption = Trimmed(button->GetWindowText());
    const std::size_t at = caption.find('^');
    if (at == std::string::npos || caption.size() != at + 3) {
        return false;
    }
    // The digits stay 1-based here. Both outputs are written before the range test, so a caller
    // may use them only when the result is true.
    row = caption[at + 1] - '0';
    column = caption[at + 2] - '0';
    return row >= 1 && row <= 9 && column >= 1 && column <= 9;
}

std::intptr_t CButtonGridDlg::OnArrowMove(int virtualKey, int from) {
    std::vector<GridCell> cells;
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        GridCell cell;
        // One button without a valid tag stops keyboard movement for the whole dialog.
        if (!GetGridPosition(static_cast<int>(i), cell.row, cell.column)) {
            return 1;
        }
        const int id = m_buttons[i]->GetDlgCtrlID();
        // Unusable buttons stay in the list, so they still count towards the grid's bounds.
        cell.usable = IsItemEnabled(id) && IsItemVisible(id);
        cells.push_back(cell);
    }
    if (cells.empty()) {
        return 1;
    }
    auto [rowLow, rowHigh] = std::minmax_element(
        cells.begin(), cells.end(), [](const GridCell& a, const GridCell& b) { return a.row < b.row; });
    auto [colLow, colHigh] = std::minmax_element(
        cells.begin(), cells.end(), [](const GridCell& a, const GridCell& b) { return a.column < b.column; });
    const int minRow = rowLow->row;
    const int maxRow = rowHigh->row;
    const int minCol = colLow->column;
    const int maxCol = colHigh->column;
    // The first button in the dialog's order on the position: its index, -1 when none, -2 when it is not
    // usable (the move goes on past it).
    auto at = [&](int row, int column) {
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (cells[i].row == row && cells[i].column == column) {
                return cells[i].usable ? static_cast<int>(i) : -2;
            }
        }
        return -1;
    };
    int row = from / 10;
    int column = from % 10;
    int found = -1;
    switch (virtualKey) {
        case VK_END:
        case VK_HOME: {
            // Home scans row by row from the top left, End backwards from the bottom right,
            // because the corner itself may be empty or unusable.
            const bool forward = virtualKey == VK_HOME;
            row = forward ? minRow : maxRow;
            column = forward ? minCol : maxCol;
            while (found < 0 && row >= minRow && row <= maxRow) {
                found = at(row, column);
                if (found >= 0) {
                    break;
                }
                column += forward ? 1 : -1;
                if (column > maxCol || column < minCol) {
                    column = forward ? minCol : maxCol;
                    row += forward ? 1 : -1;
                }
            }
            break;
        }
        case VK_LEFT:
        case VK_RIGHT: {
            const bool forward = virtualKey == VK_RIGHT;
            // Left and Right run through the rows like text: with columns 1 to 3, Right from (1,
            // 3) tries (2, 1). Leaving the first or last row ends the search without wrapping
            // round.
            while (true) {
                column += forward ? 1 : -1;
                if (column > maxCol || column < minCol) {
                    column = forward ? minCol : maxCol;
                    row += forward ? 1 : -1;
                }
                if (row < minRow || row > maxRow) {
                    break;
                }
                found = at(row, column);
                if (found >= 0) {
                    break;
                }
            }
            break;
        }
        case VK_UP:
        case VK_DOWN: {
            const int step = virtualKey == VK_DOWN ? 1 : -1;
            // Up and Down stay in their column, stepping over gaps and unusable buttons.
            for (row += step; row >= minRow && row <= maxRow; row += step) {
                found = at(row, column);
                if (found >= 0) {
                    break;
                }
            }
            break;
        }
        default:
            break;
    }
    // Both -1 and -2 fail this test, so the focus stays where it was.
    if (found >= 0) {
        GotoDlgCtrl(m_buttons[static_cast<std::size_t>(found)]->GetDlgCtrlID());
    }
    return 1;
}

std::intptr_t CButtonGridDlg::OnFlatAllButton(std::uintptr_t sender) {
    for (CFlatButton* button : m_buttons) {
        if (button->WindowHandle() != sender && button->IsAttached()) {
            button->SetState(0);
        }
    }
    return 1;
}

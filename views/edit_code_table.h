#pragma once
// The editing codes both editing windows carry out alike: each runs one document operation at the caret
// inside the window's edit bracket (one undo group from the caret before the operation to the caret after
// it, then the window's repaint). The windows differ only in their bracket and in the hooks below; codes
// that either window handles its own way stay in that window's table.

#include <functional>
#include <string_view>

#include "controls/command_table.h"

class CZOLTDoc;

// Where the caret goes after the bracket: the text window leaves it where it was for the edits its table
// marks so (En-wide, Ins-line); the page window always follows the operation's caret.
enum class CaretAfterEdit { Follow, Stay };

// The operation at the caret: the caret line and byte column in, where the operation leaves the caret out;
// its result is answered.
using CaretOperation = std::function<int(int& line, int& column)>;

// What the shared table needs of the window.
struct EditCodeWindow {
    CZOLTDoc& doc;
    int& repeatCount;
    // The window's edit bracket around the operation; answers the operation's result.
    std::function<int(const CaretOperation& operation, CaretAfterEdit after)> edit;
    // Runs the operation at the caret outside the window's edit bracket (it makes its own undo groups), then
    // moves the caret where the operation leaves it and repaints.
    std::function<void(const CaretOperation& operation)> run;
    // Types a text at the caret as the user would (the date and time dialogs' choice).
    std::function<void(std::string_view text)> insertText;
    // Inserts quick symbol 0 as Last-QSymbol does (the symbol dialog's choice).
    std::function<void()> insertLastSymbol;
    // Label's line found: the text window shows it as its first line from column 0; empty in the page window.
    std::function<void(int line)> showLineFirst;
    // ConvertChars answering 9 (it made code characters) shows the codes before the group is closed.
    bool showMadeCodes = false;
};

enum class EditCodeRun {
    NotTaken,          // the code is not one of the table's
    Done,              // the code ran
    DoneKeepingBlock,  // the code ran and a temporary block stays afterwards
};

EditCodeRun RunSharedEditCode(CommandCode code, const EditCodeWindow& window);

// Auto-Deci: the decimal-places dialog on the document's decimals, which take the answer after OK; a beep
// while the table tools are not installed.
void ChooseDecimals(CZOLTDoc& doc);

// For a table column number above 0, "表格列号=%d" into theStatusMessage.
void PostTableColumnNumber(int column);

#pragma once
// Services the document's own commands need of subsystems that install them at start-up: the print-control
// picker, the place beside a table where a page-level command may stand, and the
// text window's caret for Read-Text and find. Until a hook is installed the command that needs it beeps and
// changes nothing.

#include <functional>

#include "document/print_code_result.h"

class CZOLTDoc;

// Runs the print-control picker for the caret position and returns the code it built (length 0: nothing). A
// command that belongs at the start of the block moves the caret there (line and column are the caller's).
using PrintCodePickerHook = std::function<PrintCodeResult(CZOLTDoc& document, int& line, int& column)>;
// The line of the page range at which a page-level command can stand outside the table or ruled lines around
// the caret line; below 0 when there is none.
using TableBoundaryHook =
    std::function<int(const CZOLTDoc& document, int caretLine, int firstLine, int lastLine)>;
// Puts the caret of the document's first text window with a non-empty client area before the byte column of
// the line and paints the window; nothing when there is no such window.
using TextCaretHook = std::function<void(CZOLTDoc& document, int line, int column)>;
// Shows a found match in the document's first visible text window: code characters are switched visible when
// the match starts on one, the caret goes to the match and the panes are repainted. Gives the window's row
// height (0 when no text window is visible) and the screen top of the caret's row through rowTop.
using MatchInTextViewHook = std::function<int(CZOLTDoc& document, int line, int column, int& rowTop)>;
// Makes the document's text windows show code characters when the position starts on one.
using RevealCodeHook = std::function<void(CZOLTDoc& document, int line, int column)>;

struct DocumentHooks {
    PrintCodePickerHook printCodePicker;
    TableBoundaryHook tableBoundary;
    TextCaretHook textCaret;
    MatchInTextViewHook matchInTextView;
    RevealCodeHook revealCode;
};

// The installed hooks; each empty until its subsystem installs it.
DocumentHooks& theDocumentHooks();

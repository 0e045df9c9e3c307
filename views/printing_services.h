#pragma once
// Services of the printing layer that the editing windows call: the dialogs that insert dates, times and
// symbols, the picture dialog of picture boxes, page setup, print properties, printing and print preview. The
// printing layer installs them at start-up (InstallPrintingServices); until a member is installed, the code that
// needs it beeps and changes nothing, in both windows.

#include <functional>
#include <string>

#include "controls/command_ids.h"

class CMainView;
class CPictureBox;
class CZOLTDoc;

struct PrintingServices {
    // Date (AC) and time (8C): run their dialog on the document and return the chosen text for the window
    // to type at its caret; empty when the dialog was cancelled or nothing was chosen.
    std::function<std::string(CZOLTDoc& doc)> insertDate;
    std::function<std::string(CZOLTDoc& doc)> insertTime;
    // Insert-Symbol (1H): runs the symbol dialog; true when it ended asking the window to insert quick
    // symbol 0, as Last-QSymbol does.
    std::function<bool()> insertSymbol;
    // The print properties dialog on the document in a mode (1 settings, 2 before printing); its result.
    std::function<int(CZOLTDoc&, int mode)> printProperties;
    // Prints the document from the window's caret line: after the print dialog, or with direct every page on
    // the default printer without asking.
    std::function<void(CZOLTDoc&, int caretLine, bool direct)> printDocument;
    // The print preview of the document from the window's caret line.
    std::function<void(CZOLTDoc&, int caretLine)> printPreview;
    // Page setup (0E, frame command ID_PAGE_SETUP): runs the page setup dialog on the document.
    std::function<void(CZOLTDoc& doc)> pageSetup;
    // ZOLTGZ (6D): lays the document, or its block, out on manuscript paper in the temporary manuscript
    // document; true when the pages were made.
    std::function<bool(CZOLTDoc& doc)> manuscriptPaper;
    // Enter or a double click on a picture box of a page window: runs the picture dialog and, after OK, puts
    // the chosen picture and placement into the box; true when the box changed.
    std::function<bool(CMainView& view, CPictureBox& box)> editPictureBox;
};

// The installed services; empty functions where none is installed.
PrintingServices& thePrintingServices();

// Enter or a double click on a picture box of a page window: the picture dialog through editPictureBox, or the
// beep of a missing service.
void EditSelectedPictureBox(CMainView& view, CPictureBox& box);

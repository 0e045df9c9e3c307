#pragma once
// Services of the printing layer that the editing windows call: the dialogs that insert dates, times and
// symbols, page setup, print properties, printing and print preview. The printing layer installs them at
// start-up (InstallPrintingServices); until a member is installed, the code that needs it beeps and changes
// nothing, in both windows.

#include <functional>

class CZOLTDoc;

struct PrintingServices {
};

// The installed services; empty functions where none is installed.
PrintingServices& thePrintingServices();

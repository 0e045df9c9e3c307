#pragma once
// The start-up of the printing layer: installs thePrintingServices() of the editing windows and the
// print-control picker of the document (theDocumentHooks().printCodePicker). The program calls it once at
// start-up, tests before they run a printing command; calling it again installs the same services.

void InstallPrintingServices();

#pragma once
// Connects the hub's buttons to the print-code dialogs of printing/: underline, decoration, grey fill, the
// three colour grids, foreground, background, shadow, the rectangle, picture and gradient fills, the slash
// styles, the gradient borders and the header and footer texts (see print_code_buttons.h).
// InstallPrintingServices() calls it.

void InstallPrintCodeDialogs();

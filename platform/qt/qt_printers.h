// The system's print queues through Qt's print support (CUPS destinations): names, make and model,
// location, papers, resolutions and the page geometry of a job; jobs print through Qt's print engine.
#pragma once

#include <memory>

#include "platform/api/printers.h"

class QPrinter;

std::unique_ptr<PrinterProvider> CreateQtPrinters();
// Sets the printer up for a job on a destination: its name, paper, orientation, duplex, colour and
// resolution from target.settings; one copy.
void SetUpQtPrinter(QPrinter& printer, const PrintTarget& target);

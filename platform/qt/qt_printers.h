// The system's print queues through Qt's print support (CUPS destinations): names, make and model,
// location, papers, resolutions and the page geometry of a job; a job is drawn by Qt's print engine into a
// PDF file of its own and sent to the queue when it is finished, so that a cancelled job sends nothing.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/api/printers.h"

class QPrinter;

std::unique_ptr<PrinterProvider> CreateQtPrinters();
// The print system's options of a job (name and value pairs).
using JobOptions = std::vector<std::pair<std::string, std::string>>;

// Sets the printer up to write a job for a destination into a PDF file: its paper, orientation, colour and
// resolution from target.settings, one copy; returns the job options that ask the destination for the same
// paper, sides, colour and resolution when the file is sent.
JobOptions SetUpQtPrinter(QPrinter& printer, const PrintTarget& target);

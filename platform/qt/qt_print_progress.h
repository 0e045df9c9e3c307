// The print progress window on Qt: a modal progress dialog with Cancel; while the job asks whether it was
// cancelled, the events of the dialog (and only those, as it is modal) are delivered.
#pragma once

#include "platform/api/print_progress.h"

class QtPrintProgressService : public PrintProgressService {
public:
    std::unique_ptr<PrintProgress> Open(const std::string& title, const std::string& printer) override;
};

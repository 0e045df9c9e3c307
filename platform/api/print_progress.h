// The window a print job shows while it prints: the page being printed and a Cancel button. The job asks
// Cancelled() between pages; the Qt window lets the user's input to it through there (and only to it, as
// it is modal), the scripted one in tests cancels when told.
#pragma once

#include <memory>
#include <string>

class PrintProgress {
public:
    virtual ~PrintProgress() = default;
    // The page about to print (from 1) of the job's count.
    virtual void SetPage(int page, int count) = 0;
    // True once the user cancelled the job.
    virtual bool Cancelled() = 0;
};

class PrintProgressService {
public:
    virtual ~PrintProgressService() = default;
    // A window for a job on the printer (title and printer in GBK); null when none can be shown.
    virtual std::unique_ptr<PrintProgress> Open(const std::string& title, const std::string& printer) = 0;
};

// The service print jobs use; null (the start): jobs print without a window and cannot be cancelled.
void SetPrintProgressService(PrintProgressService* service);
PrintProgressService* CurrentPrintProgressService();

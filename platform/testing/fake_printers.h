// Printers for tests, installed as the printer provider while they live. Each fake printer takes A4 only, at
// 600 dots per inch with a quarter-inch unprintable border on every side, unless a test gives it other
// papers; its jobs draw into recording pages that the test reads back.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/api/metafile.h"
#include "platform/api/printers.h"
#include "platform/testing/fake_font_engine.h"

class FakePrinters : public PrinterProvider {
public:
    struct Printer {
        PrinterDestination destination;
        std::vector<PrinterPaper> papers{{DMPAPER_A4, {2100, 2970}}};
        int dpi = 600;
        int border = 150;  // dots on every side
        bool opens = true;  // false: the printer cannot be opened
    };
    // One job as it was printed.
    struct Job {
        PrintTarget target;
        std::vector<std::unique_ptr<Metafile>> pages;
        bool finished = false;
        bool aborted = false;
    };

    FakePrinters();
    ~FakePrinters() override;
    FakePrinters(const FakePrinters&) = delete;
    FakePrinters& operator=(const FakePrinters&) = delete;

    Printer& Add(std::string device, std::string driver = "Fake Driver", std::string port = "/dev/fake");
    void SetDefault(std::string device) { m_default = std::move(device); }
    const std::vector<std::unique_ptr<Job>>& Jobs() const { return m_jobs; }

    std::vector<PrinterDestination> Destinations() override;
    std::string DefaultDevice() override { return m_default; }
    std::vector<PrinterPaper> Papers(const std::string& device) override;
    std::vector<PrinterPaper> StandardPapers() override;
    PrinterCapabilities Capabilities(const std::string& device) override;
    std::optional<PrinterSettings> DefaultSettings(const std::string& device) override;
    std::optional<PrinterGeometry> Geometry(const std::string& device, const PrinterSettings& settings) override;
    std::unique_ptr<PrintDocument> OpenJob(const PrintTarget& target) override;

private:
    const Printer* Find(const std::string& device) const;

    PrinterProvider* m_previous;
    std::vector<std::unique_ptr<Printer>> m_printers;
    std::string m_default;
    std::vector<std::unique_ptr<Job>> m_jobs;
    FakeFontEngine m_fonts;
};

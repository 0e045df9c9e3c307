#pragma once
// The printer's options dialog: what a job asks of one printer (paper, orientation, duplex, colour and
// resolution), offered from what the printer layer reports for the destination.

#include <string>
#include <vector>

#include "platform/api/dialog.h"
#include "platform/api/printers.h"

inline constexpr int IDD_PRINTER_OPTIONS = 181;
inline constexpr int IDC_PO_PAPER = 1301;
inline constexpr int IDC_PO_PORTRAIT = 1302;
inline constexpr int IDC_PO_LANDSCAPE = 1303;
inline constexpr int IDC_PO_DUPLEX = 1304;
inline constexpr int IDC_PO_COLOR = 1305;
inline constexpr int IDC_PO_MONOCHROME = 1306;
inline constexpr int IDC_PO_RESOLUTION = 1307;

// The layout of the dialog for the printer (its device name in GBK in the caption).
DialogDesc PrinterOptionsLayout(const std::string& gbkDevice);

// A paper's name (GBK): the print system's name for it with its size in millimetres, "A4 (210 x 297毫米)";
// for a paper without a name the paper table's row of its size, else its size alone.
std::string PrinterPaperName(const PrinterPaper& paper);

class CPrinterOptionsDlg : public Dialog {
public:
    CPrinterOptionsDlg(const std::string& device, const PrinterSettings& settings, std::vector<PrinterPaper> papers,
                       PrinterCapabilities capabilities, MessageTarget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;

    // The settings shown, and after OK those chosen.
    PrinterSettings m_settings;

private:
    std::vector<PrinterPaper> m_papers;
    PrinterCapabilities m_capabilities;
};

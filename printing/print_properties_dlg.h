#pragma once
// The print properties dialog (dialog 180): edits a working copy of a document's print settings on four tab
// pages (printer and paper, page range, first page number and copies, other options), lists the printers of
// the printer layer, lets the printer's options dialog edit the device-mode record, matches the logical paper
// to a printer paper, and sets a printer up for a job ("the printer DC"). Mode 1 edits the settings, mode 2
// asks before a print job; previews and direct prints use it without showing it.

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "controls/focus_return_button.h"
#include "controls/value_edit.h"
#include "document/doc_print_info.h"
#include "platform/api/dialog.h"
#include "platform/api/printers.h"

class CZOLTDoc;

inline constexpr int IDD_PRINT_PROPERTIES = 180;
inline constexpr int IDC_PRINT_TO_FILE = 6;
inline constexpr int IDC_PRINTER_PROPERTIES = 3;
inline constexpr int IDC_PP_TAB = 1146;
// Tab 0: printer and paper.
inline constexpr int IDC_PP_PRINTER_LABEL = 1153;
inline constexpr int IDC_PP_PRINTERS = 1183;
inline constexpr int IDC_PP_PAPER_LABEL = 1166;
inline constexpr int IDC_PP_PAPER_NAME = 1195;
inline constexpr int IDC_PP_WIDTH_LABEL = 1160;
inline constexpr int IDC_PP_WIDTH = 1196;
inline constexpr int IDC_PP_HEIGHT_LABEL = 1161;
inline constexpr int IDC_PP_HEIGHT = 1197;
inline constexpr int IDC_PP_CENTRE = 1116;
inline constexpr int IDC_PP_TOPLEFT = 1117;
inline constexpr int IDC_PP_TILE = 1210;
inline constexpr int IDC_PP_JOIN = 1106;
inline constexpr int IDC_PP_JOIN_MARGIN_LABEL = 1219;
inline constexpr int IDC_PP_JOIN_MARGIN = 1220;
inline constexpr int IDC_PP_JOIN_MARGIN_SPIN = 1221;
// Tab 1: page range.
inline constexpr int IDC_PP_RANGE_CARET = 1119;
inline constexpr int IDC_PP_RANGE_ALL = 1118;
inline constexpr int IDC_PP_RANGE_BLOCK = 1121;
inline constexpr int IDC_PP_RANGE_CUSTOM = 1120;
inline constexpr int IDC_PP_FIRST_LABEL = 1162;
inline constexpr int IDC_PP_RANGE_FIRST = 1042;
inline constexpr int IDC_PP_RANGE_FIRST_SPIN = 1043;
inline constexpr int IDC_PP_LAST_LABEL = 1163;
inline constexpr int IDC_PP_RANGE_LAST = 1044;
inline constexpr int IDC_PP_RANGE_LAST_SPIN = 1045;
inline constexpr int IDC_PP_TO_END = 1185;
inline constexpr int IDC_PP_PRINTER_NUMBERS = 1122;
inline constexpr int IDC_PP_PAGE_GROUP = 1167;
inline constexpr int IDC_PP_ALL_PAGES = 1209;
inline constexpr int IDC_PP_ODD_PAGES = 1190;
inline constexpr int IDC_PP_EVEN_PAGES = 1194;
// Tab 2: first page number and copies.
inline constexpr int IDC_PP_FIRST_NUMBER_LABEL = 1164;
inline constexpr int IDC_PP_FIRST_NUMBER = 1040;
inline constexpr int IDC_PP_FIRST_NUMBER_SPIN = 1041;
inline constexpr int IDC_PP_COPIES_LABEL = 1165;
inline constexpr int IDC_PP_COPIES = 1046;
inline constexpr int IDC_PP_COPIES_SPIN = 1047;
// Tab 3: other options.
inline constexpr int IDC_PP_BACKGROUND = 1186;
inline constexpr int IDC_PP_BINDING_LINE = 1187;
inline constexpr int IDC_PP_OUTLINE = 1189;
inline constexpr int IDC_PP_BOOKLET = 1192;
inline constexpr int IDC_PP_BOOKLET_LABEL = 2028;
inline constexpr int IDC_PP_BOOKLET_SHEETS = 2029;
inline constexpr int IDC_PP_BOOKLET_SPIN = 2027;
inline constexpr int IDC_PP_GREY_TEXT = 1222;
inline constexpr int IDC_PP_OWN_GLYPHS = 1223;

inline constexpr int PRINTPROP_SETTINGS = 1;
inline constexpr int PRINTPROP_PRINT = 2;

// The tab the dialog opens on next; for the run only, 0 at start.
inline int theLastPrintTab = 0;

// The layout of dialog 180 in the mode.
DialogDesc PrintPropertiesLayout(int mode);

// A printer set up for a job: the destination, what the job asks of it, and its page.
struct PrinterDC {
    PrinterDestination destination;
    PrinterSettings settings;
    PrinterGeometry geometry;
};

// A printer page in 0.1 mm: the paper, the printable area and the unprintable offsets of its four sides.
struct PrinterPageGeometry {
    int paperWidth = 0;
    int paperHeight = 0;
    int printableWidth = 0;
    int printableHeight = 0;
    int offsetLeft = 0;
    int offsetTop = 0;
    int offsetRight = 0;
    int offsetBottom = 0;

    bool operator==(const PrinterPageGeometry&) const = default;
};

// The page of a printer in 0.1 mm: paper sizes rounded half up, offsets rounded up from a tenth (inches to
// 0.1 mm at 0.0394 inch per mm).
PrinterPageGeometry GetPrinterPageGeometry(const PrinterGeometry& dc);

class CPrintPropertiesDlg : public Dialog {
public:
    CPrintPropertiesDlg(CZOLTDoc& doc, int mode, MessageTarget* parent = nullptr);

    // Lists the usable printers (a driver and a port, the port not "none") and selects the stored printer,
    // else the default, else the first listed; false when none is selected.
    bool LoadPrinters();
    // The selected printer set up with the working copy's device-mode record (made for the logical paper
    // when the copy holds none for this printer, and then also given to the document), or with the printer's
    // own configuration for defaultConfig 1; nothing without a printer or when the printer refuses.
    std::optional<PrinterDC> CreatePrinterDC(int defaultConfig);
    // The index in the selected printer's paper list of the paper nearest w x h (0.1 mm); -1 when the list
    // cannot be had.
    int FindPrinterPaper(int w, int h);
    // The logical paper and orientation into the settings; unchanged when no paper is found.
    void SetDevModePaper(PrinterSettings& settings);
    // Whether the selected printer is still among the system's printers (a queue can go while the dialog is
    // open).
    bool SelectedPrinterListed() const;
    // Tells the user, when LoadPrinters did not find the document's printer, which printer is taken instead.
    void TellMissingPrinter() const;
    // Makes the listed printer the working copy's printer, dropping its device-mode record and the papers.
    void SelectPrinter(int index);
    // The selected printer's papers, loaded on first need.
    const std::vector<PrinterPaper>* Papers();

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    CZOLTDoc& m_doc;
    int m_nMode;
    CDocPrintInfo m_info;
    // The usable printers (UTF-8) and the selected one (-1: none).
    std::vector<std::string> m_devices;
    std::vector<std::string> m_drivers;
    std::vector<std::string> m_ports;
    int m_nPrinter = -1;
    bool m_bPrintersLoaded = false;
    // Cleared by a failing field check; OnOK, the print-to-file button and tab changes set it first.
    int m_bValid = 1;
    // The document's printer (GBK) when LoadPrinters did not find it among the system's and took another.
    std::string m_missingPrinter;

private:
    // The logical paper, portrait.
    Size LogicalPaper() const;
    // The settings of the working copy's record for the selected printer, or the printer's configuration
    // with the logical paper, then stored as the copy's record; nothing when the printer cannot be opened.
    std::optional<PrinterSettings> SelectedDevMode(bool& made);
    void OnPrinterProperties();
    void ShowTabPage();
    void UpdateEnabling();
    // Checks the one radio button of the group (the ids of a group are not consecutive).
    void CheckOneOf(std::initializer_list<int> group, int checked);
    // False, after saying so, when the selected printer is gone; the dialog then stays.
    bool CheckPrinterPresent();
    // Runs the focused field's check by taking the focus; false when it failed.
    bool TakeFocusChecked();
    bool ApplyToDocument();
    void CheckField(int id);
    // Shows the message with a stop icon, checks suspended meanwhile, and puts the focus back.
    void FailField(int id, const std::string& message);
    void SetRangeFlag(std::uint32_t flag);
    void ShowRange();
    void StepSpin(int spin);

    std::optional<std::vector<PrinterPaper>> m_papers;
    bool m_bChecking = false;
    CValueEdit m_joinMargin;
    CValueEdit m_rangeFirst;
    CValueEdit m_rangeLast;
    CValueEdit m_firstNumber;
    CValueEdit m_copies;
    CValueEdit m_bookletSheets;
    CFocusReturnButton m_cancel;
};

// "打印机"<device>"已不在系统中,请另选打印机." (GBK): the printer of a job or of the dialog is gone.
std::string PrinterGoneMessage(const std::string& device);

// Opens the dialog on the document in the mode; its result (IDOK, IDCANCEL, IDC_PRINT_TO_FILE).
int RunPrintProperties(CZOLTDoc& doc, int mode);

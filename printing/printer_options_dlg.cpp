/*
 * Builds the options dialog for one printer and carries a print job's settings through it. The
 * constructor keeps its own settings, paper list and capabilities; OnInitDialog fills the controls
 * from them, and OnOK maps the selections back into m_settings by list index. The combo rows
 * therefore have to keep the order of m_papers, kDuplexNames and the resolutions. Of the methods
 * here only OnOK changes m_settings, so a cancelled dialog leaves them as they were passed in.
 */
#include "printing/printer_options_dlg.h"

#include <algorithm>

#include "document/page_settings.h"
#include "platform/api/gbk_codec.h"
#include "textlib/units.h"

namespace {

// Row order matters: row index + 1 is the DMDUP value, 1 simplex, 2 long edge, 3 short edge.
constexpr const char* kDuplexNames[] = {"\xB5\xA5\xC3\xE6", "\xCB\xAB\xC3\xE6(\xB3\xA4\xB1\xDF\xB7\xAD\xD7\xAA)", "\xCB\xAB\xC3\xE6(\xB6\xCC\xB1\xDF\xB7\xAD\xD7\xAA)"};  // 单面 双面(长边翻转) 双面(短边翻转)

}  // namespace

// The sizes are in tenths of a millimetre: 2100 by 2970 reads "210 x 297".
std::string PrinterPaperName(const PrinterPaper& paper) {
    const std::string size = FormatTenths(paper.size.cx) + " x " + FormatTenths(paper.size.cy) + "\xBA\xC1\xC3\xD7";  // 毫米
    if (!paper.name.empty()) {
        return Utf8ToGbk(paper.name) + " (" + size + ")";
    }
    // The scan stops at the first row without a name, which ends the used part of the table. The
    // user-defined row is passed over, so that its dimensions never name a paper. Width and height
    // must both match exactly; a paper turned on its side is not recognised.
    for (std::size_t i = 0; i < thePaperSizes.size() && !thePaperSizes[i].name.empty(); ++i) {
        if (i != kPaperUserDefined && thePaperSizes[i].width == paper.size.cx &&
            thePaperSizes[i].height == paper.size.cy) {
            return std::string(thePaperSizes[i].name);
        }
    }
    return size;
}

DialogDesc PrinterOptionsLayout(const std::string& gbkDevice) {
    DialogDesc d;
    d.resourceId = IDD_PRINTER_OPTIONS;
    d.caption = gbkDevice + " \xCA\xF4\xD0\xD4";  //  属性
    d.fontFace = "\xCB\xCE\xCC\xE5";  // 宋体
    d.fontPoints = 9;
    d.size = {220, 132};
    using K = ControlKind;
    const std::uint32_t stop = kStyleTabStop;
    const std::uint32_t group = kStyleTabStop | kStyleGroup;
    // Each group style starts a new set of radio buttons, which keeps orientation and colour
    // independent of each other. The combo boxes have no sort style because their rows are read
    // back by index.
    d.controls = {
        MakeControl(K::Static, IDC_STATIC, "\xD6\xBD\xD5\xC5:", 10, 12, 40, 10),  // 纸张:
        MakeControl(K::ComboBox, IDC_PO_PAPER, "", 56, 10, 154, 100, stop | kStyleDropList | kStyleVScroll),
        MakeControl(K::Static, IDC_STATIC, "\xB7\xBD\xCF\xF2:", 10, 32, 40, 10),  // 方向:
        MakeControl(K::RadioButton, IDC_PO_PORTRAIT, "\xD7\xDD\xCF\xF2", 56, 32, 50, 10, group),  // 纵向
        MakeControl(K::RadioButton, IDC_PO_LANDSCAPE, "\xBA\xE1\xCF\xF2", 110, 32, 50, 10),  // 横向
        MakeControl(K::Static, IDC_STATIC, "\xCB\xAB\xC3\xE6\xB4\xF2\xD3\xA1:", 10, 50, 44, 10),  // 双面打印:
        MakeControl(K::ComboBox, IDC_PO_DUPLEX, "", 56, 48, 154, 60, stop | kStyleDropList),
        MakeControl(K::Static, IDC_STATIC, "\xD1\xD5\xC9\xAB:", 10, 70, 40, 10),  // 颜色:
        MakeControl(K::RadioButton, IDC_PO_COLOR, "\xB2\xCA\xC9\xAB", 56, 70, 50, 10, group),  // 彩色
        MakeControl(K::RadioButton, IDC_PO_MONOCHROME, "\xBA\xDA\xB0\xD7", 110, 70, 50, 10),  // 黑白
        MakeControl(K::Static, IDC_STATIC, "\xB7\xD6\xB1\xE6\xC2\xCA:", 10, 88, 44, 10),  // 分辨率:
        MakeControl(K::ComboBox, IDC_PO_RESOLUTION, "", 56, 86, 154, 60, stop | kStyleDropList),
        MakeControl(K::PushButton, IDOK, "\xC8\xB7\xB6\xA8(&O)", 96, 110, 54, 14, stop | kStyleDefault),  // 确定(&O)
        MakeControl(K::PushButton, IDCANCEL, "\xC8\xA1\xCF\xFB(&C)", 156, 110, 54, 14, stop),  // 取消(&C)
    };
    return d;
}

CPrinterOptionsDlg::CPrinterOptionsDlg(const std::string& device, const PrinterSettings& settings,
                                       std::vector<PrinterPaper> papers, PrinterCapabilities capabilities,
                                       MessageTarget* parent)
    : Dialog(PrinterOptionsLayout(Utf8ToGbk(device)), parent),
      m_settings(settings),
      m_papers(std::move(papers)),
      m_capabilities(std::move(capabilities)) {
    // With no reported resolutions the job's own one becomes the single choice. If that is not
    // positive either, the list stays empty and OnOK keeps the setting unchanged.
    if (m_capabilities.resolutions.empty() && m_settings.resolution > 0) {
        m_capabilities.resolutions.push_back(m_settings.resolution);
    }
}

bool CPrinterOptionsDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    int paper = -1;
    for (std::size_t i = 0; i < m_papers.size(); ++i) {
        AddString(IDC_PO_PAPER, PrinterPaperName(m_papers[i]));
        // The first match wins. DMPAPER_USER can stand for several sizes, so for that code the
        // size has to agree as well.
        if (paper < 0 && m_papers[i].code == m_settings.paperCode &&
            (m_settings.paperCode != DMPAPER_USER || m_papers[i].size == m_settings.paperSize)) {
            paper = static_cast<int>(i);
        }
    }
    // An unknown paper falls back to row 0, max(-1, 0); an empty list gives max(-1, -1), no
    // selection.
    SetCurSel(IDC_PO_PAPER, std::max(paper, m_papers.empty() ? -1 : 0));
    CheckRadioButton(IDC_PO_PORTRAIT, IDC_PO_LANDSCAPE,
                     m_settings.orientation == DMORIENT_LANDSCAPE ? IDC_PO_LANDSCAPE : IDC_PO_PORTRAIT);
    for (const char* name : kDuplexNames) {
        AddString(IDC_PO_DUPLEX, name);
    }
    // The clamp keeps an out-of-range duplex value on a real row: 0 shows row 0, and 3 shows row
    // 2. A printer without duplex shows simplex in a disabled box.
    SetCurSel(IDC_PO_DUPLEX, m_capabilities.duplex ? std::clamp(m_settings.duplex, 1, 3) - 1 : 0);
    EnableItem(IDC_PO_DUPLEX, m_capabilities.duplex);
    // A printer without colour gets monochrome checked whatever the job asked for, and OnOK then
    // stores monochrome.
    const bool color = m_capabilities.color && m_settings.color != DMCOLOR_MONOCHROME;
    CheckRadioButton(IDC_PO_COLOR, IDC_PO_MONOCHROME, color ? IDC_PO_COLOR : IDC_PO_MONOCHROME);
    EnableItem(IDC_PO_COLOR, m_capabilities.color);
    // A resolution that is not in the list selects row 0, so OK replaces it with the first one
    // offered.
    int resolution = 0;
    for (std::size_t i = 0; i < m_capabilities.resolutions.size(); ++i) {
        AddString(IDC_PO_RESOLUTION, std::to_string(m_capabilities.resolutions[i]) + " dpi");
        if (m_capabilities.resolutions[i] == m_settings.resolution) {
            resolution = static_cast<int>(i);
        }
    }
    SetCurSel(IDC_PO_RESOLUTION, m_capabilities.resolutions.empty() ? -1 : resolution);
    return true;
}

void CPrinterOptionsDlg::OnOK() {
    const int paper = GetCurSel(IDC_PO_PAPER);
    // With no selection the paper code and size stay as they were; otherwise both change together,
    // so that they describe the same paper.
    if (paper >= 0 && paper < static_cast<int>(m_papers.size())) {
        m_settings.paperCode = m_papers[static_cast<std::size_t>(paper)].code;
        m_settings.paperSize = m_papers[static_cast<std::size_t>(paper)].size;
    }
    m_settings.orientation = IsDlgButtonChecked(IDC_PO_LANDSCAPE) ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    // The reverse of the row mapping in OnInitDialog: row 1 is stored as 2, long edge.
    m_settings.duplex = m_capabilities.duplex ? GetCurSel(IDC_PO_DUPLEX) + 1 : DMDUP_SIMPLEX;
    m_settings.color = IsDlgButtonChecked(IDC_PO_COLOR) ? DMCOLOR_COLOR : DMCOLOR_MONOCHROME;
    const int resolution = GetCurSel(IDC_PO_RESOLUTION);
    if (resolution >= 0 && resolution < static_cast<int>(m_capabilities.resolutions.size())) {
        m_settings.resolution = m_capabilities.resolutions[static_cast<std::size_t>(resolution)];
    }
    EndDialog(IDOK);
}

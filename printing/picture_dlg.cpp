/*
 * Lets the user pick a picture and a placement mode and turns the two into the text that names the
 * picture. The picture comes from a page of thumbnails of the picture folder or from a file
 * dialog; both ways fill the chosen name, path and other-folder flag, from which RefreshPreview
 * and BuildText work. A new choice or a change of mode refreshes the preview. OK first adopts a
 * file picked elsewhere into the picture folder, then rebuilds the text under the name it got
 * there, and ends with cancel when no valid text results.
 */
#include "printing/picture_dlg.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "controls/flat_button.h"
#include "controls/my_file_dialog.h"
#include "formatter/picture.h"
#include "formatter/picture_folder.h"
#include "platform/api/gbk_codec.h"
#include "platform/api/message_box.h"
#include "platform/api/system_colors.h"
#include "printing/picture_file_filter.h"
#include "textlib/file_name_case.h"

const char* const kBadPictureFile =
    "\xCD\xBC\xCF\xF1\xCE\xC4\xBC\xFE\xBB\xB5\xBB\xF2\xCD\xBC\xCF\xF1\xB8\xF1\xCA\xBD\xB4\xED\xCE\xF3,"
    "\xB2\xBB\xC4\xDC\xD7\xB0\xC8\xEB!";

// 图像文件的路径含有逗号或右括号,或长于260字节,或含有不能用汉字编码表示的字符,不能用在打印控制命令中!
const char* const kPictureNameUnfit =
    "\xCD\xBC\xCF\xF1\xCE\xC4\xBC\xFE\xB5\xC4\xC2\xB7\xBE\xB6\xBA\xAC\xD3\xD0\xB6\xBA\xBA\xC5\xBB\xF2\xD3\xD2"
    "\xC0\xA8\xBA\xC5,\xBB\xF2\xB3\xA4\xD3\xDA" "260\xD7\xD6\xBD\xDA,\xBB\xF2\xBA\xAC\xD3\xD0\xB2\xBB\xC4\xDC"
    "\xD3\xC3\xBA\xBA\xD7\xD6\xB1\xE0\xC2\xEB\xB1\xED\xCA\xBE\xB5\xC4\xD7\xD6\xB7\xFB,\xB2\xBB\xC4\xDC\xD3\xC3"
    "\xD4\xDA\xB4\xF2\xD3\xA1\xBF\xD8\xD6\xC6\xC3\xFC\xC1\xEE\xD6\xD0!";

// 图像文件名长于259字节,不能使用!
const char* const kPictureNameTooLong =
    "\xCD\xBC\xCF\xF1\xCE\xC4\xBC\xFE\xC3\xFB\xB3\xA4\xD3\xDA" "259\xD7\xD6\xBD\xDA,\xB2\xBB\xC4\xDC"
    "\xCA\xB9\xD3\xC3!";
// 不能把图像文件复制到用户的图像文件夹中!
const char* const kPictureCopyFailed =
    "\xB2\xBB\xC4\xDC\xB0\xD1\xCD\xBC\xCF\xF1\xCE\xC4\xBC\xFE\xB8\xB4\xD6\xC6\xB5\xBD\xD3\xC3"
    "\xBB\xA7\xB5\xC4\xCD\xBC\xCF\xF1\xCE\xC4\xBC\xFE\xBC\xD0\xD6\xD0!";

namespace {

constexpr char kSong[] = "\xCB\xCE\xCC\xE5";  // 宋体
constexpr char kOtherTitle[] = "\xC7\xEB\xD1\xA1\xD4\xF1\xCD\xBC\xCF\xF1\xCE\xC4\xBC\xFE:";  // 请选择图像文件:

// Indexed by the use after clamping to 0 to 4, so the rows must follow the order of the use codes.
constexpr const char* kTitles[] = {
    "\xD7\xD6\xCD\xBC\xCF\xF1\xC7\xB0\xBE\xB0\xD7\xD4\xB6\xA8\xD2\xE5\xB6\xD4\xBB\xB0\xBF\xF2",  // 字图像前景自定义对话框
    "\xD7\xD6\xCD\xBC\xCF\xF1\xB1\xB3\xBE\xB0\xD7\xD4\xB6\xA8\xD2\xE5\xB6\xD4\xBB\xB0\xBF\xF2",  // 字图像背景自定义对话框
    "\xCD\xBC\xCF\xF1\xCC\xEE\xB3\xE4\xC9\xE8\xD6\xC3\xB6\xD4\xBB\xB0\xBF\xF2",                  // 图像填充设置对话框
    "\xD6\xBD\xD5\xC5\xCD\xBC\xCF\xF1\xB1\xB3\xBE\xB0\xC9\xE8\xD6\xC3\xB6\xD4\xBB\xB0\xBF\xF2",  // 纸张图像背景设置对话框
    "\xCD\xBC\xC6\xAC\xBF\xF2\xCA\xF4\xD0\xD4\xC9\xE8\xD6\xC3\xB6\xD4\xBB\xB0\xBF\xF2",          // 图片框属性设置对话框
};

// The row number is the placement mode itself: OnInitDialog adds the names in this order, and
// GetCurSel is used as the mode without translation.
constexpr const char* kModeNames[kPlacementModeCount] = {
    "\xCB\xF5\xB7\xC5",                                  // 缩放
    "\xC9\xCF\xB1\xDF\xD7\xF3",                          // 上边左
    "\xC9\xCF\xB1\xDF\xD6\xD0",                          // 上边中
    "\xC9\xCF\xB1\xDF\xD3\xD2",                          // 上边右
    "\xD6\xD0\xBC\xE4\xD7\xF3",                          // 中间左
    "\xD6\xD0\xBC\xE4",                                  // 中间
    "\xD6\xD0\xBC\xE4\xD3\xD2",                          // 中间右
    "\xCF\xC2\xB1\xDF\xD7\xF3",                          // 下边左
    "\xCF\xC2\xB1\xDF\xD6\xD0",                          // 下边中
    "\xCF\xC2\xB1\xDF\xD3\xD2",                          // 下边右
    "\xC6\xBD\xB8\xA8",                                  // 平辅
    "\xCE\xDE\xB1\xE4\xD0\xCE\xCB\xF5\xB7\xC5\xC6\xBD\xB8\xA8",  // 无变形缩放平辅
    "\xCE\xDE\xB1\xE4\xD0\xCE\xCB\xF5\xB7\xC5\xBE\xD3\xD6\xD0",  // 无变形缩放居中
};

// The millimetre size code the text sample is drawn in ("标26mm"), catalogue order.
constexpr std::array<std::uint8_t, 2> kSampleSize{0x82, 0xE5};

constexpr int kThumbWidth = 44;
constexpr int kThumbHeight = 32;
constexpr int kThumbGap = 4;
// kThumbnailsPerPage must be a multiple of this: the row count is a whole-number division, and a
// partial last row would get no height.
constexpr int kThumbColumns = 4;
constexpr int kThumbBorder = 4;  // pixels between a thumbnail's edge and its picture

bool IsTextSampleUse(int use) {
    return use == kPictureForeground || use == kPictureBackground;
}

// Changes A to Z and leaves every other byte alone, so UTF-8 characters survive and the locale
// plays no part.
std::string LowerAscii(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return lower;
}

std::string InFolder(const std::string& folder, const std::string& name) {
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

}  // namespace

DialogDesc PictureDialogLayout(int use) {
    DialogDesc d;
    d.resourceId = IDD_PICTURE;
    d.caption = kTitles[std::clamp(use, 0, 4)];
    d.fontFace = kSong;
    d.fontPoints = 9;
    using K = ControlKind;
    const std::uint32_t stop = kStyleTabStop;
    const int gridWidth = kThumbColumns * kThumbWidth + (kThumbColumns - 1) * kThumbGap;
    const int rows = kThumbnailsPerPage / kThumbColumns;
    const int gridHeight = rows * kThumbHeight + (rows - 1) * kThumbGap;
    const int groupRight = 8 + gridWidth + 16;
    d.controls.push_back(MakeControl(K::GroupBox, IDC_STATIC, "\xB3\xA3\xD3\xC3\xCD\xBC\xCF\xF1",  // 常用图像
                                     6, 4, gridWidth + 16, gridHeight + 20));
    // The ids run on from IDC_THUMBNAIL_FIRST, which lets the other methods reach a thumbnail by
    // its index. Index 5 lands in column 1 of row 1, at x 62 and y 52.
    for (int i = 0; i < kThumbnailsPerPage; ++i) {
        d.controls.push_back(MakeControl(K::OwnerStatic, IDC_THUMBNAIL_FIRST + i, "",
                                         14 + (i % kThumbColumns) * (kThumbWidth + kThumbGap),
                                         16 + (i / kThumbColumns) * (kThumbHeight + kThumbGap), kThumbWidth,
                                         kThumbHeight));
    }
    const int belowGrid = gridHeight + 30;
    d.controls.push_back(MakeControl(K::PushButton, IDC_PICTURE_PREV_PAGE, "\xC9\xCF\xD2\xBB\xD2\xB3(&P)",  // 上一页
                                     14, belowGrid, 56, 14, stop));
    d.controls.push_back(MakeControl(K::PushButton, IDC_PICTURE_NEXT_PAGE, "\xCF\xC2\xD2\xBB\xD2\xB3(&N)",  // 下一页
                                     76, belowGrid, 56, 14, stop));
    d.controls.push_back(MakeControl(K::PushButton, IDC_PICTURE_OTHER, "\xC6\xE4\xCB\xFC...",  // 其它...
                                     groupRight - 58, belowGrid, 50, 14, stop));
    const int right = groupRight + 4;
    const int rightWidth = 120;
    d.controls.push_back(MakeControl(K::Static, IDC_STATIC, "\xB7\xC5\xD6\xC3\xB7\xBD\xCA\xBD:",  // 放置方式:
                                     right, 8, rightWidth, 10));
    d.controls.push_back(MakeControl(K::ComboBox, IDC_PICTURE_MODE, "", right, 20, rightWidth, 160,
                                     stop | kStyleDropList | kStyleVScroll));
    d.controls.push_back(MakeControl(K::GroupBox, IDC_STATIC, "\xD4\xA4\xC0\xC0",  // 预览
                                     right, 40, rightWidth, 120));
    d.controls.push_back(MakeControl(K::OwnerStatic, IDC_PICTURE_PREVIEW, "", right + 6, 52, rightWidth - 12, 102,
                                     kStyleBorder));
    // Shares its rectangle with the preview above; OnInitDialog shows one of the two according to
    // the use.
    d.controls.push_back(MakeControl(K::OwnerStatic, IDC_CODE_SAMPLE, "", right + 6, 52, rightWidth - 12, 102,
                                     kStyleBorder));
    d.controls.push_back(MakeControl(K::PushButton, IDOK, "\xC8\xB7\xB6\xA8(&O)",  // 确定
                                     right + 4, belowGrid - 20, 54, 14, stop | kStyleDefault));
    d.controls.push_back(MakeControl(K::PushButton, IDCANCEL, "\xC8\xA1\xCF\xFB(&C)",  // 取消
                                     right + rightWidth - 58, belowGrid - 20, 54, 14, stop));
    d.size = {right + rightWidth + 8, belowGrid + 20};
    return d;
}

// Uses the error-code forms of the directory calls, so an unreadable folder gives an empty list
// instead of an exception, and an error part way ends the list with the names found so far.
std::vector<std::string> ListPictureFolder(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    if (error) {
        return names;
    }
    for (const std::filesystem::directory_iterator end; it != end; it.increment(error)) {
        if (error) {
            break;
        }
        std::string name = it->path().filename().string();
        std::error_code kind;
        if (name.empty() || name.front() == '.' || !it->is_regular_file(kind)) {
            continue;
        }
        names.push_back(std::move(name));
    }
    // Directory order is unspecified, so sorting gives the thumbnails a fixed order. Names that
    // differ only in ASCII case are put in order by their bytes.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const std::string la = LowerAscii(a);
        const std::string lb = LowerAscii(b);
        return la != lb ? la < lb : a < b;
    });
    return names;
}

// Photo.JPG becomes Photo. Other extensions stay, and so does a name that is nothing but .jpg,
// since cutting it would leave an empty name.
std::string CutJpgExtension(std::string name) {
    if (name.size() > 4 && EqualIgnoringAsciiCase(std::string_view(name).substr(name.size() - 4), ".jpg")) {
        name.resize(name.size() - 4);
    }
    return name;
}

bool PictureNameToGbk(std::string_view utf8, std::string& gbk) {
    return Utf8ToGbkExact(utf8, gbk);
}

// The comma separates the mode from the name and the bracket closes the command, so either one
// inside the name would break it up. A byte search is enough: the second byte of a GBK character
// is 0x40 or higher and can't equal them.
bool FitsPrintCommand(std::string_view gbkName) {
    return gbkName.size() <= kMaxCommandPictureName && gbkName.find_first_of(",)") == std::string_view::npos;
}

// Mode 5 and the name rose give ^#fp(5,rose) as foreground, ^#bp(5,rose) as background and 5,rose
// as fill. For other uses the mode isn't in the text; OnOK keeps it in m_mode.
std::string BuildPictureText(int use, int mode, std::string_view gbkName) {
    const std::string number = std::to_string(mode);
    switch (use) {
        case kPictureForeground:
            return "^#fp(" + number + "," + std::string(gbkName) + ")";
        case kPictureBackground:
            return "^#bp(" + number + "," + std::string(gbkName) + ")";
        case kPictureFill:
            return number + "," + std::string(gbkName);
        default:
            return std::string(gbkName);
    }
}

// Loads the picture file anew at each paint and keeps nothing in between. With no name or a failed
// load, the background and the edge are all that is drawn.
void CThumbnailStatic::OnPaint(DeviceContext& dc) {
    const Rect r = GetClientRect();
    dc.FillRect(r, Brush::MakeSolid(GetSysColor(m_highlight ? SystemColor::kHighlight : SystemColor::kButtonFace)));
    // A sunken edge: black at the top and left, white at the bottom and right.
    DrawEdgePair(dc, r, MakeRgb(0, 0, 0), MakeRgb(255, 255, 255));
    if (m_name.empty()) {
        return;
    }
    CPic picture;
    if (picture.LoadFile(m_name) == 0) {
        return;
    }
    DrawInfo info(&dc, r.left + kThumbBorder, r.top + kThumbBorder);
    info.width = r.Width() - 2 * kThumbBorder;
    info.height = r.Height() - 2 * kThumbBorder;
    // Row 12 of kModeNames, scaled without distortion and centred.
    info.placement = 12;
    if (info.width > 0 && info.height > 0) {
        picture.Draw(info);
    }
}

void CThumbnailStatic::OnLButtonDown(Point p) {
    if (m_onPress) {
        m_onPress();
    }
    DefaultLButtonDown(p);
}

void CPicturePreviewStatic::OnPaint(DeviceContext& dc) {
    const Rect r = GetClientRect();
    dc.SaveDC();
    dc.IntersectClipRect(r);
    dc.FillRect(r, Brush::MakeSolid(MakeRgb(255, 255, 255)));
    if (m_mode >= 0 && m_mode < kPlacementModeCount && !m_name.empty()) {
        CPic picture;
        if (picture.LoadFile(m_name) != 0) {
            DrawInfo info(&dc, r.left, r.top);
            info.width = r.Width();
            info.height = r.Height();
            info.placement = m_mode;
            picture.Draw(info);
        }
    }
    dc.RestoreDC(-1);
}

CPictureDlg::CPictureDlg(int use, MessageTarget* parent)
    : Dialog(PictureDialogLayout(use), parent), m_use(std::clamp(use, 0, 4)) {
    for (int i = 0; i < kThumbnailsPerPage; ++i) {
        // The file index is worked out at the press, not here, so it follows the current page.
        // Slots past the last file do nothing. The handler holds this dialog's address, so the
        // dialog must stay where it is in memory.
        m_thumbnails[static_cast<std::size_t>(i)].m_onPress = [this, i] {
            const int file = m_page * kThumbnailsPerPage + i;
            if (file < static_cast<int>(m_files.size())) {
                ChooseThumbnail(file);
            }
        };
    }
    OnCommand(IDC_PICTURE_PREV_PAGE, Notify::Clicked, [this] {
        if (m_page > 0) {
            --m_page;
            ShowPage();
        }
    });
    OnCommand(IDC_PICTURE_NEXT_PAGE, Notify::Clicked, [this] {
        if (m_page < m_lastPage) {
            ++m_page;
            ShowPage();
        }
    });
    OnCommand(IDC_PICTURE_OTHER, Notify::Clicked, [this] { OnOther(); });
    OnCommand(IDC_PICTURE_MODE, Notify::SelChange, [this] { RefreshPreview(); });
}

// The order matters: the file list and the first choice must exist before ShowPage, and the mode
// must be selected before RefreshPreview reads it.
bool CPictureDlg::OnInitDialog() {
    for (int i = 0; i < kThumbnailsPerPage; ++i) {
        SubclassDlgItem(IDC_THUMBNAIL_FIRST + i, m_thumbnails[static_cast<std::size_t>(i)]);
    }
    SubclassDlgItem(IDC_PICTURE_PREVIEW, m_preview);
    AttachPrintCodeSample(*this, m_sample);
    m_folder = GetPictureFolder();
    m_files = m_folder.empty() ? std::vector<std::string>() : ListPictureFolder(m_folder);
    m_page = 0;
    // Rounds up to whole pages and takes the last index: one full page gives 0, one file more
    // gives 1. An empty folder gives -1, which keeps the next-page button disabled.
    m_lastPage = (static_cast<int>(m_files.size()) + kThumbnailsPerPage - 1) / kThumbnailsPerPage - 1;
    for (const char* name : kModeNames) {
        AddString(IDC_PICTURE_MODE, name);
    }
    SetCurSel(IDC_PICTURE_MODE, kTiledPlacement);
    const bool textSample = IsTextSampleUse(m_use);
    ShowItem(IDC_PICTURE_PREVIEW, !textSample);
    ShowItem(IDC_CODE_SAMPLE, textSample);
    m_chosen = m_files.empty() ? -1 : 0;
    ShowPage();
    RefreshPreview();
    return Dialog::OnInitDialog();
}

void CPictureDlg::OnOK() {
    // A picture from another folder is copied into the user's picture folder first; when that fails the
    // dialog stays open with the choice.
    if (m_bOtherFolder && GetCurSel(IDC_PICTURE_MODE) >= 0 && !AdoptChosenPicture()) {
        return;
    }
    // Adopting the picture can give it another name, so the text is built again from the name now
    // held.
    if (!BuildText()) {
        EndDialog(IDCANCEL);
        return;
    }
    m_mode = GetCurSel(IDC_PICTURE_MODE);
    EndDialog(IDOK);
}

// Refills the fixed set of thumbnail controls from the current page. The choice is an index into
// the whole file list, so it survives paging and is highlighted when its page comes up again.
void CPictureDlg::ShowPage() {
    EnableItem(IDC_PICTURE_PREV_PAGE, m_page > 0);
    EnableItem(IDC_PICTURE_NEXT_PAGE, m_page < m_lastPage);
    for (int j = 0; j < kThumbnailsPerPage; ++j) {
        CThumbnailStatic& thumbnail = m_thumbnails[static_cast<std::size_t>(j)];
        const int file = m_page * kThumbnailsPerPage + j;
        const bool shows = file < static_cast<int>(m_files.size());
        thumbnail.m_name = shows ? InFolder(m_folder, m_files[static_cast<std::size_t>(file)]) : std::string();
        thumbnail.m_highlight = shows && file == m_chosen;
        InvalidateItem(IDC_THUMBNAIL_FIRST + j);
    }
}

// Takes an index into m_files, or -1 to clear the highlight for a picture from elsewhere. Only
// thumbnails whose highlight changes are repainted.
void CPictureDlg::ChooseThumbnail(int index) {
    m_chosen = index;
    for (int j = 0; j < kThumbnailsPerPage; ++j) {
        CThumbnailStatic& thumbnail = m_thumbnails[static_cast<std::size_t>(j)];
        const bool highlight = m_page * kThumbnailsPerPage + j == index;
        if (thumbnail.m_highlight != highlight) {
            thumbnail.m_highlight = highlight;
            InvalidateItem(IDC_THUMBNAIL_FIRST + j);
        }
    }
    RefreshPreview();
}

void CPictureDlg::OnOther() {
    CMyFileDialog dialog(true, nullptr, nullptr,
                         kFileDialogHideReadOnly | kFileDialogFileMustExist | kFileDialogPathMustExist,
                         kPictureFileFilter, this);
    dialog.m_ofn.title = kOtherTitle;
    if (dialog.DoModal() != IDOK) {
        return;
    }
    const std::string path = dialog.GetPathName();
    CPic picture;
    picture.LoadFile(path);
    const Size size = picture.GetSizeTenthMM();
    if (size.cx <= 0 || size.cy <= 0) {
        ShowMessageBox(kBadPictureFile, MessageBoxIcon::kStop);
        return;
    }
    // The document names the picture inside the picture folders, where OK puts it: its name must be one a
    // document can carry.
    const std::string name = std::filesystem::path(path).filename().string();
    std::string gbk;
    if (!PictureNameToGbk(name, gbk)) {
        ShowMessageBox(kPictureNameUnfit, MessageBoxIcon::kStop);
        return;
    }
    // Measured in GBK bytes without .jpg, the form BuildText puts into the text and holds to the
    // same limit.
    if (CutJpgExtension(gbk).size() > kMaxPictureNameBytes) {
        ShowMessageBox(kPictureNameTooLong, MessageBoxIcon::kStop);
        return;
    }
    // These three must be set before ChooseThumbnail: with -1 RefreshPreview leaves them as they
    // are, while an index from the list would overwrite them.
    m_chosenName = name;
    m_chosenPath = path;
    m_bOtherFolder = true;
    ChooseThumbnail(-1);
}

// On success the name and path switch to the adopted copy and the flag is cleared, so a later OK
// doesn't adopt it again. On failure a message is shown and the choice stays unchanged.
bool CPictureDlg::AdoptChosenPicture() {
    const AdoptedPicture adopted = AdoptPictureFile(m_chosenPath);
    switch (adopted.status) {
        case AdoptedPicture::Status::kDone:
            m_chosenName = adopted.name;
            m_chosenPath = adopted.path;
            m_bOtherFolder = false;
            return true;
        case AdoptedPicture::Status::kNoGbkName:
            ShowMessageBox(kPictureNameUnfit, MessageBoxIcon::kStop);
            return false;
        case AdoptedPicture::Status::kNameTooLong:
            ShowMessageBox(kPictureNameTooLong, MessageBoxIcon::kStop);
            return false;
        case AdoptedPicture::Status::kCopyFailed:
            break;
    }
    ShowMessageBox(kPictureCopyFailed, MessageBoxIcon::kStop);
    return false;
}

void CPictureDlg::RefreshPreview() {
    // A thumbnail choice is resolved to name and path here, which also drops an earlier pick from
    // another folder. The index must lie inside m_files.
    if (m_chosen >= 0) {
        m_chosenName = m_files[static_cast<std::size_t>(m_chosen)];
        m_chosenPath = InFolder(m_folder, m_chosenName);
        m_bOtherFolder = false;
    }
    if (!IsTextSampleUse(m_use)) {
        const int mode = GetCurSel(IDC_PICTURE_MODE);
        m_preview.m_name = m_chosenPath;
        m_preview.m_mode = m_chosenName.empty() ? -1 : mode;
        InvalidateItem(IDC_PICTURE_PREVIEW);
        return;
    }
    // The sample line is made of print codes: the size code, the picture command, then four
    // letters to show it on. When no text can be built the line is emptied.
    SetSampleLine(m_sample, BuildText() ? CodeInTextOrder(kSampleSize) + m_text + "ZOLT" : std::string());
}

// Returns false and leaves m_text alone when there is no picture, no mode, no GBK form of the
// name, or a name that doesn't fit.
bool CPictureDlg::BuildText() {
    const int mode = GetCurSel(IDC_PICTURE_MODE);
    std::string gbk;
    if (m_chosenName.empty() || mode < 0 || !PictureNameToGbk(m_chosenName, gbk)) {
        return false;
    }
    gbk = CutJpgExtension(std::move(gbk));
    // The length is tested after .jpg is cut. The command test covers uses up to kPictureFill; the
    // others go by the length limit alone.
    if (gbk.size() > kMaxPictureNameBytes || (m_use <= kPictureFill && !FitsPrintCommand(gbk))) {
        return false;
    }
    m_text = BuildPictureText(m_use, mode, gbk);
    return true;
}

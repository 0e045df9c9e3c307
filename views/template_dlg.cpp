/*
 * Runs a dialog over a folder of template files, either to manage the library or to pick the
 * template for a new document. Tree items carry integer keys, and a template's key leads through
 * FindTemplateRow to the Row with its file name, description and summaries. OnInitDialog must
 * insert the category nodes before the templates that hang under them. A selection change
 * refreshes the text, buttons and preview through OnSelChanged. Renames and new descriptions go to
 * the template file first and are taken over in the dialog only when that write succeeded, while
 * the default choice goes to the shared system settings.
 */
#include "views/template_dlg.h"


#include <algorithm>
#include <cstring>

#include "controls/application_services.h"
#include "controls/bitmap_resources.h"
#include "controls/my_file_dialog.h"
#include "document/doc_print_info.h"
#include "document/new_document_content.h"
#include "document/page_settings.h"
#include "document/template_file.h"
#include "document/zolt_doc.h"
#include "platform/api/cursor.h"
#include "platform/api/file_operations.h"
#include "platform/api/message_box.h"
#include "textlib/file_name_case.h"
#include "textlib/settings_records.h"

namespace {

// 文件模板管理对话框, 新建文件对话框
const char* const kManagerTitle = "\xCE\xC4\xBC\xFE\xC4\xA3\xB0\xE5\xB9\xDC\xC0\xED\xB6\xD4\xBB\xB0\xBF\xF2";
const char* const kNewFileTitle = "\xD0\xC2\xBD\xA8\xCE\xC4\xBC\xFE\xB6\xD4\xBB\xB0\xBF\xF2";
const char* const kInsertText = "\xB2\xE5\xC8\xEB(&I)";
const char* const kInsertCurrentText = "\xB2\xE5\xC8\xEB\xB5\xB1\xC7\xB0\xCE\xC4\xBC\xFE(&R)";
const char* const kDeleteText = "\xC9\xBE\xB3\xFD(&D)";
const char* const kExportText = "\xCA\xE4\xB3\xF6(&O)";
const char* const kSetDefaultText = "\xD6\xC3\xCE\xAA\xC4\xAC\xC8\xCF\xC4\xA3\xB0\xE5(&T)";
const char* const kOkText = "\xC8\xB7\xC8\xCF(&O)";
const char* const kEditText = "\xB1\xE0\xBC\xAD(&E)";
const char* const kCancelText = "\xC8\xA1\xCF\xFB(&C)";
const char* const kQuitText = "\xCD\xCB\xB3\xF6(&Q)";
// 简要说明, 预览, 纸张设置信息, 打印设置信息
const char* const kTabTexts[] = {"\xBC\xF2\xD2\xAA\xCB\xB5\xC3\xF7", "\xD4\xA4\xC0\xC0",
                                 "\xD6\xBD\xD5\xC5\xC9\xE8\xD6\xC3\xD0\xC5\xCF\xA2",
                                 "\xB4\xF2\xD3\xA1\xC9\xE8\xD6\xC3\xD0\xC5\xCF\xA2"};
// These four are positions in kTabTexts, in the order OnInitDialog adds the tabs, so a reordered
// text needs its constant changed with it.
constexpr int kTabDescription = 0;
constexpr int kTabPreview = 1;
constexpr int kTabPageSettings = 2;
constexpr int kTabPrintSettings = 3;
// ZOLT98模板库, 空白模板1, 空白模板2
const char* const kRootText = "ZOLT98\xC4\xA3\xB0\xE5\xBF\xE2";
// The literal is split before the digit because a hex escape takes in as many hex digits as
// follow; joined, the 1 would become part of the last escape.
const char* const kBlankTextLabel = "\xBF\xD5\xB0\xD7\xC4\xA3\xB0\xE5" "1";
const char* const kBlankPageLabel = "\xBF\xD5\xB0\xD7\xC4\xA3\xB0\xE5" "2";
const char* const kBlankTextNote =
    "\xCF\xB5\xCD\xB3\xCC\xE1\xB9\xA9\xB5\xC4\xBF\xD5\xB0\xD7\xCE\xC4\xBC\xFE\xC4\xA3\xB0\xE5.\r\n"
    "\xCA\xB9\xD3\xC3\xB1\xBE\xC4\xA3\xB0\xE5\xB4\xB4\xBD\xA8\xD0\xC2\xCE\xC4\xBC\xFE\xCA\xB1\xD6\xB1\xBD\xD3"
    "\xBD\xF8\xC8\xEB\xCE\xC4\xB1\xBE\xB7\xBD\xCA\xBD\xB1\xE0\xBC\xAD.\r\n";
const char* const kBlankPageNote =
    "\xCF\xB5\xCD\xB3\xCC\xE1\xB9\xA9\xB5\xC4\xBF\xD5\xB0\xD7\xCE\xC4\xBC\xFE\xC4\xA3\xB0\xE5.\r\n"
    "\xCA\xB9\xD3\xC3\xB1\xBE\xC4\xA3\xB0\xE5\xB4\xB4\xBD\xA8\xD0\xC2\xCE\xC4\xBC\xFE\xCA\xB1\xD6\xB1\xBD\xD3"
    "\xBD\xF8\xC8\xEB\xD2\xB3\xC3\xE6\xB7\xBD\xCA\xBD\xB1\xE0\xBC\xAD.\r\n";
// 模板类别.
const char* const kCategoryInfo = "\xC4\xA3\xB0\xE5\xC0\xE0\xB1\xF0.\r\n";
const char* const kRewriteFailed = "\xD0\xDE\xB8\xC4\xC4\xA3\xB0\xE5\xCE\xC4\xBC\xFE\xCA\xA7\xB0\xDC!";
const char* const kInsertFailed = "\xB2\xE5\xC8\xEB\xC4\xA3\xB0\xE5\xCE\xC4\xBC\xFE\xCA\xA7\xB0\xDC!";
const char* const kInsertCurrentFailed =
    "\xB2\xE5\xC8\xEB\xB5\xB1\xC7\xB0\xCE\xC4\xB5\xB5\xB5\xBD\xC4\xA3\xB0\xE5\xBF\xE2\xCA\xA7\xB0\xDC!";
const char* const kExportFailed =
    "\xB2\xBB\xC4\xDC\xBD\xAB\xB5\xB1\xC7\xB0\xC4\xA3\xB0\xE5\xB1\xA3\xB4\xE6\xB5\xBD\xD6\xB8\xB6\xA8\xCE\xC4"
    "\xBC\xFE.";
const char* const kNothingChosen = "\xCE\xB4\xD1\xA1\xD4\xF1\xC4\xA3\xB0\xE5.";
const char* const kDeleteQuestion =
    "\xC4\xFA\xD5\xE6\xB5\xC4\xCF\xEB\xC9\xBE\xB3\xFD\xB5\xB1\xC7\xB0\xCB\xF9\xD1\xA1\xD4\xF1\xB5\xC4\xC4\xA3"
    "\xB0\xE5\xC2\xF0?";
// 删除模板文件失败!
const char* const kDeleteFailed = "\xC9\xBE\xB3\xFD\xC4\xA3\xB0\xE5\xCE\xC4\xBC\xFE\xCA\xA7\xB0\xDC!";
const char* const kTemplateFilter = "ZOLT98\xC4\xA3\xB0\xE5\xCE\xC4\xBC\xFE (*.ztp)|*.ztp||";
const char* const kInsertTitle =
    "\xC7\xEB\xCA\xE4\xC8\xEB\xD3\xFB\xB2\xE5\xC8\xEB\xB5\xC4\xC4\xA3\xB0\xE5\xCE\xC4\xBC\xFE\xC3\xFB:";
const char* const kExportTitle = "\xBD\xAB\xB5\xB1\xC7\xB0\xC4\xA3\xB0\xE5\xB1\xA3\xB4\xE6\xB5\xBD:";
// 模板编辑:
const char* const kEditTitle = "\xC4\xA3\xB0\xE5\xB1\xE0\xBC\xAD: ";

// Mode 2 moves the OK button this far left and makes it this much wider; Cancel follows it at the gap.
constexpr int kNewFileOkShift = 260;
constexpr int kNewFileOkGrowth = 30;
constexpr int kNewFileCancelGap = 10;

// File keys really begin at 10000, for category 0 and count 0, and category keys end at 7, so a
// bound of 1000 separates the two groups.
bool IsFileKey(int key) {
    return key >= kTemplateFirstFileKey;
}

// The root's key 0 passes none of these three tests, so callers treat it as neither template nor
// category.
bool IsBlankKey(int key) {
    return key < 0;
}

bool IsCategoryKey(int key) {
    return key > 0 && key < kTemplateFirstFileKey;
}

// The four 16 x 16 pictures of the tree's strip.
std::vector<Bitmap> TreeImages() {
    // Pictures are cut as squares of the strip's height: a 64 x 16 strip gives images at x = 0,
    // 16, 32 and 48, and a rest narrower than a square is dropped. Their order must match the
    // kTemplateImage constants. A failed load gives an empty list.
    std::vector<Bitmap> images;
    Bitmap strip(1, 1, PixelFormat::Rgb32);
    if (!LoadBitmapResource(IDB_TEMPLATE_TREE, strip)) {
        return images;
    }
    const int size = strip.Height();
    for (int x = 0; x + size <= strip.Width(); x += size) {
        Bitmap image(size, size, PixelFormat::Rgb32);
        for (int y = 0; y < size; ++y) {
            for (int i = 0; i < size; ++i) {
                image.SetPixel(i, y, strip.GetPixel(x + i, y));
            }
        }
        images.push_back(std::move(image));
    }
    return images;
}

DialogDesc Layout(TemplateDlgMode mode) {
    DialogDesc d = TemplateDialogLayout();
    d.caption = mode == TemplateDlgMode::Manager ? kManagerTitle : kNewFileTitle;
    return d;
}

}  // namespace

// Both modes share this layout; OnInitDialog then hides, moves or renames buttons to suit the
// mode. The text box lies within the tab control's area, and the preview is not listed because it
// is created later at the text box's place.
DialogDesc TemplateDialogLayout() {
    using K = ControlKind;
    DialogDesc d;
    d.resourceId = IDD_TEMPLATE;
    d.caption = kManagerTitle;
    d.fontFace = "\xCB\xCE\xCC\xE5";  // the Song face
    d.fontPoints = 9;
    d.size = {352, 200};
    d.controls = {
        MakeControl(K::TreeView, IDC_TEMPLATE_TREE, "", 7, 7, 122, 160, kStyleTabStop | kStyleBorder),
        MakeControl(K::Tab, IDC_TEMPLATE_TABS, "", 136, 7, 209, 160, kStyleTabStop),
        MakeControl(K::Edit, IDC_TEMPLATE_TEXT, "", 142, 24, 197, 137,
                    kStyleTabStop | kStyleBorder | kStyleMultiLine | kStyleWantReturn | kStyleVScroll |
                        kStyleReadOnly),
        MakeControl(K::PushButton, IDC_TEMPLATE_INSERT, kInsertText, 7, 176, 38, 16, kStyleTabStop),
        MakeControl(K::PushButton, IDC_TEMPLATE_INSERT_CURRENT, kInsertCurrentText, 48, 176, 66, 16,
                    kStyleTabStop),
        MakeControl(K::PushButton, IDC_TEMPLATE_DELETE, kDeleteText, 117, 176, 38, 16, kStyleTabStop),
        MakeControl(K::PushButton, IDC_TEMPLATE_EXPORT, kExportText, 158, 176, 38, 16, kStyleTabStop),
        MakeControl(K::PushButton, IDC_TEMPLATE_SET_DEFAULT, kSetDefaultText, 199, 176, 66, 16, kStyleTabStop),
        MakeControl(K::PushButton, IDOK, kOkText, 268, 176, 38, 16, kStyleTabStop | kStyleDefault),
        MakeControl(K::PushButton, IDCANCEL, kCancelText, 309, 176, 38, 16, kStyleTabStop),
    };
    return d;
}

CTemplateDlg::CTemplateDlg(CZOLTDoc* document, TemplateDlgMode mode, MessageTarget* parent,
                           std::string templateFolder)
    : Dialog(Layout(mode), parent), m_document(document), m_mode(mode), m_folder(std::move(templateFolder)) {
    if (m_folder.empty()) {
        m_folder = GetTemplateFolder(theApplication().ProgramFolderPath());
    }
    // Moving the focus to the tree takes it from the text box, whose KillFocus handler then stores
    // an edited description while the old item is still selected. After the change the text would
    // be written to the wrong template.
    OnCommand(IDC_TEMPLATE_TREE, Notify::SelChanging, [this] { GotoDlgCtrl(IDC_TEMPLATE_TREE); });
    OnCommand(IDC_TEMPLATE_TREE, Notify::SelChange, [this] { OnSelChanged(); });
    OnCommand(IDC_TEMPLATE_TREE, Notify::DoubleClicked, [this] { OnDoubleClick(); });
    OnCommand(IDC_TEMPLATE_TREE, Notify::BeginLabelEdit, [this] { OnBeginLabelEdit(); });
    OnCommand(IDC_TEMPLATE_TREE, Notify::EndLabelEdit, [this] { OnEndLabelEdit(); });
    // The description has to be stored while its tab is still the current one, because
    // StoreDescription ignores the text box on the other tabs. Without focus in the box there is
    // no pending edit to save here.
    OnCommand(IDC_TEMPLATE_TABS, Notify::SelChanging, [this] {
        if (GetFocusId() == IDC_TEMPLATE_TEXT) {
            StoreDescription();
        }
    });
    OnCommand(IDC_TEMPLATE_TABS, Notify::SelChange, [this] { ShowItemInfo(); });
    OnCommand(IDC_TEMPLATE_TEXT, Notify::KillFocus, [this] { StoreDescription(); });
    OnCommand(IDC_TEMPLATE_INSERT, Notify::Clicked, [this] { OnInsert(); });
    OnCommand(IDC_TEMPLATE_INSERT_CURRENT, Notify::Clicked, [this] { OnInsertCurrent(); });
    OnCommand(IDC_TEMPLATE_DELETE, Notify::Clicked, [this] { OnDelete(); });
    OnCommand(IDC_TEMPLATE_EXPORT, Notify::Clicked, [this] { OnExport(); });
    OnCommand(IDC_TEMPLATE_SET_DEFAULT, Notify::Clicked, [this] { OnSetDefault(); });
}

CTemplateDlg::~CTemplateDlg() = default;

bool CTemplateDlg::OnInitDialog() {
    // -1 means that no default has been found yet; AddBlankTemplate and AddTemplateFile fill it in
    // as they meet the item named by the settings.
    m_defaultItem = -1;
    m_categoryNodes.clear();
    m_rows.clear();
    m_fileCount = 0;
    if (m_mode == TemplateDlgMode::Manager) {
        SetDlgItemText(IDOK, kEditText);
        SetDlgItemText(IDCANCEL, kQuitText);
        if (m_document == nullptr) {
            EnableItem(IDC_TEMPLATE_INSERT_CURRENT, false);
        }
    } else {
        for (int id : {IDC_TEMPLATE_INSERT, IDC_TEMPLATE_INSERT_CURRENT, IDC_TEMPLATE_DELETE, IDC_TEMPLATE_EXPORT,
                       IDC_TEMPLATE_SET_DEFAULT}) {
            ShowItem(id, false);
        }
        Rect ok = GetItemRect(IDOK);
        // With OK at 400 to 460, the new edges are 140 and 230, so it grows from 60 to 90. Cancel
        // then runs from 240 to 330, as wide as the new OK.
        ok = Rect{ok.left - kNewFileOkShift, ok.top, ok.right - kNewFileOkShift + kNewFileOkGrowth, ok.bottom};
        MoveItem(IDOK, ok);
        MoveItem(IDCANCEL, Rect{ok.right + kNewFileCancelGap, ok.top, ok.right + kNewFileCancelGap + ok.Width(),
                                ok.bottom});
    }

    ControlDesc preview;
    preview.id = IDC_TEMPLATE_PREVIEW;
    preview.kind = ControlKind::OwnerStatic;
    preview.rect = GetItemRect(IDC_TEMPLATE_TEXT);
    // The rectangle was read back from an existing control, so it is marked as pixels and not as
    // the dialog units used in the layout.
    preview.style = kStylePixels;
    CreateControl(preview, &m_preview);
    // The preview shares its place with the text box, and ShowItemInfo shows just one of them,
    // depending on the tab.
    ShowItem(IDC_TEMPLATE_PREVIEW, false);
    ResetContent(IDC_TEMPLATE_TABS);
    for (const char* text : kTabTexts) {
        AddString(IDC_TEMPLATE_TABS, text);
    }
    SetCurSel(IDC_TEMPLATE_TABS, kTabDescription);

    SetTreeImages(IDC_TEMPLATE_TREE, TreeImages(), MakeRgb(255, 255, 255));
    const int root = InsertTreeItem(IDC_TEMPLATE_TREE, kRootText, -1, kTemplateImageRoot, 0);
    // Nodes are pushed in category order, so m_categoryNodes can be indexed by category. The key
    // is one higher than the index because 0 belongs to the root.
    for (int category = 0; category < kTemplateCategoryCount; ++category) {
        m_categoryNodes.push_back(InsertTreeItem(IDC_TEMPLATE_TREE, kTemplateCategoryNames[category], root,
                                                 kTemplateImageCategory, category + 1));
    }
    // The blank templates come before the files, so a default found among them is already in
    // m_defaultItem when AddTemplateFile looks for one.
    AddBlankTemplate(kTemplateKeyBlankText, kBlankTextLabel, kBlankTextNote);
    AddBlankTemplate(kTemplateKeyBlankPage, kBlankPageLabel, kBlankPageNote);
    for (const std::string& name : ListTemplateFiles(m_folder)) {
        AddTemplateFile(name);
    }
    // No item matched the settings, for example because the default file has left the folder. The
    // settings go back to 0 with an empty name, which AddBlankTemplate reads as the blank text
    // template, and that item gets the default picture.
    if (m_defaultItem < 0) {
        CSystemSettings& settings = theSystemSettings();
        settings.m_nDefaultTemplate = 0;
        settings.m_szDefaultTemplate.fill('\0');
        SetDefaultItem(ItemOfKey(kTemplateKeyBlankText));
    }
    SelectTreeItem(IDC_TEMPLATE_TREE, m_defaultItem);
    // Fills the text, buttons and preview for the first selection explicitly, so the opening state
    // does not depend on a notification from the tree.
    OnSelChanged();
    return true;
}

// Adds a row with no file name, which is how GetTemplatePath and OnSetDefault tell it from a file.
// The category nodes must exist, since blank templates hang under the first one.
void CTemplateDlg::AddBlankTemplate(int key, const char* label, const char* description) {
    const int setting = theSystemSettings().m_nDefaultTemplate;
    // Settings 0 and -1 both mean the blank text template and -2 the blank page; a setting of 1
    // matches neither and leaves the choice to AddTemplateFile.
    const bool isDefault = key == kTemplateKeyBlankText ? setting == 0 || setting == -1 : setting == -2;
    const int item = InsertTreeItem(IDC_TEMPLATE_TREE, label, m_categoryNodes.front(),
                                    isDefault ? kTemplateImageDefault : kTemplateImageFile, key);
    if (isDefault) {
        m_defaultItem = item;
    }
    Row row;
    row.key = key;
    row.description = description;
    // A blank template has no stored summaries, so they are generated from default page and print
    // settings.
    PageSettings().Describe(row.pageSummary);
    CDocPrintInfo().Describe(row.printSummary);
    m_rows.push_back(std::move(row));
}

int CTemplateDlg::AddTemplateFile(const std::string& fileName) {
    // The count is the lower part of the key and must stay below 10000, or a key would run into
    // the next category's range: 10000 + 10000 is also category 1's first key.
    if (m_fileCount > kMaxTemplateFiles - 1) {
        return -1;
    }
    std::optional<TemplateSection> section = ReadTemplateFile(m_folder + fileName);
    if (!section) {
        return -1;
    }
    const int category = section->info.category;
    // Category 2 with a running count of 5 gives (2 + 1) * 10000 + 5 = 30005. The count goes up
    // for each listed file and is not lowered by a delete, so a key is not reused while the dialog
    // is open.
    const int key = (category + 1) * kTemplateKeyFileBase + m_fileCount;
    ++m_fileCount;
    const CSystemSettings& settings = theSystemSettings();
    // The first match wins, and a name counts only when the setting is 1; the comparison ignores
    // ASCII case, so a.ztp and A.ZTP are the same default.
    const bool isDefault = m_defaultItem < 0 && settings.m_nDefaultTemplate == 1 &&
                           EqualIgnoringAsciiCase(settings.m_szDefaultTemplate.data(), fileName);
    const int item =
        InsertTreeItem(IDC_TEMPLATE_TREE, section->name, m_categoryNodes[static_cast<std::size_t>(category)],
                       isDefault ? kTemplateImageDefault : kTemplateImageFile, key);
    if (isDefault) {
        m_defaultItem = item;
    }
    m_rows.push_back(Row{key, fileName, std::move(section->description), std::move(section->pageSummary),
                         std::move(section->printSummary)});
    return item;
}

void CTemplateDlg::NextTemplateFileName(std::string& name, std::string& path) const {
    ::NextTemplateFileName(m_folder, name, path);
}

int CTemplateDlg::SetTemplateCategory(const std::string& path, int category) {
    return WriteTemplateCategory(path, category) ? 1 : 0;
}

// All four strings are written together, so the caller passes the one that stays the same along
// with the changed one, and the summaries come from the row. The row itself is not updated here;
// on success that is left to the caller.
int CTemplateDlg::RewriteTemplateStrings(int key, const std::string& name, const std::string& description) {
    const int row = FindTemplateRow(key);
    std::string path;
    // The order of the tests matters: the row is used as an index only after it proved not
    // negative, and path is filled before it is written to.
    if (row < 0 || GetTemplatePath(key, path).empty() ||
        !WriteTemplateStrings(path, m_rows[static_cast<std::size_t>(row)].pageSummary,
                              m_rows[static_cast<std::size_t>(row)].printSummary, name, description)) {
        ShowMessageBox(kRewriteFailed, MessageBoxIcon::kStop);
        return 0;
    }
    return 1;
}

std::string& CTemplateDlg::GetTemplatePath(int key, std::string& path) const {
    // Clearing first makes an empty result the sign for "no file", whatever the caller's string
    // held; root, category and blank keys all end this way.
    path.clear();
    const int row = FindTemplateRow(key);
    if (row >= 0 && IsFileKey(key) && !m_rows[static_cast<std::size_t>(row)].fileName.empty()) {
        path = m_folder + m_rows[static_cast<std::size_t>(row)].fileName;
    }
    return path;
}

// Rows are found by key, not by a remembered index, because OnDelete erases from the middle and
// shifts the later rows.
int CTemplateDlg::FindTemplateRow(int key) const {
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].key == key) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int CTemplateDlg::GetSelectedCategory() const {
    if (GetCurSel(IDC_TEMPLATE_TREE) < 0) {
        return -1;
    }
    const int key = SelectedKey();
    // SelectedKey returns 0 for the root, which belongs to no category, so nothing can be inserted
    // there.
    if (key == 0) {
        return -1;
    }
    if (IsBlankKey(key)) {
        return 0;
    }
    // Category key 3 gives index 2. File key 30005 gives 30005 / 10000 - 1 = 2, since integer
    // division drops the running count.
    return IsCategoryKey(key) ? key - 1 : key / kTemplateKeyFileBase - 1;
}

int CTemplateDlg::ItemOfKey(int key) const {
    for (int i = 0; i < GetCount(IDC_TEMPLATE_TREE); ++i) {
        // An index below the count need not hold an item, so it is tested before its data is read.
        if (IsTreeItem(IDC_TEMPLATE_TREE, i) && GetItemData(IDC_TEMPLATE_TREE, i) == key) {
            return i;
        }
    }
    return -1;
}

int CTemplateDlg::KeyOfItem(int item) const {
    return static_cast<int>(GetItemData(IDC_TEMPLATE_TREE, item));
}

int CTemplateDlg::SelectedKey() const {
    const int item = GetCurSel(IDC_TEMPLATE_TREE);
    // No selection and a selected root both give 0; callers that must tell them apart look at
    // GetCurSel as well.
    return item < 0 ? 0 : KeyOfItem(item);
}

// Takes the default picture from the former item before giving it to the new one, so at most one
// item shows it. Changes the tree only; the settings are written by OnSetDefault or OnInitDialog.
void CTemplateDlg::SetDefaultItem(int item) {
    if (m_defaultItem >= 0) {
        SetTreeItemImage(IDC_TEMPLATE_TREE, m_defaultItem, kTemplateImageFile);
    }
    m_defaultItem = item;
    if (item >= 0) {
        SetTreeItemImage(IDC_TEMPLATE_TREE, item, kTemplateImageDefault);
    }
}

// ShowItemInfo goes first because it decides whether the preview is visible, which UpdatePreview
// checks before it repaints.
void CTemplateDlg::OnSelChanged() {
    ShowItemInfo();
    UpdateButtons();
    UpdatePreview();
}

void CTemplateDlg::UpdateButtons() {
    const int item = GetCurSel(IDC_TEMPLATE_TREE);
    const int key = SelectedKey();
    const bool file = item >= 0 && IsFileKey(key);
    const bool blank = item >= 0 && IsBlankKey(key);
    if (m_mode == TemplateDlgMode::Manager) {
        const bool isDefault = item >= 0 && item == m_defaultItem;
        const bool notRoot = item >= 0 && key != 0;
        // The default template cannot be deleted, which keeps m_defaultItem pointing at a listed
        // item; OnDelete makes the same test again.
        EnableItem(IDC_TEMPLATE_DELETE, file && !isDefault);
        EnableItem(IDC_TEMPLATE_EXPORT, file);
        EnableItem(IDOK, file);
        EnableItem(IDC_TEMPLATE_SET_DEFAULT, (file || blank) && !isDefault);
        // A category, blank template or file is enough here, because each of them yields a
        // category for the new file.
        EnableItem(IDC_TEMPLATE_INSERT, notRoot);
        EnableItem(IDC_TEMPLATE_INSERT_CURRENT, notRoot && m_document != nullptr);
    } else {
        EnableItem(IDOK, file || blank);
    }
}

void CTemplateDlg::ShowItemInfo() {
    const int tab = GetCurSel(IDC_TEMPLATE_TABS);
    const int item = GetCurSel(IDC_TEMPLATE_TREE);
    const int key = SelectedKey();
    std::string text;
    if (item >= 0 && (IsFileKey(key) || IsBlankKey(key))) {
        if (const int row = FindTemplateRow(key); row >= 0) {
            const Row& r = m_rows[static_cast<std::size_t>(row)];
            // The preview tab gets an empty text, as its content is drawn by the other control.
            text = tab == kTabDescription     ? r.description
                   : tab == kTabPageSettings  ? r.pageSummary
                   : tab == kTabPrintSettings ? r.printSummary
                                              : std::string();
        }
    } else if (item >= 0 && IsCategoryKey(key) && tab == kTabDescription) {
        text = kCategoryInfo;
    }
    // Equal text is not set again, so the box is left alone when nothing changed.
    if (GetDlgItemText(IDC_TEMPLATE_TEXT) != text) {
        SetDlgItemText(IDC_TEMPLATE_TEXT, text);
    }
    const bool preview = tab == kTabPreview;
    ShowItem(IDC_TEMPLATE_TEXT, !preview);
    ShowItem(IDC_TEMPLATE_PREVIEW, preview);
    // Only a file's description in manager mode can be edited; summaries and the notes of blank
    // templates and categories have no place to be stored from here.
    SetReadOnly(IDC_TEMPLATE_TEXT,
                !(tab == kTabDescription && item >= 0 && IsFileKey(key) && m_mode == TemplateDlgMode::Manager));
}

void CTemplateDlg::StoreDescription() {
    const int item = GetCurSel(IDC_TEMPLATE_TREE);
    const int key = SelectedKey();
    // The tab test matters because the same box also shows the summaries, which must not be saved
    // as a description.
    if (m_mode != TemplateDlgMode::Manager || item < 0 || !IsFileKey(key) ||
        GetCurSel(IDC_TEMPLATE_TABS) != kTabDescription) {
        return;
    }
    const int row = FindTemplateRow(key);
    if (row < 0) {
        return;
    }
    Row& r = m_rows[static_cast<std::size_t>(row)];
    const std::string text = GetDlgItemText(IDC_TEMPLATE_TEXT);
    // Focus can leave the box without an edit, and both the tab and the focus handler may call
    // this for one change, so unchanged text does not touch the file.
    if (text == r.description) {
        return;
    }
    // The tree label is the template's current name and is written back unchanged. If the write
    // fails, the box returns to the description still held in the row, so dialog and file agree.
    if (RewriteTemplateStrings(key, GetItemString(IDC_TEMPLATE_TREE, item), text)) {
        r.description = text;
    } else {
        SetDlgItemText(IDC_TEMPLATE_TEXT, r.description);
    }
}

void CTemplateDlg::OnBeginLabelEdit() {
    const int item = EditedLabelItem(IDC_TEMPLATE_TREE);
    // Root, category and blank items have no file to hold a new name, and the new-file mode does
    // not rename.
    if (m_mode != TemplateDlgMode::Manager || item < 0 || !IsFileKey(KeyOfItem(item))) {
        RejectLabelEdit();
    }
}

void CTemplateDlg::OnEndLabelEdit() {
    const int item = EditedLabelItem(IDC_TEMPLATE_TREE);
    const std::optional<std::string>& text = EndedLabelText();
    // No text means that the edit was ended without a new label, so there is nothing to write.
    if (item < 0 || !text) {
        return;
    }
    const int key = KeyOfItem(item);
    const int row = FindTemplateRow(key);
    // The new label is accepted only once the file holds it; after a failed write the edit is left
    // unaccepted.
    if (row >= 0 && RewriteTemplateStrings(key, *text, m_rows[static_cast<std::size_t>(row)].description)) {
        AcceptLabelEdit();
    }
}

void CTemplateDlg::SelectNewItem(int item) {
    SelectTreeItem(IDC_TEMPLATE_TREE, item);
    UpdatePreview();
}

void CTemplateDlg::OnInsert() {
    const int category = GetSelectedCategory();
    // Checked before the file dialog opens, so the user is not asked for a file that has no
    // category to go to.
    if (category < 0) {
        return;
    }
    CMyFileDialog dialog(true, "ztp", nullptr,
                         kFileDialogFileMustExist | kFileDialogPathMustExist | kFileDialogNoReadOnlyReturn |
                             kFileDialogHideReadOnly,
                         kTemplateFilter, this);
    dialog.m_ofn.title = kInsertTitle;
    if (dialog.DoModal() != IDOK) {
        return;
    }
    const WaitCursor wait;
    std::string name;
    std::string path;
    NextTemplateFileName(name, path);
    const bool copied = CopyFileToNew(dialog.GetPathName(), path);
    // The category must be written into the copy before it is listed, because AddTemplateFile
    // reads it from the file to choose the node and key. The chosen source file is not changed.
    const int item = copied && SetTemplateCategory(path, category) ? AddTemplateFile(name) : -1;
    if (item < 0) {
        // A copy that could not be listed is removed again, so a failed insert leaves no stray
        // file in the library; if the copy itself failed, there is nothing of ours to delete.
        if (copied) {
            DeleteFileAt(path);
        }
        ShowMessageBox(kInsertFailed, MessageBoxIcon::kStop);
        return;
    }
    SelectNewItem(item);
}

void CTemplateDlg::OnInsertCurrent() {
    const int category = GetSelectedCategory();
    if (m_document == nullptr || category < 0) {
        return;
    }
    std::string name;
    std::string path;
    NextTemplateFileName(name, path);
    int item = -1;
    bool stored = false;
    {
        // The inner block ends the wait cursor before a message box or the label edit can appear.
        const WaitCursor wait;
        stored = StoreDocumentAsTemplate(*m_document, path, category);
        item = stored ? AddTemplateFile(name) : -1;
    }
    if (item < 0) {
        if (stored) {
            DeleteFileAt(path);
        }
        ShowMessageBox(kInsertCurrentFailed, MessageBoxIcon::kStop);
        return;
    }
    SelectNewItem(item);
    GotoDlgCtrl(IDC_TEMPLATE_TREE);
    // Opens the new item's name for editing at once; the result arrives in OnEndLabelEdit, which
    // writes it to the file just stored.
    EditTreeLabel(IDC_TEMPLATE_TREE, item);
}

void CTemplateDlg::OnDelete() {
    const int item = GetCurSel(IDC_TEMPLATE_TREE);
    const int key = SelectedKey();
    if (item < 0 || !IsFileKey(key) || item == m_defaultItem) {
        return;
    }
    if (ShowMessageBox(kDeleteQuestion, MessageBoxIcon::kQuestion, MessageBoxButtons::kYesNo, 1) !=
        DialogAnswer::kYes) {
        return;
    }
    std::string path;
    // The path has to be fetched while the row still exists, since it is built from the row's file
    // name.
    GetTemplatePath(key, path);
    // A failed delete is accepted when nothing is left at the path, so a file already removed
    // elsewhere can still be taken off the list. Links are not followed, so a link with a missing
    // target still counts as present.
    if (!DeleteFileAt(path) && KindOfPath(path, PathLinks::kNotFollowed) != PathKind::kNothing) {
        ShowMessageBox(kDeleteFailed, MessageBoxIcon::kStop);
        return;
    }
    m_rows.erase(m_rows.begin() + FindTemplateRow(key));
    DeleteTreeItem(IDC_TEMPLATE_TREE, item);
}

void CTemplateDlg::OnExport() {
    const int key = SelectedKey();
    std::string path;
    // Blank templates have no file to copy, so their empty path ends the export here.
    if (GetCurSel(IDC_TEMPLATE_TREE) < 0 || GetTemplatePath(key, path).empty()) {
        return;
    }
    CMyFileDialog dialog(false, "ztp", nullptr,
                         kFileDialogOverwritePrompt | kFileDialogPathMustExist | kFileDialogHideReadOnly |
                             kFileDialogNoReadOnlyReturn,
                         kTemplateFilter, this);
    dialog.m_ofn.title = kExportTitle;
    if (dialog.DoModal() != IDOK) {
        return;
    }
    if (!CopyFileReplacing(path, dialog.GetPathName())) {
        ShowMessageBox(kExportFailed, MessageBoxIcon::kStop);
    }
}

void CTemplateDlg::OnSetDefault() {
    const int item = GetCurSel(IDC_TEMPLATE_TREE);
    const int key = SelectedKey();
    const int row = FindTemplateRow(key);
    if (item < 0 || row < 0 || !(IsBlankKey(key) || !m_rows[static_cast<std::size_t>(row)].fileName.empty())) {
        return;
    }
    SetDefaultItem(item);
    CSystemSettings& settings = theSystemSettings();
    settings.m_szDefaultTemplate.fill('\0');
    if (IsBlankKey(key)) {
        // The key itself is stored, -1 or -2, which are the values AddBlankTemplate compares with.
        settings.m_nDefaultTemplate = key;
    } else {
        settings.m_nDefaultTemplate = 1;
        const std::string& name = m_rows[static_cast<std::size_t>(row)].fileName;
        // At most size - 1 bytes are copied into the zeroed buffer, so a terminating zero remains
        // for AddTemplateFile, which reads the buffer as a C string.
        std::memcpy(settings.m_szDefaultTemplate.data(), name.data(),
                    std::min(name.size(), settings.m_szDefaultTemplate.size() - 1));
    }
    // The chosen item is now the default, so its delete and set-default buttons must be disabled.
    UpdateButtons();
}

void CTemplateDlg::OnDoubleClick() {
    const int key = SelectedKey();
    if (GetCurSel(IDC_TEMPLATE_TREE) < 0) {
        return;
    }
    // In manager mode OnOK opens a file for editing, which a blank template lacks, so its double
    // click does nothing.
    if (IsFileKey(key) || (IsBlankKey(key) && m_mode == TemplateDlgMode::NewFile)) {
        OnOK();
    }
}

void CTemplateDlg::OnOK() {
    const int item = GetCurSel(IDC_TEMPLATE_TREE);
    const int key = SelectedKey();
    if (item >= 0 && m_mode == TemplateDlgMode::NewFile && (IsFileKey(key) || IsBlankKey(key))) {
        // The dialog is ended before the document is opened; the key was read beforehand and the
        // rows it leads to belong to this object, so NewFromTemplate can still use them.
        EndDialog(IDOK);
        NewFromTemplate(key);
        return;
    }
    if (item >= 0 && m_mode == TemplateDlgMode::Manager && IsFileKey(key)) {
        // The label is copied while the tree is still in use, before EndDialog, because
        // EditTemplate needs it for the window title.
        const std::string name = GetItemString(IDC_TEMPLATE_TREE, item);
        EndDialog(IDOK);
        EditTemplate(key, name);
        return;
    }
    // Reached from the root, a category or no selection, and in manager mode from a blank template
    // too; the dialog stays open.
    ShowMessageBox(kNothingChosen, MessageBoxIcon::kStop);
}

void CTemplateDlg::NewFromTemplate(int key) {
    if (IsFileKey(key)) {
        std::string path;
        if (GetTemplatePath(key, path).empty()) {
            return;
        }
        theDefaultContentFile = path;
    } else if (key == kTemplateKeyBlankText) {
        // Kind 0 opens the text window and 1 the page window. Like the content file above, it must
        // be set before OpenNewDocument, which takes no arguments.
        theSystemSettings().m_nWindowKind = 0;
    } else if (key == kTemplateKeyBlankPage) {
        theSystemSettings().m_nWindowKind = 1;
    }
    theApplication().OpenNewDocument();
}

void CTemplateDlg::EditTemplate(int key, const std::string& name) {
    std::string path;
    if (GetTemplatePath(key, path).empty()) {
        return;
    }
    ApplicationServices& app = theApplication();
    // The application flag is down during the open and the document's own flag is cleared
    // afterwards, to keep template files out of the recent list. The path test comes earlier, so
    // an early return leaves the flag untouched.
    app.m_bAddToRecent = 0;
    if (auto* document = dynamic_cast<CZOLTDoc*>(app.OpenDocumentFile(path))) {
        document->SetAddToRecent(0);
        document->SetTitle(kEditTitle + name);
    }
    app.m_bAddToRecent = 1;
}

void CTemplateDlg::UpdatePreview() {
    // Reset runs on every call, SetPath only for a key with a file, so the root, categories and
    // blank templates do not keep the path of the template shown before.
    m_preview.Reset();
    std::string path;
    if (GetCurSel(IDC_TEMPLATE_TREE) >= 0 && !GetTemplatePath(SelectedKey(), path).empty()) {
        m_preview.SetPath(path);
    }
    if (IsItemVisible(IDC_TEMPLATE_PREVIEW)) {
        InvalidateItem(IDC_TEMPLATE_PREVIEW);
    }
}

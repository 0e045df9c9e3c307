#pragma once
// The template dialog (dialog 212) in its two modes: the template manager (list, insert, insert the current
// document, delete, export, rename, describe, make default, open for editing) and the new-file dialog (a
// template or one of the two blank templates for a new document). The library is the folder of
// GetTemplateFolder; every change is written to the template files at once.

#include <memory>
#include <string>
#include <vector>

#include "platform/api/dialog.h"
#include "views/template_preview_wnd.h"

class CZOLTDoc;

inline constexpr int IDD_TEMPLATE = 212;
inline constexpr int IDC_TEMPLATE_TREE = 1217;
inline constexpr int IDC_TEMPLATE_TABS = 1146;
inline constexpr int IDC_TEMPLATE_TEXT = 1037;
inline constexpr int IDC_TEMPLATE_PREVIEW = 1075;
inline constexpr int IDC_TEMPLATE_INSERT = 3;
inline constexpr int IDC_TEMPLATE_INSERT_CURRENT = 6;
inline constexpr int IDC_TEMPLATE_DELETE = 4;
inline constexpr int IDC_TEMPLATE_EXPORT = 5;
inline constexpr int IDC_TEMPLATE_SET_DEFAULT = 8;

// The tree's pictures (bitmap resource IDB_TEMPLATE_TREE).
inline constexpr int kTemplateImageRoot = 0;
inline constexpr int kTemplateImageCategory = 1;
inline constexpr int kTemplateImageFile = 2;
inline constexpr int kTemplateImageDefault = 3;

// Tree item keys (the items' data): the root 0, a category index + 1 (1-7), the blank templates -1 (opens in
// the text window) and -2 (in the page window), a template file (category + 1) x 10000 + its running count.
inline constexpr int kTemplateKeyBlankText = -1;
inline constexpr int kTemplateKeyBlankPage = -2;
inline constexpr int kTemplateKeyFileBase = 10000;
inline constexpr int kTemplateFirstFileKey = 1000;
// At most this many template files are listed, so that keys stay unique.
inline constexpr int kMaxTemplateFiles = 10000;

enum class TemplateDlgMode { Manager = 1, NewFile = 2 };

class CTemplateDlg : public Dialog {
public:
    // The document is what "insert the current file" stores (null: none). An empty folder stands for the
    // library folder of the application's program folder.
    CTemplateDlg(CZOLTDoc* document, TemplateDlgMode mode, MessageTarget* parent = nullptr,
                 std::string templateFolder = {});
    ~CTemplateDlg() override;

    // Lists the file of the template folder: its new tree item, or -1 when it is no template, its category is
    // not 0-6 or kMaxTemplateFiles are listed.
    int AddTemplateFile(const std::string& fileName);
    // The next free file name in the template folder and its full path.
    void NextTemplateFileName(std::string& name, std::string& path) const;
    // 1 when the file's category was rewritten, else 0.
    int SetTemplateCategory(const std::string& path, int category);
    // Writes the key's file's four strings anew (its row's summaries, the name, the description): 1, or 0
    // after the message "修改模板文件失败!".
    int RewriteTemplateStrings(int key, const std::string& name, const std::string& description);
    // The full path of a template file's key, else empty.
    std::string& GetTemplatePath(int key, std::string& path) const;
    // The key's row, or -1.
    int FindTemplateRow(int key) const;
    // The selected item's category: a category node its index, a blank template 0, a template file
    // key / 10000 - 1; -1 with no selection or the root.
    int GetSelectedCategory() const;
    void NewFromTemplate(int key);
    void EditTemplate(int key, const std::string& name);
    void UpdatePreview();

    // What the dialog shows, for the tests and the hook.
    const std::string& TemplateFolder() const { return m_folder; }
    int DefaultItem() const { return m_defaultItem; }
    int CategoryNode(int category) const { return m_categoryNodes.at(static_cast<std::size_t>(category)); }
    int ItemOfKey(int key) const;
    int KeyOfItem(int item) const;
    CTemplatePreviewWnd& Preview() { return m_preview; }

    bool OnInitDialog() override;
    void OnOK() override;

private:
    struct Row {
        int key = 0;
        std::string fileName;  // empty for the blank templates
        std::string description;
        std::string pageSummary;
        std::string printSummary;
    };

    int SelectedKey() const;
    void AddBlankTemplate(int key, const char* label, const char* description);
    void SetDefaultItem(int item);
    void OnSelChanged();
    void UpdateButtons();
    void ShowItemInfo();
    void StoreDescription();
    void OnBeginLabelEdit();
    void OnEndLabelEdit();
    void OnInsert();
    void OnInsertCurrent();
    void OnDelete();
    void OnExport();
    void OnSetDefault();
    void OnDoubleClick();
    // The new item of a file just added to the library: selected, previewed.
    void SelectNewItem(int item);

    CZOLTDoc* m_document;
    TemplateDlgMode m_mode;
    std::string m_folder;
    int m_defaultItem = -1;
    std::vector<int> m_categoryNodes;
    std::vector<Row> m_rows;
    int m_fileCount = 0;
    CTemplatePreviewWnd m_preview;
};

// The dialog's layout.
DialogDesc TemplateDialogLayout();

// The template dialog driven by the fake dialog driver through both modes: the listed library with its
// default item and fallback, the enabling rules, the tabs' texts, renaming and describing through the files,
// insert, insert the current document, delete, export, set default, OK and double click; the preview's
// paint, clicks and zoom placement.

#include "views/template_dlg.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "controls/application_services.h"
#include "document/new_document_content.h"
#include "document/template_file.h"
#include "document/zolt_doc.h"
#include "platform/testing/fake_dialog_driver.h"
#include "platform/testing/recording_device.h"
#include "platform/testing/scripted_dialogs.h"
#include "tests/scratch_folder.h"
#include "textlib/settings_records.h"

namespace {

// The expected texts are raw bytes written as escapes, so each comparison is byte for byte and
// does not depend on how this source file is encoded.
const std::string kRewriteFailed = "\xD0\xDE\xB8\xC4\xC4\xA3\xB0\xE5\xCE\xC4\xBC\xFE\xCA\xA7\xB0\xDC!";
const std::string kInsertFailed = "\xB2\xE5\xC8\xEB\xC4\xA3\xB0\xE5\xCE\xC4\xBC\xFE\xCA\xA7\xB0\xDC!";
const std::string kDeleteQuestion =
    "\xC4\xFA\xD5\xE6\xB5\xC4\xCF\xEB\xC9\xBE\xB3\xFD\xB5\xB1\xC7\xB0\xCB\xF9\xD1\xA1\xD4\xF1\xB5\xC4\xC4\xA3"
    "\xB0\xE5\xC2\xF0?";
const std::string kDeleteFailed = "\xC9\xBE\xB3\xFD\xC4\xA3\xB0\xE5\xCE\xC4\xBC\xFE\xCA\xA7\xB0\xDC!";
const std::string kExportFailed =
    "\xB2\xBB\xC4\xDC\xBD\xAB\xB5\xB1\xC7\xB0\xC4\xA3\xB0\xE5\xB1\xA3\xB4\xE6\xB5\xBD\xD6\xB8\xB6\xA8\xCE\xC4"
    "\xBC\xFE.";
const std::string kNothingChosen = "\xCE\xB4\xD1\xA1\xD4\xF1\xC4\xA3\xB0\xE5.";
const std::string kCategoryInfo = "\xC4\xA3\xB0\xE5\xC0\xE0\xB1\xF0.\r\n";
// The digit stands in a literal of its own because a hex escape takes in every hex digit that
// follows. Joined to the escape before it, the 1 would become part of that escape.
const std::string kBlank1 = "\xBF\xD5\xB0\xD7\xC4\xA3\xB0\xE5" "1";
const std::string kBlank2 = "\xBF\xD5\xB0\xD7\xC4\xA3\xB0\xE5" "2";

// The application as the dialog sees it: records the new and opened documents.
class RecordingApp : public ApplicationServices {
public:
    // Copies the content file and window kind at the moment of the call, since both are globals
    // that can change again before a test looks at them. The null result means that the caller
    // gets no document to work with.
    CDocumentBase* OpenNewDocument() override {
        ++newDocuments;
        contentFile = theDefaultContentFile;
        windowKind = theSystemSettings().m_nWindowKind;
        return nullptr;
    }
    // Samples the recent-list flag while the open is running, because the tests expect it to be
    // back at 1 once the dialog is done. The new document belongs to this object, so the returned
    // pointer stays valid until the next open or the end of the test.
    CDocumentBase* OpenDocumentFile(const std::string& path) override {
        openedPath = path;
        addToRecentWhileOpening = m_bAddToRecent;
        opened = std::make_unique<CZOLTDoc>();
        return opened.get();
    }
    int newDocuments = 0;
    std::string contentFile;
    // The -1 here and in addToRecentWhileOpening is neither of the values the tests expect, so a
    // call that never came cannot pass for a recorded 0 or 1.
    int windowKind = -1;
    std::string openedPath;
    int addToRecentWhileOpening = -1;
    std::unique_ptr<CZOLTDoc> opened;
};

// Gives each test an empty library folder, recording graphics and a recording application, plus
// scripted message boxes and file dialogs whose answers are queued before the action that needs
// them. The settings and the default content file are process-wide, so SetUp puts them in a known
// state and TearDown undoes that.
class TemplateDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(m_folder / "lib");
        SetGraphics(&m_graphics);
        SetApplicationServices(&m_app);
        // Saved before the two default-template fields are changed, so TearDown restores what was
        // there before the test.
        m_savedSettings = theSystemSettings();
        theSystemSettings().m_nDefaultTemplate = 0;
        theSystemSettings().m_szDefaultTemplate.fill('\0');
        theDefaultContentFile.clear();
    }
    void TearDown() override {
        theSystemSettings() = m_savedSettings;
        theDefaultContentFile.clear();
        // Both pointers lead to members of this fixture, so they are withdrawn here, before those
        // members are destroyed.
        SetApplicationServices(nullptr);
        SetGraphics(nullptr);
    }

    // Ends in a slash because the tests append file names to it directly, and the dialog gets the
    // same string as its library path.
    std::string Lib() const { return (m_folder / "lib").string() + "/"; }
    std::string PathOf(const std::string& name) const { return (m_folder / name).string(); }

    // A template file of the library with one line of text.
    void MakeTemplate(const std::string& file, const std::string& name, int category, const std::string& note) {
        // Builds the template from a real document and stores it through the library's own writer,
        // so the dialog reads a genuine file. The note is what the tests later expect as the
        // description.
        CZOLTDoc doc;
        doc.OnNewDocument();
        doc.SetLine(0, "\x0A" + name + " text");
        doc.SetTemplateName(name);
        doc.SetTemplateNote(note);
        // A fatal assertion leaves only this helper, not the test that called it. It can stand
        // here because the helper returns void.
        ASSERT_TRUE(StoreDocumentAsTemplate(doc, Lib() + file, category));
    }
    void DefaultTemplate(int kind, const std::string& name = {}) {
        CSystemSettings& s = theSystemSettings();
        s.m_nDefaultTemplate = kind;
        // The whole array is cleared before the copy, so a shorter name leaves no tail of an older
        // one and still ends in a zero. DefaultName depends on that zero, and the name must
        // therefore be shorter than the array.
        s.m_szDefaultTemplate.fill('\0');
        std::copy(name.begin(), name.end(), s.m_szDefaultTemplate.begin());
    }
    static std::string DefaultName() { return theSystemSettings().m_szDefaultTemplate.data(); }

    // Each listed item: its depth, text, image and key.
    static std::string Tree(const CTemplateDlg& dlg) {
        // Walks the tree depth first from parent -1 and writes one line per item, indented two
        // spaces per level. A template at depth 2 reads "    Letter [2] 10000": four spaces, its
        // text, its image and its key.
        std::string out;
        // A std::function and not auto, because the lambda calls itself by name through the
        // reference it captures.
        const std::function<void(int, int)> walk = [&](int parent, int depth) {
            for (int item : dlg.GetTreeChildren(IDC_TEMPLATE_TREE, parent)) {
                out += std::string(static_cast<std::size_t>(depth) * 2, ' ') +
                       dlg.GetItemString(IDC_TEMPLATE_TREE, item) + " [" +
                       std::to_string(dlg.GetTreeItemImage(IDC_TEMPLATE_TREE, item)) + "] " +
                       std::to_string(dlg.KeyOfItem(item)) + "\n";
                walk(item, depth + 1);
            }
        };
        walk(-1, 0);
        return out;
    }
    // Packs the enabled state into six digits in the order of the list below. "100101" means that
    // insert, export and OK are enabled while insert current, delete and set default are not.
    static std::string Enabled(const CTemplateDlg& dlg) {
        std::string out;
        for (int id : {IDC_TEMPLATE_INSERT, IDC_TEMPLATE_INSERT_CURRENT, IDC_TEMPLATE_DELETE, IDC_TEMPLATE_EXPORT,
                       IDC_TEMPLATE_SET_DEFAULT, IDOK}) {
            out += dlg.IsItemEnabled(id) ? '1' : '0';
        }
        return out;
    }
    // Reads in binary so two files can be compared byte for byte. A file that cannot be opened
    // gives an empty string.
    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Must be declared before m_folder, which is initialised from it, as members are built in the
    // order of declaration.
    ScratchFolder m_scratch{"zolt-templatedlg"};
    const std::filesystem::path m_folder = m_scratch.Path();
    RecordingGraphics m_graphics;
    RecordingApp m_app;
    CSystemSettings m_savedSettings = theSystemSettings();
    ScriptedMessageBoxes m_boxes;
    ScriptedFileDialogs m_files;
};

}  // namespace

// Keys tell the kinds of item apart: 0 is the root, 1 to 7 are the categories, -1 and -2 the blank
// templates. A file's key is (category + 1) * 10000 plus its row in the library, so Letter
// (category 0, row 0) is 10000 and Sheet (category 3, row 1) is 40001.
TEST_F(TemplateDlgTest, TheManagerListsTheLibraryWithItsDefaultAndTheRulesOfEachItem) {
    MakeTemplate("00000001.ZTP", "Letter", 0, "a letter");
    MakeTemplate("00000002.ZTP", "Sheet", 3, "a table");
    // Has a library file name but no template content, so it must not turn up in the tree expected
    // below.
    std::ofstream(Lib() + "00000003.ZTP") << "no template";
    // Written with a lower-case extension while the file on disk has an upper-case one; the
    // default must still be found.
    DefaultTemplate(1, "00000002.ztp");
    // The first argument is the current document. It is null here, so insert current stays
    // disabled in each case below, as the second digit shows.
    CTemplateDlg dlg(nullptr, TemplateDlgMode::Manager, nullptr, Lib());
    FakeDialogView view(dlg);
    view.Open();
    EXPECT_EQ(dlg.Desc().caption, "\xCE\xC4\xBC\xFE\xC4\xA3\xB0\xE5\xB9\xDC\xC0\xED\xB6\xD4\xBB\xB0\xBF\xF2");
    EXPECT_EQ(dlg.GetDlgItemText(IDOK), "\xB1\xE0\xBC\xAD(&E)");
    EXPECT_EQ(dlg.GetDlgItemText(IDCANCEL), "\xCD\xCB\xB3\xF6(&Q)");
    // The number in brackets is the image: 0 for the root, 1 for a category, 2 for a template, 3
    // for the default one. Empty categories are listed too, and the blank templates come before
    // the files of the first category.
    EXPECT_EQ(Tree(dlg),
              "ZOLT98\xC4\xA3\xB0\xE5\xBF\xE2 [0] 0\n"
              "  \xCD\xA8\xD3\xC3\xC0\xE0 [1] 1\n"
              "    " + kBlank1 + " [2] -1\n"
              "    " + kBlank2 + " [2] -2\n"
              "    Letter [2] 10000\n"
              "  \xD6\xBD\xD0\xCD\xC0\xE0 [1] 2\n"
              "  \xD0\xD0\xCE\xC4\xC0\xE0 [1] 3\n"
              "  \xB1\xED\xB8\xF1\xC0\xE0 [1] 4\n"
              "    Sheet [3] 40001\n"
              "  \xBC\xC6\xCB\xE3\xC0\xE0 [1] 5\n"
              "  \xD7\xD4\xB6\xA8\xD2\xE5\xC0\xE0 [1] 6\n"
              "  \xD1\xDD\xCA\xBE\xC0\xE0 [1] 7\n");
    const int sheet = dlg.ItemOfKey(40001);
    EXPECT_EQ(dlg.DefaultItem(), sheet);
    EXPECT_EQ(dlg.GetCurSel(IDC_TEMPLATE_TREE), sheet) << "the default item is selected";
    EXPECT_EQ(dlg.GetDlgItemText(IDC_TEMPLATE_TEXT), "a table");
    // The path has the spelling of the file on disk, not the lower-case one from the setting.
    EXPECT_EQ(dlg.Preview().Path(), Lib() + "00000002.ZTP");
    EXPECT_EQ(dlg.GetSelectedCategory(), 3);

    // insert, insert current, delete, export, set default, edit
    struct Case {
        int key;
        const char* enabled;
        int category;
        const char* text;
    };
    const Case cases[] = {
        {40001, "100101", 3, "a table"},        // the default template file: never deleted
        {10000, "101111", 0, "a letter"},       // another template file
        {-1, "100010", 0, nullptr},             // a blank template
        {4, "100000", 3, kCategoryInfo.c_str()},  // a category
        {0, "000000", -1, ""},                  // the root
    };
    for (const Case& c : cases) {
        view.Select(IDC_TEMPLATE_TREE, dlg.ItemOfKey(c.key));
        EXPECT_EQ(Enabled(dlg), c.enabled) << c.key;
        EXPECT_EQ(dlg.GetSelectedCategory(), c.category) << c.key;
        if (c.text) {
            EXPECT_EQ(dlg.GetDlgItemText(IDC_TEMPLATE_TEXT), c.text) << c.key;
        }
        // Blank templates, categories and the root all have keys below 1000, while file keys start
        // at 10000. So the text can be edited only for a template that has a file to store it in.
        EXPECT_EQ(dlg.IsReadOnly(IDC_TEMPLATE_TEXT), c.key < 1000) << c.key;
    }
    view.Select(IDC_TEMPLATE_TREE, dlg.ItemOfKey(-2));
    EXPECT_NE(dlg.GetDlgItemText(IDC_TEMPLATE_TEXT).find("\xD2\xB3\xC3\xE6"), std::string::npos);

    // The tabs: page and print summaries, the preview in place of the box.
    view.Select(IDC_TEMPLATE_TREE, dlg.ItemOfKey(10000));
    EXPECT_EQ(dlg.GetItemString(IDC_TEMPLATE_TABS, 1), "\xD4\xA4\xC0\xC0");
    view.Select(IDC_TEMPLATE_TABS, 2);
    // Tabs 0, 2 and 3 share one text box. The box turns read-only on this tab although the same
    // template's description can be edited on tab 0, because the summary is not a text the user
    // may store.
    EXPECT_EQ(dlg.GetDlgItemText(IDC_TEMPLATE_TEXT), ReadTemplateFile(Lib() + "00000001.ZTP")->pageSummary);
    EXPECT_TRUE(dlg.IsReadOnly(IDC_TEMPLATE_TEXT));
    view.Select(IDC_TEMPLATE_TABS, 3);
    EXPECT_EQ(dlg.GetDlgItemText(IDC_TEMPLATE_TEXT), ReadTemplateFile(Lib() + "00000001.ZTP")->printSummary);
    view.Select(IDC_TEMPLATE_TABS, 1);
    EXPECT_FALSE(dlg.IsItemVisible(IDC_TEMPLATE_TEXT));
    EXPECT_TRUE(dlg.IsItemVisible(IDC_TEMPLATE_PREVIEW));
    // The preview takes the box's exact place, so switching tabs only swaps which of the two is
    // visible.
    EXPECT_EQ(dlg.GetItemRect(IDC_TEMPLATE_PREVIEW), dlg.GetItemRect(IDC_TEMPLATE_TEXT));
    view.Select(IDC_TEMPLATE_TABS, 0);
    EXPECT_TRUE(dlg.IsItemVisible(IDC_TEMPLATE_TEXT));
    EXPECT_FALSE(dlg.IsItemVisible(IDC_TEMPLATE_PREVIEW));
    view.Click(IDCANCEL);
    EXPECT_TRUE(view.HasEnded());
    EXPECT_EQ(m_boxes.Shown().size(), 0u);
}

// The setting is 1 for a file given by name, 0 for no choice, and -1 or -2 for the blank template
// with that key. Only a named file that is missing changes the setting, to 0 with the name
// cleared; 0 and -1 both lead to the first blank template yet stay as they were.
TEST_F(TemplateDlgTest, AMissingDefaultFallsBackToTheFirstBlankTemplateAndResetsTheSetting) {
    MakeTemplate("00000001.ZTP", "Letter", 0, "");
    struct Case {
        int setting;
        const char* name;
        int defaultKey;
        int settingAfter;
    };
    const Case cases[] = {{1, "00000009.ZTP", -1, 0},
                          {1, "00000001.ZTP", 10000, 1},
                          {0, "", -1, 0},
                          {-1, "", -1, -1},
                          {-2, "", -2, -2}};
    for (const Case& c : cases) {
        DefaultTemplate(c.setting, c.name);
        // Built anew in each round, because the default is looked up from the settings when the
        // dialog opens.
        CTemplateDlg dlg(nullptr, TemplateDlgMode::Manager, nullptr, Lib());
        FakeDialogView view(dlg);
        view.Open();
        EXPECT_EQ(dlg.KeyOfItem(dlg.DefaultItem()), c.defaultKey) << c.name;
        EXPECT_EQ(dlg.GetTreeItemImage(IDC_TEMPLATE_TREE, dlg.DefaultItem()), kTemplateImageDefault);
        EXPECT_EQ(theSystemSettings().m_nDefaultTemplate, c.settingAfter) << c.name;
        if (c.settingAfter == 0) {
            EXPECT_EQ(DefaultName(), "");
        }
    }
}

TEST_F(TemplateDlgTest, TheNewFileDialogHidesTheManagersButtonsAndOpensTheChosenTemplate) {
    MakeTemplate("00000001.ZTP", "Letter", 2, "");
    CTemplateDlg dlg(nullptr, TemplateDlgMode::NewFile, nullptr, Lib());
    FakeDialogView view(dlg);
    // Taken from the dialog's description before Open, since opening in this mode moves the
    // buttons.
    const Rect okBefore = DialogUnitsToPixels(dlg.Desc().Find(IDOK)->rect, view.BaseUnits());
    view.Open();
    EXPECT_EQ(dlg.Desc().caption, "\xD0\xC2\xBD\xA8\xCE\xC4\xBC\xFE\xB6\xD4\xBB\xB0\xBF\xF2");
    EXPECT_EQ(dlg.GetDlgItemText(IDOK), "\xC8\xB7\xC8\xCF(&O)");
    EXPECT_EQ(dlg.GetDlgItemText(IDCANCEL), "\xC8\xA1\xCF\xFB(&C)");
    for (int id : {IDC_TEMPLATE_INSERT, IDC_TEMPLATE_INSERT_CURRENT, IDC_TEMPLATE_DELETE, IDC_TEMPLATE_EXPORT,
                   IDC_TEMPLATE_SET_DEFAULT}) {
        EXPECT_FALSE(dlg.IsItemVisible(id)) << id;
    }
    const Rect ok = dlg.GetItemRect(IDOK);
    // OK moves 260 pixels left and becomes 30 wider, as its right edge moves by only 230. Cancel
    // then takes the same width, 10 pixels to the right of it.
    EXPECT_EQ(ok, (Rect{okBefore.left - 260, okBefore.top, okBefore.right - 230, okBefore.bottom}));
    EXPECT_EQ(dlg.GetItemRect(IDCANCEL), (Rect{ok.right + 10, ok.top, ok.right + 10 + ok.Width(), ok.bottom}));

    EXPECT_TRUE(dlg.IsItemEnabled(IDOK)) << "the blank default";
    view.Select(IDC_TEMPLATE_TREE, dlg.ItemOfKey(3));
    EXPECT_FALSE(dlg.IsItemEnabled(IDOK)) << "a category";
    m_boxes.Answer(DialogAnswer::kOk);
    // Called directly to reach the handler although the button is disabled. The handler must check
    // the selection itself, report it and leave the dialog open.
    dlg.OnOK();
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0].text, kNothingChosen);
    EXPECT_EQ(m_boxes.Shown()[0].icon, MessageBoxIcon::kStop);
    EXPECT_FALSE(view.HasEnded());

    // In this mode a double click on a template does what OK does, and the dialog ends with IDOK.
    view.GetDialog().UserDoubleClick(IDC_TEMPLATE_TREE, dlg.ItemOfKey(-2));
    EXPECT_TRUE(view.HasEnded());
    EXPECT_EQ(view.Result(), IDOK);
    EXPECT_EQ(m_app.newDocuments, 1);
    EXPECT_EQ(m_app.windowKind, 1) << "the blank page template opens the page window alone";
    EXPECT_EQ(m_app.contentFile, "");

    // A dialog ends with its first accepted choice, so each further choice needs a new one.
    // Between them the three dialogs cover the double click, Enter and the OK button.
    CTemplateDlg again(nullptr, TemplateDlgMode::NewFile, nullptr, Lib());
    FakeDialogView second(again);
    second.Open();
    second.Select(IDC_TEMPLATE_TREE, again.ItemOfKey(-1));
    second.Key(VK_RETURN);
    EXPECT_EQ(m_app.windowKind, 0);
    CTemplateDlg third(nullptr, TemplateDlgMode::NewFile, nullptr, Lib());
    FakeDialogView thirdView(third);
    thirdView.Open();
    // 30000 is the first library row in category 2: (2 + 1) * 10000 + 0.
    thirdView.Select(IDC_TEMPLATE_TREE, third.ItemOfKey(30000));
    thirdView.Click(IDOK);
    EXPECT_EQ(m_app.newDocuments, 3);
    EXPECT_EQ(m_app.contentFile, Lib() + "00000001.ZTP") << "the template becomes the default content";
    EXPECT_EQ(m_boxes.Unexpected(), 0);
}

TEST_F(TemplateDlgTest, EditAndDoubleClickOpenATemplateForEditingInTheManager) {
    MakeTemplate("00000001.ZTP", "Letter", 0, "");
    CTemplateDlg dlg(nullptr, TemplateDlgMode::Manager, nullptr, Lib());
    FakeDialogView view(dlg);
    view.Open();
    view.GetDialog().UserDoubleClick(IDC_TEMPLATE_TREE, dlg.ItemOfKey(-1));
    // There is no file behind a blank template to edit, so the double click leaves the dialog as
    // it was.
    EXPECT_FALSE(view.HasEnded()) << "a blank template does not open in the manager";
    view.GetDialog().UserDoubleClick(IDC_TEMPLATE_TREE, dlg.ItemOfKey(10000));
    EXPECT_TRUE(view.HasEnded());
    EXPECT_EQ(m_app.openedPath, Lib() + "00000001.ZTP");
    // The flag has to be 0 during the open and 1 again afterwards, so a template opened for
    // editing stays out of the recent list while later documents still enter it. The opened
    // document carries the same refusal itself, checked below.
    EXPECT_EQ(m_app.addToRecentWhileOpening, 0);
    EXPECT_EQ(m_app.m_bAddToRecent, 1);
    ASSERT_NE(m_app.opened, nullptr);
    EXPECT_EQ(m_app.opened->GetTitle(), "\xC4\xA3\xB0\xE5\xB1\xE0\xBC\xAD: Letter");
    EXPECT_EQ(m_app.opened->AddToRecent(), 0);
    EXPECT_EQ(m_app.newDocuments, 0);
}

// Goes through the two texts a template file holds, first with a writable file and then with a
// read-only one. The file is read back after each step, because the tree and the box alone would
// not show whether the text was stored.
TEST_F(TemplateDlgTest, RenamingAndDescribingRewriteTheFileAndAFailedRewriteKeepsTheOldText) {
    MakeTemplate("00000001.ZTP", "Letter", 0, "old note");
    const std::string path = Lib() + "00000001.ZTP";
    CTemplateDlg dlg(nullptr, TemplateDlgMode::Manager, nullptr, Lib());
    FakeDialogView view(dlg);
    view.Open();
    Dialog& d = view.GetDialog();
    const int letter = dlg.ItemOfKey(10000);

    d.UserBeginLabelEdit(IDC_TEMPLATE_TREE, dlg.ItemOfKey(-1));
    EXPECT_EQ(dlg.EditedLabelItem(IDC_TEMPLATE_TREE), -1) << "blank templates are not renamed";
    d.UserBeginLabelEdit(IDC_TEMPLATE_TREE, letter);
    ASSERT_EQ(dlg.EditedLabelItem(IDC_TEMPLATE_TREE), letter);
    d.UserTypeLabel(IDC_TEMPLATE_TREE, "Memo");
    view.Key(VK_RETURN);
    EXPECT_FALSE(view.HasEnded()) << "Enter ends the label edit, not the dialog";
    EXPECT_EQ(dlg.GetItemString(IDC_TEMPLATE_TREE, letter), "Memo");
    EXPECT_EQ(ReadTemplateFile(path)->name, "Memo");
    // A rename rewrites the file, and the description in it has to survive that.
    EXPECT_EQ(ReadTemplateFile(path)->description, "old note");

    d.UserBeginLabelEdit(IDC_TEMPLATE_TREE, letter);
    d.UserTypeLabel(IDC_TEMPLATE_TREE, "Cancelled");
    view.Key(VK_ESCAPE);
    EXPECT_FALSE(view.HasEnded());
    EXPECT_EQ(dlg.GetItemString(IDC_TEMPLATE_TREE, letter), "Memo");
    EXPECT_EQ(ReadTemplateFile(path)->name, "Memo");

    // The description is stored when the box loses the focus and before the selection changes.
    view.Type(IDC_TEMPLATE_TEXT, "new note");
    // The text typed above belongs to the letter. It must be stored before the selection moves, or
    // it would be lost or end up with the newly selected item.
    view.Select(IDC_TEMPLATE_TREE, dlg.ItemOfKey(-1));
    EXPECT_EQ(ReadTemplateFile(path)->description, "new note");
    view.Select(IDC_TEMPLATE_TREE, letter);
    EXPECT_EQ(dlg.GetDlgItemText(IDC_TEMPLATE_TEXT), "new note");
    view.Type(IDC_TEMPLATE_TEXT, "tab note");
    view.Select(IDC_TEMPLATE_TABS, 2);
    EXPECT_EQ(ReadTemplateFile(path)->description, "tab note");
    // Back to the description tab, as the box is read-only on the others and the refused note
    // below has to be typed into it.
    view.Select(IDC_TEMPLATE_TABS, 0);

    // A file that cannot be written: the rename to the same text still rewrites and fails, and so does a
    // description; the old texts stay.
    const std::string before = ReadFile(path);
    ::chmod(path.c_str(), 0444);
    // One answer for each of the three refused writes that follow: the unchanged name, the new
    // name and the description.
    for (int i = 0; i < 3; ++i) {
        m_boxes.Answer(DialogAnswer::kOk);
    }
    d.UserBeginLabelEdit(IDC_TEMPLATE_TREE, letter);
    // Ends the edit with nothing typed. The box that follows shows that the file is rewritten even
    // when the name is the same.
    d.UserEndLabelEdit(IDC_TEMPLATE_TREE, true);
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0].text, kRewriteFailed);
    EXPECT_EQ(m_boxes.Shown()[0].icon, MessageBoxIcon::kStop);
    d.UserBeginLabelEdit(IDC_TEMPLATE_TREE, letter);
    d.UserTypeLabel(IDC_TEMPLATE_TREE, "Refused");
    d.UserEndLabelEdit(IDC_TEMPLATE_TREE, true);
    EXPECT_EQ(dlg.GetItemString(IDC_TEMPLATE_TREE, letter), "Memo");
    view.Type(IDC_TEMPLATE_TEXT, "refused note");
    // Moving the focus away starts the store. When that fails, the box goes back to the last text
    // that was stored.
    view.Focus(IDC_TEMPLATE_TREE);
    EXPECT_EQ(dlg.GetDlgItemText(IDC_TEMPLATE_TEXT), "tab note");
    EXPECT_EQ(m_boxes.Shown().size(), 3u);
    // Compares the whole file with its bytes from before the refusals, so a partly written file
    // would show up too.
    EXPECT_EQ(ReadFile(path), before);
    ::chmod(path.c_str(), 0644);
    EXPECT_EQ(m_boxes.Unexpected(), 0);
}

TEST_F(TemplateDlgTest, InsertCopiesAFileIntoTheSelectedCategoryAndAFailedInsertLeavesNothing) {
    // The number 4 leaves gaps below it. The inserted file becomes 00000005, so the new number
    // follows the highest one in use and does not fill a gap.
    MakeTemplate("00000004.ZTP", "Letter", 0, "");
    std::filesystem::copy_file(Lib() + "00000004.ZTP", PathOf("outside.ztp"));
    std::ofstream(PathOf("broken.ztp")) << "no template";
    CTemplateDlg dlg(nullptr, TemplateDlgMode::Manager, nullptr, Lib());
    FakeDialogView view(dlg);
    view.Open();
    view.Select(IDC_TEMPLATE_TREE, dlg.ItemOfKey(6));
    m_files.Choose({PathOf("outside.ztp")});
    view.Click(IDC_TEMPLATE_INSERT);
    ASSERT_EQ(m_files.Shown().size(), 1u);
    EXPECT_EQ(m_files.Shown()[0].title,
              "\xC7\xEB\xCA\xE4\xC8\xEB\xD3\xFB\xB2\xE5\xC8\xEB\xB5\xC4\xC4\xA3\xB0\xE5\xCE\xC4\xBC\xFE\xC3\xFB:");
    EXPECT_EQ(m_files.Shown()[0].defaultExtension, "ztp");
    const auto inserted = ReadTemplateFile(Lib() + "00000005.ZTP");
    ASSERT_TRUE(inserted.has_value());
    // The source was stored with category 0. The copy takes the selected category instead: key 6
    // is category 5.
    EXPECT_EQ(inserted->info.category, 5);
    const int item = dlg.GetCurSel(IDC_TEMPLATE_TREE);
    // The new item is selected at once, and its key follows from category 5 and library row 1: (5
    // + 1) * 10000 + 1.
    EXPECT_EQ(dlg.KeyOfItem(item), 60001);
    EXPECT_EQ(dlg.GetTreeParent(IDC_TEMPLATE_TREE, item), dlg.CategoryNode(5));
    EXPECT_EQ(dlg.Preview().Path(), Lib() + "00000005.ZTP");

    m_files.Choose({PathOf("broken.ztp")});
    m_boxes.Answer(DialogAnswer::kOk);
    view.Click(IDC_TEMPLATE_INSERT);
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0].text, kInsertFailed);
    // The file is copied into the library under the next number and turns out not to be a
    // template, so the copy has to go again.
    EXPECT_FALSE(std::filesystem::exists(Lib() + "00000006.ZTP")) << "the copy is deleted";
    EXPECT_EQ(ListTemplateFiles(Lib()).size(), 2u);

    view.Select(IDC_TEMPLATE_TREE, dlg.ItemOfKey(0));
    // Sent straight to the dialog, past the disabled button, to show that the handler checks the
    // target too. The count stays at the two file dialogs from before.
    view.GetDialog().OnNotify(IDC_TEMPLATE_INSERT, Notify::Clicked);
    EXPECT_EQ(m_files.Shown().size(), 2u) << "the root is never a target";
    EXPECT_EQ(m_files.Unexpected() + m_boxes.Unexpected(), 0);
}

TEST_F(TemplateDlgTest, InsertCurrentStoresTheDocumentAndStartsNamingIt) {
    CZOLTDoc doc;
    doc.OnNewDocument();
    // The literal is split because c is a hex digit and would otherwise be read as part of the
    // escape before it.
    doc.SetLine(0,
                "\x0A"
                "current text");
    CTemplateDlg dlg(&doc, TemplateDlgMode::Manager, nullptr, Lib());
    FakeDialogView view(dlg);
    view.Open();
    EXPECT_TRUE(dlg.IsItemEnabled(IDC_TEMPLATE_INSERT_CURRENT));
    view.Select(IDC_TEMPLATE_TREE, dlg.ItemOfKey(3));
    view.Click(IDC_TEMPLATE_INSERT_CURRENT);
    const int item = dlg.GetCurSel(IDC_TEMPLATE_TREE);
    // The library was empty, so the document gets row 0 of category 2 and the file name
    // 00000001.ZTP.
    EXPECT_EQ(dlg.KeyOfItem(item), 30000);
    EXPECT_EQ(dlg.GetItemString(IDC_TEMPLATE_TREE, item), "\xCE\xDE\xC3\xFB\xC4\xA3\xB0\xE5")
        << "the name the trailer wrote";
    EXPECT_EQ(dlg.EditedLabelItem(IDC_TEMPLATE_TREE), item) << "naming starts at once";
    view.GetDialog().UserTypeLabel(IDC_TEMPLATE_TREE, "Mine");
    view.Key(VK_RETURN);
    const auto stored = ReadTemplateFile(Lib() + "00000001.ZTP");
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->name, "Mine");
    EXPECT_EQ(stored->info.category, 2);
    std::unique_ptr<CZOLTDoc> back = std::make_unique<CZOLTDoc>();
    // Loads the stored template the way a new document gets its default content, which proves that
    // the text made the round trip. TearDown clears the path again.
    theDefaultContentFile = Lib() + "00000001.ZTP";
    back->OnNewDocument();
    EXPECT_EQ(back->Lines()[0],
              "\x0A"
              "current text");
    EXPECT_EQ(m_boxes.Unexpected(), 0);
}

TEST_F(TemplateDlgTest, DeleteAsksAndKeepsTheDefaultAndWhatCouldNotBeDeleted) {
    MakeTemplate("00000001.ZTP", "One", 0, "");
    MakeTemplate("00000002.ZTP", "Two", 0, "");
    MakeTemplate("00000003.ZTP", "Three", 0, "");
    DefaultTemplate(1, "00000001.ZTP");
    CTemplateDlg dlg(nullptr, TemplateDlgMode::Manager, nullptr, Lib());
    FakeDialogView view(dlg);
    view.Open();
    Dialog& d = view.GetDialog();
    // Opening selects the default template, so its delete button is already off. The notification
    // below goes past the button to test the handler itself.
    EXPECT_FALSE(dlg.IsItemEnabled(IDC_TEMPLATE_DELETE));
    d.OnNotify(IDC_TEMPLATE_DELETE, Notify::Clicked);
    EXPECT_TRUE(m_boxes.Shown().empty()) << "the default is never deleted";

    const int two = dlg.ItemOfKey(10001);
    view.Select(IDC_TEMPLATE_TREE, two);
    m_boxes.Answer(DialogAnswer::kNo);
    view.Click(IDC_TEMPLATE_DELETE);
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0].text, kDeleteQuestion);
    EXPECT_EQ(m_boxes.Shown()[0].buttons, MessageBoxButtons::kYesNo);
    EXPECT_EQ(m_boxes.Shown()[0].defaultButton, 1);
    EXPECT_TRUE(std::filesystem::exists(Lib() + "00000002.ZTP"));
    m_boxes.Answer(DialogAnswer::kYes);
    // The second click asks again, after the No above left the file in place.
    view.Click(IDC_TEMPLATE_DELETE);
    EXPECT_FALSE(std::filesystem::exists(Lib() + "00000002.ZTP"));
    EXPECT_FALSE(dlg.IsTreeItem(IDC_TEMPLATE_TREE, two));
    // The row goes together with the item, but the remaining keys are not renumbered: the third
    // template is still 10002 after the second one is gone.
    EXPECT_EQ(dlg.FindTemplateRow(10001), -1);
    EXPECT_EQ(dlg.KeyOfItem(dlg.GetCurSel(IDC_TEMPLATE_TREE)), 10002) << "the next sibling is selected";

    // A file that cannot be deleted (it became a folder with something in it) keeps its row and item.
    std::filesystem::remove(Lib() + "00000003.ZTP");
    // A folder that is not empty cannot be removed like a file, so this makes the delete fail
    // without touching permissions. The third template is already selected, so the next click aims
    // at it.
    std::filesystem::create_directories(Lib() + "00000003.ZTP/inside");
    m_boxes.Answer(DialogAnswer::kYes);
    m_boxes.Answer(DialogAnswer::kOk);
    view.Click(IDC_TEMPLATE_DELETE);
    // The four boxes are the question answered No, the one answered Yes, the question for the
    // third template and the failure report at index 3.
    ASSERT_EQ(m_boxes.Shown().size(), 4u);
    EXPECT_EQ(m_boxes.Shown()[3].text, kDeleteFailed);
    EXPECT_EQ(m_boxes.Shown()[3].icon, MessageBoxIcon::kStop);
    EXPECT_TRUE(dlg.IsTreeItem(IDC_TEMPLATE_TREE, dlg.ItemOfKey(10002)));
    EXPECT_NE(dlg.FindTemplateRow(10002), -1);
    EXPECT_EQ(m_boxes.Unexpected(), 0);
}

TEST_F(TemplateDlgTest, ExportCopiesOverTheTargetAndSetDefaultMovesTheMark) {
    MakeTemplate("00000001.ZTP", "One", 0, "");
    // The target already exists with other content, so the comparison after the export shows that
    // it is replaced and not appended to.
    std::ofstream(PathOf("out.ztp")) << "old";
    CTemplateDlg dlg(nullptr, TemplateDlgMode::Manager, nullptr, Lib());
    FakeDialogView view(dlg);
    view.Open();
    const int one = dlg.ItemOfKey(10000);
    view.Select(IDC_TEMPLATE_TREE, one);
    m_files.Choose({PathOf("out.ztp")});
    view.Click(IDC_TEMPLATE_EXPORT);
    EXPECT_EQ(ReadFile(PathOf("out.ztp")), ReadFile(Lib() + "00000001.ZTP"));
    EXPECT_EQ(m_files.Shown()[0].title, "\xBD\xAB\xB5\xB1\xC7\xB0\xC4\xA3\xB0\xE5\xB1\xA3\xB4\xE6\xB5\xBD:");
    EXPECT_EQ(m_files.Shown()[0].mode, FileDialogMode::kSave);
    // The folder in this path does not exist, so the copy must fail and be reported.
    m_files.Choose({PathOf("missing/out.ztp")});
    m_boxes.Answer(DialogAnswer::kOk);
    view.Click(IDC_TEMPLATE_EXPORT);
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0].text, kExportFailed);

    view.Click(IDC_TEMPLATE_SET_DEFAULT);
    EXPECT_EQ(dlg.DefaultItem(), one);
    EXPECT_EQ(dlg.GetTreeItemImage(IDC_TEMPLATE_TREE, one), kTemplateImageDefault);
    // With the setting at 0 the first blank template carried the mark. It must lose it, so that
    // one item at a time shows as the default.
    EXPECT_EQ(dlg.GetTreeItemImage(IDC_TEMPLATE_TREE, dlg.ItemOfKey(-1)), kTemplateImageFile);
    EXPECT_EQ(theSystemSettings().m_nDefaultTemplate, 1);
    EXPECT_EQ(DefaultName(), "00000001.ZTP");
    EXPECT_FALSE(dlg.IsItemEnabled(IDC_TEMPLATE_DELETE));
    view.Select(IDC_TEMPLATE_TREE, dlg.ItemOfKey(-2));
    view.Click(IDC_TEMPLATE_SET_DEFAULT);
    // A blank default is stored as its key, with the file name cleared so that no stale name stays
    // behind.
    EXPECT_EQ(theSystemSettings().m_nDefaultTemplate, -2);
    EXPECT_EQ(DefaultName(), "");
    EXPECT_EQ(dlg.GetTreeItemImage(IDC_TEMPLATE_TREE, one), kTemplateImageFile);
    EXPECT_EQ(m_files.Unexpected() + m_boxes.Unexpected(), 0);
}

// Selecting a template only notes its path; the document is loaded by the first paint. The paints
// in this test are therefore steps in their own right, and leaving one out changes what the next
// check sees.
TEST_F(TemplateDlgTest, ThePreviewLoadsOnItsFirstPaintAndClicksCycleTheZoom) {
    MakeTemplate("00000001.ZTP", "One", 0, "");
    CTemplateDlg dlg(nullptr, TemplateDlgMode::Manager, nullptr, Lib());
    FakeDialogView view(dlg);
    view.Open();
    view.Select(IDC_TEMPLATE_TABS, 1);
    // A blank template is selected, so there is nothing to load and the paint draws a text in
    // place of a page.
    const std::string empty = view.Paint(IDC_TEMPLATE_PREVIEW);
    EXPECT_NE(empty.find("text (10,"), std::string::npos) << empty;
    EXPECT_EQ(dlg.ItemCursor(IDC_TEMPLATE_PREVIEW).picture, nullptr);
    view.Click(IDC_TEMPLATE_PREVIEW);
    EXPECT_EQ(dlg.Preview().ZoomStep(), 0) << "no document, no zoom";

    view.Select(IDC_TEMPLATE_TREE, dlg.ItemOfKey(10000));
    EXPECT_EQ(dlg.Preview().Document(), nullptr) << "loaded on the first paint";
    const std::string page = view.Paint(IDC_TEMPLATE_PREVIEW);
    ASSERT_NE(dlg.Preview().Document(), nullptr);
    EXPECT_EQ(page.find("text (10,"), std::string::npos);
    EXPECT_NE(page.find("#404040"), std::string::npos) << "the sheet's shadow";
    EXPECT_NE(dlg.ItemCursor(IDC_TEMPLATE_PREVIEW).picture, nullptr);
    // The zoom runs from fitted (0) to 50, to 100 and back to fitted. The view rectangle is empty
    // exactly in the fitted step, where the page's place follows from the window.
    for (int step : {50, 100, 0}) {
        view.Click(IDC_TEMPLATE_PREVIEW);
        EXPECT_EQ(dlg.Preview().ZoomStep(), step);
        EXPECT_EQ(dlg.Preview().ViewRect().IsEmpty(), step == 0);
        view.Paint(IDC_TEMPLATE_PREVIEW);
    }
    // After the file is gone, UpdatePreview makes the preview load afresh, and the paint that
    // follows is the one that meets the missing file.
    std::ofstream(Lib() + "00000001.ZTP") << "";
    std::filesystem::remove(Lib() + "00000001.ZTP");
    dlg.UpdatePreview();
    view.Paint(IDC_TEMPLATE_PREVIEW);
    EXPECT_EQ(dlg.Preview().Path(), "") << "a failed load empties the path";
}

// Checks the placement arithmetic alone, without a dialog. The click is turned into a point of the
// page, that point goes to the client's centre at the new zoom, and the page is then shifted where
// it leaves a gap at an edge.
TEST(PreviewZoom, ClicksPlaceTheClickedPointAtTheCentreThenCloseTheGaps) {
    const Rect client{0, 0, 200, 100};
    const Size paper{400, 600};
    struct Case {
        int step;
        Rect view;
        Point click;
        PreviewView expected;
    };
    // Traced for the bottom-right click: at 50 the page is 200 x 300 and its corner (200, 300)
    // goes to the centre (100, 50), giving {-100, -250, 100, 50}. That leaves 100 free on the
    // right and 50 below, so the page shifts to {0, -200, 200, 100}.
    const Case cases[] = {
        // Fitted -> 50: the page 200 x 300; the client's centre point maps to (100, 300): no gap to close.
        {0, {}, {100, 50}, {50, {0, -100, 200, 200}}},
        // The top-left corner: moved to the centre, then up and left to close the gaps.
        {0, {}, {0, 0}, {50, {0, 0, 200, 300}}},
        // The bottom-right corner: down and right.
        {0, {}, {200, 100}, {50, {0, -200, 200, 100}}},
        // 50 -> 100 from a view rectangle: the point is taken relative to it.
        {50, {0, -100, 200, 200}, {100, 50}, {100, {-100, -250, 300, 350}}},
        // 100 -> fitted.
        {100, {-100, -250, 300, 350}, {10, 10}, {0, {}}},
    };
    for (const Case& c : cases) {
        // Traced for the step from 50 to 100: the click (100, 50) lies at (100, 150) inside the
        // old view, which doubles to (200, 300). Putting that at the centre gives left 100 - 200 =
        // -100 and top 50 - 300 = -250, with no gap left to close.
        const PreviewView next = NextPreviewView(c.step, c.view, client, c.click, paper);
        EXPECT_EQ(next.step, c.expected.step) << c.step;
        EXPECT_EQ(next.view, c.expected.view) << c.step << " " << c.click.x << "," << c.click.y;
    }
    // A page smaller than the client ends at its bottom right (the last two shifts).
    const PreviewView small = NextPreviewView(0, {}, Rect{0, 0, 1000, 1000}, {500, 500}, paper);
    // The 200 x 300 page starts centred at {400, 350, 600, 650}. Closing the left and top gaps
    // moves it to {0, 0, 200, 300}, and closing the right and bottom ones then moves it to this
    // corner. The result depends on that order of shifts.
    EXPECT_EQ(small.view, (Rect{800, 700, 1000, 1000}));
}

/*
 * Drives four kinds of small modal dialogs through test doubles, so that no real window is opened.
 * A script is queued first and runs inside the modal call, where it inspects the controls and then
 * closes the dialog by key or click; the test afterwards checks the return value, the caller's
 * data and the resource ids shown. The file dialog takes another path: a scripted answer is set
 * beforehand, and the request that reached the platform is examined later. Filter parsing is
 * checked directly, without a dialog.
 */
#include <gtest/gtest.h>

#include "platform/testing/fake_dialog_driver.h"
#include "platform/testing/scripted_dialogs.h"
#include "shell/about_dlg.h"
#include "controls/input_dlg.h"
#include "controls/my_file_dialog.h"
#include "controls/small_dialog_layouts.h"
#include "shell/user_notice_dlg.h"

namespace {

TEST(InputDialog, LayoutHasNoCaptionAndTwoEditsInOnePlace) {
    DialogDesc d = InputDialogLayout();
    EXPECT_EQ(d.resourceId, 144);
    EXPECT_FALSE(d.hasCaption);
    EXPECT_EQ(d.size, (Size{190, 38}));
    ASSERT_NE(d.Find(IDC_INPUT_PLAIN), nullptr);
    // Both edits cover the same rectangle, so the dialog has to hide one of them; which one stays
    // visible depends on the mode given to Ask.
    EXPECT_EQ(d.Find(IDC_INPUT_PLAIN)->rect, d.Find(IDC_INPUT_PASSWORD)->rect);
    EXPECT_TRUE(d.Find(IDC_INPUT_PASSWORD)->style & kStylePassword);
    EXPECT_FALSE(d.Find(IDC_INPUT_PLAIN)->style & kStylePassword);
    EXPECT_EQ(d.Find(IDOK), nullptr);
}

// Modes 0 and 2 use the plain edit and mode 1 the password edit. A null prompt is replaced by the
// dialog's built-in one.
TEST(InputDialog, AskConfirmsWithEnterAndCancelsWithEscape) {
    struct Case {
        const char* name;
        const char* prompt;
        int mode;
        int key;
        bool ok;
        const char* shownPrompt;
        int usedEdit;
        const char* result;
    };
    const Case cases[] = {
        {"plain", "\xd0\xd0\xba\xc5:", 0, VK_RETURN, true, "\xd0\xd0\xba\xc5:", IDC_INPUT_PLAIN, "42"},
        {"default prompt", nullptr, 2, VK_RETURN, true, "\xc7\xeb\xca\xe4\xc8\xeb:", IDC_INPUT_PLAIN, "42"},
        {"password", "pw", 1, VK_RETURN, true, "pw", IDC_INPUT_PASSWORD, "42"},
        {"cancel", "pw", 1, VK_ESCAPE, false, "pw", IDC_INPUT_PASSWORD, "old"},
    };
    for (const Case& c : cases) {
        FakeDialogDriver driver;
        CInputDlg dialog;
        // Queued before Ask, because Ask returns only once the dialog has closed. The references
        // captured here are still alive then, as the script runs within the same loop pass.
        driver.Queue([&](FakeDialogView& v) {
            Dialog& d = v.GetDialog();
            EXPECT_EQ(d.GetDlgItemText(IDC_INPUT_PROMPT), c.shownPrompt) << c.name;
            int other = c.usedEdit == IDC_INPUT_PLAIN ? IDC_INPUT_PASSWORD : IDC_INPUT_PLAIN;
            EXPECT_TRUE(d.IsItemVisible(c.usedEdit)) << c.name;
            EXPECT_FALSE(d.IsItemVisible(other)) << c.name;
            EXPECT_EQ(d.GetFocusId(), c.usedEdit) << c.name;
            EXPECT_EQ(d.GetDlgItemText(c.usedEdit), "old") << c.name;
            // The selection runs from 0 to 3, the full length of "old", so a user's first
            // keystroke replaces the old text.
            EXPECT_EQ(d.GetSel(c.usedEdit), (std::pair{0, 3})) << c.name;
            v.Type(c.usedEdit, "42");
            v.Key(c.key);
        });
        std::string text = "old";
        EXPECT_EQ(dialog.Ask(c.prompt, &text, c.mode), c.ok) << c.name;
        // On Escape the caller's string keeps "old" although "42" had already been typed; the
        // edit's text is copied back on confirmation alone.
        EXPECT_EQ(text, c.result) << c.name;
        EXPECT_EQ(driver.Unexpected(), 0) << c.name;
        EXPECT_EQ(driver.Shown(), std::vector<int>{144});
    }
}

TEST(UserNoticeAndAbout, ShowTheirTextsAndCloseWithOk) {
    FakeDialogDriver driver;
    driver.Queue([](FakeDialogView& v) {
        EXPECT_EQ(v.GetDialog().GetDlgItemText(IDC_NOTICE_TEXT), UserNoticeText());
        EXPECT_EQ(v.GetDialog().GetFocusId(), IDC_NOTICE_TEXT);  // the dialog set the focus
        v.Type(IDC_NOTICE_TEXT, "changed");                      // read-only
        EXPECT_EQ(v.GetDialog().GetDlgItemText(IDC_NOTICE_TEXT), UserNoticeText());
        v.Click(IDOK);
    });
    // Scripts are used up in the order queued: the first answers the notice (219), this one the
    // about box (100).
    driver.Queue([](FakeDialogView& v) { v.Key(VK_RETURN); });
    CUserNoticeDlg notice;
    EXPECT_EQ(notice.DoModal(), IDOK);
    CAboutDlg about;
    EXPECT_EQ(about.DoModal(), IDOK);
    EXPECT_EQ(driver.Shown(), (std::vector<int>{219, 100}));
    EXPECT_EQ(notice.Desc().caption, "\xbe\xb4\xb8\xe6\xd3\xc3\xbb\xa7\xd0\xc5\xcf\xa2");
    EXPECT_EQ(about.Desc().caption,
              "\xb9\xd8\xd3\xda"
              "ZOLT");
}

TEST(MyFileDialog, PassesItsValuesToTheFileDialog) {
    ScriptedFileDialogs files;
    // The scripted choice has no extension, so the result shows the default one being added:
    // "/tmp/a" becomes "/tmp/a.zlt".
    files.Choose({"/tmp/a"}, 1);
    // 文档(*.zlt)|*.zlt|所有文件(*.*)|*.*||
    CMyFileDialog dialog(false, "zlt", "new.zlt", kFileDialogOverwritePrompt,
                         "\xce\xc4\xb5\xb5(*.zlt)|*.zlt|\xcb\xf9\xd3\xd0\xce\xc4\xbc\xfe(*.*)|*.*||");
    dialog.m_ofn.title = "T";
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetPathName(), "/tmp/a.zlt");
    ASSERT_EQ(files.Shown().size(), 1u);
    const FileDialogRequest& shown = files.Shown()[0];
    EXPECT_EQ(shown.mode, FileDialogMode::kSave);
    EXPECT_EQ(shown.title, "T");
    EXPECT_EQ(shown.initialPath, "new.zlt");
    EXPECT_EQ(shown.defaultExtension, "zlt");
    ASSERT_EQ(shown.filters.size(), 2u);
    EXPECT_EQ(shown.filters[1].patterns, "*.*");
    EXPECT_EQ(dialog.m_ofn.filterIndex, 1);

    // The same dialog object is run a second time, now with a cancelled answer.
    files.Cancel();
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_STREQ(CMyFileDialog::ClassName(), "CMyFileDialog");
}

TEST(MyFileDialog, FilterStrings) {
    EXPECT_EQ(ParseFileFilter("").size(), 0u);
    EXPECT_EQ(ParseFileFilter("A|*.a||").size(), 1u);
    EXPECT_EQ(ParseFileFilter("A|*.a|B").size(), 1u);  // an unpaired description is left out
    // The closing bars are optional: two complete pairs without them still give two filters.
    EXPECT_EQ(ParseFileFilter("A|*.a|B|*.b").size(), 2u);
}

}  // namespace

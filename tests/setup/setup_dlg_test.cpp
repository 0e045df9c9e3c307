// The installer's wizard through the fake dialog driver: the pages and what they enable, the scan of the
// installer's folder, adding packages by hand (the same file twice, the same title), the listing, installing
// with the definition-file question answered No and Yes, an empty target, and the painted background.

#include <gtest/gtest.h>

#include <grp.h>
#include <unistd.h>

#include <filesystem>

#include "platform/api/gbk_codec.h"
#include "platform/api/xdg_folders.h"
#include "platform/testing/fake_dialog_driver.h"
#include "platform/testing/recording_program_manager.h"
#include "platform/testing/recording_services.h"
#include "platform/testing/scripted_dialogs.h"
#include "setup/package_view_dlg.h"
#include "setup/setup_app.h"
#include "setup/setup_dlg.h"
#include "setup/setup_texts.h"
#include "tests/setup/sandbox_fixture.h"
#include "tests/setup/zlp_writer_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace zlp_test;
using namespace zsetup;

// The controls that belong to the second page. ExpectPage requires each of them to be visible
// there and hidden on the first page, so a control added to that page belongs in this list too.
const std::vector<int> kPageOne = {IDC_SEPARATOR, IDC_PACKAGES_LABEL, IDC_PACKAGES, IDC_VIEW,
                                   IDC_ADD,       IDC_TARGET,         IDC_TARGET_LABEL, IDC_NOTE};

// Sets up the wizard with an installer folder inside a sandbox and with fakes for dialogs, message
// boxes, file choosers, beeps and the program manager. Tests write their packages first and then
// open the view. Answers and chosen files have to be queued before the click that needs them,
// because the click runs through to the end.
class SetupDialog : public ::testing::Test {
protected:
    void SetUp() override {
        // The slash at the end matters: Package and the tests append file names to this string
        // directly.
        m_folder = m_box.Root() + "/installer/";
        fs::create_directories(m_folder);
        m_dialog.m_strProgramFolder = m_folder;
        // The factory notes the target it is called with, so an empty m_targets later proves that
        // an install was turned away before it asked for a program manager.
        m_dialog.SetProgramManagerFactory([this](const std::string& target) {
            m_targets.push_back(target);
            return std::make_unique<ForwardingManager>(m_programs);
        });
    }
    void Package(const std::string& name, const std::string& title, const std::vector<ZlpEntry>& entries) {
        WriteBytes(m_folder + name, PackageBytes(title, entries));
    }
    // The titles in the order the list shows them, which may differ from m_packageTitles, kept in
    // the order the packages were accepted.
    std::vector<std::string> ListTitles() const {
        std::vector<std::string> titles;
        for (int i = 0; i < m_dialog.GetCount(IDC_PACKAGES); ++i) {
            titles.push_back(m_dialog.GetItemString(IDC_PACKAGES, i));
        }
        return titles;
    }
    void ExpectPage(int page) {
        EXPECT_EQ(m_dialog.m_nPage, page);
        EXPECT_EQ(m_dialog.IsItemVisible(IDC_LETTER), page == 0);
        for (const int id : kPageOne) {
            EXPECT_EQ(m_dialog.IsItemVisible(id), page == 1) << id;
        }
        EXPECT_TRUE(m_dialog.IsItemVisible(IDC_TITLE));
        EXPECT_EQ(m_dialog.IsItemEnabled(IDC_BACK), page == 1);
        // One button serves both pages: it reads Next on the first and Install on the second,
        // which is why the tests click IDOK twice to install.
        EXPECT_EQ(m_dialog.GetDlgItemText(IDOK), page == 0 ? kNextButton : kInstallButton);
        EXPECT_EQ(m_dialog.GetFocusId(), page == 0 ? IDC_LETTER : IDC_PACKAGES);
    }

    // The dialog's program managers all record into one.
    class ForwardingManager : public ProgramManager {
    public:
        // Holds a reference only, so the dialog can own and drop this object while the recorded
        // calls stay readable in the test. The recorder has to outlive it.
        explicit ForwardingManager(RecordingProgramManager& to) : m_to(to) {}
        bool CreateGroup(std::string_view name) override { return m_to.CreateGroup(name); }
        bool ReplaceItem(std::string_view title) override { return m_to.ReplaceItem(title); }
        bool AddItem(const std::vector<std::string>& a, std::string_view t) override { return m_to.AddItem(a, t); }
        bool RegisterDocumentType(const std::string& path) override { return m_to.RegisterDocumentType(path); }

    private:
        RecordingProgramManager& m_to;
    };

    Sandbox m_box;
    std::string m_folder;
    FakeDialogDriver m_driver;
    ScriptedMessageBoxes m_boxes;
    ScriptedFileDialogs m_files;
    RecordingBeeps m_beeps;
    RecordingProgramManager m_programs;
    std::vector<std::string> m_targets;
    // Declared last and so destroyed first, while the fakes and the recorder that its factory
    // refers to still exist.
    CSetupDlg m_dialog;
};

TEST_F(SetupDialog, TheScanListsSoundPackagesSortedByTitleAndThePagesSwitch) {
    // The fields of an entry, as the listings and installed files of these tests show, are folder,
    // name, title, command and contents.
    Package("b.zlp", "Beta", {{"", "B.TXT", "", "", "b"}});
    Package("A.ZLP", "Alpha", {{"PIC", "A.BMP", "pic", "", "a"}});
    // From here on come the files the scan must pass over: a hidden one, one with another
    // extension, one that is no package, and a folder with a package's name. The upper-case
    // extension of A.ZLP above is accepted.
    Package(".hidden.zlp", "Hidden", {});
    Package("other.txt", "Other", {});
    WriteBytes(m_folder + "broken.zlp", "not a package");
    fs::create_directory(m_folder + "folder.zlp");
    FakeDialogView view(m_dialog);
    view.Open();
    EXPECT_EQ(m_dialog.GetIcon(), IDI_SETUP);
    EXPECT_EQ(m_dialog.GetDlgItemText(IDC_LETTER), kWelcomeLetter);
    EXPECT_EQ(GbkToUtf8(m_dialog.GetDlgItemText(IDC_TARGET)), DefaultTargetFolder());
    const Dialog::Item* title = m_dialog.FindItem(IDC_TITLE);
    ASSERT_TRUE(title && title->font);
    EXPECT_EQ(title->font->height, 40);
    EXPECT_EQ(title->font->weight, 700);
    EXPECT_TRUE(title->font->italic);
    ExpectPage(0);
    EXPECT_TRUE(m_dialog.IsItemEnabled(IDOK));

    view.Click(IDOK);
    ExpectPage(1);
    EXPECT_EQ(ListTitles(), (std::vector<std::string>{"Alpha", "Beta"}));
    EXPECT_EQ(m_dialog.m_packageTitles, (std::vector<std::string>{"Alpha", "Beta"}))
        << "the scan goes in name order: A.ZLP before b.zlp";
    EXPECT_EQ(m_dialog.GetCurSel(IDC_PACKAGES), 0);
    EXPECT_TRUE(m_dialog.IsItemEnabled(IDOK));
    EXPECT_TRUE(m_dialog.IsItemEnabled(IDC_VIEW));
    // The title comes first, then the folder and name joined by a backslash, and each line ends
    // with a carriage return and line feed.
    EXPECT_EQ(m_dialog.m_packageListings[0], "pic: PIC\\A.BMP\r\n");

    // Going back and forward again must restore each page completely, including its button text
    // and focus.
    view.Click(IDC_BACK);
    ExpectPage(0);
    view.Click(IDOK);
    ExpectPage(1);
    // Files the scan cannot use are skipped without a message, unlike packages added by hand.
    EXPECT_EQ(m_boxes.Shown().size(), 0u);
}

TEST_F(SetupDialog, AnEmptyFolderDisablesInstallAndViewUntilAPackageIsAdded) {
    FakeDialogView view(m_dialog);
    view.Open();
    view.Click(IDOK);
    ExpectPage(1);
    EXPECT_EQ(m_dialog.GetCount(IDC_PACKAGES), 0);
    EXPECT_FALSE(m_dialog.IsItemEnabled(IDOK));
    EXPECT_FALSE(m_dialog.IsItemEnabled(IDC_VIEW));

    // The package lies outside the installer's folder, so the scan cannot have found it and the
    // list is filled by the Add button alone.
    const std::string path = m_box.Root() + "/elsewhere.zlp";
    WriteBytes(path, PackageBytes("Added", {{"", "X", "", "", "x"}}));
    m_files.Choose({path});
    view.Click(IDC_ADD);
    ASSERT_EQ(m_files.Shown().size(), 1u);
    const FileDialogRequest& request = m_files.Shown()[0];
    EXPECT_EQ(request.title, kChoosePackageTitle);
    ASSERT_EQ(request.filters.size(), 2u);
    EXPECT_EQ(request.filters[0].description, kPackageFilterName);
    EXPECT_EQ(request.filters[0].patterns, "*.zlp");
    EXPECT_EQ(request.filters[1].patterns, "*.*");
    EXPECT_EQ(ListTitles(), std::vector<std::string>{"Added"});
    // The first package added is selected at once, so View has a listing to show.
    EXPECT_EQ(m_dialog.GetCurSel(IDC_PACKAGES), 0);
    EXPECT_TRUE(m_dialog.IsItemEnabled(IDOK));
    EXPECT_TRUE(m_dialog.IsItemEnabled(IDC_VIEW));
}

TEST_F(SetupDialog, TheSameFileUnderAnyNameAndTheSameTitleAreRefused) {
    Package("one.zlp", "One", {{"", "X", "", "", "x"}});
    FakeDialogView view(m_dialog);
    view.Open();
    view.Click(IDOK);
    // Two other names for the same file, one a symbolic and one a hard link. Comparing paths would
    // miss both; the check has to recognise the file itself.
    fs::create_symlink(m_folder + "one.zlp", m_box.Root() + "/link.zlp");
    fs::create_hard_link(m_folder + "one.zlp", m_box.Root() + "/ONE.ZLP");
    // A different file with different contents but a title already in the list, so it is the title
    // that gets it refused.
    WriteBytes(m_box.Root() + "/copy.zlp", PackageBytes("One", {{"", "Y", "", "", "y"}}));
    WriteBytes(m_box.Root() + "/bad.zlp", PackageBytes("Bad", {{"", "../x", "", "", "y"}}));
    struct Case {
        std::string path;
        std::string why;
    };
    // Each path comes with the reason expected for it. For the bad package the reason starts with
    // the offending entry name, "../x", and the last case is a folder where a file is needed.
    const std::vector<Case> cases = {
        {m_box.Root() + "/link.zlp", kReasonSamePackage},
        {m_box.Root() + "/ONE.ZLP", kReasonSamePackage},
        {m_box.Root() + "/copy.zlp", kReasonSameTitle},
        {m_box.Root() + "/bad.zlp", std::string("../x: ") + kReasonSeparator},
        {m_box.Outside(), kReasonNotRegular},
    };
    for (const Case& c : cases) {
        m_files.Choose({c.path});
        // The answer is queued before the click, since the message appears while the click is
        // still being handled.
        m_boxes.Answer(DialogAnswer::kOk);
        view.Click(IDC_ADD);
        ASSERT_FALSE(m_boxes.Shown().empty());
        EXPECT_EQ(m_boxes.Shown().back().text, std::string(kCannotAddPackage) + "\n" + c.why) << c.path;
        EXPECT_EQ(m_boxes.Shown().back().icon, MessageBoxIcon::kStop);
    }
    EXPECT_EQ(ListTitles(), std::vector<std::string>{"One"});
    // A refused package must leave nothing behind in the dialog's own lists either, or their
    // indexes would no longer match.
    EXPECT_EQ(m_dialog.m_packagePaths.size(), 1u);
    EXPECT_EQ(m_boxes.Unexpected(), 0);
}

TEST_F(SetupDialog, ViewShowsTheSelectedTitlesListing) {
    // File order and title order are opposed on purpose: a.zlp is accepted first but its title
    // sorts last. Row 0 therefore has to lead to the second package, and using the row as a
    // package index would show Zeta.
    Package("a.zlp", "Zeta", {{"", "Z.TXT", "", "", "z"}});
    Package("b.zlp", "Alpha", {{"PIC", "A.BMP", "", "", "a"}, {"", "ZOLT98", "\xb1\xe0\xbc\xad", "", "e"}});
    FakeDialogView view(m_dialog);
    view.Open();
    view.Click(IDOK);
    // The list is sorted: Alpha (the second package accepted) comes first.
    view.Select(IDC_PACKAGES, 0);
    std::string caption;
    std::string listing;
    int focus = 0;
    // The View button runs a second dialog and returns when that closes, so what to do inside it
    // is queued beforehand. The values are copied out because the second dialog is finished by the
    // time they are checked.
    m_driver.Queue([&](FakeDialogView& shown) {
        caption = shown.GetDialog().Desc().caption;
        listing = shown.GetDialog().GetDlgItemText(IDC_LISTING);
        focus = shown.GetDialog().GetFocusId();
        shown.Click(IDOK);
    });
    view.Click(IDC_VIEW);
    EXPECT_EQ(m_driver.Shown(), std::vector<int>{IDD_PACKAGE_VIEW});
    EXPECT_EQ(caption, "Alpha");
    // An entry without a title is listed by its path alone. One with a title has it in front, and
    // an entry without a folder gets no backslash.
    EXPECT_EQ(listing, "PIC\\A.BMP\r\n\xb1\xe0\xbc\xad: ZOLT98\r\n");
    EXPECT_EQ(focus, IDC_LISTING);
    EXPECT_EQ(m_driver.Unexpected(), 0);
}

TEST_F(SetupDialog, InstallAsksBeforeReplacingTheDefinitionFileAndCloses) {
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        Sandbox target;
        // The existing file is spelled differently from the package's ZOLT98.PRO. It must still
        // count as the same definition file and bring up the question.
        WriteBytes(target.Target() + "/Zolt98.Pro", "mine");
        Package("p.zlp", "P", {{"", "ZOLT98.PRO", "", "", "shipped"}, {"", "S.ZLT", "\xca\xbe", "^^ %s", "s"}});
        // A finished install ends its dialog, so each answer gets a dialog and a recorder of its
        // own.
        CSetupDlg dialog;
        dialog.m_strProgramFolder = m_folder;
        RecordingProgramManager programs;
        dialog.SetProgramManagerFactory(
            [&](const std::string&) { return std::make_unique<ForwardingManager>(programs); });
        FakeDialogView view(dialog);
        view.Open();
        view.Click(IDOK);
        view.Type(IDC_TARGET, Utf8ToGbk(target.Target()));
        // The answers are used up in the order queued: first the question about the file, then the
        // closing message.
        m_boxes.Answer(yes ? DialogAnswer::kYes : DialogAnswer::kNo);
        m_boxes.Answer(DialogAnswer::kOk);
        // The message boxes are shared by both passes and keep what they have shown, so this
        // pass's two boxes are found by counting from here.
        const std::size_t before = m_boxes.Shown().size();
        view.Click(IDOK);
        ASSERT_EQ(m_boxes.Shown().size(), before + 2);
        const MessageBoxRequest& question = m_boxes.Shown()[before];
        EXPECT_EQ(question.text, std::string(kOverwriteQuestion) + "\"" + target.Target() + "/ZOLT98.PRO\"?");
        EXPECT_EQ(question.icon, MessageBoxIcon::kQuestion);
        EXPECT_EQ(question.buttons, MessageBoxButtons::kYesNo);
        EXPECT_EQ(question.defaultButton, 1);
        EXPECT_EQ(m_boxes.Shown()[before + 1].text, kInstallDone);
        EXPECT_EQ(m_boxes.Shown()[before + 1].icon, MessageBoxIcon::kInformation);
        EXPECT_TRUE(view.HasEnded());
        EXPECT_EQ(view.Result(), IDOK);
        EXPECT_EQ(ReadBytes(target.Target() + "/S.ZLT"), "s");
        // With No the file keeps its old spelling and the package's is not written. With Yes the
        // old spelling goes and the package's name takes its place, so the two never stand side by
        // side.
        EXPECT_EQ(fs::exists(target.Target() + "/Zolt98.Pro"), !yes);
        EXPECT_EQ(fs::exists(target.Target() + "/ZOLT98.PRO"), yes);
        EXPECT_TRUE(dialog.IsItemVisible(IDC_INSTALLING));
        EXPECT_FALSE(dialog.IsItemVisible(IDC_PACKAGES));
        const std::string t = target.Target() + "/";
        // The command "^^ %s" is filled in here: "^^" became the editor in the target folder and
        // %s the full path of the installed file. The title, two GBK bytes in the package, arrives
        // as UTF-8.
        EXPECT_EQ(programs.Calls().back(), "add \xe7\xa4\xba | " + t + "ZOLT98 | " + t + "S.ZLT");
    }
    EXPECT_EQ(m_boxes.Unexpected(), 0);
}

TEST_F(SetupDialog, AnEmptyTargetKeepsThePageWithTheFocusOnTheFolderAndBeeps) {
    Package("p.zlp", "P", {{"", "X", "", "", "x"}});
    FakeDialogView view(m_dialog);
    view.Open();
    view.Click(IDOK);
    // Spaces alone count as an empty folder name.
    view.Type(IDC_TARGET, "  ");
    view.Click(IDOK);
    EXPECT_FALSE(view.HasEnded());
    EXPECT_EQ(m_dialog.m_nPage, 1);
    EXPECT_EQ(m_dialog.GetFocusId(), IDC_TARGET);
    EXPECT_EQ(m_beeps.Beeps().size(), 1u);
    EXPECT_TRUE(m_dialog.IsItemVisible(IDC_PACKAGES));
    EXPECT_FALSE(m_dialog.IsItemVisible(IDC_INSTALLING));
    // An empty name brings a beep and moves the focus, with no message box, and the install stops
    // before a program manager is made.
    EXPECT_TRUE(m_boxes.Shown().empty());
    EXPECT_TRUE(m_targets.empty());
}

TEST(ParseTarget, TheHomeFolderIsTildeAndARelativeFolderIsRefused) {
    // The expected paths are built from the same home folder, so the cases hold for whichever
    // account runs them.
    const std::string home = HomeFolder();
    using Kind = TypedTarget::Kind;
    struct Case {
        std::string typed;
        Kind kind;
        std::string path;
    };
    // Blanks around the name are dropped, "~" and "~/" stand for the home folder, and doubled or
    // closing slashes go, except for "/" itself. "~/a/../b//c" becomes b/c below the home folder.
    // GBK bytes come back as UTF-8. "~other" is not looked up as another user's home; it counts as
    // relative, and a relative name gives no path.
    const std::vector<Case> cases = {
        {"", Kind::kEmpty, ""},
        {"  \t", Kind::kEmpty, ""},
        {"~", Kind::kAbsolute, home},
        {" ~/ ", Kind::kAbsolute, home},
        {"~/zolt98/", Kind::kAbsolute, home + "/zolt98"},
        {"~/a/../b//c", Kind::kAbsolute, home + "/b/c"},
        {"/opt//zolt98/", Kind::kAbsolute, "/opt/zolt98"},
        {"/", Kind::kAbsolute, "/"},
        {"/\xd6\xd0\xce\xc4", Kind::kAbsolute, "/\xe4\xb8\xad\xe6\x96\x87"},
        {"zolt98", Kind::kRelative, ""},
        {"./zolt98", Kind::kRelative, ""},
        {"~other/zolt98", Kind::kRelative, ""},
        {"~zolt98", Kind::kRelative, ""},
    };
    for (const Case& c : cases) {
        const TypedTarget target = ParseTarget(c.typed);
        EXPECT_EQ(target.kind, c.kind) << c.typed;
        EXPECT_EQ(target.path, c.path) << c.typed;
    }
}

TEST_F(SetupDialog, ARelativeFolderOrAMissingParentDeclinedKeepsTheWizardOpen) {
    Package("p.zlp", "P", {{"", "X", "", "", "x"}});
    FakeDialogView view(m_dialog);
    view.Open();
    view.Click(IDOK);
    // What has to hold after every refusal: the wizard is open on its second page, the controls
    // hidden during an install are back, and the focus is on the folder for another try.
    const auto expectStill = [&](const char* why) {
        SCOPED_TRACE(why);
        EXPECT_FALSE(view.HasEnded());
        EXPECT_EQ(m_dialog.m_nPage, 1);
        EXPECT_EQ(m_dialog.GetFocusId(), IDC_TARGET);
        EXPECT_TRUE(m_dialog.IsItemVisible(IDC_PACKAGES));
        EXPECT_TRUE(m_dialog.IsItemVisible(IDOK));
        EXPECT_FALSE(m_dialog.IsItemVisible(IDC_INSTALLING));
    };

    view.Type(IDC_TARGET, "sub/dir");
    m_boxes.Answer(DialogAnswer::kOk);
    view.Click(IDOK);
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown().back().text, kNeedFullPath);
    EXPECT_EQ(m_boxes.Shown().back().icon, MessageBoxIcon::kExclamation);
    expectStill("relative");

    // Neither "new" nor "parent" exists, so the question has to name the folder that would hold
    // the target, not the target itself.
    const std::string missing = m_box.Root() + "/new/parent";
    view.Type(IDC_TARGET, Utf8ToGbk(missing + "/zolt98"));
    m_boxes.Answer(DialogAnswer::kNo);
    view.Click(IDOK);
    ASSERT_EQ(m_boxes.Shown().size(), 2u);
    EXPECT_EQ(m_boxes.Shown().back().text, std::string(kAskMakeFolder) + "\n" + Utf8ToGbk(missing));
    EXPECT_EQ(m_boxes.Shown().back().buttons, MessageBoxButtons::kYesNo);
    // Declining must not leave even the first of the missing folders behind.
    EXPECT_FALSE(fs::exists(m_box.Root() + "/new"));
    expectStill("declined");

    // A target that cannot be made: its message, and the user may name another.
    view.Type(IDC_TARGET, Utf8ToGbk(m_box.Outside() + "/canary/zolt98"));
    m_boxes.Answer(DialogAnswer::kOk);
    view.Click(IDOK);
    ASSERT_EQ(m_boxes.Shown().size(), 3u);
    // Only the start is compared; the text after the line break depends on why the folder could
    // not be made.
    EXPECT_EQ(m_boxes.Shown().back().text.find(std::string(kCannotCreateTarget) + "\n"), 0u);
    EXPECT_EQ(m_boxes.Shown().back().icon, MessageBoxIcon::kStop);
    expectStill("cannot be made");
    // The relative name and the declined question never reached the factory. This attempt did, but
    // nothing was asked of the program manager, because the target failed first.
    EXPECT_TRUE(m_targets.size() == 1u && m_programs.Calls().empty());

    view.Type(IDC_TARGET, Utf8ToGbk(missing + "/zolt98"));
    // Yes to making the folders and OK to the closing message: two more boxes, five in all.
    m_boxes.Answer(DialogAnswer::kYes);
    m_boxes.Answer(DialogAnswer::kOk);
    view.Click(IDOK);
    ASSERT_EQ(m_boxes.Shown().size(), 5u);
    EXPECT_EQ(m_boxes.Shown().back().text, kInstallDone);
    EXPECT_TRUE(view.HasEnded());
    EXPECT_EQ(ReadBytes(missing + "/zolt98/X"), "x");
    EXPECT_EQ(m_boxes.Unexpected(), 0);
}

// "~" is the home folder among the user's own files: like any folder of other files it gets a question that
// proposes a folder of its own (Cancel keeps the page, Yes installs there, No into the folder typed); a folder
// an earlier install left its editor in takes a reinstall without one.
TEST_F(SetupDialog, AFolderOfOtherFilesSuchAsTheHomeFolderGetsAFolderOfItsOwnProposed) {
    const std::string home = m_box.Root() + "/home";
    const std::string docs = m_box.Root() + "/docs";
    for (const std::string& folder : {home, docs}) {
        fs::create_directories(folder);
        WriteBytes(folder + "/notes.txt", "mine");
    }
    fs::create_directories(home + "/PIC");  // a name the package has: no other file by itself
    // The pointer later tells only whether HOME was set. Its value is copied because setenv may
    // invalidate it.
    const char* saved = std::getenv("HOME");
    const std::string savedHome = saved ? saved : "";
    ::setenv("HOME", home.c_str(), 1);
    Package("p.zlp", "P", {{"", "ZOLT98", "ZOLT98", "%s", "#!/bin/sh\n"}, {"PIC", "A.JPG", "", "", "a"}});
    // Taken before the first attempt, to prove that Cancel changes nothing below the home folder.
    const std::string before = Snapshot(home);
    // Runs one complete install in a new dialog with the given answers. It checks that exactly as
    // many boxes appear as answers were queued, and returns whether the wizard ended and what the
    // folder field then held.
    const auto install = [&](const std::string& typed, std::vector<DialogAnswer> answers) {
        CSetupDlg dialog;
        dialog.m_strProgramFolder = m_folder;
        dialog.SetProgramManagerFactory([&](const std::string& target) {
            m_targets.push_back(target);
            return std::make_unique<ForwardingManager>(m_programs);
        });
        FakeDialogView view(dialog);
        view.Open();
        view.Click(IDOK);
        view.Type(IDC_TARGET, typed);
        for (const DialogAnswer answer : answers) {
            m_boxes.Answer(answer);
        }
        const std::size_t shown = m_boxes.Shown().size();
        view.Click(IDOK);
        EXPECT_EQ(m_boxes.Shown().size(), shown + answers.size()) << typed;
        return std::make_pair(view.HasEnded(), GbkToUtf8(dialog.GetDlgItemText(IDC_TARGET)));
    };

    EXPECT_EQ(install("~", {DialogAnswer::kCancel}), std::make_pair(false, std::string("~")));
    // This refers to an element of the list of shown boxes, so it is read before the next install
    // adds more to that list.
    const MessageBoxRequest& question = m_boxes.Shown().back();
    EXPECT_EQ(question.text, std::string(kAskOtherFiles) + "\n" + Utf8ToGbk(home + "/ZOLT98"));
    EXPECT_EQ(question.buttons, MessageBoxButtons::kYesNoCancel);
    EXPECT_EQ(question.icon, MessageBoxIcon::kQuestion);
    EXPECT_EQ(Snapshot(home), before);
    EXPECT_TRUE(m_targets.empty());

    // Yes also writes the proposed folder into the field: "~" has become the ZOLT98 folder below
    // the home folder.
    EXPECT_EQ(install("~", {DialogAnswer::kYes, DialogAnswer::kOk}), std::make_pair(true, home + "/ZOLT98"));
    EXPECT_EQ(m_boxes.Shown().back().text, kInstallDone);
    EXPECT_EQ(ReadBytes(home + "/ZOLT98/PIC/A.JPG"), "a");
    EXPECT_FALSE(fs::exists(home + "/PIC/A.JPG"));
    // One target in all: the cancelled attempt never reached the factory.
    EXPECT_EQ(m_targets, std::vector<std::string>{home + "/ZOLT98"});

    // The user's own file beside an earlier install: the reinstall asks nothing.
    WriteBytes(home + "/ZOLT98/mine.zlt", "mine");
    // The folder now holds a file the package does not have, yet the single answer queued is for
    // the closing message.
    EXPECT_EQ(install("~/ZOLT98", {DialogAnswer::kOk}).first, true);
    EXPECT_EQ(m_boxes.Shown().back().text, kInstallDone);

    // With No the files go straight into the folder typed, next to the notes already there.
    EXPECT_EQ(install(Utf8ToGbk(docs), {DialogAnswer::kNo, DialogAnswer::kOk}).first, true);
    EXPECT_EQ(ReadBytes(docs + "/PIC/A.JPG"), "a");
    EXPECT_EQ(m_targets.back(), docs);
    EXPECT_EQ(m_boxes.Unexpected(), 0);
    saved ? ::setenv("HOME", savedHome.c_str(), 1) : ::unsetenv("HOME");
}

// Launchers look an entry's program up by its command's first word as written, "%" doubled: a folder whose
// path holds "%" is refused before anything is written.
TEST_F(SetupDialog, AFolderWithAPercentSignIsRefusedWithItsReason) {
    Package("p.zlp", "P", {{"", "X", "", "", "x"}});
    FakeDialogView view(m_dialog);
    view.Open();
    view.Click(IDOK);
    // The percent sign is in a parent that does not exist either. The single box expected below
    // shows that the sign is refused before the question about making the parent would come.
    const std::string target = m_box.Root() + "/100%/zolt98";
    view.Type(IDC_TARGET, Utf8ToGbk(target));
    m_boxes.Answer(DialogAnswer::kOk);
    view.Click(IDOK);
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown().back().text, std::string(kTargetHasPercent) + "\n" + Utf8ToGbk(target));
    EXPECT_EQ(m_boxes.Shown().back().icon, MessageBoxIcon::kExclamation);
    EXPECT_FALSE(view.HasEnded());
    EXPECT_EQ(m_dialog.GetFocusId(), IDC_TARGET);
    EXPECT_TRUE(m_dialog.IsItemVisible(IDC_PACKAGES));
    EXPECT_FALSE(fs::exists(m_box.Root() + "/100%"));
    EXPECT_TRUE(m_targets.empty());
    EXPECT_EQ(m_boxes.Unexpected(), 0);
}

// A new account has no ~/.local/share: the default folder is made with its parents, the base directories
// private. Run in a child with a throwaway home folder, as another user when the tests run as the superuser
// (whose default is /opt/zolt98).
TEST(SetupNewUser, TheFirstInstallIntoTheDefaultFolderMakesItsParents) {
    Sandbox box;
    const std::string home = box.Root() + "/home";
    const std::string installer = box.Root() + "/installer/";
    fs::create_directories(home);
    fs::create_directories(installer);
    WriteBytes(installer + "ZOLT98.ZLP",
               PackageBytes("ZOLT98", {{"", "ZOLT98", "ZOLT98", "%s", "#!/bin/sh\n"},
                                       {"PIC", "000.jpg", "", "", "jpg"}}));
    // The user and group the child changes to when the tests run as the superuser.
    constexpr uid_t kNobody = 65534;
    if (::geteuid() == 0) {
        // The home folder was made by the superuser, so the child could not write to it without
        // this change of owner.
        ASSERT_EQ(::chown(home.c_str(), kNobody, kNobody), 0);
    }
    const int status = InChild([&] {
        // Groups go first and the user last: once the user has changed, the process no longer has
        // the right to change its groups.
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
            // The child cannot report through the test framework, so each step that may fail has
            // its own exit status, 90 to 93, and the parent's check shows which one it was.
            return 90;
        }
        ::setenv("HOME", home.c_str(), 1);
        ::unsetenv("XDG_DATA_HOME");
        ::unsetenv("XDG_CONFIG_HOME");
        FakeDialogDriver driver;
        ScriptedMessageBoxes boxes;
        RecordingLauncher launcher;
        // No program manager factory is set here, unlike in the fixture, so the default one writes
        // real entries, which the parent looks for at the end.
        CSetupDlg dialog;
        dialog.m_strProgramFolder = installer;
        FakeDialogView view(dialog);
        view.Open();
        // With both XDG variables unset, the folder offered has to come from HOME alone.
        if (GbkToUtf8(dialog.GetDlgItemText(IDC_TARGET)) != home + "/.local/share/zolt98") {
            return 91;
        }
        view.Click(IDOK);
        boxes.Answer(DialogAnswer::kOk);
        view.Click(IDOK);
        if (boxes.Shown().size() != 1u || !view.HasEnded()) {
            return 92;
        }
        return boxes.Shown()[0].text == kInstallDone ? 0 : 93;
    });
    ASSERT_EQ(status, 0);
    const std::string target = home + "/.local/share/zolt98";
    EXPECT_EQ(ReadBytes(target + "/PIC/000.jpg"), "jpg");
    // Each base folder missing before the install must now have mode 0700.
    EXPECT_EQ(fs::status(home + "/.local").permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(fs::status(home + "/.local/share").permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(fs::status(home + "/.config").permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_TRUE(fs::exists(home + "/.local/share/applications/zolt98-documents.desktop"));
    EXPECT_TRUE(fs::exists(home + "/.config/menus/applications-merged/zolt98.menu"));
}

TEST_F(SetupDialog, TheBackgroundIsTiledAndStaticsLetItShowThrough) {
    FakeDialogView view(m_dialog);
    view.Open();
    RecordingDevice device;
    EXPECT_TRUE(m_dialog.HasOwnBackground());
    // The background is painted straight into a recording device, whose dump lists every drawing
    // call as text.
    ASSERT_TRUE(m_dialog.OnEraseBkgnd(device.DC(), Rect{0, 0, 100, 50}));
    const std::string dump = device.Dump();
    std::size_t tiles = 0;
    // Counts the tiles by finding each "blit " in the dump. A width of 100 needs three tiles of 48
    // and a height of 50 needs two. Tiles at the edges are drawn whole, so the last one reaches to
    // (144,96).
    for (std::size_t at = dump.find("blit "); at != std::string::npos; at = dump.find("blit ", at + 1)) {
        ++tiles;
    }
    EXPECT_EQ(tiles, 3u * 2u) << dump;  // 48 x 48 tiles over 100 x 50
    EXPECT_NE(dump.find("blit (0,0)-(48,48)"), std::string::npos) << dump;
    EXPECT_NE(dump.find("blit (96,48)-(144,96)"), std::string::npos) << dump;

    const ControlColors title = m_dialog.OnCtlColor(IDC_TITLE);
    EXPECT_EQ(title.text, kNavy);
    EXPECT_EQ(title.background, ControlBackground::kTransparent);
    const ControlColors letter = m_dialog.OnCtlColor(IDC_LETTER);
    EXPECT_EQ(letter.text, kNavy);
    // The letter gets a white brush of its own, while the title and the note let the tiles show
    // through. The list and the folder field keep their default colours.
    EXPECT_EQ(letter.background, ControlBackground::kBrush);
    EXPECT_EQ(letter.brush, MakeRgb(255, 255, 255));
    EXPECT_EQ(m_dialog.OnCtlColor(IDC_NOTE).background, ControlBackground::kTransparent);
    EXPECT_EQ(m_dialog.OnCtlColor(IDC_PACKAGES), ControlColors{});
    EXPECT_EQ(m_dialog.OnCtlColor(IDC_TARGET), ControlColors{});

    // The separator belongs to the second page, so the wizard moves there before it is painted.
    view.Click(IDOK);
    const std::string line = view.Paint(IDC_SEPARATOR);
    // A fill would cover the tiles behind the line. What is drawn is a grey and a white stroke.
    EXPECT_EQ(line.find("fill"), std::string::npos) << "no background fill: " << line;
    EXPECT_NE(line.find("pen=solid/1/#5C5C5C"), std::string::npos) << line;
    EXPECT_NE(line.find("pen=solid/1/#FFFFFF"), std::string::npos) << line;
}

TEST(SetupApp, AProgramPathWithoutAFolderShowsTheMessageAndRunsNothing) {
    ScriptedMessageBoxes boxes;
    FakeDialogDriver driver;
    boxes.Answer(DialogAnswer::kOk);
    CSetupApp app;
    // "setup" holds no slash, so there is no folder to take from it. The message appears and the
    // wizard is never opened.
    EXPECT_FALSE(app.InitInstance("setup"));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, kNoProgramFolder);
    EXPECT_TRUE(driver.Shown().empty());

    Sandbox box;
    // InitInstance makes the program's folder the current one. The old folder is restored so that
    // later tests do not run inside a sandbox that is deleted.
    const fs::path saved = fs::current_path();
    driver.Queue([](FakeDialogView& view) { view.Click(IDCANCEL); });
    // The answer is false after a wizard that ran as well, so it does not tell success from
    // failure; the dialog's outcome is read from Result.
    EXPECT_FALSE(app.InitInstance(box.Root() + "/setup"));
    EXPECT_EQ(fs::current_path(), fs::path(box.Root()));
    fs::current_path(saved);
    EXPECT_EQ(driver.Shown(), std::vector<int>{IDD_SETUP});
    EXPECT_EQ(app.Result(), IDCANCEL);
}

}  // namespace

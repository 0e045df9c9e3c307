/*
 * Runs a two-page install wizard. OnInitDialog lists the packages found in m_strProgramFolder, so
 * that field has to be set before DoModal. m_nPage holds the page: OnOK and OnBack change it and
 * then call ShowPage, which derives visibility, button texts and focus from it. AddPackage is the
 * one way into the package arrays, and SelectedPackage leads from the list selection back to them.
 * On page 1 OnOK hands the selected path to Install, which checks the target folder, asks its
 * questions, runs InstallPackage and says whether the wizard may close.
 */
#include "setup/setup_dlg.h"


#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <system_error>

#include "platform/api/beep.h"
#include "platform/api/cursor.h"
#include "platform/api/file_dialog.h"
#include "platform/api/file_name_text.h"
#include "platform/api/file_operations.h"
#include "platform/api/message_box.h"
#include "platform/api/xdg_folders.h"
#include "setup/install.h"
#include "setup/package_view_dlg.h"
#include "setup/setup_texts.h"
#include "setup/zlp_package.h"

namespace zsetup {

namespace {

constexpr const char* kSong = "\xCB\xCE\xCC\xE5";  // 宋体
// The folder proposed inside a folder of other files.
constexpr const char* kOwnFolderName = "ZOLT98";
// The title and the Back, OK and Cancel buttons are not listed because they stay visible on both
// pages; IDC_INSTALLING is switched by ShowInstalling alone.
const std::vector<int> kPageOneControls = {IDC_SEPARATOR, IDC_PACKAGES_LABEL, IDC_PACKAGES, IDC_VIEW,
                                           IDC_ADD,       IDC_TARGET,         IDC_TARGET_LABEL, IDC_NOTE};

bool EndsWithZlp(const std::string& name) {
    // Without this check size() - 4 would wrap round for a short name and substr would throw.
    if (name.size() < 4) {
        return false;
    }
    std::string end = name.substr(name.size() - 4);
    std::transform(end.begin(), end.end(), end.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    });
    return end == ".zlp";
}

// Changes the bytes A to Z alone, so the multi-byte characters of a UTF-8 name pass through
// unharmed.
std::string AsciiLower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    });
    return text;
}

std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return {};
    }
    // For "  /opt " first is 2 and the last non-blank is at 5, so 5 - 2 + 1 = 4 characters are
    // kept.
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Whether the folder holds what the package does not install and no earlier install put there: an entry
// other than the package's own top-level names (ignoring ASCII case), unless the editor of an earlier
// install stands in it. A package that cannot be read holds nothing here: the install says what is wrong.
bool HoldsOtherFiles(const std::string& folder, const std::string& packagePath) {
    std::unique_ptr<File> file = OpenPackage(packagePath);
    const std::optional<PackageContents> contents =
        file == nullptr ? std::nullopt : ReadPackage(*file, nullptr);
    if (!contents || KindOfPath(folder + "/" + kEditorFileName) == PathKind::kRegularFile) {
        return false;
    }
    std::set<std::string> own;
    for (const PackageRecord& record : contents->records) {
        // A record in a sub-folder counts by that folder's name, one at the root by its file name.
        // With records FONT\A.FNT and READ.TXT the set is {"font", "read.txt"}: an existing "Font"
        // folder is accepted whatever lies in it, while "notes" makes the answer true.
        own.insert(AsciiLower(record.subFolderOnDisk.empty() ? record.fileNameOnDisk : record.subFolderOnDisk));
    }
    std::error_code error;
    // The error_code forms keep a folder that cannot be listed from throwing; the loop then ends
    // and the answer is false unless a foreign entry was met before.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (own.count(AsciiLower(it->path().filename().string())) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

DialogDesc SetupLayout() {
    DialogDesc d;
    d.resourceId = IDD_SETUP;
    d.caption = kSetupCaption;
    d.fontFace = kSong;
    d.fontPoints = 9;
    d.size = {300, 200};
    using K = ControlKind;
    const std::uint32_t stop = kStyleTabStop;
    // IDC_LETTER covers the same area as page 1's controls, so ShowPage must never leave both
    // visible. IDC_INSTALLING starts hidden for the same reason.
    d.controls = {
        MakeControl(K::Static, IDC_TITLE, kWelcomeTitle, 10, 6, 280, 26),
        MakeControl(K::OwnerStatic, IDC_SEPARATOR, "", 10, 34, 280, 4),
        MakeControl(K::Edit, IDC_LETTER, "", 10, 40, 280, 128,
                    kStyleBorder | kStyleMultiLine | kStyleReadOnly | kStyleVScroll | stop),
        MakeControl(K::Static, IDC_PACKAGES_LABEL, kPackagesLabel, 10, 42, 220, 10),
        MakeControl(K::ListBox, IDC_PACKAGES, "", 10, 54, 220, 64, kStyleBorder | kStyleSort | kStyleVScroll | stop),
        MakeControl(K::PushButton, IDC_VIEW, kViewButton, 236, 54, 54, 14, stop),
        MakeControl(K::PushButton, IDC_ADD, kAddButton, 236, 72, 54, 14, stop),
        MakeControl(K::Static, IDC_TARGET_LABEL, kTargetLabel, 10, 124, 220, 10),
        MakeControl(K::Edit, IDC_TARGET, "", 10, 136, 280, 13, kStyleBorder | kStyleAutoHScroll | stop),
        MakeControl(K::Static, IDC_NOTE, kOverwriteNote, 10, 153, 280, 10),
        MakeControl(K::Static, IDC_INSTALLING, kInstallingText, 10, 90, 280, 12, kStyleCenter | kStyleHidden),
        MakeControl(K::PushButton, IDC_BACK, kBackButton, 116, 176, 56, 16, stop),
        MakeControl(K::PushButton, IDOK, kNextButton, 176, 176, 56, 16, stop | kStyleDefault),
        MakeControl(K::PushButton, IDCANCEL, kExitButton, 236, 176, 54, 16, stop),
    };
    return d;
}

std::string DefaultTargetFolder() {
    return RunsAsAdministrator() ? std::string("/opt/zolt98") : XdgDataHome() + "/zolt98";
}

std::string DefaultTargetBase() {
    return RunsAsAdministrator() ? std::string() : XdgDataHome();
}

TypedTarget ParseTarget(const std::string& typedGbk) {
    // Trimming before the conversion is sound because space and tab never occur as the second byte
    // of a GBK character.
    std::string typed = GbkToFileName(Trimmed(typedGbk));
    TypedTarget target;
    if (typed.empty()) {
        return target;
    }
    // "~name" does not match here and, as it does not begin with '/', ends up as relative below.
    if (typed == "~" || typed.compare(0, 2, "~/") == 0) {
        const std::string home = HomeFolder();
        // Without a known home folder "~" cannot be expanded, so the text is treated like a
        // relative one and the user is asked for a full path.
        if (home.empty()) {
            target.kind = TypedTarget::Kind::kRelative;
            return target;
        }
        // "~/a" becomes home + "/" + "/a"; the doubled slash goes in the normalising below. The
        // test for a leading '/' comes after this step, so it covers the expanded text as well.
        typed = home + "/" + typed.substr(1);
    }
    if (typed.front() != '/') {
        target.kind = TypedTarget::Kind::kRelative;
        return target;
    }
    std::string text = std::filesystem::path(typed).lexically_normal().string();
    // Normalising "/opt/./a/../b/" leaves "/opt/b/", and this loop makes it "/opt/b". The size
    // test keeps "/" itself from becoming empty. Install relies on this form when it cuts off the
    // last component and when it compares with DefaultTargetFolder.
    while (text.size() > 1 && text.back() == '/') {
        text.pop_back();
    }
    target.kind = TypedTarget::Kind::kAbsolute;
    target.path = std::move(text);
    return target;
}

// The folder must end with '/' or be empty, since names are appended to it as they are; an empty
// one searches the current folder and gives bare names. A folder that cannot be opened gives an
// empty list.
std::vector<std::string> FindPackages(const std::string& folder) {
    std::vector<std::string> paths;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder.empty() ? "." : folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        std::error_code kind;
        // is_regular_file follows symbolic links, so a link to a package counts too; a dangling
        // link is passed over without an exception.
        if (!name.empty() && name.front() != '.' && EndsWithZlp(name) && it->is_regular_file(kind)) {
            paths.push_back(folder + name);
        }
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

CSetupDlg::CSetupDlg(MessageTarget* parent) : CBitmapDlg(SetupLayout(), parent) {
    OnCommand(IDC_BACK, Notify::Clicked, [this] { OnBack(); });
    OnCommand(IDC_ADD, Notify::Clicked, [this] { OnAddPackage(); });
    OnCommand(IDC_VIEW, Notify::Clicked, [this] { OnViewPackage(); });
    OnCommand(IDC_PACKAGES, Notify::SelChange, [this] { UpdateButtons(); });
}

bool CSetupDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    SetIcon(IDI_SETUP);
    SubclassDlgItem(IDC_SEPARATOR, m_separator);
    // No reason is asked for, so files that AddPackage refuses are left out silently. The paths
    // come sorted: if a.zlp and b.zlp carry the same title, a.zlp is the one listed.
    for (const std::string& path : FindPackages(m_strProgramFolder)) {
        AddPackage(path);
    }
    FontDesc title;
    title.faceName = kSong;
    title.height = 40;
    title.weight = kFontWeightBold;
    title.italic = true;
    title.precision = FontPrecision::TrueTypeOnly;
    SetItemFont(IDC_TITLE, title);
    SetDlgItemText(IDC_LETTER, kWelcomeLetter);
    SetDlgItemText(IDC_TARGET, FileNameToGbk(DefaultTargetFolder()));
    // The selection has to be made before ShowPage, whose call to UpdateButtons enables the
    // buttons by it.
    if (GetCount(IDC_PACKAGES) > 0) {
        SetCurSel(IDC_PACKAGES, 0);
    }
    ShowPage();
    return false;
}

ControlColors CSetupDlg::OnCtlColor(int id) const {
    ControlColors colors;
    if (id == IDC_TITLE) {
        colors.text = kNavy;
        colors.background = ControlBackground::kTransparent;
        return colors;
    }
    if (id == IDC_LETTER) {
        colors.text = kNavy;
        colors.background = ControlBackground::kBrush;
        colors.brush = MakeRgb(255, 255, 255);
        return colors;
    }
    return CBitmapDlg::OnCtlColor(id);
}

// Brings the controls into line with m_nPage, so callers set the page first. It also moves the
// focus: a caller that wants it elsewhere must set it afterwards, as Install does.
void CSetupDlg::ShowPage() {
    const bool first = m_nPage == 0;
    ShowItem(IDC_LETTER, first);
    for (const int id : kPageOneControls) {
        ShowItem(id, !first);
    }
    ShowItem(IDC_TITLE, true);
    EnableItem(IDC_BACK, !first);
    UpdateButtons();
    SetDlgItemText(IDOK, first ? kNextButton : kInstallButton);
    GotoDlgCtrl(first ? IDC_LETTER : IDC_PACKAGES);
}

void CSetupDlg::UpdateButtons() {
    // Page 0 needs no selection because OK merely turns the page there; on page 1 an empty list
    // leaves both buttons disabled.
    const bool enable = m_nPage == 0 || GetCurSel(IDC_PACKAGES) >= 0;
    EnableItem(IDOK, enable);
    EnableItem(IDC_VIEW, enable);
}

int CSetupDlg::SelectedPackage() const {
    const int selected = GetCurSel(IDC_PACKAGES);
    if (selected < 0) {
        return -1;
    }
    // The list is sorted by title while the arrays keep the order of acceptance, so the row is no
    // index into them. With "B" accepted before "A", row 0 shows "A" and its data is 1.
    const std::intptr_t index = GetItemData(IDC_PACKAGES, selected);
    return index < 0 || index >= static_cast<std::intptr_t>(m_packageListings.size()) ? -1
                                                                                       : static_cast<int>(index);
}

void CSetupDlg::OnOK() {
    if (m_nPage == 0) {
        m_nPage = 1;
        ShowPage();
        return;
    }
    const int index = SelectedPackage();
    if (index < 0) {
        return;
    }
    // True means that the wizard is finished, not that the install succeeded, so IDOK can also be
    // the result after a failed install.
    if (Install(m_packagePaths[static_cast<std::size_t>(index)])) {
        EndDialog(IDOK);
    }
}

void CSetupDlg::OnBack() {
    if (m_nPage == 1) {
        m_nPage = 0;
        ShowPage();
    }
}

void CSetupDlg::OnAddPackage() {
    FileDialogRequest request;
    request.mode = FileDialogMode::kOpen;
    request.title = kChoosePackageTitle;
    request.filters = {{kPackageFilterName, "*.zlp"}, {kAllFilesFilterName, "*.*"}};
    request.flags = kFileDialogFileMustExist | kFileDialogPathMustExist | kFileDialogHideReadOnly;
    request.initialPath = m_strProgramFolder;
    const FileDialogResult chosen = ShowFileDialog(request);
    if (!chosen.accepted || chosen.paths.empty()) {
        return;
    }
    std::string why;
    // The dialog also offers all files, so any name may arrive here; AddPackage judges the file by
    // its contents and does not look at the extension.
    if (!AddPackage(chosen.paths.front(), &why)) {
        ShowMessageBox(std::string(kCannotAddPackage) + (why.empty() ? "" : "\n" + why), MessageBoxIcon::kStop);
        return;
    }
    // The first package to enter an empty list is selected at once, so that the buttons enabled
    // below have a package to act on.
    if (GetCount(IDC_PACKAGES) == 1) {
        SetCurSel(IDC_PACKAGES, 0);
    }
    EnableItem(IDOK, true);
    EnableItem(IDC_VIEW, true);
}

void CSetupDlg::OnViewPackage() {
    const int index = SelectedPackage();
    if (index < 0) {
        return;
    }
    CPackageViewDlg view(m_packageTitles[static_cast<std::size_t>(index)],
                         m_packageListings[static_cast<std::size_t>(index)], this);
    view.DoModal();
}

// All checks come before the first push_back, so a refused file changes nothing and the four
// arrays stay equal in length, which SelectedPackage and its callers depend on.
bool CSetupDlg::AddPackage(const std::string& path, std::string* why) {
    const auto refuse = [why](const std::string& reason) {
        if (why != nullptr) {
            *why = reason;
        }
        return false;
    };
    std::unique_ptr<File> file = OpenPackage(path);
    const auto identity = FileIdentityOf(path);
    if (file == nullptr || !identity) {
        return refuse(kReasonNotRegular);
    }
    PackageProblem problem;
    const std::optional<PackageContents> contents = ReadPackage(*file, &problem);
    if (!contents) {
        // Problems with the file as a whole carry no name, so the reason then stands without a
        // leading ": ".
        return refuse(problem.name.empty() ? problem.reason : problem.name + ": " + problem.reason);
    }
    // Comparing paths would miss a second hard link to a listed file, which has another path but
    // the same device and inode.
    if (std::find(m_packageFiles.begin(), m_packageFiles.end(), *identity) != m_packageFiles.end()) {
        return refuse(kReasonSamePackage);
    }
    // The list shows nothing but titles, so two packages with the same one could not be told
    // apart.
    if (std::find(m_packageTitles.begin(), m_packageTitles.end(), contents->title) != m_packageTitles.end()) {
        return refuse(kReasonSameTitle);
    }
    // Taken before the arrays grow, so it is the position the new entry will have.
    const int index = static_cast<int>(m_packagePaths.size());
    m_packagePaths.push_back(path);
    m_packageTitles.push_back(contents->title);
    m_packageListings.push_back(contents->listing);
    m_packageFiles.push_back(*identity);
    const int item = AddString(IDC_PACKAGES, contents->title);
    SetItemData(IDC_PACKAGES, item, index);
    return true;
}

void CSetupDlg::ShowInstalling(bool installing) {
    for (const int id : {IDC_PACKAGES_LABEL, IDC_PACKAGES, IDC_VIEW, IDC_ADD, IDC_TARGET, IDC_TARGET_LABEL, IDC_NOTE,
                         IDC_BACK, IDOK, IDCANCEL}) {
        ShowItem(id, !installing);
    }
    ShowItem(IDC_INSTALLING, installing);
    // InstallPackage runs inside the button's handler and holds up the message loop, so the line
    // is painted now instead of waiting for the next paint message.
    UpdateItem(IDC_INSTALLING);
}

// The checks run from the typed text to the folder on disk, and each refusal returns before
// InstallPackage is called. After the question about other files, target may differ from
// typed.path, so later steps must use target.
bool CSetupDlg::Install(const std::string& path) {
    const TypedTarget typed = ParseTarget(GetDlgItemText(IDC_TARGET));
    if (typed.kind == TypedTarget::Kind::kEmpty) {
        Beep(800, std::chrono::milliseconds(100));
        GotoDlgCtrl(IDC_TARGET);
        return false;
    }
    if (typed.kind == TypedTarget::Kind::kRelative) {
        ShowMessageBox(kNeedFullPath, MessageBoxIcon::kExclamation);
        GotoDlgCtrl(IDC_TARGET);
        return false;
    }
    // Launchers find an entry's program by the first word of its command as written, where a "%" stands
    // doubled: no desktop entry can start a program in such a folder.
    if (typed.path.find('%') != std::string::npos) {
        ShowMessageBox(std::string(kTargetHasPercent) + "\n" + FileNameToGbk(typed.path),
                       MessageBoxIcon::kExclamation);
        GotoDlgCtrl(IDC_TARGET);
        return false;
    }
    std::string target = typed.path;
    // The home folder or any other folder of the user's own files: a folder of its own is proposed.
    if (KindOfPath(target) == PathKind::kFolder && HoldsOtherFiles(target, path)) {
        // "/home/u" gives "/home/u/ZOLT98"; the root is dropped first so that "/" gives "/ZOLT98"
        // and not "//ZOLT98". When the proposal is taken, its parent is the folder just examined,
        // so the question about a missing parent does not come up.
        const std::string proposed = (target == "/" ? "" : target) + "/" + kOwnFolderName;
        const DialogAnswer answer =
            ShowMessageBox(std::string(kAskOtherFiles) + "\n" + FileNameToGbk(proposed), MessageBoxIcon::kQuestion,
                           MessageBoxButtons::kYesNoCancel, 0);
        if (answer == DialogAnswer::kCancel) {
            GotoDlgCtrl(IDC_TARGET);
            return false;
        }
        if (answer == DialogAnswer::kYes) {
            target = proposed;
            SetDlgItemText(IDC_TARGET, FileNameToGbk(target));
        }
    }
    InstallRequest request;
    request.packagePath = path;
    request.target = target;
    // "/opt/zolt98" gives "/opt". For "/zolt98" the slash is at 0, and the minimum of 1 keeps the
    // parent "/" instead of an empty string.
    const std::string parent = target.substr(0, std::max<std::size_t>(target.find_last_of('/'), 1));
    if (target != "/" && KindOfPath(parent) == PathKind::kNothing) {
        request.makeParents = true;
        request.privateBase = DefaultTargetBase();
        // The default folder's parents are the XDG folders a new account lacks; a typed folder's are the user's.
        if (target != DefaultTargetFolder() &&
            ShowMessageBox(std::string(kAskMakeFolder) + "\n" + FileNameToGbk(parent), MessageBoxIcon::kQuestion,
                           MessageBoxButtons::kYesNo, 0) != DialogAnswer::kYes) {
            GotoDlgCtrl(IDC_TARGET);
            return false;
        }
    }
    // Declared outside the block because the request holds a bare pointer to the object; this
    // owner has to live through the InstallPackage call.
    std::unique_ptr<ProgramManager> programs;
    InstallOutcome outcome;
    {
        // The inner block ends the wait cursor before the outcome message comes up.
        WaitCursor wait;
        ShowInstalling(true);
        programs = m_programs ? m_programs(target) : std::make_unique<XdgProgramManager>(DesktopFoldersFor(target));
        request.programs = programs.get();
        // InstallPackage calls this back while it runs, so the question can appear in the middle
        // of an install, with the page still hidden.
        request.askOverwrite = [](const std::string& pathGbk) {
            const std::string question = std::string(kOverwriteQuestion) + "\"" + pathGbk + "\"?";
            return ShowMessageBox(question, MessageBoxIcon::kQuestion, MessageBoxButtons::kYesNo, 1) ==
                   DialogAnswer::kYes;
        };
        outcome = InstallPackage(request);
    }
    const MessageBoxIcon icon = outcome.result == InstallResult::kDone ? MessageBoxIcon::kInformation
                                : outcome.result == InstallResult::kRegistrationFailed ? MessageBoxIcon::kExclamation
                                                                                       : MessageBoxIcon::kStop;
    ShowMessageBox(OutcomeMessage(outcome), icon);
    if (outcome.result == InstallResult::kTargetFailed) {
        // Nothing was installed: the user may name another folder.
        ShowInstalling(false);
        ShowPage();
        // This has to follow ShowPage, which puts the focus on the package list.
        GotoDlgCtrl(IDC_TARGET);
        return false;
    }
    return true;
}

}  // namespace zsetup

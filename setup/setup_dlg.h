// The installer's wizard (dialog 102): page 0 a welcome letter, page 1 the packages found beside the
// installer or added by hand, the target folder and the install button. The three arrays hold one entry per
// accepted package in the order of acceptance; the sorted list shows the titles with each item's data the
// index into the arrays.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/api/program_manager.h"
#include "setup/bitmap_dlg.h"
#include "setup/separator_line.h"

namespace zsetup {

inline constexpr int IDD_SETUP = 102;
inline constexpr int IDI_SETUP = 128;
inline constexpr int IDC_TITLE = 1002;
inline constexpr int IDC_LETTER = 1004;
inline constexpr int IDC_PACKAGES_LABEL = 1005;
inline constexpr int IDC_PACKAGES = 1006;
inline constexpr int IDC_VIEW = 1007;
inline constexpr int IDC_ADD = 1008;
inline constexpr int IDC_SEPARATOR = 1009;
inline constexpr int IDC_TARGET = 1010;
inline constexpr int IDC_TARGET_LABEL = 1011;
inline constexpr int IDC_NOTE = 1014;
inline constexpr int IDC_INSTALLING = 1015;
inline constexpr int IDC_BACK = 3;

// Navy, as COLORREF (red in the low byte).
inline constexpr ColorRef kNavy = 0x800000;

DialogDesc SetupLayout();

// The folder packages install into by default: $XDG_DATA_HOME/zolt98 (~/.local/share/zolt98) for a user,
// /opt/zolt98 for the superuser.
std::string DefaultTargetFolder();
// The XDG base directory the default folder lies in, made with mode 0700 when missing; empty for the
// superuser, whose default lies in the system's folders.
std::string DefaultTargetBase();

// The typed target folder.
struct TypedTarget {
    enum class Kind { kEmpty, kRelative, kAbsolute };
    Kind kind = Kind::kEmpty;
    std::string path;  // kAbsolute: the folder (UTF-8), normalised, without a final '/'
};
// Blanks around the text go; "~" and a text beginning "~/" name the home folder; a text beginning '/' is
// absolute; anything else is relative (and refused: the installer's own folder is no place to guess).
TypedTarget ParseTarget(const std::string& typedGbk);

class CSetupDlg : public CBitmapDlg {
public:
    // Makes the program manager for an install into the target folder (absolute, UTF-8).
    using ProgramManagerFactory = std::function<std::unique_ptr<ProgramManager>(const std::string& target)>;

    explicit CSetupDlg(MessageTarget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;
    ControlColors OnCtlColor(int id) const override;

    void ShowPage();
    void UpdateButtons();
    void OnBack();
    void OnAddPackage();
    void OnViewPackage();

    // Checks and lists the package and adds it; false (with the reason in GBK when `why` is given) when the
    // file is not a sound package, is a listed package's file under any name, or has a listed title.
    bool AddPackage(const std::string& path, std::string* why = nullptr);
    // Installs the package into the folder of edit 1010. The page stays (false, the focus on the edit) for
    // an empty folder text (with a beep), a relative folder (with a message that asks for a full one), a
    // folder whose path holds "%" (with a message: no desktop entry can start a program there), a folder
    // whose parent is missing when the user declines to make it, and a target folder that cannot be made or
    // opened (with its message). A folder that holds other files (the home folder, say), unless an earlier
    // install's editor stands in it, gets a question proposing its sub-folder ZOLT98: Yes takes that one
    // (and shows it in the edit), No the folder typed, Cancel keeps the page. The default folder's missing
    // parents are made without asking. Otherwise true, whatever the install gave.
    bool Install(const std::string& path);

    void SetProgramManagerFactory(ProgramManagerFactory factory) { m_programs = std::move(factory); }

    int m_nPage = 0;
    std::string m_strProgramFolder;  // the installer's folder, ending with '/'
    std::vector<std::string> m_packagePaths;
    std::vector<std::string> m_packageTitles;
    std::vector<std::string> m_packageListings;

private:
    // The package index of the selected list item; -1 when there is none that names a package.
    int SelectedPackage() const;
    // Page 1's controls, or the line that says the install runs.
    void ShowInstalling(bool installing);

    CSeparatorLine m_separator;
    std::vector<std::pair<unsigned long long, unsigned long long>> m_packageFiles;  // device and inode
    ProgramManagerFactory m_programs;
};

// Packages in the folder: regular files whose names end ".zlp" in any case and do not begin with a dot, in
// name order.
std::vector<std::string> FindPackages(const std::string& folder);

}  // namespace zsetup

// The package listing (dialog 131): the package's title as the caption and its listing in a read-only edit.
#pragma once

#include <string>

#include "setup/bitmap_dlg.h"

namespace zsetup {

inline constexpr int IDD_PACKAGE_VIEW = 131;
inline constexpr int IDC_LISTING = 1013;

DialogDesc PackageViewLayout();

class CPackageViewDlg : public CBitmapDlg {
public:
    // An empty title keeps the dialog's own caption.
    CPackageViewDlg(const std::string& title, std::string listing, MessageTarget* parent = nullptr);

    bool OnInitDialog() override;
    ControlColors OnCtlColor(int id) const override;

    std::string m_pszTitle;
    std::string m_strListing;
};

}  // namespace zsetup

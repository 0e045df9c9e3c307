/*
 * Shows one package's title and listing in a small modal dialog. The caller passes both strings at
 * construction; the title goes into the layout there, while the listing waits in m_strListing
 * until OnInitDialog, when the edit control exists to receive it.
 */
#include "setup/package_view_dlg.h"

#include "setup/setup_dlg.h"
#include "setup/setup_texts.h"

namespace zsetup {

namespace {

DialogDesc WithCaption(DialogDesc desc, const std::string& title) {
    if (!title.empty()) {
        desc.caption = title;
    }
    return desc;
}

}  // namespace

DialogDesc PackageViewLayout() {
    DialogDesc d;
    d.resourceId = IDD_PACKAGE_VIEW;
    d.caption = kSetupCaption;
    d.fontFace = "\xCB\xCE\xCC\xE5";  // 宋体
    d.fontPoints = 9;
    d.size = {260, 180};
    using K = ControlKind;
    d.controls = {
        MakeControl(K::Edit, IDC_LISTING, "", 8, 8, 244, 142,
                    kStyleBorder | kStyleMultiLine | kStyleReadOnly | kStyleVScroll | kStyleTabStop),
        MakeControl(K::PushButton, IDOK, kOkButton, 102, 158, 56, 16, kStyleTabStop | kStyleDefault),
    };
    return d;
}

// The base class is built before the members, so the caption has to come from the title parameter
// and not from m_pszTitle.
CPackageViewDlg::CPackageViewDlg(const std::string& title, std::string listing, MessageTarget* parent)
    : CBitmapDlg(WithCaption(PackageViewLayout(), title), parent), m_pszTitle(title), m_strListing(std::move(listing)) {}

bool CPackageViewDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    SetDlgItemText(IDC_LISTING, m_strListing);
    // The focus is put on the listing by hand, which is why the method then returns false.
    GotoDlgCtrl(IDC_LISTING);
    return false;
}

ControlColors CPackageViewDlg::OnCtlColor(int id) const {
    if (id == IDC_LISTING) {
        ControlColors colors;
        colors.text = kNavy;
        colors.background = ControlBackground::kBrush;
        colors.brush = MakeRgb(255, 255, 255);
        return colors;
    }
    return CBitmapDlg::OnCtlColor(id);
}

}  // namespace zsetup

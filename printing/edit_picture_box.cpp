/*
 * Replaces the picture and placement of a picture box with what the user picks in the picture
 * dialog.
 */
#include "printing/edit_picture_box.h"

#include "document/picture_box.h"
#include "document/zolt_doc.h"
#include "platform/api/message_box.h"
#include "printing/picture_dlg.h"
#include "views/main_view.h"

bool EditPictureBox(CMainView& view, CPictureBox& box) {
    CPictureDlg dialog(kPictureBox);
    if (dialog.DoModal() != IDOK) {
        return false;
    }
    // Loaded into a local first, so a failed load returns before the box is touched.
    CPic picture;
    if (picture.LoadFile(dialog.GetPicturePath()) == 0) {
        ShowMessageBox(kBadPictureFile, MessageBoxIcon::kStop);
        return false;
    }
    box.m_picture = std::move(picture);
    box.m_nPlacement = static_cast<std::uint32_t>(dialog.GetMode());
    view.InvalidateComponent(box);
    view.Doc().SetModifiedFlag();
    return true;
}

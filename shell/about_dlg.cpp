/*
 * Builds the dialog from AboutLayout, leaving its behaviour to Dialog.
 */
#include "shell/about_dlg.h"

#include "controls/small_dialog_layouts.h"

CAboutDlg::CAboutDlg(MessageTarget* parent) : Dialog(AboutLayout(), parent) {}

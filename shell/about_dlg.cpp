#include "shell/about_dlg.h"

#include "shell/small_dialog_layouts.h"

CAboutDlg::CAboutDlg(MessageTarget* parent) : Dialog(AboutLayout(), parent) {}

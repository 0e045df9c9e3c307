// The about box (ID_APP_ABOUT, code "9G"): the program icon, the product title, its authors and how to reach
// them.
#pragma once

#include "platform/api/dialog.h"

class CAboutDlg : public Dialog {
public:
    explicit CAboutDlg(MessageTarget* parent = nullptr);
};

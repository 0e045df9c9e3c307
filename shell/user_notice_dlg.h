// The user notice box (command "AG" of the main frame): a fixed notice text in a read-only edit.
#pragma once

#include "platform/api/dialog.h"

class CUserNoticeDlg : public Dialog {
public:
    explicit CUserNoticeDlg(MessageTarget* parent = nullptr);
    bool OnInitDialog() override;
};

// The notice text (GBK, lines separated by "\n").
const char* UserNoticeText();

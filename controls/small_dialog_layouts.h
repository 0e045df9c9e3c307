// The layouts of the small shared dialogs, as data: the one-line input dialog (144), the user notice (219)
// and the about box (100).
#pragma once

#include "platform/api/dialog_desc.h"

inline constexpr int IDD_INPUT = 144;
inline constexpr int IDC_INPUT_PROMPT = 1009;
inline constexpr int IDC_INPUT_PLAIN = 1010;
inline constexpr int IDC_INPUT_PASSWORD = 1011;

inline constexpr int IDD_USER_NOTICE = 219;
inline constexpr int IDC_NOTICE_TEXT = 1037;

inline constexpr int IDD_ABOUTBOX = 100;
// The program icon resource shown by the notice and about boxes.
inline constexpr int IDR_PROGRAM_ICON = 128;

DialogDesc InputDialogLayout();
DialogDesc UserNoticeLayout();
DialogDesc AboutLayout();

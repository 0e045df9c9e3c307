#pragma once
// Page Up and Page Down as the dialogs' virtual keys (beside those of dialog.h), for controls that page.

inline constexpr int VK_PRIOR = 0x21;
inline constexpr int VK_NEXT = 0x22;

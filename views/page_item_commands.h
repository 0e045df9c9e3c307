#pragma once
// The OLE item commands of the page window's context menu and executor, and the item clipboard format.

#include "controls/command_ids.h"

inline constexpr char kItemClipboardFormatName[] = "ZOLT98 OLE RECTITEM";

// Drop effects of a drag inside the window (links are not offered).
inline constexpr int kDropEffectNone = 0;
inline constexpr int kDropEffectCopy = 1;
inline constexpr int kDropEffectMove = 2;

// Whether the clipboard holds an item in the own format that this process put there.
bool CanPasteItem();

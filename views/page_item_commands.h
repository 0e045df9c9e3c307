#pragma once
// The OLE item commands of the page window's context menu and executor, and the item clipboard format.

inline constexpr char kItemClipboardFormatName[] = "ZOLT98 OLE RECTITEM";

inline constexpr int kItemCommandDelete = 57632;
inline constexpr int kItemCommandCopy = 57634;
inline constexpr int kItemCommandCut = 57635;
inline constexpr int kItemCommandResetSize = 2009;
inline constexpr int kItemCommandProperties = 57860;
inline constexpr int kItemCommandChangeSource = 2012;
inline constexpr int kItemCommandVerbs = 57872;

// Drop effects of a drag inside the window (links are not offered).
inline constexpr int kDropEffectNone = 0;
inline constexpr int kDropEffectCopy = 1;
inline constexpr int kDropEffectMove = 2;

// Whether the clipboard holds an item in the own format that this process put there.
bool CanPasteItem();

#pragma once
// The text window's part in find and replace and in Read-Text: the document hooks that move the caret of a
// document's text window to a match or to the character being read, and switch code characters visible where
// a match starts on one.

class CZOLTDoc;
class CZOLTView;

// The document's first text window that is shown with a non-empty client area; null when there is none.
CZOLTView* FirstVisibleTextView(CZOLTDoc& doc);

// Installs the caret, match and code hooks of theDocumentHooks(); every text window does so when it is made.
void InstallTextWindowFindHooks();

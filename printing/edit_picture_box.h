#pragma once
// The picture box of a page window edited through the picture dialog (picture box use).

class CMainView;
class CPictureBox;

// Runs the picture dialog; after OK the chosen picture replaces the box's picture, the chosen placement mode
// becomes the box's, the box is repainted and the document is marked modified (no undo record). A picture
// that no longer reads is refused with a message and the box keeps its own. True when the box changed.
bool EditPictureBox(CMainView& view, CPictureBox& box);

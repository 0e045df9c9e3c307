// The flat owner-drawn button of the print-formatting pickers, the page setup and manuscript dialogs and the
// status bar. It looks flat until it is hot (mouse over it, or focused when its caption has a grid tag), then
// it shows a raised edge; pressed or marked current it shows a sunken edge. A caption "&A:text^11" is drawn
// "A:text" with the A underlined; the two digits after '^' are the grid tag (row, column) reported with the
// arrow keys. It talks to its parent through the registered messages of control_messages.h.
//
// Hot state changes are reported only when the state really changes (never on a repaint alone), so a parent
// that repaints in answer cannot loop; hover follows the mouse's enter and leave events and never takes the
// mouse capture from other windows.
#pragma once

#include <string>

#include "platform/api/dialog.h"

// The face request of an owner-face button, valid while "DrawButton" is being sent.
struct FlatButtonFace {
    int ctlId = 0;
    DeviceContext* dc = nullptr;
    const Rect* rect = nullptr;
    int disabled = 0;
};

class CFlatButton : public DialogControl {
public:
    CFlatButton();

    // Adds the button to the dialog as an owner-drawn button at the pixel rectangle.
    bool Create(std::string_view caption, std::uint32_t style, const Rect& rect, Dialog& parent, int id);
    // 1: highlight-coloured caption, centred; 2: window-text caption, left aligned; other values: no change.
    void SetColorScheme(int scheme);
    // Asks for the hot state (1 hot); the button repaints at once when it changes.
    void SetState(int hot);
    void SetCurrent(int flag);
    // Looks up the position of the first '^' in the trimmed caption once; -1 when there is none.
    int FindTagPosition();
    // The grid tag: the decimal number after the '^' (0 when none or not a number).
    int GridTag();

    void DrawItem(const DrawItemInfo& info) override;
    void OnMouseMove(Point p, bool leftDown) override;
    void OnMouseLeave() override;
    void OnSetFocus(int from) override;
    bool PreTranslateKey(int virtualKey) override;
    void PostNcDestroy() override;
    std::intptr_t HandleMessage(const Message& message) override;

    int m_autoDelete = 0;
    const char* m_tipText = nullptr;
    ColorRef m_textColor = 0;
    int m_align = 0;
    int m_ownerFace = 0;
    int m_thinEdge = 0;
    int m_keepColorDisabled = 0;
    int m_current = 0;
    int m_hot = 0;
    int m_pendingHot = -1;
    int m_skipMove = 1;
    int m_tagPos = -2;

protected:
    // The caption as the button's item holds it; a button drawn outside a dialog gives its window's text.
    virtual std::string CaptionText() const { return GetWindowText(); }

private:
    std::string TrimmedCaption() const;
    void PostState(int hot);
};

class CFlatTextButton : public CFlatButton {
public:
    CFlatTextButton();
};

// Draws a caption with prefix processing: '&' is left out and the letter after it underlined ("&&" draws one
// '&'). Returns the extent of the drawn text.
Size DrawPrefixedText(DeviceContext& dc, int x, int y, std::string_view caption);
// The extent the caption takes when drawn so.
Size MeasurePrefixedText(DeviceContext& dc, std::string_view caption);
// The edge pair of a flat button: on the rectangle less one pixel at the right and bottom, the right and
// bottom lines in `bottomRight`, then the top and left lines in `topLeft`.
void DrawEdgePair(DeviceContext& dc, const Rect& r, ColorRef topLeft, ColorRef bottomRight);
// A dotted focus rectangle.
void DrawFocusRect(DeviceContext& dc, const Rect& r);

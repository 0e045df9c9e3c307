/*
 * Draws and drives an owner-drawn button whose hot state changes through painting. The mouse and
 * focus handlers put the wanted state into m_pendingHot and force a repaint; DrawItem moves it
 * into m_hot and chooses background, caption and edges from it. DrawItem also reports turning hot
 * to the parent, while the mouse handlers report turning cold by comparing m_hot before and after
 * the forced repaint. Captions are trimmed, cut at '^' and stripped of prefix marks before they
 * are measured or drawn, so both steps work on the same text.
 */
#include "controls/flat_button.h"

#include <cstdlib>

#include "platform/api/application.h"
#include "controls/control_messages.h"

namespace {

constexpr ColorRef kWhite = MakeRgb(255, 255, 255);
constexpr ColorRef kBlack = MakeRgb(0, 0, 0);

// The halftone brush: a checkerboard of set (background) and clear (text colour) pixels.
const Brush& HalftoneBrush() {
    static const Brush brush = Brush::MakePattern({0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55});
    return brush;
}

// The result is a view into the caller's characters and must not outlive them; blank input gives
// an empty view. For "  ab " first is 2 and last is 3, so the length is 2.
std::string_view Trim(std::string_view s) {
    const char* blanks = " \t\r\n";
    std::size_t first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    std::size_t last = s.find_last_not_of(blanks);
    return s.substr(first, last - first + 1);
}

// The caption without its prefix marks, and the byte range of the underlined character (empty when none).
struct Prefixed {
    std::string text;
    std::size_t underlineAt = std::string::npos;
    std::size_t underlineLength = 0;
};

// A mark is skipped and the character after it is copied by the next pass of the loop: "&A:text"
// gives "A:text" with underlineAt 0 and underlineLength 1. A mark at the very end is dropped.
Prefixed StripPrefix(std::string_view caption) {
    Prefixed out;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] != '&') {
            out.text += caption[i];
            continue;
        }
        if (i + 1 >= caption.size()) {
            break;
        }
        if (caption[i + 1] == '&') {
            out.text += '&';
            ++i;
            continue;
        }
        // Only the first mark sets the underline; later ones are just removed. The position counts
        // in the output, which is shorter than the caption by the removed marks.
        if (out.underlineAt == std::string::npos) {
            auto lead = static_cast<unsigned char>(caption[i + 1]);
            out.underlineAt = out.text.size();
            // A GBK lead byte takes its second byte along, so the line spans the whole character;
            // the size check keeps a lone lead byte at the end to length 1.
            out.underlineLength = (lead >= 0x81 && lead <= 0xFE && i + 2 < caption.size()) ? 2 : 1;
        }
    }
    return out;
}

}  // namespace

Size MeasurePrefixedText(DeviceContext& dc, std::string_view caption) {
    return dc.GetTextExtent(StripPrefix(caption).text);
}

Size DrawPrefixedText(DeviceContext& dc, int x, int y, std::string_view caption) {
    Prefixed p = StripPrefix(caption);
    dc.TextOut(x, y, p.text);
    Size extent = dc.GetTextExtent(p.text);
    if (p.underlineAt != std::string::npos) {
        int left = x + dc.GetTextExtent(std::string_view(p.text).substr(0, p.underlineAt)).cx;
        int width = dc.GetTextExtent(std::string_view(p.text).substr(p.underlineAt, p.underlineLength)).cx;
        // The line is one pixel high: with y 10 and an ascent of 12 it fills row 23.
        int baseline = y + dc.GetTextMetrics().ascent + 1;
        dc.FillSolidRect(Rect{left, baseline, left + width, baseline + 1}, dc.GetTextColor());
    }
    return extent;
}

void DrawEdgePair(DeviceContext& dc, const Rect& r, ColorRef topLeft, ColorRef bottomRight) {
    // The outline of (left, top)-(right - 1, bottom - 1): its right and bottom lines are the rectangle's last
    // pixel column and row.
    const int right = r.right - 1;
    const int bottom = r.bottom - 1;
    // The top-right and bottom-left corner pixels belong to bottomRight, because the later two
    // lines stop short of them. For (0, 0, 10, 6) the right line is column 9, the bottom line row
    // 5, the top line columns 0 to 8 and the left line rows 0 to 4.
    dc.FillSolidRect(Rect{right, r.top, right + 1, bottom + 1}, bottomRight);
    dc.FillSolidRect(Rect{r.left, bottom, right + 1, bottom + 1}, bottomRight);
    dc.FillSolidRect(Rect{r.left, r.top, right, r.top + 1}, topLeft);
    dc.FillSolidRect(Rect{r.left, r.top, r.left + 1, bottom}, topLeft);
}

void DrawFocusRect(DeviceContext& dc, const Rect& r) {
    Pen before = dc.SelectPen(Pen{PenStyle::Dot, 0, kBlack});
    // The null brush leaves the interior as it was, so the rectangle can go around a finished
    // caption.
    Brush brush = dc.SelectBrush(Brush::MakeNull());
    dc.Rectangle(r);
    dc.SelectBrush(brush);
    dc.SelectPen(before);
}

CFlatButton::CFlatButton() {
    SetColorScheme(1);
}

CFlatTextButton::CFlatTextButton() {
    // The base constructor has already applied scheme 1; this replaces both its colour and its
    // alignment.
    SetColorScheme(2);
}

bool CFlatButton::Create(std::string_view caption, std::uint32_t style, const Rect& rect, Dialog& parent,
                         int id) {
    return parent.CreateOwnerButton(caption, style, rect, id, *this);
}

void CFlatButton::SetColorScheme(int scheme) {
    if (scheme == 1) {
        m_textColor = GetSysColor(SystemColor::kHighlight);
        m_align = 0;
    } else if (scheme == 2) {
        m_textColor = GetSysColor(SystemColor::kWindowText);
        m_align = -1;
    }
}

// Only files the request. UpdateWindow makes the repaint happen before this returns, and DrawItem
// then commits the state; the mouse handlers rely on that when they read m_hot straight
// afterwards.
void CFlatButton::SetState(int hot) {
    if (hot == m_hot) {
        return;
    }
    m_pendingHot = hot == 1 ? 1 : 0;
    Invalidate();
    UpdateWindow();
}

void CFlatButton::SetCurrent(int flag) {
    if (flag == m_current) {
        return;
    }
    m_current = flag;
    if (IsAttached()) {
        Invalidate();
    }
}

std::string CFlatButton::TrimmedCaption() const {
    return std::string(Trim(CaptionText()));
}

int CFlatButton::FindTagPosition() {
    // -2 means not looked up yet. The answer is kept, so the first call has to come after the
    // caption is set; for "&A:text^11" it is 7.
    if (m_tagPos == -2) {
        std::string caption = TrimmedCaption();
        std::size_t at = caption.find('^');
        m_tagPos = at == std::string::npos ? -1 : static_cast<int>(at);
    }
    return m_tagPos;
}

int CFlatButton::GridTag() {
    if (FindTagPosition() < 0) {
        return 0;
    }
    std::string caption = TrimmedCaption();
    if (static_cast<std::size_t>(m_tagPos) >= caption.size()) {
        return 0;
    }
    return std::atoi(caption.c_str() + m_tagPos + 1);
}

void CFlatButton::PostState(int hot) {
    Dialog* parent = GetParent();
    if (!parent) {
        return;
    }
    Message message{FlatStateChangedMessage(), WindowHandle(), hot};
    // Posted, so the parent sees it after the drawing; with no event loop it is delivered at once.
    if (EventLoop* loop = CurrentEventLoop()) {
        loop->Post(*parent, message);
    } else {
        parent->HandleMessage(message);
    }
}

void CFlatButton::DrawItem(const DrawItemInfo& info) {
    DeviceContext& dc = *info.dc;
    const int wasHot = m_hot;
    // -1 means no request is waiting, so a repaint for another reason keeps the present state.
    if (m_pendingHot != -1) {
        m_hot = m_pendingHot != 0 ? 1 : 0;
    }
    const ColorRef background = dc.GetBkColor();
    const ColorRef text = dc.GetTextColor();
    const Rect item = info.rcItem;
    const bool disabled = (info.itemState & ODS_DISABLED) != 0;

    std::string caption;
    Size captionSize;
    if (!m_ownerFace) {
        caption = TrimmedCaption();
        int tag = FindTagPosition();
        // A blank caption, or one that starts with its tag, is replaced by a single space.
        // Otherwise the tag is cut off: position 7 leaves "&A:text".
        if (caption.empty() || tag == 0) {
            caption.assign(1, ' ');
        } else if (tag > 0) {
            caption.resize(static_cast<std::size_t>(tag));
        }
        captionSize = MeasurePrefixedText(dc, caption);
    }

    // The halftone takes its two colours from the device context, here the button's background and
    // white. Both are put back after the fill, before the caption is drawn.
    if (m_current && !m_hot) {
        dc.SetTextColor(background);
        dc.SetBkColor(kWhite);
        dc.FillRect(item, HalftoneBrush());
    } else {
        dc.FillRect(item, Brush::MakeSolid(background));
    }
    dc.SetTextColor(text);
    dc.SetBkColor(background);
    dc.SetBkMode(BkMode::Transparent);

    const bool pressed = (info.itemState & ODS_SELECTED) || m_current;
    Rect focusRect;
    if (m_ownerFace) {
        // The parent draws inside a 4-pixel margin. Pressing moves only left and top: (0, 0, 40,
        // 30) becomes (4, 4, 36, 26), then (5, 5, 36, 26).
        Rect face = item.Inflated(-4, -4);
        if (pressed) {
            ++face.left;
            ++face.top;
        }
        m_skipMove = 1;
        // The request points at locals of this call, so it is handed over directly and must not be
        // posted.
        FlatButtonFace request{info.ctlId, &dc, &face, disabled ? 1 : 0};
        if (Dialog* parent = GetParent()) {
            parent->HandleMessage(
                Message{DrawButtonMessage(), reinterpret_cast<std::uintptr_t>(&request), 0});
        }
        focusRect = face;
    } else {
        // A 12-pixel text in a 20-pixel item starts 4 below its top. Horizontally m_align 0
        // centres, -1 leaves 10 pixels at the left, and other values leave 10 at the right.
        int top = item.top + (item.Height() - captionSize.cy) / 2;
        int left = m_align == 0    ? item.left + (item.Width() - captionSize.cx) / 2
                   : m_align == -1 ? item.left + 10
                                   : item.right - 10 - captionSize.cx;
        Rect captionRect{left, top, left + captionSize.cx, top + captionSize.cy};
        if (disabled) {
            if (m_keepColorDisabled) {
                dc.SetTextColor(m_hot ? text : m_textColor);
                DrawPrefixedText(dc, captionRect.left, captionRect.top, caption);
            } else {
                // The white copy goes down one pixel lower and further right first, so that the
                // black one lies over it.
                dc.SetTextColor(kWhite);
                DrawPrefixedText(dc, captionRect.left + 1, captionRect.top + 1, caption);
                dc.SetTextColor(kBlack);
                DrawPrefixedText(dc, captionRect.left, captionRect.top, caption);
            }
            dc.SetTextColor(text);
            return;
        }
        if (pressed) {
            captionRect = captionRect.Offset(1, 1);
        } else if (!m_hot) {
            dc.SetTextColor(m_textColor);
        }
        DrawPrefixedText(dc, captionRect.left, captionRect.top, caption);
        dc.SetTextColor(text);
        focusRect = captionRect;
    }

    if (info.itemState & ODS_FOCUS) {
        DrawFocusRect(dc, focusRect.Inflated(2, 2));
    }

    if (!m_thinEdge) {
        if (pressed) {
            DrawEdgePair(dc, item, kBlack, kBlack);
            DrawEdgePair(dc, item.Inflated(-1, -1), background, kWhite);
        } else if (m_hot) {
            DrawEdgePair(dc, item, kWhite, kBlack);
            DrawEdgePair(dc, item.Inflated(-1, -1), background, kBlack);
        }
    } else {
        // One pixel less at the right and bottom: with item.right 20 the right line is column 18.
        Rect thin{item.left, item.top, item.right - 1, item.bottom - 1};
        if (pressed) {
            DrawEdgePair(dc, thin, kBlack, kWhite);
        } else if (m_hot) {
            DrawEdgePair(dc, thin, kWhite, kBlack);
        }
    }

    // Only a change to hot is reported, never a repaint of a button that already was hot.
    if (m_hot && !wasHot) {
        PostState(1);
        // m_hot is already 1 here, so a repaint caused by the parent's answer does not report
        // again.
        if (Dialog* parent = GetParent()) {
            parent->HandleMessage(Message{FlatAllButtonMessage(), WindowHandle(), 0});
        }
    }
    m_pendingHot = -1;
}

void CFlatButton::OnMouseMove(Point p, bool leftDown) {
    // m_skipMove drops a single move: the first after creation, or the next one after an owner
    // face was drawn.
    if (leftDown || m_skipMove) {
        m_skipMove = 0;
        return;
    }
    bool inside = GetClientRect().Contains(p);
    int before = m_hot;
    SetState(inside ? 1 : 0);
    // Only leaving is posted here; DrawItem has already reported a turn to hot.
    if (!inside && before != m_hot) {
        PostState(m_hot);
    }
}

void CFlatButton::OnMouseLeave() {
    int before = m_hot;
    SetState(0);
    if (before != m_hot) {
        PostState(m_hot);
    }
}

void CFlatButton::OnSetFocus(int) {
    if (FindTagPosition() >= 0) {
        // Set directly, because SetState would return without repainting a button that is already
        // hot.
        m_pendingHot = 1;
        Invalidate();
        UpdateWindow();
    }
}

bool CFlatButton::PreTranslateKey(int virtualKey) {
    if (virtualKey == VK_ESCAPE || virtualKey == VK_RETURN || FindTagPosition() < 0 || !GetParent()) {
        return false;
    }
    switch (virtualKey) {
        case VK_END:
        case VK_HOME:
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN:
            break;
        default:
            return false;
    }
    int tag = GridTag();
    if (tag <= 0) {
        return false;
    }
    GetParent()->HandleMessage(Message{ArrowMoveMessage(), static_cast<std::uintptr_t>(virtualKey),
                                       static_cast<std::intptr_t>(tag)});
    return true;
}

void CFlatButton::PostNcDestroy() {
    // With the flag set the object must have come from new, and nothing may touch it after this
    // call.
    if (m_autoDelete) {
        delete this;
    }
}

std::intptr_t CFlatButton::HandleMessage(const Message& message) {
    return AnswerTipText(message, m_tipText);
}

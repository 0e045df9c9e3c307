#pragma once
// The document frame's static splitter: two panes one above the other (rows) or side by side (columns) with a
// divider the user drags or double-clicks. Each pane has its row's (column's) ideal and minimum size; a
// hidden pane is marked by those sizes alone (the shown one ideal INT_MAX, the hidden one -1), so nothing
// else can disagree with them. What a drag's end means is decided by the owner.

#include <array>
#include <climits>
#include <string>

#include "platform/api/window.h"

enum class StaticLayout { kRows, kColumns };

struct SplitPaneInfo {
    int ideal = -1;
    int minimum = -1;
    friend bool operator==(const SplitPaneInfo&, const SplitPaneInfo&) = default;
};

inline constexpr int kIdealWhole = INT_MAX;
inline constexpr int kDividerSize = 6;

class CStaticSplitterWnd : public Window {
public:
    class Owner {
    public:
        virtual ~Owner() = default;
        // A drag of the divider ended at the position (pixels from the top or left).
        virtual void OnTrack(int position) = 0;
        virtual void OnDividerDoubleClick() = 0;
    };

    explicit CStaticSplitterWnd(Owner& owner);
    ~CStaticSplitterWnd() override;

    // The two panes (children of this window) in layout order: first the top (left) one.
    void SetPanes(Window* first, Window* second);
    Window* Pane(int index) const { return m_panes[index == 0 ? 0 : 1]; }
    StaticLayout Layout() const { return m_layout; }
    void SetLayout(StaticLayout layout, const std::array<SplitPaneInfo, 2>& info);
    std::array<SplitPaneInfo, 2>& Info() { return m_info; }
    const std::array<SplitPaneInfo, 2>& Info() const { return m_info; }
    // The client height (rows) or width (columns).
    int SplitSize() const;

    void RecalcLayout();
    Rect PaneRect(int index) const;
    // Empty while a pane is hidden.
    Rect DividerRect() const;
    bool IsTracking() const { return m_tracking; }
    // "视图分隔条(可双击或拖动)" over the divider, else empty (GBK).
    std::string TipText(Point p) const;

    void OnSize(Size size) override;
    void OnPaint() override;
    // Only the divider is drawn: the panes cover the rest.
    bool KeepsPixels() const override { return false; }
    void OnLButtonDown(unsigned keys, Point p) override;
    void OnMouseMove(unsigned keys, Point p) override;
    void OnLButtonUp(unsigned keys, Point p) override;
    void OnLButtonDblClk(unsigned keys, Point p) override;
    void OnCaptureChanged() override;
    CursorShape OnSetCursor(Point p) override;
    std::string GetTipText(Point p) override { return TipText(p); }

private:
    int Along(Point p) const { return m_layout == StaticLayout::kRows ? p.y : p.x; }

    Owner& m_owner;
    std::array<Window*, 2> m_panes{nullptr, nullptr};
    StaticLayout m_layout = StaticLayout::kRows;
    std::array<SplitPaneInfo, 2> m_info{};
    bool m_tracking = false;
    int m_trackOffset = 0;
    int m_trackPos = 0;
};

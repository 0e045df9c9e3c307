// The left button's press on the page window, tried in a fixed order: nothing outside the pages; an armed
// table tool; an armed component to place; Alt for a rectangle across pages; an OLE item (moved by dragging
// its inside, resized by its handles); a page component (moved or resized by its tracker); a table rule
// to drag; otherwise the caret and a mouse selection. The cursor over the window follows the same order.

#include <cstdlib>

#include "document/page_object.h"
#include "document/picture_box.h"
#include "document/text_box.h"
#include "document/zolt_doc.h"
#include "platform/api/message_box.h"
#include "platform/api/rect_tracker.h"
#include "textlib/settings_records.h"
#include "textlib/units.h"
#include "views/main_view.h"
#include "views/printing_services.h"
#include "views/table_grid_hit.h"

namespace {

// Turns presses, double clicks and cursor queries into hit tests, and drags into gesture objects.
// While m_gesture is set, new presses and double clicks are ignored and the cursor stays an arrow.
// TrackerGesture works purely in client pixels and leaves the conversion to page units to the
// function it was given, which runs on release. ItemDragGesture holds no geometry; it forwards to
// the view's drag-and-drop calls, which rely on the drag fields OnLButtonDown fills in first.
constexpr ColorRef kWhite = MakeRgb(255, 255, 255);
// "不能进入文本框编辑环境."
constexpr char kTextBoxEditorFailed[] =
    "\xB2\xBB\xC4\xDC\xBD\xF8\xC8\xEB\xCE\xC4\xB1\xBE\xBF\xF2\xB1\xE0\xBC\xAD\xBB\xB7\xBE\xB3.";

// A resize or move by a tracker: the tracked rectangle follows the mouse as a dotted XOR outline; the
// release hands the new rectangle (client pixels) and the last point to the finish.
class TrackerGesture : public PageGesture {
public:
    using Finish = std::function<void(const Rect& rect, Point last)>;

    // The tracker is copied, so the caller's local one may go out of scope. The view is held by
    // reference and must outlive the gesture.
    TrackerGesture(CMainView& view, const CRectTracker& tracker, Finish finish)
        : m_view(view), m_tracker(tracker), m_finish(std::move(finish)) {}

    // Has to succeed before the gesture is handed to StartGesture; on false the caller lets the
    // object go and no drag begins.
    bool Begin(Point p) {
        if (!m_tracker.BeginTrack(p, true)) {
            return false;
        }
        m_shown = m_tracker.GetTrackedRect();
        return true;
    }

    void OnMouseMove(Point p, unsigned) override {
        m_tracker.OnEvent({TrackEvent::Kind::MouseMove, p});
        Show(m_tracker.GetTrackedRect());
    }

    // Scrolling is ignored during a resize, since the tracked rectangle is in client pixels and
    // would no longer match the pages under it.
    void OnAutoScroll(unsigned, Point) override {}

    void OnEnd(GestureEnd how, Point p, unsigned) override {
        // The outline goes before the finish runs: the finish may change the page, and a later XOR
        // over changed pixels would leave marks instead of erasing.
        Show(std::nullopt);
        const Rect original = m_tracker.m_rect;
        const TrackEvent::Kind kind = how == GestureEnd::Release       ? TrackEvent::Kind::ButtonUp
                                      : how == GestureEnd::CaptureLost ? TrackEvent::Kind::CaptureLost
                                                                       : TrackEvent::Kind::Cancel;
        // A cancel, lost capture or a release with the rectangle unchanged never reaches the
        // finish, so a plain click on an object records no move.
        if (m_tracker.OnEvent({kind, p}) == TrackState::Done && m_tracker.GetTrackedRect() != original) {
            m_finish(m_tracker.GetTrackedRect(), p);
        }
    }

private:
    void Show(std::optional<Rect> next) {
        // A gesture can end after its window is gone, and then there is nothing to erase.
        if (!m_view.IsCreated()) {
            return;
        }
        std::unique_ptr<DeviceContext> dc = m_view.GetDC();
        dc->SetMapMode(MapMode::Text);
        dc->SetROP2(Rop2::XorPen);
        // XOR with white flips every colour bit, so black turns white and back again: drawing the
        // same rectangle a second time restores what was there.
        dc->SelectPen(Pen{PenStyle::Dot, 0, kWhite});
        dc->SelectBrush(Brush::MakeNull());
        if (m_drawn) {
            dc->Rectangle(m_drawn->left, m_drawn->top, m_drawn->right, m_drawn->bottom);
            m_drawn.reset();
        }
        // No outline is drawn while the rectangle still equals the starting one.
        if (next && *next != m_tracker.m_rect) {
            dc->Rectangle(next->left, next->top, next->right, next->bottom);
            m_drawn = next;
        }
    }

    CMainView& m_view;
    CRectTracker m_tracker;
    Finish m_finish;
    Rect m_shown;
    // The rectangle now on the screen, empty if none. Show must erase exactly this one, not the
    // tracker's current one.
    std::optional<Rect> m_drawn;
};

// The drag of the selected item inside its window: a focus rectangle of the item's size follows the mouse
// over the pages; the release drops it there (moved, or copied with Ctrl).
class ItemDragGesture : public PageGesture {
public:
    explicit ItemDragGesture(CMainView& view) : m_view(view) {}

    void OnMouseMove(Point p, unsigned keys) override {
        // Kept because auto-scroll reports no key state of its own.
        m_keys = keys;
        m_view.OnDragOver(p, keys, m_effect);
    }
    void OnAutoScroll(unsigned codes, Point p) override {
        // Leave, scroll, then over again at the same mouse point, which now lies over another part
        // of the pages.
        m_view.OnDragLeave();
        m_view.OnScroll(codes, 0, true);
        m_view.OnDragOver(p, m_keys, m_effect);
    }
    void OnEnd(GestureEnd how, Point p, unsigned keys) override {
        if (how != GestureEnd::Release) {
            m_view.OnDragLeave();
            m_view.EndItemDrag();
            return;
        }
        m_keys = keys;
        // One more pass with the release's own point and keys, so that the drop follows the Ctrl
        // state at that moment and not at the last mouse move.
        m_view.OnDragOver(p, keys, m_effect);
        m_view.OnDrop(p, m_effect);
        m_view.EndItemDrag();
    }

private:
    CMainView& m_view;
    int m_effect = 0;
    unsigned m_keys = 0;
};

// The cursor over a tracker's handle or inside.
CursorShape CursorForTrackerHit(TrackHit hit) {
    switch (hit) {
        case TrackHit::TopLeft:
        case TrackHit::BottomRight:
            return CursorShape::kSizeNorthWestSouthEast;
        case TrackHit::TopRight:
        case TrackHit::BottomLeft:
            return CursorShape::kSizeNorthEastSouthWest;
        case TrackHit::Top:
        case TrackHit::Bottom:
            return CursorShape::kSizeNorthSouth;
        case TrackHit::Left:
        case TrackHit::Right:
            return CursorShape::kSizeWestEast;
        // Middle lands here and gets the move cursor. Nothing would too, so callers must deal with
        // it before calling.
        default:
            return CursorShape::kSizeAll;
    }
}

}  // namespace

void CMainView::OnLButtonDown(unsigned keys, Point p) {
    if (m_gesture != nullptr) {
        return;
    }
    m_lastMouse = p;
    m_chLeadByte = 0;
    m_nLastCode = 0;
    SetFocus();
    int page = 0;
    int slot = 0;
    HitTestPage(p, page, slot, 0);
    // HitTestPage reports slot and page separately. No slot ends the press here; a slot without a
    // page still allows tools, items and components, and is turned away only before the caret is
    // placed.
    if (slot == INT_MAX) {
        return;
    }
    PageWindowTools& tools = Tools();
    if (m_doc.TableTool() != 0) {
        TrackTableDrawing(p, keys);
        return;
    }
    if (tools.ArmedComponent() != nullptr) {
        TrackNewComponent(tools.TakeArmedComponent(), p, COM_SET_ANCHOR, COM_RUBBER_BAND, COM_COMMIT_RECT,
                          COM_NOP, slot);
        return;
    }
    if ((keys & MK_ALT) != 0) {
        ClearBlock();
        UpdateCaret();
        EraseDragRect();
        Point corner;
        // A point that can't be converted starts no rectangle, but the press is still used up and
        // the block is already cleared. Otherwise the rectangle starts with no size at the pressed
        // corner.
        if (ViewPointToDragPoint(p, corner, 1) != 0) {
            m_rcDrag = {corner.x, corner.y, corner.x, corner.y};
            TrackAltDragRect();
        }
        return;
    }
    CRectItem* item = HitTestItems(p);
    SelectItem(item, 0);
    if (item != nullptr) {
        CRectTracker tracker;
        if (!GetItemTracker(tracker, *item, nullptr)) {
            return;
        }
        // Pending painting is done now, before any drag outline appears, because a paint in
        // mid-drag would wipe part of it and upset the XOR erase.
        UpdateWindow();
        if (tracker.HitTest(p) == TrackHit::Middle) {
            m_dragSize = Size{tracker.m_rect.Width(), tracker.m_rect.Height()};
            // Where in the item the mouse took hold: a press at (130, 70) on an item at (100, 50)
            // gives (30, 20), which keeps the item from jumping to the mouse.
            m_dragOffset = Size{p.x - tracker.m_rect.left, p.y - tracker.m_rect.top};
            m_dragPoint = {INT_MIN, INT_MIN};
            m_prevDropEffect = 0;
            // Set before the gesture starts, and taken back if it can't start, so that the flag
            // never outlives a drag that did not happen.
            m_bInDrag = 1;
            if (!StartGesture(std::make_unique<ItemDragGesture>(*this))) {
                m_bInDrag = 0;
            }
            return;
        }
        const Rect shown = tracker.m_rect;
        auto gesture =
            std::make_unique<TrackerGesture>(*this, tracker, [this, item, shown](const Rect& rect, Point) {
                // With folded pages the item's page counts sheets of two pages, so 3 looks up page
                // 6. If that page has no placement at release, the item stays as it was. The
                // captured item pointer must remain valid until then.
                const PagePlacement* placement =
                    FindPlacement(FoldsPages() ? item->GetPage() * 2 : item->GetPage());
                if (placement == nullptr) {
                    return;
                }
                // Edges the resize left where they were keep their exact place on the page.
                const Point origin = placement->Origin();
                const Point offset = ViewToItemOffset();
                const Rect old = item->GetItemRect();
                // Converting pixels back would round an untouched edge. If only the right edge
                // goes from 300 to 320, left, top and bottom return their old values, and just the
                // right one is computed from 320.
                const auto edge = [](int pixels, int shownPixels, int kept, int converted) {
                    return pixels == shownPixels ? kept : converted;
                };
                const Rect moved{
                    edge(rect.left, shown.left, old.left, PixelsToPageX(rect.left - origin.x) + offset.x),
                    edge(rect.top, shown.top, old.top, PixelsToPageY(rect.top - origin.y) + offset.y),
                    edge(rect.right, shown.right, old.right, PixelsToPageX(rect.right - origin.x) + offset.x),
                    edge(rect.bottom, shown.bottom, old.bottom,
                         PixelsToPageY(rect.bottom - origin.y) + offset.y)};
                MoveItemUndoable(*item, moved);
            });
        // The raw pointer only serves the call to Begin; ownership moves to the view afterwards,
        // once tracking has begun.
        TrackerGesture* running = gesture.get();
        if (running->Begin(p)) {
            StartGesture(std::move(gesture));
        }
        return;
    }
    Rect componentRect;
    if (CBaseCom* component = HitTestComponent(p.x, p.y, &componentRect)) {
        SelectComponent(component);
        UpdateWindow();
        CRectTracker tracker(componentRect, kTrackResizeInside);
        tracker.m_sizeMin = Size{kComMinExtent, kComMinExtent};
        // The press point is kept as well as the rectangle, since the finish measures how far the
        // mouse travelled.
        const Point press = p;
        auto gesture = std::make_unique<TrackerGesture>(
            *this, tracker, [this, component, press](const Rect& rect, Point last) {
                MoveComponentByTracker(*component, rect, press, last);
            });
        TrackerGesture* running = gesture.get();
        if (running->Begin(p)) {
            StartGesture(std::move(gesture));
        }
        return;
    }
    DeselectComponent();
    int line = 0;
    int column = 0;
    int character = 0;
    int gridPage = 0;
    const int kind = HitTestTableGrid(p, line, column, character, gridPage);
    // Only a result of 1 means the rule drag used the press; with any other the press goes on to
    // the caret.
    if (kind != GRIDHIT_NONE && DragTableRule(kind, line, column, character, gridPage) == 1) {
        return;
    }
    if (page == INT_MAX) {
        return;
    }
    EraseDragRect();
    BeginMouseSelection(keys, p);
}

// Stores a tracker's result in the component and returns whether it moved. Both early exits come
// before the first change, so false leaves the component, the undo data and the modified flag
// untouched.
bool CMainView::MoveComponentByTracker(CBaseCom& component, const Rect& rect, Point press, Point last) {
    const int step = theSystemSettings().m_nSnapStep;
    const Size threshold = PageToDeviceSize({step, step});
    // Travel of up to one snap step on both axes counts as a click. With a step of 8 pixels, (8,
    // 5) is ignored and (9, 0) moves the component.
    if (std::abs(last.x - press.x) <= threshold.cx && std::abs(last.y - press.y) <= threshold.cy) {
        return false;
    }
    // Dragging an edge past its opposite can swap the sides, and the code below needs left and top
    // to be the smaller ones.
    const Rect r = rect.Normalized();
    UpdatePagePlacement();
    const PagePlacement* row = nullptr;
    // The top left corner is tried against all placements before the bottom right one, so a
    // component lying across two sheets goes to the one under its top left.
    for (const Point corner : {Point{r.left, r.top}, Point{r.right, r.bottom}}) {
        for (const PagePlacement& placement : m_placements) {
            if (placement.window.Contains(corner)) {
                row = &placement;
                break;
            }
        }
        if (row != nullptr) {
            break;
        }
    }
    if (row == nullptr) {
        return false;
    }
    // Invalidated here at the old place and again after the change at the new one; both have to be
    // repainted.
    InvalidateComponent(component);
    const Point origin = row->Origin();
    const Point offset = ViewToItemOffset();
    const auto snap = [step](int v) { return AlignToMultiple(v, step, 0); };
    // Snapping comes before the offset is added, so the grid starts at the placement's origin: a
    // snapped 50 with an offset of 7 is stored as 57, not as a multiple of the step.
    const Rect moved{snap(PixelsToPageX(r.left - origin.x)) + offset.x,
                     snap(PixelsToPageY(r.top - origin.y)) + offset.y,
                     snap(PixelsToPageX(r.right - origin.x)) + offset.x,
                     snap(PixelsToPageY(r.bottom - origin.y)) + offset.y};
    const int slot = row->slot;
    m_doc.BeginUndoGroup(m_nCaretLine, m_nCaretColumn);
    // Recorded while the component still holds its old page and rectangle; assigning the new ones
    // first would lose what undo has to restore.
    m_doc.RecordObjectMoved(component, slot, moved);
    m_doc.EndUndoGroup(m_nCaretLine, m_nCaretColumn);
    component.m_nPage = slot;
    component.m_rect = moved;
    m_doc.SetModifiedFlag();
    InvalidateComponent(component);
    return true;
}

CursorShape CMainView::OnSetCursor(Point p) {
    if (m_gesture != nullptr) {
        return CursorShape::kArrow;
    }
    int page = 0;
    int slot = 0;
    HitTestPage(p, page, slot, 0);
    if (slot == INT_MAX) {
        return CursorShape::kNo;
    }
    switch (m_doc.TableTool()) {
        case 1:
            return CursorShape::kCross;
        case 2:
            return CursorShape::kTableThinPen;
        case 3:
            return CursorShape::kTableThickPen;
        case 4:
            return CursorShape::kTableEraser;
        default:
            break;
    }
    if (CBaseCom* armed = Tools().ArmedComponent()) {
        ComOut out;
        // An armed component that doesn't answer COM_DONE leaves the choice to the tests below.
        if (armed->HandleAction(COM_SET_CURSOR, nullptr, &out) == COM_DONE) {
            return out.cursor;
        }
    }
    for (const auto& item : m_doc.Items()) {
        CRectTracker tracker;
        // Only items on the sheet under the mouse are tried, and the first whose tracker is hit
        // decides.
        if (item->GetPage() != slot || !GetItemTracker(tracker, *item, nullptr)) {
            continue;
        }
        const TrackHit hit = tracker.HitTest(p);
        if (hit != TrackHit::Nothing) {
            return CursorForTrackerHit(hit);
        }
    }
    Rect componentRect;
    if (HitTestComponent(p.x, p.y, &componentRect) != nullptr) {
        const TrackHit hit = CRectTracker(componentRect, kTrackResizeInside).HitTest(p);
        // The component test has already found a hit, so a tracker that reports Nothing is read as
        // Middle and shows the move cursor.
        return CursorForTrackerHit(hit == TrackHit::Nothing ? TrackHit::Middle : hit);
    }
    int line = 0;
    int column = 0;
    int character = 0;
    int gridPage = 0;
    switch (HitTestTableGrid(p, line, column, character, gridPage)) {
        case GRIDHIT_HRULE:
            return CursorShape::kRuleRowDrag;
        case GRIDHIT_VRULE:
            return CursorShape::kRuleColumnDrag;
        case GRIDHIT_CROSS:
            return CursorShape::kSizeAll;
        case GRIDHIT_TOPLEFT:
        case GRIDHIT_BOTTOMRIGHT:
            return CursorShape::kSizeNorthWestSouthEast;
        case GRIDHIT_TOPRIGHT:
        case GRIDHIT_BOTTOMLEFT:
            return CursorShape::kSizeNorthEastSouthWest;
        default:
            break;
    }
    return page != INT_MAX ? CursorShape::kIBeam : CursorShape::kArrow;
}

void CMainView::OnLButtonDblClk(unsigned, Point p) {
    if (m_gesture != nullptr) {
        return;
    }
    // Works on the selection and not on the point, with an item going before a component. Only
    // when neither is selected does the point matter: it must be on a page for the command to run.
    if (m_pSelItem != nullptr) {
        ActivateSelectedItem();
        return;
    }
    CBaseCom* selected = m_pSelComponent;
    if (selected == nullptr) {
        int page = 0;
        int slot = 0;
        if (HitTestPage(p, page, slot, 0) != nullptr) {
            ExecuteCommandCode(MakeCommandCode('3', 'D'));
        }
        return;
    }
    if (auto* box = dynamic_cast<CTextBox*>(selected)) {
        if (Tools().OpenTextBoxEditor(*box) == 0) {
            ShowMessageBox(kTextBoxEditorFailed, MessageBoxIcon::kStop);
        }
        return;
    }
    if (auto* box = dynamic_cast<CPictureBox*>(selected)) {
        EditSelectedPictureBox(*this, *box);
    }
}

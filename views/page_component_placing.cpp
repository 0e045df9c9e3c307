// Placing an armed page component: the press anchors it on the paper (snapped to the object grid), the drag
// shows its outline in XOR, and the release keeps it when the drag went past 2 mm both ways at the zoom; it
// then joins the document's objects in one undo group and is selected. Esc, the right button, a lost capture
// or a drag of 2 mm or less deletes it.

#include <cmath>
#include <cstdlib>

#include "document/text_box.h"
#include "document/zolt_doc.h"
#include "platform/api/metafile.h"
#include "views/main_view.h"

namespace {

// The smallest drag that places a component, page units both ways.
constexpr int kMinPlacingDrag = 20;
// White has all colour bits set, so an XOR pen of this colour flips every bit under it and a
// second identical stroke restores the pixels.
constexpr ColorRef kWhite = MakeRgb(255, 255, 255);

// Owns the new component for as long as the gesture lives. Track asks the component for an outline
// and a verdict, and OnEnd either hands the component to the document or returns early, in which
// case it dies with the gesture.
class PlacingGesture : public PageGesture {
public:
    // The action codes sent to the component at each stage. They can be replaced per kind of
    // component, but only COM_RUBBER_BAND as the track action gets past the check at the top of
    // Track.
    struct Actions {
        std::uint32_t anchor = COM_SET_ANCHOR;
        std::uint32_t track = COM_RUBBER_BAND;
        std::uint32_t commit = COM_COMMIT_RECT;
        std::uint32_t cancel = COM_NOP;
    };

    PlacingGesture(CMainView& view, std::unique_ptr<CBaseCom> component, Point press, Point anchor, int page,
                   int slot, const Actions& actions)
        : m_view(view),
          m_component(std::move(component)),
          m_press(press),
          m_anchor(anchor),
          m_page(page),
          m_slot(slot),
          m_actions(actions),
          m_last(press) {}

    // Kept apart from the constructor so that the component hears of the anchor only after the
    // window has really taken the gesture on.
    void Begin() {
        ComParams params;
        params.anchor = m_anchor;
        m_component->HandleAction(m_actions.anchor, &params, nullptr);
    }

    void OnMouseMove(Point p, unsigned) override {
        if (Track(kMsgMouseMove, p) != Verdict::Running) {
            // EndGesture moves this gesture out of the view, calls OnEnd and then destroys it, so
            // no member may be touched after this call.
            m_view.EndGesture(GestureEnd::Release, p, 0);
        }
    }

    void OnAutoScroll(unsigned codes, Point p) override {
        // The outline has to go before the pages scroll. XOR only cancels on the same pixels, and
        // after the scroll the anchor maps to other ones.
        Erase();
        m_view.OnScroll(codes, 0, true);
        if (Track(kMsgTimer, p) != Verdict::Running) {
            m_view.EndGesture(GestureEnd::Release, p, 0);
        }
    }

    void OnEnd(GestureEnd how, Point p, unsigned) override {
        // A release that still finds the verdict open gives the component its last say with the
        // button-up message. When Track itself ended the gesture the verdict is already set, and
        // the component is not asked twice.
        if (how == GestureEnd::Release && m_verdict == Verdict::Running) {
            Track(kMsgLButtonUp, p);
        }
        Erase();
        // A release alone is not enough: the component must have answered COM_DONE. A verdict
        // still Running at this point counts as a refusal.
        const bool accepted = how == GestureEnd::Release && m_verdict == Verdict::Accepted;
        CZOLTDoc& doc = m_view.Doc();
        if (!accepted) {
            m_component->HandleAction(m_actions.cancel, nullptr, nullptr);
            return;
        }
        m_component->HandleAction(m_actions.commit, nullptr, nullptr);
        // The limit is compared in pixels, at the zoom of the moment. If 20 page units map to 8
        // pixels, a drag of 8 is dropped and one of 9 passes, and both axes must pass: 40 by 5 is
        // dropped too.
        const Size least = m_view.PageToDeviceSize({kMinPlacingDrag, kMinPlacingDrag});
        if (m_actions.track != COM_RUBBER_BAND || std::abs(m_last.x - m_press.x) <= least.cx ||
            std::abs(m_last.y - m_press.y) <= least.cy) {
            return;
        }
        if (auto* box = dynamic_cast<CTextBox*>(m_component.get())) {
            box->ClampMargins();
        }
        // The drag was tracked from the paper's corner, while the document keeps its objects
        // shifted by the margins. The shift must come before the undo record is made.
        const Point offset = m_view.ViewToItemOffset();
        m_component->m_rect = m_component->m_rect.Offset(offset.x, offset.y);
        // Objects are kept by slot, not by page: with folded pages, pages 6 and 7 both lie in slot
        // 3.
        m_component->m_nPage = m_slot;
        // Ownership passes to the document here and m_component is null afterwards, so the rest
        // works through the returned reference.
        CBaseCom& added = doc.AddObject(std::move(m_component));
        doc.BeginUndoGroup(m_view.m_nCaretLine, m_view.m_nCaretColumn);
        doc.RecordObjectInserted(added);
        doc.EndUndoGroup(m_view.m_nCaretLine, m_view.m_nCaretColumn);
        doc.SetModifiedFlag();
        m_view.SelectComponent(&added);
        m_view.InvalidateComponent(added);
    }

private:
    enum class Verdict { Running, Accepted, Refused };

    // Feeds one cursor position to the component and shows its answer. The verdict is sticky: once
    // it leaves Running, both callers end the gesture.
    Verdict Track(MessageId message, Point p) {
        if (m_actions.track != COM_RUBBER_BAND) {
            return m_verdict;
        }
        Size drag;
        // With no placement for the page the point cannot be converted. The outline, the verdict
        // and m_last then stay as they were.
        if (m_view.MsgPointToDragSize(p, m_anchor, m_page, drag) == 0) {
            return m_verdict;
        }
        m_last = p;
        // Must run before m_outline and m_outlineDrag change, since the old outline can only be
        // cancelled where it was drawn.
        Erase();
        ComParams params;
        params.message = message;
        params.drag = drag;
        ComOut out;
        const std::uint32_t result = m_component->HandleAction(m_actions.track, &params, &out);
        if (result == COM_DONE) {
            m_verdict = Verdict::Accepted;
        } else if (result == COM_IGNORED) {
            m_verdict = Verdict::Refused;
        } else if (result == COM_FEEDBACK && out.feedback) {
            // The outline and its drag are stored together because Draw derives the position from
            // both, and Erase must arrive at the same position later.
            m_outline = std::move(out.feedback);
            m_outlineDrag = drag;
            Draw();
        }
        return m_verdict;
    }

    void Draw() {
        if (m_outline && m_view.IsCreated()) {
            std::unique_ptr<DeviceContext> dc = m_view.GetDC();
            const Size frame = m_outline->PixelSize();
            // The outline's frame has a positive size whichever way the drag went, so a negative
            // drag moves its start back. With the anchor at x 500 and a frame 300 wide, a drag to
            // the left starts at 200 and ends on the anchor.
            const Point start{m_anchor.x - (m_outlineDrag.cx < 0 ? frame.cx : 0),
                              m_anchor.y - (m_outlineDrag.cy < 0 ? frame.cy : 0)};
            m_view.DrawComponentFeedback(*dc, start, *m_outline, m_page);
        }
    }

    // Drawing a second time cancels the XOR. Dropping the outline afterwards makes a repeated
    // Erase harmless, where it would otherwise bring the outline back.
    void Erase() {
        Draw();
        m_outline.reset();
    }

    CMainView& m_view;
    std::unique_ptr<CBaseCom> m_component;
    // In client pixels, unlike m_anchor, which is in page units; it serves only to measure the
    // drag against the minimum.
    Point m_press;
    Point m_anchor;
    int m_page;
    int m_slot;
    Actions m_actions;
    // Starts at the press, so a gesture that never got a usable point measures a drag of zero.
    Point m_last;
    Verdict m_verdict = Verdict::Running;
    std::unique_ptr<Metafile> m_outline;
    Size m_outlineDrag;
};

}  // namespace

void CMainView::TrackNewComponent(std::unique_ptr<CBaseCom> component, Point p, std::uint32_t anchorAction,
                                  std::uint32_t trackAction, std::uint32_t commitAction,
                                  std::uint32_t cancelAction, int slot) {
    // The component was passed by value, so each early return here destroys it.
    if (component == nullptr || m_gesture != nullptr || HasCapture()) {
        return;
    }
    // Placements are looked up by page number. With folded pages slot 3 is looked up as page 6,
    // the first of its pair.
    const int page = FoldsPages() ? slot * 2 : slot;
    Point anchor = p;
    if (ViewPointToPagePoint(anchor, page) == 0) {
        return;
    }
    const PlacingGesture::Actions actions{anchorAction, trackAction, commitAction, cancelAction};
    auto gesture =
        std::make_unique<PlacingGesture>(*this, std::move(component), p, anchor, page, slot, actions);
    // Taken before the move. It stays valid only if StartGesture returns true, since the view then
    // holds the gesture; on false the gesture is already gone.
    PlacingGesture* running = gesture.get();
    if (StartGesture(std::move(gesture))) {
        running->Begin();
    }
}

void CMainView::DrawComponentFeedback(DeviceContext& dc, Point start, const Metafile& outline, int page) {
    const PagePlacement* placement = FindPlacement(page);
    const Size frame = outline.PixelSize();
    // Besides a page that is not placed, this stops an empty frame, whose size is the divisor
    // below.
    if (placement == nullptr || frame.cx <= 0 || frame.cy <= 0) {
        return;
    }
    const int saved = dc.SaveDC();
    OnPrepareDC(dc, placement);
    // The frame's pixels are page units (outlines are made at 254 dpi); its top-left lands at start.
    const Rect logical{start.x, start.y, start.x + frame.cx, start.y + frame.cy};
    // The frame is converted once and the figures are then scaled straight in pixels. A frame 200
    // wide that covers 80 pixels gives sx 0.4, so a point at 50 lands 20 pixels from the left
    // edge.
    const Rect device = dc.LPtoDP(logical).Normalized();
    const double sx = static_cast<double>(device.Width()) / frame.cx;
    const double sy = static_cast<double>(device.Height()) / frame.cy;
    const Region clip(placement->window);
    const SurfaceState state{&clip};
    const DevicePen pen{PenStyle::Dot, 1, kWhite};
    for (const MetafileRecord& record : outline.Records()) {
        const auto* path = std::get_if<PathRecord>(&record.op);
        if (path == nullptr) {
            continue;
        }
        // Works on a copy: the caller draws the same outline again to erase it, so its points must
        // not change.
        DevicePath shape = path->path;
        const auto map = [&](Point& q) {
            q = {device.left + static_cast<int>(std::lround(q.x * sx)),
                 device.top + static_cast<int>(std::lround(q.y * sy))};
        };
        for (PathFigure& figure : shape.figures) {
            map(figure.start);
            for (auto& element : figure.elements) {
                for (Point& q : element.points) {
                    map(q);
                }
            }
        }
        // No brush is given, so only the lines are inverted and the clip keeps them within the
        // page's window.
        dc.GetSurface().DrawPath(shape, &pen, nullptr, Rop2::XorPen, state);
    }
    dc.RestoreDC(saved);
}

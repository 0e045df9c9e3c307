// The page window's mouse: the table tools' arithmetic, the box characters' kinds, the press's dispatch
// order, each gesture on scripted events with a manual clock (every way it ends, the auto-scroll, the
// feedback taken away), the rule drag's arguments and the OLE items' moves, copies, undo and clipboard.

#include <gtest/gtest.h>

#include <unistd.h>
#include <climits>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "controls/command_ids.h"
#include "document/graph_com.h"
#include "document/status_message.h"
#include "document/table_services.h"
#include "document/zolt_doc.h"
#include "platform/api/application.h"
#include "platform/api/caret.h"
#include "platform/api/clipboard.h"
#include "platform/api/input_relay.h"
#include "platform/api/rect_tracker.h"
#include "platform/testing/fake_windows.h"
#include "platform/testing/in_memory_clipboard.h"
#include "platform/testing/manual_event_loop.h"
#include "platform/testing/recording_device.h"
#include "platform/testing/recording_services.h"
#include "platform/testing/scripted_dialogs.h"
#include "platform/api/gbk_codec.h"
#include "tables/install_table_services.h"
#include "tests/document/pagination_support.h"
#include "tests/views/page_window_fixture.h"
#include "tests/views/page_window_settings.h"
#include "textlib/display_width.h"
#include "textlib/settings_records.h"
#include "textlib/units.h"
#include "views/main_view.h"
#include "views/page_item_commands.h"
#include "views/table_grid_hit.h"
#include "views/table_tool_geometry.h"

using namespace std::string_literals;
using namespace std::chrono_literals;

namespace {

using Lines = std::vector<std::string>;

// The expected values fit this arithmetic: the drag height in half rows is rounded and two of them
// make a row, so 300 over an advance of 100 gives 3 half rows and 2 rows. Five cells of width make
// a column of 4, so 12 cells give two columns. The result is held between 1 and 30 columns, which
// is why 160 still gives one and 200 cells give the same 30 as 150. With Shift the whole width but
// one cell becomes a single column, 12 - 1 = 11.
TEST(TableToolGeometry, NewTableDragsGiveRowsAndColumns) {
    struct Case {
        const char* name;
        int dx;
        int dy;
        TableToolModifier modifier;
        int rows;
        // One entry per column, its width in cells without the rule; empty when the drag is too
        // small or goes leftward and no table results.
        std::vector<int> widths;
    };
    // A cell of 80 and a row advance of 100 (1/600 inch).
    const std::vector<Case> cases = {
        {"150 cells", 150 * 80, 400, TableToolModifier::None, 2, std::vector<int>(30, 4)},
        {"200 cells", 200 * 80, 400, TableToolModifier::None, 2, std::vector<int>(30, 4)},
        {"12 cells", 12 * 80, 300, TableToolModifier::None, 2, {4, 4}},
        {"Shift: one column", 12 * 80, 200, TableToolModifier::Shift, 1, {11}},
        {"Ctrl keeps the columns", 12 * 80, 200, TableToolModifier::Ctrl, 1, {4, 4}},
        {"two cells make one column", 160, 100, TableToolModifier::None, 1, {4}},
        {"less than half a cell", 39, 400, TableToolModifier::None, 0, {}},
        {"less than half a row", 800, 49, TableToolModifier::None, 0, {}},
        {"leftward", -800, 400, TableToolModifier::None, 0, {}},
    };
    // Rows and widths are compared separately so that a failure names the half that went wrong; a
    // refused drag must give 0 rows and no widths.
    for (const Case& c : cases) {
        const NewTableShape shape = ComputeNewTable(c.dx, c.dy, 80, 100, c.modifier);
        EXPECT_EQ(shape.rows, c.rows) << c.name;
        EXPECT_EQ(shape.widths, c.widths) << c.name;
    }
    // The start column comes out even, as a double-byte character needs two columns: 200 / 40 = 5
    // goes up to 6, 239 / 40 also counts as 5 and gives 6, while 80 / 40 = 2 stays.
    EXPECT_EQ(NewTableStartColumn(200, 40), 6);
    EXPECT_EQ(NewTableStartColumn(239, 40), 6);
    EXPECT_EQ(NewTableStartColumn(80, 40), 2);
}

// The longer distance decides the direction whatever its sign. From (100,100) to (20,130) the drag
// goes 80 sideways against 30 down, so y is put back to 100; comparing signed values would take
// the 30 as the larger.
TEST(TableToolGeometry, ShiftConstrainsByMagnitudeAndRuleStepsRoundAwayFromZero) {
    // A leftward drag that went further sideways stays horizontal; an upward one vertical.
    EXPECT_EQ(ConstrainRuleDrag({100, 100}, {20, 130}), (Point{20, 100}));
    EXPECT_EQ(ConstrainRuleDrag({100, 100}, {130, 20}), (Point{100, 20}));
    EXPECT_EQ(ConstrainRuleDrag({100, 100}, {160, 110}), (Point{160, 100}));
    // Half a step counts as a whole one in both directions: with a step of 10, 5 gives 1 and -5
    // gives -1, 14 gives 1 and -14 gives -1. Plain integer rounding by adding 5 would treat the
    // negative side differently and make a drag left differ from the same drag right.
    for (const auto& [offset, steps] : std::vector<std::pair<int, int>>{
             {15, 2}, {-15, -2}, {14, 1}, {-14, -1}, {4, 0}, {-4, 0}, {5, 1}, {-5, -1}, {0, 0}}) {
        EXPECT_EQ(RoundRuleSteps(offset, 10), steps) << offset;
    }
}

// Walks the double-byte box characters with lead byte A9 and checks that the kind found from the
// text agrees with the kind worked out from the arms table, then pins single characters and the
// odd inputs.
TEST(TableGridHit, EveryBoxCharacterHasItsKind) {
    std::map<int, int> counts;
    std::string kinds;
    for (int trail = 0xA4; trail <= 0xEF; ++trail) {
        // Trail bytes A8 to AF are left out: A4 to EF are 76 values, less these 8 makes the 68
        // counted below.
        if (trail > 0xA7 && trail < 0xB0) {
            continue;
        }
        const std::string text = "\xA9"s + static_cast<char>(trail);
        const int kind = GridHitKindOfChar(text, 0);
        // The arms table is indexed from trail A4 and keeps places for the skipped trails, so B0
        // is entry 12 and not entry 4.
        const unsigned arms = theBoxArms[static_cast<std::size_t>(trail - 0xA4)];
        EXPECT_EQ(kind, GridHitKindOfArms(arms)) << std::hex << trail;
        ++counts[kind];
        // Collects the kinds as digits in code order, so a run of them can be compared with one
        // string below.
        kinds += static_cast<char>('0' + kind);
    }
    EXPECT_EQ(kinds.size(), 68u);
    // The four straight lines, then the corners, tees and crosses in their code order.
    EXPECT_EQ(kinds.substr(0, 4), "1122");
    // Pins the first character of a corner group by its code, so a shifted table shows up even if
    // both lookups above shift together.
    EXPECT_EQ(GridHitKindOfChar("\xA9\xB0", 0), GRIDHIT_TOPLEFT);
    EXPECT_EQ(GridHitKindOfChar("\xA9\xB4", 0), GRIDHIT_TOPRIGHT);
    EXPECT_EQ(GridHitKindOfChar("\xA9\xB8", 0), GRIDHIT_BOTTOMLEFT);
    EXPECT_EQ(GridHitKindOfChar("\xA9\xBC", 0), GRIDHIT_BOTTOMRIGHT);
    // The first and the last of the crosses, E0 and EF, mark the ends of the group; an index off
    // by one at the table's end shows here.
    EXPECT_EQ(GridHitKindOfChar("\xA9\xE0", 0), GRIDHIT_CROSS);
    EXPECT_EQ(GridHitKindOfChar("\xA9\xEF", 0), GRIDHIT_CROSS);
    // Tees count as the rule they continue: left and right arms win over up and down.
    EXPECT_EQ(GridHitKindOfChar("\xA9\xC0", 0), GRIDHIT_VRULE);
    EXPECT_EQ(GridHitKindOfChar("\xA9\xD0", 0), GRIDHIT_HRULE);
    // No box character may come out without a kind. A kind not met in the loop has no entry, and
    // the map's lookup then gives 0.
    EXPECT_EQ(counts[GRIDHIT_NONE], 0);
    // A double-byte character outside the box range is told apart from a single byte by its own
    // result.
    EXPECT_EQ(GridHitKindOfChar("\xB0\xA1", 0), kGridHitOtherDoubleByte);
    // Offset 0 is the letter here; the box character behind it must not influence the answer.
    EXPECT_EQ(GridHitKindOfChar("a\xA9\xA4", 0), kGridHitSingleByte);
    // A lead byte with nothing after it is taken as a single byte, so the missing trail byte is
    // not needed.
    EXPECT_EQ(GridHitKindOfChar("\xA9", 0), kGridHitSingleByte);
    // An offset at the end of the text is a permitted input and gives no kind.
    EXPECT_EQ(GridHitKindOfChar("\xA9\xA4", 2), GRIDHIT_NONE);
    EXPECT_EQ(GridHitKindOfArms(0x00), GRIDHIT_NONE);
    // One arm alone makes neither a rule nor a corner, so it counts as nothing, like a mask
    // without arms.
    EXPECT_EQ(GridHitKindOfArms(0x01), GRIDHIT_NONE);
}

// Points go through pixels at 96 dpi: page units come back within 2 of where they were.
bool NearRect(const Rect& a, const Rect& b) {
    // Compares edge by edge without putting the rectangles in order, so a rectangle whose left is
    // greater than its right matches only another one turned the same way.
    return std::abs(a.left - b.left) <= 2 && std::abs(a.top - b.top) <= 2 &&
           std::abs(a.right - b.right) <= 2 && std::abs(a.bottom - b.bottom) <= 2;
}

// The settings the window counts with, snapping by 10, put back afterwards.
class SettingsScope : public PageWindowSettingsScope {
public:
    // The base class's constructor has finished by now, so the 10 set here stands whatever step
    // the base left.
    SettingsScope() { theSystemSettings().m_nSnapStep = 10; }
};

// Puts the table services of a test in place and takes them away again.
class TableServicesScope {
public:
    // Takes a copy of the whole services structure. A test declares this before it replaces a
    // function or calls InstallTableServices, or the replaced state would be what gets put back.
    TableServicesScope() : m_saved(theTableServices()) {}
    ~TableServicesScope() { theTableServices() = m_saved; }

private:
    // A value and not a reference: the destructor writes it back over the shared structure.
    TableServices m_saved;
};

// Makes a loop with a manual clock the current one for its lifetime. The loop member exists before
// the constructor's body registers it, and the destructor's body clears the pointer before the
// member is destroyed, so the current loop does not dangle.
class EventLoopScope {
public:
    EventLoopScope() { SetCurrentEventLoop(&loop); }
    ~EventLoopScope() { SetCurrentEventLoop(nullptr); }
    // Public so that a test can advance the time and ask for timers.
    ManualEventLoop loop;
};

// Lines of 100 (1/600 inch) with full-width characters of 100 on 2100 x pageHeight paper without margins.
Lines TextLines(int count, int perPage) {
    Lines lines;
    for (int i = 0; i < count; ++i) {
        // Twenty equal letters a line, a different letter for neighbouring lines; the letters
        // repeat after 26 lines.
        std::string text = "{h 100}{w 100}" + std::string(20, 'a' + i % 26);
        // The page mark goes on the last line of each page except the last line of the text: 30
        // lines at 10 a page get it at indexes 9 and 19, not at 29.
        if ((i + 1) % perPage == 0 && i + 1 < count) {
            text += "{^}";
        }
        lines.push_back(text);
    }
    return lines;
}

// What the mouse tests' window counts with: the settings snapping by 10 and the manual clock that runs the
// gestures' auto-scroll timer.
struct MouseScopes {
    // The settings are built first and taken down last, so the event loop lives wholly within the
    // changed settings.
    SettingsScope settings;
    EventLoopScope events;
};

// How a test ends a gesture: the button let go, Esc, or the right button pressed.
enum class GestureEnd { Release, Esc, RightButton };

// Drives the view's mouse handlers directly and reads the result from three places: the document,
// the view's state and the host's recorded drawing. Points are client pixels; BodyPoint makes them
// from page units.
struct MouseWindow : PageWindowFixture<MouseScopes> {
    explicit MouseWindow(const Lines& lines, int pageHeight = 600, Size client = {400, 300})
        : PageWindowFixture(lines, pageHeight, client) {
        // The first painting is dropped from the record, so the feedback checks count from the
        // first press.
        host->ClearDrawing();
    }
    // A point of the page's body (0.1 mm from its top-left) in client pixels.
    Point BodyPoint(int page, int x, int y) {
        // Works only for a page the view has placed in the window, since the body's rectangle is
        // taken from that placement.
        const PagePlacement* placement = view->FindPlacement(page);
        EXPECT_NE(placement, nullptr);
        const Rect body = view->BodyWindowRect(page, *placement);
        // The offset is turned into whole pixels: 254 units are 96 pixels, so 100 units become
        // about 38. The rounding is what the tolerance of NearRect allows for.
        return {body.left + view->PageToPixelsX(x), body.top + view->PageToPixelsY(y)};
    }
    // Adds the left button to the given keys, as a press reports it; Move does the same because
    // the button stays down during a drag, and Release leaves it out.
    void Press(Point p, unsigned keys = 0) { view->OnLButtonDown(keys | MK_LBUTTON, p); }
    void Move(Point p, unsigned keys = 0) { view->OnMouseMove(keys | MK_LBUTTON, p); }
    void Release(Point p, unsigned keys = 0) { view->OnLButtonUp(keys, p); }
    // Ends the running gesture the given way, the mouse at p.
    void End(GestureEnd end, Point p) {
        // Only Release sends the button-up. After Esc or the right button the left button still
        // counts as held, and some tests send a late Release to check that it does nothing.
        if (end == GestureEnd::Release) {
            Release(p);
        } else if (end == GestureEnd::Esc) {
            view->OnKeyDown(0x1B);
        } else {
            view->OnRButtonDown(MK_RBUTTON, p);
        }
    }
    bool Running() const { return view->IsGestureRunning(); }
    // Looks for the gesture timer of this view in the scoped loop, the one that drives the
    // auto-scroll.
    bool TimerOn() { return events.loop.HasTimer(*view, kGestureTimer); }
    // Copies the lines into strings of their own, so a snapshot taken before an edit does not
    // change with the document.
    std::vector<std::string> DocLines() {
        std::vector<std::string> out;
        for (int i = 0; i < Doc().Lines().GetSize(); ++i) {
            out.emplace_back(Doc().Lines().GetAt(i));
        }
        return out;
    }
    // Whether everything drawn in XOR or inverted since the last ClearDrawing was taken away again: each XOR
    // line drawn an even number of times, and every pixel inverted an even number of times.
    bool NoFeedbackLeft() {
        // Counts the XOR lines by their full record text. XOR drawn twice restores the pixels, so
        // a line erased with other coordinates shows up as two odd counts.
        std::map<std::string, int> lines;
        const Rect client = view->GetClientRect();
        // One counter per client pixel, row by row. Inversions are counted by pixel and not by
        // rectangle because they may overlap: inverting 10 x 10 and then its two 5 x 10 halves
        // leaves nothing, though no rectangle is repeated.
        std::vector<int> inverted(static_cast<std::size_t>(client.Width() * client.Height()), 0);
        const std::string dump = DumpRecords(host->Drawing());
        std::size_t start = 0;
        while (start < dump.size()) {
            // The last record may lack its line break; the end of the dump then closes it, and
            // start moves past the size and ends the loop.
            std::size_t end = dump.find('\n', start);
            if (end == std::string::npos) {
                end = dump.size();
            }
            const std::string line = dump.substr(start, end - start);
            start = end + 1;
            // rfind with position 0 tests for a prefix, so a record that merely contains the word
            // further on is not taken.
            if (line.rfind("path", 0) == 0 && line.find(" rop=") != std::string::npos) {
                ++lines[line];
            } else if (line.rfind("patblt", 0) == 0 && line.find("DSTINVERT") != std::string::npos) {
                Rect r;
                // The rectangle counts only if all four numbers were read.
                if (std::sscanf(line.c_str(), "patblt (%d,%d)-(%d,%d)", &r.left, &r.top, &r.right,
                                &r.bottom) == 4) {
                    // Clipping keeps the index y * width + x inside the vector; an inversion
                    // reaching outside the window would otherwise write past it or into a
                    // neighbouring row.
                    r = Intersect(r, client);
                    // Right and bottom are exclusive, so two rectangles that share an edge do not
                    // count its pixels twice.
                    for (int y = r.top; y < r.bottom; ++y) {
                        for (int x = r.left; x < r.right; ++x) {
                            ++inverted[static_cast<std::size_t>(y * client.Width() + x)];
                        }
                    }
                }
            }
        }
        for (const auto& [line, count] : lines) {
            // An odd count means the last drawing of this line was not taken back. The first such
            // line is reported and ends the check.
            if (count % 2 != 0) {
                ADD_FAILURE() << "left on screen: " << line;
                return false;
            }
        }
        for (std::size_t i = 0; i < inverted.size(); ++i) {
            if (inverted[i] % 2 != 0) {
                // Turns the index back into x and y: at a width of 400, index 1205 is pixel 5,3.
                ADD_FAILURE() << "pixel left inverted at " << i % client.Width() << "," << i / client.Width();
                return false;
            }
        }
        return true;
    }
    // Whether anything was drawn in XOR or inverted since the last ClearDrawing.
    bool AnyFeedbackDrawn() {
        // The counterpart to NoFeedbackLeft: without it a test would also pass when a gesture
        // draws no feedback at all. It asks only whether something was drawn, not whether it was
        // erased.
        const std::string dump = DumpRecords(host->Drawing());
        return dump.find(" rop=") != std::string::npos || dump.find("DSTINVERT") != std::string::npos;
    }
};

// A press beside the pages must neither start a gesture nor use up the armed tool, and the cursor
// there says no although a tool is armed.
TEST(PageMouseDispatch, NothingHappensOutsideThePagesEvenWithAToolArmed) {
    MouseWindow w(TextLines(10, 10));
    w.Doc().SetTableTool(1);
    w.Press({600, 150});  // right of the 794-pixel page? the client is 400 wide: use the gap below instead
    const PagePlacement* placement = w.view->FindPlacement(0);
    ASSERT_NE(placement, nullptr);
    // Two pixels below the page's window rectangle. The page is 600 units high, about 227 pixels,
    // against a client height of 300.
    w.Press({100, placement->window.bottom + 2});
    EXPECT_FALSE(w.Running());
    EXPECT_EQ(w.Doc().TableTool(), 1);
    EXPECT_EQ(w.view->OnSetCursor({100, placement->window.bottom + 2}), CursorShape::kNo);
}

// Presses the same point three times with the same Alt key. Each press takes the first candidate
// that is still there: the table tool, then the armed component, then the Alt rectangle.
TEST(PageMouseDispatch, ToolBeforeComponentBeforeAlt) {
    MouseWindow w(TextLines(10, 10));
    const Point p = w.BodyPoint(0, 200, 150);
    w.view->Tools().ArmComponent(std::make_unique<CGraphCom>(SHAPE_RECTANGLE));
    w.Doc().SetTableTool(2);
    EXPECT_EQ(w.view->OnSetCursor(p), CursorShape::kTableThinPen);
    // Tool, component and Alt all apply here. Esc then disarms the tool, while the component is
    // still armed for the next press.
    w.Press(p, MK_ALT);
    EXPECT_TRUE(w.Running());
    w.view->OnKeyDown(0x1B);
    EXPECT_FALSE(w.Running());
    EXPECT_EQ(w.Doc().TableTool(), 0);
    EXPECT_NE(w.view->Tools().ArmedComponent(), nullptr);
    EXPECT_EQ(w.view->OnSetCursor(p), CursorShape::kCross);
    w.Press(p, MK_ALT);
    // The press itself takes the component out of the tools, before any move, and the empty
    // m_rcDrag shows that Alt did not start a rectangle.
    EXPECT_EQ(w.view->Tools().ArmedComponent(), nullptr);
    EXPECT_TRUE(w.view->m_rcDrag.IsEmpty());
    w.view->OnKeyDown(0x1B);
    // Tool and component are gone, so Alt now counts and the rectangle begins at the pressed
    // point.
    w.Press(p, MK_ALT);
    EXPECT_TRUE(w.Running());
    EXPECT_NEAR(w.view->m_rcDrag.left, 200, 2);
    w.view->OnKeyDown(0x1B);
    EXPECT_EQ(w.view->OnSetCursor(p), CursorShape::kIBeam);
    // The cursor follows the tool number; tool 2 was checked with the first press.
    for (const int tool : {1, 3, 4}) {
        w.Doc().SetTableTool(tool);
        EXPECT_EQ(w.view->OnSetCursor(p), tool == 1   ? CursorShape::kCross
                                          : tool == 3 ? CursorShape::kTableThickPen
                                                      : CursorShape::kTableEraser);
    }
}

// The commands of the thin, thick and erase tools (32822-32824) set the cursor where the pointer stands at
// once; the new-table command (32821) leaves it to the next mouse move.
TEST(PageMouseDispatch, TheRuleToolCommandsSetTheirCursorAtOnce) {
    MouseWindow w(TextLines(10, 10));
    const Point p = w.BodyPoint(0, 200, 150);
    // Sends a move through the input relay in screen coordinates, so the place of the pointer is
    // known when the commands ask for it.
    RelayInput({InputKind::kMouseMove, w.view->ClientToScreen(p), 0});
    // The order matters: 32821 stands last and expects the eraser, the cursor the command before
    // it left, which shows that it sets none itself.
    const struct {
        int command;
        CursorShape shape;
    } cases[] = {
        {32822, CursorShape::kTableThinPen},
        {32823, CursorShape::kTableThickPen},
        {32824, CursorShape::kTableEraser},
        {32821, CursorShape::kTableEraser},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(w.view->OnCommand(c.command));
        EXPECT_EQ(w.host->Cursor(), c.shape) << c.command;
    }
    // The new-table tool is armed all the same; the unchanged cursor does not mean the command was
    // ignored.
    EXPECT_EQ(w.Doc().TableTool(), 1);
}

// An Alt drag holds the capture and runs the timer from the press on. Cancelling must release
// both, empty m_rcDrag and erase what was drawn.
TEST(PageAltDrag, EscAndTheRightButtonLeaveNoRectangle) {
    for (const bool rightButton : {false, true}) {
        MouseWindow w(TextLines(30, 10));
        w.Press(w.BodyPoint(0, 100, 100), MK_ALT);
        ASSERT_TRUE(w.Running());
        EXPECT_TRUE(w.TimerOn());
        EXPECT_TRUE(w.host->HasCapture());
        // Two moves, so the outline of the first has to be erased when the second is drawn.
        w.Move(w.BodyPoint(0, 600, 300));
        w.Move(w.BodyPoint(0, 700, 400));
        EXPECT_PRED2(NearRect, w.view->m_rcDrag, (Rect{100, 100, 700, 400}));
        // A letter key during the drag is reported as handled and leaves the gesture running; the
        // cancel that follows still finds it.
        const int keysTyped = w.view->OnKeyDown('A') ? 1 : 0;
        EXPECT_EQ(keysTyped, 1);
        w.End(rightButton ? GestureEnd::RightButton : GestureEnd::Esc, w.BodyPoint(0, 700, 400));
        EXPECT_FALSE(w.Running());
        EXPECT_FALSE(w.TimerOn());
        EXPECT_FALSE(w.host->HasCapture());
        EXPECT_TRUE(w.view->m_rcDrag.IsEmpty());
        EXPECT_TRUE(w.NoFeedbackLeft());
    }
}

// A finished rectangle outlives its gesture, unlike a cancelled one, and stays drawn until the
// next plain press.
TEST(PageAltDrag, AnUpwardReleaseKeepsTheRectangleTopAboveBottom) {
    MouseWindow w(TextLines(30, 10));
    w.Press(w.BodyPoint(0, 500, 400), MK_ALT);
    w.Move(w.BodyPoint(0, 200, 100));
    w.Release(w.BodyPoint(0, 200, 100));
    EXPECT_FALSE(w.Running());
    // Only top and bottom are exchanged. Dragging from (500,400) to (200,100) keeps left at 500,
    // the pressed side, and right at 200, so code that uses m_rcDrag must expect left greater than
    // right.
    EXPECT_PRED2(NearRect, w.view->m_rcDrag, (Rect{500, 100, 200, 400}));
    // The rectangle stays on screen; a plain click takes it away.
    EXPECT_TRUE(w.AnyFeedbackDrawn());
    w.Press(w.BodyPoint(0, 50, 50));
    w.Release(w.BodyPoint(0, 50, 50));
    EXPECT_TRUE(w.view->m_rcDrag.IsEmpty());
    // The count runs from the start of the drag to the click that removes the rectangle, so the
    // outline kept in between has to be erased exactly as it was drawn.
    EXPECT_TRUE(w.NoFeedbackLeft());
}

// While the pointer stands above the client area, each 100 ms scrolls one position up. The mouse
// does not move, yet the rectangle must follow the text that comes under it.
TEST(PageAltDrag, TheCursorAboveTheFrameScrollsAStepEvery100MsAndTheRectangleGrows) {
    MouseWindow w(TextLines(60, 10));
    w.view->OnVScroll(SB_THUMBPOSITION, 20, nullptr);
    w.view->OnScrollBy(0, 300, true);
    const int before = w.view->GetScrollPos(ScrollBarOrientation::kVertical);
    // Three steps up follow; from a lower position the scroll would stop at the top and the
    // expected positions could not be reached.
    ASSERT_GT(before, 3);
    const Point start{100, 150};
    w.Press(start, MK_ALT);
    ASSERT_TRUE(w.Running());
    // Five pixels above the client area; with the capture held such a move still reaches the view.
    w.Move({100, -5});
    // During the drag the bottom field holds the moving corner, even when it lies above the
    // anchor; top and bottom are put in order at the release. Growing upwards therefore shows as a
    // falling bottom.
    const int top = w.view->m_rcDrag.bottom;
    std::vector<int> positions;
    std::vector<int> bottoms;
    for (int i = 0; i < 3; ++i) {
        w.events.loop.AdvanceTime(100ms);
        positions.push_back(w.view->GetScrollPos(ScrollBarOrientation::kVertical));
        bottoms.push_back(w.view->m_rcDrag.bottom);
    }
    // Exactly one position per tick, so neither the move itself nor a second timer adds a step.
    EXPECT_EQ(positions, (std::vector<int>{before - 1, before - 2, before - 3}));
    EXPECT_LT(bottoms[0], top);
    EXPECT_LT(bottoms[1], bottoms[0]);
    EXPECT_LT(bottoms[2], bottoms[1]);
    // Half an interval: no step may come before the full 100 ms have passed.
    w.events.loop.AdvanceTime(50ms);
    EXPECT_EQ(w.view->GetScrollPos(ScrollBarOrientation::kVertical), before - 3);
    w.view->OnKeyDown(0x1B);
    EXPECT_TRUE(w.view->m_rcDrag.IsEmpty());
    w.host->ProcessPaint();
}

// Two ends that come without a mouse or key message: the capture taken by something else, and the
// window destroyed in the middle of a drag. Both must stop the timer and disarm the tool.
TEST(PageGestures, ALostCaptureOrTheWindowsEndReleaseEverything) {
    {
        MouseWindow w(TextLines(30, 10));
        w.Doc().SetTableTool(3);
        w.Press(w.BodyPoint(0, 100, 50));
        ASSERT_TRUE(w.Running());
        w.Move(w.BodyPoint(0, 600, 50));
        // Taking the capture away ends the gesture as a cancel does, erasing the feedback on the
        // way.
        w.factory.SetCapture(nullptr);
        EXPECT_FALSE(w.Running());
        EXPECT_FALSE(w.TimerOn());
        EXPECT_EQ(w.Doc().TableTool(), 0);
        EXPECT_TRUE(w.NoFeedbackLeft());
    }
    {
        MouseWindow w(TextLines(30, 10));
        w.Doc().SetTableTool(1);
        w.Press(w.BodyPoint(0, 100, 50));
        ASSERT_TRUE(w.Running());
        // The view object is still there afterwards and can be asked; its gesture, timer and
        // capture must be gone, or a later tick would reach a destroyed window.
        w.view->DestroyWindow();
        EXPECT_FALSE(w.Running());
        EXPECT_FALSE(w.TimerOn());
        EXPECT_EQ(w.factory.Capture(), nullptr);
        EXPECT_EQ(w.Doc().TableTool(), 0);
    }
}

// Drags out a table with two moves and a release, then takes it back with one Undo, which works
// only if all inserted lines went into the same group.
TEST(PageTableTools, ANewTableDragBuildsTheTableInOneUndoGroup) {
    MouseWindow w(TextLines(30, 10));
    w.Doc().SetTableTool(1);
    const std::vector<std::string> before = w.DocLines();
    const int groups = w.Doc().GetUndoableGroupCount();
    // Cells of 80 and row advances of 100 (the state at the line's start): 10 cells and 4 half rows.
    const Point start = w.BodyPoint(0, 40, 60);
    w.Press(start);
    w.Move({start.x + 60, start.y + 30});
    // 339 units are about 800 of 1/600 inch, 10 cells of 80, and 169 are about 400, 4 half rows of
    // 100: two columns and two rows.
    w.Move({start.x + w.view->PageToPixelsX(339), start.y + w.view->PageToPixelsY(169)});
    EXPECT_TRUE(w.AnyFeedbackDrawn());
    w.Release({start.x + w.view->PageToPixelsX(339), start.y + w.view->PageToPixelsY(169)});
    EXPECT_FALSE(w.Running());
    // The new-table tool works once: a finished table disarms it.
    EXPECT_EQ(w.Doc().TableTool(), 0);
    EXPECT_EQ(w.Doc().GetUndoableGroupCount(), groups + 1);
    const std::vector<std::string> after = w.DocLines();
    // Two rows need three rule lines and two text lines, five in all.
    ASSERT_EQ(after.size(), before.size() + 5);
    // The table's first line, with its thick top-left corner, stands at index 1.
    EXPECT_NE(after[1].find("\xA9\xB3"), std::string::npos) << after[1];
    EXPECT_TRUE(w.NoFeedbackLeft());
    int line = 0;
    int column = 0;
    w.Doc().Undo(line, column);
    // The whole text is compared, marks included, so a leftover of the insertion anywhere shows.
    EXPECT_EQ(w.DocLines(), before);
}

// Three ways to end without a table. They differ in the tool: a drag that is too small and Esc
// disarm it, the right button leaves it armed for another try.
TEST(PageTableTools, TheEndsOfANewTableDrag) {
    struct Case {
        const char* name;
        GestureEnd end;  // Release: after half a cell
        int toolAfter;
    };
    for (const Case& c : std::vector<Case>{{"half a cell", GestureEnd::Release, 0},
                                           {"Esc", GestureEnd::Esc, 0},
                                           {"right button", GestureEnd::RightButton, 1}}) {
        MouseWindow w(TextLines(30, 10));
        w.Doc().SetTableTool(1);
        const std::vector<std::string> before = w.DocLines();
        const Point start = w.BodyPoint(0, 40, 60);
        w.Press(start);
        // The start snaps to the middle of the cell left of the press: 3 pixels left of the press is less
        // than half a cell right of it.
        const Point end = c.end == GestureEnd::Release ? Point{start.x - 3, start.y + 60}
                                                       : Point{start.x + 100, start.y + 60};
        w.Move(end);
        w.End(c.end, end);
        EXPECT_FALSE(w.Running()) << c.name;
        EXPECT_EQ(w.DocLines(), before) << c.name;
        EXPECT_EQ(w.Doc().TableTool(), c.toolAfter) << c.name;
        EXPECT_TRUE(w.NoFeedbackLeft()) << c.name;
    }
}

// Replaces the rule drawing by a recorder and checks what each tool passes to it. The rule tools
// hand over their span as the document's block and clear the block again after the call.
TEST(PageTableTools, RuleToolsHandTheirBlockAndStyleToTheRuleDrawing) {
    TableServicesScope services;
    struct Seen {
        BlockState block;
        int style = 0;
        int flag = 0;
        int alt = 0;
    };
    // Declared before the window so that it outlives it; the recorder below writes to it by
    // reference.
    std::vector<Seen> seen;
    theTableServices().drawRulesFromBlock = [&seen](CZOLTDoc& doc, int&, int&, int style, int flag, int alt) {
        // The block is copied during the call, because by the time the test looks the document has
        // none any more.
        seen.push_back({doc.Block(), style, flag, alt});
        return 0;
    };
    MouseWindow w(TextLines(30, 10));
    for (const int tool : {2, 3, 4}) {
        w.Doc().SetTableTool(tool);
        // From line 3 up to line 1, to the left: Shift keeps it vertical.
        w.Press(w.BodyPoint(0, 400, Inch600ToTenthMM(3 * 120 + 50)), tool == 4 ? MK_CONTROL : 0);
        // The drag goes 20 units left and about 102 up, so Shift keeps the upward part and drops
        // the sideways one.
        w.Move(w.BodyPoint(0, 380, Inch600ToTenthMM(1 * 120 + 50)), MK_SHIFT);
        w.Release(w.BodyPoint(0, 380, Inch600ToTenthMM(1 * 120 + 50)), MK_SHIFT);
        // The rule tools stay armed after a release, unlike the new-table tool, so several rules
        // can be drawn in a row.
        EXPECT_EQ(w.Doc().TableTool(), tool);
        EXPECT_TRUE(w.NoFeedbackLeft());
    }
    ASSERT_EQ(seen.size(), 3u);
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].block.type, BLOCK_RECT);
        EXPECT_EQ(seen[i].block.startLine, 1);
        EXPECT_EQ(seen[i].block.lineCount, 3);
        // Equal columns show the effect of Shift: without it the 20 units to the left would count.
        EXPECT_EQ(seen[i].block.startColumn, seen[i].block.endColumn);
        // Tool 2 passes style 1, tool 3 style 2, and the eraser -1 together with a flag of 1.
        EXPECT_EQ(seen[i].style, i == 0 ? 1 : i == 1 ? 2 : -1);
        EXPECT_EQ(seen[i].flag, i == 2 ? 1 : 0);
    }
    EXPECT_EQ(w.Doc().Block().type, BLOCK_NONE);
    // An unset service is a permitted state: the tool still takes the press and release and leaves
    // the text unchanged.
    theTableServices().drawRulesFromBlock = nullptr;
    const std::vector<std::string> before = w.DocLines();
    w.Doc().SetTableTool(2);
    w.Press(w.BodyPoint(0, 100, 30));
    w.Release(w.BodyPoint(0, 300, 30));
    EXPECT_EQ(w.DocLines(), before);
}

// A new component needs more than 2 mm, 20 units, in both directions; falling short in one is
// enough to drop it. Dropping leaves neither an object nor an undo group.
TEST(PagePlacing, AComponentDraggedPast2MmIsPlacedInOneUndoGroup) {
    struct Case {
        const char* name;
        int dx;
        int dy;
        GestureEnd end;
        bool kept;
    };
    for (const Case& c : std::vector<Case>{{"placed", 300, 200, GestureEnd::Release, true},
                                           {"2 mm wide", 20, 200, GestureEnd::Release, false},
                                           {"2 mm high", 300, 20, GestureEnd::Release, false},
                                           {"Esc", 300, 200, GestureEnd::Esc, false},
                                           {"right button", 300, 200, GestureEnd::RightButton, false}}) {
        MouseWindow w(TextLines(30, 10));
        w.view->Tools().ArmComponent(std::make_unique<CGraphCom>(SHAPE_ELLIPSE));
        const int groups = w.Doc().GetUndoableGroupCount();
        // Off the 10-unit grid on purpose in both directions, so the snapping below has something
        // to do.
        const Point start = w.BodyPoint(0, 104, 96);
        const Point end{start.x + w.view->PageToPixelsX(c.dx), start.y + w.view->PageToPixelsY(c.dy)};
        w.Press(start);
        // The tools give up the component at the press, so a drag that comes to nothing does not
        // leave it armed.
        EXPECT_EQ(w.view->Tools().ArmedComponent(), nullptr) << c.name;
        w.Move({start.x + 30, start.y + 30});
        w.Move(end);
        w.End(c.end, end);
        EXPECT_FALSE(w.Running()) << c.name;
        EXPECT_TRUE(w.NoFeedbackLeft()) << c.name;
        ASSERT_EQ(w.Doc().Objects().size(), c.kept ? 1u : 0u) << c.name;
        EXPECT_EQ(w.Doc().GetUndoableGroupCount(), groups + (c.kept ? 1 : 0)) << c.name;
        if (c.kept) {
            const CBaseCom& object = *w.Doc().Objects()[0];
            // The anchor snaps to the 1 mm grid.
            EXPECT_EQ(object.m_rect.left, 100) << c.name;
            EXPECT_EQ(object.m_rect.top, 90) << c.name;
            EXPECT_EQ(object.m_nPage, 0);
            // The placed object becomes the selection, the very one the document holds and not a
            // copy.
            EXPECT_EQ(w.view->m_pSelComponent, &object);
            int line = 0;
            int column = 0;
            w.Doc().Undo(line, column);
            EXPECT_TRUE(w.Doc().Objects().empty());
        }
    }
}

// With a snap step of 10, two pixels are about 5 units and must leave the object as it was; the
// longer drag must bring all four edges onto the grid in one undo group.
TEST(PageComponents, AMoveWithinTheSnapStepLeavesItAndAMoveSnapsItsEdges) {
    MouseWindow w(TextLines(30, 10));
    auto object = std::make_unique<CGraphCom>(SHAPE_RECTANGLE);
    object->m_nPage = 0;
    object->m_rect = {200, 100, 600, 300};
    CBaseCom& added = w.Doc().AddObject(std::move(object));
    const Point inside = w.BodyPoint(0, 400, 200);
    // The press alone selects, before it is known whether a move follows.
    w.Press(inside);
    EXPECT_EQ(w.view->m_pSelComponent, &added);
    w.Move({inside.x + 2, inside.y + 1});
    w.Release({inside.x + 2, inside.y + 1});
    EXPECT_EQ(added.m_rect, (Rect{200, 100, 600, 300}));
    const int groups = w.Doc().GetUndoableGroupCount();
    w.Press(inside);
    // 33 and 21 pixels are about 87 and 56 units, neither a multiple of 10, so the edges come out
    // even only through the snapping.
    w.Move({inside.x + 33, inside.y + 21});
    w.Release({inside.x + 33, inside.y + 21});
    EXPECT_EQ(w.Doc().GetUndoableGroupCount(), groups + 1);
    EXPECT_NE(added.m_rect, (Rect{200, 100, 600, 300}));
    for (const int edge : {added.m_rect.left, added.m_rect.top, added.m_rect.right, added.m_rect.bottom}) {
        EXPECT_EQ(edge % 10, 0) << edge;
    }
    EXPECT_TRUE(w.NoFeedbackLeft());
    int line = 0;
    int column = 0;
    w.Doc().Undo(line, column);
    // Read through the same reference as before, so the undo has to put back this object's
    // rectangle in place.
    EXPECT_EQ(added.m_rect, (Rect{200, 100, 600, 300}));
}

// With the page window focused the frame takes Esc as its accelerator (command 32768) and routes it to the
// active view: a running gesture ends on it as on the key itself.
TEST(PageGestures, TheFramesEscCommandCancelsTheRunningGesture) {
    MouseWindow w(TextLines(30, 10));
    auto object = std::make_unique<CGraphCom>(SHAPE_RECTANGLE);
    object->m_nPage = 0;
    object->m_rect = {200, 100, 600, 300};
    CBaseCom& added = w.Doc().AddObject(std::move(object));
    const int groups = w.Doc().GetUndoableGroupCount();
    const Point inside = w.BodyPoint(0, 400, 200);
    w.Press(inside);
    w.Move({inside.x + 40, inside.y + 30});
    ASSERT_TRUE(w.Running());
    // Sent as a command and not as a key, because the frame has already taken the key; the view
    // must report it as handled.
    EXPECT_TRUE(w.view->OnCommand(ID_ESCAPE));
    EXPECT_FALSE(w.Running());
    // The button comes up after the cancel, as it would under the user's hand, and must not carry
    // out the move after all.
    w.Release({inside.x + 40, inside.y + 30});
    EXPECT_EQ(added.m_rect, (Rect{200, 100, 600, 300}));
    EXPECT_EQ(w.Doc().GetUndoableGroupCount(), groups);
    EXPECT_TRUE(w.NoFeedbackLeft());
    // Placing a new object: Esc drops it.
    w.view->Tools().ArmComponent(std::make_unique<CGraphCom>(SHAPE_ELLIPSE));
    // Right of the rectangle, which ends at 600, so the second drag has nothing to do with the
    // first object.
    const Point start = w.BodyPoint(0, 804, 96);
    const Point end{start.x + w.view->PageToPixelsX(300), start.y + w.view->PageToPixelsY(200)};
    w.Press(start);
    w.Move(end);
    ASSERT_TRUE(w.Running());
    EXPECT_TRUE(w.view->OnCommand(ID_ESCAPE));
    EXPECT_FALSE(w.Running());
    w.Release(end);
    // Only the rectangle added at the start is left; the ellipse is dropped although its drag was
    // large enough to place it.
    EXPECT_EQ(w.Doc().Objects().size(), 1u);
    EXPECT_TRUE(w.NoFeedbackLeft());
}

// Follows the caret through selecting, moving and placing a component and back into the text. A
// selected component and a visible caret exclude each other.
TEST(PageComponents, TheCaretIsHiddenWhileAComponentIsSelected) {
    MouseWindow w(TextLines(30, 10));
    // Blinks on the window's manual clock, which the test does not advance, so a blink cannot
    // change the result.
    SystemCaret caret(w.events.loop, std::chrono::milliseconds(530));
    SetCurrentCaret(&caret);
    auto object = std::make_unique<CGraphCom>(SHAPE_RECTANGLE);
    object->m_nPage = 0;
    object->m_rect = {800, 100, 1200, 300};
    CBaseCom& added = w.Doc().AddObject(std::move(object));
    // A click into the text shows the caret.
    const Point text = w.BodyPoint(0, 100, 20);
    w.Press(text);
    w.Release(text);
    EXPECT_EQ(w.view->m_pSelComponent, nullptr);
    EXPECT_TRUE(caret.IsShown());
    // Selecting the object by a click, moving it, placing a new one: no caret while one is selected.
    const Point inside = w.BodyPoint(0, 1000, 200);
    w.Press(inside);
    EXPECT_EQ(w.view->m_pSelComponent, &added);
    // Hidden at the press already, not first at the release.
    EXPECT_FALSE(caret.IsShown());
    w.Move({inside.x + 40, inside.y + 20});
    w.Release({inside.x + 40, inside.y + 20});
    EXPECT_EQ(w.view->m_pSelComponent, &added);
    EXPECT_FALSE(caret.IsShown());
    w.view->Tools().ArmComponent(std::make_unique<CGraphCom>(SHAPE_ELLIPSE));
    const Point start = w.BodyPoint(0, 104, 196);
    const Point end{start.x + w.view->PageToPixelsX(300), start.y + w.view->PageToPixelsY(200)};
    w.Press(start);
    w.Move(end);
    w.Release(end);
    ASSERT_EQ(w.Doc().Objects().size(), 2u);
    // The selection passes from the moved rectangle to the new ellipse without a moment in which
    // the caret may return.
    EXPECT_EQ(w.view->m_pSelComponent, w.Doc().Objects()[1].get());
    EXPECT_FALSE(caret.IsShown());
    // A click into the text again deselects it and brings the caret back.
    w.Press(text);
    w.Release(text);
    EXPECT_EQ(w.view->m_pSelComponent, nullptr);
    EXPECT_TRUE(caret.IsShown());
    // The caret is destroyed before the window, being declared after it, so the pointer must be
    // cleared while both still exist.
    SetCurrentCaret(nullptr);
}

// A table of two rows of two cells, characters of 100 (1/600 inch).
Lines TableLines() {
    // A rule line has seven double-byte characters and a text row three bars with four single
    // bytes between them, 14 bytes either way, so the rules line up. The two marks before them
    // take another 14 bytes.
    return {"{h 100}{w 100}\xA9\xB0\xA9\xA4\xA9\xA4\xA9\xD0\xA9\xA4\xA9\xA4\xA9\xB4",
            "{h 100}{w 100}\xA9\xA6xxxx\xA9\xA6yyyy\xA9\xA6",
            "{h 100}{w 100}\xA9\xC0\xA9\xA4\xA9\xA4\xA9\xE0\xA9\xA4\xA9\xA4\xA9\xC8",
            "{h 100}{w 100}\xA9\xA6xxxx\xA9\xA6yyyy\xA9\xA6",
            "{h 100}{w 100}\xA9\xB8\xA9\xA4\xA9\xA4\xA9\xD8\xA9\xA4\xA9\xA4\xA9\xBC",
            "{h 100}{w 100}after"};
}

// Drags rules, crossings and corners and checks the line, the column and the number of steps
// passed to moveTableRule. Both services are replaced, so this covers the mouse's share and not
// the table editing itself.
TEST(PageTableRules, DragsHandColumnsAndRowsToTheTableOperations) {
    TableServicesScope services;
    struct Call {
        int line;
        int column;
        int columns;
        int rows;
    };
    std::vector<Call> calls;
    theTableServices().getTableCellExtent = [](CZOLTDoc&, int line, int column, int, TableCellExtent& out) {
        // Lines are kept within 0 to 4, the table's own, and 14 and 26 are the byte offsets of a
        // rule line's first and last box character, behind the 14 bytes of marks.
        out = {std::max(line - 2, 0), std::min(line + 2, 4), 14, 26};
        static_cast<void>(column);
        return true;
    };
    theTableServices().moveTableRule = [&calls](CZOLTDoc& doc, int line, int column, int columns, int rows) {
        calls.push_back({line, column, columns, rows});
        doc.SetLineEndKind(5, 0);
    };
    MouseWindow w(TableLines());
    // Each character is 100 (1/600 inch) wide, each line 100 high with a spacing of 20: 16 and 19 pixels.
    const auto centre = [&w](int line, int character) {
        return w.BodyPoint(0, Inch600ToTenthMM(character * 100 + 50), Inch600ToTenthMM(line * 120 + 50));
    };
    struct Case {
        const char* name;
        int line;
        int character;
        int kind;
        Size drag;  // pixels
        int columns;
        int rows;
    };
    // A step is 16 pixels across and about 19 down, rounded at the half: 29 down is 1.5 rows and
    // gives 2, 24 left gives -2. A horizontal rule ignores the 40 pixels sideways and a vertical
    // one the 30 down, while crossings and corners take both.
    const std::vector<Case> cases = {
        {"horizontal rule, down 1.5 rows", 2, 1, GRIDHIT_HRULE, {40, 29}, 0, 2},
        {"horizontal rule, up 1.5 rows", 2, 1, GRIDHIT_HRULE, {0, -29}, 0, -2},
        {"vertical rule, left", 1, 0, GRIDHIT_VRULE, {-24, 30}, -2, 0},
        {"cross", 2, 3, GRIDHIT_CROSS, {16, 16}, 1, 1},
        {"top-left corner", 0, 0, GRIDHIT_TOPLEFT, {16, -16}, 1, -1},
        {"top-right corner", 0, 6, GRIDHIT_TOPRIGHT, {-16, 16}, -1, 1},
        {"bottom-left corner", 4, 0, GRIDHIT_BOTTOMLEFT, {16, 16}, 1, 1},
        {"bottom-right corner", 4, 6, GRIDHIT_BOTTOMRIGHT, {-16, -16}, -1, -1},
        {"less than half a cell", 2, 3, GRIDHIT_CROSS, {7, -7}, 0, 0},
    };
    for (const Case& c : cases) {
        calls.clear();
        const Point p = centre(c.line, c.character);
        int line = 0;
        int column = 0;
        int character = 0;
        int page = 0;
        EXPECT_EQ(w.view->HitTestTableGrid(p, line, column, character, page), c.kind) << c.name;
        // The cursor before the press must announce the same kind the hit test finds; the last
        // branch is left for the top-left and bottom-right corners.
        EXPECT_EQ(w.view->OnSetCursor(p), c.kind == GRIDHIT_HRULE   ? CursorShape::kRuleRowDrag
                                          : c.kind == GRIDHIT_VRULE ? CursorShape::kRuleColumnDrag
                                          : c.kind == GRIDHIT_CROSS ? CursorShape::kSizeAll
                                          : c.kind == GRIDHIT_TOPRIGHT || c.kind == GRIDHIT_BOTTOMLEFT
                                              ? CursorShape::kSizeNorthEastSouthWest
                                              : CursorShape::kSizeNorthWestSouthEast)
            << c.name;
        // Taken anew for each case, since the groups of earlier cases stay in the document.
        const int groups = w.Doc().GetUndoableGroupCount();
        w.Press(p);
        ASSERT_TRUE(w.Running()) << c.name;
        w.Move({p.x + c.drag.cx, p.y + c.drag.cy});
        w.Release({p.x + c.drag.cx, p.y + c.drag.cy});
        EXPECT_TRUE(w.NoFeedbackLeft()) << c.name;
        // 7 pixels are under half a step either way, so the operation is not called and no empty
        // undo group may be left behind.
        if (c.columns == 0 && c.rows == 0) {
            EXPECT_TRUE(calls.empty()) << c.name;
            EXPECT_EQ(w.Doc().GetUndoableGroupCount(), groups) << c.name;
            continue;
        }
        ASSERT_EQ(calls.size(), 1u) << c.name;
        EXPECT_EQ(calls[0].line, c.line) << c.name;
        // The column is a byte offset in the line: 14 bytes of marks and two for each character
        // before, so character 3 is at 20.
        EXPECT_EQ(calls[0].column, 14 + 2 * c.character) << c.name;
        EXPECT_EQ(calls[0].columns, c.columns) << c.name;
        EXPECT_EQ(calls[0].rows, c.rows) << c.name;
        EXPECT_EQ(w.Doc().GetUndoableGroupCount(), groups + 1) << c.name;
    }
    // Off the rule's hot zone the press places the caret.
    const Point beside = centre(2, 3);
    int line = 0;
    int column = 0;
    int character = 0;
    int page = 0;
    // A crossing takes the pointer within 4 pixels of its middle. At 6 pixels it is off, although
    // still inside the character's 16-pixel cell.
    EXPECT_EQ(w.view->HitTestTableGrid({beside.x + 6, beside.y}, line, column, character, page),
              GRIDHIT_NONE);
    EXPECT_EQ(w.view->HitTestTableGrid({beside.x + 4, beside.y + 4}, line, column, character, page),
              GRIDHIT_CROSS);
    // A horizontal rule's zone is its cell's width and 4 pixels above and below; a vertical one's 4 pixels
    // either side and its cell's height.
    const Point rule = centre(0, 1);
    const Point bar = centre(1, 0);
    struct Zone {
        Point p;
        int kind;
    };
    // 7 pixels along a rule are still inside half of the 16-pixel cell, while 6 pixels across it
    // are past the limit of 4.
    for (const Zone& z : std::vector<Zone>{{{rule.x + 7, rule.y}, GRIDHIT_HRULE},
                                           {{rule.x, rule.y + 3}, GRIDHIT_HRULE},
                                           {{rule.x, rule.y + 6}, GRIDHIT_NONE},
                                           {{bar.x + 3, bar.y}, GRIDHIT_VRULE},
                                           {{bar.x + 6, bar.y}, GRIDHIT_NONE},
                                           {{bar.x, bar.y + 7}, GRIDHIT_VRULE}}) {
        EXPECT_EQ(w.view->HitTestTableGrid(z.p, line, column, character, page), z.kind)
            << z.p.x << "," << z.p.y;
    }
    // Esc and the right button change nothing.
    for (const bool right : {false, true}) {
        calls.clear();
        const Point p = centre(2, 3);
        w.Press(p);
        // 40 pixels are two steps in both directions, so a release here would have moved the rule;
        // what is checked is the cancel and not a short drag.
        w.Move({p.x + 40, p.y + 40});
        w.End(right ? GestureEnd::RightButton : GestureEnd::Esc, {p.x + 40, p.y + 40});
        EXPECT_FALSE(w.Running());
        EXPECT_TRUE(calls.empty());
        EXPECT_TRUE(w.NoFeedbackLeft());
    }
}

// A table of 100-wide characters for the table services themselves: a cell of eight blanks and one of four.
Lines RuleTableLines() {
    // The rows are written in UTF-8 and converted, since the document holds GBK. Only there does a
    // box character take two bytes, which makes rule lines and text rows both 18 columns wide.
    Lines lines;
    for (const char* row : {"┌────┬──┐", "│        │    │", "│        │    │", "│        │    │", "└────┴──┘",
                            "after"}) {
        lines.push_back("{h 100}{w 100}" + Utf8ToGbk(row));
    }
    return lines;
}

// The lines without the measuring marks, in UTF-8.
std::vector<std::string> RuleTableText(CZOLTDoc& doc) {
    std::vector<std::string> out;
    for (int i = 0; i < doc.Lines().GetSize(); ++i) {
        // Cuts 15 bytes: one that stands at the front of each stored line and the 14 of the two
        // marks, seven each.
        out.push_back(GbkToUtf8(std::string(doc.Lines().GetAt(i).substr(1 + 14))));
    }
    return out;
}

// Uses the real table services, so the results are the drawn characters themselves: a thin rule
// down a cell, then a thick one across the table.
TEST(PageTableTools, TheThinAndThickToolsDrawRulesIntoATable) {
    TableServicesScope services;
    // Must follow the scope above, which has to save the services as they were before this fills
    // them in.
    InstallTableServices();
    MouseWindow w(RuleTableLines());
    // Display column c of a line (after the measuring marks) in client pixels: a double-byte character is
    // 100 (1/600 inch) wide, a single byte 50, each line 100 high with a spacing of 20.
    const auto at = [&w](int line, int column) {
        // Aims at the middle of a single-byte column, 25 of its 50, so pixel rounding cannot carry
        // the point into the next one.
        return w.BodyPoint(0, Inch600ToTenthMM(column * 50 + 25), Inch600ToTenthMM(line * 120 + 50));
    };
    // One complete tool drag, with the keys given on the move and the release but not on the
    // press. It expects exactly one undo group, so it cannot serve for a drag that changes
    // nothing.
    const auto drag = [&w](int tool, Point from, Point to, unsigned keys) {
        w.Doc().SetTableTool(tool);
        const int groups = w.Doc().GetUndoableGroupCount();
        w.Press(from);
        w.Move(to, keys);
        w.Release(to, keys);
        EXPECT_EQ(w.Doc().GetUndoableGroupCount(), groups + 1);
        EXPECT_TRUE(w.NoFeedbackLeft());
    };
    // Over a rule that is there already the thin tool changes nothing.
    const std::vector<std::string> before = RuleTableText(w.Doc());
    w.Doc().SetTableTool(2);
    // Column 10 holds the bar between the cells: a bar of 2 columns and 8 blanks stand before it.
    w.Press(at(1, 10));
    w.Move(at(3, 10), MK_SHIFT);
    w.Release(at(3, 10), MK_SHIFT);
    EXPECT_EQ(RuleTableText(w.Doc()), before);
    // The thin tool down the first cell's middle from the top rule to the bottom one, Shift keeping it
    // vertical: a rule joined into both rules.
    drag(2, at(0, 6), at(4, 6), MK_SHIFT);
    EXPECT_EQ(RuleTableText(w.Doc()), (std::vector<std::string>{"┌──┬─┬──┐", "│    │  │    │", "│    │  │    │",
                                                                 "│    │  │    │", "└──┴─┴──┘", "after"}));
    // The thick tool across the second row: a thick rule crossing the new one.
    drag(3, at(2, 0), at(2, 17), 0);
    EXPECT_EQ(RuleTableText(w.Doc())[2], "┝━━┿━┿━━┥");
    EXPECT_EQ(w.Doc().Block().type, BLOCK_NONE);
}

// The same gesture as with the recorded operations, here carried out by the real ones, so the
// widened table can be read in the text.
TEST(PageTableRules, ARuleDraggedWidensItsColumnThroughTheTableOperations) {
    TableServicesScope services;
    InstallTableServices();
    MouseWindow w(RuleTableLines());
    // The vertical rule between the cells, at display column 10 of a row (a single byte is 50 (1/600 inch)
    // wide), dragged three full-width characters (16 pixels each) right: the column three rule positions
    // wider.
    const Point p = w.BodyPoint(0, Inch600ToTenthMM(10 * 50 + 50), Inch600ToTenthMM(120 + 50));
    int line = 0;
    int column = 0;
    int character = 0;
    int page = 0;
    ASSERT_EQ(w.view->HitTestTableGrid(p, line, column, character, page), GRIDHIT_VRULE);
    const int groups = w.Doc().GetUndoableGroupCount();
    w.Press(p);
    ASSERT_TRUE(w.Running());
    w.Move({p.x + 48, p.y});
    w.Release({p.x + 48, p.y});
    EXPECT_TRUE(w.NoFeedbackLeft());
    EXPECT_EQ(w.Doc().GetUndoableGroupCount(), groups + 1);
    // Three full-width characters more: the first cell's rule grows from 4 to 7 characters and its
    // blanks from 8 to 14. The second cell keeps its width, so the table as a whole becomes wider.
    EXPECT_EQ(RuleTableText(w.Doc()), (std::vector<std::string>{"┌───────┬──┐", "│              │    │",
                                                                 "│              │    │", "│              │    │",
                                                                 "└───────┴──┘", "after"}));
}

TEST(PageTableRules, WithoutTheTableOperationsARuleDragBeepsAndChangesNothing) {
    TableServicesScope services;
    // Without this service the extent of the cell cannot be found, so the press must not start a
    // gesture.
    theTableServices().getTableCellExtent = nullptr;
    MouseWindow w(TableLines());
    const std::vector<std::string> before = w.DocLines();
    const Point p = w.BodyPoint(0, Inch600ToTenthMM(350), Inch600ToTenthMM(290));
    w.Press(p);
    EXPECT_FALSE(w.Running());
    w.Release(p);
    EXPECT_EQ(w.DocLines(), before);
}

// ---- Items

std::string Dw(std::uint32_t v) {
    // Four bytes, the lowest first: 400 is 0x190 and becomes 90 01 00 00.
    return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
            static_cast<char>(v >> 24)};
}

// An item's stored bytes: its class, its program's data and the tail at the page and position.
std::string ItemBytes(int page, Point at, Size size) {
    // A file that cannot be opened gives an empty storage and a length of 0, so the trouble shows
    // later, where the item is built from the bytes.
    std::ifstream in(std::string(ZOLT_SOURCE_DIR) + "/data/fixtures/ole/item_dib.ole", std::ios::binary);
    const std::string storage{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The class name stands in a literal of its own because its C is a hexadecimal digit and would
    // be read into the escape before it. The s suffix keeps the zero bytes, at which a plain
    // literal would end. The 9 is the length of the name.
    return "\xFF\xFF\x00\x00\x09\x00"s + "CRectItem" + Dw(2) +
           Dw(static_cast<std::uint32_t>(storage.size())) + storage + "\x00\x55"s + Dw(page) + Dw(at.x) +
           Dw(at.y) + Dw(0) + Dw(0) + Dw(0) + Dw(0) + Dw(size.cx) + Dw(size.cy) + Dw(size.cx * 10) +
           Dw(size.cy * 10);
}

CRectItem& AddItem(CZOLTDoc& doc, int page, Point at, Size size) {
    const std::string bytes = ItemBytes(page, at, size);
    // Builds the item from a view of the local bytes, which therefore have to live until this call
    // returns.
    auto item =
        CRectItem::FromStoredBytes({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    EXPECT_NE(item, nullptr);
    doc.AddItem(std::move(item));
    // Refers to the document's own item. After an undo or redo the tests look the item up in
    // Items() again instead of relying on this reference.
    return *doc.Items().back();
}

// Adds a clipboard in memory. The constructor's body runs when the member exists, and the
// destructor's body clears the pointer before the member goes, while the window below it is still
// alive.
struct ItemWindow : MouseWindow {
    ItemWindow() : MouseWindow(TextLines(30, 10)) { SetCurrentClipboard(&clipboard); }
    ~ItemWindow() { SetCurrentClipboard(nullptr); }
    InMemoryClipboard clipboard;
};

// Three drags on one item: too short, a plain move with its undo and redo, and a copy with Ctrl.
TEST(PageItems, DraggingInsideTheItemMovesItBeyond5UnitsAndCtrlCopies) {
    ItemWindow w;
    CRectItem& item = AddItem(w.Doc(), 0, {300, 200}, {400, 300});
    w.view->Invalidate(false);
    w.host->ProcessPaint();
    const Point inside = w.BodyPoint(0, 500, 350);
    EXPECT_EQ(w.view->HitTestItems(inside), &item);
    EXPECT_EQ(w.view->OnSetCursor(inside), CursorShape::kSizeAll);
    // Within 5 units: nothing moves and nothing is recorded.
    const int groups = w.Doc().GetUndoableGroupCount();
    w.Press(inside);
    EXPECT_EQ(w.view->m_pSelItem, &item);
    EXPECT_EQ(w.view->m_bInDrag, 1);
    // One pixel is about 2.6 units, inside the limit of 5, so this counts as a click that selects.
    w.Move({inside.x + 1, inside.y + 1});
    w.Release({inside.x + 1, inside.y + 1});
    EXPECT_EQ(item.GetItemRect(), (Rect{300, 200, 700, 500}));
    EXPECT_EQ(w.Doc().GetUndoableGroupCount(), groups);
    EXPECT_EQ(w.view->m_bInDrag, 0);
    // A move, undone and redone.
    w.Press(inside);
    w.Move({inside.x + 40, inside.y + 20});
    w.Release({inside.x + 40, inside.y + 20});
    const Rect moved = item.GetItemRect();
    // 40 pixels are about 106 units, so the left edge comes to about 406; the size must not change
    // with the move.
    EXPECT_NEAR(moved.left, 300 + w.view->PixelsToPageX(40), 2);
    EXPECT_EQ(moved.Width(), 400);
    EXPECT_EQ(w.Doc().GetUndoableGroupCount(), groups + 1);
    EXPECT_EQ(w.Doc().Items().size(), 1u);
    EXPECT_TRUE(w.NoFeedbackLeft());
    int line = 0;
    int column = 0;
    w.Doc().Undo(line, column);
    // Read from the document again and not through the earlier reference, as the undo may have put
    // another object in its place.
    EXPECT_EQ(w.Doc().Items()[0]->GetItemRect(), (Rect{300, 200, 700, 500}));
    w.Doc().Redo(line, column);
    EXPECT_EQ(w.Doc().Items()[0]->GetItemRect(), moved);
    // Ctrl copies: a second item, the first stays.
    CRectItem* first = w.Doc().Items()[0].get();
    const Point now = w.BodyPoint(0, moved.left + 100, moved.top + 100);
    w.Press(now);
    // Ctrl is held at the move and the release but not at the press, so copying is decided after
    // the drag has begun.
    w.Move({now.x + 50, now.y + 10}, MK_CONTROL);
    w.Release({now.x + 50, now.y + 10}, MK_CONTROL);
    ASSERT_EQ(w.Doc().Items().size(), 2u);
    EXPECT_EQ(first->GetItemRect(), moved);
    EXPECT_NEAR(w.Doc().Items()[1]->GetItemRect().left, moved.left + w.view->PixelsToPageX(50), 2);
    // The copy is selected and not the original, so a following command acts on the item just
    // dropped.
    EXPECT_EQ(w.view->m_pSelItem, w.Doc().Items()[1].get());
}

// A saved document's text part and its item sections: the file up to the trailer's magic and the item
// sections behind the key section (the key is new at every save, and the settings after the items are
// scrambled with it).
std::string SavedBytes(CZOLTDoc& doc, const std::string& name) {
    // The process number in the name keeps test programs running at the same time from writing the
    // same file.
    const std::string path = ::testing::TempDir() + "zolt-page-mouse-" + std::to_string(::getpid()) + name;
    doc.SetSaveFormat(SAVE_DOCUMENT);
    EXPECT_TRUE(doc.OnSaveDocument(path));
    std::ifstream in(path, std::ios::binary);
    const std::string file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Removed before the checks, so a failure leaves no file behind; the contents are in memory by
    // now.
    std::remove(path.c_str());
    std::size_t items = 0;
    for (const auto& item : doc.Items()) {
        // Each section is the item's stored bytes with four more in front.
        items += 4 + item->StoredBytes().size();
    }
    const std::size_t magic = file.find(Dw(TRAILER_MAGIC));
    // Makes sure the file holds the trailer and all sections; otherwise substr would quietly
    // return less and two short results could compare as equal.
    if (magic == std::string::npos || magic + 12 + items > file.size()) {
        ADD_FAILURE() << "no trailer with the items";
        return {};
    }
    // Keeps the text and the 4 bytes of the magic, skips the 8 bytes of the key section, and takes
    // the items from magic + 12 on.
    return file.substr(0, magic + 4) + file.substr(magic + 12, items);
}

TEST(PageItems, ADocumentIsSavedByteIdenticalAfterAMoveAndItsUndo) {
    ItemWindow w;
    AddItem(w.Doc(), 0, {300, 200}, {400, 300});
    // A second item that is not touched: its bytes and the order of the items must stay the same
    // as well.
    AddItem(w.Doc(), 0, {900, 200}, {200, 200});
    const std::string before = SavedBytes(w.Doc(), "a.zlt");
    const Point inside = w.BodyPoint(0, 500, 350);
    w.Press(inside);
    w.Move({inside.x + 60, inside.y + 30});
    w.Release({inside.x + 60, inside.y + 30});
    const std::string moved = SavedBytes(w.Doc(), "b.zlt");
    // Compared inside EXPECT_TRUE so that a failure does not print two whole binary files. The
    // difference also shows that SavedBytes includes the item's position, without which the
    // comparisons below would prove nothing.
    EXPECT_TRUE(moved != before);
    int line = 0;
    int column = 0;
    w.Doc().Undo(line, column);
    EXPECT_TRUE(SavedBytes(w.Doc(), "c.zlt") == before);
    w.Doc().Redo(line, column);
    EXPECT_TRUE(SavedBytes(w.Doc(), "d.zlt") == moved);
}

// On folded paper a sheet carries two pages, and an item's page number means the sheet: dropped on
// page 2, it is stored with 2 / 2 = 1.
TEST(PageItems, AFoldedDropStoresTheSheetAsTheItemPage) {
    ItemWindow w;
    {
        PageSettings changedSettings = w.Doc().GetPageSettings();
        changedSettings.width = 4200;
        changedSettings.folding = 1;
        w.Doc().SetPageSettings(changedSettings);
    }
    // The order matters: new layout, then pagination to the end, then the placements.
    // FindPlacement and the hit test below work on the placements.
    w.Doc().RelayoutPageViews(0);
    w.Doc().Paginate(INT_MAX);
    w.view->UpdatePagePlacement();
    // The target is page index 2, so there must be at least three pages.
    ASSERT_GE(w.Doc().PageCount(), 3);
    CRectItem& item = AddItem(w.Doc(), 0, {100, 100}, {200, 200});
    const Point inside = w.BodyPoint(0, 200, 200);
    ASSERT_EQ(w.view->HitTestItems(inside), &item);
    const PagePlacement* second = w.view->FindPlacement(2);
    ASSERT_NE(second, nullptr);
    w.Press(inside);
    const Point target{second->window.left + 40, second->window.top + 40};
    w.Move(target);
    w.Release(target);
    EXPECT_EQ(item.GetPage(), 1);
}

// Follows an item through cut, paste and two undos, then puts damaged versions of its bytes on the
// clipboard.
TEST(PageItems, CutThenPasteAndHostileClipboardData) {
    ItemWindow w;
    CRectItem& item = AddItem(w.Doc(), 0, {300, 200}, {400, 300});
    const std::vector<std::uint8_t> stored = item.StoredBytes();
    w.view->SelectItem(&item, 0);
    EXPECT_EQ(w.view->RunItemCommand(ID_EDIT_CUT), 1);
    EXPECT_TRUE(w.Doc().Items().empty());
    // The cut must clear the selection too, as the pointer would otherwise go on naming an item
    // that has left the document.
    EXPECT_EQ(w.view->m_pSelItem, nullptr);
    EXPECT_TRUE(CanPasteItem());
    EXPECT_EQ(w.view->PasteItemFromClipboard(), 1);
    ASSERT_EQ(w.Doc().Items().size(), 1u);
    EXPECT_EQ(w.view->m_pSelItem, w.Doc().Items()[0].get());
    EXPECT_EQ(w.Doc().Items()[0]->GetItemSize(), (Size{400, 300}));
    // Undo takes the paste back, then the cut.
    int line = 0;
    int column = 0;
    w.Doc().Undo(line, column);
    EXPECT_TRUE(w.Doc().Items().empty());
    w.Doc().Undo(line, column);
    ASSERT_EQ(w.Doc().Items().size(), 1u);
    // The cut item comes back with the same bytes, not just the same size.
    EXPECT_EQ(w.Doc().Items()[0]->StoredBytes(), stored);
    const ClipboardFormat format = RegisterClipboardFormat(kItemClipboardFormatName);
    const std::string good(stored.begin(), stored.end());
    // Nothing at all, the start of a tail alone, the end cut off, the beginning cut off, and a
    // long run of FF, which makes every length field as large as it can be.
    for (const std::string& hostile : {std::string(), "\x00\x55"s, good.substr(0, good.size() - 3),
                                       good.substr(30), std::string(5000, '\xFF')}) {
        ClipboardContents contents;
        contents.privateData.emplace_back(format, hostile);
        ASSERT_TRUE(w.clipboard.Set(contents));
        const std::size_t count = w.Doc().Items().size();
        const int groups = w.Doc().GetUndoableGroupCount();
        w.view->PasteItemFromClipboard();
        // A paste may refuse or accept, but adds one item at most; when it adds none, it must not
        // leave an undo group either.
        EXPECT_LE(w.Doc().Items().size(), count + 1);
        if (w.Doc().Items().size() == count) {
            EXPECT_EQ(w.Doc().GetUndoableGroupCount(), groups);
        }
    }
}

TEST(PageItems, ARightClickAwayFromItemsClearsTheSelectionAndResizeIsOneGroup) {
    ItemWindow w;
    CRectItem& item = AddItem(w.Doc(), 0, {300, 200}, {400, 300});
    w.view->SelectItem(&item, 0);
    w.view->OnRButtonDown(MK_RBUTTON, w.BodyPoint(0, 1500, 100));
    EXPECT_EQ(w.view->m_pSelItem, nullptr);
    w.view->SelectItem(&item, 0);
    CRectTracker tracker;
    ASSERT_TRUE(w.view->GetItemTracker(tracker, item, nullptr));
    // Two pixels inside the tracker's bottom-right corner, so the press takes the handle and
    // resizes instead of moving.
    const Point corner{tracker.m_rect.right - 2, tracker.m_rect.bottom - 2};
    const int groups = w.Doc().GetUndoableGroupCount();
    w.Press(corner);
    ASSERT_TRUE(w.Running());
    w.Move({corner.x + 30, corner.y + 20});
    w.Release({corner.x + 30, corner.y + 20});
    EXPECT_EQ(w.Doc().GetUndoableGroupCount(), groups + 1);
    // Dragging this corner leaves the opposite one in place: the left edge stays at 300 and only
    // the size grows.
    EXPECT_EQ(item.GetItemRect().left, 300);
    EXPECT_GT(item.GetItemRect().Width(), 400);
    EXPECT_TRUE(w.NoFeedbackLeft());
    // Delete, then undo.
    w.view->DeleteSelectedItem();
    EXPECT_TRUE(w.Doc().Items().empty());
    int line = 0;
    int column = 0;
    w.Doc().Undo(line, column);
    EXPECT_EQ(w.Doc().Items().size(), 1u);
}

// Runs the two-character edit codes and the matching menu commands on a selected item. The text is
// compared in between, since the same codes would otherwise act on the text at the caret.
TEST(PageItems, TheEditCodesAndTheirUpdateRulesTakeTheSelectedItem) {
    ItemWindow w;
    RecordingBeeps beeps;
    ScriptedMessageBoxes boxes;
    CRectItem& item = AddItem(w.Doc(), 0, {300, 200}, {400, 300});
    const std::vector<std::uint8_t> stored = item.StoredBytes();
    const std::vector<std::string> text = w.DocLines();
    const auto code = [&w](char a, char b) { w.view->ExecuteCommandCode(MakeCommandCode(a, b)); };
    // A fresh update record for each question, so an earlier answer cannot carry over; the view
    // must also claim the command as its own.
    const auto enabled = [&w](int id) {
        CommandUpdate update;
        EXPECT_TRUE(w.view->OnUpdateCommand(id, update)) << id;
        return update.enabled;
    };
    const int kPaste = 57637;
    const int kPasteSpecial = 57639;
    // Nothing has been copied yet, so both paste commands are off; the copy further down turns
    // them on.
    EXPECT_FALSE(enabled(kPaste));
    EXPECT_FALSE(enabled(kPasteSpecial));
    w.view->SelectItem(&item, 0);
    for (const int id : {ID_EDIT_CLEAR, ID_EDIT_COPY, ID_EDIT_CUT, ID_OLE_EDIT_SELECTION}) {
        EXPECT_TRUE(enabled(id)) << id;
    }
    // What needs the item's program is disabled and beeps when reached.
    for (const int id : {57638, 57856, kItemCommandProperties, kItemCommandChangeSource}) {
        EXPECT_FALSE(enabled(id)) << id;
        // A disabled command that arrives anyway is reported as handled and beeps, once for each
        // of the four.
        EXPECT_TRUE(w.view->OnCommand(id)) << id;
    }
    EXPECT_EQ(beeps.Beeps().size(), 4u);
    // Enter on an item would activate it: a beep, and no line is broken.
    code('1', '5');
    EXPECT_EQ(beeps.Beeps().size(), 5u);
    EXPECT_EQ(w.DocLines(), text);

    const int groups = w.Doc().GetUndoableGroupCount();
    // This code copies: no change to the document and no undo group, but the clipboard now has
    // something to paste.
    code('0', '7');
    EXPECT_EQ(w.Doc().Items().size(), 1u);
    EXPECT_EQ(w.Doc().GetUndoableGroupCount(), groups);
    EXPECT_TRUE(enabled(kPaste));
    EXPECT_TRUE(enabled(kPasteSpecial));
    // This code deletes the item, as one group and without touching the text.
    code('5', '5');
    EXPECT_TRUE(w.Doc().Items().empty());
    EXPECT_EQ(w.Doc().GetUndoableGroupCount(), groups + 1);
    EXPECT_EQ(w.DocLines(), text);
    int line = 0;
    int column = 0;
    w.Doc().Undo(line, column);
    ASSERT_EQ(w.Doc().Items().size(), 1u);
    // The item that came back has to be selected again before the next code can act on it.
    w.view->SelectItem(w.Doc().Items()[0].get(), 0);
    // This code cuts, which leaves the item on the clipboard for the paste below.
    code('1', '7');
    EXPECT_TRUE(w.Doc().Items().empty());
    // Ins-Clip pastes it at the caret, selected, in one undo group; the paste special does the same.
    const int beforePaste = w.Doc().GetUndoableGroupCount();
    code('2', '7');
    ASSERT_EQ(w.Doc().Items().size(), 1u);
    EXPECT_EQ(w.Doc().GetUndoableGroupCount(), beforePaste + 1);
    EXPECT_EQ(w.view->m_pSelItem, w.Doc().Items()[0].get());
    const Point at = w.view->GetCaretItemPosition();
    // The caret's position becomes the top-left corner, and the size of 400 x 300 comes along with
    // the item.
    EXPECT_EQ(w.Doc().Items()[0]->GetItemRect(), (Rect{at.x, at.y, at.x + 400, at.y + 300}));
    EXPECT_EQ(w.Doc().Items()[0]->GetPage(), w.view->GetCaretItemPage());
    EXPECT_TRUE(w.view->OnCommand(kPasteSpecial));
    EXPECT_EQ(w.Doc().Items().size(), 2u);
    EXPECT_EQ(w.DocLines(), text);
    // No message so far, so the boxes counted below come from the failures alone.
    EXPECT_TRUE(boxes.Shown().empty());

    // A bad item on the clipboard pastes nothing and says so; an empty clipboard says it is empty.
    ClipboardContents bad;
    bad.privateData.emplace_back(RegisterClipboardFormat(kItemClipboardFormatName), "\x00\x55"s);
    ASSERT_TRUE(w.clipboard.Set(bad));
    // Two answers in advance: one for the damaged paste just below, one for the refused copy at
    // the end.
    boxes.Answer(DialogAnswer::kOk);
    boxes.Answer(DialogAnswer::kOk);
    const int beforeBad = w.Doc().GetUndoableGroupCount();
    code('2', '7');
    EXPECT_EQ(w.Doc().Items().size(), 2u);
    EXPECT_EQ(w.Doc().GetUndoableGroupCount(), beforeBad);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "\xB4\xD3\xBC\xF4\xBC\xAD\xB0\xE5\xBF\xBD\xB1\xB4\xB3\xF6\xB4\xED.");
    EXPECT_EQ(boxes.Shown()[0].icon, MessageBoxIcon::kStop);
    ASSERT_TRUE(w.clipboard.Set(ClipboardContents{}));
    code('2', '7');
    EXPECT_EQ(w.Doc().Items().size(), 2u);
    // The empty clipboard is reported in the status message and not in a box, so the number of
    // boxes stays at one until the refused copy.
    EXPECT_EQ(theStatusMessage, "\xBC\xF4\xCC\xF9\xB0\xE5\xD6\xD0\xCE\xDE\xC4\xDA\xC8\xDD");

    // A copy the clipboard refuses says so, and a cut then deletes nothing.
    SetCurrentClipboard(nullptr);
    w.view->SelectItem(w.Doc().Items()[0].get(), 0);
    code('1', '7');
    // Both items are still there: the cut copies first and deletes only after the copy has
    // succeeded.
    EXPECT_EQ(w.Doc().Items().size(), 2u);
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[1].text, "\xBF\xBD\xB1\xB4\xB5\xBD\xBC\xF4\xBC\xAD\xB0\xE5\xB3\xF6\xB4\xED.");
    EXPECT_EQ(boxes.Unexpected(), 0);
    SetCurrentClipboard(&w.clipboard);
}

// Two actions on a selected item: the double click must change nothing, and the size reset must go
// through the undo.
TEST(PageItems, ADoubleClickOnAnItemBeepsAndResetSizeTakesItsStoredExtent) {
    ItemWindow w;
    RecordingBeeps beeps;
    CRectItem& item = AddItem(w.Doc(), 0, {300, 200}, {400, 300});
    const Point inside = w.BodyPoint(0, 500, 350);
    w.Press(inside);
    w.Release(inside);
    ASSERT_EQ(w.view->m_pSelItem, &item);
    const std::vector<std::string> text = w.DocLines();
    const int groups = w.Doc().GetUndoableGroupCount();
    w.view->OnLButtonDblClk(MK_LBUTTON, inside);
    EXPECT_EQ(beeps.Beeps().size(), 1u);
    EXPECT_EQ(w.DocLines(), text);
    EXPECT_EQ(w.Doc().Block().type, BLOCK_NONE);
    EXPECT_EQ(w.Doc().GetUndoableGroupCount(), groups);
    EXPECT_EQ(item.GetItemRect(), (Rect{300, 200, 700, 500}));
    // Stretched, then back to its picture's own extent (100 x 50), at the same top-left, in one undo group.
    item.SetItemRect({300, 200, 900, 450});
    EXPECT_EQ(w.view->RunItemCommand(ID_OLE_EDIT_SELECTION), 1);
    EXPECT_EQ(item.GetItemRect(), (Rect{300, 200, 400, 250}));
    EXPECT_EQ(w.Doc().GetUndoableGroupCount(), groups + 1);
    int line = 0;
    int column = 0;
    w.Doc().Undo(line, column);
    // Undo returns to the stretched rectangle, the state just before the command, and not to the
    // one the item was added with.
    EXPECT_EQ(w.Doc().Items()[0]->GetItemRect(), (Rect{300, 200, 900, 450}));
}

// One loop for items and page components, inside and at a corner handle. Each drag is cancelled
// and then gets a late release, and nothing may have changed.
TEST(PageItems, EscOrTheRightButtonDuringADragOrATrackerLeavesEverythingInPlace) {
    struct Case {
        const char* name;
        bool item;    // an item, else a page component
        bool corner;  // its tracker's corner handle, else inside
        bool right;   // the right button, else Esc
    };
    for (const Case& c : std::vector<Case>{{"item drag, Esc", true, false, false},
                                           {"item drag, right button", true, false, true},
                                           {"item resize, Esc", true, true, false},
                                           {"component move, Esc", false, false, false},
                                           {"component resize, right button", false, true, true}}) {
        ItemWindow w;
        Rect before;
        // Reads the rectangle of whichever object the case uses, so the checks below need not tell
        // items from components. The lambdas refer to the object in the document and stay valid
        // after the block that names it.
        std::function<Rect()> now;
        if (c.item) {
            CRectItem& item = AddItem(w.Doc(), 0, {300, 200}, {400, 300});
            w.view->SelectItem(&item, 0);
            now = [&item] { return item.GetItemRect(); };
        } else {
            auto object = std::make_unique<CGraphCom>(SHAPE_RECTANGLE);
            object->m_nPage = 0;
            object->m_rect = {300, 200, 700, 500};
            CBaseCom& added = w.Doc().AddObject(std::move(object));
            w.view->SelectComponent(&added);
            now = [&added] { return added.m_rect; };
        }
        before = now();
        // Selecting may have drawn something; cleared here, the feedback check counts from the
        // press only.
        w.host->ClearDrawing();
        const Point inside = w.BodyPoint(0, 500, 350);
        // Two units inside the bottom-right corner at (700,500), where the selected object's
        // handle takes the press.
        const Point corner = w.BodyPoint(0, 698, 498);
        const Point from = c.corner ? corner : inside;
        const int groups = w.Doc().GetUndoableGroupCount();
        w.Press(from);
        ASSERT_TRUE(w.Running()) << c.name;
        w.Move({from.x + 40, from.y + 30});
        w.End(c.right ? GestureEnd::RightButton : GestureEnd::Esc, {from.x + 40, from.y + 30});
        EXPECT_FALSE(w.Running()) << c.name;
        // The button coming up after the cancel must not complete the move or the resize.
        w.Release({from.x + 40, from.y + 30});
        EXPECT_EQ(now(), before) << c.name;
        EXPECT_EQ(w.Doc().GetUndoableGroupCount(), groups) << c.name;
        EXPECT_EQ(w.Doc().Items().size(), c.item ? 1u : 0u) << c.name;
        EXPECT_EQ(w.view->m_bInDrag, 0) << c.name;
        EXPECT_TRUE(w.NoFeedbackLeft()) << c.name;
    }
}

}  // namespace

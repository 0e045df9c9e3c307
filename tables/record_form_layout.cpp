/*
 * Computes a record form's pixel geometry from a field list and a text measurer, and answers the
 * focus and scrolling questions that geometry raises. LayOutRecordForm measures the fields, has
 * FlowFields pack them into rows, widens the rows until they fit the height available, then fixes
 * the rectangles and sizes. The other functions read the finished RecordFormLayout and leave it
 * unchanged. Fields keep the list's order, left to right and top to bottom, and NavigateGrid
 * relies on that. The scrolling functions keep no state: the caller passes the grid's origin in
 * and gets a new one back.
 */
#include "tables/record_form_layout.h"

#include <algorithm>
#include <cstdio>

#include "textlib/dbf_field_list.h"

namespace {

constexpr int kLabelGap = 6;     // between a label and its edit
constexpr int kFieldGap = 12;    // at least between two fields of a row
constexpr int kRowGap = 8;       // between rows
constexpr int kEditExtra = 30;   // an edit's room beyond its characters (the drop-down arrow)
// The largest pane is split into this many column units, and a row may grow to all of them.
constexpr int kMaximumUnits = 6;

// Pixel extents of one field, kept at the same index as the field in the list.
struct Measured {
    int labelWidth = 0;
    int labelHeight = 0;
    int editWidth = 0;
};

// x and row run parallel to the measured fields; rows is the number of rows used, 0 without
// fields.
struct Flow {
    std::vector<int> x;
    std::vector<int> row;
    int rows = 0;
};

// Packs the fields greedily: each goes to the right of the previous one if it still fits,
// otherwise to the start of a new row.
Flow FlowFields(const std::vector<Measured>& measured, int minimumLabel, int rowWidth, int unit) {
    Flow flow;
    int end = 0;
    for (std::size_t i = 0; i < measured.size(); ++i) {
        // The label counts with at least minimumLabel, an upper bound for the label width chosen
        // later, so the final rectangles never outgrow the place reserved here.
        const int width = std::max(measured[i].labelWidth, minimumLabel) + kLabelGap + measured[i].editWidth;
        int x = 0;
        if (i == 0) {
            flow.rows = 1;
        } else {
            const int after = end + kFieldGap;
            // Rounds up to the next unit boundary: with unit 100 and the previous field ending at
            // 130, after is 142 and x becomes 200. The test keeps a unit of 0 out of the division.
            x = unit > 0 ? (after + unit - 1) / unit * unit : after;
            // A field wider than the whole row still gets a row, alone at x 0, and sticks out to
            // the right.
            if (x + width > rowWidth) {
                x = 0;
                ++flow.rows;
            }
        }
        flow.x.push_back(x);
        flow.row.push_back(flow.rows - 1);
        end = x + width;
    }
    return flow;
}

}  // namespace

Rect RecordFormLayout::ButtonRect(int k) const {
    // The frame starts at 7 and another 7 separates it from the buttons. With buttons 23 high,
    // button 0 starts at y 7 and button 1 at 37.
    const int x = frame.cx + 14;
    const int y = 7 + k * (buttonSize.cy + 7);
    return Rect{x, y, x + buttonSize.cx, y + buttonSize.cy};
}

std::string RecordFormLayout::Dump() const {
    std::string out;
    char line[200];
    // snprintf cuts a line at 199 characters and still terminates it.
    std::snprintf(line, sizeof line,
                  "row %d units %d x %d pane %dx%d grid %dx%d viewport %dx%d drag %d frame %dx%d client %dx%d\n",
                  rowHeight, units, unit, largestPane.cx, largestPane.cy, grid.cx, grid.cy, viewport.cx,
                  viewport.cy, dragEnabled ? 1 : 0, frame.cx, frame.cy, client.cx, client.cy);
    out += line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const RecordFieldPlace& f = fields[i];
        std::snprintf(line, sizeof line, "%zu: row %d label %d,%d %dx%d edit %d,%d %dx%d\n", i, f.row,
                      f.label.left, f.label.top, f.label.Width(), f.label.Height(), f.edit.left, f.edit.top,
                      f.edit.Width(), f.edit.Height());
        out += line;
    }
    return out;
}

RecordFormLayout LayOutRecordForm(const CDbfFieldList& fields, RecordFormMeasurer& measurer, Size screen,
                                  Size buttonSize, int buttonCount, int minimumLabelChars) {
    RecordFormLayout layout;
    layout.rowHeight = measurer.TextHeight() + 5;
    layout.buttonSize = buttonSize;
    layout.buttonCount = buttonCount;
    // A negative count is raised to 0 first, since std::string would take it as a huge length and
    // throw.
    const int minimumLabel = measurer.TextExtent(std::string(std::max(0, minimumLabelChars), 'A')).cx;
    // A 1024x768 screen with buttons 75 wide gives a pane of 660x550, hence units of 110.
    layout.largestPane = Size{screen.cx * 3 / 4 - buttonSize.cx - 33, screen.cy * 3 / 4 - 26};
    layout.unit = layout.largestPane.cx / kMaximumUnits;

    std::vector<Measured> measured;
    int widestLabel = 0;
    int widestEdit = 0;
    for (int i = 0; i < fields.GetCount(); ++i) {
        Measured m;
        const Size label = measurer.TextExtent(fields.GetName(i));
        m.labelWidth = label.cx;
        m.labelHeight = label.cy;
        const char type = fields.GetType(i);
        // A date is measured two characters longer than its stored length, so a length of 8 takes
        // the room of 10.
        const int chars = fields.GetLength(i) + (type == kDbfDate || type == 'd' ? 2 : 0);
        m.editWidth = measurer.TextExtent(std::string(static_cast<std::size_t>(chars), 'A')).cx + kEditExtra;
        widestLabel = std::max(widestLabel, m.labelWidth);
        widestEdit = std::max(widestEdit, m.editWidth);
        measured.push_back(m);
    }

    Flow flow;
    if (!measured.empty()) {
        const int needed = widestLabel + kLabelGap + widestEdit;
        // Starts with the fewest units that hold the widest label and edit side by side: 250
        // pixels at 100 a unit give 3. A pane too narrow for a positive unit goes straight to the
        // maximum, which also avoids dividing by 0.
        int units = layout.unit > 0 ? (needed + layout.unit - 1) / layout.unit : kMaximumUnits;
        units = std::clamp(units, 1, kMaximumUnits);
        for (;;) {
            flow = FlowFields(measured, minimumLabel, units * layout.unit, layout.unit);
            // The last row needs no gap below it, so one is taken off: 3 rows of 21 come to 79.
            const int height = flow.rows * (layout.rowHeight + kRowGap) - kRowGap;
            // Wider rows trade width for height one unit at a time; at the maximum the flow is
            // accepted even if it is too high, and the grid is then dragged.
            if (height <= layout.largestPane.cy || units >= kMaximumUnits) {
                break;
            }
            ++units;
        }
        layout.units = units;
    }

    // Labels starting in one unit column share the widest label's width, up to the minimum label width.
    std::vector<int> labelWidth(measured.size());
    for (std::size_t i = 0; i < measured.size(); ++i) {
        const int column = layout.unit > 0 ? flow.x[i] / layout.unit : 0;
        int widest = 0;
        for (std::size_t j = 0; j < measured.size(); ++j) {
            if ((layout.unit > 0 ? flow.x[j] / layout.unit : 0) == column) {
                widest = std::max(widest, measured[j].labelWidth);
            }
        }
        // With a minimum of 60, a label of 40 becomes 50 where the column's widest is 50, and 60
        // where it is 90. The label of 90 keeps its own width.
        labelWidth[i] = std::max(measured[i].labelWidth, std::min(widest, minimumLabel));
    }

    for (std::size_t i = 0; i < measured.size(); ++i) {
        RecordFieldPlace place;
        place.row = flow.row[i];
        const int x = flow.x[i];
        const int y = place.row * (layout.rowHeight + kRowGap);
        const int labelTop = y + (layout.rowHeight - measured[i].labelHeight) / 2;
        place.label = Rect{x, labelTop, x + labelWidth[i], labelTop + measured[i].labelHeight};
        const int editX = x + labelWidth[i] + kLabelGap;
        int editWidth = measured[i].editWidth;
        const int room = layout.largestPane.cx - editX;
        // An edit reaching past the pane is narrowed to fit only if at least half of it remains
        // and the rest is not too small. An edit of 400 with room for 250 shrinks to 250; with
        // room for 150 it keeps its 400 and widens the grid.
        if (editX + editWidth > layout.largestPane.cx && room * 2 >= editWidth && room > minimumLabel + 30) {
            editWidth = room;
        }
        place.edit = Rect{editX, y, editX + editWidth, y + layout.rowHeight};
        // The edit stands to the right of its label, so its right edge alone decides the grid's
        // width.
        layout.grid.cx = std::max(layout.grid.cx, place.edit.right);
        layout.fields.push_back(place);
    }
    layout.grid.cy = flow.rows * (layout.rowHeight + kRowGap);

    layout.viewport = Size{std::min(layout.grid.cx, layout.largestPane.cx),
                           std::min(layout.grid.cy, layout.largestPane.cy)};
    layout.dragEnabled = layout.grid.cx > layout.largestPane.cx || layout.grid.cy > layout.largestPane.cy;
    layout.frame = Size{layout.viewport.cx + 14, layout.viewport.cy + 14};
    const int buttons = buttonCount * buttonSize.cy + std::max(0, buttonCount - 1) * 7;
    // Four buttons of 23 with three gaps of 7 need 113 pixels, which a form with few rows may not
    // reach.
    layout.frame.cy = std::max(layout.frame.cy, buttons);
    layout.client = Size{layout.frame.cx + 21 + buttonSize.cx, layout.frame.cy + 14};
    return layout;
}

int NavigateGrid(const RecordFormLayout& layout, int from, GridKey key) {
    const int count = static_cast<int>(layout.fields.size());
    if (count == 0 || from < 0 || from >= count) {
        return -1;
    }
    // Rows are told apart by the edits' top, which is the same for all fields of a row.
    const int top = layout.fields[static_cast<std::size_t>(from)].edit.top;
    switch (key) {
        case GridKey::Enter:
        case GridKey::Right:
            return from + 1 < count ? from + 1 : -1;
        case GridKey::Left:
            return from > 0 ? from - 1 : -1;
        case GridKey::CtrlHome:
            return 0;
        case GridKey::CtrlEnd:
            return count - 1;
        case GridKey::Up: {
            for (int i = from - 1; i >= 0; --i) {
                const int rowTop = layout.fields[static_cast<std::size_t>(i)].edit.top;
                if (rowTop < top) {
                    int first = i;
                    // The backward search meets the last field of the row above first, so this
                    // walks on to that row's first field.
                    while (first > 0 && layout.fields[static_cast<std::size_t>(first - 1)].edit.top == rowTop) {
                        --first;
                    }
                    return first;
                }
            }
            return -1;
        }
        case GridKey::Down:
            for (int i = from + 1; i < count; ++i) {
                if (layout.fields[static_cast<std::size_t>(i)].edit.top > top) {
                    // Searching forward, the first lower edit is already the first field of the
                    // next row.
                    return i;
                }
            }
            return -1;
    }
    return -1;
}

namespace {

// The edit's rectangle in viewport coordinates, clipped to the viewport's size.
Rect ClippedEdit(const RecordFormLayout& layout, int field, Point origin) {
    const Rect& edit = layout.fields[static_cast<std::size_t>(field)].edit;
    // Without the clipping, an edit wider than the viewport could never count as visible.
    const int width = std::min(edit.Width(), layout.viewport.cx);
    const int height = std::min(edit.Height(), layout.viewport.cy);
    const int x = origin.x + edit.left;
    const int y = origin.y + edit.top;
    return Rect{x, y, x + width, y + height};
}

}  // namespace

bool IsEditFullyVisible(const RecordFormLayout& layout, int field, Point origin) {
    if (field < 0 || field >= static_cast<int>(layout.fields.size())) {
        // An index outside the fields counts as visible, so nothing is scrolled for it.
        return true;
    }
    const Rect r = ClippedEdit(layout, field, origin);
    return r.left >= 0 && r.top >= 0 && r.right <= layout.viewport.cx && r.bottom <= layout.viewport.cy;
}

Point ScrollEditIntoView(const RecordFormLayout& layout, int field, Point origin) {
    if (field < 0 || field >= static_cast<int>(layout.fields.size())) {
        return origin;
    }
    const Rect r = ClippedEdit(layout, field, origin);
    // The clipped edit is no larger than the viewport, so correcting one edge cannot push the
    // opposite one out. With a viewport of 300 and an edit from 280 to 360, the origin moves from
    // 0 to -60.
    if (r.left < 0) {
        origin.x -= r.left;
    } else if (r.right > layout.viewport.cx) {
        origin.x -= r.right - layout.viewport.cx;
    }
    if (r.top < 0) {
        origin.y -= r.top;
    } else if (r.bottom > layout.viewport.cy) {
        origin.y -= r.bottom - layout.viewport.cy;
    }
    return ClampGridOrigin(layout, origin);
}

Point ClampGridOrigin(const RecordFormLayout& layout, Point origin) {
    // A grid of 500 in a viewport of 300 may move between -200 and 0. A grid that fits gets 0 as
    // both limits, and the min also keeps the lower limit from exceeding the upper, which
    // std::clamp requires.
    const int minX = std::min(0, layout.viewport.cx - layout.grid.cx);
    const int minY = std::min(0, layout.viewport.cy - layout.grid.cy);
    return Point{std::clamp(origin.x, minX, 0), std::clamp(origin.y, minY, 0)};
}

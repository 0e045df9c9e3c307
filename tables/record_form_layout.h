#pragma once
// The record form's geometry without widgets: where each field's label and edit stand in the field grid, how
// big the grid, its viewport, the frame and the dialog are, which field a navigation key moves to, and where
// the grid stands inside its viewport when an edit is scrolled into view or the grid is dragged.
//
// All sizes are pixels. Grid coordinates start at the grid's top left; the grid's origin is its top left in
// viewport coordinates, never positive, and clamped so that the grid always covers the whole viewport.

#include <string>
#include <string_view>
#include <vector>

#include "platform/api/geometry.h"

class CDbfFieldList;

// Measures texts in the record form's field font.
class RecordFormMeasurer {
public:
    virtual ~RecordFormMeasurer() = default;
    // The extent of the GBK text.
    virtual Size TextExtent(std::string_view text) = 0;
    // The font's text height.
    virtual int TextHeight() = 0;
};

struct RecordFieldPlace {
    Rect label;  // grid pixels; the label's height is its text's, centred in the row
    Rect edit;   // grid pixels; one row high
    int row = 0;
};

struct RecordFormLayout {
    std::vector<RecordFieldPlace> fields;
    int rowHeight = 0;
    int units = 0;     // column units the rows were flowed for (1 to 6; 0 without fields)
    int unit = 0;      // one column unit's width
    Size largestPane;  // 3/4 of the screen less the button column
    Size grid;
    Size viewport;  // the smaller of the grid and the largest pane, each way
    bool dragEnabled = false;
    Size frame;     // viewport + 14 each way, at least as high as the button column
    Size buttonSize;
    int buttonCount = 0;
    Size client;  // frame + 21 + a button's width, by frame + 14

    // The buttons' column: the k-th visible button's rectangle.
    Rect ButtonRect(int k) const;
    Rect FrameRect() const { return Rect{7, 7, 7 + frame.cx, 7 + frame.cy}; }
    Rect ViewportRect() const { return Rect{14, 14, 14 + viewport.cx, 14 + viewport.cy}; }
    // A readable listing of everything above, one line per field.
    std::string Dump() const;
};

// Lays out the fields for a screen of the size with buttonCount visible buttons of buttonSize;
// minimumLabelChars "A" characters give the narrowest label column.
RecordFormLayout LayOutRecordForm(const CDbfFieldList& fields, RecordFormMeasurer& measurer, Size screen,
                                  Size buttonSize, int buttonCount, int minimumLabelChars);

// The keys the field grid navigates by (virtual keys).
enum class GridKey { Enter, Right, Left, Up, Down, CtrlHome, CtrlEnd };

// The field the key moves the focus to from field `from`, or -1 when it does not move.
int NavigateGrid(const RecordFormLayout& layout, int from, GridKey key);

// Whether the edit, clipped to the viewport's size, lies inside the viewport with the grid at origin.
bool IsEditFullyVisible(const RecordFormLayout& layout, int field, Point origin);
// The grid's origin moved just enough to show the edit (clipped to the viewport's size), then clamped.
Point ScrollEditIntoView(const RecordFormLayout& layout, int field, Point origin);
// The origin clamped so that the grid covers the whole viewport.
Point ClampGridOrigin(const RecordFormLayout& layout, Point origin);

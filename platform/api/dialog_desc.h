// Dialog layouts as data: each dialog declares its controls with their ids, kinds, styles, positions in
// dialog units and initial texts in a DialogDesc, in place of a resource template. A Dialog (dialog.h) runs
// its logic on such a description; the platform renders any description as a real window.
//
// Dialog units: x and cx in quarters of the dialog font's average character width, y and cy in eighths of its
// height, as the system's dialog templates measure them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/api/geometry.h"

// The traditional ids of the standard buttons.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
// Static controls that nobody addresses share this id.
inline constexpr int IDC_STATIC = -1;

enum class ControlKind {
    Static,       // a text label
    Icon,         // a picture static showing an icon or bitmap resource (text = resource name)
    GroupBox,     // a frame with a caption around other controls
    Edit,         // single or multi-line edit
    PushButton,   // a push button; IDOK and IDCANCEL are the dialog's default and cancel buttons
    CheckBox,     // a check box (three states with kStyleThreeState)
    RadioButton,  // an automatic radio button; kStyleGroup starts a new group
    OwnerButton,  // a push button whose face its control object (or the dialog) paints
    OwnerStatic,  // a static that its control object paints (separator lines, samples)
    ComboBox,     // drop-down (editable) or drop-list (kStyleDropList)
    ListBox,
    CheckListBox,  // a list box with a check box before every item
    Spin,          // up and down arrows, tied to a buddy edit
    Tab,           // tab headers; each page shows its own controls
    TreeView,
    Progress
};

// Style bits; each applies to the kinds named.
inline constexpr std::uint32_t kStyleTabStop = 1u << 0;           // any: reachable with Tab
inline constexpr std::uint32_t kStyleGroup = 1u << 1;             // any: starts a group (radio buttons)
inline constexpr std::uint32_t kStyleDisabled = 1u << 2;          // any
inline constexpr std::uint32_t kStyleHidden = 1u << 3;            // any
inline constexpr std::uint32_t kStyleBorder = 1u << 4;            // edit, static, list
inline constexpr std::uint32_t kStyleMultiLine = 1u << 5;         // edit
inline constexpr std::uint32_t kStylePassword = 1u << 6;          // edit
inline constexpr std::uint32_t kStyleReadOnly = 1u << 7;          // edit
inline constexpr std::uint32_t kStyleAutoHScroll = 1u << 8;       // edit, combo
inline constexpr std::uint32_t kStyleWantReturn = 1u << 9;        // multi-line edit: Enter makes a new line
inline constexpr std::uint32_t kStyleDefault = 1u << 10;          // push button: the default button
inline constexpr std::uint32_t kStyleDropList = 1u << 11;         // combo: no edit part
inline constexpr std::uint32_t kStyleOwnerDrawItems = 1u << 12;   // combo, list: items painted by their owner
inline constexpr std::uint32_t kStyleThreeState = 1u << 13;       // check box
inline constexpr std::uint32_t kStyleVScroll = 1u << 14;          // multi-line edit, list
inline constexpr std::uint32_t kStyleSort = 1u << 15;             // combo, list: items kept sorted
inline constexpr std::uint32_t kStyleRight = 1u << 16;            // static: right-aligned text
inline constexpr std::uint32_t kStyleCenter = 1u << 17;           // static: centred text
inline constexpr std::uint32_t kStyleSpinHorizontal = 1u << 18;   // spin: left and right arrows
inline constexpr std::uint32_t kStyleSpinNoThousands = 1u << 19;  // spin: buddy text without separators
inline constexpr std::uint32_t kStylePixels = 1u << 20;           // any: rect is in pixels, not dialog units

struct ControlDesc {
    int id = IDC_STATIC;
    ControlKind kind = ControlKind::Static;
    std::string text;  // GBK: caption, label or initial edit text
    Rect rect;         // dialog units (left, top, right, bottom) unless kStylePixels
    std::uint32_t style = 0;
    int buddy = 0;  // spin: the edit it writes its position into (0: none)
    int limit = 0;  // edit: the most bytes the user may type (0: no limit)
    // List: the height of each item in pixels (0: as the list's font needs). Owner-drawn lists measure
    // their items themselves.
    int itemHeight = 0;
    // The owner static this control stands in (0: the dialog itself). Its rectangle is then in pixels of
    // that item, which clips it and carries it along when it moves; the pane is created before its controls.
    int pane = 0;
};

// A control from its position and size, as templates give them.
inline ControlDesc MakeControl(ControlKind kind, int id, std::string text, int x, int y, int cx, int cy,
                               std::uint32_t style = 0) {
    ControlDesc desc;
    desc.id = id;
    desc.kind = kind;
    desc.text = std::move(text);
    desc.rect = Rect{x, y, x + cx, y + cy};
    desc.style = style;
    return desc;
}

struct DialogDesc {
    int resourceId = 0;
    std::string caption;     // GBK
    bool hasCaption = true;  // false: a borderless box without a title bar
    std::string fontFace;    // GBK face name, e.g. the Song face; mapped through the font substitution table
    int fontPoints = 9;
    Size size;  // dialog units
    bool centred = true;
    std::vector<ControlDesc> controls;

    const ControlDesc* Find(int id) const;
};

// The dialog font's base units in pixels: the average character width and the character height.
struct DialogBaseUnits {
    int cx = 6;
    int cy = 12;
};

// Dialog units to pixels, rounded to the nearest pixel as the system maps dialog rectangles.
Rect DialogUnitsToPixels(const Rect& r, DialogBaseUnits base);
Size DialogUnitsToPixels(Size s, DialogBaseUnits base);

#pragma once
// The gradient dialogs of the print-code pickers: the colour gradient of characters or of a rectangle fill
// (160), the gradient border presets (175) and the custom gradient border (174), with the two swatches that
// preview them. Each builds a parameter text that its caller reads after OK.

#include <array>
#include <string>
#include <vector>

#include "controls/button_grid_dlg.h"
#include "controls/flat_button.h"
#include "formatter/gradient_picture.h"
#include "platform/api/dialog.h"
#include "printing/preset_list_dlg.h"
#include "printing/print_code_sample.h"

inline constexpr int IDD_GRADIENT_FILL = 160;
inline constexpr int IDD_GRADIENT_BORDER = 174;
inline constexpr int IDD_BORDER_PRESET = 175;
inline constexpr int IDC_GRADIENT_DIRECTION = 1098;
inline constexpr int IDC_GRADIENT_SWATCH = 1076;
inline constexpr int IDC_COLOR_TABLE = 1075;
inline constexpr int IDC_BORDER_WIDTH_SPIN = 1036;
inline constexpr int IDC_BORDER_WIDTH = 1037;
inline constexpr int IDC_BORDER_SAME_DIRECTION = 1105;
inline constexpr int IDC_BORDER_VERTICAL_REVERSED = 1106;
inline constexpr int IDC_BORDER_REVERSED = 1107;
inline constexpr int IDC_BORDER_MIRRORED = 1118;
inline constexpr int IDC_SLOT_FIRST = 1108;
inline constexpr int kGradientSlots = 8;

// The uses of the gradient fill dialog.
enum GradientUse { kGradientForeground = 0, kGradientBackground = 1, kGradientRectFill = 2 };

// A colour slot holds a colour or kNoColor.
using GradientSlots = std::array<ColorRef, kGradientSlots>;

// ",(r,g,b)" for every filled slot, in slot order, and the number of them.
int AppendSlotColors(const GradientSlots& slots, std::string& text);
// The border flags of the four check boxes: 1000 x vertical sides reversed + 100 x mirrored + 10 x reversed +
// 1 x opposite sides alike.
int BorderFlags(bool sameDirection, bool verticalReversed, bool reversed, bool mirrored);
// The label of a preset list item: "A:" + label for the first 26 positions of its group, the bare label after.
std::string PresetItemText(int position, std::string_view label);

// A gradient over the whole control; a plain static with fewer than two colours.
class CGradientSwatchStatic : public DialogControl {
public:
    void OnPaint(DeviceContext& dc) override;

    int m_direction = 0;
    int m_count = 0;
    std::array<ColorRef, kGradientSlots> m_colors{};

private:
    CCtPic m_picture;
};

// A gradient border inside the control on the button face; a plain static with fewer than two colours.
class CColorTableStatic : public DialogControl {
public:
    void OnPaint(DeviceContext& dc) override;

    int m_width = 0;  // mm
    int m_flags = 0;
    int m_count = -1;
    std::array<ColorRef, kGradientSlots> m_colors{};

private:
    CCtPic m_picture;
};

// The eight colour buttons 1108-1115 of the two custom gradient dialogs: a click runs the colour dialog; OK
// puts the colour into the slot, Cancel empties slots 3 to 8 and keeps 1 and 2. Faces show the slot's colour,
// an empty slot as a hollow square crossed by both diagonals.
class CGradientSlotsDlg : public CButtonGridDlg {
public:
    CGradientSlotsDlg(DialogDesc desc, GradientSlots slots, MessageTarget* parent);

    bool OnInitDialog() override;

    const GradientSlots& Slots() const { return m_slots; }
    const std::string& GetText() const { return m_text; }

protected:
    // Called after a slot changed.
    virtual void Refresh() = 0;

    GradientSlots m_slots;
    std::string m_text;

private:
    void OnSlot(int slot);

    std::array<CFlatButton, kGradientSlots> m_buttons;
};

class CGradientFillDlg : public CGradientSlotsDlg {
public:
    explicit CGradientFillDlg(int use, MessageTarget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;

    // Builds the text from the direction and the filled slots; false without a direction or with fewer than
    // two colours.
    bool BuildText();
    const std::string& SampleLine() const { return m_sample.m_sample[0]; }
    const CGradientSwatchStatic& Swatch() const { return m_swatch; }

private:
    void Refresh() override;

    int m_use;
    CCodeSampleStatic m_sample;
    CGradientSwatchStatic m_swatch;
};

// The width edit, its spin and the four check boxes that the two border dialogs share.
struct BorderOptions {
    static void Add(DialogDesc& d, int x, int y);
    // The width as atoi reads it, clamped to 1-100 mm.
    static int Width(const Dialog& dialog);
    static int Flags(const Dialog& dialog);
    // A spin step: the up arrow adds 1, the down arrow subtracts 1; clamped to 1-100.
    static void Step(Dialog& dialog);
};

class CGradientBorderDlg : public CGradientSlotsDlg {
public:
    explicit CGradientBorderDlg(MessageTarget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;

    // flags "," width then ",(r,g,b)" for each filled slot; false with fewer than two colours.
    bool BuildText();
    const CColorTableStatic& Table() const { return m_table; }

private:
    void Refresh() override;

    bool m_opened = false;
    CColorTableStatic m_table;
};

class CBorderPresetDlg : public Dialog {
public:
    explicit CBorderPresetDlg(MessageTarget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;

    // flags "," width "," preset position; false without a selection.
    bool BuildText();
    const std::string& GetText() const { return m_text; }
    const CColorTableStatic& Table() const { return m_table; }

private:
    void Refresh();

    bool m_opened = false;
    std::string m_text;
    CColorTableStatic m_table;
};

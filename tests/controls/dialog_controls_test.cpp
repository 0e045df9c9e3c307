/*
 * Runs the small dialog controls inside one test dialog and looks at them from outside: their
 * texts, selections, notifications and recorded drawing. The dialog attaches its control members
 * to the items, logs what they report and checks kValue when it loses the focus. A fake view plays
 * the user, while scripted message boxes and colour dialogs give prepared answers and record what
 * was shown. The fixture opens the view and stores a valid value first, so a test that leaves
 * kValue alone can move the focus without a message.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "platform/testing/fake_dialog_driver.h"
#include "platform/testing/scripted_dialogs.h"
#include "controls/bitmap_resources.h"
#include "controls/bmp_button.h"
#include "controls/color_combo_box.h"
#include "controls/control_messages.h"
#include "controls/focus_return_button.h"
#include "controls/named_colors.h"
#include "controls/separator_line.h"
#include "controls/value_edit.h"

namespace {

constexpr int kValue = 400;
constexpr int kNumber = 401;
constexpr int kColor = 402;
constexpr int kBmp = 403;
constexpr int kLineH = 404;
constexpr int kLineV = 405;

// A dialog that checks kValue on focus loss, with a focus-returning Cancel button.
class ControlsDialog : public Dialog {
public:
    ControlsDialog() : Dialog(Desc()) {
        // kBmp is not attached here; the bitmap test attaches its own button through AutoLoad.
        SubclassDlgItem(kValue, value);
        SubclassDlgItem(kNumber, number);
        SubclassDlgItem(kColor, color);
        SubclassDlgItem(IDCANCEL, cancel);
        SubclassDlgItem(kLineH, lineH);
        SubclassDlgItem(kLineV, lineV);
        // An empty string means valid. Text without leading digits reads as 0 tenths, so "abc"
        // fails the same way as a zero.
        SetFocusCheck(kValue, [this] { return value.GetTenths() > 0 ? std::string() : std::string("bad"); });
        // m_bWriting is set while the control writes its own text, which lets a parent tell such a
        // change from typing.
        OnCommand(kValue, Notify::Changed, [this] { changes += value.m_bWriting ? "own " : "user "; });
        OnMessage(PressReturnKeyMessage(), [this](const Message& m) {
            returns += m.wParam == number.WindowHandle() ? 1 : 0;
            return 0;
        });
    }
    // The check is switched off before the base class closes the dialog, so an invalid kValue
    // cannot raise its message on the way out.
    void OnCancel() override {
        ValidationSwitch() = 0;
        Dialog::OnCancel();
    }
    static DialogDesc Desc() {
        using K = ControlKind;
        DialogDesc d;
        d.size = {200, 150};
        d.controls = {
            MakeControl(K::Edit, kValue, "", 5, 5, 60, 12, kStyleTabStop),
            MakeControl(K::Edit, kNumber, "", 5, 20, 60, 12, kStyleTabStop),
            MakeControl(K::ComboBox, kColor, "", 5, 35, 80, 80,
                        kStyleTabStop | kStyleDropList | kStyleOwnerDrawItems),
            MakeControl(K::OwnerButton, kBmp, "GO", 100, 5, 40, 30, kStyleTabStop),
            MakeControl(K::OwnerStatic, kLineH, "", 5, 120, 100, 4),
            MakeControl(K::OwnerStatic, kLineV, "", 150, 60, 4, 50),
            MakeControl(K::PushButton, IDOK, "OK", 100, 130, 40, 14, kStyleTabStop),
            MakeControl(K::PushButton, IDCANCEL, "Cancel", 150, 130, 40, 14, kStyleTabStop),
        };
        return d;
    }
    CValueEdit value;
    CNumberEdit number;
    CColorComboBox color;
    CFocusReturnButton cancel;
    CSeparatorLine lineH;
    CSeparatorLine lineV;
    std::string changes;
    int returns = 0;
};

class DialogControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_view.Open();
        // 100 tenths put "10 毫米" into the edit, which passes the check. The write itself logs "own
        // ", so the log is emptied after it.
        m_dialog.value.SetTenthMM(100);
        m_dialog.changes.clear();
    }
    ScriptedMessageBoxes m_boxes;
    ControlsDialog m_dialog;
    // Declared after m_dialog because it is built from it, and so destroyed before it.
    FakeDialogView m_view{m_dialog};
};

TEST_F(DialogControlsTest, ValueEditWritesTenthsAndIntegersOnlyWhenTheTextChanges) {
    struct Case {
        int tenths;
        const char* text;
    };
    // The bytes after the blank are the unit in GBK, two bytes a character. A whole number is
    // written without a decimal: 2100 gives "210", 2105 gives "210.5".
    for (Case c : {Case{2100, "210 \xba\xc1\xc3\xd7"}, Case{2105, "210.5 \xba\xc1\xc3\xd7"},
                   Case{5, "0.5 \xba\xc1\xc3\xd7"}}) {
        m_dialog.value.SetTenthMM(c.tenths);
        EXPECT_EQ(m_dialog.GetDlgItemText(kValue), c.text);
        // The selection counts bytes: "210 " and the four unit bytes make 0 to 8.
        EXPECT_EQ(m_dialog.GetSel(kValue), (std::pair{0, static_cast<int>(std::string(c.text).size())}));
        EXPECT_EQ(m_dialog.value.GetTenths(), c.tenths);
    }
    EXPECT_EQ(m_dialog.changes, "own own own ");
    m_dialog.changes.clear();
    m_dialog.value.SetTenthMM(5);  // same text: no write, no change notification
    // The first call replaces "0.5" and its unit and logs one "own "; the second finds the text
    // already there.
    m_dialog.value.SetInt(12);
    m_dialog.value.SetInt(12);
    EXPECT_EQ(m_dialog.changes, "own ");
    EXPECT_EQ(m_dialog.value.GetInt(), 12);
    // If the flag stayed set, the typing below would be logged as "own ".
    EXPECT_EQ(m_dialog.value.m_bWriting, 0);
    m_view.Type(kValue, "7");
    EXPECT_EQ(m_dialog.changes, "own user ");
}

TEST(ValueEdit, ReadsTenthsFromTheLeadingDigits) {
    struct Case {
        const char* text;
        int tenths;
    };
    // Only the first decimal counts and the rest is cut off, not rounded: "210.56" gives 2105. A
    // sign, blank or point in front gives 0. Too large a number stops at 2147483640, the largest
    // multiple of ten that fits an int.
    const Case cases[] = {{"210.56", 2105}, {"210", 2100}, {"abc", 0}, {"12.5 \xba\xc1\xc3\xd7", 125},
                          {"7.", 70},       {"7.x", 70},   {"-5", 0},  {" 5", 0},
                          {"", 0},          {".5", 0},     {"0.1", 1}, {"99999999999", 2147483640}};
    for (const Case& c : cases) {
        EXPECT_EQ(ParseTenths(c.text), c.tenths) << c.text;
    }
    // Unlike ParseTenths, AtoI accepts a leading blank and a sign; too large a number stops at the
    // largest int.
    EXPECT_EQ(AtoI(" -12abc"), -12);
    EXPECT_EQ(AtoI(""), 0);
    EXPECT_EQ(AtoI("99999999999"), 2147483647);
}

TEST_F(DialogControlsTest, ClickingIntoAValueEditSelectsItAll) {
    // The focus starts elsewhere and the selection is a bare caret, so the full selection
    // afterwards can only come from the press.
    m_view.Focus(kNumber);
    m_dialog.SetSel(kValue, 1, 1);
    m_view.Press(kValue);
    EXPECT_EQ(m_dialog.GetFocusId(), kValue);
    EXPECT_EQ(m_dialog.GetSel(kValue), (std::pair{0, 7}));  // all of "10 毫米"
}

TEST_F(DialogControlsTest, NumberEditEmptiesForZeroAndReportsEnter) {
    // Zero is shown as an empty edit, and an empty edit reads back as zero.
    m_dialog.number.SetInt(0);
    EXPECT_EQ(m_dialog.GetDlgItemText(kNumber), "");
    EXPECT_EQ(m_dialog.number.GetInt(), 0);
    m_dialog.number.SetInt(-3);
    EXPECT_EQ(m_dialog.number.GetInt(), -3);
    m_view.Focus(kNumber);
    m_view.Key(VK_RETURN);
    EXPECT_EQ(m_dialog.returns, 1);
    EXPECT_FALSE(m_view.HasEnded());  // Enter went to the parent, not to OK
}

TEST_F(DialogControlsTest, FocusReturnButtonSuspendsTheCheckWhileHeld) {
    m_view.Type(kValue, "abc");  // invalid
    // Pressing Cancel takes the focus from an invalid edit, which would normally show the message.
    // The button holds the check off as long as it is down.
    m_view.Press(IDCANCEL);
    EXPECT_TRUE(m_boxes.Shown().empty());
    EXPECT_EQ(m_dialog.GetFocusId(), IDCANCEL);
    m_view.Release(IDCANCEL, false);  // released outside: no click, the focus goes back
    EXPECT_EQ(m_dialog.GetFocusId(), kValue);
    // The check must be on again once the button is released, or later focus changes would go
    // unchecked.
    EXPECT_EQ(m_dialog.ValidationSwitch(), 1);
    EXPECT_FALSE(m_view.HasEnded());

    m_view.Click(IDCANCEL);  // a full click closes without a message and without moving the focus
    EXPECT_TRUE(m_view.HasEnded());
    EXPECT_EQ(m_view.Result(), IDCANCEL);
    EXPECT_EQ(m_dialog.GetFocusId(), IDCANCEL);
    EXPECT_TRUE(m_boxes.Shown().empty());

    // Without the suspension the same move to the button is checked.
    ScriptedMessageBoxes boxes;
    boxes.Answer(DialogAnswer::kOk);
    ControlsDialog plain;
    FakeDialogView view(plain);
    view.Open();
    view.Type(kValue, "abc");
    // OK is an ordinary button, so the check runs as kValue loses the focus: "abc" reads as 0, one
    // message appears and the focus returns to the edit.
    view.Click(IDOK);
    EXPECT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(plain.GetFocusId(), kValue);
}

TEST(NamedColors, TableInItsOrder) {
    ASSERT_EQ(theNamedColors.size(), 32u);
    EXPECT_STREQ(theNamedColors[0].name, "\xba\xda\xc9\xab");
    EXPECT_EQ(theNamedColors[0].color, MakeRgb(0, 0, 0));
    EXPECT_STREQ(theNamedColors[12].name, "\xba\xec\xc9\xab");
    EXPECT_EQ(theNamedColors[12].color, 0x0000FFu);  // red in the low byte
    EXPECT_EQ(theNamedColors[17].color, MakeRgb(88, 48, 224));
    EXPECT_EQ(theNamedColors[31].color, MakeRgb(96, 96, 96));
}

TEST_F(DialogControlsTest, ColorComboSelectsNamedAutomaticAndDefinedColours) {
    CColorComboBox& combo = m_dialog.color;
    combo.FillColors(MakeRgb(0, 0, 255));
    // The 32 named colours come first, then automatic at 32 and the defined colour at 33. Blue is
    // a named colour, so its own entry 9 is selected.
    EXPECT_EQ(m_dialog.GetCount(kColor), 34);
    EXPECT_EQ(m_dialog.GetItemString(kColor, 32), "\xd7\xd4\xb6\xaf");
    EXPECT_EQ(m_dialog.GetItemString(kColor, 33), "\xb6\xa8\xd2\xe5");
    EXPECT_EQ(m_dialog.GetCurSel(kColor), 9);
    combo.SetColor(CColorComboBox::kAutomatic);
    EXPECT_EQ(m_dialog.GetCurSel(kColor), 32);
    combo.SetColor(CColorComboBox::kNotSet);
    EXPECT_EQ(combo.GetColor(), CColorComboBox::kAutomatic);
    // A colour that is not in the table selects the defined entry.
    combo.SetColor(MakeRgb(1, 2, 3));
    EXPECT_EQ(m_dialog.GetCurSel(kColor), 33);

    // The defined colour shows in the last item's swatch; "自动" has none.
    RecordingDevice device;
    m_dialog.PaintListItem(kColor, 33, device.DC(), Rect{0, 0, 120, 16}, 0);
    EXPECT_NE(device.Dump().find("brush=solid #010203"), std::string::npos) << device.Dump();
    device.Clear();
    m_dialog.PaintListItem(kColor, 32, device.DC(), Rect{0, 0, 120, 16}, ODS_SELECTED);
    EXPECT_EQ(device.Dump().find("brush=solid"), std::string::npos) << device.Dump();
    EXPECT_NE(device.Dump().find("color=#FFFFFF"), std::string::npos);  // highlight text
    Size measured = m_dialog.MeasureListItem(kColor, 0);
    EXPECT_EQ(measured.cx, 24 + 50);  // two Chinese characters of the 12-pixel fake font

    ScriptedColorDialogs colours;
    // The answers are used in order: the first pick of item 33 is cancelled, the second one
    // chooses a colour.
    colours.Cancel();
    colours.Choose(MakeRgb(10, 20, 30));
    combo.SetColor(MakeRgb(255, 0, 0));
    m_view.Pick(kColor, 33);  // "定义", cancelled: the current colour is reselected
    EXPECT_EQ(m_dialog.GetCurSel(kColor), 12);
    EXPECT_EQ(combo.GetColor(), MakeRgb(255, 0, 0));
    m_view.Pick(kColor, 33);
    EXPECT_EQ(combo.GetColor(), MakeRgb(10, 20, 30));
    ASSERT_EQ(colours.Shown().size(), 2u);
    EXPECT_EQ(colours.Shown()[0].flags, CC_ANYCOLOR | CC_FULLOPEN);
    // The dialog starts from black, although the combo held red at that moment.
    EXPECT_EQ(colours.Shown()[0].initial, 0u);
    m_view.Pick(kColor, 32);
    EXPECT_EQ(combo.GetColor(), CColorComboBox::kAutomatic);
    m_view.Pick(kColor, 2);
    EXPECT_EQ(combo.GetColor(), MakeRgb(0, 128, 0));
    // Picking the automatic or a named entry must not open the colour dialog; an opening without a
    // prepared answer would be counted here.
    EXPECT_EQ(colours.Unexpected(), 0);
}

TEST_F(DialogControlsTest, ColorComboNotSetDrawsNothing) {
    RecordingDevice device;
    // FillColors was not called here, so the combo has no colours even though the list has an
    // item. It must then paint nothing and measure zero.
    m_dialog.AddString(kColor, "x");
    m_dialog.PaintListItem(kColor, 0, device.DC(), Rect{0, 0, 120, 16}, 0);
    EXPECT_EQ(device.Dump(), "");
    EXPECT_EQ(m_dialog.MeasureListItem(kColor, 0), (Size{0, 0}));
}

// Returns the first blit of a dump, or an empty string if nothing was blitted. Searching with
// rfind from position 0 matches only at the start of a line.
std::string BlitLine(const std::string& dump) {
    std::istringstream in(dump);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("blit", 0) == 0) {
            return line;
        }
    }
    return {};
}

TEST_F(DialogControlsTest, BmpButtonWithOnlyAnUpBitmapShowsItForEveryState) {
    RegisterBitmapResource("GOU", Bitmap(16, 16, PixelFormat::Rgb32, MakeRgb(0, 0, 255)));
    CBmpButton button;
    EXPECT_TRUE(button.AutoLoad(kBmp, m_dialog));  // "GO" + "U"; no down, focus or disabled bitmap
    EXPECT_TRUE(button.m_bitmapSel.IsEmpty());
    // 40 x 30 dialog units are 60 x 45 pixels: the 16 x 16 bitmap is centred at (22, 14).
    std::string up = BlitLine(m_view.Paint(kBmp));
    EXPECT_NE(up.find("blit (22,14)-(38,30)"), std::string::npos) << up;
    // The up bitmap stands in for the missing pressed one and moves by one pixel each way: (22,
    // 14) becomes (23, 15).
    m_view.Press(kBmp);
    std::string down = BlitLine(m_view.LastPaint(kBmp));
    EXPECT_NE(down.find("blit (23,15)-(39,31)"), std::string::npos) << down;
    m_view.Release(kBmp, true);
    m_dialog.EnableItem(kBmp, false);
    EXPECT_NE(BlitLine(m_view.Paint(kBmp)).find("blit (22,14)-(38,30)"), std::string::npos);

    // Failing on the first bitmap leaves the button empty, although one was loaded before. Failing
    // on the second, below, still keeps the first.
    EXPECT_FALSE(button.LoadBitmaps("missing"));
    EXPECT_TRUE(button.m_bitmap.IsEmpty());
    EXPECT_FALSE(button.LoadBitmaps("GOU", "missing"));
    EXPECT_FALSE(button.m_bitmap.IsEmpty());
    EXPECT_TRUE(button.LoadBitmaps(IDB_GOTO_LAST_EDIT));
    button.m_tipText = "\xb5\xbd\xc9\xcf\xb4\xce\xd0\xde\xb8\xc4\xba\xf3\xce\xbb\xd6\xc3";
    const char* tip = nullptr;
    // wParam carries the address of the caller's pointer, which the button fills in; the result 1
    // says that it did.
    EXPECT_EQ(button.HandleMessage(Message{NeedTipTextMessage(), reinterpret_cast<std::uintptr_t>(&tip), 0}),
              1);
    // The same pointer comes back, not a copy, so the text must live as long as the tip may be
    // shown.
    EXPECT_EQ(tip, button.m_tipText);
}

TEST_F(DialogControlsTest, SeparatorLinesFollowTheirShape) {
    // The longer side decides the direction. The items are 100 x 4 and 4 x 50 units at 1.5 pixels
    // a unit, and the line runs through the middle of the 6-pixel side.
    std::string h = m_view.Paint(kLineH);  // 150 x 6 pixels: a line at y = 3 and a white one below
    EXPECT_NE(h.find("path M(0,3) L(150,3) pen=solid/1/#5C5C5C"), std::string::npos) << h;
    EXPECT_NE(h.find("path M(0,4) L(150,4) pen=solid/1/#FFFFFF"), std::string::npos) << h;
    std::string v = m_view.Paint(kLineV);  // 6 x 75 pixels
    EXPECT_NE(v.find("path M(3,0) L(3,75) pen=solid/1/#5C5C5C"), std::string::npos) << v;
    EXPECT_NE(v.find("path M(4,0) L(4,75) pen=solid/1/#FFFFFF"), std::string::npos) << v;
}

}  // namespace

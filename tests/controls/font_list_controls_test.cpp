// The type-ahead list and the font-name combo: which item a key letter names, the "CharChangeSel" report, and
// the installed families the combo lists in each mode (names a settings slot can hold, each resolved by the
// font engine), with the case-insensitive prefix search the print font dialog checks faces with.

#include <gtest/gtest.h>

#include "controls/control_messages.h"
#include "controls/font_name_combo_box.h"
#include "controls/type_ahead_list_box.h"
#include "platform/api/graphics.h"
#include "platform/api/key_state.h"
#include "platform/testing/fake_dialog_driver.h"
#include "platform/testing/fake_font_engine.h"
#include "platform/testing/recording_device.h"

namespace {

constexpr int kList = 500;
constexpr int kCombo = 501;

class ListDialog : public Dialog {
public:
    ListDialog() : Dialog(Desc()) {
        SubclassDlgItem(kList, list);
        SubclassDlgItem(kCombo, combo);
        OnMessage(CharChangeSelMessage(), [this](const Message& m) {
            reports.push_back(static_cast<int>(m.wParam));
            return 1;
        });
    }
    static DialogDesc Desc() {
        DialogDesc d;
        d.size = {200, 150};
        d.controls = {
            MakeControl(ControlKind::ListBox, kList, "", 5, 5, 80, 100, kStyleTabStop),
            MakeControl(ControlKind::ComboBox, kCombo, "", 100, 5, 80, 100, kStyleTabStop | kStyleSort),
        };
        return d;
    }
    CTypeAheadListBox list;
    CFontNameComboBox combo;
    std::vector<int> reports;
};

std::vector<std::string> Items(const Dialog& dialog, int id) {
    std::vector<std::string> items;
    for (int i = 0; i < dialog.GetCount(id); ++i) {
        items.push_back(dialog.GetItemString(id, i));
    }
    return items;
}

}  // namespace

TEST(TypeAheadListBox, AKeyNamesTheFirstItemWithItsLetterAndAColonOrStop) {
    ListDialog dialog;
    FakeDialogView view(dialog);
    view.Open();
    for (const char* item : {"\xCB\xCE\xCC\xE5", "S:", "s", "Sx", "s.\xCB\xCE", "S:\xCB\xCE\xCC\xE5", "1:one",
                             "a:alpha", "A.second", "\xA3\xD3:full-width"}) {
        dialog.AddString(kList, item);
    }
    struct Case {
        int key;
        int index;
    };
    const Case cases[] = {
        {'s', 4}, {'S', 4}, {'1', 6}, {'a', 7}, {'A', 7}, {'x', -1}, {':', -1}, {'.', -1}, {0xA3, -1}, {0, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindTypeAheadItem(dialog, kList, c.key), c.index) << c.key;
    }

    // Typed, it selects and reports; with Alt the key press does the same; a key without an item does nothing.
    dialog.GotoDlgCtrl(kList);
    view.TypeChar('1');
    EXPECT_EQ(dialog.GetCurSel(kList), 6);
    {
        KeyEventModifiers alt(false, false, true);
        view.Key('S');
    }
    EXPECT_EQ(dialog.GetCurSel(kList), 4);
    view.Key('A');  // without Alt a key press is not a choice
    view.TypeChar('q');
    EXPECT_EQ(dialog.GetCurSel(kList), 4);
    EXPECT_EQ(dialog.reports, (std::vector<int>{6, 4}));
}

TEST(FontNameComboBox, ListsTheFamiliesANameSlotCanHoldAndTheEngineResolves) {
    RecordingGraphics graphics;
    SetGraphics(&graphics);
    auto& fonts = static_cast<FakeFontEngine&>(graphics.Fonts());
    fonts.SetInstalledFamilies({
        {"AR PL UMing CN", "", true},
        {"WenQuanYi Zen Hei", "\xe6\x96\x87\xe6\xb3\x89\xe9\xa9\xbf\xe6\xad\xa3\xe9\xbb\x91", true},  // 文泉驿正黑
        // Sixteen Chinese characters are 32 GBK bytes: the family goes by its own name.
        {"Long Family",
         "\xe4\xb8\x80\xe4\xba\x8c\xe4\xb8\x89\xe5\x9b\x9b\xe4\xba\x94\xe5\x85\xad\xe4\xb8\x83\xe5\x85\xab"
         "\xe4\xb9\x9d\xe5\x8d\x81\xe4\xb8\x80\xe4\xba\x8c\xe4\xb8\x89\xe5\x9b\x9b\xe4\xba\x94\xe5\x85\xad",
         true},
        {"\xeb\x82\x98\xeb\x88\x94\xea\xb3\xa0\xeb\x94\x95", "", true},  // 나눔고딕: no GBK form
        {"@Vertical", "", true},
        {"A Family Name Longer Than Thirty Bytes", "", false},
        {"DejaVu Sans", "", false},
        {"DejaVu Sans", "", false},
    });
    ListDialog dialog;
    FakeDialogView view(dialog);
    view.Open();
    dialog.combo.Fill(FontListMode::kChinese);
    const std::vector<std::string> chinese{"AR PL UMing CN", "Long Family", "\xCE\xC4\xC8\xAA\xE6\xE4\xD5\xFD\xBA\xDA"};
    EXPECT_EQ(Items(dialog, kCombo), chinese);
    dialog.combo.Fill(FontListMode::kAll);
    const std::vector<std::string> all{"AR PL UMing CN", "DejaVu Sans", "Long Family",
                                       "\xCE\xC4\xC8\xAA\xE6\xE4\xD5\xFD\xBA\xDA"};
    EXPECT_EQ(Items(dialog, kCombo), all);
    for (const std::string& name : FontFamilyNames(fonts, FontListMode::kAll)) {
        FontDesc desc;
        desc.faceName = name;
        EXPECT_TRUE(fonts.CreateFont(desc).IsValid()) << name;
    }

    struct Case {
        const char* face;
        int index;
    };
    const Case cases[] = {
        {"dejavu", 1}, {"DEJAVU SANS", 1}, {"", 0}, {"\xCE\xC4\xC8\xAA", 3}, {"\xCE\xC4\xC8", 3},
        {"DejaVu Sans Mono", -1}, {"\xCE\xC5", -1}, {"ar pl uming cn ", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dialog.combo.FindPrefix(c.face), c.index) << c.face;
    }
    // Bytes after a lead byte belong to its character: an ASCII trail byte is no letter.
    EXPECT_FALSE(StartsWithIgnoringCase("\x81\x41", "\x81\x61"));
    EXPECT_TRUE(StartsWithIgnoringCase("\x81\x41x", "\x81\x41X"));
    SetGraphics(nullptr);
}

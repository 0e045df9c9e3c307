// The print font dialog and the preset list as real widgets: the installed families the font list offers
// (each one a name the font engine resolves), arrows moving through the mapping list with its sample, a font's
// letter typed into the list inserting its code, Alt with a letter choosing the font before a button's
// mnemonic, and a preset chosen by its letter; screenshots of both dialogs.

#include <gtest/gtest.h>

#include <QListWidget>

#include <algorithm>

#include "document/zolt_doc.h"
#include "platform/api/font_families.h"
#include "platform/api/graphics.h"
#include "platform/qt/qt_dialog.h"
#include "printing/preset_list_dlg.h"
#include "printing/print_font_dlg.h"
#include "tests/platform_qt/dialog_shot_fixture.h"
#include "tests/platform_qt/system_mouse.h"
#include "textlib/settings_records.h"

namespace {

constexpr char kZenHei[] = "\xCE\xC4\xC8\xAA\xE6\xE4\xD5\xFD\xBA\xDA";  // 文泉驿正黑

class QtPrintFontDialog : public QtDialogShots {
protected:
    void SetUp() override {
        QtDialogShots::SetUp();
        GetDefaultFontNames(theSystemSettings().m_ChineseFonts, 0);
        GetDefaultFontNames(theSystemSettings().m_WesternFonts, 1);
    }
    void TearDown() override {
        theSystemSettings() = m_saved;
        QtDialogShots::TearDown();
    }
    // Opens the dialog on the window and shows it, active when the buttons' mnemonics must be live.
    static void Show(QtDialogWindow& window, bool activate = false) {
        window.OpenDialog();
        window.show();
        if (activate) {
            window.activateWindow();
        }
        Settle();
    }
    static std::string Result(const PrintCodeResult& code) {
        return std::string(code.bytes.data(), static_cast<std::size_t>(std::max(code.length, 0)));
    }

    CSystemSettings m_saved = theSystemSettings();
    CZOLTDoc m_doc;
};

bool Lists(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

TEST_F(QtPrintFontDialog, TheFontListOffersInstalledFamiliesTheEngineResolves) {
    FontEngine& fonts = GetGraphics().Fonts();
    const std::vector<std::string> chinese = FontFamilyNames(fonts, FontListMode::kChinese);
    const std::vector<std::string> all = FontFamilyNames(fonts, FontListMode::kAll);
    // WenQuanYi Zen Hei goes by the Chinese name fontconfig gives it; the Ming face has none.
    EXPECT_TRUE(Lists(chinese, kZenHei));
    EXPECT_FALSE(Lists(chinese, "WenQuanYi Zen Hei"));
    EXPECT_TRUE(Lists(chinese, "AR PL UMing CN"));
    EXPECT_FALSE(Lists(chinese, "DejaVu Sans Mono")) << "covers no Chinese";
    EXPECT_TRUE(Lists(all, "DejaVu Sans Mono"));
    EXPECT_TRUE(Lists(all, kZenHei));
    for (const std::string& name : all) {
        EXPECT_LE(name.size(), 30u);
        FontDesc desc;
        desc.faceName = name;
        desc.height = -20;
        const Font font = fonts.CreateFont(desc);
        ASSERT_TRUE(font.IsValid()) << name;
        if (name == kZenHei) {
            EXPECT_EQ(font.Data()->family, "WenQuanYi Zen Hei");
        }
    }
}

TEST_F(QtPrintFontDialog, KeysMoveThroughTheListAndAFontsLetterInsertsIt) {
    {
        CPrintFontDlg dialog(m_doc, false);
        QtDialogWindow window(dialog);
        Show(window);
        auto* list = qobject_cast<QListWidget*>(window.Widget(IDC_FONT_MAP_LIST));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->count(), 52);
        // The mapping list's rows are 17 pixels high, as its layout gives them.
        EXPECT_EQ(list->visualItemRect(list->item(0)).height(), 17);
        EXPECT_EQ(list->visualItemRect(list->item(1)).top(), list->visualItemRect(list->item(0)).top() + 17);
        EXPECT_TRUE(window.Widget(IDC_FONT_FACE)->isEnabled() == false) << "entry 0 cannot be remapped";
        for (int i = 0; i < 3; ++i) {
            SystemKey(list, Qt::Key_Down, Qt::NoModifier);
        }
        Settle();
        EXPECT_EQ(dialog.GetCurSel(IDC_FONT_MAP_LIST), 3);
        EXPECT_EQ(dialog.GetDlgItemText(IDC_FONT_PRINT_NAME), "H:\xBA\xDA\xCC\xE5");  // H:黑体
        EXPECT_TRUE(window.Widget(IDC_FONT_FACE)->isEnabled());
        Shoot(window, "print_font_dialog.png");
        SystemKey(list, Qt::Key_K, Qt::NoModifier, "k");
        EXPECT_TRUE(window.DialogEnded());
        EXPECT_EQ(dialog.BuiltCode().flags, kPrintCodeChar);
        EXPECT_EQ(Result(dialog.BuiltCode()), "\x91\x82");  // K:楷体
    }

    // Alt+M is the list's: it chooses M:楷繁 before the button "确定对应(&M)" hears its mnemonic.
    {
        CPrintFontDlg dialog(m_doc, false);
        QtDialogWindow window(dialog);
        Show(window, true);
        SystemKey(window.Widget(IDC_FONT_MAP_LIST), Qt::Key_M, Qt::AltModifier, "m");
        EXPECT_TRUE(window.DialogEnded());
        EXPECT_EQ(Result(dialog.BuiltCode()), "\x91\x8F");
    }
    // Elsewhere in the dialog Alt+M is the button's: the mapping is confirmed, no code stored.
    {
        CPrintFontDlg dialog(m_doc, false);
        QtDialogWindow window(dialog);
        Show(window, true);
        SystemKey(window.Widget(IDCANCEL), Qt::Key_M, Qt::AltModifier, "m");
        EXPECT_TRUE(window.DialogEnded());
        EXPECT_EQ(dialog.Result(), IDOK);
        EXPECT_EQ(dialog.BuiltCode().flags, 0u);
    }

    // In the Western list a digit names a font; a letter no font has leaves the dialog open.
    {
        CPrintFontDlg dialog(m_doc, true);
        QtDialogWindow window(dialog);
        Show(window);
        QWidget* list = window.Widget(IDC_FONT_MAP_LIST);
        SystemKey(list, Qt::Key_Z, Qt::NoModifier, "z");
        EXPECT_FALSE(window.DialogEnded());
        SystemKey(list, Qt::Key_3, Qt::NoModifier, "3");
        EXPECT_TRUE(window.DialogEnded());
        EXPECT_EQ(Result(dialog.BuiltCode()), "\x96\x83");
    }
}

TEST_F(QtPrintFontDialog, APresetIsChosenByTypingItsLetter) {
    CPresetListDlg dialog(m_doc, kPresetRectGradient);
    QtDialogWindow window(dialog);
    Show(window);
    QWidget* list = window.Widget(IDC_PRESET_LIST);
    ASSERT_NE(list, nullptr);
    SystemKey(list, Qt::Key_Down, Qt::NoModifier);
    Settle();
    Shoot(window, "preset_list_rect_gradient.png");
    SystemKey(list, Qt::Key_C, Qt::ShiftModifier, "C");
    EXPECT_TRUE(window.DialogEnded());
    EXPECT_EQ(dialog.GetText(), "2");  // 海天一色
}

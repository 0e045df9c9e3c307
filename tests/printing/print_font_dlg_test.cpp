// The print font dialog through the fake dialog driver: a font's letter typed (or with Alt) inserting its code
// at once, the list items and the entries whose face cannot change, combo edits writing the table in place,
// restoring the defaults followed by Cancel or Insert, the faces that become 宋体 when the dialog opens, and a
// changed mapping laying every open document out again, also after Cancel.

#include "printing/print_font_dlg.h"

#include <gtest/gtest.h>

#include "controls/application_services.h"
#include "document/document_hooks.h"
#include "document/zolt_doc.h"
#include "platform/api/key_state.h"
#include "platform/testing/fake_dialog_driver.h"
#include "platform/testing/fake_font_engine.h"
#include "platform/testing/recording_device.h"
#include "printing/print_code_buttons.h"
#include "printing/install_printing_services.h"
#include "printing/print_code_builders.h"
#include "printing/print_code_dlg.h"
#include "views/printing_services.h"

namespace {

constexpr char kSong[] = "\xCB\xCE\xCC\xE5";                            // 宋体
constexpr char kZenHei[] = "\xCE\xC4\xC8\xAA\xE6\xE4\xD5\xFD\xBA\xDA";  // 文泉驿正黑

std::string Result(const PrintCodeResult& code) {
    return std::string(code.bytes.data(), static_cast<std::size_t>(std::max(code.length, 0)));
}

std::string Face(bool western, int entry) {
    CSystemSettings& settings = theSystemSettings();
    return std::string(SlotText((western ? FontNameTable(settings.m_WesternFonts)
                                         : FontNameTable(settings.m_ChineseFonts))[static_cast<std::size_t>(entry)]
                                    .face));
}

void SetFace(bool western, int entry, std::string_view face) {
    CSystemSettings& settings = theSystemSettings();
    SetSlotText((western ? FontNameTable(settings.m_WesternFonts)
                         : FontNameTable(settings.m_ChineseFonts))[static_cast<std::size_t>(entry)]
                    .face,
                face);
}

class PrintFontDlgTest : public ::testing::Test {
protected:
    PrintFontDlgTest() {
        SetGraphics(&m_graphics);
        GetDefaultFontNames(theSystemSettings().m_ChineseFonts, 0);
        GetDefaultFontNames(theSystemSettings().m_WesternFonts, 1);
    }
    ~PrintFontDlgTest() override {
        theSystemSettings() = m_saved;
        SetGraphics(nullptr);
    }
    int Run(bool western, const std::function<void(FakeDialogView&, CPrintFontDlg&)>& script) {
        CPrintFontDlg dialog(m_doc, western);
        m_driver.Queue([&](FakeDialogView& view) { script(view, dialog); });
        const int result = dialog.DoModal();
        m_code = dialog.BuiltCode();
        return result;
    }

    CSystemSettings m_saved = theSystemSettings();
    RecordingGraphics m_graphics;
    FakeDialogDriver m_driver;
    CZOLTDoc m_doc;
    // The code the last run built.
    PrintCodeResult m_code;
};

}  // namespace

TEST_F(PrintFontDlgTest, AFontsLetterInsertsItsCodeAtOnce) {
    struct Case {
        bool western;
        char key;
        bool alt;
        const char* code;  // null: nothing chosen, the dialog stays open
    };
    const Case cases[] = {
        {false, 's', false, "\x91\x80"},  // S:宋体
        {false, 'S', false, "\x91\x80"},
        {false, 'k', false, "\x91\x82"},  // K:楷体
        {false, 'h', true, "\x91\x83"},   // Alt+H: H:黑体
        {false, 'z', false, "\x91\x99"},  // Z:粗圆, entry 25
        {false, '7', false, nullptr},     // no Chinese font has a digit
        {false, '-', false, nullptr},
        {true, '0', false, "\x96\x80"},   // 0:变宽西体0
        {true, 'k', false, "\x96\x8A"},   // K:标准西体
        {true, 'a', true, "\x96\x8B"},    // Alt+A: A:定宽西体A
        {true, 'u', false, "\x96\x98"},   // U:西体符号4
        {true, 'z', false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.key));
        const int result = Run(c.western, [&](FakeDialogView& view, CPrintFontDlg& dialog) {
            EXPECT_EQ(dialog.GetFocusId(), IDC_FONT_MAP_LIST);
            if (c.alt) {
                KeyEventModifiers alt(false, false, true);
                view.Key(std::toupper(c.key));
            } else {
                view.TypeChar(c.key);
            }
            EXPECT_EQ(view.HasEnded(), c.code != nullptr);
            if (!view.HasEnded()) {
                EXPECT_EQ(dialog.GetCurSel(IDC_FONT_MAP_LIST), 0);
                view.Key(VK_ESCAPE);
            }
        });
        if (c.code != nullptr) {
            EXPECT_EQ(result, IDOK);
            EXPECT_EQ(m_code.flags, kPrintCodeChar);
            EXPECT_EQ(Result(m_code), c.code);
        } else {
            EXPECT_EQ(result, IDCANCEL);
            EXPECT_EQ(m_code.flags, 0u);
        }
    }
    // A letter typed without Alt is no key press the list takes: only the character inserts.
    Run(false, [&](FakeDialogView& view, CPrintFontDlg&) {
        view.Key('S');
        EXPECT_FALSE(view.HasEnded());
        view.Key(VK_RETURN);  // Insert: the selected first entry
    });
    EXPECT_EQ(Result(m_code), "\x91\x80");
    // A double click inserts the font clicked.
    Run(false, [&](FakeDialogView&, CPrintFontDlg& dialog) { dialog.UserDoubleClick(IDC_FONT_MAP_LIST, 4); });
    EXPECT_EQ(Result(m_code), "\x91\x84");
}

TEST_F(PrintFontDlgTest, TheListShowsEachFontWithItsFaceAndTheFixedEntriesCannotChange) {
    SetFace(false, 3, "");
    Run(false, [&](FakeDialogView& view, CPrintFontDlg& dialog) {
        EXPECT_EQ(dialog.GetWindowText(), "\xD6\xD0\xCE\xC4\xD7\xD6\xCC\xE5\xD1\xA1\xD4\xF1\xB6\xD4\xBB\xB0\xBF\xF2");
        ASSERT_EQ(dialog.GetCount(IDC_FONT_MAP_LIST), 52);
        EXPECT_EQ(dialog.GetItemString(IDC_FONT_MAP_LIST, 0), "S:\xCB\xCE\xCC\xE5 (\xCB\xCE\xCC\xE5)");  // S:宋体 (宋体)
        EXPECT_EQ(dialog.GetItemString(IDC_FONT_MAP_LIST, 3), "H:\xBA\xDA\xCC\xE5 (\xBF\xD5)");  // H:黑体 (空)
        EXPECT_EQ(dialog.GetItemString(IDC_FONT_MAP_LIST, 51), "\xD7\xD6\xCC\xE5" "52 (\xCB\xCE\xCC\xE5)");
        EXPECT_FALSE(dialog.IsItemEnabled(IDC_FONT_PRINT_NAME));
        EXPECT_EQ(dialog.GetDlgItemText(IDC_FONT_PRINT_NAME), "S:\xCB\xCE\xCC\xE5");
        EXPECT_EQ(dialog.GetDlgItemText(IDC_FONT_FACE), kSong);
        // Code 91 80 and size 92 84 in text order, then the Chinese sample.
        EXPECT_EQ(dialog.SampleLine(), "\x80\x31\x84\x32ZOLT\xD7\xD6\xB1\xED\xB1\xE0\xBC\xAD");
        EXPECT_FALSE(dialog.IsItemEnabled(IDC_FONT_FACE));
        view.Select(IDC_FONT_MAP_LIST, 1);
        EXPECT_TRUE(dialog.IsItemEnabled(IDC_FONT_FACE));
        EXPECT_EQ(dialog.GetDlgItemText(IDC_FONT_FACE), "\xB7\xC2\xCB\xCE_GB2312");  // 仿宋_GB2312
        view.Select(IDC_FONT_MAP_LIST, 3);
        EXPECT_EQ(dialog.GetDlgItemText(IDC_FONT_FACE), "");
        view.Key(VK_ESCAPE);
    });
    EXPECT_EQ(m_code.flags, 0u) << "looking changes nothing";

    Run(true, [&](FakeDialogView& view, CPrintFontDlg& dialog) {
        EXPECT_EQ(dialog.GetWindowText(), "\xCE\xF7\xCE\xC4\xD7\xD6\xCC\xE5\xD1\xA1\xD4\xF1\xB6\xD4\xBB\xB0\xBF\xF2");
        ASSERT_EQ(dialog.GetCount(IDC_FONT_MAP_LIST), 25);
        for (int entry = 0; entry < 25; ++entry) {
            view.Select(IDC_FONT_MAP_LIST, entry);
            const bool fixed = entry == 0 || entry == 10 || (entry >= 21 && entry <= 24);
            EXPECT_EQ(dialog.IsItemEnabled(IDC_FONT_FACE), !fixed) << entry;
            EXPECT_EQ(IsFixedFontEntry(true, entry), fixed) << entry;
            EXPECT_EQ(IsFixedFontEntry(false, entry), entry == 0) << entry;
        }
        view.Select(IDC_FONT_MAP_LIST, 22);
        EXPECT_EQ(dialog.SampleLine(), "\x96\x36\x84\x32" "ABCD");
        view.Select(IDC_FONT_MAP_LIST, 9);
        EXPECT_EQ(dialog.SampleLine(), "\x89\x36\x84\x32" "ZOLT98 for Win");
        view.Key(VK_ESCAPE);
    });
}

TEST_F(PrintFontDlgTest, ComboEditsWriteTheTableInPlaceAndCancelStillReportsTheChange) {
    const int result = Run(false, [&](FakeDialogView& view, CPrintFontDlg& dialog) {
        // The combo lists the families covering Simplified Chinese, by their Chinese name where they have one.
        ASSERT_EQ(dialog.GetCount(IDC_FONT_FACE), 3);
        EXPECT_EQ(dialog.GetItemString(IDC_FONT_FACE, 0), "AR PL UKai CN");
        EXPECT_EQ(dialog.GetItemString(IDC_FONT_FACE, 1), "AR PL UMing CN");
        EXPECT_EQ(dialog.GetItemString(IDC_FONT_FACE, 2), kZenHei);
        view.Select(IDC_FONT_MAP_LIST, 1);
        view.Type(IDC_FONT_FACE, std::string("  ") + kZenHei + " ");
        EXPECT_EQ(Face(false, 1), kZenHei) << "trimmed";
        EXPECT_EQ(dialog.GetItemString(IDC_FONT_MAP_LIST, 1), std::string("F:\xB7\xC2\xCB\xCE\xCC\xE5 (") + kZenHei + ")");
        EXPECT_EQ(dialog.GetCurSel(IDC_FONT_MAP_LIST), 1);
        EXPECT_EQ(dialog.GetItemData(IDC_FONT_MAP_LIST, 1), 1);
        EXPECT_TRUE(dialog.MappingChanged());

        view.Select(IDC_FONT_MAP_LIST, 2);
        view.Pick(IDC_FONT_FACE, 0);
        EXPECT_EQ(Face(false, 2), "AR PL UKai CN");
        // The edit takes 30 bytes: a longer name is cut there, a double-byte character kept whole.
        view.Type(IDC_FONT_FACE, std::string(29, 'x') + kSong);
        EXPECT_EQ(Face(false, 2), std::string(29, 'x'));
        view.Click(IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(m_code.flags, kPrintCodeFontsChanged) << "the table keeps the edits";
    EXPECT_EQ(m_code.length, 0);
    EXPECT_EQ(Face(false, 1), kZenHei);
}

TEST_F(PrintFontDlgTest, RestoringTheDefaultsThenCancelOrInsert) {
    SetFace(true, 3, "DejaVu Sans Mono");
    EXPECT_EQ(Run(true,
                  [&](FakeDialogView& view, CPrintFontDlg& dialog) {
                      // The Western combo lists every family, and no face is replaced.
                      EXPECT_EQ(dialog.GetCount(IDC_FONT_FACE), 6);
                      EXPECT_EQ(Face(true, 21), "Symbol");
                      view.Select(IDC_FONT_MAP_LIST, 5);
                      view.Click(IDC_FONT_RESTORE);
                      EXPECT_EQ(Face(true, 3), "Verdana");
                      EXPECT_EQ(dialog.GetCurSel(IDC_FONT_MAP_LIST), 0);
                      EXPECT_EQ(dialog.GetDlgItemText(IDC_FONT_FACE), "Times New Roman");
                      view.Click(IDCANCEL);
                  }),
              IDCANCEL);
    EXPECT_EQ(Face(true, 3), "Verdana");
    EXPECT_EQ(m_code.flags, kPrintCodeFontsChanged);

    SetFace(true, 3, "DejaVu Sans Mono");
    EXPECT_EQ(Run(true,
                  [&](FakeDialogView& view, CPrintFontDlg&) {
                      view.Click(IDC_FONT_RESTORE);
                      view.Click(IDOK);
                  }),
              IDOK);
    EXPECT_EQ(m_code.flags, kPrintCodeChar | kPrintCodeFontsChanged);
    EXPECT_EQ(Result(m_code), "\x96\x80");

    // Confirming an unchanged mapping stores nothing, and OK with no entry selected stores no code.
    EXPECT_EQ(Run(false, [&](FakeDialogView& view, CPrintFontDlg&) { view.Click(IDC_FONT_CONFIRM); }), IDOK);
    EXPECT_EQ(m_code.flags, 0u);
    EXPECT_EQ(Run(false,
                  [&](FakeDialogView& view, CPrintFontDlg& dialog) {
                      dialog.SetCurSel(IDC_FONT_MAP_LIST, -1);
                      view.Click(IDOK);
                  }),
              IDOK);
    EXPECT_EQ(m_code.flags, 0u);
}

TEST_F(PrintFontDlgTest, ChineseFacesThatAreNotInstalledBecomeSong) {
    struct Case {
        const char* face;
        const char* after;
    };
    const Case cases[] = {
        {"\xCE\xC4\xC8\xAA\xE6\xE4", "\xCE\xC4\xC8\xAA\xE6\xE4"},  // 文泉驿: the start of a listed name
        {"ar pl ukai", "ar pl ukai"},                            // a listed name's start in another case
        {"\xB7\xC2\xCB\xCE_GB2312", "\xB7\xC2\xCB\xCE_GB2312"},  // 仿宋_GB2312, mapped to an installed face
        {"\xBA\xDA\xCC\xE5", "\xBA\xDA\xCC\xE5"},                // 黑体, likewise
        {"", ""},                                                // empty: the start of every name
        {"\xBD\xF0\xC9\xBD\xBC\xF2\xB1\xEA\xCB\xCE", kSong},     // 金山简标宋
        {"DejaVu Sans Mono", kSong},                             // installed, but covers no Chinese
        {"Arial", "Arial"},                                      // mapped to an installed face
        {"Times", kSong},                                        // the table maps only whole Latin names
    };
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        SetFace(false, i + 1, cases[i].face);
        SetFace(true, i + 1, cases[i].face);
    }
    Run(false, [](FakeDialogView& view, CPrintFontDlg&) { view.Key(VK_ESCAPE); });
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        EXPECT_EQ(Face(false, i + 1), cases[i].after) << i;
    }
    Run(true, [](FakeDialogView& view, CPrintFontDlg&) { view.Key(VK_ESCAPE); });
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        EXPECT_EQ(Face(true, i + 1), cases[i].face) << "the Western table is not checked";
    }
}

namespace {

// The documents of the test and a page window of each that records the relayouts asked of it.
class TwoDocuments : public ApplicationServices {
public:
    TwoDocuments() { SetApplicationServices(this); }
    ~TwoDocuments() override { SetApplicationServices(nullptr); }
    std::vector<CDocumentBase*> Documents() const override { return {&first, &second}; }
    mutable CZOLTDoc first;
    mutable CZOLTDoc second;
};

class RelayoutCounter : public CDocumentView {
public:
    void OnUpdate(int hint) override { relayouts += hint == kHintRelayoutPages || hint == kHintRelayoutPagesKeepFlags; }
    int relayouts = 0;
};

}  // namespace

TEST_F(PrintFontDlgTest, TheHubsFontButtonsOpenTheDialogAndAChangedMappingLaysEveryDocumentOutAgain) {
    ClearPrintCodeButtons();
    InstallPrintingServices();
    const DocumentHooks saved = theDocumentHooks();
    theDocumentHooks().tableBoundary = [](const CZOLTDoc&, int, int, int) { return 0; };
    TwoDocuments docs;
    RelayoutCounter firstView;
    RelayoutCounter secondView;
    docs.first.AddView(firstView);
    docs.second.AddView(secondView);
    int line = 0;
    int column = 0;

    // "&A:选字体" and a typed letter: the code goes in as the hub closes, nothing laid out again.
    m_driver.Queue([](FakeDialogView& view) { view.Click(IDC_PRINT_CODE_FONT); });
    m_driver.Queue([](FakeDialogView& view) { view.TypeChar('s'); });
    EXPECT_EQ(GetPrintCodeBytes(RunPrintCodeDialog(docs.first, line, column)), CodeInTextOrder({0x91, 0x80}));
    EXPECT_EQ(firstView.relayouts + secondView.relayouts, 0);

    // "&F:西文字体", a face typed, Cancel in the font dialog and in the hub: the table keeps the face, so
    // both documents are laid out again, and nothing is inserted.
    m_driver.Queue([](FakeDialogView& view) {
        view.Click(IDC_PRINT_CODE_WESTERN_FONT);
        EXPECT_FALSE(view.HasEnded()) << "a cancelled font dialog keeps the hub open";
        view.Key(VK_ESCAPE);
    });
    m_driver.Queue([](FakeDialogView& view) {
        view.Select(IDC_FONT_MAP_LIST, 2);
        view.Type(IDC_FONT_FACE, "Liberation Sans");
        view.Key(VK_ESCAPE);
    });
    docs.first.InsertPrintControl(line, column);
    EXPECT_EQ(Face(true, 2), "Liberation Sans");
    EXPECT_EQ(docs.first.PrintCode().flags, kPrintCodeFontsChanged);
    EXPECT_EQ(firstView.relayouts, 1);
    EXPECT_EQ(secondView.relayouts, 1);
    EXPECT_TRUE(GetPrintCodeBytes(docs.first.PrintCode()).empty());
    EXPECT_EQ(m_driver.Unexpected(), 0);

    docs.first.RemoveView(firstView);
    docs.second.RemoveView(secondView);
    theDocumentHooks() = saved;
    thePrintingServices() = PrintingServices{};
    ClearPrintCodeButtons();
}

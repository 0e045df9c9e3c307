// The page setup dialog through the fake dialog driver: the tab it opens on and remembers, a failing field
// blocking the tab change and OK, Cancel held down showing no message, the labels of mirrored margins, the
// rule kinds and colours the popups report with the width texts, the popups dropped from the four rule
// buttons, the paper's background picture through the picture dialog, the invalid paper size keeping the
// dialog open, and OK on a document with page windows redoing what the change needs.

#include "printing/page_setup_dlg.h"

#include <gtest/gtest.h>

#include "controls/named_colors.h"
#include "document/page_object_view.h"
#include "document/zolt_doc.h"
#include "platform/testing/fake_dialog_driver.h"
#include "platform/testing/scripted_dialogs.h"
#include "printing/picture_dlg.h"
#include "tests/printing/picture_folder_fixture.h"

namespace {

// A page window that records what the document asks of it.
class RecordingPageWindow : public CDocumentView, public PageObjectView {
public:
    bool IsShownWithArea() const override { return true; }
    // The empty overrides from here to SelectItem only satisfy the two interfaces. Calls that
    // reach them leave no trace in the recorded string, so the tests say nothing about them.
    void OnPaginationProgress() override {}
    void InvalidateComponent(CBaseCom&) override {}
    void SelectComponent(CBaseCom*) override {}
    void ScrollRectIntoView(int, const Rect&) override {}
    void DeleteComponent(CBaseCom&) override {}
    void DeleteItem(CRectItem&, int) override {}
    void InvalidateItem(CRectItem&) override {}
    void SelectItem(CRectItem*, int) override {}
    // Each recorded call appends its own word and a semicolon, so a comparison with the string
    // checks the order and the number of calls as well as their kind.
    void ApplyFitZoom() override { calls += "recalc;"; }
    void InvalidatePageView() override { calls += "invalidate;"; }
    void OnUpdate(int hint) override {
        // Both relayout hints are recorded as the same word, so a test cannot tell which of them
        // was sent. Other hints are ignored.
        if (hint == kHintRelayoutPages || hint == kHintRelayoutPagesKeepFlags) {
            calls += "relayout;";
        }
    }
    std::string calls;
};

// "页眉距上边距离必须在0到13毫米之间"
const std::string kHeaderDistanceMessage =
    "\xD2\xB3\xC3\xBC\xBE\xE0\xC9\xCF\xB1\xDF\xBE\xE0\xC0\xEB\xB1\xD8\xD0\xEB\xD4\xDA" "0\xB5\xBD" "13\xBA\xC1\xC3"
    "\xD7\xD6\xAE\xBC\xE4";

// Gives each test a new document, a driver that runs the queued functions, and message boxes that
// are recorded instead of shown. The recorded boxes let a test count the complaints about a field
// and read their text while the dialog is still open.
class PageSetupDlgTest : public ::testing::Test {
protected:
    // The last tab is shared state that outlives a dialog. It is set to 0 both before and after
    // each test, so that no test opens on a tab left by another.
    PageSetupDlgTest() { theLastPageSetupTab() = 0; }
    ~PageSetupDlgTest() override { theLastPageSetupTab() = 0; }

    FakeDialogDriver m_driver;
    ScriptedMessageBoxes m_boxes;
    CZOLTDoc m_doc;
};

TEST_F(PageSetupDlgTest, OpensOnTheLastTabAndRemembersTheTabShown) {
    // Tab 2 holds the header and footer fields. It must be set before the dialog opens, which is
    // when the remembered tab is read.
    theLastPageSetupTab() = 2;
    CPageSetupDlg dialog(m_doc);
    m_driver.Queue([](FakeDialogView& view) {
        Dialog& d = view.GetDialog();
        EXPECT_EQ(d.GetCurSel(IDC_PS_TABS), 2);
        EXPECT_EQ(d.GetFocusId(), IDC_PS_HEADER_HEIGHT);
        EXPECT_TRUE(d.IsItemVisible(IDC_PS_HEADER_STYLE));
        // The controls of all tabs belong to the same dialog; changing the tab shows one group and
        // hides the others. That is why a field of the margins tab can be asked about here.
        EXPECT_FALSE(d.IsItemVisible(IDC_PS_TOP));
        EXPECT_EQ(d.GetDlgItemText(IDC_PS_HEADER_HEIGHT), "10 \xBA\xC1\xC3\xD7");  // 10 毫米
        view.Select(IDC_PS_TABS, 1);
        EXPECT_EQ(d.GetFocusId(), IDC_PS_TOP);
        EXPECT_TRUE(d.IsItemVisible(IDC_PS_TOP));
        view.Click(IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // The tab is remembered although the dialog ended with Cancel; only the document's settings
    // depend on OK.
    EXPECT_EQ(theLastPageSetupTab(), 1);
    EXPECT_EQ(m_driver.Shown(), std::vector<int>{IDD_PAGE_SETUP});
}

TEST_F(PageSetupDlgTest, AFailingFieldBlocksTheTabChangeAndOk) {
    theLastPageSetupTab() = 2;
    CPageSetupDlg dialog(m_doc);
    m_driver.Queue([this](FakeDialogView& view) {
        Dialog& d = view.GetDialog();
        view.Type(IDC_PS_HEADER_DISTANCE, "14");  // 14 mm: with a 10 mm header over a 23 mm margin
        // The tab change is refused: the selection is back on 2 and the focus is on the field that
        // failed.
        view.Select(IDC_PS_TABS, 0);
        ASSERT_EQ(m_boxes.Shown().size(), 1u);
        EXPECT_EQ(m_boxes.Shown()[0].text, kHeaderDistanceMessage);
        EXPECT_EQ(m_boxes.Shown()[0].icon, MessageBoxIcon::kStop);
        EXPECT_EQ(d.GetCurSel(IDC_PS_TABS), 2);
        EXPECT_EQ(d.GetFocusId(), IDC_PS_HEADER_DISTANCE);
        // OK runs the same check, so a second message appears and the dialog stays open.
        view.Click(IDOK);
        EXPECT_EQ(m_boxes.Shown().size(), 2u);
        EXPECT_FALSE(view.HasEnded());
        // A 23 mm margin less the 10 mm header leaves 13 mm, so 13 is the largest distance
        // accepted.
        view.Type(IDC_PS_HEADER_DISTANCE, "13");
        view.Click(IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // The settings hold tenths of a millimetre: the 13 typed is stored as 130.
    EXPECT_EQ(m_doc.GetPageSettings().headerDistance, 130);
    EXPECT_TRUE(m_doc.IsModified());
}

TEST_F(PageSetupDlgTest, CancelHeldDownShowsNoMessageAndTouchesNothing) {
    theLastPageSetupTab() = 1;
    // A copy taken before the dialog runs, so that the comparison at the end also catches a change
    // to a field this test does not name.
    const PageSettings before = m_doc.GetPageSettings();
    CPageSetupDlg dialog(m_doc);
    m_driver.Queue([](FakeDialogView& view) {
        view.Type(IDC_PS_TOP, "1");
        // The click is split into Press and Release to include the time when Cancel is held down
        // with an edited field behind it. No message may appear at that point, since the user is
        // giving up the edit.
        view.Press(IDCANCEL);
        view.Release(IDCANCEL, true);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(m_boxes.Shown().empty());
    EXPECT_TRUE(m_doc.GetPageSettings().SameBytes(before));
    EXPECT_FALSE(m_doc.IsModified());
}

TEST_F(PageSetupDlgTest, MirroredMarginsReadInnerAndOuter) {
    {
        // Settings are changed on a copy and handed back whole. This happens before the dialog
        // opens, so the mirror box starts checked and the labels start as inner and outer.
        PageSettings changedSettings = m_doc.GetPageSettings();
        changedSettings.mirrorMargins = 1;
        m_doc.SetPageSettings(changedSettings);
    }
    theLastPageSetupTab() = 1;
    CPageSetupDlg dialog(m_doc);
    m_driver.Queue([](FakeDialogView& view) {
        Dialog& d = view.GetDialog();
        EXPECT_EQ(d.GetDlgItemText(IDC_PS_LEFT_LABEL), "\xC4\xDA(&L):");
        EXPECT_EQ(d.GetDlgItemText(IDC_PS_RIGHT_LABEL), "\xCD\xE2(&R):");
        // Clearing the box changes both labels at once, without OK or a change of tab. The access
        // keys L and R stay the same in both wordings.
        view.Click(IDC_PS_MIRROR);
        EXPECT_EQ(d.GetDlgItemText(IDC_PS_LEFT_LABEL), "\xD7\xF3(&L):");
        EXPECT_EQ(d.GetDlgItemText(IDC_PS_RIGHT_LABEL), "\xD3\xD2(&R):");
        view.Click(IDCANCEL);
    });
    dialog.DoModal();
}

TEST_F(PageSetupDlgTest, RuleKindsAndColoursFromThePopupsWithTheirWidths) {
    theLastPageSetupTab() = 2;
    CPageSetupDlg dialog(m_doc);
    // The popups' reports are called directly here, without opening a popup, to test how the
    // dialog reacts to a kind or colour. The next test goes through the real popups.
    m_driver.Queue([&dialog](FakeDialogView& view) {
        Dialog& d = view.GetDialog();
        EXPECT_EQ(d.GetCount(IDC_PS_HEADER_WIDTH), 0) << "no rule, no widths";
        EXPECT_NE(view.Paint(IDC_PS_HEADER_STYLE).find("\"\xE6\x97\xA0\""), std::string::npos) << "kind 0 shows 无";
        // A kind with widths fills the empty list and selects that kind's default, here the first
        // of six entries.
        dialog.OnLineChanged(2, kHeaderRuleRequest);
        ASSERT_EQ(d.GetCount(IDC_PS_HEADER_WIDTH), 6);
        EXPECT_EQ(d.GetItemString(IDC_PS_HEADER_WIDTH, 0), "0.5 \xB0\xF5");
        EXPECT_EQ(d.GetItemString(IDC_PS_HEADER_WIDTH, 1), "0.75 \xB0\xF5");
        EXPECT_EQ(d.GetItemString(IDC_PS_HEADER_WIDTH, 2), "1 \xB0\xF5");
        EXPECT_EQ(d.GetCurSel(IDC_PS_HEADER_WIDTH), 0) << "the kind's default width";
        // Entry 4 is 2.25 points. The model takes it immediately, while the document gets it only
        // on OK.
        view.Pick(IDC_PS_HEADER_WIDTH, 4);
        EXPECT_DOUBLE_EQ(dialog.Model().Settings().headerRule.width, 2.25);
        dialog.OnLineChanged(15, kHeaderRuleRequest);
        EXPECT_EQ(dialog.Model().Settings().headerRule.kind, 2) << "a kind without widths is refused";
        dialog.OnLineChanged(9, kFooterRuleRequest);
        // The default width need not be the first entry, so the text is read through the current
        // selection.
        EXPECT_EQ(d.GetItemString(IDC_PS_FOOTER_WIDTH, d.GetCurSel(IDC_PS_FOOTER_WIDTH)), "3 \xB0\xF5");
        dialog.OnColorChanged(MakeRgb(255, 0, 0), kFooterRuleRequest);
        EXPECT_NE(view.Paint(IDC_PS_FOOTER_COLOR).find("solid #FF0000"), std::string::npos);
        // Kind 0 has no widths either, but unlike kind 15 it is accepted, because it means no
        // rule. The width list is emptied.
        dialog.OnLineChanged(0, kFooterRuleRequest);
        EXPECT_EQ(d.GetCount(IDC_PS_FOOTER_WIDTH), 0);
        view.Click(IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(m_doc.GetPageSettings().headerRule.kind, 2);
    EXPECT_DOUBLE_EQ(m_doc.GetPageSettings().headerRule.width, 2.25);
    EXPECT_EQ(m_doc.GetPageSettings().footerRule.kind, 0);
    // Removing the footer rule leaves its colour alone: the red set while the kind was 9 is still
    // stored beside kind 0.
    EXPECT_EQ(m_doc.GetPageSettings().footerRule.color, MakeRgb(255, 0, 0));
}

TEST_F(PageSetupDlgTest, TheRuleButtonsDropThePopupsWhoseChoicesTheRulesTake) {
    theLastPageSetupTab() = 2;
    CPageSetupDlg dialog(m_doc);
    m_driver.Queue([&](FakeDialogView& view) {
        Dialog& d = view.GetDialog();
        // The header and footer buttons share these two popups. The request number given on
        // opening is what later tells the dialog which rule a choice belongs to.
        const CLineStylePopupDlg& lines = dialog.LinePopup();
        const CColorPopupDlg& colors = dialog.ColorPopup();
        view.Click(IDC_PS_HEADER_STYLE);
        FakeDialogView* popup = m_driver.ModelessView(lines);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(lines.Request(), kHeaderRuleRequest);
        EXPECT_EQ(lines.GetDlgItemText(IDC_LINE_STYLE_NONE), "\xCE\xDE\xD2\xB3\xC3\xBC\xCF\xDF^81");  // 无页眉线
        // The styles start at kind 1, because no rule has a button of its own, so FIRST + 1
        // reports kind 2.
        popup->Click(IDC_LINE_STYLE_FIRST + 1);
        EXPECT_FALSE(lines.IsOpen());
        EXPECT_EQ(dialog.Model().Settings().headerRule.kind, 2);
        EXPECT_EQ(d.GetCount(IDC_PS_HEADER_WIDTH), 6);
        EXPECT_EQ(view.Paint(IDC_PS_HEADER_STYLE).find("\"\xE6\x97\xA0\""), std::string::npos)
            << "the face draws the rule, not 无";

        // The footer's: its own none caption and request; the button pressed again closes the popup.
        view.Click(IDC_PS_FOOTER_STYLE);
        ASSERT_TRUE(lines.IsOpen());
        // Same popup object as for the header, now carrying the footer's request.
        EXPECT_EQ(lines.Request(), kFooterRuleRequest);
        EXPECT_EQ(lines.GetDlgItemText(IDC_LINE_STYLE_NONE), "\xCE\xDE\xD2\xB3\xBD\xC5\xCF\xDF^81");  // 无页脚线
        view.Click(IDC_PS_FOOTER_STYLE);
        EXPECT_FALSE(lines.IsOpen());

        view.Click(IDC_PS_FOOTER_COLOR);
        popup = m_driver.ModelessView(colors);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(colors.Request(), kFooterRuleRequest);
        EXPECT_TRUE(colors.IsItemEnabled(IDC_COLOR_POPUP_OTHER)) << "any colour for a rule";
        popup->Click(IDC_COLOR_POPUP_FIRST + 3);
        EXPECT_FALSE(colors.IsOpen());
        EXPECT_EQ(dialog.Model().Settings().footerRule.color, theNamedColors[3].color);
        // The header's colour is still black, which shows that the choice went only to the rule
        // named by the request.
        EXPECT_EQ(dialog.Model().Settings().headerRule.color, MakeRgb(0, 0, 0));

        view.Click(IDC_PS_HEADER_STYLE);
        // The none button reports kind 0, which undoes the rule chosen above and empties its width
        // list.
        m_driver.ModelessView(lines)->Click(IDC_LINE_STYLE_NONE);
        EXPECT_EQ(dialog.Model().Settings().headerRule.kind, 0);
        EXPECT_EQ(d.GetCount(IDC_PS_HEADER_WIDTH), 0);
        view.Click(IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(m_doc.GetPageSettings().headerRule.kind, 0);
    EXPECT_EQ(m_doc.GetPageSettings().footerRule.color, theNamedColors[3].color);
    EXPECT_EQ(m_driver.Unexpected(), 0);
}

TEST_F(PageSetupDlgTest, AnInvalidPaperSizeKeepsTheDialogOpenOnTheWidth) {
    // A stored record can hold a paper the checks never let through.
    {
        PageSettings changedSettings = m_doc.GetPageSettings();
        // In tenths of a millimetre, so the paper is 40 mm wide. Writing it straight to the
        // document goes around the dialog's checks.
        changedSettings.width = 400;
        changedSettings.margins = {0, 100, 0, 100};
        m_doc.SetPageSettings(changedSettings);
    }
    CPageSetupDlg dialog(m_doc);
    m_driver.Queue([this](FakeDialogView& view) {
        // OK is clicked with nothing edited, so the message can only come from the stored size.
        // The focus moves to the width so that it can be corrected.
        view.Click(IDOK);
        ASSERT_EQ(m_boxes.Shown().size(), 1u);
        EXPECT_EQ(m_boxes.Shown()[0].text, "\xCE\xDE\xD0\xA7\xB5\xC4\xD6\xBD\xD5\xC5\xB3\xDF\xB4\xE7.");
        EXPECT_FALSE(view.HasEnded());
        EXPECT_EQ(view.GetDialog().GetFocusId(), IDC_PS_WIDTH);
        // 100 mm is stored as 1000 and is wide enough for OK to go through.
        view.Type(IDC_PS_WIDTH, "100");
        view.Click(IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(m_doc.GetPageSettings().width, 1000);
}

TEST_F(PageSetupDlgTest, OkRedoesInThePageWindowsWhatTheChangeNeeds) {
    // The three edits need more and more work: a header height only repaints, a margin also lays
    // the pages out again, and a change of orientation fits the zoom as well, between those two
    // steps.
    struct Case {
        const char* name;
        std::function<void(FakeDialogView&)> edit;
        const char* calls;
    } cases[] = {
        {"header height",
         [](FakeDialogView& view) {
             view.Select(IDC_PS_TABS, 2);
             view.Type(IDC_PS_HEADER_HEIGHT, "5");
         },
         "invalidate;"},
        {"margin",
         [](FakeDialogView& view) {
             view.Select(IDC_PS_TABS, 1);
             view.Type(IDC_PS_LEFT, "20");
         },
         "relayout;invalidate;"},
        {"landscape",
         [](FakeDialogView& view) {
             view.Select(IDC_PS_TABS, 0);
             view.Click(IDC_PS_LANDSCAPE);
         },
         "relayout;recalc;invalidate;"},
    };
    // The remembered tab can carry over from one case to the next, so each edit selects its own
    // tab before it touches a field.
    for (const Case& c : cases) {
        CZOLTDoc doc;
        {
            CDocPrintInfo changedInfo = doc.PrintInfo();
            // Three arbitrary bytes with a matching size, so that there is a device mode to lose
            // when the page layout changes.
            changedInfo.m_pDevMode = {1, 2, 3};
            changedInfo.m_nDevModeSize = 3;
            doc.SetPrintInfo(changedInfo);
        }
        RecordingPageWindow window;
        // The window has to be attached before the dialog runs, or the document has no view to ask
        // and the recorded string stays empty.
        doc.AddView(window);
        CPageSetupDlg dialog(doc);
        m_driver.Queue([&c](FakeDialogView& view) {
            c.edit(view);
            view.Click(IDOK);
        });
        EXPECT_EQ(dialog.DoModal(), IDOK) << c.name;
        EXPECT_EQ(window.calls, c.calls) << c.name;
        // The stored device mode is dropped exactly when the pages are laid out again: the size
        // becomes 0 for the margin and landscape cases and stays 3 for the header height.
        EXPECT_EQ(doc.PrintInfo().m_nDevModeSize == 0, std::string(c.calls).starts_with("relayout"))
            << c.name;
        // The window is declared after the document and so is destroyed first; it is removed here
        // while both still exist, so the document keeps no pointer to a dead view.
        doc.RemoveView(window);
    }
}

// Adds a dialog driver to the picture folder fixture, whose AddPicture and TempSubfolder supply
// the files these tests need.
class PageSetupPictureTest : public PictureFolderTest {
protected:
    PageSetupPictureTest() { theLastPageSetupTab() = 0; }
    FakeDialogDriver m_driver;
};

TEST_F(PageSetupPictureTest, SetChoosesThePapersBackgroundPictureAndItsPlacement) {
    AddPicture("000.jpg");
    AddPicture("005.JPG");
    CZOLTDoc doc;
    CPageSetupDlg dialog(doc);
    // Three functions are queued and taken in the order the dialogs open. This one drives the page
    // setup dialog; its two clicks on the picture button each open a picture dialog inside it,
    // which take the second and third. Queuing them in another order would run a function against
    // the wrong dialog.
    m_driver.Queue([](FakeDialogView& view) {
        Dialog& d = view.GetDialog();
        EXPECT_FALSE(d.IsItemEnabled(IDC_PS_PICTURE));
        view.Click(IDC_PS_BACK_PICTURE);
        // Picture and colour exclude each other: choosing the picture enables its button, disables
        // the colour's and moves the focus.
        EXPECT_TRUE(d.IsItemEnabled(IDC_PS_PICTURE));
        EXPECT_FALSE(d.IsItemEnabled(IDC_PS_COLOR));
        EXPECT_EQ(d.GetFocusId(), IDC_PS_PICTURE);
        view.Click(IDC_PS_PICTURE);  // cancelled: nothing chosen
        // After the cancelled attempt the button still works, and this time the dialog is left
        // with OK.
        view.Click(IDC_PS_PICTURE);
        view.Click(IDOK);
    });
    m_driver.Queue([](FakeDialogView& view) { view.Click(IDCANCEL); });
    m_driver.Queue([](FakeDialogView& view) {
        EXPECT_EQ(view.GetDialog().Desc().caption,
                  "\xD6\xBD\xD5\xC5\xCD\xBC\xCF\xF1\xB1\xB3\xBE\xB0\xC9\xE8\xD6\xC3\xB6\xD4\xBB\xB0\xBF\xF2");
        // The second thumbnail is 005.JPG, after 000.jpg. The settings keep its name without the
        // extension, as the check for "005" shows.
        view.Click(IDC_THUMBNAIL_FIRST + 1);
        view.Pick(IDC_PICTURE_MODE, 12);
        view.Click(IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(m_driver.Shown(), (std::vector<int>{IDD_PAGE_SETUP, IDD_PICTURE, IDD_PICTURE}));
    EXPECT_EQ(m_driver.Unexpected(), 0);
    EXPECT_EQ(doc.GetPageSettings().backgroundKind, 1);
    EXPECT_EQ(doc.GetPageSettings().PictureFile(), "005");
    EXPECT_EQ(doc.GetPageSettings().pictureMode, 12);
    // The size is in tenths of a millimetre, 40 by 20 mm. It comes from the loaded picture, so the
    // name alone in the settings would not satisfy this check.
    EXPECT_EQ(doc.Background().GetSizeTenthMM(), (Size{400, 200})) << "the chosen picture is loaded";
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(PageSetupPictureTest, TheBackgroundPictureComesBackWithTheSavedDocument) {
    AddPicture("005.JPG");
    const std::string path = TempSubfolder("docs") + "/background.zlt";
    {
        // The saving document lives only in this block, so the one opened below can get its
        // picture only by way of the file.
        CZOLTDoc doc;
        // The line is just its leading byte, so the document has one hard-ended line without text.
        doc.AppendLine(std::string(1, static_cast<char>(LINE_HARD)));
        {
            PageSettings changedSettings = doc.GetPageSettings();
            changedSettings.backgroundKind = 1;
            doc.SetPageSettings(changedSettings);
        }
        {
            // The settings are read again after the kind was stored; setting the name on an older
            // copy would put the old kind back.
            PageSettings named = doc.GetPageSettings();
            named.SetPictureFile("005");
            doc.SetPageSettings(named);
        }
        ASSERT_TRUE(doc.OnSaveDocument(path));
    }
    CZOLTDoc opened;
    ASSERT_TRUE(opened.OnOpenDocument(path));
    EXPECT_EQ(opened.GetPageSettings().PictureFile(), "005");
    EXPECT_EQ(opened.Background().GetSizeTenthMM(), (Size{400, 200})) << "the paper shows its picture again";
}

}  // namespace

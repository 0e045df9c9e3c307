// The typesetting parameters dialog through the fake dialog driver, and how its answer reaches the document.

#include "document/typeset_params_dlg.h"

#include <gtest/gtest.h>

#include "document/zolt_doc.h"
#include "platform/testing/fake_dialog_driver.h"
#include "platform/testing/scripted_dialogs.h"

namespace {

const std::string kBoundsTooClose =
    "\xC5\xC5\xB0\xE6\xD7\xF3\xD3\xD2\xBD\xE7\xB2\xEE\xD6\xB5\xB1\xD8\xD0\xEB\xB4\xF3\xD3\xDA\xB5\xC8\xD3\xDA"
    "1.";

}  // namespace

TEST(TypesetParamsDlg, OpensWithTheProposedBoundsAndModeOneAndStepsWithTheSpins) {
    FakeDialogDriver driver;
    CTypesetParamsDlg dialog(1, 70, 0);
    driver.Queue([](FakeDialogView& view) {
        Dialog& d = view.GetDialog();
        EXPECT_EQ(d.GetDlgItemText(IDC_TYPESET_LEFT), "1");
        EXPECT_EQ(d.GetDlgItemText(IDC_TYPESET_RIGHT), "70");
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_TYPESET_BY_SOFT_RETURNS), 1);
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_TYPESET_BY_INDENT), 0);
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_TYPESET_AUTO_REFORM), 0);
        view.Spin(IDC_TYPESET_LEFT_SPIN, -1);  // down from 1: 0 is never shown
        EXPECT_EQ(d.GetDlgItemText(IDC_TYPESET_LEFT), "1");
        view.Spin(IDC_TYPESET_LEFT_SPIN, 1);
        view.Spin(IDC_TYPESET_LEFT_SPIN, 1);
        EXPECT_EQ(d.GetDlgItemText(IDC_TYPESET_LEFT), "3");
        view.Spin(IDC_TYPESET_RIGHT_SPIN, -1);
        EXPECT_EQ(d.GetDlgItemText(IDC_TYPESET_RIGHT), "69");
        view.Type(IDC_TYPESET_RIGHT, "-5");  // typed values are not limited
        view.Type(IDC_TYPESET_RIGHT, "80");
        view.Click(IDC_TYPESET_BY_INDENT);
        view.Click(IDC_TYPESET_AUTO_REFORM);
        view.Click(IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_nLeftBound, 3);
    EXPECT_EQ(dialog.m_nRightBound, 80);
    EXPECT_EQ(dialog.m_nMode, 2);
    EXPECT_EQ(dialog.m_bAutoReform, 1);
}

TEST(TypesetParamsDlg, BoundsTenAndTenAreRefusedTenAndElevenTaken) {
    FakeDialogDriver driver;
    ScriptedMessageBoxes boxes;
    boxes.Answer(DialogAnswer::kOk);
    CTypesetParamsDlg dialog(10, 10, 1);
    driver.Queue([&](FakeDialogView& view) {
        view.Focus(IDC_TYPESET_RIGHT);
        view.Click(IDOK);
        EXPECT_FALSE(view.HasEnded());
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].text, kBoundsTooClose);
        EXPECT_EQ(boxes.Shown()[0].icon, MessageBoxIcon::kStop);
        EXPECT_EQ(view.GetDialog().GetFocusId(), IDC_TYPESET_LEFT);
        view.Type(IDC_TYPESET_RIGHT, "11");
        view.Click(IDOK);
        EXPECT_TRUE(view.HasEnded());
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_nLeftBound, 10);
    EXPECT_EQ(dialog.m_nRightBound, 11);
    EXPECT_EQ(dialog.m_nMode, 1);
}

TEST(TypesetParamsDlg, TheCallersAdjustTheBoundsAndStoreThemOnlyWithinTheLimits) {
    struct Case {
        int left;
        int right;
        int storedLeft;
        int storedRight;
    };
    const std::vector<Case> cases = {
        {10, 70, 9, 70},    // an even left bound goes down by one
        {3, 71, 3, 72},     // an odd right bound goes up by one
        {1, 9, 1, 10},      // 9 columns apart after the adjustment
        {1, 8, 4, 60},      // 7 apart: kept as they were
        {0, 70, 4, 60},     // the left bound must be above 0
        {119, 200, 119, 200},
        {121, 200, 4, 60},  // the left bound must be below 120
        {1, 180, 1, 180},
        {1, 181, 4, 60},    // at most 180 apart
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.left) + "/" + std::to_string(c.right));
        CZOLTDoc doc;
        doc.SetLeftBound(4);
        doc.SetRightBound(60);
        CTypesetParamsDlg dialog(c.left, c.right, 0);
        dialog.m_nMode = 2;
        TakeTypesetParams(doc, dialog);
        EXPECT_EQ(doc.LeftBound(), c.storedLeft);
        EXPECT_EQ(doc.RightBound(), c.storedRight);
        EXPECT_EQ(doc.TypesetMode(), 2);  // taken in any case
        EXPECT_EQ(doc.AutoReformMode(), 0);
    }
}

// The rule-style and colour popups through the fake dialog driver, opened from an owner dialog's button:
// every button's message by click and by the keyboard, closing on a choice, Escape, Enter elsewhere or the
// loss of the activation (with no message), the colour popup staying while its colour dialog is up, the
// owner's button closing an open popup, the placement under that button kept on the screen, the current
// marks and the faces.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "controls/named_colors.h"
#include "platform/testing/fake_activation.h"
#include "platform/testing/fake_dialog_driver.h"
#include "printing/color_popup_dlg.h"
#include "printing/line_style_popup_dlg.h"

namespace {

// Drives the two popups from a small owner dialog and checks what comes back. A test sets the
// popup's m_pOwner, then RunOwner queues its script and runs the owner modally; the script opens
// the popup through the owner's button, whose handler calls OpenUnder, and works it by clicks and
// keys. A choice reaches the owner as a message, with the chosen value in wParam and the request
// number in lParam, and is appended to m_reports. The same button closes a popup that is open, so
// a script has to close the popup before opening it again.
constexpr int kOwnerButton = 1000;

// The placement test reads the button's rectangle back with GetItemRect, so its expectations do
// not repeat the coordinates given here.
DialogDesc OwnerLayout() {
    DialogDesc d;
    d.resourceId = 900;
    d.size = {200, 120};
    d.controls.push_back(MakeControl(ControlKind::PushButton, kOwnerButton, "rule", 10, 10, 60, 14, kStyleTabStop));
    d.controls.push_back(MakeControl(ControlKind::PushButton, IDCANCEL, "cancel", 10, 90, 60, 14, kStyleTabStop));
    return d;
}

// A dialog that drops a popup from its button and records what the popup reports.
class Owner : public Dialog {
public:
    // The popup is held by reference and the handlers capture this, so a test declares the popup
    // before the owner and keeps both alive for the whole run. Both message ids are listened to,
    // which lets one owner class serve either popup.
    explicit Owner(CPopupGridDlg& popup) : Dialog(OwnerLayout()), m_popup(popup) {
        OnCommand(kOwnerButton, Notify::Clicked, [this] { m_popup.OpenUnder(*this, kOwnerButton); });
        for (MessageId id : {LineChangedMessage(), ColorChangedMessage()}) {
            OnMessage(id, [this, id](const Message& m) {
                m_reports.push_back({id, m.wParam, m.lParam});
                return 1;
            });
        }
    }
    CPopupGridDlg& m_popup;
    std::vector<Message> m_reports;
};

class PopupTest : public ::testing::Test {
protected:
    // Runs the owner modally; the script gets the owner's view and drives the popup.
    void RunOwner(Owner& owner, const std::function<void(FakeDialogView&)>& script) {
        // The script and the owner are captured by reference; they stay valid because DoModal runs
        // the queued script before RunOwner returns. An ASSERT that fails inside the script leaves
        // just that inner lambda, so EndDialog is still reached and the modal run ends.
        m_driver.Queue([&](FakeDialogView& view) {
            script(view);
            owner.EndDialog(IDCANCEL);
        });
        owner.DoModal();
    }
    // Call this while the popup is closed: the click on the owner's button would close an open
    // one. The view belongs to that one opening and is fetched again after the next.
    FakeDialogView* Open(FakeDialogView& ownerView, CPopupGridDlg& popup) {
        ownerView.Click(kOwnerButton);
        return m_driver.ModelessView(popup);
    }
    FakeDialogDriver m_driver;
};

TEST_F(PopupTest, EveryRuleButtonSendsItsKindWithTheRequestAndCloses) {
    CLineStylePopupDlg popup;
    Owner owner(popup);
    popup.m_pOwner = &owner;
    popup.SetRequest(2);
    RunOwner(owner, [&](FakeDialogView& ownerView) {
        // The ids run without a gap from the first rule to the none button, 15 in all, and the
        // popup is reopened for each because a choice closes it.
        for (int id = IDC_LINE_STYLE_FIRST; id <= IDC_LINE_STYLE_NONE; ++id) {
            FakeDialogView* view = Open(ownerView, popup);
            ASSERT_NE(view, nullptr);
            view->Click(id);
            EXPECT_FALSE(popup.IsOpen()) << id;
        }
    });
    ASSERT_EQ(owner.m_reports.size(), 15u);
    for (int i = 0; i < 15; ++i) {
        const Message& m = owner.m_reports[static_cast<std::size_t>(i)];
        EXPECT_EQ(m.id, LineChangedMessage());
        // The kind is the button's index plus one: index 0 sends 1 and index 13 sends 14, while
        // index 14, the none button, sends 0.
        EXPECT_EQ(m.wParam, i < 14 ? static_cast<std::uintptr_t>(i + 1) : 0u) << "the none button sends 0";
        EXPECT_EQ(m.lParam, 2);
    }
}

// The grid has two buttons a row, so Right from kind 1 gives 2 and Down gives 3. The 14 rules fill
// seven rows and the none button starts the eighth; Up from it lands on the first button of row
// seven, kind (7 - 1) * 2 + 1 = 13.
TEST_F(PopupTest, ArrowsAndEnterChooseTheFocusedButton) {
    CLineStylePopupDlg popup;
    Owner owner(popup);
    popup.m_pOwner = &owner;
    // From the first button: the keys pressed, then Enter; the kind reported.
    const std::vector<std::pair<std::vector<int>, int>> cases = {
        {{}, 1},
        {{VK_RIGHT}, 2},
        {{VK_RIGHT, VK_RIGHT}, 3},  // past the row's end to the next row
        {{VK_DOWN}, 3},
        {{VK_END}, 0},  // the none button ("^81") is the grid's last
        {{VK_END, VK_UP}, 13},
        {{VK_END, VK_HOME, VK_LEFT}, 1},  // nothing before the first
    };
    RunOwner(owner, [&](FakeDialogView& ownerView) {
        for (const auto& [keys, kind] : cases) {
            FakeDialogView* view = Open(ownerView, popup);
            ASSERT_NE(view, nullptr);
            // The focus is set by hand so that the start of the walk does not depend on what has
            // the focus when the popup opens.
            view->Focus(IDC_LINE_STYLE_FIRST);
            for (int key : keys) {
                view->Key(key);
            }
            // The owner lives through all the cases, so its reports are emptied before Enter; the
            // count of 1 then belongs to this case.
            owner.m_reports.clear();
            view->Key(VK_RETURN);
            ASSERT_EQ(owner.m_reports.size(), 1u);
            EXPECT_EQ(owner.m_reports[0].wParam, static_cast<std::uintptr_t>(kind));
            EXPECT_FALSE(popup.IsOpen());
        }
    });
}

TEST_F(PopupTest, EscapeOrTheLossOfTheActivationClosesWithoutAMessage) {
    CLineStylePopupDlg lines;
    CColorPopupDlg colors;
    // The casts give the braced list one element type; without them the two popup types have no
    // common one to deduce.
    for (CPopupGridDlg* popup : {static_cast<CPopupGridDlg*>(&lines), static_cast<CPopupGridDlg*>(&colors)}) {
        Owner owner(*popup);
        popup->m_pOwner = &owner;
        RunOwner(owner, [&](FakeDialogView& ownerView) {
            FakeDialogView* view = Open(ownerView, *popup);
            ASSERT_NE(view, nullptr);
            // The popup is activated first so that it has an activation to lose, and the check
            // after it shows that gaining it closes nothing.
            Activate(*view);
            EXPECT_TRUE(popup->IsOpen());
            Deactivate(*view);  // a click outside
            EXPECT_FALSE(popup->IsOpen());
            view = Open(ownerView, *popup);
            ASSERT_NE(view, nullptr);
            view->Key(VK_ESCAPE);
            EXPECT_FALSE(popup->IsOpen());
        });
        // Read after both ways of closing, so neither the lost activation nor Escape may have sent
        // a message.
        EXPECT_TRUE(owner.m_reports.empty());
    }
}

TEST_F(PopupTest, TheOwnersButtonPressedAgainClosesThePopup) {
    CColorPopupDlg popup;
    Owner owner(popup);
    popup.m_pOwner = &owner;
    RunOwner(owner, [&](FakeDialogView& ownerView) {
        FakeDialogView* view = Open(ownerView, popup);
        ASSERT_NE(view, nullptr);
        // Here the click comes without any change of activation, so it is the button's handler
        // itself that closes the open popup.
        ownerView.Click(kOwnerButton);
        EXPECT_FALSE(popup.IsOpen());
        // The press on the owner's button takes the activation before its click: the click closes the
        // popup, and does not open it again.
        view = Open(ownerView, popup);
        ASSERT_NE(view, nullptr);
        ownerView.Press(kOwnerButton);
        Deactivate(*view);
        // The popup has to outlast the lost activation while the owner's button is down. Had it
        // closed here, the click completed by the release would find it closed and open it anew.
        EXPECT_TRUE(popup.IsOpen());
        ownerView.Release(kOwnerButton, true);
        EXPECT_FALSE(popup.IsOpen());
    });
    EXPECT_TRUE(owner.m_reports.empty());
}

TEST_F(PopupTest, ThePopupDropsUnderTheOwnersButtonAndStaysOnTheScreen) {
    CColorPopupDlg popup;
    Owner owner(popup);
    // m_pOwner is left unset, since no choice is made in this test.
    RunOwner(owner, [&](FakeDialogView& ownerView) {
        const Rect button = owner.GetItemRect(kOwnerButton);
        // The first rectangle is the owner's place on the screen and the second the work area. The
        // button's rectangle is relative to the owner, so the popup's expected left edge is 200
        // plus the button's left.
        ownerView.PlaceOnScreen({200, 150, 600, 450}, {0, 0, 1024, 768});
        FakeDialogView* view = Open(ownerView, popup);
        ASSERT_NE(view, nullptr);
        const Rect shown = popup.GetWindowRect();
        EXPECT_EQ(shown.left, 200 + button.left);
        EXPECT_EQ(shown.top, 150 + button.bottom);
        // Closes the popup, so that the next Open opens it at the new place instead of closing it.
        ownerView.Click(kOwnerButton);

        // Near the work area's bottom right corner it moves in just far enough.
        ownerView.PlaceOnScreen({900, 700, 1300, 1000}, {0, 0, 1024, 768});
        view = Open(ownerView, popup);
        ASSERT_NE(view, nullptr);
        const Rect kept = popup.GetWindowRect();
        // The edges must meet the work area's exactly, which rules out a popup pushed further in
        // than needed.
        EXPECT_EQ(kept.right, 1024);
        EXPECT_EQ(kept.bottom, 768);
        // An unchanged width shows that the popup was moved and not cut down to fit.
        EXPECT_EQ(kept.Width(), shown.Width());
    });
}

// A colour dialog that is up while the popup loses the activation to it.
class ActivationTakingColorDialog : public ColorDialogService {
public:
    // The order matters: the popup loses the activation while this call is still running, and its
    // state is sampled before the answer goes back, because a chosen colour closes the popup
    // afterwards.
    std::optional<ColorRef> Show(const ColorDialogRequest& request) override {
        m_requests.push_back(request);
        if (m_popupView != nullptr) {
            Deactivate(*m_popupView);
            m_openWhileUp = m_popup->IsOpen();
        }
        return m_answer;
    }
    // Taken when the object is made, so it has to be constructed before it is itself set as the
    // service.
    ColorDialogService* m_previous = CurrentColorDialogService();
    std::vector<ColorDialogRequest> m_requests;
    // While this is null, Show leaves the activation alone and m_openWhileUp keeps its value.
    FakeDialogView* m_popupView = nullptr;
    CPopupGridDlg* m_popup = nullptr;
    // Empty stands for a cancelled dialog.
    std::optional<ColorRef> m_answer;
    bool m_openWhileUp = false;
};

TEST_F(PopupTest, TheColourPopupStaysWhileItsColourDialogIsUp) {
    CColorPopupDlg popup;
    Owner owner(popup);
    popup.m_pOwner = &owner;
    popup.SetRequest(7);
    ActivationTakingColorDialog colorDialog;
    SetColorDialogService(&colorDialog);
    colorDialog.m_popup = &popup;
    RunOwner(owner, [&](FakeDialogView& ownerView) {
        colorDialog.m_popupView = Open(ownerView, popup);
        ASSERT_NE(colorDialog.m_popupView, nullptr);
        colorDialog.m_popupView->Click(IDC_COLOR_POPUP_OTHER);  // cancelled: the popup stays
        EXPECT_TRUE(colorDialog.m_openWhileUp);
        EXPECT_TRUE(popup.IsOpen());
        EXPECT_TRUE(owner.m_reports.empty());

        // The second round gives a colour and goes by the keyboard, so the stay-open rule is
        // checked for a click and for Enter.
        colorDialog.m_answer = MakeRgb(1, 2, 3);
        colorDialog.m_popupView->Focus(IDC_COLOR_POPUP_OTHER);
        colorDialog.m_popupView->Key(VK_RETURN);
        EXPECT_TRUE(colorDialog.m_openWhileUp);
        EXPECT_FALSE(popup.IsOpen());
    });
    // Put back before the ASSERTs below: one that fails returns at once, and the service would be
    // left pointing at a local object that is gone.
    SetColorDialogService(colorDialog.m_previous);
    ASSERT_EQ(colorDialog.m_requests.size(), 2u);
    EXPECT_EQ(colorDialog.m_requests[0].initial, MakeRgb(0, 0, 0));
    EXPECT_EQ(colorDialog.m_requests[0].flags, CC_ANYCOLOR);
    ASSERT_EQ(owner.m_reports.size(), 1u);
    EXPECT_EQ(owner.m_reports[0].id, ColorChangedMessage());
    EXPECT_EQ(owner.m_reports[0].wParam, MakeRgb(1, 2, 3));
    EXPECT_EQ(owner.m_reports[0].lParam, 7);
}

TEST_F(PopupTest, EveryColourButtonSendsItsNamedColour) {
    CColorPopupDlg popup;
    Owner owner(popup);
    popup.m_pOwner = &owner;
    RunOwner(owner, [&](FakeDialogView& ownerView) {
        for (int i = 0; i < kColorPopupColors; ++i) {
            FakeDialogView* view = Open(ownerView, popup);
            ASSERT_NE(view, nullptr);
            view->Click(IDC_COLOR_POPUP_FIRST + i);
            EXPECT_FALSE(popup.IsOpen());
        }
    });
    // Comparing with the table's size also ties kColorPopupColors to it: the loop above made that
    // many choices, and one report came from each.
    ASSERT_EQ(owner.m_reports.size(), theNamedColors.size());
    for (std::size_t i = 0; i < theNamedColors.size(); ++i) {
        EXPECT_EQ(owner.m_reports[i].wParam, theNamedColors[i].color) << i;
        // -1 is the request number a popup reports when SetRequest was never called.
        EXPECT_EQ(owner.m_reports[i].lParam, -1) << "no request set";
    }
}

// The popup is created directly, with no owner dialog and no m_pOwner, so closing cannot depend on
// a message having been delivered.
TEST_F(PopupTest, WithoutAnOwnerAChoiceSendsNothingAndStillCloses) {
    CLineStylePopupDlg popup;
    ASSERT_TRUE(popup.Create());
    FakeDialogView* view = m_driver.ModelessView(popup);
    ASSERT_NE(view, nullptr);
    view->Click(IDC_LINE_STYLE_FIRST + 3);
    EXPECT_FALSE(popup.IsOpen());
}

TEST_F(PopupTest, MarkCurrentMarksTheChoiceAlone) {
    CLineStylePopupDlg lines;
    ASSERT_TRUE(lines.Create());
    // Collects the ids in the closed range first to last whose button is marked. The cast gives
    // null for a missing control or one of another class, and such ids are passed over.
    auto marked = [](Dialog& d, int first, int last) {
        std::vector<int> ids;
        for (int id = first; id <= last; ++id) {
            if (auto* button = dynamic_cast<CFlatButton*>(d.GetControl(id)); button && button->m_current) {
                ids.push_back(id);
            }
        }
        return ids;
    };
    // Kind k marks id 1108 + k - 1, so 14 marks 1121; 0 marks the none button, and 15 and -1,
    // outside the kinds, mark nothing. The cases share one dialog, so each call must also clear
    // the mark before it.
    const std::vector<std::pair<int, std::vector<int>>> kinds = {
        {0, {IDC_LINE_STYLE_NONE}}, {1, {1108}}, {14, {1121}}, {15, {}}, {-1, {}}};
    for (const auto& [kind, ids] : kinds) {
        lines.MarkCurrent(kind);
        EXPECT_EQ(marked(lines, IDC_LINE_STYLE_FIRST, IDC_LINE_STYLE_NONE), ids) << kind;
    }
    CColorPopupDlg colors;
    ASSERT_TRUE(colors.Create());
    colors.MarkCurrent(theNamedColors[5].color);
    // The expected ids are searched for instead of written as the sixth button alone, because
    // every button with the same colour value is marked.
    std::vector<int> expected;
    for (int i = 0; i < kColorPopupColors; ++i) {
        if (theNamedColors[static_cast<std::size_t>(i)].color == theNamedColors[5].color) {
            expected.push_back(IDC_COLOR_POPUP_FIRST + i);
        }
    }
    // The range runs on to the button for other colours, so a mark set there would show as well.
    EXPECT_EQ(marked(colors, IDC_COLOR_POPUP_FIRST, IDC_COLOR_POPUP_OTHER), expected);
    colors.MarkCurrent(MakeRgb(1, 2, 3));
    EXPECT_TRUE(marked(colors, IDC_COLOR_POPUP_FIRST, IDC_COLOR_POPUP_OTHER).empty());
}

TEST_F(PopupTest, FacesShowTheRuleOrTheColour) {
    CLineStylePopupDlg lines;
    ASSERT_TRUE(lines.Create());
    FakeDialogView* view = m_driver.ModelessView(lines);
    ASSERT_NE(view, nullptr);
    std::vector<std::string> faces;
    // The none button is left out of the comparison, as its face is a caption and is checked on
    // its own below.
    for (int id = IDC_LINE_STYLE_FIRST; id < IDC_LINE_STYLE_NONE; ++id) {
        faces.push_back(view->Paint(id));
    }
    // Neighbours are compared, not every pair; faces[0] belongs to kind 1, hence the i and i + 1
    // in the message.
    for (std::size_t i = 1; i < faces.size(); ++i) {
        EXPECT_NE(faces[i], faces[i - 1]) << "kinds " << i << " and " << i + 1 << " look alike";
    }
    EXPECT_NE(view->Paint(IDC_LINE_STYLE_NONE).find("text"), std::string::npos) << "the none button's caption";

    CColorPopupDlg colors;
    ASSERT_TRUE(colors.Create());
    view = m_driver.ModelessView(colors);
    ASSERT_NE(view, nullptr);
    for (int i : {0, 13, 31}) {
        const std::string face = view->Paint(IDC_COLOR_POPUP_FIRST + i);
        EXPECT_NE(face.find("brush=solid " + DumpColor(theNamedColors[static_cast<std::size_t>(i)].color)),
                  std::string::npos)
            << i << "\n" << face;
    }
}

}  // namespace

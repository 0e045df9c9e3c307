// The flat-button grid dialog: the arrow keys, Home and End move the focus by the buttons' grid tags, over
// disabled and hidden buttons, and only one button looks hot at a time.

#include "controls/button_grid_dlg.h"

#include <gtest/gtest.h>

#include <array>

#include "controls/control_messages.h"
#include "platform/testing/fake_dialog_driver.h"
#include "platform/testing/manual_event_loop.h"

namespace {

constexpr int kFirst = 500;

// A grid of 2 rows: three buttons (11 12 13) and two (21 22), in array order.
class Grid : public CButtonGridDlg {
public:
    explicit Grid(const std::vector<std::string>& tags) : CButtonGridDlg(Desc(tags), Pointers(tags.size())) {
        for (std::size_t i = 0; i < tags.size(); ++i) {
            SubclassDlgItem(kFirst + static_cast<int>(i), m_buttons[i]);
            m_buttons[i].FindTagPosition();
        }
    }
    static DialogDesc Desc(const std::vector<std::string>& tags) {
        DialogDesc d;
        d.size = {200, 100};
        for (std::size_t i = 0; i < tags.size(); ++i) {
            d.controls.push_back(MakeControl(ControlKind::OwnerButton, kFirst + static_cast<int>(i), tags[i],
                                             static_cast<int>(i) * 30, 0, 28, 20, kStyleTabStop));
        }
        return d;
    }
    std::vector<CFlatButton*> Pointers(std::size_t count) {
        std::vector<CFlatButton*> pointers;
        for (std::size_t i = 0; i < count; ++i) {
            pointers.push_back(&m_buttons[i]);
        }
        return pointers;
    }
    std::array<CFlatButton, 6> m_buttons;
};

const std::vector<std::string> kTags = {"&A:a^11", "&B:b^12", "&C:c^13", "&D:d^21", "&E:e^22"};

class ButtonGridTest : public ::testing::Test {
protected:
    ButtonGridTest() : m_view(m_grid) {
        SetCurrentEventLoop(&m_loop);
        m_view.Open();
    }
    ~ButtonGridTest() override { SetCurrentEventLoop(nullptr); }
    // From the button at (row, column) the key moves the focus to the returned button's tag (0: stays).
    int Move(int fromIndex, int key) {
        m_grid.GotoDlgCtrl(kFirst + fromIndex);
        m_view.Key(key);
        const int focus = m_grid.GetFocusId() - kFirst;
        return focus == fromIndex ? 0 : (focus < 3 ? 10 : 20) + (focus < 3 ? focus + 1 : focus - 2);
    }
    ManualEventLoop m_loop;
    Grid m_grid{kTags};
    FakeDialogView m_view;
};

TEST_F(ButtonGridTest, GridPositionsComeFromTheTags) {
    int row = 0;
    int column = 0;
    ASSERT_TRUE(m_grid.GetGridPosition(4, row, column));
    EXPECT_EQ(row * 10 + column, 22);
    EXPECT_FALSE(m_grid.GetGridPosition(5, row, column));
    // Blanks around the caption are trimmed; the tag must be exactly two digits 1-9.
    Grid odd({"x^1", "y^123", "z^10", "w", "  &Q:q^37  ", "^0 5"});
    EXPECT_FALSE(odd.GetGridPosition(0, row, column));  // one digit
    EXPECT_FALSE(odd.GetGridPosition(1, row, column));  // three
    EXPECT_FALSE(odd.GetGridPosition(2, row, column));  // column 0
    EXPECT_FALSE(odd.GetGridPosition(3, row, column));  // no tag
    ASSERT_TRUE(odd.GetGridPosition(4, row, column));
    EXPECT_EQ(row * 10 + column, 37);
    EXPECT_FALSE(odd.GetGridPosition(5, row, column));  // a 0 and a blank
    // A button whose caption was never analysed has no position.
    Grid fresh({"&A:a^11"});
    fresh.m_buttons[0].m_tagPos = -2;
    EXPECT_FALSE(fresh.GetGridPosition(0, row, column));
}

// Moves over a grid with a hole at 12 and 23, two buttons on 21 (the first disabled) and a hidden 13.
TEST_F(ButtonGridTest, MovesPassHolesAndTakeOnlyTheFirstButtonOfAPosition) {
    Grid holes({"&A:a^11", "&C:c^13", "&D:d^21", "&E:e^21", "&F:f^22", "&G:g^33"});
    FakeDialogView view(holes);
    view.Open();
    holes.EnableItem(kFirst + 2, false);
    // The index of the focused button after the key, from the button at index `from`.
    auto move = [&](int from, int key) {
        holes.GotoDlgCtrl(kFirst + from);
        view.Key(key);
        return holes.GetFocusId() - kFirst;
    };
    struct Case {
        int from;
        int key;
        int to;
    };
    const std::vector<Case> cases = {
        {0, VK_RIGHT, 1},  // over the hole at 12
        {1, VK_RIGHT, 4},  // 21's first button is disabled: the second one on 21 is not taken
        {4, VK_LEFT, 1},   // back over 21 to the end of row 1
        {4, VK_RIGHT, 5},  // over the hole at 23 and 31, 32
        {5, VK_UP, 1},     // over the hole at 23
        {0, VK_DOWN, 0},   // 21 is disabled, 31 a hole
        {5, VK_HOME, 0},
        {0, VK_END, 5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(move(c.from, c.key), c.to) << c.from << " " << c.key;
    }
    holes.ShowItem(kFirst + 1, false);
    EXPECT_EQ(move(0, VK_RIGHT), 4);
    EXPECT_EQ(move(4, VK_LEFT), 0);
}

TEST_F(ButtonGridTest, ArrowsHomeAndEndWalkTheGrid) {
    struct Case {
        int from;
        int key;
        int to;
    };
    const std::vector<Case> cases = {
        {0, VK_RIGHT, 12}, {2, VK_RIGHT, 21}, {4, VK_RIGHT, 0}, {3, VK_LEFT, 13},
        {0, VK_LEFT, 0},   {1, VK_DOWN, 22},  {2, VK_DOWN, 0},  {4, VK_UP, 12},
        {0, VK_UP, 0},     {4, VK_HOME, 11},  {0, VK_END, 22},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Move(c.from, c.key), c.to) << c.from << " " << c.key;
    }
    // Disabled and hidden buttons are passed over.
    m_grid.EnableItem(kFirst + 3, false);
    EXPECT_EQ(Move(2, VK_RIGHT), 22);
    m_grid.ShowItem(kFirst + 4, false);
    EXPECT_EQ(Move(2, VK_RIGHT), 0);
    EXPECT_EQ(Move(0, VK_END), 13);
}

TEST_F(ButtonGridTest, AButtonWithoutAGridPositionStopsEveryMove) {
    Grid partial({"&A:a^11", "plain", "&C:c^13"});
    FakeDialogView view(partial);
    view.Open();
    partial.GotoDlgCtrl(kFirst);
    partial.HandleMessage(Message{ArrowMoveMessage(), static_cast<std::uintptr_t>(VK_RIGHT), 11});
    EXPECT_EQ(partial.GetFocusId(), kFirst);
}

TEST_F(ButtonGridTest, OnlyOneButtonLooksHot) {
    for (CFlatButton* b : {&m_grid.m_buttons[0], &m_grid.m_buttons[1], &m_grid.m_buttons[2]}) {
        b->m_hot = 1;
    }
    m_grid.HandleMessage(Message{FlatAllButtonMessage(), m_grid.m_buttons[1].WindowHandle(), 0});
    m_loop.DeliverPosted();
    EXPECT_EQ(m_grid.m_buttons[0].m_hot, 0);
    EXPECT_EQ(m_grid.m_buttons[1].m_hot, 1);
    EXPECT_EQ(m_grid.m_buttons[2].m_hot, 0);
}

}  // namespace

/*
 * Drives a blinking caret with a clock that moves by hand and checks which repaint requests its
 * owner receives, in what order and in which phase. The fixture joins one event loop, one caret
 * and two logging owners. Both owners write to a single log, so the order also shows across a
 * change of owner. An entry is made during the request itself, when the caret already answers with
 * its new drawn state.
 */
#include "platform/api/caret.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/manual_event_loop.h"

namespace {

// Logs each repaint request with what the caret then draws.
class OwnerLog : public CaretOwner {
public:
    OwnerLog(const char* name, const SystemCaret*& caret, std::vector<std::string>& log)
        : m_name(name), m_caret(caret), m_log(log) {}
    void InvalidateCaret(const Rect& r) override {
        m_log.push_back(m_name + " " + std::to_string(r.left) + "," + std::to_string(r.top) + " " +
                        std::to_string(r.Width()) + "x" + std::to_string(r.Height()) +
                        (m_caret->IsDrawn() ? " on" : " off"));
    }

private:
    std::string m_name;
    const SystemCaret*& m_caret;
    std::vector<std::string>& m_log;
};

class CaretTest : public testing::Test {
protected:
    // The order of these members matters: the caret is built on the loop and the owners on
    // caretPtr and log, and destruction runs the other way round.
    ManualEventLoop loop;
    SystemCaret caret{loop, std::chrono::milliseconds(500)};
    const SystemCaret* caretPtr = &caret;
    std::vector<std::string> log;
    OwnerLog view{"view", caretPtr, log};
    OwnerLog other{"other", caretPtr, log};
};

}  // namespace

TEST_F(CaretTest, CreatedHiddenThenBlinksWhileShown) {
    caret.Create(view, Size{2, 16});
    caret.SetPosition(Point{10, 20});
    loop.AdvanceTime(std::chrono::milliseconds(2000));
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(caret.IsShown());

    caret.Show();
    EXPECT_TRUE(caret.IsDrawn());
    // Two half periods of 500 ms: off at 500 and on again at 1000, which with the entry from Show
    // makes three.
    loop.AdvanceTime(std::chrono::milliseconds(1000));
    EXPECT_EQ(log,
              (std::vector<std::string>{"view 10,20 2x16 on", "view 10,20 2x16 off", "view 10,20 2x16 on"}));
}

TEST_F(CaretTest, HideAndShowAreCounted) {
    caret.Create(view, Size{2, 16});
    caret.Show();
    log.clear();
    caret.Hide();
    // The second Hide logs nothing because the caret is already erased, but it has to be matched
    // by a second Show.
    caret.Hide();
    caret.Show();
    EXPECT_FALSE(caret.IsShown());
    loop.AdvanceTime(std::chrono::milliseconds(2000));
    caret.Show();
    EXPECT_TRUE(caret.IsDrawn());
    caret.Show();  // one Show too many changes nothing
    caret.Hide();
    EXPECT_FALSE(caret.IsShown());
    EXPECT_EQ(log, (std::vector<std::string>{"view 0,0 2x16 off", "view 0,0 2x16 on", "view 0,0 2x16 off"}));
}

TEST_F(CaretTest, MovingErasesTheOldPlaceAndDrawsTheNew) {
    caret.Create(view, Size{1, 10});
    caret.Show();
    loop.AdvanceTime(std::chrono::milliseconds(500));  // now in the off phase
    log.clear();
    caret.SetPosition(Point{5, 5});
    loop.AdvanceTime(std::chrono::milliseconds(400));  // the blink starts again with the move
    EXPECT_TRUE(caret.IsDrawn());
    // The caret is drawn at this point, so this move first erases 5,5. The move before came in the
    // off phase and had nothing to erase.
    caret.SetPosition(Point{8, 5});
    EXPECT_EQ(log, (std::vector<std::string>{"view 5,5 1x10 on", "view 5,5 1x10 off", "view 8,5 1x10 on"}));
}

TEST_F(CaretTest, ANewCaretReplacesTheOldOwnersAndDestroyErases) {
    caret.Create(view, Size{2, 16});
    caret.Show();
    caret.Create(other, Size{3, 12});
    EXPECT_EQ(caret.Owner(), &other);
    EXPECT_FALSE(caret.IsShown());
    caret.Destroy(view);  // not the owner: nothing happens
    EXPECT_TRUE(caret.Exists());
    caret.Show();
    caret.Destroy(other);
    EXPECT_FALSE(caret.Exists());
    loop.AdvanceTime(std::chrono::milliseconds(2000));
    EXPECT_EQ(log, (std::vector<std::string>{"view 0,0 2x16 on", "view 0,0 2x16 off", "other 0,0 3x12 on",
                                             "other 0,0 3x12 off"}));
}

// Read-Text: the caret's walk through the text on a scripted clock and scripted input.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doc_test_support.h"
#include "document/document_hooks.h"
#include "platform/testing/manual_event_loop.h"

namespace {

using std::chrono::milliseconds;

// Installs a manual event loop and records where the text window's caret was put.
class ReadTextTest : public ::testing::Test {
protected:
    // The event loop and the hook are global, so both are set for each test. The hook notes every
    // caret position as "line,column", in the order in which the walk shows them.
    void SetUp() override {
        SetCurrentEventLoop(&loop);
        theDocumentHooks().textCaret = [this](CZOLTDoc&, int line, int column) {
            carets.push_back(std::to_string(line) + "," + std::to_string(column));
        };
    }
    void TearDown() override {
        // The hook holds a pointer to this fixture and must be gone before the fixture is
        // destroyed; the same goes for the loop, which is a member.
        theDocumentHooks().textCaret = nullptr;
        SetCurrentEventLoop(nullptr);
    }
    // Gives the delays that were asked for. A pause cut short by input still counts with its full
    // delay here; the time really spent is in its waited field.
    std::vector<int> Delays() const {
        std::vector<int> delays;
        for (const auto& pause : loop.Pauses()) {
            delays.push_back(static_cast<int>(pause.delay.count()));
        }
        return delays;
    }
    // x stays the same, so the tests change the pace by y alone.
    static WaitingInput Move(int y) { return WaitingInput{WaitingInputKind::MouseMove, 0, Point{5, y}}; }
    static WaitingInput Key(WaitingInputKind kind) { return WaitingInput{kind, 0x1E41, Point{}}; }

    ManualEventLoop loop;
    CZOLTDoc doc;
    std::vector<std::string> carets;
};

}  // namespace

TEST_F(ReadTextTest, StepsOverVisibleCharactersAndPassesTheRest) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        int column;
        std::vector<std::string> carets;
        std::string end;
    };
    // In the first case the caret already stands at 0,0, so the first position shown is 0,1. The
    // end of "abc" is not shown, the empty line shows 1,0, and in "x y" the blank at column 1
    // passes, which gives 2,0 and 2,2. Columns count bytes: the box-drawing and the code character
    // take two each, so b stands at column 5.
    const std::vector<Case> cases = {
        {"the first step is where the caret stands; an empty line gets a step at its end",
         {"abc", "", "x y"}, 0, {"0,1", "0,2", "1,0", "2,0", "2,2"}, "2,2"},
        {"blanks, fillers and control bytes pass; a line of them gets its end", {"a \x7F\x01" "b", " \x7F "}, 0,
         {"0,4", "1,3"}, "1,3"},
        {"a repeated double-byte character passes at once", {"\xD6\xD0\xD6\xD0\xD6\xD0\xCE\xC4"}, 0, {"0,2", "0,6"}, "0,6"},
        {"a box-drawing character and a code character pass", {"a\xA9\xA7\x81\x21" "b"}, 0, {"0,5"}, "0,5"},
        {"a line-skipping caret command passes the rest of its line", {"a^@<bcd", "e"}, 0, {"0,7", "1,0"}, "1,0"},
        {"the walk starts at the caret's column", {"abcd"}, 2, {"0,3"}, "0,3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doctest::SetLines(doc, c.lines);
        // The hook keeps appending, so the positions of the case before must go first.
        carets.clear();
        int line = 0;
        int column = c.column;
        doc.ReadText(line, column);
        EXPECT_EQ(carets, c.carets);
        EXPECT_EQ(std::to_string(line) + "," + std::to_string(column), c.end);
    }
    EXPECT_TRUE(loop.TakeArrivedInput().empty());
}

// The walk shows a position, pauses, then looks at the input. The pauses run from 0 to 100, 100 to
// 200 and 200 to 250: the release at 50 does not cut the first one short, while the press at 250
// ends the third after 50 ms. The caret therefore stays at the third step.
TEST_F(ReadTextTest, AKeyPressStopsTheWalkAndStaysQueuedWhileReleasesAreRemoved) {
    doctest::SetLines(doc, {"abcdefgh"});
    loop.ScriptInput(milliseconds(50), Key(WaitingInputKind::KeyRelease));
    loop.ScriptInput(milliseconds(250), Key(WaitingInputKind::KeyPress));
    int line = 0;
    int column = 0;
    doc.ReadText(line, column);
    EXPECT_EQ(carets, (std::vector<std::string>{"0,1", "0,2", "0,3"}));
    EXPECT_EQ(column, 3);
    ASSERT_EQ(loop.Pauses().size(), 3u);
    EXPECT_EQ(loop.Pauses()[2].waited, milliseconds(50));
    EXPECT_TRUE(loop.Pauses()[2].endedByInput);
    // The press is left for whoever reads the input next; the release is gone.
    EXPECT_EQ(loop.TakeArrivedInput(), (std::vector<WaitingInput>{Key(WaitingInputKind::KeyPress)}));
}

TEST_F(ReadTextTest, AButtonPressStopsTheWalkToo) {
    doctest::SetLines(doc, {"abcdefgh"});
    const WaitingInput press{WaitingInputKind::ButtonPress, 0, Point{3, 4}};
    // 120 ms falls in the second pause, so the walk ends after two steps.
    loop.ScriptInput(milliseconds(120), press);
    int line = 0;
    int column = 0;
    doc.ReadText(line, column);
    EXPECT_EQ(column, 2);
    EXPECT_EQ(loop.TakeArrivedInput(), (std::vector<WaitingInput>{press}));
}

// The pace starts at 100 ms and is kept in whole numbers. Down: 100 * 15 / 16 is 93, then 93 * 15
// / 16 is 87. Up: 101 * 16 / 15 is 107, then 108 * 16 / 15 is 115. A first move has nothing to be
// compared with, and a change of direction goes back to 100 instead of working on from 87.
TEST_F(ReadTextTest, MouseMovesSetThePace) {
    struct Case {
        const char* name;
        std::vector<int> ys;  // moves waiting at the first look
        int delay;            // the pause after that look
    };
    const std::vector<Case> cases = {
        {"one move only marks the place", {40}, 100},
        {"down: fifteen sixteenths", {0, 10}, 93},
        {"down twice", {0, 10, 20}, 87},
        {"up: (d + 1) sixteen fifteenths", {20, 10}, 107},
        {"up twice", {20, 10, 0}, 115},
        {"a turn starts again at 100", {0, 10, 20, 10}, 100},
        {"no change on the same row", {0, 0, 0}, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new loop for each case starts with its clock at 0 and no pauses noted, so index 1
        // below is this walk's second pause.
        ManualEventLoop fresh;
        SetCurrentEventLoop(&fresh);
        doctest::SetLines(doc, {"abcd"});
        for (int y : c.ys) {
            fresh.ScriptInput(milliseconds(0), Move(y));
        }
        int line = 0;
        int column = 0;
        doc.ReadText(line, column);
        // Stops the test before index 1 is read from a list that is too short.
        ASSERT_GE(fresh.Pauses().size(), 2u);
        EXPECT_EQ(fresh.Pauses()[1].delay, milliseconds(c.delay));
        EXPECT_TRUE(fresh.TakeArrivedInput().empty());
    }
    // The loop of the last case no longer exists, so the fixture's own loop is made current again.
    SetCurrentEventLoop(&loop);
}

TEST_F(ReadTextTest, SteadyDownwardMovesShortenThePauseUntilLinesPassAtOnce) {
    doctest::SetLines(doc, {"abcdefgh", "ijk", "lmn", "op"});
    // Each pause of 1 ms or more is followed by a look that meets one more downward move.
    for (int i = 0; i < 60; ++i) {
        // All the moves are due at time 0, so the first look finds the whole batch.
        loop.ScriptInput(milliseconds(0), Move(i));
    }
    int line = 0;
    int column = 0;
    doc.ReadText(line, column);
    int expected = 100;
    // Starts at 1 because the first move only marks the place, which leaves 59 reductions. The
    // whole-number division brings 100 down to 0 after 39 of them, as each step below 16 takes off
    // exactly 1.
    for (int i = 1; i < 60; ++i) {
        expected = expected * 15 / 16;
    }
    ASSERT_EQ(expected, 0);
    // After the first look the pause is 0: the rest of the lines count as empty, each end shown at once.
    EXPECT_EQ(Delays(), (std::vector<int>{100, 0, 0, 0}));
    EXPECT_EQ(carets, (std::vector<std::string>{"0,1", "1,3", "2,3", "3,2"}));
    EXPECT_EQ(line, 3);
}

// The 199 upward steps would take the pace far beyond 3000 ms, where it is held. The first pause
// ends at 100 and the second would last until 3100, but the key at 400 ends it after 300 ms, at
// the second step.
TEST_F(ReadTextTest, UpwardMovesLengthenThePauseToItsCapAndAWaitingKeyEndsItEarly) {
    doctest::SetLines(doc, {"abcdefgh"});
    for (int i = 0; i < 200; ++i) {
        loop.ScriptInput(milliseconds(0), Move(1000 - i));
    }
    loop.ScriptInput(milliseconds(400), Key(WaitingInputKind::KeyPress));
    int line = 0;
    int column = 0;
    doc.ReadText(line, column);
    EXPECT_EQ(Delays(), (std::vector<int>{100, 3000}));
    EXPECT_EQ(loop.Pauses()[1].waited, milliseconds(300));
    EXPECT_EQ(column, 2);
}

// With no loop there is nothing to wait on and no input to stop the walk, so it goes on to the
// last character, "c" at 1,0.
TEST_F(ReadTextTest, WithoutAnEventLoopTheWalkRunsToTheEnd) {
    SetCurrentEventLoop(nullptr);
    doctest::SetLines(doc, {"ab", "c"});
    int line = 0;
    int column = 0;
    doc.ReadText(line, column);
    EXPECT_EQ(std::to_string(line) + "," + std::to_string(column), "1,0");
    SetCurrentEventLoop(&loop);
}

/*
 * Tests the flat button through what it draws and what it tells its parent. The test dialog holds
 * two buttons and logs their messages as text, and the recorded drawing is reduced to edge colours
 * and caption texts that can be compared as strings. The buttons' messages go through an event
 * loop, so the log is complete only after the loop has delivered what was posted. The loop
 * therefore has to be current before the view opens, and tests read the log through Log(), which
 * delivers first and then empties it.
 */
#include "controls/flat_button.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/fake_dialog_driver.h"
#include "platform/testing/manual_event_loop.h"
#include "controls/control_messages.h"

namespace {

constexpr int kButton = 300;
constexpr int kOther = 301;

// A dialog with two flat buttons that logs the buttons' messages.
class GridDialog : public Dialog {
public:
    GridDialog() : Dialog(Desc()) {
        for (MessageId id : {FlatStateChangedMessage(), FlatAllButtonMessage(), ArrowMoveMessage()}) {
            // One handler serves the three messages. The arrow message carries the key code in
            // wParam where the others carry the button's handle, so its entry reads like "key37"
            // instead of "first".
            OnMessage(id, [this](const Message& m) {
                std::string who = m.wParam == first.WindowHandle() ? "first" : "other";
                if (m.id == ArrowMoveMessage()) {
                    who = "key" + std::to_string(m.wParam);
                }
                log += RegisteredName(m.id) + "(" + who + "," + std::to_string(m.lParam) + ") ";
                return 0;
            });
        }
        SubclassDlgItem(kButton, first);
        SubclassDlgItem(kOther, other);
    }
    static DialogDesc Desc() {
        DialogDesc d;
        d.size = {200, 100};
        // kStylePixels takes the rectangles as pixels, so the buttons are exactly 80 wide; the
        // caption positions expected below depend on it.
        d.controls = {
            MakeControl(ControlKind::OwnerButton, kButton, "OK", 0, 0, 80, 24, kStyleTabStop | kStylePixels),
            MakeControl(ControlKind::OwnerButton, kOther, "x", 100, 0, 80, 24, kStyleTabStop | kStylePixels)};
        return d;
    }
    CFlatButton first;
    CFlatButton other;
    std::string log;
};

class FlatButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetCurrentEventLoop(&m_loop);
        m_view.Open();
        // Opening may already post messages; they are delivered and thrown away so that each test
        // starts with an empty log.
        m_loop.DeliverPosted();
        m_dialog.log.clear();
    }
    // The current loop is a global pointer to a member of this fixture, so it is reset before that
    // member goes away.
    void TearDown() override { SetCurrentEventLoop(nullptr); }
    std::string Log() {
        m_loop.DeliverPosted();
        std::string log = m_dialog.log;
        m_dialog.log.clear();
        return log;
    }
    ManualEventLoop m_loop;
    GridDialog m_dialog;
    FakeDialogView m_view{m_dialog};
};

// Returns the dump lines that start with the prefix, in drawing order.
std::vector<std::string> Lines(const std::string& dump, const std::string& prefix) {
    std::vector<std::string> out;
    std::istringstream in(dump);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(prefix, 0) == 0) {
            out.push_back(line);
        }
    }
    return out;
}

// The colours of the patblt lines after the background fill.
std::string EdgeColours(const std::string& dump) {
    std::vector<std::string> fills = Lines(dump, "patblt");
    std::string out;
    // Starts at 1 to skip the background fill. The last seven characters of a line are its colour,
    // as in "#C0C0C0".
    for (std::size_t i = 1; i < fills.size(); ++i) {
        out += fills[i].substr(fills[i].size() - 7) + " ";
    }
    return out;
}

// The text of each text line, in drawing order.
std::string Texts(const std::string& dump) {
    std::string out;
    for (const std::string& line : Lines(dump, "text")) {
        std::size_t a = line.find('"');
        std::size_t b = line.find('"', a + 1);
        std::size_t colour = line.find("color=");
        // Keeps the quotes and adds the seven-character colour, so a caption drawn in dark blue
        // becomes "OK"#000080 and a blank.
        out += line.substr(a, b - a + 1) + line.substr(colour + 6, 7) + " ";
    }
    return out;
}

TEST_F(FlatButtonTest, CaptionModel) {
    struct Case {
        const char* caption;
        const char* drawn;
        bool underline;
        int tag;
    };
    // "&" underlines the next letter, "&&" draws one ampersand, and "^" starts the tag, which is
    // not drawn even if it is no valid one. Blanks at the ends are trimmed, and an empty caption
    // draws a single blank.
    const Case cases[] = {
        {"&A:\xd1\xa1\xd7\xd6\xcc\xe5^11", "\"A:选字体\"", true, 11},
        {"^11", "\" \"", false, 11},
        {"  OK  ", "\"OK\"", false, 0},
        {"", "\" \"", false, 0},
        {"a&&b", "\"a&b\"", false, 0},
        {"x^0", "\"x\"", false, 0},
        {"x^ab", "\"x\"", false, 0},
    };
    for (const Case& c : cases) {
        CFlatButton& b = m_dialog.first;
        // The button remembers where the tag begins; -2 makes it look again. Without this it would
        // use the position found in the caption before.
        b.m_tagPos = -2;
        m_dialog.SetDlgItemText(kButton, c.caption);
        std::string dump = m_view.Paint(kButton);
        std::vector<std::string> texts = Lines(dump, "text");
        ASSERT_EQ(texts.size(), 1u) << c.caption;
        EXPECT_NE(texts[0].find(c.drawn), std::string::npos) << c.caption << "\n" << dump;
        // One fill is the background; a second one is the underline.
        EXPECT_EQ(Lines(dump, "patblt").size(), c.underline ? 2u : 1u) << c.caption;
        EXPECT_EQ(b.GridTag(), c.tag) << c.caption;
    }
    // The underline sits under the "A" only (a Latin letter is half the 12-pixel em wide).
    m_dialog.first.m_tagPos = -2;
    m_dialog.SetDlgItemText(kButton, "&A:\xd1\xa1\xd7\xd6\xcc\xe5^11");
    std::string dump = m_view.Paint(kButton);
    std::vector<std::string> fills = Lines(dump, "patblt");
    // The caption is 48 pixels wide: two half-width characters of 6 and three full ones of 12.
    // Centred in 80 it starts at 16, and the underline covers the 6 pixels of the "A" up to 22.
    EXPECT_NE(fills.back().find("(16,"), std::string::npos) << dump;  // (80 - 48) / 2 = 16
    EXPECT_NE(fills.back().find("-(22,"), std::string::npos) << dump;
}

TEST_F(FlatButtonTest, StateTableOnARecordingDevice) {
    struct Case {
        const char* name;
        std::function<void(GridDialog&, FakeDialogView&)> setUp;
        const char* edges;
        const char* texts;
    };
    // A full edge takes eight fills. The thin edge in the table below draws just the first four of
    // them.
    const char* hotEdges = "#000000 #000000 #FFFFFF #FFFFFF #000000 #000000 #C0C0C0 #C0C0C0 ";
    const char* pressedEdges = "#000000 #000000 #000000 #000000 #FFFFFF #FFFFFF #C0C0C0 #C0C0C0 ";
    // The states are set through the members, without mouse input. A current button has the same
    // edges as a pressed one. A disabled button shows no edges even if it is about to turn hot,
    // and its caption is drawn twice, white first and black after it, unless it keeps its colours.
    const Case cases[] = {
        {"normal", [](GridDialog&, FakeDialogView&) {}, "", "\"OK\"#000080 "},
        {"hot", [](GridDialog& d, FakeDialogView&) { d.first.m_pendingHot = 1; }, hotEdges, "\"OK\"#000000 "},
        {"current", [](GridDialog& d, FakeDialogView&) { d.first.m_current = 1; }, pressedEdges,
         "\"OK\"#000000 "},
        {"thin hot",
         [](GridDialog& d, FakeDialogView&) {
             d.first.m_thinEdge = 1;
             d.first.m_pendingHot = 1;
         },
         "#000000 #000000 #FFFFFF #FFFFFF ", "\"OK\"#000000 "},
        {"text scheme", [](GridDialog& d, FakeDialogView&) { d.first.SetColorScheme(2); }, "",
         "\"OK\"#000000 "},
        {"disabled hot",
         [](GridDialog& d, FakeDialogView&) {
             d.EnableItem(kButton, false);
             d.first.m_pendingHot = 1;
         },
         "", "\"OK\"#FFFFFF \"OK\"#000000 "},
        {"disabled keeping colours",
         [](GridDialog& d, FakeDialogView&) {
             d.EnableItem(kButton, false);
             d.first.m_keepColorDisabled = 1;
         },
         "", "\"OK\"#000080 "},
    };
    for (const Case& c : cases) {
        // Each case gets a new dialog, so a flag set by one cannot change the drawing of the next.
        GridDialog dialog;
        FakeDialogView view(dialog);
        view.Open();
        c.setUp(dialog, view);
        std::string dump = view.Paint(kButton);
        EXPECT_EQ(EdgeColours(dump), c.edges) << c.name << "\n" << dump;
        EXPECT_EQ(Texts(dump), c.texts) << c.name;
    }
    // The current choice that is not hot fills with the checkered halftone of the background and white.
    GridDialog dialog;
    FakeDialogView view(dialog);
    view.Open();
    dialog.first.SetCurrent(1);
    std::string current = view.Paint(kButton);
    EXPECT_NE(current.find("pattern55AA55AA55AA55AA #C0C0C0/#FFFFFF"), std::string::npos) << current;
    // Pressed: the caption moves one pixel right and down; the edges are sunken.
    std::string normal = view.Paint(kOther);
    view.Press(kOther);
    std::string pressed = view.LastPaint(kOther);
    EXPECT_EQ(EdgeColours(pressed), pressedEdges);
    // The "x" is 6 pixels wide, so it starts at (80 - 6) / 2 = 37, and at 38 when pressed.
    EXPECT_NE(Lines(normal, "text")[0].find("(37,"), std::string::npos) << normal;
    EXPECT_NE(Lines(pressed, "text")[0].find("(38,"), std::string::npos) << pressed;
}

TEST_F(FlatButtonTest, HotStateMessagesOnlyWhenTheStateChanges) {
    m_view.MoveMouse(kButton, {5, 5});  // the first move after creation is skipped
    EXPECT_EQ(Log(), "");
    m_view.MoveMouse(kButton, {6, 5});
    EXPECT_EQ(m_dialog.first.m_hot, 1);
    // The message that makes the other buttons give up their hot look comes before the one that
    // reports the new state.
    EXPECT_EQ(Log(), "FlatAllButton(first,0) FlatStateChanged(first,1) ");
    // Repaints and further moves of a hot button say nothing more, so a parent repainting in answer
    // cannot loop.
    m_view.Paint(kButton);
    m_view.Paint(kButton);
    m_view.MoveMouse(kButton, {7, 5});
    EXPECT_EQ(Log(), "");
    m_view.LeaveMouse(kButton);
    EXPECT_EQ(m_dialog.first.m_hot, 0);
    EXPECT_EQ(Log(), "FlatStateChanged(first,0) ");
    // The button is no longer hot, so a second leave changes nothing and is not reported.
    m_view.LeaveMouse(kButton);
    EXPECT_EQ(Log(), "");
}

TEST_F(FlatButtonTest, HoldingTheLeftButtonLeavesOtherButtonsAlone) {
    // This move uses up the one skipped after creation, so only the held left button can keep the
    // next two from turning the button hot.
    m_view.MoveMouse(kOther, {5, 5});
    m_view.MoveMouse(kOther, {6, 5}, true);
    m_view.MoveMouse(kOther, {7, 5}, true);
    EXPECT_EQ(m_dialog.other.m_hot, 0);
    EXPECT_EQ(Log(), "");
}

TEST_F(FlatButtonTest, GridTagsTurnHotOnFocusAndReportArrowKeys) {
    m_dialog.SetDlgItemText(kButton, "&A:\xd1\xa1\xd7\xd6\xcc\xe5^11");
    m_dialog.first.m_tagPos = -2;  // the caption changed after the first look-up
    m_dialog.SetDlgItemText(kOther, "plain");
    m_view.Focus(kOther);
    EXPECT_EQ(Log(), "");
    // With a grid tag the focus alone turns the button hot and sends the same two messages as the
    // mouse does.
    m_view.Focus(kButton);
    EXPECT_EQ(m_dialog.first.m_hot, 1);
    EXPECT_EQ(Log(), "FlatAllButton(first,0) FlatStateChanged(first,1) ");
    struct Key {
        int vk;
        bool consumed;
    };
    // Arrows and Home are consumed and passed to the parent with the tag 11 in lParam, which tells
    // it where in the grid the move begins. A letter is left to the dialog.
    for (Key k : {Key{VK_LEFT, true}, Key{VK_DOWN, true}, Key{VK_HOME, true}, Key{'A', false}}) {
        EXPECT_EQ(m_dialog.UserKey(k.vk), k.consumed) << k.vk;
    }
    EXPECT_EQ(Log(), "ArrowMove(key37,11) ArrowMove(key40,11) ArrowMove(key36,11) ");

    m_view.Focus(kOther);  // no tag: not hot on focus, arrows go on to the dialog
    EXPECT_EQ(m_dialog.other.m_hot, 0);
    EXPECT_FALSE(m_dialog.UserKey(VK_LEFT));
    EXPECT_EQ(Log(), "");
}

TEST_F(FlatButtonTest, OwnerFaceAndTipTextAndSelfDelete) {
    FlatButtonFace seen;
    m_dialog.OnMessage(DrawButtonMessage(), [&](const Message& m) {
        // The face is copied inside the handler, because wParam is only a pointer that need not
        // stay valid after the message.
        seen = *reinterpret_cast<const FlatButtonFace*>(m.wParam);
        return 0;
    });
    m_dialog.first.m_ownerFace = 1;
    std::string dump = m_view.Paint(kButton);
    // With an owner face the parent does the drawing, so the button must not add its caption.
    EXPECT_TRUE(Lines(dump, "text").empty());
    EXPECT_EQ(seen.ctlId, kButton);
    EXPECT_EQ(seen.disabled, 0);
    EXPECT_EQ(m_dialog.first.m_skipMove, 1);

    m_dialog.first.m_tipText = "tip";
    const char* tip = nullptr;
    EXPECT_EQ(m_dialog.first.HandleMessage(
                  Message{NeedTipTextMessage(), reinterpret_cast<std::uintptr_t>(&tip), 0}),
              1);
    EXPECT_STREQ(tip, "tip");

    auto* made = new CFlatTextButton;  // deleted by itself when the dialog closes (ASan checks)
    made->m_autoDelete = 1;
    ASSERT_TRUE(made->Create("T", 0, Rect{0, 30, 80, 50}, m_dialog, 400));
    EXPECT_EQ(made->m_align, -1);
    EXPECT_TRUE(m_dialog.HasItem(400));
}

}  // namespace

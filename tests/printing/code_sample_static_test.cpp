// The code sample static: the background, a bitmap shown centred, one sample line centred in the height, two
// lines from a sixth of the height down with the codes of the first carried into the second.

#include "printing/code_sample_static.h"

#include <gtest/gtest.h>

#include <sstream>

#include "controls/bitmap_resources.h"
#include "platform/api/graphics.h"
#include "platform/testing/fake_dialog_driver.h"
#include "platform/testing/recording_device.h"

namespace {

constexpr int kSampleId = 1008;

class SampleDialog : public Dialog {
public:
    SampleDialog() : Dialog(Layout()) { SubclassDlgItem(kSampleId, sample); }
    static DialogDesc Layout() {
        DialogDesc d;
        d.size = {200, 100};
        d.controls.push_back(MakeControl(ControlKind::OwnerStatic, kSampleId, "", 10, 10, 160, 60));
        return d;
    }
    CCodeSampleStatic sample;
};

// The text records of a dump: their y and their text.
std::vector<std::pair<int, std::string>> Texts(const std::string& dump) {
    std::vector<std::pair<int, std::string>> texts;
    std::istringstream lines(dump);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("text (", 0) != 0) {
            continue;
        }
        const std::size_t comma = line.find(',');
        const std::size_t quote = line.find('"');
        texts.emplace_back(std::stoi(line.substr(comma + 1)), line.substr(quote + 1, line.find('"', quote + 1) - quote - 1));
    }
    return texts;
}

class CodeSampleStaticTest : public ::testing::Test {
protected:
    CodeSampleStaticTest() : m_view(m_dialog) {
        SetGraphics(&m_graphics);
        m_view.Open();
    }
    ~CodeSampleStaticTest() override { SetGraphics(nullptr); }
    std::string Paint() {
        m_device.Clear();
        m_dialog.PaintItem(kSampleId, m_device.DC());
        return m_device.Dump();
    }
    RecordingGraphics m_graphics;
    SampleDialog m_dialog;
    FakeDialogView m_view;
    RecordingDevice m_device{96, {400, 300}};
};

TEST_F(CodeSampleStaticTest, OneLineIsCentredInTheHeight) {
    m_dialog.sample.m_background = MakeRgb(1, 2, 3);
    SetSampleLine(m_dialog.sample, "ZOLT");
    const std::string dump = Paint();
    EXPECT_NE(dump.find("patblt (0,0)-(240,90) PATCOPY solid #010203"), std::string::npos) << dump;
    const auto texts = Texts(dump);
    ASSERT_EQ(texts.size(), 1u) << dump;
    EXPECT_EQ(texts[0].second, "ZOLT");
    // The baseline of a line about 29 pixels high, centred in 90.
    EXPECT_GT(texts[0].first, 45);
    EXPECT_LT(texts[0].first, 60);
    // An empty first line draws nothing but the background, even with a second line.
    SetSampleLine(m_dialog.sample, "", "CD");
    EXPECT_TRUE(Texts(Paint()).empty());
}

TEST_F(CodeSampleStaticTest, TwoLinesStartASixthDownAndTheFirstLinesCodesCarryOn) {
    // The red text colour 81 8C in text order, then two letters; the second line is red too.
    SetSampleLine(m_dialog.sample, "\x8C\x21" "AB", "CD");
    const std::string dump = Paint();
    const auto texts = Texts(dump);
    ASSERT_EQ(texts.size(), 2u) << dump;
    EXPECT_EQ(texts[0].second, "AB");
    EXPECT_EQ(texts[1].second, "CD");
    // A sixth of 90 pixels down, plus the ascent; the second line one line lower.
    EXPECT_GT(texts[0].first, 15);
    EXPECT_LT(texts[0].first, 35);
    EXPECT_GT(texts[1].first, texts[0].first + 10);
    EXPECT_NE(dump.find("\"CD\" at 0,8 font \"Liberation Serif\" h=15 w=0 esc=0 color=#FF0000"), std::string::npos)
        << dump;
}

TEST_F(CodeSampleStaticTest, ABitmapIsShownCentredInsteadOfTheText) {
    SetSampleLine(m_dialog.sample, "ZOLT");
    m_dialog.sample.m_bitmapId = IDB_GOTO_LAST_EDIT;  // 16 x 15
    const std::string dump = Paint();
    EXPECT_NE(dump.find("blit (112,37)-(128,52)"), std::string::npos) << dump;
    EXPECT_TRUE(Texts(dump).empty());
}

}  // namespace

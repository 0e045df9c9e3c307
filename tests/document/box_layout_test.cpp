/*
 * Lays out the lines of a text box and compares the result with a known one. The first test
 * paginates the same lines as an ordinary document and expects equal line values, heights,
 * spacings, flags and state records. The second lays out a CTextBox and compares it with a direct
 * call of LayOutBoxLines. Record blocks live under handles from theDataManager, which each test
 * releases at its end.
 */
#include <gtest/gtest.h>

#include "document/status_bar_service.h"
#include "document/text_box.h"
#include "pagination_support.h"

using namespace doctest;

namespace {

// Records every text it is given, so the test can check both the message and the return of the
// earlier text.
class StatusLine : public StatusBarService {
public:
    void ShowProgress(std::string_view) override {}
    void SetProgressPos(int) override {}
    void HideProgress() override {}
    std::string GetStatusText() const override { return text; }
    void SetStatusText(std::string_view t) override {
        text.assign(t);
        shown.push_back(text);
    }
    std::string text = "ready";
    std::vector<std::string> shown;
};

TEST(BoxLayoutTest, BoxLinesAreLaidOutLikePageLinesFromADefaultState) {
    const std::vector<std::string> lines = {"S:aaaa{h 100}",   "S:bb", "cc{^}", "{P1 x}S",
                                            "S:\xD6\xD0{s 5}", "e"};
    // The document's own state does not reach the box.
    PagedDoc paged({"{w 200}{h 300}x"}, 3000);
    paged.doc.Paginate(INT_MAX);
    CLineArray box;
    for (const std::string& line : lines) {
        // The notation "S:" stands for a line whose first byte is 0x0D; other lines get 0x0A.
        box.Add(line.rfind("S:", 0) == 0 ? "\x0D" + line.substr(2) : "\x0A" + line);
    }
    LineLayout layout;
    const BlockHandle handle = theDataManager().NewHandle(0);
    StateRecordBlock block(handle);
    // These records and the layout entry below are leftovers the call has to replace. If they
    // stayed, the sizes and bytes would differ from the reference.
    block.Append(std::vector<std::uint8_t>{1, 2, 3});
    layout.Append(1, 2, 3, 0);
    StatusLine status;
    SetStatusBar(&status);
    const auto nodes = paged.doc.SettingNodes().Size();
    paged.doc.LayOutBoxLines(box, layout, block, nullptr);
    // The status bar is set by pointer and this one is a local object, so it must be unset before
    // the test returns.
    SetStatusBar(nullptr);

    // A new document with the same lines starts from the default state. The width and height codes
    // in the other document must leave no trace in the box.
    PagedDoc reference(lines, 3000);
    reference.doc.Paginate(INT_MAX);
    ASSERT_EQ(layout.Size(), reference.doc.Layout().Size());
    for (int i = 0; i < layout.Size(); ++i) {
        EXPECT_EQ(layout.LineValue(i), reference.doc.Layout().LineValue(i)) << i;
        EXPECT_EQ(layout.Height(i), reference.doc.Layout().Height(i)) << i;
        EXPECT_EQ(layout.Spacing(i), reference.doc.Layout().Spacing(i)) << i;
        EXPECT_EQ(layout.Flags(i), reference.doc.Layout().Flags(i)) << i;
    }
    EXPECT_TRUE(std::ranges::equal(block.Bytes(), reference.doc.States().Bytes()));
    EXPECT_EQ(paged.doc.SettingNodes().Size(), nodes) << "a box sets no page-level values";
    ASSERT_EQ(status.shown.size(), 2u);
    EXPECT_EQ(status.shown[0],
              "^5\xD5\xFD\xD4\xDA\xBC\xC6\xCB\xE3\xCE\xC4\xB1\xBE\xBF\xF2\xCF\xE0\xB9\xD8\xCA\xFD\xBE\xDD,"
              "\xC7\xEB\xC9\xD4\xBA\xF2...");
    // The text shown before the layout is put back when it ends.
    EXPECT_EQ(status.shown[1], "ready");
    theDataManager().Release(handle);
}

}  // namespace

TEST(BoxLayoutTest, LayoutTextBoxStartsTheBoxLayoutAfresh) {
    const std::vector<std::string> lines = {"S:aaaa{h 100}", "S:bb", "cc"};
    PagedDoc paged({"x"}, 3000);
    CTextBox box;
    for (const std::string& line : lines) {
        // With a std::string argument, append(line, 2) adds everything from index 2 on, which
        // strips the "S:"; with a char pointer it would add the first two characters.
        box.m_lines.Add(line.rfind("S:", 0) == 0 ? std::string(1, '\x0D').append(line, 2) : "\x0A" + line);
    }
    // A stale layout: entries, records and a node that the new layout must not keep.
    box.m_layout.Append(1, 2, 3, 0);
    box.States().Append(std::vector<std::uint8_t>{9, 9});
    box.m_attrNodes->Append(std::make_unique<CAttrNode>());
    // Only the address is kept, to see that the list was exchanged and not just emptied.
    const AttrNodeList* before = box.m_attrNodes.get();
    paged.doc.LayoutTextBox(box);
    EXPECT_NE(box.m_attrNodes.get(), before) << "a new node list";
    EXPECT_EQ(box.m_attrNodes->Size(), 0u);

    // The comparison run gets its own lines, layout, records and nodes, so it cannot alter what
    // LayoutTextBox left in the box.
    CLineArray copy = box.m_lines;
    LineLayout layout;
    const BlockHandle handle = theDataManager().NewHandle(0);
    StateRecordBlock block(handle);
    AttrNodeList nodes;
    paged.doc.LayOutBoxLines(copy, layout, block, &nodes);
    ASSERT_EQ(box.m_layout.Size(), 3);
    ASSERT_EQ(layout.Size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(box.m_layout.Height(i), layout.Height(i)) << i;
        EXPECT_EQ(box.m_layout.Flags(i), layout.Flags(i)) << i;
    }
    EXPECT_TRUE(std::ranges::equal(box.States().Bytes(), block.Bytes()));
    theDataManager().Release(handle);
}

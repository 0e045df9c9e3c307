// The text-box editor's lines written back into the box.

#include <gtest/gtest.h>

#include "doc_test_support.h"
#include "document/text_box.h"
#include "platform/testing/recording_device.h"
#include "recording_page_view.h"

using namespace doctest;

// The box starts with one line and the child document holds two, so a count of 2 in both m_lines
// and m_layout shows that the old text is gone and the layout was redone. The call is made on the
// child, yet the redraw and the modified mark are checked on the parent.
TEST(TextBoxLines, TheEditorsLinesReplaceTheBoxsLinesWhichIsLaidOutAndRedrawn) {
    RecordingGraphics graphics;
    SetGraphics(&graphics);
    CZOLTDoc parent;
    SetLines(parent, {"parent"});
    parent.SetLoading(0);
    RecordingPageView view;
    parent.AddView(view);
    auto made = std::make_unique<CTextBox>();
    made->m_rect = Rect{100, 100, 600, 400};
    // The first byte of a stored line is not text, hence substr(1) below.
    made->m_lines.Add("\x0A" "old");
    CTextBox& box = static_cast<CTextBox&>(parent.AddObject(std::move(made)));
    CZOLTDoc child;
    SetLines(child, {"new one", "new two"});
    child.SetLoading(0);
    child.SetEditedBox(&box);
    child.SetParentDoc(&parent);
    child.SetBoxModified(1);

    child.SyncTextBoxLines();

    ASSERT_EQ(box.m_lines.GetSize(), 2);
    EXPECT_EQ(box.m_lines.GetAt(0).substr(1), "new one");
    EXPECT_EQ(box.m_lines.GetAt(1).substr(1), "new two");
    EXPECT_EQ(box.m_layout.Size(), 2) << "laid out again";
    EXPECT_EQ(view.Calls(), "invalidate CTextBox@100");
    EXPECT_TRUE(parent.IsModified());
    child.SetEditedBox(nullptr);
    child.SetParentDoc(nullptr);
    // The recorder is a local, so the global pointer is cleared before it dies.
    SetGraphics(nullptr);
}

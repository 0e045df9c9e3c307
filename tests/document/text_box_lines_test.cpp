// The text-box editor's lines written back into the box.

#include <gtest/gtest.h>

#include "doc_test_support.h"
#include "document/text_box.h"
#include "platform/testing/recording_device.h"
#include "recording_page_view.h"

using namespace doctest;

TEST(TextBoxLines, TheEditorsLinesReplaceTheBoxsLinesWhichIsLaidOutAndRedrawn) {
    RecordingGraphics graphics;
    SetGraphics(&graphics);
    CZOLTDoc parent;
    SetLines(parent, {"parent"});
    parent.m_bLoading = 0;
    RecordingPageView view;
    parent.AddView(view);
    auto made = std::make_unique<CTextBox>();
    made->m_rect = Rect{100, 100, 600, 400};
    made->m_lines.Add("\x0A" "old");
    CTextBox& box = static_cast<CTextBox&>(parent.AddObject(std::move(made)));
    CZOLTDoc child;
    SetLines(child, {"new one", "new two"});
    child.m_bLoading = 0;
    child.m_pEditedBox = &box;
    child.m_pParentDoc = &parent;
    child.m_bBoxModified = 1;

    child.SyncTextBoxLines();

    ASSERT_EQ(box.m_lines.GetSize(), 2);
    EXPECT_EQ(box.m_lines.GetAt(0).substr(1), "new one");
    EXPECT_EQ(box.m_lines.GetAt(1).substr(1), "new two");
    EXPECT_EQ(box.m_layout.Size(), 2) << "laid out again";
    EXPECT_EQ(view.Calls(), "invalidate CTextBox@100");
    EXPECT_TRUE(parent.IsModified());
    child.m_pEditedBox = nullptr;
    child.m_pParentDoc = nullptr;
    SetGraphics(nullptr);
}

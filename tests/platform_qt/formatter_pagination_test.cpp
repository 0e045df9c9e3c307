// Pagination with the line formatter on the Qt measuring device and the pinned Chinese face: a hanzi is one
// full width at the default size, so pages break where the exact arithmetic says.

#include <gtest/gtest.h>

#include <memory>

#include "document/zolt_doc.h"
#include "platform/api/graphics.h"
#include "platform/qt/qt_graphics.h"

namespace {

TEST(QtFormatterPagination, ChineseLinesMeasureOneFullWidthACharacterOnThePinnedFace) {
    std::unique_ptr<Graphics> graphics = CreateQtGraphics();
    SetGraphics(graphics.get());
    {
        CZOLTDoc doc;
        doc.SetLoading(0);
        doc.RemoveAllLines();
        // Ten hanzi a line; the default A4 body is 2509 (0.1 mm) high, 5927 in 1/600 inch, and a default line
        // takes 80 + 20: 59 lines a page.
        const std::string hanzi =
            "\xD6\xD0\xCE\xC4\xB1\xED\xB8\xF1\xD2\xB3\xC3\xE6\xC5\xC5\xB0\xE6\xB2\xE2\xCA\xD4";
        for (int i = 0; i < 130; ++i) {
            doc.AppendLine("\x0A" + hanzi);
        }
        doc.Paginate(INT_MAX);
        ASSERT_EQ(doc.PageCount(), 3);
        EXPECT_EQ(doc.Pages()[0].lastLine, 58);
        EXPECT_EQ(doc.Pages()[1].lastLine, 117);
        EXPECT_EQ(doc.Pages()[2].lastLine, 129);
        for (int i = 0; i < doc.Layout().Size(); ++i) {
            ASSERT_EQ(doc.Layout().LineValue(i), 800) << i;
            ASSERT_EQ(doc.Layout().Height(i), 80) << i;
        }
    }
    SetGraphics(nullptr);
}

}  // namespace

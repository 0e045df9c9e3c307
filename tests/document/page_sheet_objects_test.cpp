// Page objects and OLE items on printed sheets: the objects beneath the text, then the items, then the other
// objects, each of the sheet's page key and half, moved by the mirror shift and drawn only where they meet
// the part; text boxes with their own lines.

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "document/graph_com.h"
#include "document/text_box.h"
#include "pagination_support.h"
#include "platform/testing/recording_device.h"

using namespace doctest;

namespace {

class SheetObjectsTest : public testing::Test {
protected:
    void SetUp() override { SetGraphics(&m_graphics); }
    void TearDown() override { SetGraphics(nullptr); }

    // Four pages of one line on a 600 x 400 paper with margins 50.
    static std::unique_ptr<PagedDoc> FourPages() {
        auto paged = std::make_unique<PagedDoc>(std::vector<std::string>{"a^^", "b^^", "c^^", "d"}, 300,
                                                Measuring::Formatter);
        PageSettings s = paged->doc.GetPageSettings();
        s.width = 600;
        s.height = 400;
        s.margins = {50, 50, 50, 50};
        paged->doc.SetPageSettings(s);
        {
            CDocPrintInfo changedInfo = paged->doc.PrintInfo();
            changedInfo.m_dwFlags = 0;
            paged->doc.SetPrintInfo(changedInfo);
        }
        return paged;
    }

    // A rectangle shape of 40 x 30 at (x, y) of the page key, beneath the text or not, named by its corner.
    void Shape(CZOLTDoc& doc, const char* name, int page, int x, int y, bool beneath) {
        auto shape = std::make_unique<CGraphCom>(SHAPE_RECTANGLE);
        shape->m_nPage = page;
        shape->m_rect = Rect{x, y, x + 40, y + 30};
        shape->m_dwFlags |= beneath ? COMFLAG_BENEATH_TEXT : 0;
        doc.AddObject(std::move(shape));
        m_names[name] = Point{x, y};
    }

    void Item(CZOLTDoc& doc, const char* name, int page, int x, int y) {
        auto item = std::make_unique<CRectItem>();
        item->MoveToPage(page, Rect{x, y, x + 40, y + 30});
        doc.AddItem(std::move(item));
        m_names[name] = Point{x, y};
    }

    // The names of the objects and items drawn, in order, with "+dx" when drawn moved from their place;
    // paths starting elsewhere are left out.
    std::string Drawn(CZOLTDoc& doc, int sheet, const Rect* part = nullptr) {
        RecordingDevice device(254, {1200, 800});
        SetMetricMapping(&device.DC());
        doc.RenderPrintSheet(device.DC(), 0, 0, sheet, part);
        std::istringstream calls(device.Dump());
        std::string out;
        for (std::string call; std::getline(calls, call);) {
            int x = 0;
            int y = 0;
            if (std::sscanf(call.c_str(), "path M(%d,%d)", &x, &y) != 2) {
                continue;
            }
            for (const auto& [name, at] : m_names) {
                if (at.y == y && (x - at.x) % 10 == 0 && std::abs(x - at.x) <= 300) {
                    out += (out.empty() ? "" : " ") + name;
                    if (x != at.x) {
                        out += (x > at.x ? "+" : "") + std::to_string(x - at.x);
                    }
                }
            }
        }
        return out;
    }

    RecordingGraphics m_graphics;
    std::map<std::string, Point> m_names;
};

TEST_F(SheetObjectsTest, LayersKeysSidesAndShifts) {
    // Each name stands alone on its row, so that a moved drawing is still told apart.
    {
        const auto paged = FourPages();
        CZOLTDoc& doc = paged->doc;
        m_names.clear();
        Shape(doc, "under", 0, 10, 10, true);
        Shape(doc, "over", 0, 20, 60, false);
        Shape(doc, "under2", 0, 30, 110, true);
        Item(doc, "item", 0, 40, 160);
        Shape(doc, "next", 1, 50, 210, false);
        ASSERT_TRUE(doc.BuildPrintSheets());
        EXPECT_EQ(Drawn(doc, 0), "under under2 item over") << "beneath the text, the items, the others";
        EXPECT_EQ(Drawn(doc, 1), "next");
        const Rect part{0, 0, 600, 100};
        EXPECT_EQ(Drawn(doc, 0, &part), "under over") << "only what meets the part";

        // Mirrored margins move an even page's objects by its margin difference.
        {
            PageSettings changedSettings = doc.GetPageSettings();
            changedSettings.mirrorMargins = 1;
            changedSettings.margins = {100, 50, 50, 50};
            doc.SetPageSettings(changedSettings);
        }
        ASSERT_TRUE(doc.BuildPrintSheets());
        EXPECT_EQ(Drawn(doc, 0), "under under2 item over");
        EXPECT_EQ(Drawn(doc, 1), "next-50");
    }
    // A splitting fold: both halves of a sheet share the key page / 2; the left half (an even page) takes
    // what starts in the paper's left half, the right half the rest, moved over by half the paper.
    {
        const auto paged = FourPages();
        CZOLTDoc& doc = paged->doc;
        m_names.clear();
        {
            PageSettings changedSettings = doc.GetPageSettings();
            changedSettings.folding = 1;
            changedSettings.foldKind = FOLD_SPLIT;
            doc.SetPageSettings(changedSettings);
        }
        Shape(doc, "left", 0, 100, 10, false);
        Shape(doc, "right", 0, 350, 60, false);
        Item(doc, "rightItem", 0, 400, 110);
        Shape(doc, "sheet2", 1, 120, 160, true);
        ASSERT_TRUE(doc.BuildPrintSheets());
        ASSERT_EQ(doc.SheetPages().size(), 2u);
        EXPECT_EQ(Drawn(doc, 0), "left rightItem right");
        EXPECT_EQ(Drawn(doc, 1), "sheet2");
    }
    // A spanning fold: the objects belong to the sheet (key = first page / 2) and are drawn once.
    {
        const auto paged = FourPages();
        CZOLTDoc& doc = paged->doc;
        m_names.clear();
        {
            PageSettings changedSettings = doc.GetPageSettings();
            changedSettings.folding = 1;
            changedSettings.foldKind = FOLD_SPAN;
            doc.SetPageSettings(changedSettings);
        }
        Shape(doc, "first", 0, 100, 10, false);
        Shape(doc, "wide", 0, 400, 60, true);
        Shape(doc, "second", 1, 100, 110, false);
        Shape(doc, "none", 2, 100, 160, false);
        ASSERT_TRUE(doc.BuildPrintSheets());
        ASSERT_EQ(doc.SheetPages().size(), 2u);
        EXPECT_EQ(Drawn(doc, 0), "wide first");
        EXPECT_EQ(Drawn(doc, 1), "second");
    }
}

// The texts a text box draws, "text@x,y" in order.
std::string BoxTexts(CZOLTDoc& doc, CTextBox& box, const Rect& rect, const Rect& clip) {
    RecordingDevice device(254, {1200, 800});
    SetMetricMapping(&device.DC());
    doc.DrawTextBoxText(box, device.DC(), rect, clip, 1000, 1000);
    EXPECT_FALSE(device.DC().GetClipRgn().has_value()) << "the clip is restored";
    std::istringstream calls(device.Dump());
    std::string out;
    for (std::string call; std::getline(calls, call);) {
        int x = 0;
        int y = 0;
        if (std::sscanf(call.c_str(), "text (%d,%d)", &x, &y) == 2) {
            const std::size_t open = call.find('"');
            out += (out.empty() ? "" : " ") + call.substr(open + 1, call.find('"', open + 1) - open - 1) + "@" +
                   std::to_string(x) + "," + std::to_string(y);
        }
    }
    return out;
}

TEST_F(SheetObjectsTest, TextBoxLinesAreDrawnAsTheBoxLayoutMeasuredThem) {
    // A wrapped paragraph (soft returns), a page break, and a line behind it; the printable width (400) is
    // not the paper's (600).
    PagedDoc paged({"x"}, 300, Measuring::Formatter);
    CZOLTDoc& doc = paged.doc;
    {
        PageSettings changedSettings = doc.GetPageSettings();
        changedSettings.width = 600;
        changedSettings.margins = {100, 0, 100, 0};
        doc.SetPageSettings(changedSettings);
    }
    CTextBox box;
    box.m_lines.Add(std::string("\x0D") + "aaaa bbbb cccc dddd eeee ffff gggg");
    box.m_lines.Add(std::string("\x0D") + "hhhh iiii jjjj kkkk llll mmmm");
    box.m_lines.Add(std::string("\x0A") + "nnnn oooo");
    box.m_lines.Add(std::string("\x0A") + "pp^^");
    box.m_lines.Add(std::string("\x0A") + "behind the break");
    doc.LayoutTextBox(box);
    ASSERT_EQ(box.m_layout.UpperBound(), 4);

    // The walk lays every line out again to the widths and heights the layout stored.
    RecordingDevice device(254, {1200, 800});
    SetMetricMapping(&device.DC());
    const std::unique_ptr<LineMeasurer> measurer = doc.MakeLineMeasurer();
    std::string walked;
    WalkClippedLines(device.DC(), doc.GetTextBoxText(box), Point{0, 0}, Rect{0, 0, 4000, 4000}, *measurer,
                     [&](const DrawnLine& line, LineMeasurer& m) {
                         EXPECT_EQ(m.LineHeight(), box.m_layout.Height(line.line)) << line.line;
                         EXPECT_EQ(m.LineWidth(), box.m_layout.LineValue(line.line)) << line.line;
                         walked += std::to_string(line.line);
                     });
    EXPECT_EQ(walked, "0123") << "nothing behind the box's page break";

    // Drawn inside the margins (10) of the box's rectangle, only the lines that meet the clip.
    const Rect rect{1000, 500, 1500, 900};
    const std::string all = BoxTexts(doc, box, rect, Rect{0, 0, 4000, 4000});
    EXPECT_EQ(all,
              "aaaa bbbb cccc dddd eeee ffff gggg@1010,536 hhhh iiii jjjj kkkk llll mmmm@1010,578 "
              "nnnn oooo@1010,620 pp@1010,662");
    const std::string second = BoxTexts(doc, box, rect, Rect{0, 575, 4000, 585});
    EXPECT_EQ(second, "hhhh iiii jjjj kkkk llll mmmm@1010,578");
}

}  // namespace

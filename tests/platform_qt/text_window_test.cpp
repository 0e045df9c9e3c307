// The text window on real widgets: the Qt hosts, the real fonts, mouse events on the shared scroll bars, the
// mouse wheel, and screenshots of the panes in <build>/tests/screenshots/text_window_*.png.
#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>

#include <memory>
#include <string>
#include <vector>

#include "document/text_body.h"
#include "document/zolt_doc.h"
#include "platform/api/memory_file.h"
#include "platform/api/gbk_codec.h"
#include "platform/qt/qt_window_host.h"
#include "platform/testing/recording_services.h"
#include "tests/platform_qt/system_mouse.h"
#include "textlib/code_catalogue.h"
#include "views/text_splitter.h"
#include "views/zolt_view.h"

namespace {

// Two named code characters in text order, the first found in the catalogue with short names.
std::vector<std::string> SomeCodes() {
    std::vector<std::string> codes;
    for (int lead = 0x81; lead <= 0x83 && codes.size() < 2; ++lead) {
        for (int parameter = 0x80; parameter <= 0xFF && codes.size() < 2; ++parameter) {
            std::array<char, kCodeNameMax + 1> name{};
            const int length = GetCodeName(name, static_cast<unsigned char>(parameter),
                                           static_cast<unsigned char>(lead - 0x60));
            if (length >= 4 && length <= 8) {
                codes.push_back(std::string{static_cast<char>(parameter), static_cast<char>(lead - 0x60)});
            }
        }
    }
    return codes;
}

QRect ScrollPart(QScrollBar* bar, QStyle::SubControl part) {
    QStyleOptionSlider opt;
    opt.initFrom(bar);
    opt.orientation = bar->orientation();
    opt.minimum = bar->minimum();
    opt.maximum = bar->maximum();
    opt.sliderPosition = bar->sliderPosition();
    opt.sliderValue = bar->value();
    opt.singleStep = bar->singleStep();
    opt.pageStep = bar->pageStep();
    opt.upsideDown = false;
    opt.subControls = QStyle::SC_All;
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, part, bar);
}

void Mouse(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(p), QPointF(w->mapToGlobal(p)), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

void Click(QWidget* w, QPoint p) {
    Mouse(w, QEvent::MouseButtonPress, p, Qt::LeftButton);
    Mouse(w, QEvent::MouseButtonRelease, p, Qt::NoButton);
}

class QtTextWindow : public ::testing::Test {
protected:
    QtTextWindow() {
        SetWindowFactory(&m_factory);
        const std::vector<std::string> codes = SomeCodes();
        const auto g = [](const char* utf8) { return Utf8ToGbk(utf8); };
        const std::vector<std::string> lines = {
            g("ZOLT98 文本窗口 Text window"),
            g("┌───┬──────┐"),
            g("│ 项目 │    金额    │"),
            g("├───┼──────┤"),
            g("│ A1   │    123.45  │"),
            g("└───┴──────┘"),
            g("代码：") + codes.at(0) + g("粗体字") + codes.at(1) + g("结束 end"),
            "Soft line\x7F\x7Fwith fillers",
            "0123456789012345678901234567890123456789012345678901234567890123456789",
        };
        m_doc.RemoveAllLines();
        for (std::size_t i = 0; i < 60; ++i) {
            const std::string text = i < lines.size() ? lines[i] : "line " + std::to_string(i + 1);
            m_doc.AppendLine(std::string(1, i == 7 ? '\x0D' : '\x0A') + text);
        }
        m_doc.SetMaxLineLength(70);
    }
    ~QtTextWindow() override {
        m_splitter.reset();
        SetWindowFactory(nullptr);
    }

    void Open(int scheme) {
        m_settings.colorScheme = static_cast<std::int8_t>(scheme);
        m_splitter = std::make_unique<CMySplitterWnd>(
            m_settings, [this](CMySplitterWnd&, int, int) { return std::make_unique<CZOLTView>(m_doc); });
        ASSERT_TRUE(m_splitter->Create(nullptr, {0, 0, 640, 400}, 0));
        Widget()->show();
        PaintAll();
    }
    void PaintAll() {
        for (int r = 0; r < m_splitter->GetRowCount(); ++r) {
            for (int c = 0; c < m_splitter->GetColumnCount(); ++c) {
                Pane(r, c)->RepaintPanes(kRepaintRebuild | kRepaintKeepRuler | kRepaintKeepStrip);
            }
        }
        QApplication::processEvents();
    }
    QWidget* Widget() const { return QtWindowFactory::WidgetOf(*m_splitter); }
    CZOLTView* Pane(int row, int column) const {
        return dynamic_cast<CZOLTView*>(m_splitter->GetPane(row, column));
    }
    QScrollBar* Bar(ScrollBarOrientation orientation, int index) const {
        return QtWindowFactory::WidgetOf(*m_splitter->GetScrollBar(orientation, index));
    }
    // The colour on screen at a cell of a pane (1-based row and column), `dy` pixels below the cell's top.
    QColor CellPixel(CZOLTView* pane, int row, int column, int dx, int dy) const {
        const TextScreen& s = pane->Screen();
        const QImage shot = QtWindowFactory::WidgetOf(*pane)->grab().toImage();
        return shot.pixelColor(s.m_nLeftMargin + (column - 1) * s.m_nCellWidth + dx,
                               s.m_nTopMargin + (row - 1) * s.m_nCellHeight + dy);
    }
    void Shot(const char* name) {
        const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
        QDir().mkpath(folder);
        EXPECT_TRUE(Widget()->grab().save(folder + "/" + name));
    }
    static QColor Colour(ColorRef c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c)); }

    FixedSystemMetrics m_metrics;
    QtFontEngine m_fonts;
    QtWindowFactory m_factory{m_fonts};
    CZOLTDoc m_doc;
    TextWindowSettings m_settings;
    std::unique_ptr<CMySplitterWnd> m_splitter;
};

// Paints held while the window is put in place draw nothing; the window is drawn whole afterwards, by a
// repaint that draws only the cells that changed (as the caret's follow does) or by the loop's paint alone,
// with the pixels of a window painted at its size all along: a window drawn smaller that changes size
// meanwhile, and one drawn at its size; the text changes meanwhile.
TEST_F(QtTextWindow, PaintsHeldWhileTheWindowIsPutInPlaceAreDrawnWholeAfterwards) {
    const std::string first(m_doc.Lines().GetAt(0));
    m_doc.SetLine(0, first + "!");
    Open(7);
    const QImage painted = Widget()->grab().toImage();
    m_doc.SetLine(0, first);
    const struct {
        bool sameSize;
        bool repaintAfter;
    } cases[] = {{false, true}, {false, false}, {true, true}, {true, false}};
    for (const auto& c : cases) {
        m_splitter.reset();
        m_splitter = std::make_unique<CMySplitterWnd>(
            m_settings, [this](CMySplitterWnd&, int, int) { return std::make_unique<CZOLTView>(m_doc); });
        const Rect start = c.sameSize ? Rect{0, 0, 640, 400} : Rect{0, 0, 420, 260};
        ASSERT_TRUE(m_splitter->Create(nullptr, start, 0));
        Widget()->show();
        PaintAll();
        const QImage before = QtWindowFactory::WidgetOf(*Pane(0, 0))->grab().toImage();
        {
            const CZOLTView::HeldPaints held(m_doc);
            m_doc.SetLine(0, first + "!");
            PaintAll();
            // Nothing is drawn: the pane shows what it showed before.
            EXPECT_EQ(QtWindowFactory::WidgetOf(*Pane(0, 0))->grab().toImage(), before);
            m_splitter->MoveWindow({0, 0, 640, 400});
            PaintAll();
        }
        if (c.repaintAfter) {
            Pane(0, 0)->RepaintPanes(kRepaintRebuild | kRepaintKeepCells);
        }
        QApplication::processEvents();
        EXPECT_EQ(Widget()->grab().toImage(), painted)
            << (c.sameSize ? "same size, " : "") << (c.repaintAfter ? "repainted" : "the loop's paint");
        m_doc.SetLine(0, first);
    }
}

TEST_F(QtTextWindow, CodesHiddenInTheGreyScheme) {
    m_settings.showGrid = 0;
    Open(7);
    const TextScreen& s = Pane(0, 0)->Screen();
    EXPECT_GT(s.m_nCellWidth, 4);
    EXPECT_GT(s.m_nCellHeight, s.m_nCellWidth);
    // A box bar: the horizontal line of "─" (row 2, columns 3-4) runs through the cell's middle in the box
    // colour of the scheme (foreground 0 XOR the box mask 3).
    EXPECT_EQ(CellPixel(Pane(0, 0), 2, 3, s.m_nCellWidth, s.m_nCellHeight / 2), Colour(s.m_fgPalette[3]));
    EXPECT_EQ(CellPixel(Pane(0, 0), 2, 3, s.m_nCellWidth, 1), Colour(s.m_bgPalette[15]));
    Shot("text_window_codes_hidden.png");
}

// Another program's text opened without the header line, codes shown: 國 (87 F8) and 強 (8F 8A) take their
// two cells each as the characters they are, and no code name appears among them.
TEST_F(QtTextWindow, AnotherProgramsCharactersShowAsCharacters) {
    const std::string line = Utf8ToGbk("國語 強國 end");
    const std::string file = line + "\r\n";
    MemoryFile source(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(file.data()), file.size()));
    TextBodyModes modes;
    int maxLength = 0;
    CLineArray read;
    ReadTextBody(source, {}, read, modes, maxLength);
    m_doc.RemoveAllLines();
    for (int i = 0; i < read.GetSize(); ++i) {
        m_doc.AppendLine(read.GetAt(i));
    }
    m_doc.SetShowCodes(1);
    Open(1);
    const TextScreen& s = Pane(0, 0)->Screen();
    std::string shown;
    for (int column = 1; column <= static_cast<int>(line.size()); ++column) {
        shown += static_cast<char>(s.CellChar(1, column));
    }
    EXPECT_EQ(shown, line);
    Shot("text_window_other_programs_text.png");
}

TEST_F(QtTextWindow, CodesShownWithStatusColumnAndGrid) {
    m_doc.SetShowCodes(1);
    m_settings.showGrid = 1;
    m_settings.showStatusColumn = 1;
    Open(1);
    const TextScreen& s = Pane(0, 0)->Screen();
    EXPECT_EQ(s.m_attrNormal, 0x1F);
    // The code names take cells in the code attribute.
    const std::string codeRow = s.DumpRow(7, 12);
    EXPECT_NE(codeRow.find("60"), std::string::npos) << codeRow;
    Shot("text_window_codes_shown.png");
}

TEST_F(QtTextWindow, BrightSchemeWithARectangleBlockAndTypesettingBounds) {
    m_doc.SetTypesetMode(1);
    m_doc.SetLeftBound(3);
    m_doc.SetRightBound(40);
    m_doc.SetTabStops({});
    {
        std::array<std::int16_t, 30> changedStops = m_doc.TabStops();
        changedStops[0] = 8;
        changedStops[1] = 16;
        changedStops[2] = 24;
        m_doc.SetTabStops(changedStops);
    }
    {
        BlockState changedBlock = m_doc.Block();
        changedBlock.type = BLOCK_RECT;
        changedBlock.startLine = 8;
        changedBlock.lineCount = 3;
        changedBlock.startColumn = 4;
        changedBlock.endColumn = 9;
        m_doc.SetBlock(changedBlock);
    }
    Open(15);
    CZOLTView* pane = Pane(0, 0);
    const TextScreen& s = pane->Screen();
    EXPECT_EQ(s.CellAttr(9, 5), 0xA0);
    EXPECT_EQ(s.CellAttr(9, 4), 0xF2);
    // The block cell's background on screen (above the glyph: the cell's top rows).
    EXPECT_EQ(CellPixel(pane, 9, 5, 1, 0), Colour(s.m_bgPalette[0xA]));
    EXPECT_EQ(CellPixel(pane, 9, 4, 1, 0), Colour(s.m_bgPalette[0xF]));
    // The typesetting bounds: raised panels left of column 3 and right of column 40, between them the plain
    // ruler.
    const QImage shot = QtWindowFactory::WidgetOf(*pane)->grab().toImage();
    const int rightEdge = s.m_nLeftMargin + 40 * s.m_nCellWidth;
    EXPECT_EQ(shot.pixelColor(rightEdge + 20, 0), QColor(255, 255, 255));
    EXPECT_EQ(shot.pixelColor(rightEdge + 20, s.m_nRulerSize - 3), QColor(0, 0, 0));
    EXPECT_EQ(shot.pixelColor(rightEdge - 20, 0), QColor(192, 192, 192));
    EXPECT_EQ(shot.pixelColor(s.m_nLeftMargin + 5, s.m_nRulerSize - 3), QColor(0, 0, 0));
    Shot("text_window_scheme15_rect_block.png");
}

TEST_F(QtTextWindow, TwoByTwoPanesScrolledApartWithACharacterBlock) {
    {
        BlockState changedBlock = m_doc.Block();
        changedBlock.type = BLOCK_CHAR;
        changedBlock.startLine = 1;
        changedBlock.lineCount = 8;
        changedBlock.startColumn = 4;
        changedBlock.endColumn = 10;
        m_doc.SetBlock(changedBlock);
    }
    Open(7);
    ASSERT_TRUE(m_splitter->SplitRow(180));
    ASSERT_TRUE(m_splitter->SplitColumn(300));
    {
        std::array<int, 2> changedLines = m_doc.TextFirstLine();
        changedLines[1] = 5;
        m_doc.SetTextFirstLine(changedLines);
    }
    {
        std::array<int, 2> changedColumns = m_doc.TextFirstColumn();
        changedColumns[1] = 6;
        m_doc.SetTextFirstColumn(changedColumns);
    }
    PaintAll();
    EXPECT_EQ(Pane(1, 1)->Screen().m_nFirstLine, 5);
    EXPECT_EQ(Pane(1, 1)->Screen().m_nFirstColumn, 6);
    EXPECT_EQ(Pane(0, 0)->Screen().CellAttr(3, 5) >> 4, 0xB);
    EXPECT_EQ(m_splitter->GetScrollStyle(), WS_HSCROLL | WS_VSCROLL);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(Bar(ScrollBarOrientation::kHorizontal, i)->isVisible()) << i;
        EXPECT_TRUE(Bar(ScrollBarOrientation::kVertical, i)->isVisible()) << i;
    }
    Shot("text_window_split_char_block.png");
}

TEST_F(QtTextWindow, MouseOnTheSharedBarsMovesOneRowOfPanesTogether) {
    Open(7);
    ASSERT_TRUE(m_splitter->SplitRow(180));
    ASSERT_TRUE(m_splitter->SplitColumn(300));
    PaintAll();
    QScrollBar* rowBar = Bar(ScrollBarOrientation::kVertical, 0);
    ASSERT_NE(rowBar, nullptr);
    Click(rowBar, ScrollPart(rowBar, QStyle::SC_ScrollBarAddLine).center());
    EXPECT_EQ(Pane(0, 0)->Screen().m_nFirstLine, 1);
    EXPECT_EQ(Pane(0, 1)->Screen().m_nFirstLine, 1);
    EXPECT_EQ(Pane(1, 0)->Screen().m_nFirstLine, 0);
    EXPECT_EQ(rowBar->value(), 1);

    const QPoint thumb = ScrollPart(rowBar, QStyle::SC_ScrollBarSlider).center();
    Mouse(rowBar, QEvent::MouseButtonPress, thumb, Qt::LeftButton);
    Mouse(rowBar, QEvent::MouseMove, thumb + QPoint(0, 40), Qt::LeftButton);
    const int tracked = Pane(0, 0)->Screen().m_nFirstLine;
    EXPECT_GT(tracked, 1);
    EXPECT_EQ(Pane(0, 1)->Screen().m_nFirstLine, tracked);
    Mouse(rowBar, QEvent::MouseButtonRelease, thumb + QPoint(0, 40), Qt::NoButton);
    EXPECT_EQ(Pane(0, 1)->Screen().m_nFirstLine, tracked);
    EXPECT_EQ(Pane(1, 1)->Screen().m_nFirstLine, 0);
    EXPECT_EQ(rowBar->value(), tracked);
}

// The wheel over a pane scrolls it as the vertical bar's line steps do, the desktop's lines a notch, parts of
// notches and a touchpad's pixels adding up to whole lines; Shift+wheel or a sideways turn scrolls two columns
// a step. The pane beside it follows its lines, the pane below keeps its own; the caret keeps its cell on the
// screen and the block stays, as with the bars.
TEST_F(QtTextWindow, TheWheelScrollsThePaneUnderThePointerByLines) {
    Open(7);
    ASSERT_TRUE(m_splitter->SplitRow(180));
    ASSERT_TRUE(m_splitter->SplitColumn(300));
    PaintAll();
    CZOLTView* pane = Pane(0, 1);
    QWidget* widget = QtWindowFactory::WidgetOf(*pane);
    ASSERT_NE(widget, nullptr);
    {
        BlockState changedBlock = m_doc.Block();
        changedBlock.type = BLOCK_LINE;
        changedBlock.startLine = 2;
        changedBlock.lineCount = 3;
        m_doc.SetBlock(changedBlock);
    }
    const int lines = WheelScrollLines();
    const int caretRow = pane->Screen().m_nCaretRow;
    const int caretColumn = pane->Screen().m_nCaretColumn;
    const QPoint at(40, 60);

    EXPECT_TRUE(SystemWheel(widget, at, {0, -kWheelNotch}));
    EXPECT_EQ(pane->Screen().m_nFirstLine, lines);
    EXPECT_EQ(Pane(0, 0)->Screen().m_nFirstLine, lines);
    EXPECT_EQ(Pane(1, 1)->Screen().m_nFirstLine, 0);
    EXPECT_EQ(Bar(ScrollBarOrientation::kVertical, 0)->value(), lines);
    SystemWheel(widget, at, {0, -kWheelNotch / 2});
    SystemWheel(widget, at, {0, -kWheelNotch / 2});
    EXPECT_EQ(pane->Screen().m_nFirstLine, 2 * lines);
    const int cell = pane->Screen().m_nCellHeight;
    SystemWheel(widget, at, {0, kWheelNotch}, Qt::NoModifier, {0, cell + 3});
    EXPECT_EQ(pane->Screen().m_nFirstLine, 2 * lines - 1);
    SystemWheel(widget, at, {0, kWheelNotch}, Qt::NoModifier, {0, cell - 3});
    EXPECT_EQ(pane->Screen().m_nFirstLine, 2 * lines - 2);
    SystemWheel(widget, at, {0, 10 * kWheelNotch});
    EXPECT_EQ(pane->Screen().m_nFirstLine, 0);

    SystemWheel(widget, at, {0, -kWheelNotch}, Qt::ShiftModifier);
    EXPECT_EQ(pane->Screen().m_nFirstColumn, 2 * lines);
    EXPECT_EQ(Pane(1, 1)->Screen().m_nFirstColumn, 2 * lines);
    EXPECT_EQ(Pane(0, 0)->Screen().m_nFirstColumn, 0);
    EXPECT_EQ(pane->Screen().m_nFirstLine, 0);
    SystemWheel(widget, at, {kWheelNotch, 0});
    EXPECT_EQ(pane->Screen().m_nFirstColumn, 0);

    EXPECT_EQ(pane->Screen().m_nCaretRow, caretRow);
    EXPECT_EQ(pane->Screen().m_nCaretColumn, caretColumn);
    EXPECT_EQ(m_doc.Block().type, BLOCK_LINE);
    EXPECT_EQ(m_doc.Block().startLine, 2);
    EXPECT_EQ(m_doc.Block().lineCount, 3);
}

}  // namespace

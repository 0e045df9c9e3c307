// The text window and the page window on a screen with a scale factor, on real widgets: their glyphs are
// drawn at the screen's own pixels (not drawn small and made larger), a click lands on the character under
// the pointer, the caret is drawn and erased exactly over its rectangle, and a scrolled window shows what a
// repaint shows. These tests need the factor set
// before Qt starts, so that they run in test programs of their own (QT_SCALE_FACTOR=2 and 1.5, see
// tests/CMakeLists.txt) and are skipped at 1. Screenshots go to
// <build>/tests/screenshots/hidpi_*_x<factor>.png.
#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QImage>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "document/zolt_doc.h"
#include "platform/api/caret.h"
#include "platform/api/gbk_codec.h"
#include "platform/api/mouse_wheel.h"
#include "platform/qt/qt_graphics.h"
#include "platform/qt/qt_window_canvas.h"
#include "platform/qt/qt_window_host.h"
#include "tests/platform_qt/editing_window_host.h"
#include "tests/platform_qt/page_window_host.h"
#include "tests/platform_qt/system_mouse.h"
#include "views/main_view_frame.h"
#include "views/text_splitter.h"
#include "views/zolt_view.h"

namespace {

QImage Grab(QWidget* widget) {
    QApplication::processEvents();
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// "x2", "x1.5": the factor as screenshot names carry it.
std::string FactorName(double ratio) {
    return "x" + QString::number(ratio).toStdString();
}

void SaveShot(const QImage& image, const std::string& name) {
    const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
    QDir().mkpath(folder);
    EXPECT_TRUE(image.save(folder + "/" + QString::fromStdString(name)));
}

// A rectangle of the window's pixels as the screen's pixels it is drawn into.
QRect ScreenPixels(const Rect& r, double ratio) {
    const Rect p = Scaled(r.Normalized(), ratio);
    return QRect(p.left, p.top, p.Width(), p.Height());
}

bool IsInk(QRgb c) {
    return qGray(c) < 160;
}

bool AnyInk(const QImage& image, const QRect& area) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (IsInk(image.pixel(x, y))) {
                return true;
            }
        }
    }
    return false;
}

// Of the 2 x 2 squares of pixels (at even places) within `area` that hold ink, the share whose four pixels
// are not all alike: none for a picture drawn at half the size and doubled.
double MixedShare(const QImage& image, const QRect& area) {
    int inked = 0;
    int mixed = 0;
    for (int y = area.top() & ~1; y + 1 <= area.bottom(); y += 2) {
        for (int x = area.left() & ~1; x + 1 <= area.right(); x += 2) {
            const QRgb c[4] = {image.pixel(x, y), image.pixel(x + 1, y), image.pixel(x, y + 1),
                               image.pixel(x + 1, y + 1)};
            if (!(IsInk(c[0]) || IsInk(c[1]) || IsInk(c[2]) || IsInk(c[3]))) {
                continue;
            }
            ++inked;
            mixed += !(c[0] == c[1] && c[1] == c[2] && c[2] == c[3]);
        }
    }
    return inked == 0 ? 0 : static_cast<double>(mixed) / inked;
}

// After the wheel scrolls the window (its pixels moved and the uncovered part drawn, or at a distance that is
// no whole number of the screen's pixels, all of it drawn anew), the window shows what drawing all of it anew
// shows.
void ExpectAScrollShowsWhatARepaintShows(Window& window, QWidget* widget, QPoint at, QPoint angle) {
    const QImage before = Grab(widget);
    EXPECT_TRUE(SystemWheel(widget, at, angle));
    const QImage scrolled = Grab(widget);
    EXPECT_NE(scrolled, before);
    window.Invalidate();
    const QImage repainted = Grab(widget);
    QRect differ;
    for (int y = 0; y < repainted.height(); ++y) {
        for (int x = 0; x < repainted.width(); ++x) {
            if (repainted.pixel(x, y) != scrolled.pixel(x, y)) {
                differ |= QRect(x, y, 1, 1);
            }
        }
    }
    EXPECT_TRUE(differ.isEmpty()) << "the pixels from " << differ.left() << ", " << differ.top() << " to "
                                  << differ.right() << ", " << differ.bottom() << " differ";
}

// With the caret drawn, its rectangle on the screen's pixels is exactly what hiding the caret gives back
// inverted, every other pixel the same; hiding it leaves no trace of it, and showing it again draws it again.
void ExpectTheCaretDrawsAndErasesCleanly(QWidget* widget, SystemCaret& caret, double ratio) {
    ASSERT_TRUE(caret.IsDrawn());
    const QImage drawn = Grab(widget);
    const QRect box = ScreenPixels(caret.Bounds(), ratio) & drawn.rect();
    ASSERT_FALSE(box.isEmpty());
    caret.Hide();
    const QImage erased = Grab(widget);
    int wrongInside = 0;
    int wrongOutside = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const QRgb a = drawn.pixel(x, y) & 0xFFFFFF;
            const QRgb b = erased.pixel(x, y) & 0xFFFFFF;
            if (box.contains(x, y)) {
                wrongInside += a != (b ^ 0xFFFFFF);
            } else {
                wrongOutside += a != b;
            }
        }
    }
    EXPECT_EQ(wrongInside, 0) << "of the caret's " << box.width() << " x " << box.height() << " pixels";
    EXPECT_EQ(wrongOutside, 0);
    caret.Show();
    EXPECT_EQ(Grab(widget), drawn);
}

class QtHiDpiTextWindow : public ::testing::Test, protected QtEditingHost<> {
protected:
    // A caret that does not blink, so that a screenshot finds it as it was left.
    QtHiDpiTextWindow() : QtEditingHost("zolt_hidpi_test"), m_steadyCaret(m_loop, std::chrono::milliseconds(0)) {
        SetCurrentCaret(&m_steadyCaret);
    }
    ~QtHiDpiTextWindow() override { m_splitter.reset(); }

    void Open() {
        const std::vector<std::string> lines = {
            Utf8ToGbk("ZOLT98 文本窗口 Text window"), "0123456789 abcdefghij", Utf8ToGbk("┌──┬──┐ 汉字排版"),
            Utf8ToGbk("│表格│金额│ HiDPI")};
        m_doc.RemoveAllLines();
        for (const std::string& text : lines) {
            m_doc.AppendLine("\x0A" + text);
        }
        for (int i = 5; i <= 60; ++i) {
            m_doc.AppendLine("\x0A" + Utf8ToGbk("第") + std::to_string(i) + Utf8ToGbk("行 line"));
        }
        m_doc.SetMaxLineLength(40);
        m_splitter = std::make_unique<CMySplitterWnd>(
            m_settings, [this](CMySplitterWnd&, int, int) { return std::make_unique<CZOLTView>(m_doc); });
        ASSERT_TRUE(m_splitter->Create(nullptr, {0, 0, 640, 400}, 0));
        QtWindowFactory::WidgetOf(*m_splitter)->show();
        QtWindowFactory::WidgetOf(*m_splitter)->activateWindow();
        Widget()->setFocus();
        QApplication::processEvents();
        View()->RepaintPanes(kRepaintRebuild);
        QApplication::processEvents();
    }
    CZOLTView* View() const { return dynamic_cast<CZOLTView*>(m_splitter->GetPane(0, 0)); }
    QWidget* Widget() const { return QtWindowFactory::WidgetOf(*View()); }
    // A cell of the text area (0-based row and column of the window), in the window's pixels.
    Rect Cell(int row, int column) const {
        const TextScreen& s = View()->Screen();
        const int left = s.m_nLeftMargin + column * s.m_nCellWidth;
        const int top = s.m_nTopMargin + row * s.m_nCellHeight;
        return {left, top, left + s.m_nCellWidth, top + s.m_nCellHeight};
    }

    SystemCaret m_steadyCaret;
    CZOLTDoc m_doc;
    TextWindowSettings m_settings;
    std::unique_ptr<CMySplitterWnd> m_splitter;
};

TEST_F(QtHiDpiTextWindow, GlyphsAreDrawnAtTheScreensPixels) {
    Open();
    const double ratio = Widget()->devicePixelRatioF();
    if (ratio == 1) {
        GTEST_SKIP() << "needs a scale factor";
    }
    const QImage shot = Grab(QtWindowFactory::WidgetOf(*m_splitter));
    SaveShot(shot, "hidpi_text_window_" + FactorName(ratio) + ".png");
    const QImage pane = Grab(Widget());
    EXPECT_EQ(pane.width(), static_cast<int>(std::lround(Widget()->width() * ratio)));
    const Rect firstRows = Cell(0, 0);
    const QRect text = ScreenPixels(Rect{firstRows.left, firstRows.top, Cell(0, 30).right, Cell(3, 0).bottom},
                                    ratio);
    ASSERT_TRUE(AnyInk(pane, text));
    if (ratio == 2) {
        EXPECT_GT(MixedShare(pane, text), 0.25);
    }
}

TEST_F(QtHiDpiTextWindow, AClickPutsTheCaretOnTheCharacterUnderThePointer) {
    Open();
    const double ratio = Widget()->devicePixelRatioF();
    if (ratio == 1) {
        GTEST_SKIP() << "needs a scale factor";
    }
    // The digit 7 of the second row, clicked a little right of its cell's left edge.
    const Rect cell = Cell(1, 7);
    SystemClick(Widget(), QPoint(cell.left + 2, cell.top + cell.Height() / 2));
    EXPECT_EQ(View()->CaretLine(), 1);
    EXPECT_EQ(View()->GetCaretByteColumn(), 7);
    QApplication::processEvents();
    ASSERT_NE(CurrentCaret(), nullptr);
    EXPECT_EQ(CurrentCaret()->Position().x, cell.left);
    // The digit is drawn in the cell the window has it in.
    CurrentCaret()->Hide();
    const QImage shot = Grab(Widget());
    EXPECT_TRUE(AnyInk(shot, ScreenPixels(cell, ratio)));
    CurrentCaret()->Show();
    ExpectTheCaretDrawsAndErasesCleanly(Widget(), *CurrentCaret(), ratio);
    SaveShot(Grab(Widget()), "hidpi_text_window_caret_" + FactorName(ratio) + ".png");
}

TEST_F(QtHiDpiTextWindow, AScrollShowsWhatARepaintShows) {
    Open();
    if (Widget()->devicePixelRatioF() == 1) {
        GTEST_SKIP() << "needs a scale factor";
    }
    CurrentCaret()->Hide();
    ExpectAScrollShowsWhatARepaintShows(*View(), Widget(), QPoint(200, 100), QPoint(0, -kWheelNotch));
    EXPECT_GT(View()->Screen().m_nFirstLine, 0);
}

class QtHiDpiPageWindow : public ::testing::Test, protected QtPageWindowHost {
protected:
    QtHiDpiPageWindow() : QtPageWindowHost(CreateQtGraphics()), m_caret(m_loop, std::chrono::milliseconds(0)) {
        SetCurrentCaret(&m_caret);
        AddThreePages("", "^^");
        m_doc.Paginate(INT_MAX);
    }
    ~QtHiDpiPageWindow() override {
        m_frame.reset();
        SetCurrentCaret(nullptr);
    }
    CMainView& Open() {
        CMainView& view = OpenFrame(m_doc).View();
        view.SetFocus();
        QApplication::processEvents();
        return view;
    }
    QWidget* Widget() { return QtWindowFactory::WidgetOf(m_frame->View()); }
    // The cell of the character of the line (its index in the line's characters) in the window's pixels,
    // from the window's own hit testing along the line's middle; empty when none is found.
    Rect CellOf(CMainView& view, int line, int character) {
        const PagePlacement* placement = view.FindPlacement(0);
        if (placement == nullptr) {
            return {};
        }
        const Rect body = view.BodyWindowRect(0, *placement);
        Rect glyph;
        Rect cell;
        int page = 0;
        int hitLine = 0;
        int hitCharacter = 0;
        int column = 0;
        for (int y = body.top; y < body.bottom; ++y) {
            if (view.CharAtPoint({body.left + 2, y}, glyph, page, hitLine, hitCharacter, column, cell) != 1 ||
                hitLine != line) {
                continue;
            }
            for (int x = body.left; x < body.right; ++x) {
                if (view.CharAtPoint({x, y}, glyph, page, hitLine, hitCharacter, column, cell) == 1 &&
                    hitLine == line && hitCharacter == character) {
                    return cell;
                }
            }
        }
        return {};
    }

    // A caret that does not blink, so that a screenshot finds it as it was left.
    SystemCaret m_caret;
};

TEST_F(QtHiDpiPageWindow, GlyphsAndRulesAreDrawnAtTheScreensPixels) {
    CMainView& view = Open();
    const double ratio = Widget()->devicePixelRatioF();
    if (ratio == 1) {
        GTEST_SKIP() << "needs a scale factor";
    }
    SaveShot(Grab(QtWindowFactory::WidgetOf(*m_frame)), "hidpi_page_window_" + FactorName(ratio) + ".png");
    m_caret.Hide();
    const QImage shot = Grab(Widget());
    const PagePlacement* placement = view.FindPlacement(0);
    ASSERT_NE(placement, nullptr);
    const QRect body = ScreenPixels(Intersect(view.BodyWindowRect(0, *placement), placement->window), ratio);
    ASSERT_TRUE(AnyInk(shot, body));
    if (ratio == 2) {
        EXPECT_GT(MixedShare(shot, body), 0.25);
    }
}

// A window's buffer scrolled by any distance, the uncovered part drawn, holds what drawing it all at the new
// place gives: distances that are no whole number of the screen's pixels (7 at 1.5) are drawn anew.
TEST(QtHiDpiCanvas, AScrolledBufferHoldsWhatDrawingItAnewGives) {
    QWidget widget;
    widget.resize(90, 60);
    const double ratio = widget.devicePixelRatioF();
    if (ratio == 1) {
        GTEST_SKIP() << "needs a scale factor";
    }
    QtFontEngine fonts;
    FontDesc desc;
    desc.faceName = "\xCB\xCE\xCC\xE5";
    desc.height = -14;
    const Font font = fonts.CreateFont(desc);
    const auto draw = [&](DeviceContext& dc, int dx, int dy) {
        dc.FillSolidRect(Rect{0, 0, 90, 60}, MakeRgb(255, 255, 255));
        dc.SelectFont(font);
        dc.TextOut(5 + dx, 5 + dy, "\xBA\xBA\xD7\xD6 AB");
        dc.SelectPen(Pen{PenStyle::Solid, 0, 0});
        for (int y = 0; y < 90; y += 9) {
            dc.MoveTo(0, y + dy);
            dc.LineTo(90, y + dy);
            dc.MoveTo(y + dx, 0);
            dc.LineTo(y + dx, 60);
        }
    };
    const struct {
        int dx;
        int dy;
    } moves[] = {{0, 7}, {0, -8}, {5, 0}, {-6, 0}, {0, 12}};
    for (const auto& move : moves) {
        QtWindowCanvas scrolled(widget, fonts);
        draw(*scrolled.CreateDC(), 0, 0);
        const Rect all{0, 0, 90, 60};
        const Rect uncovered = scrolled.Scroll(move.dx, move.dy, all, all);
        const double moved = (move.dx + move.dy) * ratio;
        EXPECT_EQ(scrolled.TakeInexactScroll(), moved != std::round(moved)) << move.dx << ", " << move.dy;
        {
            std::unique_ptr<DeviceContext> dc = scrolled.CreateDC();
            dc->IntersectClipRect(uncovered);
            draw(*dc, move.dx, move.dy);
        }
        QtWindowCanvas fresh(widget, fonts);
        draw(*fresh.CreateDC(), move.dx, move.dy);
        ASSERT_EQ(scrolled.Pixels().Width(), static_cast<int>(std::lround(90 * ratio)));
        EXPECT_TRUE(scrolled.Pixels() == fresh.Pixels()) << move.dx << ", " << move.dy;
    }
}

TEST_F(QtHiDpiPageWindow, AClickPutsTheCaretOnTheCharacterUnderThePointer) {
    CMainView& view = Open();
    const double ratio = Widget()->devicePixelRatioF();
    if (ratio == 1) {
        GTEST_SKIP() << "needs a scale factor";
    }
    const int line = 2;
    const int character = 5;
    const Rect cell = CellOf(view, line, character);
    ASSERT_FALSE(cell.IsEmpty());
    SystemClick(Widget(), QPoint(cell.left + 1, cell.top + cell.Height() / 2));
    QApplication::processEvents();
    // The caret stands before the character: "第1页 第" are eight bytes.
    EXPECT_EQ(view.m_nCaretLine, line);
    EXPECT_EQ(view.m_nCaretColumn, 8);
    ASSERT_TRUE(m_caret.Exists());
    EXPECT_NEAR(m_caret.Position().x, cell.left, 1);
    m_caret.Hide();
    EXPECT_TRUE(AnyInk(Grab(Widget()), ScreenPixels(cell, ratio)));
    m_caret.Show();
    ExpectTheCaretDrawsAndErasesCleanly(Widget(), m_caret, ratio);
    SaveShot(Grab(Widget()), "hidpi_page_window_caret_" + FactorName(ratio) + ".png");
}

}  // namespace

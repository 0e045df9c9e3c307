/*
 * Paints lines straight from a source it does not own, starting at the scroll bar's value, which
 * counts lines and not pixels; Refresh must follow each change in the lines, since it alone sets
 * the scroll range.
 */
#include "platform/qt/qt_line_list_window.h"

#include <QFontDatabase>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

#include "platform/qt/qt_gbk_text.h"

QtLineListWindow::QtLineListWindow(const LineListSource& source, QWidget* parent)
    : QAbstractScrollArea(parent), m_source(source) {
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    Refresh();
}

void QtLineListWindow::Refresh() {
    const int lineHeight = fontMetrics().height();
    const int visible = lineHeight > 0 ? viewport()->height() / lineHeight : 0;
    // With 100 lines and 30 visible the range ends at 70, so the last page is full.
    verticalScrollBar()->setRange(0, std::max(0, m_source.LineCount() - visible));
    verticalScrollBar()->setPageStep(std::max(1, visible));
    viewport()->update();
}

void QtLineListWindow::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    Refresh();
}

void QtLineListWindow::paintEvent(QPaintEvent* event) {
    static_cast<void>(event);
    QPainter painter(viewport());
    const QFontMetrics metrics = fontMetrics();
    const int lineHeight = metrics.height();
    int y = metrics.ascent() + 2;
    for (int i = verticalScrollBar()->value();
         i < m_source.LineCount() && y - lineHeight < viewport()->height(); ++i) {
        const std::string_view line = m_source.LineAt(i);
        // Skips the line-kind byte; the minimum keeps substr from throwing on an empty line.
        painter.drawText(4, y, GbkToQString(line.substr(std::min<std::size_t>(1, line.size()))));
        y += lineHeight;
    }
}

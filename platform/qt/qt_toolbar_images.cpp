#include "platform/qt/qt_toolbar_images.h"

#include <QColor>
#include <QFont>
#include <QGlyphRun>
#include <QPainter>
#include <QPen>
#include <QRawFont>
#include <QTextLayout>
#include <QTextOption>

namespace {

// The pen of the frame and the character of the button at `index`.
QPen ImagePen(int index) {
    static const QColor colours[] = {QColor(0, 0, 128), QColor(0, 110, 0), QColor(128, 0, 0),
                                     QColor(0, 96, 128), QColor(96, 0, 128)};
    return QPen(colours[index % 5], 2);
}

// Starts the image of the button at `index` on the painter of its clear pixmap: its frame, and the pen and
// font its character is drawn with.
void DrawFrame(QPainter& painter, int index) {
    painter.setPen(ImagePen(index));
    const QPaintDevice& device = *painter.device();
    painter.drawRoundedRect(QRectF(1, 1, device.width() - 2, device.height() - 2), 4, 4);
    QFont font = painter.font();
    font.setPixelSize(20);
    painter.setFont(font);
}

QPixmap ClearImage() {
    QPixmap pixmap(kToolbarImageWidth * 2, kToolbarImageHeight * 2);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// A first character laid out with the others: a Han character, which takes the same glyph beside others as
// alone (no ligature, joining form or reordering). Others (and an empty tip) are drawn on their own.
bool LaidOutTogether(const QString& character) {
    return character.size() == 1 && character[0].script() == QChar::Script_Han;
}

}  // namespace

QPixmap DrawToolbarImage(const QString& tip, int index) {
    QPixmap pixmap = ClearImage();
    QPainter painter(&pixmap);
    DrawFrame(painter, index);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, tip.left(1));
    return pixmap;
}

std::vector<QPixmap> DrawToolbarImages(const QStringList& tips) {
    std::vector<QPixmap> images;
    images.reserve(static_cast<std::size_t>(tips.size()));
    QString together;
    std::vector<int> at;  // each tip's character in `together`, or -1
    QFont font;
    for (int i = 0; i < tips.size(); ++i) {
        const QString character = tips[i].left(1);
        if (!LaidOutTogether(character)) {
            images.push_back(DrawToolbarImage(tips[i], i));
            at.push_back(-1);
            continue;
        }
        images.push_back(ClearImage());
        QPainter painter(&images.back());
        DrawFrame(painter, i);
        font = painter.font();
        at.push_back(static_cast<int>(together.size()));
        together += character;
    }
    if (together.isEmpty()) {
        return images;
    }
    // One line of every character; each is drawn where centring it alone in its square puts it: across by
    // its own advance, down by the line's height (the whole of the text's, which the characters share).
    QTextLayout layout(together, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    const qreal height = line.ascent() + line.descent();
    for (int i = 0; i < tips.size(); ++i) {
        if (at[static_cast<std::size_t>(i)] < 0) {
            continue;
        }
        const int from = at[static_cast<std::size_t>(i)];
        QPixmap& image = images[static_cast<std::size_t>(i)];
        const QList<QGlyphRun> runs = layout.glyphRuns(from, 1);
        if (runs.size() != 1 || runs[0].glyphIndexes().size() != 1) {
            images[static_cast<std::size_t>(i)] = DrawToolbarImage(tips[i], i);
            continue;
        }
        // Its advance alone, without the kerning a neighbour might add.
        const QList<QPointF> advances =
            runs[0].rawFont().advancesForGlyphIndexes(runs[0].glyphIndexes(), QRawFont::SeparateAdvances);
        const qreal left = line.cursorToX(from);
        const QPointF origin((image.width() - advances[0].x()) / 2 - left, (image.height() - height) / 2);
        QPainter painter(&image);
        painter.setPen(ImagePen(i));
        painter.drawGlyphRun(origin, runs[0]);
    }
    return images;
}

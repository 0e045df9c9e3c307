// The main toolbar's button images: the first character of each button's tip in a small framed square, drawn
// at twice the size the toolbar shows them at.
#pragma once

#include <QPixmap>
#include <QString>
#include <QStringList>

#include <vector>

inline constexpr int kToolbarImageWidth = 16;
inline constexpr int kToolbarImageHeight = 15;

// The image of the button at `index` (its frame's colour goes by the index).
QPixmap DrawToolbarImage(const QString& tip, int index);
// The images of every button, the same pixels as DrawToolbarImage draws one at a time; the characters are laid
// out in one go rather than each on its own, which is most of what drawing the images costs.
std::vector<QPixmap> DrawToolbarImages(const QStringList& tips);

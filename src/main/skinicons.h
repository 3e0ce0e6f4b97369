#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

// The program's images in the colours of the skin. The images are drawn with one dark outline
// colour (#34414f) that disappears on a dark skin; an icon made here draws that outline in the
// skin's text colour instead, and follows later skin changes by itself. Each image is drawn once
// per size, state and colour and then taken from the pixmap cache.
namespace SkinIcons {

// The image ":/icons/<name>.svg".
QIcon icon(const QString &name);
// The colour the outlines are drawn in from now on; an invalid colour keeps the images' own.
void setOutline(const QColor &colour);
QColor outline();

} // namespace SkinIcons

#pragma once

#include <QColor>
#include <QIcon>
#include <QList>
#include <QString>
#include <QtGlobal>

// The stored colour codes of appointments: 0x00BBGGRR for a plain colour, or a system-colour code
// (0xFF000000 or 0x80000000 plus the index of a colour of the desktop's scheme) that follows the
// current palette.
namespace plannercolor {

QColor toColor(qint32 code);
// A plain colour's code (the alpha channel is dropped).
qint32 fromColor(const QColor &color);
bool isSystemColor(qint32 code);
qint32 systemColor(int index);

// The named colours offered by colour lists: the plain colours first, then the system colours.
struct Named {
    QString name;
    qint32 code;
};
const QList<Named> &namedColors();
// The list's name of a code, empty when the code has none.
QString nameOf(qint32 code);

// A small framed sample of the colour, for lists and buttons.
QIcon swatch(qint32 code, const QSize &size = QSize(16, 12));

} // namespace plannercolor

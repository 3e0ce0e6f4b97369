#pragma once

#include "reporttemplate.h"

#include <QIODevice>
#include <QImage>
#include <QLineF>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

// Prepared pages: what a run of a template produced, every object placed on its page with its text
// resolved and broken into lines. The preview paints them, printing and the PDF and picture exports
// draw them, and the HTML and text exports walk them; nothing here runs a template again.
namespace report {

struct PreparedObject {
    ObjectKind kind = ObjectKind::Memo;
    QString name;
    QRectF rect; // millimetres from the page's top left corner
    Appearance look;

    // Memo: the full text and its lines as broken at layout time.
    QString text;
    QStringList lines;
    double lineHeight = 0; // millimetres
    double rotation = 0;

    // Line: from the rect's top left to its bottom right.
    // Picture
    QImage image;
    PictureScale scale = PictureScale::Fit;

    QLineF lineGeometry() const { return QLineF(rect.topLeft(), rect.bottomRight()); }
};

struct PreparedPage {
    QSizeF size; // millimetres
    QList<PreparedObject> objects;

    // Every memo text of the page in reading order (top to bottom, then left to right).
    QStringList texts() const;
};

struct PreparedReport {
    QString name;
    QList<PreparedPage> pages;

    bool isEmpty() const { return pages.isEmpty(); }

    // The program's own file of a prepared report ("Save" and "Open" in the preview): a stored
    // invoice opens exactly as it was shown, whatever its template says today.
    void save(QIODevice &device) const;
    // False when the file is not a prepared report of this program.
    bool load(QIODevice &device);

    // A readable listing of every page and object (golden tests compare it).
    QString dump() const;
};

} // namespace report

#pragma once

#include "preparedreport.h"

#include <QImage>
#include <QList>
#include <QRectF>

class QPainter;

namespace report {

// Paints a prepared page on a painter whose device has `dpi` dots per inch, the page's top left
// corner at the painter's origin. The lines of memos are the ones broken at layout time; only their
// placement inside the box (alignment) uses the device's own measure.
void paintPage(QPainter &painter, const PreparedPage &page, double dpi, const QList<QRectF> &highlights = {});

// The page as a picture on white.
QImage renderPage(const PreparedPage &page, double dpi);

} // namespace report

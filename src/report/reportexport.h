#pragma once

#include "preparedreport.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace report {

// The exports of a prepared report. Each returns false with a message when the file cannot be
// written.

// PDF with its fonts embedded (text stays selectable and searchable).
QByteArray toPdf(const PreparedReport &report);
bool exportPdf(const PreparedReport &report, const QString &path, QString *error = nullptr);

// One picture per page: "name.png" for one page, "name-1.png", "name-2.png"... for more.
// `format` is "PNG" or "JPEG".
bool exportImages(const PreparedReport &report, const QString &path, const char *format, double dpi,
                  QStringList *written = nullptr, QString *error = nullptr);

// One HTML file, every page a sheet with its objects where they print.
QString toHtml(const PreparedReport &report);
bool exportHtml(const PreparedReport &report, const QString &path, QString *error = nullptr);

// Plain text, laid out in a grid of characters; pages separated by form feeds.
QString toPlainText(const PreparedReport &report);
bool exportText(const PreparedReport &report, const QString &path, QString *error = nullptr);

} // namespace report

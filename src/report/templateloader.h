#pragma once

#include "reporttemplate.h"

#include <QByteArray>
#include <QString>

namespace report {

// Reads a template (XML, see docs/report-templates.md). Anything the format does not know (an
// element, an attribute, a value) is refused with a ReportError naming the file and the line, so a
// typing mistake in a hand-edited template is found at once instead of printing wrongly.
ReportTemplate loadTemplate(const QByteArray &xml, const QString &fileName, const QString &baseDir = QString());

// A length such as "12", "12mm", "1.5cm", "0.5in" or "10pt", in millimetres; false when malformed.
bool parseLength(const QString &text, double &mm);

} // namespace report

#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

// Reads the part of RTF that the program's own texts use into a QTextDocument: paragraphs (\par,
// \pard, alignment, left indent, space before and after), bold, italic, underline, font size (\fs),
// bulleted paragraphs (\bullet at a paragraph's start, or the \pn bullet form word processors
// write), tabs, line breaks, quotes and dashes, \'hh (Windows-1252) and \u characters. Font and
// colour tables, pictures and other destinations are skipped.
class RtfReader {
public:
    // Throws AppError when the text is not RTF.
    static void read(const QByteArray &rtf, QTextDocument &document);
    // Throws AppError when the file cannot be opened or is not RTF.
    static void readFile(const QString &fileName, QTextDocument &document);
};

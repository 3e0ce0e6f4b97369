#include "clientcode.h"

namespace {

// The first n code points of a text (composed first, so an accent stays with its letter).
QString leading(const QString &text, int n)
{
    const QString composed = text.normalized(QString::NormalizationForm_C);
    QString out;
    int taken = 0;
    for (qsizetype i = 0; i < composed.size() && taken < n; ++i, ++taken) {
        out += composed.at(i);
        if (composed.at(i).isHighSurrogate() && i + 1 < composed.size())
            out += composed.at(++i);
    }
    return out;
}

QString upperAsciiLetters(QString text)
{
    for (QChar &c : text)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return text;
}

} // namespace

QString clientCode(const QString &surname, const QString &givenName, const QTime &savedAt)
{
    return upperAsciiLetters(leading(surname, 2) + leading(givenName, 1)) + savedAt.toString(QStringLiteral("HHmmss"));
}

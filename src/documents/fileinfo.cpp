/*
 * Turns a path into the TFileInfo the document manager shows, reading the file system through
 * QFileInfo, Qt's icon provider and MIME database. sizeText formats the byte count that
 * fileInformation stores.
 */
#include "fileinfo.h"

#include "core/clock.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QLocale>
#include <QMimeDatabase>

QString sizeText(qint64 bytes)
{
    constexpr double k = 1024.0;
    if (bytes < 1024)
        return QString::number(bytes) + QStringLiteral(" bytes");
    double value = double(bytes) / k;
    QString unit = QStringLiteral(" Kb");
    // The largest unit reached wins. For example, 1536 bytes gives 1.5 in Kb, 2097152 gives 2 in
    // Mb, and anything from 1024^3 up uses Gb.
    if (bytes >= 1024LL * 1024 * 1024) {
        value = double(bytes) / (k * k * k);
        unit = QStringLiteral(" Gb");
    } else if (bytes >= 1024LL * 1024) {
        value = double(bytes) / (k * k);
        unit = QStringLiteral(" Mb");
    }
    // "####0.##": no group separator, at most two decimals, no trailing zeros.
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    QString text = locale.toString(value, 'f', 2);
    const QString point = locale.decimalPoint();
    // Zeros are chopped only after a decimal point, so "1.50" becomes "1.5" and "2.00" becomes
    // "2", while integer digits are kept.
    if (text.contains(point)) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(point))
            text.chop(point.size());
    }
    return text + unit;
}

TFileInfo fileInformation(const QString &path)
{
    const QFileInfo file(path);
    TFileInfo info;
    // One provider serves every call; it is built on first use.
    static const QFileIconProvider icons;
    info.Icon = icons.icon(file);
    info.DisplayName = file.fileName();
    info.TypeName = file.isDir() ? QStringLiteral("Folder") : QMimeDatabase().mimeTypeForFile(file).comment();
    // Folders count as 0 bytes, so their size text reads "0 bytes".
    info.Size = file.isDir() ? 0 : file.size();
    info.SizeText = sizeText(info.Size);
    info.FileTime = file.lastModified();
    if (!info.FileTime.isValid())
        info.FileTime = Clock::now();
    // A file that does not exist is never reported read-only.
    info.ReadOnly = file.exists() && !file.isWritable();
    info.Hidden = file.isHidden();
    info.Directory = file.isDir();
    return info;
}

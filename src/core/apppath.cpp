#include "apppath.h"

#include "settings.h"

#include <QCoreApplication>

QString GetAppPath()
{
    QString folder = Settings().read(keys::Path);
    if (folder.isEmpty())
        folder = QCoreApplication::applicationDirPath();
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Relative names are appended as they stand, so the folder always ends with a separator.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

QString appFile(const QString &relative)
{
    QString name = relative;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (name.startsWith(QLatin1Char('/')))
        name.remove(0, 1);
    return GetAppPath() + name;
}

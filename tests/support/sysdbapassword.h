#pragma once

#include <QFile>
#include <QRegularExpression>
#include <QString>

// The SYSDBA password of the local server: BRINDLEMARK_SYSDBA_PASSWORD, else the server
// installation's own password file, as the project's scripts read it. Empty when neither exists.
// Shared by the tests and the benchmarks.
inline QString localSysdbaPassword()
{
    const QString env = qEnvironmentVariable("BRINDLEMARK_SYSDBA_PASSWORD");
    if (!env.isEmpty())
        return env;
    QFile f(QStringLiteral("/etc/firebird/3.0/SYSDBA.password"));
    if (f.open(QIODevice::ReadOnly)) {
        static const QRegularExpression re(QStringLiteral("ISC_PASSWORD=\"?([^\"\\n]*)"));
        const auto m = re.match(QString::fromUtf8(f.readAll()));
        if (m.hasMatch())
            return m.captured(1);
    }
    return {};
}

#pragma once

#include "main/docksite.h"
#include "main/layoutman.h"

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QTemporaryDir>

// A docking site with three panels and a layout manager over it, with its own program and
// application folders. Each instance stands for one run of the program on those folders.
class Workspace {
public:
    Workspace(const QString &programDir, const QString &appDir)
        : a(new TDockPanel(QStringLiteral("aqAlpha"), QStringLiteral("{A0000000-0000-0000-0000-00000000000A}"),
                           QStringLiteral("Alpha"), QIcon(), true)),
          b(new TDockPanel(QStringLiteral("aqBeta"), QStringLiteral("{B0000000-0000-0000-0000-00000000000B}"),
                           QStringLiteral("Beta"), QIcon(), true)),
          c(new TDockPanel(QStringLiteral("aqGamma"), QStringLiteral("{C0000000-0000-0000-0000-00000000000C}"),
                           QStringLiteral("Gamma"), QIcon(), true)),
          manager(site, programDir, appDir)
    {
        site.resize(800, 600);
        site.addPanel(a, Qt::LeftDockWidgetArea);
        site.addPanel(b, Qt::LeftDockWidgetArea);
        site.addPanel(c, Qt::RightDockWidgetArea);
    }

    TDockSite site;
    TDockPanel *a;
    TDockPanel *b;
    TDockPanel *c;
    TLayoutManager manager;
};

inline QString readText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

inline void writeText(const QString &path, const QString &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(text.toUtf8());
}

#pragma once

// Points the settings store at a temporary file and the application folder at a temporary folder,
// and gives every test a fresh start.

#include "app/core/applife.h"
#include "app/core/interaction.h"
#include "app/core/settings.h"

#include <QDir>
#include <QTemporaryDir>
#include <memory>

class ShellFixture {
public:
    ShellFixture()
    {
        Settings::useFile(m_dir.filePath(QStringLiteral("settings.ini")));
        QDir(m_dir.path()).mkpath(QStringLiteral("app"));
        Settings().write(keys::Path, appFolder());
        AppLife::reset();
        Interaction::install(interaction);
    }
    ~ShellFixture()
    {
        Interaction::install(nullptr);
        Settings::useFile(QString());
        AppLife::reset();
    }
    ShellFixture(const ShellFixture &) = delete;
    ShellFixture &operator=(const ShellFixture &) = delete;

    // The application folder, with its trailing "/".
    QString appFolder() const { return m_dir.filePath(QStringLiteral("app")) + QLatin1Char('/'); }
    QString settingsFile() const { return m_dir.filePath(QStringLiteral("settings.ini")); }

    std::shared_ptr<ScriptedInteraction> interaction = std::make_shared<ScriptedInteraction>();

private:
    QTemporaryDir m_dir;
};

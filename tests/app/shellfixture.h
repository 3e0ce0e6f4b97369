#pragma once

// Points the settings store at a temporary file and the application folder at a temporary folder,
// and gives every test a fresh start.

#include "core/applife.h"
#include "core/interaction.h"
#include "core/settings.h"
#include "main/mainwindow.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

class ShellFixture {
public:
    ShellFixture()
    {
        Settings::useFile(m_dir.filePath(QStringLiteral("settings.ini")));
        QDir(m_dir.path()).mkpath(QStringLiteral("app"));
        Settings().write(keys::Path, appFolder());
        // The workspace keeps its layout files beside the program: keep them out of the build tree.
        TMainInterface::setProgramFolder(appFolder());
        AppLife::reset();
        Interaction::install(interaction);
    }
    ~ShellFixture()
    {
        Interaction::install(nullptr);
        TMainInterface::setProgramFolder(QString());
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

// Drives modal dialogs from a test: a timer checks every few milliseconds whether the next step is
// ready (its dialog is up) and runs it once. Needed because a modal dialog is not shown yet when the
// test starts the code that opens it.
class DialogScript {
public:
    DialogScript()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_timer.start();
    }

    DialogScript &when(std::function<bool()> ready, std::function<void()> act)
    {
        m_steps.push_back({std::move(ready), std::move(act)});
        return *this;
    }
    bool finished() const { return m_steps.empty(); }

private:
    void tick()
    {
        if (m_steps.empty() || m_running || !m_steps.front().ready())
            return;
        const auto act = m_steps.front().act;
        m_steps.erase(m_steps.begin());
        m_running = true; // a step may open a modal loop of its own
        act();
        m_running = false;
    }

    struct Step {
        std::function<bool()> ready;
        std::function<void()> act;
    };
    std::vector<Step> m_steps;
    QTimer m_timer;
    bool m_running = false;
};

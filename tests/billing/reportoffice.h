#pragma once

// A main window with the reports installed on a seeded database, the shipped templates in the
// application folder, the clock at 2024-03-15 10:00, and the preview replaced by a list of what it
// would have shown.

#include "../app/shellfixture.h"

#include "billing/editreport.h"
#include "billing/reportinterface.h"
#include "billing/reportsinstall.h"
#include "core/clock.h"
#include "core/errors.h"
#include "data/datalinker.h"
#include "main/commandset.h"
#include "main/mainwindow.h"
#include "testdb.h"

#include <QDir>
#include <QFile>
#include <QtTest>

struct ReportOffice {
    ShellFixture shell;
    TestDatabase tdb;
    TDataAcc dm;
    std::unique_ptr<TMainInterface> window;
    TReports *reports = nullptr;
    QList<report::PreparedReport> shown;
    QList<QList<TReportInterface::Export>> exports;

    explicit ReportOffice(const QString &seed)
    {
        if (!seed.isEmpty())
            tdb.exec(seed);
        Clock::setFixed(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
        const QDir shipped(TestDatabase::sourceDir() + QStringLiteral("/resources/runtime/reports"));
        QDir(shell.appFolder()).mkpath(QStringLiteral("reports"));
        for (const QString &f : shipped.entryList(QDir::Files))
            QFile::copy(shipped.filePath(f), shell.appFolder() + QStringLiteral("reports/") + f);
        dm.DocketDB().connect(tdb.sysdba());
        dm.ConnectQueries();
        window = std::make_unique<TMainInterface>();
        window->bindData(dm);
        reports = installReports(*window, dm);
        reports->reportInterface().setPreview(
            [this](const report::PreparedReport &r, const QList<TReportInterface::Export> &e) {
                shown << r;
                exports << e;
            });
    }
    ~ReportOffice()
    {
        window.reset();
        dm.DisconnectAll();
        Clock::release();
    }

    ScriptedInteraction &ask() { return *shell.interaction; }
    TCommandSet &commands() { return window->commands(); }
    TEditTitles &options() { return reports->invoiceOptions(); }

    bool select(const QString &client, const QString &docket = QString())
    {
        if (!dm.Client.locate(QStringLiteral("AUTOCLIENTNO"), client))
            return false;
        return docket.isNull() || dm.WorkDocket.locate(QStringLiteral("INVOICEID"), docket);
    }

    void writeTemplate(const QString &relative, const QByteArray &xml)
    {
        QFile f(shell.appFolder() + relative);
        QDir().mkpath(QFileInfo(f).absolutePath());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(xml);
    }

    QVariant value(const QString &sql)
    {
        db::Transaction tra(dm.DocketDB(), db::Isolation::ReadCommitted);
        return db::selectValue(tra, sql);
    }

    // Runs a command; returns what refused it: the error's text, "(silent)" after a silent abort,
    // nothing when it ran.
    static QString refusal(const std::function<void()> &run)
    {
        try {
            run();
        } catch (const AppError &e) {
            return e.message();
        } catch (const SilentAbort &) {
            return QStringLiteral("(silent)");
        } catch (const db::Error &e) {
            return e.text();
        }
        return QString();
    }

    // Final Docket, the Invoice Options answered by `act` and then OK (or Cancel).
    QString finalDocket(const std::function<void(TEditTitles &)> &act = {}, bool ok = true)
    {
        DialogScript script;
        TEditTitles &dialog = options();
        script.when([&] { return dialog.isVisible(); },
                    [&] {
                        if (act)
                            act(dialog);
                        if (ok)
                            dialog.accept();
                        else
                            dialog.reject();
                    });
        return refusal([this] { commands().AcShowRep->run(); });
    }

    // Every memo text of the last preview, in reading order.
    QStringList shownTexts() const
    {
        QStringList out;
        if (shown.isEmpty())
            return out;
        for (const report::PreparedPage &p : shown.last().pages)
            out += p.texts();
        return out;
    }
};

#pragma once

// The main window with the clients part installed, bound to a data module on a seeded copy of the
// test database.

#include "../app/shellfixture.h"

#include "clients/clientsinstall.h"
#include "core/clock.h"
#include "data/datalinker.h"
#include "main/commandset.h"
#include "main/docksite.h"
#include "main/mainwindow.h"
#include "testdb.h"

#include <QTest>
#include <memory>

struct ClientsOffice {
    ShellFixture shell;
    TestDatabase tdb;
    TDataAcc dm;
    std::unique_ptr<TMainInterface> window;

    explicit ClientsOffice(const char *seed)
    {
        tdb.exec(QString::fromUtf8(seed));
        dm.DocketDB().connect(tdb.sysdba());
        dm.ConnectQueries();
        window = std::make_unique<TMainInterface>();
        window->bindData(dm);
        installClients(*window, dm);
    }
    ~ClientsOffice()
    {
        window.reset();
        dm.DisconnectAll();
        Clock::release();
    }

    ScriptedInteraction &ask() { return *shell.interaction; }
    TCommandSet &commands() { return window->commands(); }
    template <typename T> T *panel(TDockPanel *TMainInterface::*member) const
    {
        return qobject_cast<T *>((window.get()->*member)->content());
    }
    bool client(const QString &code) { return dm.Client.locate(QStringLiteral("AUTOCLIENTNO"), code); }
    QString current(const char *column) const { return dm.Client.text(QLatin1String(column)); }
    // A value read straight from the database.
    QVariant select(const QString &sql) const
    {
        db::Attachment att;
        att.connect(tdb.sysdba());
        db::Transaction tra(att, db::Isolation::ReadCommitted);
        return db::selectValue(tra, sql);
    }
};

// One office for the rows of data-driven tests that only read: made at the first row, kept to the
// end of the test program.
class SharedOffice {
public:
    explicit SharedOffice(const char *seed) : m_seed(seed) {}
    ClientsOffice &get()
    {
        if (!m_office)
            m_office = std::make_unique<ClientsOffice>(m_seed);
        m_office->ask().clear();
        return *m_office;
    }
    void reset() { m_office.reset(); }

private:
    const char *m_seed;
    std::unique_ptr<ClientsOffice> m_office;
};

#pragma once

// A main window with the dockets part installed, bound to a data module on a seeded database.

#include "../app/shellfixture.h"

#include "core/clock.h"
#include "data/datalinker.h"
#include "dockets/docketsinstall.h"
#include "main/commandset.h"
#include "main/mainwindow.h"
#include "testdb.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <memory>

namespace docketoffice {

// Profile 1 rounds timed work up to 6 minutes. Smith has an open docket with entries, a closed one
// (with an entry posted by the quick timer) and a REZ docket; Doe an open docket without entries; Nodocket none. The
// first work type of the first category is not billable; the first disbursement category has no presets.
inline const char *const seed = R"SQL(
INSERT INTO PROFILES (PROF_NUM, PNAME, BILLINGINCREMENT, ROUNDUP) VALUES (1, 'Main', 6, 'True');
INSERT INTO PROFILES (PROF_NUM, PNAME) VALUES (2, 'Empty office');
INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTLASTNAME, CONTACTFIRSTNAME) VALUES (1, 'SMJA100000', 'Smith', 'Jane');
INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTLASTNAME, CONTACTFIRSTNAME) VALUES (1, 'DOJO100000', 'Doe', 'John');
INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTLASTNAME, CONTACTFIRSTNAME) VALUES (1, 'NODO100000', 'Nodocket', 'Ned');
INSERT INTO INVOICE (PROF_NUM, AUTOCLIENTNO, INVOICEID, DATEOPENED, CLOSED, RETAINER, RETAINERREMAINING) VALUES (1, 'SMJA100000', 'D-OPEN', '2006-01-10', 'False', 0, 0);
INSERT INTO INVOICE (PROF_NUM, AUTOCLIENTNO, INVOICEID, DATEOPENED, DATECLOSED, CLOSED) VALUES (1, 'SMJA100000', 'D-CLOSED', '2005-05-01', '2005-12-01', 'True');
INSERT INTO INVOICE (PROF_NUM, AUTOCLIENTNO, INVOICEID, DATEOPENED, CLOSED, OCLFLAG, DOCKTYPE) VALUES (1, 'SMJA100000', 'D-REZ', '2006-02-01', 'False', 'True', 'REZ');
INSERT INTO INVOICE (PROF_NUM, AUTOCLIENTNO, INVOICEID, DATEOPENED, CLOSED) VALUES (1, 'DOJO100000', 'D-1', '2006-01-03', 'False');
INSERT INTO TIMEENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, ENTRYDATE, WORKTYPE, HOURLYCOST, TIMEW, BILLED) VALUES (1, 'SMJA100000', 'D-OPEN', '2006-01-11', 'Court', 95, 1, 'True');
INSERT INTO TIMEENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, ENTRYDATE, WORKTYPE, HOURLYCOST, TIMEW, BILLED) VALUES (1, 'SMJA100000', 'D-OPEN', '2006-01-12', 'Filing', 65, 2, 'False');
INSERT INTO TIMEENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, ENTRYDATE, WORKTYPE, HOURLYCOST, TIMEW, BILLED) VALUES (1, 'SMJA100000', 'D-REZ', '2006-02-02', 'Court', 0, 1.5, 'False');
INSERT INTO TIMEENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, ENTRYDATE, WORKTYPE, HOURLYCOST, TIMEW, BILLED, ELAPSEDMINUTES) VALUES (1, 'SMJA100000', 'D-CLOSED', '2005-06-01', 'Court', 95, 0.3, 'True', 13.75);
INSERT INTO DISBURSEMENTENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, ENTRYDATE, NAME, COST, QTY, GST, BILLED) VALUES (1, 'SMJA100000', 'D-OPEN', '2006-01-12', 'Courier', 18.50, 1, 'True', 'False');
INSERT INTO CLIENTTYPE (PROF_NUM, CLIENTTYPE, DISCOUNT, OCLFLAG, LAOFLAG) VALUES (1, 'Criminal', 10, 'False', 'True');
INSERT INTO CLIENTTYPE (PROF_NUM, CLIENTTYPE, DISCOUNT, OCLFLAG, LAOFLAG) VALUES (1, 'Family', 5, 'False', 'False');
INSERT INTO CLIENTTYPE (PROF_NUM, CLIENTTYPE, DISCOUNT, OCLFLAG, LAOFLAG) VALUES (1, 'REZ', 0, 'True', 'False');
INSERT INTO CERTIFICATION (PROF_NUM, CERTNAME, CERTDESC) VALUES (1, 'Standard', 'I certify these services.');
INSERT INTO WORKTYPECATEGORIES (PROF_NUM, CATEGORY) VALUES (1, 'Clerk Time');
INSERT INTO WORKTYPECATEGORIES (PROF_NUM, CATEGORY) VALUES (1, 'Empty');
INSERT INTO WORKTYPECATEGORIES (PROF_NUM, CATEGORY) VALUES (1, 'Lawyer Time');
INSERT INTO WORKTYPE (PROF_NUM, CATEGORY, WORKTYPE, DESCRIPTION, HOURLYCOST, BILLABLE) VALUES (1, 'Clerk Time', 'Administration', 'Not charged.', 45, 0);
INSERT INTO WORKTYPE (PROF_NUM, CATEGORY, WORKTYPE, DESCRIPTION, HOURLYCOST, BILLABLE) VALUES (1, 'Clerk Time', 'Filing', 'Filing documents.', 65, 1);
INSERT INTO WORKTYPE (PROF_NUM, CATEGORY, WORKTYPE, DESCRIPTION, HOURLYCOST, BILLABLE) VALUES (1, 'Lawyer Time', 'Court', 'In court.', 95, 1);
INSERT INTO WORKTYPE (PROF_NUM, CATEGORY, WORKTYPE, DESCRIPTION, HOURLYCOST, BILLABLE) VALUES (1, 'Lawyer Time', 'Research', 'Case law.', 180, 1);
INSERT INTO DISBURSEMENTCATEGORIES (PROF_NUM, CATEGORY) VALUES (1, 'Empty');
INSERT INTO DISBURSEMENTCATEGORIES (PROF_NUM, CATEGORY) VALUES (1, 'Office');
INSERT INTO DISBURSEMENTSFORCATEGORIES (PROF_NUM, CATEGORY, NAME, COST, GST, DESCRIPTION) VALUES (1, 'Office', 'Courier', 18.50, 'True', 'Same day.');
INSERT INTO DISBURSEMENTSFORCATEGORIES (PROF_NUM, CATEGORY, NAME, COST, GST, DESCRIPTION) VALUES (1, 'Office', 'Filing Fee', 127, 'False', 'Court fee.');
INSERT INTO DISBURSEMENTSFORCATEGORIES (PROF_NUM, CATEGORY, NAME, COST, GST, DESCRIPTION) VALUES (1, 'Office', 'Photocopies', 0.25, 'True', 'Per page.')
)SQL";

struct Office {
    ShellFixture shell;
    TestDatabase tdb;
    TDataAcc dm;
    std::unique_ptr<TMainInterface> window;

    explicit Office(const QDateTime &now = QDateTime(QDate(2006, 3, 15), QTime(10, 0)))
    {
        Clock::setFixed(now);
        tdb.exec(QString::fromLatin1(seed));
        dm.DocketDB().connect(tdb.sysdba());
        dm.ConnectQueries();
        window = std::make_unique<TMainInterface>();
        window->bindData(dm);
        installDockets(*window, dm);
    }
    ~Office()
    {
        // Dialogs a failing check left open must not outlive the window.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible())
                d->reject();
        window.reset();
        dm.DisconnectAll();
        Clock::release();
    }
    ScriptedInteraction &ask() { return *shell.interaction; }
    TCommandSet &commands() { return window->commands(); }
    template <typename T> T &dialog() { return *window->findChild<T *>(); }

    // Makes a client and one of its dockets current.
    bool docket(const QString &client, const QString &invoice)
    {
        return dm.Client.locate(QStringLiteral("AUTOCLIENTNO"), client) &&
               (invoice.isEmpty() || dm.WorkDocket.locate(QStringLiteral("INVOICEID"), invoice));
    }

    // One value read from the database on a connection of its own.
    QVariant select(const QString &sql) const
    {
        db::Attachment att;
        att.connect(tdb.sysdba());
        db::Transaction tra(att, db::Isolation::ReadCommitted);
        return db::selectValue(tra, sql);
    }
};

// Replaces a line edit's text as typing does.
inline void type(QLineEdit *edit, const QString &text)
{
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// The row of the dataset's window whose column holds the value, -1 when none does.
inline int rowOf(Dataset &ds, const QString &column, const QString &value)
{
    for (int r = 0; r < ds.rowCount(); ++r)
        if (ds.valueAt(r, ds.columnIndex(column)).toString() == value)
            return r;
    return -1;
}

// Picks an item of a drop-down list as the user does.
inline void choose(QComboBox *combo, int row)
{
    combo->setCurrentIndex(row);
    emit combo->activated(row);
}

// Clicks an item of a list view that is shown.
inline void clickRow(QAbstractItemView *view, int row)
{
    const QModelIndex index = view->model()->index(row, 0);
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
}

} // namespace docketoffice

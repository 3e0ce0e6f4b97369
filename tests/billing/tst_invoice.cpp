// The invoice panel on a real database: the "Bill To" block, the grids' commands on the selected
// rows (marking billed and unbilled, deleting with one question), their keys, the docket menu.
#include "billingfixture.h"

#include "billing/frminvoice.h"
#include "billing/invoicegrid.h"
#include "core/errors.h"
#include "data/datasetmodel.h"
#include "main/commandset.h"
#include "main/docksite.h"
#include "main/skinengine.h"

#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QtTest>

namespace {

// Any name other than "time" gives the disbursement grid.
TInvoiceEntryGrid *gridOf(BillingOffice &o, const QString &which)
{
    return which == "time" ? o.views.invoicePanel->timeGrid() : o.views.invoicePanel->disbursementGrid();
}

// Maps the grid name to its table, with the same fallback to disbursements as gridOf().
QString tableOf(const QString &which)
{
    return which == "time" ? QStringLiteral("TIMEENTRIES") : QStringLiteral("DISBURSEMENTENTRIES");
}

// Clears the selection, then selects each listed row whole. An empty list leaves nothing selected.
void selectRows(TInvoiceEntryGrid *grid, const QList<int> &rows)
{
    grid->clearSelection();
    for (int r : rows)
        grid->selectionModel()->select(grid->model()->index(r, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// BILLED of the entries of a client's first docket, in date order.
QStringList billedMarks(BillingOffice &o, const QString &table, const QString &client)
{
    // Harry Hours' first docket is H-1. Every other client used here is assumed to have A-1.
    const QString docket = client == "HOHA000000" ? QStringLiteral("H-1") : QStringLiteral("A-1");
    // A separate attachment reads only committed data, so the marks checked are the ones really
    // stored.
    db::Attachment att;
    att.connect(o.tdb.sysdba());
    db::Transaction tra(att, db::Isolation::ReadCommitted);
    db::Statement st(tra, "SELECT BILLED FROM " + table +
                              " WHERE AUTOCLIENTNO = :C AND INVOICEID = :I ORDER BY ENTRYDATE, ENTRYNUMBER");
    st.bind("C", client);
    st.bind("I", docket);
    st.open();
    QStringList marks;
    while (st.fetch())
        marks << st.value(0).toString();
    return marks;
}

int entries(BillingOffice &o, const QString &table)
{
    // Counts only Ann Adams' entries. The BillingOffice select() here returns the single value of
    // the query.
    return o.select("SELECT COUNT(*) FROM " + table + " WHERE AUTOCLIENTNO = 'ADAN000000'").toInt();
}

// Holds a row lock on one entry from a second connection, as another user editing it would.
struct OtherUserLock {
    db::Attachment att;
    // The transaction is kept open for the struct's lifetime. The row lock lasts until it is
    // destroyed.
    std::unique_ptr<db::Transaction> tra;

    OtherUserLock(const TestDatabase &tdb, const QString &table, const QVariant &entry)
    {
        att.connect(tdb.sysdba());
        // NoWait makes the lock attempt fail at once rather than wait if the row is already held.
        tra = std::make_unique<db::Transaction>(att, db::Isolation::ReadCommitted, db::LockWait::NoWait);
        db::Statement st(*tra, "SELECT ENTRYNUMBER FROM " + table + " WHERE ENTRYNUMBER = :E WITH LOCK");
        st.bind("E", entry);
        st.open();
        st.fetch();
        // Closing the statement does not end the transaction, so the lock stays in place.
        st.close();
    }
};

// Reads ENTRYNUMBER from the grid's dataset at a row, so the lock hits exactly the entry shown on
// that row.
QVariant entryAt(TInvoiceEntryGrid *grid, int row)
{
    Dataset *ds = grid->datasetModel()->dataset();
    return ds->valueAt(row, ds->columnIndex("ENTRYNUMBER"));
}

// The message the grids show when another user holds the row.
const QString lockText = QStringLiteral("This record is currently locked by another user, update failed.");

} // namespace

// Each test builds its own BillingOffice.
class TestInvoice : public QObject {
    Q_OBJECT

private slots:
    // A two-line address stays one entry with its newline inside. An empty address keeps its place
    // as an empty string, so the later lines keep their positions.
    void billTo_data()
    {
        QTest::addColumn<QString>("client");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("address of two lines")
            << "ADAN000000" << QStringList{"Ann Adams", "1 First Street\nSuite 2", "Ottawa, ON", "K1P 5J2", "Canada"};
        QTest::newRow("empty address") << "BLBE000000"
                                       << QStringList{"Ben Blank", "", "Kingston, ON", "K7L 3N6", "Canada"};
    }

    // Choosing another client first makes sure the block is rebuilt on a client change, not just
    // filled once.
    void billTo()
    {
        QFETCH(QString, client);
        QFETCH(QStringList, lines);
        BillingOffice o;
        QVERIFY(o.client("HOHA000000"));
        QVERIFY(o.client(client));
        QCOMPARE(o.views.invoicePanel->billToLines(), lines);
        // The block was rebuilt when the client changed.
        QCOMPARE(o.views.invoicePanel->billTo()->toPlainText(), lines.join('\n'));
        // Each newline starts a block. The first row joins 5 lines, adding 4 newlines to the 1
        // inside the address, giving 5 newlines and 6 blocks.
        QCOMPARE(o.views.invoicePanel->billTo()->document()->blockCount(), lines.join('\n').count('\n') + 1);
    }

    // "rows" are grid rows to select. "marks" are the expected BILLED values of the client's first
    // docket, in date order.
    void markBilled_data()
    {
        QTest::addColumn<QString>("client");
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<bool>("billed");
        QTest::addColumn<QStringList>("marks");
        QTest::newRow("three time entries billed")
            << "ADAN000000"
            << "time" << QList<int>{0, 2, 4} << true << QStringList{"True", "False", "True", "False", "True"};
        QTest::newRow("no row selected") << "ADAN000000"
                                         << "time" << QList<int>{} << true
                                         << QStringList{"False", "False", "False", "False", "False"};
        QTest::newRow("disbursements billed")
            << "ADAN000000"
            << "disbursements" << QList<int>{0, 1} << true << QStringList{"True", "True"};
        // Harry's first two rows are unbilled again, which leaves all four of H-1's entries
        // unbilled.
        QTest::newRow("billed time entries unbilled")
            << "HOHA000000"
            << "time" << QList<int>{0, 1} << false << QStringList{"False", "False", "False", "False"};
    }

    void markBilled()
    {
        QFETCH(QString, client);
        QFETCH(QString, grid);
        QFETCH(QList<int>, rows);
        QFETCH(bool, billed);
        QFETCH(QStringList, marks);
        BillingOffice o;
        QVERIFY(o.client(client));
        TInvoiceEntryGrid *g = gridOf(o, grid);
        selectRows(g, rows);
        (billed ? g->MarkBilled : g->MarkUnbilled)->trigger();
        QCOMPARE(billedMarks(o, tableOf(grid), client), marks);
        // The command clears the selection after it runs.
        QVERIFY(g->selectionModel()->selectedRows().isEmpty());
        QVERIFY(o.ask().asked().isEmpty());
        // The totals followed.
        QCOMPARE(o.views.invoicePanel->total("SUBTOTAL")->text(), o.summary().displayText("SUBTOTAL"));
        // The unbilled-time count drops by one for each row marked: marking {0, 2, 4} leaves 2 of
        // Ann's 5.
        if (grid == "time" && client == "ADAN000000")
            QCOMPARE(o.summary().value("UTCOUNT").toInt(), 5 - int(rows.size()));
    }

    // The second of three selected entries is locked. The first is already marked when the error
    // comes, and the message must say so while the third stays unchanged.
    void markBilledFailingPartWaySaysHowFarItGot()
    {
        BillingOffice o;
        QVERIFY(o.client("ADAN000000"));
        TInvoiceEntryGrid *g = o.views.invoicePanel->timeGrid();
        // The lock is taken on the entry shown in grid row 1, before the selection is made.
        OtherUserLock lock(o.tdb, "TIMEENTRIES", entryAt(g, 1));
        selectRows(g, {0, 1, 2});
        g->MarkBilled->trigger();
        QCOMPARE(o.ask().texts(), QStringList{"Error: " + lockText +
                                              "\n\n1 of the 3 selected time entries had been marked billed before "
                                              "this error; the others are unchanged."});
        QCOMPARE(billedMarks(o, "TIMEENTRIES", "ADAN000000"),
                 (QStringList{"True", "False", "False", "False", "False"}));
        // The failure leaves no half-finished edit on the time entry dataset.
        QCOMPARE(o.dm.WTimeEntry.state(), Dataset::State::Browse);
        QVERIFY(g->selectionModel()->selectedRows().isEmpty());
    }

    // "left" is how many of Ann's entries remain: deleting 4 of 5 time entries leaves 1, a cancel
    // leaves all 5, and deleting both disbursements leaves 0.
    void deleteSelectedAsksOnce_data()
    {
        QTest::addColumn<QString>("grid");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("singleQuestion");
        QTest::addColumn<int>("left");
        const QString timeQ = "Are you sure you wish to delete these time entries?";
        const QString oneTime = "Are you sure you wish to delete this time entry?";
        QTest::newRow("time entries") << "time" << int(Interaction::Ok) << timeQ << oneTime << 1;
        QTest::newRow("time entries, cancelled") << "time" << int(Interaction::Cancel) << timeQ << oneTime << 5;
        QTest::newRow("disbursements") << "disbursements" << int(Interaction::Ok)
                                       << "Are you sure you wish to delete these disbursements?"
                                       << "Are you sure you wish to delete this disbursement?" << 0;
    }

    // A deletion of several rows asks one plural question with OK and Cancel. Afterwards a
    // single-row deletion must ask its own question again.
    void deleteSelectedAsksOnce()
    {
        QFETCH(QString, grid);
        QFETCH(int, answer);
        QFETCH(QString, question);
        QFETCH(QString, singleQuestion);
        QFETCH(int, left);
        BillingOffice o;
        QVERIFY(o.client("ADAN000000"));
        TInvoiceEntryGrid *g = gridOf(o, grid);
        selectRows(g, grid == "time" ? QList<int>{0, 1, 2, 3} : QList<int>{0, 1});
        // The scripted answer given to the next question.
        o.ask().answer(Interaction::Button(answer));
        g->DeleteSelected->trigger();
        QCOMPARE(o.ask().texts(), QStringList{question});
        QCOMPARE(o.ask().asked().first().buttons, Interaction::Buttons(Interaction::Ok | Interaction::Cancel));
        QCOMPARE(entries(o, tableOf(grid)), left);

        // The next single deletion asks its own question again.
        o.ask().clear();
        // With no entries left there is no row to delete, so the second half of the test is
        // skipped.
        if (left == 0)
            return;
        o.ask().answer(Interaction::Cancel);
        // Cancelling the single-row question ends the deletion with a SilentAbort and deletes
        // nothing.
        QVERIFY_THROWS_EXCEPTION(SilentAbort, o.dm.WTimeEntry.deleteRow());
        QCOMPARE(o.ask().texts(), QStringList{singleQuestion});
        QCOMPARE(entries(o, tableOf(grid)), left);
    }

    // A locked entry stops a deletion of several rows part way. Even so, per-row confirmation must
    // be switched back on afterwards.
    void deleteSelectedFailingStillAsksAgainAfterwards()
    {
        BillingOffice o;
        QVERIFY(o.client("ADAN000000"));
        TInvoiceEntryGrid *g = o.views.invoicePanel->timeGrid();
        {
            // Locks row 2's entry. Rows 0 and 1 are deleted before the error, so 3 of 5 entries
            // remain.
            OtherUserLock lock(o.tdb, "TIMEENTRIES", entryAt(g, 2));
            selectRows(g, {0, 1, 2, 3});
            g->DeleteSelected->trigger();
            QCOMPARE(o.ask().texts(),
                     (QStringList{"Are you sure you wish to delete these time entries?", "Error: " + lockText}));
            // The lock ends at the close of this block.
            QCOMPARE(entries(o, "TIMEENTRIES"), 3);
        }
        // After the failed deletion, deleting a time entry asks for confirmation again.
        QVERIFY(o.dm.confirmsDelete(o.dm.WTimeEntry));
        o.ask().clear();
        o.ask().answer(Interaction::Cancel);
        QVERIFY_THROWS_EXCEPTION(SilentAbort, o.dm.WTimeEntry.deleteRow());
        QCOMPARE(o.ask().texts(), QStringList{"Are you sure you wish to delete this time entry?"});
        QCOMPARE(entries(o, "TIMEENTRIES"), 3);
    }

    // The grid's keys work while it has the focus, also those the main window uses elsewhere.
    void keysOfTheGrid()
    {
        BillingOffice o;
        QVERIFY(o.client("ADAN000000"));
        // The window is shown, the invoice panel opened, and the window made active so that key
        // presses reach the grid.
        o.window->show();
        o.window->showPanel(o.window->aqInvoice);
        QVERIFY(QTest::qWaitForWindowActive(o.window.get()));
        TInvoiceEntryGrid *g = o.views.invoicePanel->timeGrid();
        g->setFocus();
        // Waits until focus has really arrived at the grid before sending keys.
        QTRY_VERIFY(g->hasFocus());
        // Ctrl+A selects all five of Ann's time rows.
        QTest::keyClick(g, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(g->selectionModel()->selectedRows().size(), 5);
        QTest::keyClick(g, Qt::Key_D, Qt::ControlModifier);
        QVERIFY(g->selectionModel()->selectedRows().isEmpty());
        selectRows(g, {1});
        QTest::keyClick(g, Qt::Key_B, Qt::ControlModifier);
        QCOMPARE(billedMarks(o, "TIMEENTRIES", "ADAN000000"),
                 (QStringList{"False", "True", "False", "False", "False"}));
        selectRows(g, {1});
        QTest::keyClick(g, Qt::Key_U, Qt::ControlModifier);
        QCOMPARE(billedMarks(o, "TIMEENTRIES", "ADAN000000"), QStringList(5, "False"));
        selectRows(g, {0});
        o.ask().answer(Interaction::Cancel);
        // Del asks the plural question even for one selected row. The answer is Cancel, so nothing
        // is deleted.
        QTest::keyClick(g, Qt::Key_Delete);
        QCOMPARE(o.ask().texts(), QStringList{"Are you sure you wish to delete these time entries?"});
        // The grid's own actions form its right-click menu, listed below with their shortcuts.
        QCOMPARE(g->contextMenuPolicy(), Qt::ActionsContextMenu);
        QStringList captions;
        for (QAction *a : g->actions())
            captions << a->text() + " " + a->shortcut().toString();
        QCOMPARE(captions, (QStringList{"Mark Billed Ctrl+B", "Mark Unbilled Ctrl+U", "Select All Ctrl+A",
                                        "Select None Ctrl+D", "Delete Selected Del"}));
    }

    // Replaces the operations of five commands with recorders, then triggers every item of the
    // docket menu and two side buttons. The recorded names must come out in this order.
    void docketMenuAndSideButtonsRunTheirCommands()
    {
        BillingOffice o;
        QStringList ran;
        TCommandSet &c = o.window->commands();
        for (TCommand *cmd :
             {c.AcDocket_New, c.AcDocket_Edit, c.AcDocket_Delete, c.AcTime_New, c.AcDisbursement_Delete})
            cmd->setOperation([&ran, cmd] { ran << cmd->name(); });
        for (QAction *item : o.views.invoicePanel->docketMenuButton()->menu()->actions())
            item->trigger();
        // Only the side buttons whose default action has one of these two object names are
        // clicked.
        for (QToolButton *b : o.views.invoicePanel->findChildren<QToolButton *>())
            if (b->defaultAction() && (b->defaultAction()->objectName() == "AcTime_NewItem" ||
                                       b->defaultAction()->objectName() == "AcDisbursement_DeleteItem"))
                b->click();
        QCOMPARE(ran, (QStringList{"AcDocket_New", "AcDocket_Edit", "AcDocket_Delete", "AcTime_New",
                                   "AcDisbursement_Delete"}));
    }

    // The dock's content must be the invoice panel, and every widget in it must carry the
    // unskinned tag.
    void panelKeepsTheUnskinnedLook()
    {
        BillingOffice o;
        QVERIFY(o.window->aqInvoice->content() == o.views.invoicePanel);
        for (QWidget *w : o.views.invoicePanel->findChildren<QWidget *>())
            QCOMPARE(w->property("tag").toInt(), TSkinEngine::UnskinnedTag);
    }
};

QTEST_MAIN(TestInvoice)
#include "tst_invoice.moc"

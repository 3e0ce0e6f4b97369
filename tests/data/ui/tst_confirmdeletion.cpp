// The "Confirm Deletion" dialog that guards the deletion of a planner resource.
#include "core/errors.h"
#include "core/interaction.h"
#include "core/settings.h"
#include "data/datalinker.h"
#include "data/ui/confirmdeletiontypeyes.h"
#include "testdb.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

// Runs `act` on the modal dialog once it is up (the dialog is not shown yet when the timer is set).
void whenModal(std::function<void(TaDlgConfirmDeletionTypeYes *)> act)
{
    // Polls in 10 ms steps. Each shot looks at the active modal widget and re-arms itself until
    // that widget is a TaDlgConfirmDeletionTypeYes, so `act` runs inside the dialog's own modal
    // loop.
    QTimer::singleShot(10, [act] {
        auto *dlg = qobject_cast<TaDlgConfirmDeletionTypeYes *>(QApplication::activeModalWidget());
        if (!dlg) {
            whenModal(act);
            return;
        }
        act(dlg);
    });
}

} // namespace

class TestConfirmDeletion : public QObject {
    Q_OBJECT

private slots:
    // The text is read from the first QLabel child found, so the dialog is expected to hold one
    // label with the whole message.
    void captionAndText()
    {
        TaDlgConfirmDeletionTypeYes dlg;
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Confirm Deletion"));
        const QLabel *label = dlg.findChild<QLabel *>();
        QVERIFY(label);
        QCOMPARE(label->text(), QStringLiteral("Are you absolutely sure you wish to delete this item?\n"
                                               "All associated Events and Contacts will be deleted!\n\n"
                                               "Type \"yes\" in the box below to continue."));
    }

    // The word is matched regardless of case, but exactly: "YES" passes, while "y", an empty box
    // and "yes " with a trailing blank all fail.
    void okClosesOnlyOnYes_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("closes");
        QTest::newRow("Yes") << "Yes" << true;
        QTest::newRow("yes") << "yes" << true;
        QTest::newRow("YES") << "YES" << true;
        QTest::newRow("y") << "y" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("yes with a blank") << "yes " << false;
    }

    // OK is pressed after typing each row's word. A refused word leaves the dialog open and
    // unaccepted, and Cancel must still close it as Rejected.
    void okClosesOnlyOnYes()
    {
        QFETCH(QString, typed);
        QFETCH(bool, closes);
        TaDlgConfirmDeletionTypeYes dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QTest::keyClicks(dlg.box(), typed);
        dlg.okButton()->click();
        QCOMPARE(dlg.isVisible(), !closes);
        QCOMPARE(dlg.result() == QDialog::Accepted, closes);
        if (!closes) {
            dlg.cancelButton()->click();
            QVERIFY(!dlg.isVisible());
            QCOMPARE(dlg.result(), int(QDialog::Rejected));
        }
    }

    // Showing the dialog clears any text set beforehand, so a "yes" typed before it opened cannot
    // confirm the deletion. reject() closes the dialog that stays open.
    void theBoxIsEmptiedWhenShown()
    {
        TaDlgConfirmDeletionTypeYes dlg;
        dlg.box()->setText(QStringLiteral("yes"));
        dlg.show();
        QVERIFY(dlg.box()->text().isEmpty());
        dlg.okButton()->click();
        QVERIFY(dlg.isVisible());
        dlg.reject();
    }

    // Both rows type "yes" and start from two resources. Confirming leaves 1, while Cancel after
    // the correct word still leaves 2.
    void deletingAResourceAsksWithTheDialog_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<qint64>("remaining");
        QTest::newRow("yes deletes") << "yes" << false << qint64(1);
        QTest::newRow("cancel keeps") << "yes" << true << qint64(2);
    }

    void deletingAResourceAsksWithTheDialog()
    {
        QFETCH(QString, typed);
        QFETCH(bool, cancel);
        QFETCH(qint64, remaining);
        // Seeds one profile and two resources, Alice and Bob, for the data module's resource list.
        TestDatabase tdb;
        tdb.exec("INSERT INTO PROFILES (PROF_NUM, PNAME) VALUES (1, 'Main');\n"
                 "INSERT INTO RESOURCELIST (RESOURCEID, DESCRIPTION) VALUES (1, 'Alice');\n"
                 "INSERT INTO RESOURCELIST (RESOURCEID, DESCRIPTION) VALUES (2, 'Bob')");
        QTemporaryDir dir;
        // Settings go to a file in a temporary directory for this test and are pointed away again
        // at the end.
        Settings::useFile(dir.filePath(QStringLiteral("s.ini")));
        TDataAcc dm;
        // The dialog is installed on the data module before it connects and opens its queries.
        installResourceDeletionDialog(dm);
        dm.DocketDB().connect(tdb.sysdba());
        dm.ConnectQueries();
        // Scheduled before deleteRow because that call blocks in the modal dialog; the timer fires
        // inside that loop. A wrong word is tried first, then the box is cleared and the row's
        // word is typed.
        whenModal([typed, cancel](TaDlgConfirmDeletionTypeYes *dlg) {
            // A wrong word first: the dialog stays.
            QTest::keyClicks(dlg->box(), QStringLiteral("y"));
            dlg->okButton()->click();
            QVERIFY(dlg->isVisible());
            dlg->box()->clear();
            QTest::keyClicks(dlg->box(), typed);
            (cancel ? dlg->cancelButton() : dlg->okButton())->click();
        });
        // Cancelling makes deleteRow throw SilentAbort. A normal return is therefore valid only in
        // the confirming row, and the catch only in the cancelling row.
        try {
            dm.ResList.deleteRow();
            QVERIFY(!cancel);
        } catch (const SilentAbort &) {
            QVERIFY(cancel);
        }
        // Resources still listed after the attempt: 1 when deleted, 2 when kept.
        QCOMPARE(dm.ResList.recordCount(), remaining);
        dm.DisconnectAll();
        Settings::useFile(QString());
    }
};

QTEST_MAIN(TestConfirmDeletion)
#include "tst_confirmdeletion.moc"

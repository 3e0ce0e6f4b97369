// The "ToDoList" panel against a real database: a new task's columns, what a row shows, ticking
// "Finished", editing one column, deleting without a question, the resource spinner, the list
// following a resource changed elsewhere (also in the middle of an edit), and the main window's
// first-show refresh.
#include "plannerfixture.h"

#include "main/docksite.h"
#include "main/mainwindow.h"
#include "planner/contactsinstall.h"
#include "planner/frmcontacts.h"
#include "planner/frmtodolist.h"
#include "planner/resourcebar.h"
#include "planner/widgets/dbtodolist.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <algorithm>

namespace {

// Alice has Brief (finished) and Call; Bob has Deeds.
const char *const seed = R"SQL(
INSERT INTO TASKS (RECORDID, RESOURCEID, DESCRIPTION, DETAILS, COMPLETE, PRIORITY, COMPLETION, CREATEDON, DUEDATE, COMPLETEDON)
VALUES ('{00000000-0000-0000-0000-00000000000A}', 1, 'Brief', 'Court brief', 'T', 2, 100, '2026-06-01 09:00', '2026-06-02 09:00', '2026-06-02 10:00');
INSERT INTO TASKS (RECORDID, RESOURCEID, DESCRIPTION, DETAILS, COMPLETE, PRIORITY, COMPLETION, CREATEDON, DUEDATE, COMPLETEDON)
VALUES ('{00000000-0000-0000-0000-00000000000B}', 1, 'Call', 'Call the client', 'F', 1, 40, '2026-06-03 09:00', NULL, NULL);
INSERT INTO TASKS (RECORDID, RESOURCEID, DESCRIPTION, COMPLETE, PRIORITY, COMPLETION) VALUES ('{00000000-0000-0000-0000-00000000000C}', 2, 'Deeds', 'F', 0, 0)
)SQL";

// Keys of the two tasks seeded for Alice.
const QString brief = "{00000000-0000-0000-0000-00000000000A}";
const QString call = "{00000000-0000-0000-0000-00000000000B}";

// A database fixture seeded with the tasks above plus optional extra SQL. It builds the to-do
// frame on the fixture's data module, sizes it and shows it.
struct TasksOffice : ResourceOffice {
    std::unique_ptr<TDFrmToDoList> frame;

    // The extra SQL is appended straight after seed, whose last INSERT has no trailing ';', so
    // callers must begin it with ";\n".
    explicit TasksOffice(const QString &more = QString()) : ResourceOffice(QString::fromLatin1(seed) + more)
    {
        frame = std::make_unique<TDFrmToDoList>(dm);
        frame->resize(900, 400);
        frame->show();
        // Clicks and visualRect need real geometry, so the test waits until the window is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
    }
    // Releases the frame in the destructor body, so it goes before the ResourceOffice base it was
    // built on is torn down.
    ~TasksOffice() { frame.reset(); }

    TDBTodoList &list() { return *frame->DBTodoList1; }
    TTodoListModel &model() { return *list().listModel(); }
    // Subjects in the model's row order, which is the order the tests compare against.
    QStringList subjects()
    {
        QStringList out;
        for (const TTodoItem &item : model().items())
            out << item.subject;
        return out;
    }
    // Finds the row by record key, so tests do not depend on row positions.
    QModelIndex cell(const QString &key, int column) { return model().index(model().rowOfKey(key), column); }
    QString task(const QString &key, const QString &column)
    {
        // Reads one column of one task straight from the database, as text, with the key and
        // column spliced into the query.
        return read(QString("SELECT %1 FROM TASKS WHERE RECORDID = '%2'").arg(column, key)).toString();
    }
    void clickCell(const QModelIndex &index)
    {
        // Clicks the middle of the cell in viewport coordinates, where the view receives mouse
        // events.
        QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, list().visualRect(index).center());
    }
};

} // namespace

class TestToDoList : public QObject {
    Q_OBJECT

private slots:
    void showsTheCurrentResourcesTasks()
    {
        TasksOffice o;
        // At start the current resource is Alice (id 1), so only Brief and Call are listed.
        QCOMPARE(o.frame->Hint->text(), QString("Press INS to create an item, DEL to delete."));
        QCOMPARE(o.frame->ResourceBar->description()->text(), QString("Alice"));
        QCOMPARE(o.subjects(), (QStringList{"Brief", "Call"}));
        const QStringList titles{"",           "Subject",       "Completion",      "Finished",
                                 "Date Added", "Date Finished", "Full Description"};
        for (int i = 0; i < titles.size(); ++i)
            QCOMPARE(o.model().headerData(i, Qt::Horizontal).toString(), titles[i]);
        // Column 0 has an empty title and is not editable.
        QVERIFY(!(o.model().flags(o.model().index(0, TTodoListModel::Handle)) & Qt::ItemIsEditable));
        // Call has PRIORITY 1 and a NULL DUEDATE, which the tooltip shows as "Low" and "None".
        QCOMPARE(o.model().data(o.cell(call, TTodoListModel::Subject), Qt::ToolTipRole).toString(),
                 QString("Priority: Low\nDue: None"));
    }

    void whatARowShows_data()
    {
        QTest::addColumn<QString>("complete");
        QTest::addColumn<bool>("finished");
        QTest::addColumn<QString>("created");
        QTest::addColumn<QString>("added");
        QTest::addColumn<QString>("done");

        // 'T', 't', 'yes' and 'Y' all read as finished; 'F', 'no', '' and NULL read as not
        // finished. CREATEDON appears as month/day/year without padding, and a NULL date shows
        // "None".
        QTest::newRow("T") << "'T'" << true << "'2026-06-05 14:00'"
                           << "6/5/2026"
                           << "None";
        QTest::newRow("t") << "'t'" << true << "'2026-12-25 08:00'"
                           << "12/25/2026"
                           << "None";
        QTest::newRow("the word yes") << "'yes'" << true << "NULL"
                                      << "None"
                                      << "None";
        QTest::newRow("Y") << "'Y'" << true << "NULL"
                           << "None"
                           << "None";
        QTest::newRow("F") << "'F'" << false << "NULL"
                           << "None"
                           << "None";
        QTest::newRow("no") << "'no'" << false << "NULL"
                            << "None"
                            << "None";
        QTest::newRow("empty") << "''" << false << "NULL"
                               << "None"
                               << "None";
        QTest::newRow("NULL") << "NULL" << false << "NULL"
                              << "None"
                              << "None";
    }
    void whatARowShows()
    {
        QFETCH(QString, complete);
        QFETCH(bool, finished);
        QFETCH(QString, created);
        QFETCH(QString, added);
        QFETCH(QString, done);

        // A key unused by the seed, so the probe row never clashes with the seeded tasks.
        const QString key = "{00000000-0000-0000-0000-0000000000FF}";
        TasksOffice o(QString(";\nINSERT INTO TASKS (RECORDID, RESOURCEID, DESCRIPTION, COMPLETE, CREATEDON) "
                              "VALUES ('%1', 1, 'Probe', %2, %3)")
                          .arg(key, complete, created));
        const QModelIndex box = o.cell(key, TTodoListModel::Finished);
        QVERIFY(box.isValid());
        QCOMPARE(box.data(Qt::CheckStateRole).toInt(), int(finished ? Qt::Checked : Qt::Unchecked));
        QCOMPARE(o.cell(key, TTodoListModel::DateAdded).data().toString(), added);
        QCOMPARE(o.cell(key, TTodoListModel::DateFinished).data().toString(), done);
        // COMPLETION is left out of the insert and shows as "0%".
        QCOMPARE(o.cell(key, TTodoListModel::Completion).data().toString(), QString("0%"));
    }

    void theBarChangesColourAt70And90_data()
    {
        QTest::addColumn<int>("below");
        QTest::addColumn<int>("at");

        QTest::newRow("70") << 69 << 70;
        QTest::newRow("90") << 89 << 90;
    }
    void theBarChangesColourAt70And90()
    {
        QFETCH(int, below);
        QFETCH(int, at);
        // One point below a threshold must give a different colour from the threshold itself.
        QVERIFY(todoformat::completionColor(below) != todoformat::completionColor(at));
        // The colour stays the same from the threshold up to nine points above it: 70 through 79,
        // and 90 through 99. std::min keeps the probe value at or below 100.
        QCOMPARE(todoformat::completionColor(at), todoformat::completionColor(std::min(at + 9, 100)));
    }

    void insertCreatesATask()
    {
        TasksOffice o;
        // A fixed clock makes the stored creation, due and completion times predictable.
        Clock::setFixed(QDateTime(QDate(2026, 6, 5), QTime(14, 0)));
        // Switching to resource 2 (Bob) first checks that the new task takes the current resource.
        o.toResource(2);
        o.list().setFocus();
        QTest::keyClick(&o.list(), Qt::Key_Insert);

        // Every seeded task has a non-empty description, so the empty DESCRIPTION finds only the
        // new row.
        const QString key = o.read("SELECT RECORDID FROM TASKS WHERE DESCRIPTION = '' ").toString();
        // A braced GUID is 38 characters: 36 plus the two braces.
        QCOMPARE(key.size(), 38);
        QVERIFY(key.startsWith('{') && key.endsWith('}'));
        QCOMPARE(o.read(QString("SELECT CREATEDON FROM TASKS WHERE RECORDID = '%1'").arg(key)).toDateTime(),
                 QDateTime(QDate(2026, 6, 5), QTime(14, 0)));
        // DUEDATE and COMPLETEDON are both one day after the creation time: 6 June 2026 at 14:00.
        QCOMPARE(o.read(QString("SELECT DUEDATE FROM TASKS WHERE RECORDID = '%1'").arg(key)).toDateTime(),
                 QDateTime(QDate(2026, 6, 6), QTime(14, 0)));
        QCOMPARE(o.read(QString("SELECT COMPLETEDON FROM TASKS WHERE RECORDID = '%1'").arg(key)).toDateTime(),
                 QDateTime(QDate(2026, 6, 6), QTime(14, 0)));
        QCOMPARE(o.task(key, "COMPLETE"), QString("F"));
        QCOMPARE(o.task(key, "COMPLETION"), QString("0"));
        QCOMPARE(o.task(key, "PRIORITY"), QString("0"));
        QCOMPARE(o.task(key, "RESOURCEID"), QString("2"));
        QVERIFY(o.ask().asked().isEmpty());

        // The new task is in the list with its subject open for typing.
        QCOMPARE(o.subjects().size(), 2);
        QCOMPARE(o.list().currentIndex(), o.cell(key, TTodoListModel::Subject));
        QVERIFY(o.list().isEditing());
        auto *editor = qobject_cast<QLineEdit *>(o.list().indexWidget(o.list().currentIndex()));
        QVERIFY(editor);
        QTest::keyClicks(editor, "Order title search");
        QTest::keyClick(editor, Qt::Key_Return); // the view commits once the editor has seen the key
        QTRY_COMPARE(o.task(key, "DESCRIPTION"), QString("Order title search"));
        // After the commit the cursor has moved to the Completion column.
        QCOMPARE(o.list().currentIndex().column(), int(TTodoListModel::Completion)); // the cursor moves on
    }

    void tickingFinished_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");

        QTest::newRow("Call: F to T") << call << "T";
        QTest::newRow("Brief: T to F") << brief << "F";
    }
    void tickingFinished()
    {
        QFETCH(QString, key);
        QFETCH(QString, stored);

        TasksOffice o;
        // Another user renames the task meanwhile: writing one column keeps that change.
        o.tdb.exec(QString("UPDATE TASKS SET DETAILS = 'changed elsewhere' WHERE RECORDID = '%1'").arg(key));
        // Clicking the Finished cell flips the stored flag; the data rows cover both directions.
        o.clickCell(o.cell(key, TTodoListModel::Finished));
        QCOMPARE(o.task(key, "COMPLETE"), stored);
        // The change made after the list loaded survives, so the click writes only COMPLETE and
        // leaves DETAILS and RESOURCEID alone.
        QCOMPARE(o.task(key, "DETAILS"), QString("changed elsewhere"));
        QCOMPARE(o.task(key, "RESOURCEID"), QString("1"));
        QCOMPARE(o.cell(key, TTodoListModel::Finished).data(Qt::CheckStateRole).toInt(),
                 int(stored == "T" ? Qt::Checked : Qt::Unchecked));
    }

    void editingACell_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("stored");

        QTest::newRow("subject") << int(TTodoListModel::Subject) << QVariant("Call back") << "DESCRIPTION"
                                 << "Call back";
        QTest::newRow("completion") << int(TTodoListModel::Completion) << QVariant(75) << "COMPLETION"
                                    << "75";
        // A completion of 130 is stored as 100.
        QTest::newRow("completion above 100") << int(TTodoListModel::Completion) << QVariant(130) << "COMPLETION"
                                              << "100";
        QTest::newRow("notes") << int(TTodoListModel::FullDescription) << QVariant("Ask for the deed") << "DETAILS"
                               << "Ask for the deed";
        // COMPLETEDON is compared through CAST AS DATE, so only the day matters, not the time.
        QTest::newRow("date finished") << int(TTodoListModel::DateFinished)
                                       << QVariant(QDateTime(QDate(2026, 7, 1), QTime(0, 0)))
                                       << "CAST(COMPLETEDON AS DATE)" << QDate(2026, 7, 1).toString(Qt::ISODate);
    }
    void editingACell()
    {
        QFETCH(int, column);
        QFETCH(QVariant, value);
        QFETCH(QString, field);
        QFETCH(QString, stored);

        TasksOffice o;
        QVERIFY(o.model().setData(o.cell(call, column), value));
        const QVariant v = o.read(QString("SELECT %1 FROM TASKS WHERE RECORDID = '%2'").arg(field, call));
        // A date comes back as QDate and is compared in ISO form; every other value is compared as
        // text.
        QCOMPARE(v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate) : v.toString(), stored);
        // Editing another column leaves COMPLETE at 'F', keeps both rows and asks nothing.
        QCOMPARE(o.task(call, "COMPLETE"), QString("F"));
        QCOMPARE(o.subjects().size(), 2);
        QVERIFY(o.ask().asked().isEmpty());
    }

    void deleteAsksNothing()
    {
        TasksOffice o;
        o.list().setCurrentIndex(o.cell(call, TTodoListModel::Subject));
        o.list().setFocus();
        QTest::keyClick(&o.list(), Qt::Key_Delete);
        // Delete removes the row from both the table and the list without asking a question.
        QCOMPARE(o.read(QString("SELECT COUNT(*) FROM TASKS WHERE RECORDID = '%1'").arg(call)).toInt(), 0);
        QCOMPARE(o.subjects(), QStringList{"Brief"});
        QVERIFY(o.ask().asked().isEmpty());
    }

    void resourceSpinner_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QString>("resource");
        QTest::addColumn<QStringList>("subjects");

        // Resources run from 1 (Alice) to 3 (Carol). Up from the first stays on Alice, down from
        // the last stays on Carol, and Carol has no tasks.
        QTest::newRow("down to Bob") << 1 << false << "Bob" << QStringList{"Deeds"};
        QTest::newRow("up to Alice") << 2 << true << "Alice" << QStringList{"Brief", "Call"};
        QTest::newRow("up at the first") << 1 << true << "Alice" << QStringList{"Brief", "Call"};
        QTest::newRow("down at the last") << 3 << false << "Carol" << QStringList{};
    }
    void resourceSpinner()
    {
        QFETCH(int, from);
        QFETCH(bool, up);
        QFETCH(QString, resource);
        QFETCH(QStringList, subjects);

        TasksOffice o;
        o.toResource(from);
        QTest::mouseClick(up ? o.frame->ResourceBar->upArrow() : o.frame->ResourceBar->downArrow(), Qt::LeftButton);
        QCOMPARE(o.frame->ResourceBar->description()->text(), resource);
        QCOMPARE(o.subjects(), subjects);
    }

    // The list follows a resource chosen elsewhere (the planner, the contacts panel): a task made
    // then is stamped with that resource and shows in the list.
    void followsAResourceChangedElsewhere()
    {
        TasksOffice o;
        // Moving the shared resource list to Bob reloads the panel without the spinner being
        // touched.
        o.dm.ResList.next();
        QCOMPARE(o.subjects(), QStringList{"Deeds"});
        o.list().setFocus();
        QTest::keyClick(&o.list(), Qt::Key_Insert);
        // Insert stamps the new task with resource 2, the resource now current.
        QCOMPARE(o.read("SELECT RESOURCEID FROM TASKS WHERE DESCRIPTION = ''").toInt(), 2);
        QCOMPARE(o.subjects().size(), 2);
        QVERIFY(o.subjects().contains("Deeds") && o.subjects().contains(""));
    }

    // A subject being typed when the resource changes in the planner is stored on its own task.
    void resourceChangedWhileATaskIsEdited()
    {
        TasksOffice o;
        const QModelIndex subject = o.cell(call, TTodoListModel::Subject);
        o.list().setCurrentIndex(subject);
        o.list().edit(subject);
        auto *editor = qobject_cast<QLineEdit *>(o.list().indexWidget(subject));
        QVERIFY(editor);
        // The text sits only in the editor and has not been committed when the resource changes.
        editor->setText("Call back");

        o.dm.ResList.next();
        // The typed subject is saved to Call under Alice (id 1) before the list switches. Bob's
        // Deeds keeps its own description.
        QCOMPARE(o.task(call, "DESCRIPTION"), QString("Call back"));
        QCOMPARE(o.task(call, "RESOURCEID"), QString("1"));
        QCOMPARE(o.subjects(), QStringList{"Deeds"});
        QCOMPARE(o.task("{00000000-0000-0000-0000-00000000000C}", "DESCRIPTION"), QString("Deeds"));
    }

    void refreshedAtTheFirstShowAndWhenShown()
    {
        ResourceOffice o(QString::fromLatin1(seed));
        TMainInterface window;
        // Installs the contacts and to-do panels into the window; the dock sites must then hold
        // exactly the returned panels.
        const TContactsPanels panels = installContacts(window, o.dm);
        QCOMPARE(window.aqToDoList->content(), panels.toDoList);
        QCOMPARE(window.aqContacts->content(), panels.contacts);
        const TTodoListModel &items = *panels.toDoList->DBTodoList1->listModel();
        // Before the window is shown the list holds Alice's two seeded tasks.
        QCOMPARE(items.rowCount(), 2);

        // Written by another user before the window shows: the first show reads it.
        o.tdb.exec("INSERT INTO TASKS (RECORDID, RESOURCEID, DESCRIPTION, COMPLETE) VALUES "
                   "('{00000000-0000-0000-0000-0000000000EE}', 1, 'Late', 'F')");
        // The first show reloads, picking up the row inserted through the fixture's database
        // handle after the panel was built.
        window.show();
        QCOMPARE(items.rowCount(), 3);

        // Showing the panel rebuilds the list.
        o.tdb.exec("DELETE FROM TASKS WHERE RECORDID = '{00000000-0000-0000-0000-0000000000EE}'");
        o.dm.TasksTable.refresh();
        // Refreshing the table alone leaves the list unchanged, still at three rows after the
        // delete.
        QCOMPARE(items.rowCount(), 3);
        window.aqToDoList->hide();
        // Hiding the panel and showing it again rebuilds the list. QTRY_COMPARE waits because the
        // rebuild need not finish within the call.
        window.showPanel(window.aqToDoList);
        QTRY_COMPARE(items.rowCount(), 2);
    }
};

// The widgets under test need a full GUI application object, so this uses QTEST_MAIN rather than
// the GUI-less variant.
QTEST_MAIN(TestToDoList)
#include "tst_todolist.moc"

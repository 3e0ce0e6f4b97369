/*
 * Tests the Layouts page widget against a real layout manager inside a workspace fixture. The
 * page's list mirrors the manager's layouts sorted by name, and its buttons are enabled according
 * to the selection. The buttons ask through the installed interaction before saving over,
 * deleting, creating or renaming a layout. Each test gets an emptied program folder and a fresh
 * scripted interaction from init, and queues answers on it before clicking. It then checks the
 * recorded questions together with the manager's state or the layout files written.
 */
#include "core/interaction.h"
#include "main/layoutframe.h"
#include "workspacefixture.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>

// The "Layouts" page: its list, the enabling of its buttons and the questions its buttons ask.
class TestLayoutFrame : public QObject {
    Q_OBJECT

private:
    // Emptied and recreated by init before every test, so layout files from one test never reach
    // another.
    QTemporaryDir m_program;
    QTemporaryDir m_app;
    // Installed through Interaction::install so the page's questions reach this recorder. It is
    // recreated for each test, so answers and records start empty.
    std::shared_ptr<ScriptedInteraction> m_ask;
    QString programDir() const { return m_program.path() + '/'; }
    // Layout files live in the ini subfolder of the program folder.
    QString layoutFile(const QString &name) const { return programDir() + "ini/" + name; }

    static QStringList rows(const TfrmLayouts &page)
    {
        QStringList out;
        for (int i = 0; i < page.list()->count(); ++i)
            out << page.list()->item(i)->text();
        return out;
    }

    // Billing (current, 1.docking), Planner (2.docking), Accounts (3.docking).
    void addThree(Workspace &w)
    {
        w.manager.LoadLayouts(true);
        w.manager.AddLayout("Planner");
        w.manager.AddLayout("Accounts");
        w.manager.AddLayout("Billing");
    }
    void select(TfrmLayouts &page, const QString &name)
    {
        // findItems returns an empty list for an unknown name, and value(0) then gives nullptr,
        // which clears the selection.
        page.list()->setCurrentItem(page.list()->findItems(name, Qt::MatchExactly).value(0));
    }

private slots:
    void init()
    {
        QDir(m_program.path()).removeRecursively();
        QDir().mkpath(m_program.path());
        m_ask = std::make_shared<ScriptedInteraction>();
        Interaction::install(m_ask);
    }
    // Uninstalls the recorder so nothing after the test talks to it.
    void cleanup() { Interaction::install(nullptr); }

    void listIsSortedAndFollowsTheManager()
    {
        Workspace w(programDir(), m_app.path() + '/');
        TfrmLayouts page(w.manager);
        addThree(w);
        // The page sorts by name, although the manager holds the layouts in adding order.
        QCOMPARE(rows(page), QStringList({"Accounts", "Billing", "Planner"}));
        QCOMPARE(page.list()->currentItem()->text(), QString("Billing")); // the current layout
        // Index 0 is Planner, the first added; the page's selection follows the manager's current
        // layout.
        w.manager.SetCurrent(0);
        QCOMPARE(page.list()->currentItem()->text(), QString("Planner"));
    }

    void buttonsFollowTheSelection()
    {
        Workspace w(programDir(), m_app.path() + '/');
        TfrmLayouts page(w.manager);
        // With no layouts, only New is enabled.
        QVERIFY(!page.applyButton()->isEnabled());
        QVERIFY(!page.saveButton()->isEnabled());
        QVERIFY(!page.deleteButton()->isEnabled());
        QVERIFY(!page.renameButton()->isEnabled());
        QVERIFY(page.newButton()->isEnabled());
        addThree(w);
        // "&Apply" is off while the current layout is selected.
        QVERIFY(!page.applyButton()->isEnabled());
        QVERIFY(page.saveButton()->isEnabled() && page.deleteButton()->isEnabled() && page.renameButton()->isEnabled());
        select(page, "Planner");
        QVERIFY(page.applyButton()->isEnabled());
        // Applying makes the selected layout current; the selection then is the current layout, so
        // Apply turns off again.
        page.applyButton()->click();
        QCOMPARE(w.manager.CurrentName(), QString("Planner"));
        QVERIFY(!page.applyButton()->isEnabled());
    }

    void saveCurrentAsksNothing()
    {
        Workspace w(programDir(), m_app.path() + '/');
        TfrmLayouts page(w.manager);
        addThree(w);
        // Hiding w.c before saving gives the current layout's file a state that differs from the
        // one written when it was added. The file is read back to prove the save reached disk
        // without any question.
        w.c->hide();
        page.saveButton()->click();
        QVERIFY(m_ask->asked().isEmpty());
        QVERIFY(
            readText(layoutFile("3.docking"))
                .contains("\nOpen={A0000000-0000-0000-0000-00000000000A},{B0000000-0000-0000-0000-00000000000B}\n"));
    }

    void saveAnotherAsksToOverwrite_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("No") << int(Interaction::No);
        QTest::newRow("Yes") << int(Interaction::Yes);
    }

    void saveAnotherAsksToOverwrite()
    {
        QFETCH(int, answer);
        Workspace w(programDir(), m_app.path() + '/');
        TfrmLayouts page(w.manager);
        addThree(w);
        const QString before = readText(layoutFile("1.docking"));
        w.c->hide();
        select(page, "Planner");
        // The single queued answer decides the overwrite question.
        m_ask->answer(Interaction::Button(answer));
        page.saveButton()->click();
        QCOMPARE(m_ask->asked().size(), 1);
        QCOMPARE(m_ask->asked()[0].text, QString("\"Planner\" already exists. Overwrite it ?"));
        QCOMPARE(m_ask->asked()[0].icon, Interaction::Icon::Question);
        QCOMPARE(m_ask->asked()[0].buttons, Interaction::Buttons(Interaction::Yes | Interaction::No));
        // No leaves the file and the current layout untouched. Yes writes over the selected
        // layout's file and makes Planner current.
        if (answer == Interaction::No) {
            QCOMPARE(readText(layoutFile("1.docking")), before);
            QCOMPARE(w.manager.CurrentName(), QString("Billing"));
        } else {
            QVERIFY(readText(layoutFile("1.docking")) != before);
            QCOMPARE(w.manager.CurrentName(), QString("Planner"));
            QVERIFY(w.c->isHidden()); // made current without loading
        }
    }

    void deleteAsksFirst()
    {
        Workspace w(programDir(), m_app.path() + '/');
        TfrmLayouts page(w.manager);
        addThree(w);
        select(page, "Accounts");
        m_ask->answer(Interaction::No);
        page.deleteButton()->click();
        QCOMPARE(m_ask->texts(), QStringList({"Are you sure to delete \"Accounts\" ?"}));
        QCOMPARE(w.manager.Count(), 3);
        m_ask->answer(Interaction::Yes);
        page.deleteButton()->click();
        QCOMPARE(rows(page), QStringList({"Billing", "Planner"}));
        // After the deletion no layout is current, and the deleted layout's arrangement file stays
        // on disk.
        QCOMPARE(w.manager.CurrentName(), QString("<None>"));
        QVERIFY(QFile::exists(layoutFile("2.docking")));
    }

    void newAddsOrSavesOver()
    {
        Workspace w(programDir(), m_app.path() + '/');
        TfrmLayouts page(w.manager);
        addThree(w);
        m_ask->answerText("Research");
        page.newButton()->click();
        QCOMPARE(m_ask->asked()[0].kind, QString("prompt"));
        QCOMPARE(m_ask->asked()[0].text, QString("New layout name: "));
        QCOMPARE(w.manager.CurrentName(), QString("Research"));
        QCOMPARE(rows(page), QStringList({"Accounts", "Billing", "Planner", "Research"}));

        // An existing name saves over that layout, after the overwrite question.
        m_ask->clear();
        // The lowercase name matches Planner regardless of case. The overwrite question therefore
        // names the existing layout, and the count stays at four.
        m_ask->answerText("planner");
        m_ask->answer(Interaction::Yes);
        page.newButton()->click();
        QCOMPARE(m_ask->texts(), QStringList({"New layout name: ", "\"Planner\" already exists. Overwrite it ?"}));
        QCOMPARE(w.manager.Count(), 4);
        QCOMPARE(w.manager.CurrentName(), QString("Planner"));

        // Cancel and an empty name add nothing.
        m_ask->answerText("x", false);
        page.newButton()->click();
        m_ask->answerText("");
        page.newButton()->click();
        QCOMPARE(w.manager.Count(), 4);
    }

    void renameKeepsThePositionSelected()
    {
        Workspace w(programDir(), m_app.path() + '/');
        TfrmLayouts page(w.manager);
        addThree(w);
        select(page, "Billing");
        m_ask->answerText("Zebra");
        // Billing sat at row 1. After the rename the selection stays at row 1, which is now
        // Planner, so the next rename applies to Planner.
        page.renameButton()->click();
        QCOMPARE(rows(page), QStringList({"Accounts", "Planner", "Zebra"}));
        QCOMPARE(page.list()->currentRow(), 1);
        QCOMPARE(w.manager.CurrentName(), QString("Zebra"));

        m_ask->answerText("Accounts");
        page.renameButton()->click(); // "Planner" -> taken name
        // The taken name is refused with an error icon, and the list is unchanged.
        QCOMPARE(m_ask->texts().last(), QString("Error: Layout \"Accounts\" already exists"));
        QCOMPARE(m_ask->asked().last().icon, Interaction::Icon::Error);
        QCOMPARE(rows(page), QStringList({"Accounts", "Planner", "Zebra"}));
    }
};

QTEST_MAIN(TestLayoutFrame)
#include "tst_layoutframe.moc"

/*
 * Drives the login dialog through its show, accept, refusal, cancel and reconnect paths against a
 * real database server, building a new test database, data module, connect window, help window and
 * dialog for each test. Some tests only show the dialog and read its controls, while others run it
 * modally and let a DialogScript act on it once each step's condition holds, such as the dialog
 * becoming visible. Results are read back from the data module's connections, the messages the
 * fixture's interaction recorded, the settings written, and the application-life flags. The
 * private helpers fill the three text fields, connect without the dialog and write the role file.
 */
#include "../app/shellfixture.h"

#include "core/apppath.h"
#include "app/exceptionhandler.h"
#include "app/gettingstarted.h"
#include "data/datalinker.h"
#include "data/login.h"
#include "data/ui/connectbox.h"
#include "data/ui/loginprompt.h"
#include "data/upgradesteps.h"
#include "testdb.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBrowser>
#include <QtTest>

// The login dialog against the real server, on a fresh database per test.
class TestLoginDialog : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // The fixture is created first and reset last, so every other object of the test lives
        // inside it.
        m_fixture = std::make_unique<ShellFixture>();
        m_db = std::make_unique<TestDatabase>();
        m_data = std::make_unique<TDataAcc>();
        m_connect = std::make_unique<Tconnect>();
        m_help = std::make_unique<TaDlgGettingStarted>();
        m_owner = std::make_unique<QWidget>(); // stands for the main window, hidden at start-up
        // The dialog gets the hidden owner widget here, and cleanup resets the dialog before that
        // owner.
        m_login = std::make_unique<TLogin>(m_owner.get());
        // The data module, connect window and help window are handed over before any test shows
        // the dialog, and the tests later read connection state back through m_data.
        m_login->setDataModule(m_data.get());
        m_login->setConnectWindow(m_connect.get());
        m_login->setHelpWindow(m_help.get());
    }
    void cleanup()
    {
        // Resets run in the reverse order of init, so the dialog goes before the owner and windows
        // it was given, and the test database and fixture go last.
        m_login.reset();
        m_owner.reset();
        m_help.reset();
        m_connect.reset();
        m_data.reset();
        m_db.reset();
        m_fixture.reset();
    }

    void freshUserSeesTheDefaults()
    {
        m_login->show();
        QCOMPARE(m_login->windowTitle(), QStringLiteral("Login"));
        QCOMPARE(m_login->UserName->currentText(), QStringLiteral("SYSDBA"));
        QCOMPARE(m_login->Password->text(), QString());
        QCOMPARE(m_login->Password->echoMode(), QLineEdit::Password);
        QCOMPARE(m_login->Database->text(), QStringLiteral("/var/lib/firebird/3.0/data/brindlemark.fdb"));
        QCOMPARE(m_login->ServerAddress->text(), QStringLiteral("127.0.0.1"));
        QVERIFY(!m_login->remoteMode());
        QVERIFY(!m_login->ServerAddress->isEnabled());
        // The mode radio buttons stay hidden, which is why every mode check reads remoteMode()
        // instead of the buttons.
        QVERIFY(!m_login->rbLocal->isVisible() && !m_login->rbRemote->isVisible());
        QCOMPARE(itemsOf(m_login->SQLRole), (QStringList{"FULL_ACCESS", "READ_ONLY_ACCESS"}));
        QCOMPARE(m_login->SQLRole->currentText(), QStringLiteral("FULL_ACCESS"));
        QCOMPARE(m_login->OkButton->text(), QStringLiteral("Ok"));
        QCOMPARE(m_login->HelpButton->text(), QStringLiteral("Help"));

        // Each control is checked for the text of the QLabel that has it as buddy, found by
        // labelOf, and for its tooltip.
        const QList<QPair<QWidget *, QPair<QString, QString>>> captions = {
            {m_login->UserName, {"Username", "Username for this database"}},
            {m_login->Password, {"Password", "Your password"}},
            {m_login->SQLRole, {"SQL Role", "The SQL role you have been assigned"}},
            {m_login->Database,
             {"Database", "Path of database to connect to - for remote server, the path is the still derived as "
                          "a local path."}},
            {m_login->ServerAddress, {"IP", "IP Address of server, if using remote connection"}},
        };
        for (const auto &[control, texts] : captions) {
            QCOMPARE(labelOf(control), texts.first);
            QCOMPARE(control->toolTip(), texts.second);
        }
        // The dialog was only shown rather than run with exec, so it is hidden by hand.
        m_login->hide();
    }

    void showingRestoresModeNamesAndRole_data()
    {
        // A null QByteArray means no role file is written at all, unlike an empty one, which would
        // create an empty file.
        QTest::addColumn<QByteArray>("roleFile"); // null: none
        QTest::addColumn<int>("storedRole");      // -2: not stored
        QTest::addColumn<QString>("selected");
        // These rows follow roleIndexToSelect: a stored index of 3 with three roles in the file is
        // past the end and falls back to index 0, and -1 selects no entry.
        QTest::newRow("three lines, index 3 selects the first")
            << QByteArray("ADMIN_ROLE\nCLERK\nPARTNER\n") << 3 << "ADMIN_ROLE";
        QTest::newRow("three lines, index 2") << QByteArray("ADMIN_ROLE\nCLERK\nPARTNER\n") << 2 << "PARTNER";
        QTest::newRow("typed role last time: none") << QByteArray("ADMIN_ROLE\nCLERK\n") << -1 << "";
        QTest::newRow("no file, nothing stored") << QByteArray() << -2 << "FULL_ACCESS";
    }
    void showingRestoresModeNamesAndRole()
    {
        QFETCH(QByteArray, roleFile);
        QFETCH(int, storedRole);
        QFETCH(QString, selected);
        if (!roleFile.isNull())
            writeRoleFile(roleFile);
        Settings s;
        // Leaving the key unwritten makes the dialog fall back to the first built-in role,
        // FULL_ACCESS.
        if (storedRole != -2)
            s.write(keys::logins::role, storedRole);
        // Stored mode is remote, so after show the address field must be enabled.
        s.write(keys::logins::local, false);
        s.write(keys::logins::remote, true);
        // Empty slots among the five remembered names are left out of the list, which shows only
        // ANNE and BOB, while the edit text stays SYSDBA.
        login::writeRememberedUserNames({"ANNE", "BOB", "", "", ""});
        // These two values are written under raw setting paths rather than through keys::logins.
        s.writeString("Login\\DatabasePath", "/srv/office.fdb");
        s.writeString("Login\\ServerAddress", "10.0.0.7");

        m_login->show();
        QCOMPARE(m_login->SQLRole->currentText(), selected);
        QVERIFY(m_login->remoteMode());
        QVERIFY(m_login->ServerAddress->isEnabled());
        QCOMPARE(itemsOf(m_login->UserName), (QStringList{"ANNE", "BOB"}));
        QCOMPARE(m_login->UserName->currentText(), QStringLiteral("SYSDBA"));
        QCOMPARE(m_login->Database->text(), QStringLiteral("/srv/office.fdb"));
        QCOMPARE(m_login->ServerAddress->text(), QStringLiteral("10.0.0.7"));
        m_login->hide();
    }

    void okConnectsAndRemembers_data()
    {
        QTest::addColumn<bool>("remote");
        QTest::newRow("local") << false;
        QTest::newRow("remote over the loopback address") << true;
    }
    void okConnectsAndRemembers()
    {
        QFETCH(bool, remote);
        Settings s;
        s.write(keys::logins::remote, remote);
        s.write(keys::logins::local, !remote);
        // A full list of five names, so accepting as SYSDBA pushes the oldest out: A, B, C, D, E
        // becomes SYSDBA, A, B, C, D.
        login::writeRememberedUserNames({"A", "B", "C", "D", "E"});

        // The script runs its action once loginUp() holds, that is once exec has made the dialog
        // visible, and exec then blocks until OK closes it.
        DialogScript script;
        script.when(loginUp(), [&] {
            fillIn("SYSDBA", TestDatabase::sysdbaPassword(), m_db->path());
            m_login->ServerAddress->setText("127.0.0.1");
            // Index 1 is READ_ONLY_ACCESS among the built-in roles, and this index is what the
            // role key holds afterwards.
            m_login->SQLRole->setCurrentIndex(1);
            m_login->OkButton->click();
        });
        QCOMPARE(m_login->exec(), int(QDialog::Accepted));

        QVERIFY(m_data->DocketDB().isConnected());
        QCOMPARE(m_data->DocketDB().params().database, "127.0.0.1:" + m_db->path());
        QCOMPARE(m_data->DocketDB().params().role, QStringLiteral("READ_ONLY_ACCESS"));
        QVERIFY(m_data->TDataCompatible().isConnected()); // ConnectQueries ran
        QVERIFY(AppLife::showMainWindow());
        // The successful path shows no message at all.
        QVERIFY(m_fixture->interaction->asked().isEmpty());
        QVERIFY(!m_connect->isVisible());
        QCOMPARE(login::readRememberedUserNames(), (QStringList{"SYSDBA", "A", "B", "C", "D"}));
        QCOMPARE(s.read(keys::logins::remote), remote);
        QCOMPARE(s.read(keys::logins::local), !remote);
        QCOMPARE(s.read(keys::logins::role), 1);
        QCOMPARE(s.readString("Login\\DatabasePath", {}), m_db->path());
    }

    // The server connects a user with a role he was never granted, only without it: the login says
    // so and stays open instead of letting him meet tables he may not read.
    void aRoleNotGrantedIsNamed()
    {
        // A user without the FULL_ACCESS grant, created on the test database for this test.
        TemporaryUser clerk(*m_db);
        DialogScript script;
        // The first step fails on the role; the second step fires only because the dialog is still
        // up after the message, grants the role and presses OK again.
        script
            .when(loginUp(),
                  [&] {
                      fillIn(clerk.name(), clerk.password(), m_db->path());
                      m_login->SQLRole->setCurrentText("FULL_ACCESS");
                      m_login->OkButton->click();
                  })
            .when(loginUp(), [&] {
                // The refused role left the database disconnected, although the server would have
                // let the user in without a role.
                QVERIFY(!m_data->DocketDB().isConnected());
                m_db->exec("GRANT FULL_ACCESS TO " + clerk.name());
                m_login->OkButton->click();
            });
        QCOMPARE(m_login->exec(), int(QDialog::Accepted));
        // finished() proves both steps ran, which means the dialog stayed open after the first OK.
        QVERIFY(script.finished());
        QCOMPARE(m_fixture->interaction->texts(),
                 QStringList{"The user \"" + clerk.name() +
                             "\" has not been granted the role \"FULL_ACCESS\". Choose "
                             "a role you have been granted, or leave the role empty to connect without one."});
        QVERIFY(m_data->DocketDB().isConnected());
        // Closes the connections opened by the successful retry.
        m_data->DisconnectAll();
    }

    // A database older than the program is named with the steps it lacks and the script that adds
    // them, instead of failing later on a column it does not have; once upgraded, the login goes on.
    void aDatabaseLackingUpgradeStepsIsNamed()
    {
        // Removing the last known step's row leaves the database exactly one step behind, so the
        // message names a count of 1 and that single step.
        const QStringList steps = schema::knownUpgradeSteps();
        // Confirms the list holds a known step and is not empty, so last() below is valid.
        QVERIFY(steps.contains(QStringLiteral("20261213-1909-amount-bounds")));
        const QString step = steps.last();
        m_db->exec(QStringLiteral("DELETE FROM SCHEMA_UPGRADES WHERE NAME = '%1'").arg(step));
        DialogScript script;
        script
            .when(loginUp(),
                  [&] {
                      fillIn(QStringLiteral("SYSDBA"), TestDatabase::sysdbaPassword(), m_db->path());
                      m_login->OkButton->click();
                  })
            .when(loginUp(), [&] {
                QVERIFY(!m_data->DocketDB().isConnected());
                // Putting the row back makes the database complete again, so the second OK
                // connects.
                m_db->exec(QStringLiteral("INSERT INTO SCHEMA_UPGRADES (NAME) VALUES ('%1')").arg(step));
                m_login->OkButton->click();
            });
        QCOMPARE(m_login->exec(), int(QDialog::Accepted));
        QVERIFY(script.finished());
        QCOMPARE(m_fixture->interaction->texts(),
                 QStringList{"The database \"" + m_db->path() +
                             "\" lacks 1 schema upgrade step(s) this version of the program needs (" + step +
                             "). Bring it up to date on the database server with \"scripts/upgrade-db " + m_db->path() +
                             "\", then connect again."});
        QVERIFY(m_data->DocketDB().isConnected());
        m_data->DisconnectAll();
    }

    void failedOkKeepsEverythingTyped()
    {
        // Only one remembered name, so an unchanged list at the end shows the failed attempt added
        // nothing.
        login::writeRememberedUserNames({"A", "", "", "", ""});
        DialogScript script;
        script
            .when(loginUp(),
                  [&] {
                      fillIn("CLERK", "wrong password", m_db->path());
                      // A role typed by hand rather than picked from the list; the role key reads
                      // -1 afterwards, the value the role-index logic treats as a typed role.
                      m_login->SQLRole->setEditText("MY_OWN_ROLE");
                      m_login->OkButton->click();
                  })
            .when(loginUp(), [&] {
                // After the connection error the dialog is still open with every typed value in
                // place, including the password.
                QVERIFY(m_login->isVisible());
                QCOMPARE(m_login->UserName->currentText(), QStringLiteral("CLERK"));
                QCOMPARE(m_login->Password->text(), QStringLiteral("wrong password"));
                QCOMPARE(m_login->SQLRole->currentText(), QStringLiteral("MY_OWN_ROLE"));
                QCOMPARE(m_login->Database->text(), m_db->path());
                m_login->CancelButton->click();
            });
        QCOMPARE(m_login->exec(), int(QDialog::Rejected));
        QVERIFY(script.finished());

        QCOMPARE(m_fixture->interaction->texts(), QStringList{login::connectionErrorText});
        QCOMPARE(m_fixture->interaction->asked().first().icon, Interaction::Icon::Error);
        QVERIFY(!m_data->DocketDB().isConnected());
        QVERIFY(!AppLife::showMainWindow());
        QVERIFY(AppLife::terminated()); // cancelled before the main window was ever shown
        Settings s;
        QCOMPARE(s.read(keys::logins::role), -1);
        QCOMPARE(s.read(keys::logins::local), true);
        QCOMPARE(login::readRememberedUserNames(), (QStringList{"A", "", "", "", ""}));
    }

    void reconnectCancelRestoresThePreviousDatabase()
    {
        // Connects as after start-up and marks the main window shown, so cancelling the reconnect
        // restores the old session instead of ending the application.
        connectDirectly();
        const QString previous = m_data->DocketDB().params().database;
        TestDatabase other;
        DialogScript script;
        script
            .when(loginUp(),
                  [&] {
                      // Reconnect has dropped both connections before the dialog appears.
                      QVERIFY(!m_data->DocketDB().isConnected());
                      QVERIFY(!m_data->TDataCompatible().isConnected());
                      // A path that does not exist makes the first OK fail with the connection
                      // error, and Cancel is then clicked on the dialog that stays open.
                      fillIn("SYSDBA", TestDatabase::sysdbaPassword(), "/nonexistent/x.fdb");
                      m_login->OkButton->click();
                  })
            .when(loginUp(), [&] { m_login->CancelButton->click(); });
        m_login->Reconnect();
        QVERIFY(script.finished());
        QCOMPARE(m_fixture->interaction->texts(), QStringList{login::connectionErrorText});
        // After Cancel the previous parameters are connected again, the compatible connection
        // included.
        QVERIFY(m_data->DocketDB().isConnected());
        QCOMPARE(m_data->DocketDB().params().database, previous);
        QVERIFY(m_data->TDataCompatible().isConnected());
        QVERIFY(!AppLife::terminated());
    }

    void reconnectOkSwitchesDatabase()
    {
        connectDirectly();
        TestDatabase other;
        DialogScript script;
        script.when(loginUp(), [&] {
            fillIn("SYSDBA", TestDatabase::sysdbaPassword(), other.path());
            m_login->OkButton->click();
        });
        m_login->Reconnect();
        QCOMPARE(m_data->DocketDB().params().database, "127.0.0.1:" + other.path());
        m_data->DisconnectAll();
    }

    void reconnectFailingToRestoreReachesTheCaller()
    {
        connectDirectly();
        const QString moved = m_db->path() + ".moved";
        DialogScript script;
        script.when(loginUp(), [&] {
            // Moving the database file away while the dialog is up makes the restore after Cancel
            // fail, and the resulting db::Error has to leave Reconnect.
            QVERIFY(QFile::rename(m_db->path(), moved));
            m_login->CancelButton->click();
        });
        bool failed = false;
        try {
            m_login->Reconnect();
        } catch (const db::Error &) {
            failed = true;
        }
        // Moved back before the checks, so a failing QVERIFY cannot leave the file renamed for
        // later tests.
        QFile::rename(moved, m_db->path());
        QVERIFY(failed);
        QVERIFY(!m_data->DocketDB().isConnected());
    }

    void helpStaysUsableWhileLoginIsUp()
    {
        // Copies the readme from the source tree to the path under the app directory that the Help
        // button opens.
        QFile::copy(QStringLiteral(BRM_SOURCE_DIR "/resources/runtime/readme.rtf"), appFile("readme.rtf"));
        bool closedWhileModal = false;
        DialogScript script;
        script.when(loginUp(), [&] { m_login->HelpButton->click(); })
            .when([&] { return m_help->isVisible(); },
                  [&] {
                      QVERIFY(m_help->Viewer->toPlainText().startsWith("Getting Started"));
                      QVERIFY(m_login->isVisible());
                      // Through the window system, where clicks on blocked windows are dropped.
                      QTest::mouseClick(m_help->windowHandle(), Qt::LeftButton, {},
                                        m_help->CloseButton->mapTo(m_help.get(), m_help->CloseButton->rect().center()));
                      // Recorded here and checked after exec returns, since the click went through
                      // the window system while the login was modal.
                      closedWhileModal = !m_help->isVisible();
                      m_login->CancelButton->click();
                  });
        // The exec result is not checked; the test only needs the script to finish and help to
        // close while the dialog was modal.
        m_login->exec();
        QVERIFY(script.finished());
        QVERIFY(closedWhileModal);
        QVERIFY(m_fixture->interaction->asked().isEmpty());
    }

    void missingReadmeReachesTheExceptionHandler()
    {
        // No readme was copied, so clicking Help raises an error that the exception handler
        // reports as exactly one message through the interaction.
        m_login->show();
        QTest::mouseClick(m_login->HelpButton, Qt::LeftButton);
        const QStringList shown = m_fixture->interaction->texts();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().startsWith("Error: Cannot open file \"" + appFile("readme.rtf") + "\""),
                 qPrintable(shown.first()));
        // Both windows are hidden so nothing stays visible into the next test.
        m_help->hide();
        m_login->hide();
    }

private:
    // The condition used by every script step: true while the dialog is visible, which during exec
    // means it is up and waiting for input.
    std::function<bool()> loginUp()
    {
        return [this] { return m_login->isVisible(); };
    }
    // Sets only user, password and path; role and address are left to the caller.
    void fillIn(const QString &user, const QString &password, const QString &path)
    {
        m_login->UserName->setEditText(user);
        m_login->Password->setText(password);
        m_login->Database->setText(path);
    }
    void connectDirectly()
    {
        // Opens a session without the dialog, using the test database's SYSDBA parameters, then
        // the dependent queries, and sets the main-window flag, giving Reconnect an existing
        // session to replace.
        m_data->DocketDB().connect(m_db->sysdba());
        m_data->ConnectQueries();
        AppLife::setMainWindowShown();
    }
    void writeRoleFile(const QByteArray &text)
    {
        // The ini directory under the app path is created before the role file is opened for
        // writing.
        QDir().mkpath(GetAppPath() + "ini");
        QFile f(appFile(login::roleFile));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // Collects the text of every list entry of the combo box; the editable text is not included.
    static QStringList itemsOf(const QComboBox *box)
    {
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        return items;
    }
    // Scans the dialog's child labels for the one whose buddy is control and returns its text, or
    // an empty string if there is none.
    QString labelOf(QWidget *control) const
    {
        for (const QLabel *label : m_login->findChildren<QLabel *>())
            if (label->buddy() == control)
                return label->text();
        return {};
    }

    std::unique_ptr<ShellFixture> m_fixture;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TDataAcc> m_data;
    std::unique_ptr<Tconnect> m_connect;
    std::unique_ptr<TaDlgGettingStarted> m_help;
    std::unique_ptr<QWidget> m_owner;
    std::unique_ptr<TLogin> m_login;
};

int main(int argc, char **argv)
{
    // QBExceptionHandler serves as the application object, so errors raised in slots, such as the
    // missing readme, reach its handler during the tests.
    QBExceptionHandler app(argc, argv);
    TestLoginDialog test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_logindialog.moc"

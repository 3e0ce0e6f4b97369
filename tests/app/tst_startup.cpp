/*
 * Runs the whole program through runBrindlemark twice, with a 150 ms splash and a DialogScript
 * that answers the login window as it appears. The callback passed in records the name of each
 * step, so the tests compare the start-up and shutdown order. A wrong password followed by Cancel
 * must end with result 0, one connection error shown and nothing saved; a good login must reach
 * the main window, which the script closes, after which form state, the login name and role.ini
 * are saved. main supplies QBExceptionHandler as the application object.
 */
#include "shellfixture.h"

#include "core/singletons.h"
#include "app/exceptionhandler.h"
#include "app/startup.h"
#include "data/datalinker.h"
#include "data/login.h"
#include "data/ui/loginprompt.h"
#include "main/mainwindow.h"
#include "testdb.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

// The whole start-up and shutdown, with a short splash.
class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void init() { m_fixture = std::make_unique<ShellFixture>(); }
    void cleanup() { m_fixture.reset(); }

    void failedOkThenCancelEndsTheProgram()
    {
        TestDatabase db;
        QStringList steps;
        qint64 loginShownAfter = -1;
        QElapsedTimer clock;
        DialogScript script;
        // Each when pairs a condition with an action; the first answers the login's first
        // appearance with a wrong password, the second cancels when it is up again after the
        // failed connection.
        script
            .when(loginUp(),
                  [&] {
                      // Time since the clock started just before runBrindlemark, checked against
                      // splashMs.
                      loginShownAfter = clock.elapsed();
                      TLogin &login = Singletons::get<TLogin>();
                      login.Password->setText("not the password");
                      login.Database->setText(db.path());
                      login.OkButton->click();
                  })
            .when(loginUp(), [&] { Singletons::get<TLogin>().CancelButton->click(); });

        clock.start();
        // The first field is the splash time; the callback appends each step name as the program
        // reports it.
        const int result = runBrindlemark({splashMs, [&steps](const QString &s) { steps << s; }});

        QCOMPARE(result, 0);
        QVERIFY(script.finished());
        QVERIFY2(loginShownAfter >= splashMs, "the login came up before the splash's time was over");
        QCOMPARE(steps,
                 (QStringList{"TSplashScreen", "splash closed", "TMainInterface", "TLogin", "TDataAcc", "Tconnect",
                              "TaDlgGettingStarted", "login closed", "TAboutBox", "event loop ended"}));
        // The failed OK produced exactly one message, the connection error.
        QCOMPARE(m_fixture->interaction->texts(), QStringList{login::connectionErrorText});
        QVERIFY(!AppLife::mainWindowShown());
        Settings s;
        // Without the main window nothing is saved: no form state and no role.ini.
        QVERIFY(!s.contains(keys::FormState::State.path));
        QVERIFY(!s.contains(keys::FormState::Width.path));
        QVERIFY(!QFile::exists(m_fixture->appFolder() + "ini/role.ini"));
    }

    void goodLoginShowsTheMainWindowAndClosingSaves()
    {
        TestDatabase db;
        QStringList steps;
        bool loggedInWhenShown = false;
        DialogScript script;
        script
            .when(loginUp(),
                  [&] {
                      TLogin &login = Singletons::get<TLogin>();
                      login.Password->setText(TestDatabase::sysdbaPassword());
                      login.Database->setText(db.path());
                      login.OkButton->click();
                  })
            .when([] { return mainWindowUp(); },
                  [&] {
                      // Read while the window is visible, proving the connection was open by the
                      // time it appeared.
                      loggedInWhenShown = Singletons::get<TDataAcc>().DocketDB().isConnected();
                      Singletons::get<TMainInterface>().close();
                  });

        const int result = runBrindlemark({splashMs, [&steps](const QString &s) { steps << s; }});

        QCOMPARE(result, 0);
        QVERIFY(script.finished());
        QVERIFY(loggedInWhenShown);
        // mid(7) skips the seven steps shared with the failed run, TSplashScreen through
        // TaDlgGettingStarted; here "main window shown" follows TAboutBox.
        QCOMPARE(steps.mid(7), (QStringList{"login closed", "TAboutBox", "main window shown", "event loop ended"}));
        QVERIFY(m_fixture->interaction->asked().isEmpty());
        Settings s;
        QCOMPARE(s.read(keys::FormState::State), 0); // a fresh user's window opens maximised
        QVERIFY(s.contains(keys::FormState::Width.path));
        // The successful login name is saved as entry 0 of the login list.
        QCOMPARE(s.read(keys::logins::login(0)), QStringLiteral("SYSDBA"));
        QFile roles(m_fixture->appFolder() + "ini/role.ini");
        QVERIFY(roles.open(QIODevice::ReadOnly));
        // role.ini holds one role name per line; empty lines are dropped before the checks.
        const QStringList written = QString::fromUtf8(roles.readAll()).split('\n', Qt::SkipEmptyParts);
        QVERIFY(written.contains("FULL_ACCESS"));
        QVERIFY(written.contains("READ_ONLY_ACCESS"));
    }

private:
    // Splash time in milliseconds, short so each run is quick yet still measurable.
    static constexpr int splashMs = 150;

    // Returned as a function so DialogScript can test it again while the program runs; find gives
    // null until the login exists.
    static std::function<bool()> loginUp()
    {
        return [] {
            const TLogin *login = Singletons::find<TLogin>();
            return login && login->isVisible();
        };
    }
    static bool mainWindowUp()
    {
        const TMainInterface *window = Singletons::find<TMainInterface>();
        return window && window->isVisible();
    }

    std::unique_ptr<ShellFixture> m_fixture;
};

int main(int argc, char **argv)
{
    // Built from argc and argv before the tests run, in the place where QTEST_MAIN would create
    // its own application.
    QBExceptionHandler app(argc, argv);
    TestStartup test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_startup.moc"

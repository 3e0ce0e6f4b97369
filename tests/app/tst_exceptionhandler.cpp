/*
 * Checks that an exception thrown from a callback inside the event loop is caught by the
 * application object, becomes at most one error message, and does not stop the loop. Each data row
 * throws a different kind of error. The fixture's scripted interaction records every message that
 * would be shown, with its icon and buttons, and the test compares those records.
 */
#include "shellfixture.h"

#include "core/errors.h"
#include "app/exceptionhandler.h"
#include "db/fberror.h"

#include <QTimer>
#include <QtTest>
#include <functional>

// Errors thrown from event handlers reach the application object.
class TestExceptionHandler : public QObject {
    Q_OBJECT
private slots:
    void init() { m_fixture = std::make_unique<ShellFixture>(); }
    void cleanup() { m_fixture.reset(); }

    void errorReachingTheEventLoop_data()
    {
        // Each row supplies a callable that throws and the exact message texts expected, in order;
        // an empty list means nothing may be shown.
        QTest::addColumn<std::function<void()>>("fail");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("application error") << std::function<void()>([] { throw AppError("Docket is closed."); })
                                           << QStringList{"Error: Docket is closed."};
        QTest::newRow("database error") << std::function<void()>([] {
            // Only the message text appears in the expected output; the code list passed with the
            // error never shows up in it.
            throw db::Error("lock conflict on no wait transaction", {335544345});
        }) << QStringList{"Error: lock conflict on no wait transaction"};
        QTest::newRow("other exception") << std::function<void()>([] { throw std::runtime_error("disk full"); })
                                         << QStringList{"Error: disk full"};
        // SilentAbort must be caught like the others but show nothing at all.
        QTest::newRow("silent abort") << std::function<void()>([] { throw SilentAbort(); }) << QStringList{};
    }
    void errorReachingTheEventLoop()
    {
        QFETCH(std::function<void()>, fail);
        QFETCH(QStringList, shown);
        bool after = false;
        // Both zero-delay timers run in the order they were queued, so the flag is set only if the
        // event loop carried on after the first callback threw.
        QTimer::singleShot(0, this, fail);
        QTimer::singleShot(0, this, [&after] { after = true; });
        QTRY_VERIFY(after); // the program goes on
        QCOMPARE(m_fixture->interaction->texts(), shown);
        // Every message shown must use the error icon and offer only OK; with no messages, this
        // loop checks nothing.
        for (const auto &asked : m_fixture->interaction->asked()) {
            QCOMPARE(asked.icon, Interaction::Icon::Error);
            QCOMPARE(asked.buttons, Interaction::Buttons(Interaction::Ok));
        }
    }

private:
    std::unique_ptr<ShellFixture> m_fixture;
};

int main(int argc, char **argv)
{
    // The exception handler has to be the application object before qExec runs, so that it is the
    // one whose event handling catches; QTEST_MAIN would create its own application instead.
    QBExceptionHandler app(argc, argv);
    TestExceptionHandler test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_exceptionhandler.moc"

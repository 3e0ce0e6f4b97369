// The quick timer: the rounding routine, hours from a stopwatch reading, the stopwatch's moments
// (kept across a restart), the panel, and the post dialog against a real database. Time comes from
// the program's clock; nothing waits.
#include "docketoffice.h"

#include "core/errors.h"
#include "core/myround.h"
#include "core/settings.h"
#include "dockets/dlgquicktimepost.h"
#include "dockets/frmquicktimer.h"
#include "dockets/quicktimerstate.h"
#include "dockets/timerhours.h"
#include "main/docketguards.h"
#include "main/docksite.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace docketoffice;

namespace {

// The moment every test function starts from: init() fixes the program's clock here, and its date
// is the entry date the post dialog proposes in panelTicksAndSaves ("2006-03-15").
const QDateTime t0(QDate(2006, 3, 15), QTime(9, 0));

// Turns "h:mm:ss" into seconds, with hours read as a 64-bit number so readings past a day work,
// e.g. "25:00:10" gives 25*3600 + 0 + 10 = 90010. The text must have all three fields, since p[1]
// and p[2] are indexed without a check.
qint64 seconds(const QString &hms)
{
    const QStringList p = hms.split(':');
    return p[0].toLongLong() * 3600 + p[1].toInt() * 60 + p[2].toInt();
}

// The post dialog shown for 7:20 of work (0.2 h at an increment of 6, rounding up).
struct PostDialog {
    // Declared before the dialog on purpose: members are built in declaration order, and the
    // dialog's initializer needs o.dm and o.window to exist.
    Office o;
    TaDlgQuickTimer dialog{o.dm, o.window.get()};

    // An empty client skips choosing one, which leaves the dialog with no current client to open
    // on.
    explicit PostDialog(const QString &client = "SMJA100000")
    {
        if (!client.isEmpty())
            o.docket(client, "");
        // 440 seconds is 7.33 minutes, which is the ELAPSEDMINUTES value postInsertsTheEntry
        // expects to find in the stored row.
        dialog.prepare("0.2", seconds("0:07:20"));
        dialog.show();
    }
    // Looks up the row number of the docket in the dialog's own QuickDocket dataset and selects
    // that row in InvoiceList.
    void pickDocket(const QString &id) { choose(dialog.InvoiceList, rowOf(dialog.QuickDocket, "INVOICEID", id)); }
    // The category is chosen first, and only then is the work type's row number read from
    // o.dm.WorkType, so that number reflects the dataset as it stands after the category choice.
    void pickWorkType(const QString &category, const QString &workType)
    {
        choose(dialog.Category, rowOf(o.dm.WCategories, "CATEGORY", category));
        clickRow(dialog.TimeTypeList, rowOf(o.dm.WorkType, "WORKTYPE", workType));
    }
    // Counts every row in TIMEENTRIES, not just this dialog's rows, so a refused post is shown by
    // the count staying the same.
    int entries() { return o.select("SELECT COUNT(*) FROM TIMEENTRIES").toInt(); }
};

} // namespace

class TestQuickTimer : public QObject {
    Q_OBJECT

private slots:
    // Each test function runs against the fixed moment t0, so elapsed times are set by moving the
    // clock, not by waiting.
    void init() { Clock::setFixed(t0); }
    // Releases the fixed clock so it does not carry over into the next test function or outlive
    // the run.
    void cleanup() { Clock::release(); }

    // ---- rounding and hours

    void myRound_data()
    {
        QTest::addColumn<int>("digits");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("expected");
        QTest::newRow("down") << 2 << 1.234 << 1.23;
        QTest::newRow("half up") << 2 << 1.235 << 1.24;
        // In double, 1.005 * 100 is just below 100.5, so rounding half up still gives 1.00.
        QTest::newRow("1.005 is 100.49999... in double") << 2 << 1.005 << 1.00;
        // Half up would give -1.26 here. The expected -1.25 fixes the rule that negative values
        // are cut toward zero.
        QTest::newRow("negative cut toward zero") << 2 << -1.256 << -1.25;
        QTest::newRow("no decimals, half up") << 0 << 2.5 << 3.0;
        QTest::newRow("four decimals") << 4 << 1.23456 << 1.2346;
    }

    void myRound()
    {
        QFETCH(int, digits);
        QFETCH(double, value);
        QFETCH(double, expected);
        // QCOMPARE on doubles compares fuzzily, so 1.2346 matches even if the product is not
        // exactly representable.
        QCOMPARE(My_Round(digits, value), expected);
    }

    // Together with the data rows, which pass for 0, 2 and 4 digits, this pins the accepted range
    // to 0..4. Anything below or above throws AppError.
    void myRoundRefusesDigitsOutsideTheRange()
    {
        for (int digits : {-1, 5, 20})
            QVERIFY_THROWS_EXCEPTION(AppError, My_Round(digits, 1.5));
    }

    // The expected texts fit whole minutes first (30 seconds drop, 31 count), then steps of the
    // increment, e.g. 0:07:20 at 6 is 7 minutes, rounding up to 12 = "0.2" and truncating to 6 =
    // "0.1". Increment 7 at 0:59:31 makes 60 minutes, which truncates to 8 steps = 56 minutes =
    // "0.93", yet the rounding-up result is "1".
    void hours_data()
    {
        QTest::addColumn<QString>("elapsed");
        // Held as a QVariant so a missing increment (a null variant) can be tested beside 0 and
        // negative values, all three of which must act as 1.
        QTest::addColumn<QVariant>("increment");
        QTest::addColumn<QString>("roundingUp");
        QTest::addColumn<QString>("truncating");
        QTest::newRow("2:00:10") << "2:00:10" << QVariant(6) << "2"
                                 << "2";
        QTest::newRow("30 seconds do not count") << "0:00:30" << QVariant(6) << "0"
                                                 << "0";
        QTest::newRow("0:00:31") << "0:00:31" << QVariant(6) << "0.1"
                                 << "0";
        QTest::newRow("0:07:20") << "0:07:20" << QVariant(6) << "0.2"
                                 << "0.1";
        QTest::newRow("0:07:31") << "0:07:31" << QVariant(6) << "0.2"
                                 << "0.1";
        QTest::newRow("1:59:40") << "1:59:40" << QVariant(6) << "2"
                                 << "2";
        QTest::newRow("increment 15, 0:07:00") << "0:07:00" << QVariant(15) << "0.25"
                                               << "0";
        QTest::newRow("25:00:10 keeps its day") << "25:00:10" << QVariant(6) << "25"
                                                << "25";
        QTest::newRow("increment 7 past the hour") << "0:59:31" << QVariant(7) << "1"
                                                   << "0.93";
        // With an increment of 1 minute, 0:07:20 is 7 minutes, 7/60 = 0.1166..., shown as "0.12"
        // both ways.
        QTest::newRow("no increment counts as 1") << "0:07:20" << QVariant() << "0.12"
                                                  << "0.12";
        QTest::newRow("increment 0 counts as 1") << "0:07:20" << QVariant(0) << "0.12"
                                                 << "0.12";
        QTest::newRow("negative increment counts as 1") << "0:07:20" << QVariant(-6) << "0.12"
                                                        << "0.12";
    }

    void hours()
    {
        QFETCH(QString, elapsed);
        QFETCH(QVariant, increment);
        QFETCH(QString, roundingUp);
        QFETCH(QString, truncating);
        // billingIncrement turns the raw value into a usable step, then each direction is run on
        // the same seconds. The boolean picks rounding up (true) or truncating (false).
        const int i = TimerHours::billingIncrement(increment);
        QCOMPARE(TimerHours::hoursText(TimerHours::hoursOfSeconds(seconds(elapsed), i, true)), roundingUp);
        QCOMPARE(TimerHours::hoursText(TimerHours::hoursOfSeconds(seconds(elapsed), i, false)), truncating);
    }

    // Each field is padded to two digits, and the hours keep growing past 24 and past 99 rather
    // than wrapping.
    void display()
    {
        QCOMPARE(TimerHours::display(0), QString("00:00:00"));
        QCOMPARE(TimerHours::display(seconds("1:02:03")), QString("01:02:03"));
        QCOMPARE(TimerHours::display(seconds("25:00:10")), QString("25:00:10"));
        QCOMPARE(TimerHours::display(seconds("100:00:00")), QString("100:00:00"));
    }

    // ---- the stopwatch

    void stopAndStartSkipThePause()
    {
        // start and stop take the moment as an argument, so these stopwatch tests need no clock at
        // all.
        TQuickTimerState timer;
        timer.start(t0);
        timer.stop(t0.addSecs(300));
        QVERIFY(timer.isPaused());
        // While paused, elapsed stays at the 300 seconds run before the stop, whatever moment is
        // asked about.
        QCOMPARE(timer.elapsedSeconds(t0.addSecs(900)), 300); // frozen while paused
        timer.stop(t0.addSecs(600));                          // a second Stop moves nothing
        timer.start(t0.addSecs(900));
        QVERIFY(timer.isRunning());
        // 300 seconds before the pause plus 60 after the restart at 900. The 600 seconds spent
        // paused are not counted.
        QCOMPARE(timer.elapsedSeconds(t0.addSecs(960)), 360);
    }

    void resetWhilePausedStartsFromZero()
    {
        TQuickTimerState timer;
        timer.start(t0);
        timer.stop(t0.addSecs(300));
        // Reset while paused zeroes the count and leaves the stopwatch paused, so the reading
        // stays 0 until start.
        timer.reset(t0.addSecs(360));
        QVERIFY(timer.isPaused());
        QCOMPARE(timer.elapsedSeconds(t0.addSecs(600)), 0);
        timer.start(t0.addSecs(600));
        QCOMPARE(timer.elapsedSeconds(t0.addSecs(600)), 0);
        QCOMPARE(timer.elapsedSeconds(t0.addSecs(660)), 60);
    }

    void resetWhileRunningKeepsRunning()
    {
        TQuickTimerState timer;
        timer.start(t0);
        // Reset while running restarts the count from the reset moment: 330 - 300 = 30.
        timer.reset(t0.addSecs(300));
        QVERIFY(timer.isRunning());
        QCOMPARE(timer.elapsedSeconds(t0.addSecs(330)), 30);
    }

    void momentsSurviveARestart()
    {
        // Instances built with true read and write their moments through Settings. Each inner
        // block ends one instance before the next is built, so the second one can only know t0
        // from the store.
        ShellFixture shell; // a settings file of its own
        {
            TQuickTimerState timer(true);
            // A fresh store holds no start moment, so a first instance starts empty.
            QVERIFY(!timer.startMoment().isValid());
            timer.start(t0);
        }
        {
            TQuickTimerState restored(true);
            QVERIFY(restored.isRunning());
            QCOMPARE(restored.startMoment(), t0);
            QCOMPARE(restored.elapsedSeconds(t0.addSecs(3600)), 3600);
            // Stopping 1800 seconds after t0 is saved too, and the third instance reports those
            // 1800 seconds even when asked at 7200.
            restored.stop(t0.addSecs(1800));
        }
        TQuickTimerState paused(true);
        QVERIFY(paused.isPaused());
        QCOMPARE(paused.elapsedSeconds(t0.addSecs(7200)), 1800);
        // The start moment is stored as ISO text with milliseconds.
        QCOMPARE(Settings().read(keys::QuickTimer::Start), t0.toString(Qt::ISODateWithMs));
    }

    // ---- the panel

    void panelTicksAndSaves()
    {
        Office o(t0);
        // The panel is reached through the window's quick-timer dock, so this checks the panel the
        // program installs, not a separate one.
        auto *panel = qobject_cast<TDFrmQuickTimer *>(o.window->aqQuickTimer->content());
        QVERIFY(panel);
        QCOMPARE(panel->displayText(), QString("00:00:00"));
        // The ampersand marks the mnemonic letter, so the button text includes it.
        QCOMPARE(panel->StartButton->text(), QString("S&tart"));
        panel->StartButton->click();
        QVERIFY(panel->isTicking());
        // The clock moves 440 seconds and tick() is called by hand in place of the panel's own
        // timer firing.
        Clock::setFixed(t0.addSecs(seconds("0:07:20")));
        panel->tick();
        QCOMPARE(panel->displayText(), QString("00:07:20"));
        QCOMPARE(o.window->aqQuickTimer->windowTitle(), QString("Timer 00:07:20"));

        QString posted;
        // DialogScript acts when the post dialog becomes the active modal widget. It records the
        // proposed hours and date, then rejects, so nothing is posted and the modal loop started
        // by Save returns.
        DialogScript script;
        script.when([] { return qobject_cast<TaDlgQuickTimer *>(QApplication::activeModalWidget()); },
                    [&posted] {
                        auto *d = qobject_cast<TaDlgQuickTimer *>(QApplication::activeModalWidget());
                        posted = d->TimeW->text() + " " + d->EntryDate->date().toString(Qt::ISODate);
                        d->reject();
                    });
        panel->SaveButton->click();
        QVERIFY(script.finished());
        QCOMPARE(posted, QString("0.2 2006-03-15"));
        // Save paused the timer: a later Start resumes from the time shown.
        QVERIFY(!panel->isTicking());
        // Start is pressed 53 minutes later yet the display resumes at 00:07:20, and ten seconds
        // on it reads 00:07:30, so the pause is not counted.
        Clock::setFixed(t0.addSecs(seconds("1:00:00")));
        panel->StartButton->click();
        QCOMPARE(panel->displayText(), QString("00:07:20"));
        Clock::setFixed(t0.addSecs(seconds("1:00:10")));
        panel->tick();
        QCOMPARE(panel->displayText(), QString("00:07:30"));
    }

    void runningTimerIsRestoredAtStartUp()
    {
        Office o(t0);
        // Starting through the window's panel saves the running state to the settings store the
        // next panels read.
        qobject_cast<TDFrmQuickTimer *>(o.window->aqQuickTimer->content())->StartClick();
        // The next run's panel reads the same settings store.
        Clock::setFixed(t0.addSecs(seconds("2:00:05")));
        // A second panel built on the same dm stands for the next run of the program. At 2:00:05
        // after t0 it must come up ticking and already show that time.
        TDFrmQuickTimer restarted(o.dm);
        QVERIFY(restarted.isTicking());
        QCOMPARE(restarted.displayText(), QString("02:00:05"));
        // Stop on the restored panel is saved as well, so a third panel comes up paused at the
        // same reading.
        restarted.StopClick();
        TDFrmQuickTimer paused(o.dm);
        QVERIFY(!paused.isTicking());
        QCOMPARE(paused.displayText(), QString("02:00:05"));
    }

    void longRunAsksBeforeSaving()
    {
        Office o(t0);
        auto *panel = qobject_cast<TDFrmQuickTimer *>(o.window->aqQuickTimer->content());
        panel->StartClick();
        Clock::setFixed(t0.addSecs(seconds("10:00:01")));
        // The answer is queued before Save, because the question is asked from inside SaveClick.
        o.ask().answer(Interaction::No);
        panel->SaveClick();
        // 10:00:01 is just past 10 hours, which triggers a Yes/No question before the dialog. With
        // No, no dialog opens and the timer is left paused.
        QCOMPARE(o.ask().texts(), QStringList{"The timer shows 10:00:01, more than 10 hours. Is that right?"});
        QCOMPARE(o.ask().asked().first().buttons, Interaction::Buttons(Interaction::Yes) | Interaction::No);
        QVERIFY(panel->state().isPaused());

        // With Yes queued the same save goes on to open the post dialog. The script closes it and
        // records that it was shown.
        o.ask().answer(Interaction::Yes);
        bool shown = false;
        DialogScript script;
        script.when([] { return qobject_cast<TaDlgQuickTimer *>(QApplication::activeModalWidget()); },
                    [&shown] {
                        shown = true;
                        QApplication::activeModalWidget()->close();
                    });
        panel->SaveClick();
        QVERIFY(shown);
    }

    // ---- the post dialog

    void postRefusals_data()
    {
        // Each row leaves out one thing the post needs (work type, client, existing docket, or an
        // open docket) and gives the message expected for it. The profile is located in OfficeInfo
        // before the dialog is built.
        QTest::addColumn<int>("profile");
        QTest::addColumn<QString>("client");
        QTest::addColumn<QString>("docket");
        QTest::addColumn<bool>("workType");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("no work type") << 1 << "SMJA100000"
                                      << "D-OPEN" << false << "Error: Please enter a Work Type";
        QTest::newRow("no client") << 2 << ""
                                   << "" << true << "Error: Please select a client to post to.";
        QTest::newRow("client without docket") << 1 << "NODO100000"
                                               << "" << true << "Error: Must select an existing Invoice to post too.";
        QTest::newRow("closed docket") << 1 << "SMJA100000"
                                       << "D-CLOSED" << true << DocketGuards::Closed;
    }

    void postRefusals()
    {
        QFETCH(int, profile);
        QFETCH(QString, client);
        QFETCH(QString, docket);
        QFETCH(bool, workType);
        QFETCH(QString, refusal);
        Office o;
        // Moves OfficeInfo to the given profile number before the dialog is built.
        QVERIFY(o.dm.OfficeInfo.locate("PROF_NUM", profile));
        if (!client.isEmpty())
            QVERIFY(o.docket(client, ""));
        TaDlgQuickTimer dialog(o.dm, o.window.get());
        dialog.prepare("0.2", 440);
        dialog.show();
        if (!docket.isEmpty())
            choose(dialog.InvoiceList, rowOf(dialog.QuickDocket, "INVOICEID", docket));
        if (workType)
            type(dialog.WorkType, "Court");
        // A valid cost is always set, so the refusal comes from the missing part and not from the
        // cost check.
        dialog.HourlyCost->setText("95");
        const int before = o.select("SELECT COUNT(*) FROM TIMEENTRIES").toInt();
        dialog.accept();
        // The refusal is shown as a message, the dialog stays open, and TIMEENTRIES keeps its
        // count.
        QCOMPARE(o.ask().texts(), QStringList{refusal});
        QVERIFY(dialog.isVisible());
        QCOMPARE(o.select("SELECT COUNT(*) FROM TIMEENTRIES").toInt(), before);
        if (docket == "D-CLOSED")
            QCOMPARE(o.ask().asked().first().icon, Interaction::Icon::Question);
    }

    void postInsertsTheEntry()
    {
        PostDialog p;
        TaDlgQuickTimer &d = p.dialog;
        QCOMPARE(d.windowTitle(), QString("Quick Timer Entry Post"));
        // The dialog opens on the current client, whose name and number show.
        QCOMPARE(d.ClientNumber->text(), QString("SMJA100000"));
        QCOMPARE(d.ClientName->text(), QString("Smith, Jane"));
        QVERIFY(d.Billable->isChecked());
        // Makes D-OPEN the current docket so WTimeEntry lists its entries. The row count taken
        // next is what the new entry must add one to.
        p.o.docket("SMJA100000", "D-OPEN");
        const int shown = p.o.dm.WTimeEntry.rowCount();
        p.pickDocket("D-OPEN");
        QCOMPARE(d.InvoiceNumber->text(), QString("D-OPEN"));
        // Picking a work type fills the cost and the Billable box from that type: Administration
        // gives 45.00 and unticks Billable, Court gives 95.00 and ticks it again.
        p.pickWorkType("Clerk Time", "Administration");
        QCOMPARE(d.WorkType->text(), QString("Administration"));
        QCOMPARE(d.HourlyCost->text(), QString("45.00"));
        QVERIFY(!d.Billable->isChecked());
        p.pickWorkType("Lawyer Time", "Court");
        QCOMPARE(d.HourlyCost->text(), QString("95.00"));
        QVERIFY(d.Billable->isChecked());
        QTest::keyClicks(d.Description, "Call with opposing counsel");
        d.EntryDate->setDate(QDate(2006, 3, 10)); // the date the user typed is the one posted
        d.accept();
        QVERIFY(d.isHidden());
        // The ELAPSEDMINUTES filter picks the row this dialog wrote. The expected values trace
        // back to the test: TIMEW 0.2000 is the "0.2" passed in, 7.33 is 440/60 minutes, the date
        // is the one typed rather than t0, BILLED starts False, and BILLABLE 1 follows the Court
        // type.
        QCOMPARE(p.o.select("SELECT INVOICEID || '/' || AUTOCLIENTNO || '/' || PROF_NUM || '/' || WORKTYPE || '/' || "
                            "HOURLYCOST || '/' || BILLABLE || '/' || TIMEW || '/' || ENTRYDATE || '/' || BILLED || "
                            "'/' || ELAPSEDMINUTES || '/' || DESCRIPTION FROM TIMEENTRIES WHERE ELAPSEDMINUTES IS NOT "
                            "NULL AND INVOICEID = 'D-OPEN'")
                     .toString(),
                 QString("D-OPEN/SMJA100000/1/Court/95.00/1/0.2000/2006-03-10/False/7.33/Call with opposing counsel"));
        // The current docket's entries show it at once.
        QCOMPARE(p.o.dm.WTimeEntry.rowCount(), shown + 1);
    }

    void postOnARezDocketCostsNothing()
    {
        PostDialog p;
        TaDlgQuickTimer &d = p.dialog;
        // Court's 95.00 is set first to show that choosing the D-REZ docket then overrides it.
        p.pickWorkType("Lawyer Time", "Court");
        QCOMPARE(d.HourlyCost->text(), QString("95.00"));
        p.pickDocket("D-REZ");
        // On the D-REZ docket the cost becomes "0" and is locked, and a work type chosen
        // afterwards does not change it.
        QCOMPARE(d.HourlyCost->text(), QString("0"));
        QVERIFY(d.HourlyCost->isReadOnly());
        p.pickWorkType("Lawyer Time", "Research");
        QCOMPARE(d.HourlyCost->text(), QString("0"));
        // Back on an ordinary docket the type's cost returns.
        p.pickDocket("D-OPEN");
        QVERIFY(!d.HourlyCost->isReadOnly());
        // Back on D-OPEN the field unlocks and shows the cost of the type chosen last (Research,
        // 180.00), not the earlier Court cost.
        QCOMPARE(d.HourlyCost->text(), QString("180.00"));
        p.pickDocket("D-REZ");
        d.accept();
        // Posting on D-REZ stores zero both as the hourly cost and in COSTS.
        QCOMPARE(
            p.o.select("SELECT HOURLYCOST || '/' || COSTS FROM TIMEENTRIES WHERE WORKTYPE = 'Research'").toString(),
            QString("0.00/0.00"));
    }

    void postRefusesACostThatIsNoNumber()
    {
        PostDialog p;
        p.pickDocket("D-OPEN");
        p.pickWorkType("Lawyer Time", "Court");
        // Text that does not parse as a number must be refused with a message naming the field and
        // quoting the text. The entry count stays the same and the dialog stays open.
        p.dialog.HourlyCost->setText("ninety");
        const int before = p.entries();
        p.dialog.accept();
        QCOMPARE(p.o.ask().texts(), QStringList{"Error: Cost /hr.: \"ninety\" is not a number."});
        QCOMPARE(p.entries(), before);
        QVERIFY(p.dialog.isVisible());
    }
};

// QTEST_MAIN builds the application object the widgets need and runs every private slot. The moc
// include follows because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestQuickTimer)
#include "tst_quicktimer.moc"

// Recurrence rules: the rule text both ways, and the occurrences libical gives for them.
#include "planner/widgets/recurrence.h"

#include <QTest>

using Rule = TRecurrenceRule;
using F = TRecurrenceRule::Frequency;

namespace {

// Builds a rule with only the frequency set, then lets the optional callback fill in the other
// fields. An empty std::function is skipped, so rule(F::Daily) differs from Rule() only in its
// frequency.
Rule rule(F frequency, std::function<void(Rule &)> more = {})
{
    Rule r;
    r.frequency = frequency;
    if (more)
        more(r);
    return r;
}

// The time defaults to 09:00:00. Every occurrence table below expects that hour unless a row
// passes another time to days().
QDateTime at(int y, int m, int d, int h = 9, int min = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s));
}

// Formats to the minute, so a seconds-only difference between occurrences never shows in a
// comparison; 4 March 2024 09:00 becomes "2024-03-04 09:00".
QStringList texts(const QList<QDateTime> &list)
{
    QStringList out;
    for (const QDateTime &d : list)
        out << d.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    return out;
}

// Days of one month at one time, as texts().
QStringList days(int y, int m, const QList<int> &list, const QString &time = QStringLiteral("09:00"))
{
    QStringList out;
    // Each entry is the day's date, a space, then the time, in the same shape texts() gives. For
    // example, days(2024, 3, {4}) yields "2024-03-04 09:00".
    for (int d : list)
        out << QDate(y, m, d).toString(QStringLiteral("yyyy-MM-dd ")) + time;
    return out;
}

// Both ends are included, so range(1, 10) holds ten days. A from greater than to gives an empty
// list.
QList<int> range(int from, int to)
{
    QList<int> l;
    for (int i = from; i <= to; ++i)
        l << i;
    return l;
}

// Parses the text, turns the length from minutes into seconds, and asks for occurrences in the
// month's half-open window. For y=2024 and m=3 that is 2024-03-01 00:00 up to 2024-04-01 00:00.
// Per the "lasting into the month" row, an occurrence that starts before the window but is still
// running inside it is also returned.
QList<QDateTime> inMonth(const QString &text, const QDateTime &start, int minutes, int y, int m)
{
    const QDate first(y, m, 1);
    return occurrenceStarts(Rule::fromText(text), start, minutes * 60, first.startOfDay(),
                            first.addMonths(1).startOfDay());
}

} // namespace

// QTest::addColumn<Rule> and QFETCH carry the rule in a QVariant, which needs this metatype
// declaration.
Q_DECLARE_METATYPE(TRecurrenceRule)

class TestRecurrence : public QObject {
    Q_OBJECT

private slots:
    // Each row pairs a rule with its exact text. The "every part, in order" row fixes the written
    // order as FREQ, COUNT, UNTIL, INTERVAL, BYMONTH, BYDAY.
    void ruleTextBothWays_data()
    {
        QTest::addColumn<Rule>("rule");
        QTest::addColumn<QString>("text");

        QTest::newRow("daily") << rule(F::Daily) << "RRULE:FREQ=DAILY";
        QTest::newRow("hourly every 5") << rule(F::Hourly, [](Rule &r) { r.interval = 5; })
                                        << "RRULE:FREQ=HOURLY;INTERVAL=5";
        QTest::newRow("weekly, count 10, every second week") << rule(F::Weekly, [](Rule &r) {
            r.count = 10;
            r.interval = 2;
            // Each day pair is a weekday, 1 for Monday through 7 for Sunday, then a position where
            // 0 means none. So {2, 2} is written "2TU" and {5, -1} is written "-1FR".
            r.days = {{1, 0}, {3, 0}};
        }) << "RRULE:FREQ=WEEKLY;COUNT=10;INTERVAL=2;BYDAY=MO,WE";
        // The rule's interval is left at its default here, and the expected text has no INTERVAL
        // part; reading the text back must restore that default.
        QTest::newRow("interval 1 is not written") << rule(F::Weekly, [](Rule &r) {
            r.count = 10;
            r.days = {{1, 0}, {3, 0}};
        }) << "RRULE:FREQ=WEEKLY;COUNT=10;BYDAY=MO,WE";
        QTest::newRow("weekly MO WE FR") << rule(F::Weekly, [](Rule &r) {
            r.days = {{1, 0}, {3, 0}, {5, 0}};
        }) << "RRULE:FREQ=WEEKLY;BYDAY=MO,WE,FR";
        QTest::newRow("monthly on the start's day") << rule(F::Monthly) << "RRULE:FREQ=MONTHLY";
        QTest::newRow("monthly by position") << rule(F::Monthly, [](Rule &r) {
            r.days = {{2, 2}};
        }) << "RRULE:FREQ=MONTHLY;BYDAY=2TU";
        QTest::newRow("monthly on the last Friday") << rule(F::Monthly, [](Rule &r) {
            r.days = {{5, -1}};
        }) << "RRULE:FREQ=MONTHLY;BYDAY=-1FR";
        QTest::newRow("yearly by month and position") << rule(F::Yearly, [](Rule &r) {
            r.months = {11};
            r.days = {{4, 4}};
        }) << "RRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=4TH";
        QTest::newRow("every part, in order") << rule(F::Monthly, [](Rule &r) {
            r.count = 3;
            // UNTIL is written as yyyyMMddThhmmss with no zone suffix.
            r.until = at(2006, 12, 31, 23, 59, 59);
            r.interval = 4;
            r.months = {1, 7};
            r.days = {{1, 1}};
        }) << "RRULE:FREQ=MONTHLY;COUNT=3;UNTIL=20061231T235959;INTERVAL=4;BYMONTH=1,7;BYDAY=1MO";
        // Year 999 is written with three digits, giving UNTIL=9990102T030405 rather than a
        // four-digit 0999 year.
        QTest::newRow("the year is not padded")
            << rule(F::Daily, [](Rule &r) { r.until = QDateTime(QDate(999, 1, 2), QTime(3, 4, 5)); })
            << "RRULE:FREQ=DAILY;UNTIL=9990102T030405";
        QTest::newRow("exception periods") << rule(F::Weekly, [](Rule &r) {
            r.days = {{2, 0}};
            // Exceptions follow the rule after a '#', under an EXDATES: prefix. Each is written
            // start/end in the UNTIL stamp format, and the periods are separated by commas.
            r.exceptions = {{at(2024, 3, 5), at(2024, 3, 5, 10)}, {at(2024, 3, 12), at(2024, 3, 12, 10)}};
        }) << "RRULE:FREQ=WEEKLY;BYDAY=TU#EXDATES:20240305T090000/20240305T100000,20240312T090000/20240312T100000";
        // A default rule has no frequency and writes empty text, and empty text must read back as
        // that default rule.
        QTest::newRow("no recurrence") << Rule() << "";
    }
    void ruleTextBothWays()
    {
        QFETCH(Rule, rule);
        QFETCH(QString, text);
        QCOMPARE(rule.toText(), text);
        // Checks the reverse direction through operator==, so every field fromText sets must match
        // the built rule.
        QVERIFY(Rule::fromText(text) == rule);
    }

    void sundayIsWrittenLast()
    {
        // Sunday is given before Monday, yet the text lists MO first and SU last. Days are
        // therefore written Monday-first, whatever order they are stored in.
        const Rule r = rule(F::Weekly, [](Rule &r) { r.days = {{7, 0}, {1, 0}}; });
        QCOMPARE(r.toText(), QStringLiteral("RRULE:FREQ=WEEKLY;BYDAY=MO,SU"));
    }

    void readingIsLenient_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Rule>("rule");

        // Keys and values are read regardless of case, and blanks around names, '=', ';' and ','
        // are ignored.
        QTest::newRow("letter case and blanks")
            << " rrule: freq = weekly ; byday = mo , fr " << rule(F::Weekly, [](Rule &r) {
                   r.days = {{1, 0}, {5, 0}};
               });
        // The "RRULE:" prefix is optional when reading.
        QTest::newRow("without RRULE:") << "FREQ=DAILY;COUNT=4" << rule(F::Daily, [](Rule &r) { r.count = 4; });
        // An interval that is not a number yields the same rule as no INTERVAL at all.
        QTest::newRow("interval not a number") << "RRULE:FREQ=DAILY;INTERVAL=x" << rule(F::Daily);
        // WKST, BYMONTHDAY and BYSETPOS are dropped, so the result equals a bare monthly rule.
        QTest::newRow("unknown parts ignored")
            << "RRULE:FREQ=MONTHLY;WKST=SU;BYMONTHDAY=3;BYSETPOS=1" << rule(F::Monthly);
        // BYHOUR fills hours. readingIsLenient also compares hours on their own, so a mismatch
        // there is reported with both lists.
        QTest::newRow("hours are read") << "RRULE:FREQ=DAILY;BYHOUR=9,15" << rule(F::Daily, [](Rule &r) {
            r.hours = {9, 15};
        });
        // An UNTIL holding only a date is read as 23:59:59 on that day.
        QTest::newRow("a date alone ends with its day")
            << "RRULE:FREQ=DAILY;UNTIL=20240310"
            << rule(F::Daily, [](Rule &r) { r.until = at(2024, 3, 10, 23, 59, 59); });
        // An unrecognised frequency makes the whole rule a default rule, not a rule with its other
        // parts kept.
        QTest::newRow("unknown frequency") << "RRULE:FREQ=SECONDLY" << Rule();
        QTest::newRow("nothing") << "" << Rule();
        // The malformed period "2024/x" is skipped, while the well-formed period after it is still
        // read.
        QTest::newRow("a broken exception is skipped")
            << "RRULE:FREQ=DAILY#EXDATES:2024/x,20240301T090000/20240301T100000" << rule(F::Daily, [](Rule &r) {
                   r.exceptions = {{at(2024, 3, 1), at(2024, 3, 1, 10)}};
               });
    }
    void readingIsLenient()
    {
        QFETCH(QString, text);
        QFETCH(Rule, rule);
        const Rule read = Rule::fromText(text);
        // Comparing the texts first makes a failure print both rules readably before the full
        // equality check.
        QCOMPARE(read.toText(), rule.toText());
        QCOMPARE(read.hours, rule.hours);
        QVERIFY(read == rule);
    }

    void occurrencesInAMonth_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<int>("minutes");
        // Only the year and month of this date are used, to choose the window.
        QTest::addColumn<QDate>("month");
        QTest::addColumn<QStringList>("expected");

        const QDate march(2024, 3, 1);
        // An empty rule gives just the start itself.
        QTest::newRow("single") << "" << at(2024, 3, 7) << 60 << march << days(2024, 3, {7});
        QTest::newRow("daily") << "RRULE:FREQ=DAILY" << at(2024, 3, 1) << 60 << march << days(2024, 3, range(1, 31));
        // 2024 is a leap year, so three days on from 28 February is 2 March. The steps then run 5,
        // 8 and so on up to 29.
        QTest::newRow("every third day, started in February")
            << "RRULE:FREQ=DAILY;INTERVAL=3" << at(2024, 2, 28) << 60 << march
            << days(2024, 3, {2, 5, 8, 11, 14, 17, 20, 23, 26, 29});
        QTest::newRow("weekly MO WE FR") << "RRULE:FREQ=WEEKLY;BYDAY=MO,WE,FR" << at(2024, 3, 4) << 30 << march
                                         << days(2024, 3, {4, 6, 8, 11, 13, 15, 18, 20, 22, 25, 27, 29});
        // The rule starts on Monday 19 February: 19 and 21 February, then 4 and 6 March, 18 and 20
        // March, then April. Only the four March dates fall in the window, and the count of 10
        // ends the run in April.
        QTest::newRow("count 10, every second week") << "RRULE:FREQ=WEEKLY;COUNT=10;INTERVAL=2;BYDAY=MO,WE"
                                                     << at(2024, 2, 19) << 60 << march << days(2024, 3, {4, 6, 18, 20});
        // The start, Tuesday 5 March, is returned as an occurrence even though BYDAY names only
        // Monday and Wednesday.
        QTest::newRow("the start counts although it is a Tuesday")
            << "RRULE:FREQ=WEEKLY;BYDAY=MO,WE" << at(2024, 3, 5) << 60 << march
            << days(2024, 3, {5, 6, 11, 13, 18, 20, 25, 27});
        QTest::newRow("monthly on the 31st")
            << "RRULE:FREQ=MONTHLY" << at(2024, 1, 31) << 60 << march << days(2024, 3, {31});
        // April has no 31st. That month is skipped rather than moved to the 30th, so the list is
        // empty.
        QTest::newRow("monthly on the 31st skips April")
            << "RRULE:FREQ=MONTHLY" << at(2024, 1, 31) << 60 << QDate(2024, 4, 1) << QStringList();
        // 9 January 2024 is the second Tuesday of its month. In March 2024 the Tuesdays are 5 and
        // 12, so the answer is 12.
        QTest::newRow("monthly on the second Tuesday")
            << "RRULE:FREQ=MONTHLY;BYDAY=2TU" << at(2024, 1, 9) << 60 << march << days(2024, 3, {12});
        // 1 March 2024 is a Friday, so March's Fridays are 1, 8, 15, 22 and 29, and the last is
        // 29.
        QTest::newRow("monthly on the last Friday")
            << "RRULE:FREQ=MONTHLY;BYDAY=-1FR" << at(2024, 1, 26) << 60 << march << days(2024, 3, {29});
        QTest::newRow("yearly") << "RRULE:FREQ=YEARLY" << at(2023, 3, 15) << 60 << march << days(2024, 3, {15});
        // November 2024's Thursdays are 7, 14, 21 and 28, so the fourth is the 28th.
        QTest::newRow("yearly on the fourth Thursday of November")
            << "RRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=4TH" << at(2023, 11, 23) << 60 << QDate(2024, 11, 1)
            << days(2024, 11, {28});
        // An UNTIL equal to the 09:00 occurrence on the 10th still includes it. The next row, one
        // second earlier, drops the 10th.
        QTest::newRow("until, inclusive")
            << "RRULE:FREQ=DAILY;UNTIL=20240310T090000" << at(2024, 3, 1) << 60 << march << days(2024, 3, range(1, 10));
        QTest::newRow("until, a second before")
            << "RRULE:FREQ=DAILY;UNTIL=20240310T085959" << at(2024, 3, 1) << 60 << march << days(2024, 3, range(1, 9));
        QTest::newRow("until a date alone keeps its day")
            << "RRULE:FREQ=DAILY;UNTIL=20240310" << at(2024, 3, 1) << 60 << march << days(2024, 3, range(1, 10));
        // The count includes occurrences before the window. 28 and 29 February use two of the
        // five, leaving 1, 2 and 3 March.
        QTest::newRow("count, started in February")
            << "RRULE:FREQ=DAILY;COUNT=5" << at(2024, 2, 28) << 60 << march << days(2024, 3, {1, 2, 3});
        // Whichever limit comes first ends the run. UNTIL at the end of 2 March stops it after
        // four occurrences, before COUNT=5 is reached.
        QTest::newRow("count and until together") << "RRULE:FREQ=DAILY;COUNT=5;UNTIL=20240302T235959" << at(2024, 2, 28)
                                                  << 60 << march << days(2024, 3, {1, 2});
        // The 09:00 to 10:00 period on 11 March covers that Monday's occurrence, which is removed.
        QTest::newRow("an excepted occurrence") << "RRULE:FREQ=WEEKLY;BYDAY=MO#EXDATES:20240311T090000/20240311T100000"
                                                << at(2024, 3, 4) << 60 << march << days(2024, 3, {4, 18, 25});
        // The excepted week runs from 10 March 00:00 to 17 March 00:00. It removes the 10th
        // through the 16th, while 9 March and 17 March at 09:00 lie outside it and stay.
        QTest::newRow("an excepted week")
            << "RRULE:FREQ=DAILY#EXDATES:20240310T000000/20240317T000000" << at(2024, 3, 1) << 60 << march
            << days(2024, 3, range(1, 9) + range(17, 31));
        // Monday 3 January 2000 plus whole weeks lands on the Mondays of March 2024: 4, 11, 18 and
        // 25.
        QTest::newRow("started 24 years before")
            << "RRULE:FREQ=DAILY;INTERVAL=7" << at(2000, 1, 3) << 60 << march << days(2024, 3, {4, 11, 18, 25});
        // A five-day occurrence from 26 February 09:00 runs until 2 March 09:00. It overlaps
        // March, so it is listed by its February start.
        QTest::newRow("lasting into the month") << "RRULE:FREQ=WEEKLY" << at(2024, 2, 26) << 5 * 24 * 60 << march
                                                << (QStringList{"2024-02-26 09:00"} + days(2024, 3, {4, 11, 18, 25}));
        // Each BYHOUR time is a separate occurrence that counts toward COUNT, so four occurrences
        // cover two days, at 09:00 and 15:00 on each.
        QTest::newRow("by hour") << "RRULE:FREQ=DAILY;COUNT=4;BYHOUR=9,15" << at(2024, 3, 1) << 30 << march
                                 << (days(2024, 3, {1}) + days(2024, 3, {1}, "15:00") + days(2024, 3, {2}) +
                                     days(2024, 3, {2}, "15:00"));
    }
    void occurrencesInAMonth()
    {
        QFETCH(QString, rule);
        QFETCH(QDateTime, start);
        QFETCH(int, minutes);
        QFETCH(QDate, month);
        QFETCH(QStringList, expected);
        QCOMPARE(texts(inMonth(rule, start, minutes, month.year(), month.month())), expected);
    }

    // Rules started long before the period are not walked from their start; what they give must
    // be what walking from the start gives.
    void skippingAheadMatchesWalking_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QDateTime>("start");

        QTest::newRow("every third day") << "RRULE:FREQ=DAILY;INTERVAL=3" << at(2021, 5, 17);
        QTest::newRow("every second week") << "RRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,WE" << at(2021, 1, 5);
        QTest::newRow("monthly on the 31st") << "RRULE:FREQ=MONTHLY" << at(2020, 10, 31);
        QTest::newRow("quarterly, second Tuesday") << "RRULE:FREQ=MONTHLY;INTERVAL=3;BYDAY=2TU" << at(2021, 3, 9);
        QTest::newRow("every other year") << "RRULE:FREQ=YEARLY;INTERVAL=2" << at(2010, 3, 20);
        QTest::newRow("every five hours") << "RRULE:FREQ=HOURLY;INTERVAL=5" << at(2023, 11, 2, 7, 30);
        QTest::newRow("every seven hours on Saturdays") << "RRULE:FREQ=HOURLY;INTERVAL=7;BYDAY=SA" << at(2023, 6, 1);
        QTest::newRow("until within the period")
            << "RRULE:FREQ=DAILY;INTERVAL=2;UNTIL=20240310T235959" << at(2023, 12, 30);
    }
    void skippingAheadMatchesWalking()
    {
        QFETCH(QString, rule);
        QFETCH(QDateTime, start);
        const Rule r = Rule::fromText(rule);
        const QDateTime from = at(2024, 3, 1, 0);
        const QDateTime to = at(2024, 4, 1, 0);
        // The windowed call is the path that skips ahead; the second call below walks every
        // occurrence from the start itself.
        const QList<QDateTime> skipped = occurrenceStarts(r, start, 3600, from, to);
        QList<QDateTime> walked;
        // Keeps walked occurrences whose one-hour span ends after the window opens, the same
        // overlap rule the windowed call applies.
        for (const QDateTime &d : occurrenceStarts(r, start, 3600, start, to))
            if (d.addSecs(3600) > from)
                walked << d;
        // Without this check, two empty lists would compare equal and the row would pass without
        // testing anything.
        QVERIFY(!walked.isEmpty());
        QCOMPARE(texts(skipped), texts(walked));
    }
};

// No widgets are used, so the test runs without a GUI application object.
QTEST_GUILESS_MAIN(TestRecurrence)
#include "tst_recurrence.moc"

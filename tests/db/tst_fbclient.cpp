// The database client layer against a real server: parameters, value round trips, blobs,
// transactions and the main connection's error translation.

#include "data/errortranslation.h"
#include "db/fbclient.h"
#include "tcpproxy.h"
#include "testdb.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTest>

using namespace db;

// Qt Test fixture: QTEST_GUILESS_MAIN runs each private slot as a test, and each slot ending in
// _data supplies the rows for the slot of the same name without that suffix. Every test that
// touches the server makes its own TestDatabase, so no state carries over between tests or rows.
class TestFbClient : public QObject {
    Q_OBJECT

private slots:
    void namedParameters_data();
    void namedParameters();
    void decimal_data();
    void decimal();
    void valuesRoundTrip_data();
    void valuesRoundTrip();
    void outOfRangeNumbersAreRefused_data();
    void outOfRangeNumbersAreRefused();
    void blobsRoundTrip_data();
    void blobsRoundTrip();
    void stoppedBlobTransfersLeaveTheTransactionUsable();
    void uncommittedTransactionRollsBack();
    void repeatedNamedParameter();
    void generatorValues();
    void translatedErrors_data();
    void translatedErrors();
    void untranslatedErrorPassesUnchanged();
    void identifiersAreValidated();
    void aHungServerIsGivenUpAtTheConnectTimeout_data();
    void aHungServerIsGivenUpAtTheConnectTimeout();
    void aStalledCallIsGivenUpAtItsTimeLimit();
    void aWaitForALockedRowIsNoLostConnection();

private:
    // Creates SCRATCH with one column for each type under test; the round-trip, range, blob,
    // rollback and time-limit tests all use it.
    static void createScratchTable(const TestDatabase &tdb);
    // Seeds profile 1, one client and one invoice, so translatedErrors has a client row to lock
    // and an invoice id to insert a second time.
    static void seedDocket(Transaction &tra, const QString &client);
};

void TestFbClient::namedParameters_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("names");
    // Names in positions come back upper-cased, one entry per placeholder in order: ":a" gives
    // "A", while "B_2" keeps its digit and underscore.
    QTest::newRow("simple") << "SELECT * FROM T WHERE A = :a AND B = :B_2"
                            << "SELECT * FROM T WHERE A = ? AND B = ?" << QStringList{"A", "B_2"};
    // A name used twice fills two placeholders and is listed twice; ":p" and ":P" both give "P".
    QTest::newRow("repeated") << "WHERE X = :P OR Y = :p" << "WHERE X = ? OR Y = ?" << QStringList{"P", "P"};
    // Colons inside single-quoted literals are left alone, including after a doubled quote such as
    // 'it''s :no'.
    QTest::newRow("literal kept") << "WHERE S = ':no' AND T = 'it''s :no' AND U = :yes"
                                  << "WHERE S = ':no' AND T = 'it''s :no' AND U = ?" << QStringList{"YES"};
    // A colon inside a double-quoted identifier is not a parameter either.
    QTest::newRow("quoted name kept") << "SELECT \":X\" FROM T WHERE A=:Y" << "SELECT \":X\" FROM T WHERE A=?"
                                      << QStringList{"Y"};
    QTest::newRow("comments kept") << "SELECT 1 -- :a\nFROM T /* :b */ WHERE C=:C"
                                   << "SELECT 1 -- :a\nFROM T /* :b */ WHERE C=?" << QStringList{"C"};
    // An existing "?" stays a placeholder and gets an empty name in positions, so positions still
    // lines up with every "?" in the output.
    QTest::newRow("positional") << "WHERE A = ? AND B = :B" << "WHERE A = ? AND B = ?" << QStringList{"", "B"};
    // The colons in a time literal are not parameters, so positions is empty and the SQL is
    // unchanged.
    QTest::newRow("time literal") << "WHERE T = '10:30:00'" << "WHERE T = '10:30:00'" << QStringList{};
}

void TestFbClient::namedParameters()
{
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    QFETCH(QStringList, names);
    // Returns the SQL rewritten with "?" placeholders, plus the names in the order the
    // placeholders appear.
    const NamedSql out = translateNamedParameters(sql);
    QCOMPARE(out.sql, expected);
    QCOMPARE(out.positions, names);
}

void TestFbClient::decimal_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("scale");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "1234.5" << 2 << "1234.50";
    // Grouping commas are accepted and dropped when the text is parsed.
    QTest::newRow("grouped") << "1,234.56" << 2 << "1234.56";
    // Rounding is half up: 49.995 at scale 2 carries into the units and gives 50.00.
    QTest::newRow("half up") << "49.995" << 2 << "50.00";
    // Negatives round half away from zero: -0.125 at scale 2 gives -0.13, not -0.12.
    QTest::newRow("negative half away") << "-0.125" << 2 << "-0.13";
    QTest::newRow("small") << "0.07" << 2 << "0.07";
    QTest::newRow("whole") << "6" << 0 << "6";
}

void TestFbClient::decimal()
{
    QFETCH(QString, text);
    QFETCH(int, scale);
    QFETCH(QString, expected);
    bool ok = false;
    const Decimal d = Decimal::fromString(text, &ok);
    QVERIFY(ok);
    // Rescaling pads with zeros as well as rounding, so 1234.5 at scale 2 prints as 1234.50.
    QCOMPARE(d.rescaled(scale).toString(), expected);
    // Uses the comma operator: fromString runs first and then ok is tested, so this checks that
    // "12a" leaves ok false.
    QVERIFY(!(Decimal::fromString("12a", &ok), ok));
}

void TestFbClient::createScratchTable(const TestDatabase &tdb)
{
    tdb.exec("CREATE TABLE SCRATCH (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(50), CODE CHAR(10), "
             "MEMO BLOB SUB_TYPE 1, DATA BLOB SUB_TYPE 0, MONEY NUMERIC(18,2), PCT INTEGER, "
             "WHEN_D DATE, WHEN_TS TIMESTAMP, RATIO DOUBLE PRECISION, SMALL SMALLINT)");
}

void TestFbClient::valuesRoundTrip_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("expected");
    // Non-ASCII text must survive the VARCHAR column unchanged.
    QTest::newRow("utf-8 accents") << "NAME" << QVariant(QStringLiteral("Renée Muñoz")) << QVariant(QStringLiteral("Renée Muñoz"));
    QTest::newRow("utf-8 cjk") << "NAME" << QVariant(QStringLiteral("日本 法律事務所")) << QVariant(QStringLiteral("日本 法律事務所"));
    // CHAR(10) stores "AB" padded with blanks; it must read back as "AB".
    QTest::newRow("char trimmed") << "CODE" << QVariant(QStringLiteral("AB")) << QVariant(QStringLiteral("AB"));
    QTest::newRow("memo utf-8") << "MEMO" << QVariant(QStringLiteral("ligne 1\nñ 日本\n")) << QVariant(QStringLiteral("ligne 1\nñ 日本\n"));
    // 123456789012 cents is 1234567890.12, which must come back exactly from NUMERIC(18,2).
    QTest::newRow("money exact") << "MONEY" << QVariant::fromValue(Decimal::fromCents(123456789012))
                                 << QVariant::fromValue(Decimal::fromCents(123456789012));
    // A string bound to a NUMERIC column is parsed as a decimal: "0.10" reads back as 10 cents.
    QTest::newRow("money from text") << "MONEY" << QVariant(QStringLiteral("0.10")) << QVariant::fromValue(Decimal::fromCents(10));
    QTest::newRow("money negative") << "MONEY" << QVariant::fromValue(Decimal::fromCents(-5)) << QVariant::fromValue(Decimal::fromCents(-5));
    QTest::newRow("integer") << "PCT" << QVariant(6) << QVariant(6);
    QTest::newRow("smallint") << "SMALL" << QVariant(1) << QVariant(1);
    QTest::newRow("date") << "WHEN_D" << QVariant(QDate(2006, 2, 28)) << QVariant(QDate(2006, 2, 28));
    QTest::newRow("old date") << "WHEN_D" << QVariant(QDate(1858, 11, 16)) << QVariant(QDate(1858, 11, 16));
    // The 250 milliseconds must survive the TIMESTAMP round trip.
    QTest::newRow("timestamp") << "WHEN_TS" << QVariant(QDateTime(QDate(2026, 12, 13), QTime(9, 30, 15, 250)))
                               << QVariant(QDateTime(QDate(2026, 12, 13), QTime(9, 30, 15, 250)));
    QTest::newRow("double") << "RATIO" << QVariant(0.0208333) << QVariant(0.0208333);
    // An invalid QVariant binds SQL NULL and reads back as an invalid QVariant.
    QTest::newRow("null") << "NAME" << QVariant() << QVariant();
}

void TestFbClient::valuesRoundTrip()
{
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    QFETCH(QVariant, expected);
    TestDatabase tdb;
    createScratchTable(tdb);
    Attachment att;
    att.connect(tdb.sysdba());
    {
        Transaction tra(att);
        // Only the column name is spliced in with arg(); the values travel as the named parameters
        // ID and V.
        Statement ins(tra, QStringLiteral("INSERT INTO SCRATCH (ID, %1) VALUES (:ID, :V)").arg(column));
        ins.bind("ID", 1);
        // The lower-case "v" fills the ":V" placeholder, so binding by name ignores case.
        ins.bind("v", value);
        ins.execute();
        QCOMPARE(ins.affectedRows(), 1);
        // Committed before the read-committed transaction below is started, so that the read sees
        // the row.
        tra.commit();
    }
    Transaction tra(att, Isolation::ReadCommitted);
    Statement sel(tra, QStringLiteral("SELECT %1 FROM SCRATCH WHERE ID = :ID").arg(column));
    sel.bind("ID", 1);
    sel.open();
    QVERIFY(sel.fetch());
    const QVariant got = sel.value(0);
    if (expected.userType() == qMetaTypeId<Decimal>())
        QCOMPARE(got.value<Decimal>(), expected.value<Decimal>());
    else if (expected.typeId() == QMetaType::Double)
        QCOMPARE(got.toDouble(), expected.toDouble());
    else
        QCOMPARE(got, expected);
    // isNull(0) must match the expected value: true only for the null row.
    QCOMPARE(sel.isNull(0), !expected.isValid());
    // The table holds one row, so a second fetch must report the end.
    QVERIFY(!sel.fetch());
}

void TestFbClient::outOfRangeNumbersAreRefused_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("value");
    // Keeping only the low 32 bits of 2^32 + 6 would leave 6, a wrong but valid INTEGER; the bind
    // must refuse the value instead.
    QTest::newRow("integer 2^32 + 6") << "PCT" << QVariant(qint64(4294967302));
    // 2^31 is one past the largest INTEGER, 2147483647.
    QTest::newRow("integer 2^31") << "PCT" << QVariant(qint64(2147483648));
    // A string that parses to 32768 is one past the largest SMALLINT, 32767.
    QTest::newRow("smallint 2^15, typed") << "SMALL" << QVariant("32768");
    // At scale 2 the column stores 92233720368547759 × 100 = 9223372036854775900, which is above
    // the 64-bit maximum 9223372036854775807.
    QTest::newRow("money beyond 64 bits, typed") << "MONEY" << QVariant("92233720368547759");
    QTest::newRow("money beyond 64 bits, decimal") << "MONEY" << QVariant::fromValue(Decimal(92233720368547759, 0));
    QTest::newRow("money beyond 64 bits, integer") << "MONEY" << QVariant(qint64(92233720368547759));
    // 1e18 at scale 2 is 1e20, far beyond what 64 bits can hold.
    QTest::newRow("money beyond 64 bits, double") << "MONEY" << QVariant(1e18);
}

// The client layer never narrows or rescales a number into a wrapped one: it refuses to bind it.
void TestFbClient::outOfRangeNumbersAreRefused()
{
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    TestDatabase tdb;
    createScratchTable(tdb);
    Attachment att;
    att.connect(tdb.sysdba());
    Transaction tra(att);
    // ID is the literal 1, so V is the only parameter to bind.
    Statement ins(tra, QStringLiteral("INSERT INTO SCRATCH (ID, %1) VALUES (1, :V)").arg(column));
    try {
        // The refusal must come from bind() itself, before any execute; if bind() returns, QFAIL
        // fails the row.
        ins.bind("V", value);
        QFAIL("an out-of-range number was bound");
    } catch (const Error &e) {
        // The error text must mention "out of range"; on failure QVERIFY2 prints the actual text.
        QVERIFY2(e.text().contains(QLatin1String("out of range")), qPrintable(e.text()));
    }
}

void TestFbClient::blobsRoundTrip_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("empty") << 0;
    // The "one segment" size is 65535 bytes; the stopped-transfer test below sees the first
    // progress report after that many bytes.
    QTest::newRow("one segment") << 65535;
    QTest::newRow("10 MB") << 10 * 1024 * 1024;
}

void TestFbClient::blobsRoundTrip()
{
    QFETCH(int, size);
    TestDatabase tdb;
    createScratchTable(tdb);
    // Filled with random bytes so that every byte value, zero included, has to travel unchanged.
    QByteArray data(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        data[i] = char(QRandomGenerator::global()->bounded(256));

    Attachment att;
    att.connect(tdb.sysdba());
    // lastDone starts at -1, so the first report passes the strictly-increasing check even when
    // done is 0.
    qint64 lastDone = -1, reportedTotal = 0;
    {
        Transaction tra(att);
        QBuffer source(&data);
        source.open(QIODevice::ReadOnly);
        // Streams size bytes from the device into a new blob and reports (done, total) along the
        // way; the returned id is bound to the INSERT below.
        const BlobId id = tra.writeBlob(source, data.size(), [&](qint64 done, qint64 total) {
            QVERIFY(done > lastDone);
            lastDone = done;
            reportedTotal = total;
        });
        Statement ins(tra, QStringLiteral("INSERT INTO SCRATCH (ID, DATA) VALUES (1, :DATA)"));
        // The blob id is bound and inserted in the transaction that wrote the blob, before that
        // transaction commits.
        ins.bindBlob("DATA", id);
        ins.execute();
        tra.commit();
    }
    // For an empty blob the callback may never run, so lastDone is checked only when there is
    // data; otherwise the last report must equal the size.
    if (size > 0)
        QCOMPARE(lastDone, qint64(size));
    // The reported total must equal the size; for the empty row reportedTotal keeps its initial 0
    // whether or not the callback runs.
    QCOMPARE(reportedTotal, size > 0 ? qint64(size) : qint64(0));

    Transaction tra(att, Isolation::ReadCommitted);
    Statement sel(tra, QStringLiteral("SELECT DATA FROM SCRATCH WHERE ID = 1"));
    sel.open();
    QVERIFY(sel.fetch());
    // value(0) gives the whole blob as bytes; readBlobTo below streams the same blob by its id
    // into a device, and both must match the data.
    QCOMPARE(sel.value(0).toByteArray(), data);
    QByteArray streamed;
    QBuffer target(&streamed);
    target.open(QIODevice::WriteOnly);
    tra.readBlobTo(sel.blobId(0), target);
    QCOMPARE(streamed, data);
}

// A progress callback may stop a transfer by throwing (a user's "Cancel"): the blob is dropped or
// closed, and the transaction goes on.
void TestFbClient::stoppedBlobTransfersLeaveTheTransactionUsable()
{
    TestDatabase tdb;
    createScratchTable(tdb);
    // 200000 bytes is more than one 65535-byte piece, so each transfer still has data left when
    // the first report throws.
    const QByteArray data(200000, 'd');
    Attachment att;
    att.connect(tdb.sysdba());
    Transaction tra(att);
    // A local exception type, so only the callback's throw can satisfy the checks below.
    struct Stop {};
    const auto stopAtFirst = [](qint64, qint64) { throw Stop(); };
    QBuffer source;
    source.setData(data);
    source.open(QIODevice::ReadOnly);
    // Both overloads are tried: reading from a device here, and from a QByteArray on the next
    // line.
    QVERIFY_THROWS_EXCEPTION(Stop, tra.writeBlob(source, data.size(), stopAtFirst));
    QVERIFY_THROWS_EXCEPTION(Stop, tra.writeBlob(data, stopAtFirst));

    Statement ins(tra, QStringLiteral("INSERT INTO SCRATCH (ID, DATA) VALUES (1, :DATA)"));
    // After two stopped writes, a write with no callback on the same transaction must still
    // succeed and produce a usable blob.
    ins.bindBlob("DATA", tra.writeBlob(data));
    ins.execute();
    Statement sel(tra, QStringLiteral("SELECT DATA FROM SCRATCH WHERE ID = 1"));
    sel.open();
    QVERIFY(sel.fetch());
    QByteArray part;
    QBuffer target(&part);
    target.open(QIODevice::WriteOnly);
    QVERIFY_THROWS_EXCEPTION(Stop, tra.readBlobTo(sel.blobId(0), target, stopAtFirst));
    // When the first report throws, the target already holds the first 65535 bytes.
    QCOMPARE(part.size(), 65535);
    // The stopped read leaves the statement usable: the whole value can still be read from the
    // fetched row.
    QCOMPARE(sel.value(0).toByteArray(), data);
    sel.close();
    // Committing after the stopped transfers shows that the transaction is still good.
    tra.commit();
}

void TestFbClient::uncommittedTransactionRollsBack()
{
    TestDatabase tdb;
    createScratchTable(tdb);
    Attachment att;
    att.connect(tdb.sysdba());
    {
        Transaction tra(att);
        // The temporary Statement executes and is destroyed straight away; its transaction is then
        // destroyed without a commit.
        Statement(tra, QStringLiteral("INSERT INTO SCRATCH (ID) VALUES (7)")).execute();
    } // no commit
    Transaction tra(att);
    // A count of 0 shows that destroying an uncommitted Transaction rolls its work back.
    QCOMPARE(selectValue(tra, QStringLiteral("SELECT COUNT(*) FROM SCRATCH")).toInt(), 0);
}

void TestFbClient::repeatedNamedParameter()
{
    TestDatabase tdb;
    Attachment att;
    att.connect(tdb.sysdba());
    Transaction tra(att);
    // The single binding "n" fills both :N placeholders, so the result is 21 + 21 = 42.
    const QVariant v = selectValue(tra, QStringLiteral("SELECT CAST(:N AS INTEGER) + CAST(:N AS INTEGER) FROM RDB$DATABASE"),
                                   {{QStringLiteral("n"), 21}});
    QCOMPARE(v.toLongLong(), 42);
}

void TestFbClient::generatorValues()
{
    TestDatabase tdb;
    Attachment att;
    att.connect(tdb.sysdba());
    Transaction tra(att);
    // Uses a generator that must exist in the database TestDatabase creates; two calls in a row
    // must return consecutive values.
    const qint64 first = tra.generatorValue(QStringLiteral("G$_ENTRYNUMBER"));
    QCOMPARE(tra.generatorValue(QStringLiteral("G$_ENTRYNUMBER")), first + 1);
}

void TestFbClient::seedDocket(Transaction &tra, const QString &client)
{
    // The profile is inserted first; the client and invoice rows that follow use PROF_NUM 1.
    Statement(tra, QStringLiteral("INSERT INTO PROFILES (PROF_NUM, PNAME) VALUES (1, 'Main office')")).execute();
    Statement c(tra, QStringLiteral("INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTFIRSTNAME, CONTACTLASTNAME) "
                                    "VALUES (1, :C, 'Jane', 'Smith')"));
    c.bind("C", client);
    c.execute();
    // The duplicate scenario inserts this same invoice id a second time.
    Statement d(tra, QStringLiteral("INSERT INTO INVOICE (PROF_NUM, AUTOCLIENTNO, INVOICEID, DATEOPENED) "
                                    "VALUES (1, :C, 'REZ-1255-2005', CURRENT_DATE)"));
    d.bind("C", client);
    d.execute();
}

void TestFbClient::translatedErrors_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QString>("message");
    // Each row pairs a scenario with the translated DocketErrors text it must produce.
    QTest::newRow("lock conflict") << "lock" << DocketErrors::lockConflict;
    QTest::newRow("duplicate docket id") << "duplicate" << DocketErrors::uniqueViolation;
    QTest::newRow("wrong password") << "password" << DocketErrors::loginRefused;
    QTest::newRow("dropped connection") << "dropped" << DocketErrors::connectionLost;
}

void TestFbClient::translatedErrors()
{
    QFETCH(QString, scenario);
    QFETCH(QString, message);
    TestDatabase tdb;
    {
        // Seeded and committed through its own attachment, before either of the attachments under
        // test connects.
        Attachment seed;
        seed.connect(tdb.sysdba());
        Transaction tra(seed);
        seedDocket(tra, QStringLiteral("SMJ093015"));
        tra.commit();
    }

    Attachment first, second;
    // The translators are installed before connect, so a failed login is translated as well.
    first.setErrorTranslator(translateDocketError);
    second.setErrorTranslator(translateDocketError);
    // Stays empty if no error is thrown, and then the comparison at the end fails.
    QString caught;
    try {
        if (scenario == QLatin1String("password")) {
            ConnectionParams p = tdb.sysdba();
            // The password is changed, so the server refuses the login.
            p.password += QStringLiteral("-wrong");
            second.connect(p);
        } else if (scenario == QLatin1String("dropped")) {
            // The server drops the second attachment, as it does when its network is gone.
            first.connect(tdb.sysdba());
            second.connect(tdb.sysdba());
            QVariant id;
            {
                Transaction tra(second);
                // CURRENT_CONNECTION gives the server's id for the second attachment, which the
                // first one then deletes.
                id = selectValue(tra, QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE"));
                tra.commit();
            }
            Transaction kill(first);
            // Deleting the attachment's row from MON$ATTACHMENTS makes the server end that
            // attachment.
            Statement drop(kill, QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = :ID"));
            drop.bind("ID", id);
            drop.execute();
            kill.commit();
            Transaction tra(second);
            // The next call on the ended attachment must fail with the connection-lost message.
            selectValue(tra, QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
        } else if (scenario == QLatin1String("duplicate")) {
            second.connect(tdb.sysdba());
            Transaction tra(second);
            // Reuses the seeded invoice id, so the insert breaks uniqueness.
            Statement(tra, QStringLiteral("INSERT INTO INVOICE (PROF_NUM, AUTOCLIENTNO, INVOICEID, DATEOPENED) "
                                          "VALUES (1, 'SMJ093015', 'REZ-1255-2005', CURRENT_DATE)")).execute();
        } else {
            // The first editor holds the row; a second, no-wait editor must fail at once.
            first.connect(tdb.sysdba());
            second.connect(tdb.sysdba());
            Transaction holder(first, Isolation::ReadCommitted, LockWait::NoWait);
            // WITH LOCK makes the holder lock the fetched client row until its transaction ends.
            Statement held(holder, QStringLiteral("SELECT CITY FROM CLIENTS WHERE AUTOCLIENTNO = 'SMJ093015' WITH LOCK"));
            held.open();
            QVERIFY(held.fetch());
            // NoWait makes the second locker fail as soon as it meets the held row.
            Transaction tra(second, Isolation::ReadCommitted, LockWait::NoWait);
            Statement lock(tra, QStringLiteral("SELECT CITY FROM CLIENTS WHERE AUTOCLIENTNO = 'SMJ093015' WITH LOCK"));
            lock.open();
            // The conflict may come from open() or from fetch(); the catch below handles either.
            lock.fetch();
        }
    } catch (const Error &e) {
        caught = e.text();
        // Translation replaces the text but must keep the server's error codes.
        QVERIFY(!e.codes().isEmpty()); // the codes survive the translation
    }
    QCOMPARE(caught, message);
}

void TestFbClient::untranslatedErrorPassesUnchanged()
{
    TestDatabase tdb;
    Attachment plain, docket;
    plain.connect(tdb.sysdba());
    docket.connect(tdb.sysdba());
    docket.setErrorTranslator(translateDocketError);
    // Returns the caught error by value; if open() succeeds, it returns an error with empty text
    // and the contains check below fails.
    auto failure = [](Attachment &att) {
        Transaction tra(att);
        try {
            Statement(tra, QStringLiteral("SELECT NOSUCHCOLUMN FROM CLIENTS")).open();
        } catch (const Error &e) {
            return e;
        }
        return Error(QString());
    };
    const Error raw = failure(plain), translated = failure(docket);
    QVERIFY(raw.text().contains(QStringLiteral("NOSUCHCOLUMN")));
    // The translator has no message for an unknown column, so the text and codes pass through
    // exactly as on the plain attachment.
    QCOMPARE(translated.text(), raw.text());
    QCOMPARE(translated.codes(), raw.codes());
}

void TestFbClient::identifiersAreValidated()
{
    TestDatabase tdb;
    Attachment att;
    att.connect(tdb.sysdba());
    Transaction tra(att);
    // A generator name holding a quote and an SQL tail must be rejected with an Error and never
    // run as part of a query.
    QVERIFY_THROWS_EXCEPTION(Error, tra.generatorValue(QStringLiteral("G$_X\", 1) FROM RDB$DATABASE; --")));
}

void TestFbClient::aHungServerIsGivenUpAtTheConnectTimeout_data()
{
    QTest::addColumn<bool>("throughStalledNetwork");
    QTest::newRow("server never answers") << false;
    QTest::newRow("network stalls") << true;
}

// A server that takes the connection and never answers (a hung server, a stalled network) is given
// up at the connect timeout instead of the client library's three minutes, and the error says so.
void TestFbClient::aHungServerIsGivenUpAtTheConnectTimeout()
{
    QFETCH(bool, throughStalledNetwork);
    QTcpServer hung; // listens, so connections are taken, but never reads or answers
    // Listens on a free localhost port; the port goes into the connection string below.
    QVERIFY(hung.listen(QHostAddress::LocalHost));
    TcpProxy network;
    TestDatabase tdb;
    ConnectionParams p = tdb.sysdba();
    if (throughStalledNetwork) {
        // Connects through the proxy, which can stall the traffic later.
        p.database = network.connectionString(tdb.path());
        Attachment before; // the way to the server works until it stalls
        before.connect(p);
        before.disconnect();
        // Stalls only after a connect through the proxy has worked, so the later wait is on a
        // stalled path and not a bad address.
        network.stall();
    } else {
        // Database string in the form host/port:path, pointing at the listener that never answers.
        p.database = QStringLiteral("127.0.0.1/%1:%2").arg(hung.serverPort()).arg(tdb.path());
    }
    // The one-second timeout is also the "1 second" quoted in the expected message.
    p.connectTimeout = 1;
    QElapsedTimer waited;
    waited.start();
    Attachment att;
    try {
        att.connect(p);
        QFAIL("connected to a server that never answers");
    } catch (const Error &e) {
        QCOMPARE(e.text(), QStringLiteral("The database server did not answer within 1 second. The network or the "
                                          "server may be down; connect again once it is back."));
    }
    // The 30-second bound is far above the one-second timeout but well short of three minutes.
    QVERIFY2(waited.elapsed() < 30000, qPrintable(QString::number(waited.elapsed())));
    // A failed connect must leave the attachment not connected.
    QVERIFY(!att.isConnected());
}

// A call over a network that stalls while connected returns at the call time limit with the
// lost-connection error, instead of waiting for the network's own time-outs.
void TestFbClient::aStalledCallIsGivenUpAtItsTimeLimit()
{
    TestDatabase tdb;
    createScratchTable(tdb);
    // The row that is locked below and later unlocked.
    tdb.exec(QStringLiteral("INSERT INTO SCRATCH (ID) VALUES (1)"));
    TcpProxy network;
    ConnectionParams p = tdb.sysdba();
    p.database = network.connectionString(tdb.path());
    // Calls over this attachment are given up after one second.
    p.callTimeLimit = 1;
    Attachment att;
    // With the translator installed, a given-up call reports DocketErrors::connectionLost.
    att.setErrorTranslator(translateDocketError);
    att.connect(p);
    Transaction tra(att, Isolation::ReadCommitted, LockWait::NoWait);
    QTest::qWait(1500); // idle past the limit: only a call that runs is given up
    // Locks the row through the proxy, so the server holds the lock for this connection.
    QCOMPARE(selectValue(tra, QStringLiteral("SELECT ID FROM SCRATCH WHERE ID = 1 WITH LOCK")).toInt(), 1);

    network.stall();
    QElapsedTimer waited;
    waited.start();
    try {
        // The proxy is stalled, so this call can only end through the call time limit.
        selectValue(tra, QStringLiteral("SELECT COUNT(*) FROM SCRATCH"));
        QFAIL("a call over a stalled network returned");
    } catch (const Error &e) {
        QVERIFY2(DocketErrors::isConnectionLost(e), qPrintable(e.text()));
        QCOMPARE(e.text(), DocketErrors::connectionLost);
    }
    QVERIFY2(waited.elapsed() < 30000, qPrintable(QString::number(waited.elapsed())));
    QVERIFY(att.isConnected()); // until the program drops it; later calls fail at once
    // Once a call has been given up, every later call on the attachment throws at once.
    QVERIFY_THROWS_EXCEPTION(Error, selectValue(tra, QStringLiteral("SELECT 1 FROM RDB$DATABASE")));
    att.forceDisconnected();

    // The server still holds the row for the connection it has not seen go, until the network
    // tells it (here: the connection closes).
    Attachment other;
    other.connect(tdb.sysdba());
    // Tries to lock the row from a second connection without waiting; the Transaction is destroyed
    // on each try, so a lock it gets does not last.
    const auto locks = [&] {
        try {
            Transaction lock(other, Isolation::ReadCommitted, LockWait::NoWait);
            selectValue(lock, QStringLiteral("SELECT ID FROM SCRATCH WHERE ID = 1 WITH LOCK"));
            return true;
        } catch (const Error &) {
            return false;
        }
    };
    // The server still counts the stalled connection as alive and keeps its lock.
    QVERIFY(!locks());
    // Closing the proxy's connections lets the server see the connection go; QTRY retries the lock
    // for up to 10 seconds.
    network.drop();
    QTRY_VERIFY_WITH_TIMEOUT(locks(), 10000);
}

// Waiting for a row another user holds is the server at work, not a stalled network: the wait ends
// with the lock conflict before the call time limit, and the connection stays usable.
void TestFbClient::aWaitForALockedRowIsNoLostConnection()
{
    TestDatabase tdb;
    createScratchTable(tdb);
    tdb.exec(QStringLiteral("INSERT INTO SCRATCH (ID) VALUES (1)"));
    Attachment holder;
    holder.connect(tdb.sysdba());
    Transaction held(holder, Isolation::ReadCommitted, LockWait::NoWait);
    // The holder locks the row and keeps it for the rest of the test.
    selectValue(held, QStringLiteral("SELECT ID FROM SCRATCH WHERE ID = 1 WITH LOCK"));

    ConnectionParams p = tdb.sysdba();
    // A two-second call time limit, which the lock wait must not be mistaken for.
    p.callTimeLimit = 2;
    Attachment att;
    att.setErrorTranslator(translateDocketError);
    att.connect(p);
    {
        Transaction tra(att); // waits for locks
        try {
            // The update meets the row the holder has locked; it must fail with the lock-conflict
            // message and not the lost-connection one.
            Statement(tra, QStringLiteral("UPDATE SCRATCH SET NAME = 'x' WHERE ID = 1")).execute();
            QFAIL("updated a row another connection holds");
        } catch (const Error &e) {
            QCOMPARE(e.text(), DocketErrors::lockConflict);
        }
    }
    Transaction tra(att);
    // A new transaction on the same attachment works, so the lock conflict did not mark the
    // connection as lost.
    QCOMPARE(selectValue(tra, QStringLiteral("SELECT COUNT(*) FROM SCRATCH")).toInt(), 1);
}

// Makes main() with a QCoreApplication, so no GUI is needed.
QTEST_GUILESS_MAIN(TestFbClient)
#include "tst_fbclient.moc"

// The clients part's rules that need no database: the client code, the address labels, the simple
// search's statement and the conflict check's matching and statement building.
#include "clients/addresslabels.h"
#include "clients/clientcode.h"
#include "clients/conflictcheck.h"
#include "clients/simplesearch.h"
#include "core/errors.h"

#include <QtTest>

using Columns = QHash<QString, QString>;

namespace {

// Turns a column map into the callback the label builders read columns through; a column the map
// lacks reads as an empty string, since QHash::value returns a default-constructed QString.
addresslabels::ColumnText from(const Columns &columns)
{
    // The map is captured by copy because the returned callable outlives this call; a captured
    // reference would dangle once the caller's Columns is gone.
    return [columns](const char *column) { return columns.value(QLatin1String(column)); };
}

} // namespace

class TestClientRules : public QObject {
    Q_OBJECT

private slots:
    // Each row traces the code as the first two characters of the surname upper-cased, then the
    // first of the given name upper-cased, then the time as hhmmss: Jones, Mary at 14:05:09 gives
    // JO + M + 140509 = JOM140509.
    void clientCode_data()
    {
        QTest::addColumn<QString>("surname");
        QTest::addColumn<QString>("given");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("code");
        QTest::newRow("Jones") << "Jones"
                               << "Mary" << QTime(14, 5, 9) << "JOM140509";
        // Only the first two characters of the surname count, so a particle becomes the code's
        // start: de Groot, Anna at 9:00:00 gives DE + A + 090000.
        QTest::newRow("particle") << "de Groot"
                                  << "Anna" << QTime(9, 0, 0) << "DEA090000";
        // A one-letter surname gives a code one character shorter, O + L + 235959, with no
        // padding.
        QTest::newRow("one letter") << "O"
                                    << "Li" << QTime(23, 59, 59) << "OL235959";
        // Text typed in lower case is upper-cased: smith, jane at 00:00:01 gives SMJ000001.
        QTest::newRow("lower case") << "smith"
                                    << "jane" << QTime(0, 0, 1) << "SMJ000001";
        // Only a to z are upper-cased; other letters stay as typed.
        QTest::newRow("accents") << "éric"
                                 << "ñuño" << QTime(8, 7, 6) << "éRñ080706";
        // A one-character surname in a script without letter case gives that character, then the
        // given name's first character, then the time.
        QTest::newRow("not Latin") << "陈"
                                   << "伟" << QTime(12, 0, 0) << "陈伟120000";
        // A letter outside the basic plane is one character, never cut in half.
        QTest::newRow("outside the BMP") << "𝔄𝔅c"
                                         << "x" << QTime(1, 2, 3) << "𝔄𝔅X010203";
        // An accent typed as a separate mark stays with its letter.
        QTest::newRow("decomposed") << QString::fromUtf8("e\xCC\x81mile") << "Zoe" << QTime(10, 0, 0)
                                    << QString::fromUtf8("\xC3\xA9MZ100000");
    }
    // Runs once per row of clientCode_data, each column fetched by the name it was added under.
    void clientCode()
    {
        QFETCH(QString, surname);
        QFETCH(QString, given);
        QFETCH(QTime, time);
        QFETCH(QString, code);
        // The call is written ::clientCode because this slot's own name would otherwise hide the
        // free function, and the slot takes no arguments.
        QCOMPARE(::clientCode(surname, given, time), code);
    }

    // The billing label always has five lines (name, address, "city, province", postal code,
    // country) even when every column is empty, while the alternate label keeps the name line and
    // drops its other empty lines. Postal codes are upper-cased on both: k1p 5j2 becomes K1P 5J2.
    void addressLabels_data()
    {
        QTest::addColumn<Columns>("client");
        QTest::addColumn<QStringList>("billing");
        QTest::addColumn<QStringList>("alternate");
        QTest::newRow("full") << Columns{{"CONTACTFIRSTNAME", "Jane"},
                                         {"CONTACTLASTNAME", "Smith"},
                                         {"BILLINGADDRESS", "12 Main St\nApt 4"},
                                         {"CITY", "Ottawa"},
                                         {"STATEORPROVINCE", "ON"},
                                         {"POSTALCODE", "k1p 5j2"},
                                         {"COUNTRY_REGION", "Canada"},
                                         {"ALTADDRESS", "3 chemin du Lac"},
                                         {"ALTCITY", "Chelsea"},
                                         {"ALTSTATEORPROVINCE", "QC"},
                                         {"ALTPOSTALCODE", "j9b 1k4"},
                                         {"ALTCOUNTRY_REGION", "Canada"}}
                              << QStringList{"Jane Smith", "12 Main St\nApt 4", "Ottawa, ON", "K1P 5J2", "Canada"}
                              << QStringList{"Jane Smith", "3 chemin du Lac", "Chelsea, QC", "J9B 1K4", "Canada"};
        // With no columns at all the name line is a lone blank, the empty given and last names
        // joined by one space, and the billing city line is the bare ", " separator; the alternate
        // label keeps only the name line.
        QTest::newRow("nothing") << Columns{} << QStringList{" ", "", ", ", "", ""} << QStringList{" "};
        // Only the alternate postal code is filled, so the alternate label is the name line and
        // the upper-cased code, with no city or country line.
        QTest::newRow("alternate postal code only")
            << Columns{{"CONTACTFIRSTNAME", "Ann"}, {"CONTACTLASTNAME", "Lee"}, {"ALTPOSTALCODE", "m5v 2t6"}}
            << QStringList{"Ann Lee", "", ", ", "", ""} << QStringList{"Ann Lee", "M5V 2T6"};
        // The alternate city line needs a city; the province alone is left out.
        QTest::newRow("alternate province only")
            << Columns{{"CONTACTFIRSTNAME", "Ann"}, {"CONTACTLASTNAME", "Lee"}, {"ALTSTATEORPROVINCE", "QC"}}
            << QStringList{"Ann Lee", "", ", ", "", ""} << QStringList{"Ann Lee"};
        // A missing given name leaves the name line starting with a blank, and a city without a
        // province keeps its trailing ", ".
        QTest::newRow("alternate city without province")
            << Columns{{"CONTACTLASTNAME", "Lee"}, {"ALTCITY", "Hull"}, {"ALTCOUNTRY_REGION", "Canada"}}
            << QStringList{" Lee", "", ", ", "", ""} << QStringList{" Lee", "Hull, ", "Canada"};
    }
    // Both labels are built from the same row; from() wraps a separate copy of it for each call.
    void addressLabels()
    {
        QFETCH(Columns, client);
        QFETCH(QStringList, billing);
        QFETCH(QStringList, alternate);
        QCOMPARE(addresslabels::billing(from(client)), billing);
        QCOMPARE(addresslabels::alternate(from(client)), alternate);
    }

    // Only filled boxes produce a condition, in box order, joined by AND; each text is bound as a
    // parameter wrapped in % for a substring match, with backslash as the escape character. The
    // comparison is of the exact text, double blanks included, so any change in how the builder
    // spaces its pieces fails here.
    void simpleSearchStatement()
    {
        const SearchStatement s = simplesearch::build({"", "mit", "", "Ott", "", ""});
        QCOMPARE(s.sql, QString("SELECT * FROM Clients WHERE  ContactLastName LIKE CAST(:LASTNAME AS VARCHAR(102)) "
                                "ESCAPE '\\'  AND  City LIKE CAST(:CITY AS VARCHAR(102)) ESCAPE '\\' "));
        QCOMPARE(s.params, (QVariantHash{{"LASTNAME", "%mit%"}, {"CITY", "%Ott%"}}));
        // With all six boxes filled there are six conditions, and the columns follow the boxes:
        // first name before last name, internal client number before the automatic one.
        const SearchStatement all = simplesearch::build({"a", "b", "c", "d", "e", "f"});
        QCOMPARE(all.sql.count(" LIKE "), 6);
        QVERIFY(all.sql.indexOf("ContactFirstName") < all.sql.indexOf("ContactLastName"));
        QVERIFY(all.sql.indexOf("InternalClientNo") < all.sql.indexOf("AutoClientNo"));
    }

    // Each text reaches the statement only as a parameter value: quotes and statement text stay as
    // typed, % and _ are escaped with a backslash so they match themselves, and a backslash is
    // doubled, so 50%_off becomes %50\%\_off%. A text of 50 characters is kept; 51 or more gives a
    // null parameter.
    void simpleSearchTextsStayValues_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariant>("param");
        QTest::newRow("quote") << "O'Brien" << QVariant("%O'Brien%");
        QTest::newRow("wildcards") << "50%_off" << QVariant("%50\\%\\_off%");
        QTest::newRow("backslash") << "a\\b" << QVariant("%a\\\\b%");
        QTest::newRow("statement") << "'; DROP TABLE CLIENTS; --" << QVariant("%'; DROP TABLE CLIENTS; --%");
        QTest::newRow("column length") << QString(50, 'x') << QVariant("%" + QString(50, 'x') + "%");
        // Longer than the column: nothing can contain it.
        QTest::newRow("longer than the column") << QString(51, 'x') << QVariant();
        // A very long text is handled like any overlong one, with a null parameter.
        QTest::newRow("10 kB") << QString(10000, 'y') << QVariant();
    }
    void simpleSearchTextsStayValues()
    {
        QFETCH(QString, text);
        QFETCH(QVariant, param);
        // Only the first box is filled, so the statement is the same for every row whatever the
        // text; only the parameter differs.
        const SearchStatement s = simplesearch::build({text, "", "", "", "", ""});
        QCOMPARE(s.sql, QString("SELECT * FROM Clients WHERE  ContactFirstName LIKE CAST(:FIRSTNAME AS VARCHAR(102)) "
                                "ESCAPE '\\' "));
        QCOMPARE(s.params.value("FIRSTNAME"), param);
    }

    // With all six boxes empty, build throws AppError instead of returning a statement; QFAIL runs
    // only if it returns.
    void simpleSearchNeedsCriteria()
    {
        try {
            simplesearch::build({"", "", "", "", "", ""});
            QFAIL("no refusal");
        } catch (const AppError &e) {
            QCOMPARE(e.message(), QString("Please enter search criteria."));
        }
    }

    // The conflict check's own LIKE: % stands for any run, _ for one character, letter case
    // counts, and a null value matches nothing, not even %%. Newlines are ordinary characters,
    // regular-expression characters such as the dot match only themselves, and an empty pattern
    // matches only an empty value.
    void likeMatches_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("matches");
        QTest::newRow("substring") << QVariant("Smith") << "%mit%" << true;
        QTest::newRow("letter case as stored") << QVariant("Smith") << "%smi%" << false;
        QTest::newRow("underscore is one character") << QVariant("Smyth") << "%Sm_th%" << true;
        QTest::newRow("empty matches empty") << QVariant("") << "" << true;
        QTest::newRow("empty matches only empty") << QVariant("x") << "" << false;
        QTest::newRow("null never") << QVariant() << "%%" << false;
        QTest::newRow("across lines") << QVariant("12 Main\nSt") << "%Main\nSt%" << true;
        QTest::newRow("regex characters are plain") << QVariant("a.b") << "%a.b%" << true;
        QTest::newRow("dot is not a wildcard") << QVariant("axb") << "%a.b%" << false;
    }
    void likeMatches()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, pattern);
        QFETCH(bool, matches);
        QCOMPARE(conflictcheck::likeMatches(value, pattern), matches);
    }

    // The criteria are Last Name, Address, Phone 1 and Phone 2. Smi finds the surname; 555-01 as
    // Phone 1 is found in both the business and the home number but not in the cell number, which
    // is not searched; Main St finds the alternate address, while the null billing address matches
    // nothing. The empty Phone 2 matches only empty texts, of which this row has none. Matches
    // come in box order, then field order.
    void exactMatchesNameEachBoxAndField()
    {
        const QHash<QString, QVariant> row{{"CONTACTLASTNAME", "Smith"},   {"PHONENUMBER", "613-555-0100"},
                                           {"HOMENUMBER", "613-555-0101"}, {"CELLNUMBER", "555-01"},
                                           {"BILLINGADDRESS", QVariant()}, {"ALTADDRESS", "1 Main St"}};
        const auto value = [&row](const QString &c) { return row.value(c); };
        conflictcheck::Criteria criteria{"Smi", "Main St", "555-01", ""};
        using conflictcheck::Box;
        const QList<conflictcheck::Match> expected{{Box::LastName, "Last Name"},
                                                   {Box::Phone1, "Phone"},
                                                   {Box::Phone1, "Home"},
                                                   {Box::Address, "Alternate Address"}};
        QCOMPARE(conflictcheck::exactMatches(criteria, value), expected);
        // Each match is written as its box's label, an arrow and the field, the matches separated
        // by "; ".
        QCOMPARE(conflictcheck::matchedOnText(expected),
                 QString("Last Name → Last Name; Phone 1 → Phone; Phone 1 → Home; Address → Alternate Address"));
    }

    // Only the surname is filled, so the condition tests only the folded surname as a substring or
    // the sounds-alike key for equality; the key is bound as given, the text wrapped in %.
    void broadStatementHasOnlyTheBoxesFilled()
    {
        conflictcheck::Folded folded;
        folded.lastName = "SMITH";
        folded.lastNameKey = "S53";
        const SearchStatement s = conflictcheck::broadStatement(folded);
        QVERIFY(s.sql.contains("WHERE (SURNAME LIKE :LAST OR SURNAMEKEY = :LASTKEY)"));
        QCOMPARE(s.params, (QVariantHash{{"LAST", "%SMITH%"}, {"LASTKEY", "S53"}}));
        // Every flag column is there whatever was searched.
        for (const QString &flag : conflictcheck::flagColumns())
            QVERIFY(s.sql.contains(" AS " + flag));
        // A default Folded has no box filled, so the builder refuses it with the same message as
        // the simple search.
        try {
            conflictcheck::broadStatement({});
            QFAIL("no refusal");
        } catch (const AppError &e) {
            QCOMPARE(e.message(), QString("Please enter search criteria."));
        }
    }

    // flags builds the column reader broadMatches takes: it strips the five-character MATCH prefix
    // from a flag column's name and returns 1 when the remaining number is in the list, 0
    // otherwise.
    void broadMatchesListASoundOnlyWithoutText()
    {
        using conflictcheck::Box;
        const auto flags = [](QList<int> on) {
            return [on](const QString &column) { return QVariant(on.contains(column.mid(5).toInt()) ? 1 : 0); };
        };
        // MATCH1: surname as text, MATCH2: surname sounds alike, MATCH4: phone 1 in home.
        QCOMPARE(conflictcheck::broadMatches(flags({1, 2, 4})),
                 (QList<conflictcheck::Match>{{Box::LastName, "Last Name"}, {Box::Phone1, "Home"}}));
        // The third member marks a match found only by sound; with flag 2 alone the surname match
        // carries it, while with flags 1 and 2 together the text match is listed once without it.
        const QList<conflictcheck::Match> sound{{Box::LastName, "Last Name", true}};
        QCOMPARE(conflictcheck::broadMatches(flags({2})), sound);
        // A sounds-alike match has (sounds alike) after its field.
        QCOMPARE(conflictcheck::matchedOnText(sound), QString("Last Name → Last Name (sounds alike)"));
    }

    // The limits are 48 characters for Last Name, 120 for Address and 48 for Phone 1, each
    // accepted exactly at the limit, and an empty box passes. One character more is refused with
    // an AppError naming the box and its limit.
    void conflictBoxesHaveALength()
    {
        conflictcheck::checkLengths({QString(48, 'a'), QString(120, 'b'), QString(48, '1'), ""});
        try {
            conflictcheck::checkLengths({QString(49, 'a'), "", "", ""});
            QFAIL("no refusal");
        } catch (const AppError &e) {
            QCOMPARE(e.message(), QString("The text in \"Last Name\" is too long: at most 48 characters."));
        }
    }
};

// Runs the tests with a QCoreApplication, which is enough since no widget is created.
QTEST_GUILESS_MAIN(TestClientRules)
#include "tst_clientrules.moc"

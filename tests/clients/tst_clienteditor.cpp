// The client editor and the client commands against a real database: the generated code, the
// refusals, failed posts, what an emptied box stores, the picture, the delete question, and the
// client panel following the current client.
#include "clientsfixture.h"

#include "clients/clientpicture.h"
#include "clients/frmclientmain.h"
#include "clients/newclient.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

namespace {

// Two clients in profile 1; Adams has both postal codes in lower case, which the panel shows in
// upper case, and Baker has a NULL country, one docket and one stored document, which the delete
// test counts.
const char *const seed = R"SQL(
INSERT INTO PROFILES (PROF_NUM, PNAME) VALUES (1, 'Main');
INSERT INTO PROFILES (PROF_NUM, PNAME) VALUES (2, 'Second');
INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTLASTNAME, CONTACTFIRSTNAME, CITY, STATEORPROVINCE, POSTALCODE, ALTPOSTALCODE)
  VALUES (1, 'ADA100000', 'Adams', 'Ann', 'Ottawa', 'ON', 'k1p 5j2', 'j9b 1k4');
INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTLASTNAME, CONTACTFIRSTNAME, COUNTRY_REGION) VALUES (1, 'BAB100000', 'Baker', 'Bob', NULL);
INSERT INTO INVOICE (PROF_NUM, AUTOCLIENTNO, INVOICEID, DATEOPENED) VALUES (1, 'BAB100000', 'D-1', '2024-01-01');
INSERT INTO DOCMANAGE (PROF_NUM, AUTOCLIENTNO, FILENAME, DESC_SHORT) VALUES (1, 'BAB100000', 'letter.txt', 'A letter')
)SQL";

// Fixes the clock at the given time of one fixed day, so the time digits of a generated code are
// known in advance.
void at(const QTime &time)
{
    Clock::setFixed(QDateTime(QDate(2024, 3, 1), time));
}

// Focuses the box and selects its contents so typing replaces them; an empty text is entered as a
// Backspace on the selection, so an emptied box goes through the same key path as a user erasing
// it.
void type(QLineEdit *box, const QString &text)
{
    box->setFocus();
    box->selectAll();
    if (text.isEmpty())
        QTest::keyClick(box, Qt::Key_Backspace);
    else
        QTest::keyClicks(box, text);
}

// Builds a solid-colour image of the given size and encodes it with clientpicture::fromImage,
// giving the bytes the picture field stores; 40 × 30 unless a size is given.
QByteArray jpeg(const QColor &colour, const QSize &size = {40, 30})
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return clientpicture::fromImage(image);
}

} // namespace

class TestClientEditor : public QObject {
    Q_OBJECT

    TClientManage *editor(ClientsOffice &o) { return o.window->findChild<TClientManage *>(); }

    // Runs a client command that opens the editor and acts in it; an editor still open afterwards
    // is cancelled.
    void withEditor(ClientsOffice &o, TCommand *command, const std::function<void(TClientManage &)> &act)
    {
        // The editor is looked up before the command runs; the script acts once it becomes visible
        // and cancels it if the action left it open, so trigger() can return.
        TClientManage *e = editor(o);
        QVERIFY(e);
        DialogScript script;
        script.when([e] { return e->isVisible(); },
                    [e, &act] {
                        act(*e);
                        if (e->isVisible())
                            e->Cancel->click();
                    });
        command->trigger();
        // The script must have run and the editor must be closed again, whether the action pressed
        // OK or the helper pressed Cancel.
        QVERIFY(script.finished());
        QVERIFY(!e->isVisible());
    }

private slots:
    // The code is two surname letters, one given-name letter and the time as hhmmss: Jones, Mary
    // at 14:05:09 gives JO + M + 140509; non-ASCII letters are kept and upper-cased, so Østergård,
    // Åse at 10:11:12 gives ØSÅ101112.
    void newClientGetsItsCode_data()
    {
        QTest::addColumn<QString>("surname");
        QTest::addColumn<QString>("given");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("code");
        // The whole code table is in tst_clientrules; here the code as the editor stores it.
        QTest::newRow("Jones") << "Jones"
                               << "Mary" << QTime(14, 5, 9) << "JOM140509";
        QTest::newRow("not ASCII") << "Østergård"
                                   << "Åse" << QTime(10, 11, 12) << "ØSÅ101112";
    }
    // Checks that the stored row has the generated code, the default country Canada and a NULL
    // alternate country, then that the dataset is back to browsing on the new client and the
    // window's label shows "surname, given".
    void newClientGetsItsCode()
    {
        QFETCH(QString, surname);
        QFETCH(QString, given);
        QFETCH(QTime, time);
        QFETCH(QString, code);
        ClientsOffice o(seed);
        at(time);
        withEditor(o, o.commands().AcClient_New, [&](TClientManage &e) {
            QCOMPARE(e.windowTitle(), QString("Client Management"));
            QCOMPARE(e.Country->text(), QString("Canada"));
            QCOMPARE(e.AltCountry->text(), QString());
            type(e.Info.Last, surname);
            type(e.Info.First, given);
            type(e.Info.RefKey, "MINE01"); // replaced by the code
            e.OK->click();
        });
        // Counting matching rows checks the code, surname and both country columns in one query.
        QCOMPARE(o.select("SELECT COUNT(*) FROM CLIENTS WHERE PROF_NUM = 1 AND AUTOCLIENTNO = '" + code +
                          "' AND CONTACTLASTNAME = '" + surname +
                          "' AND COUNTRY_REGION = 'Canada' "
                          "AND ALTCOUNTRY_REGION IS NULL")
                     .toInt(),
                 1);
        QCOMPARE(o.dm.Client.state(), Dataset::State::Browse);
        QCOMPARE(o.current("AUTOCLIENTNO"), code);
        QCOMPARE(o.window->ClientDisplayedLabel->text(), surname + ", " + given);
        QVERIFY(o.ask().texts().isEmpty());
    }

    void namesAreRequired_data()
    {
        QTest::addColumn<bool>("typedAndErased");
        QTest::newRow("never filled") << false;
        QTest::newRow("typed and erased") << true;
    }
    // Both data rows leave the first name empty: never filled, or typed and then erased with
    // Backspace; either way OK is refused.
    void namesAreRequired()
    {
        QFETCH(bool, typedAndErased);
        ClientsOffice o(seed);
        at(QTime(12, 0, 0));
        withEditor(o, o.commands().AcClient_New, [&](TClientManage &e) {
            type(e.Info.Last, "Carter");
            type(e.Info.Company, "Carter Ltd.");
            if (typedAndErased) {
                type(e.Info.First, "Cal");
                type(e.Info.First, "");
            }
            e.OK->click();
            // The refusal is shown as an error, the editor stays open in insert mode and the typed
            // surname and company are kept.
            QCOMPARE(o.ask().texts(), QStringList{"Error: " + TClientManage::refusalText()});
            QCOMPARE(TClientManage::refusalText(),
                     QString("Please enter a first (given) name and a last name (surname).\r"
                             "These fields are required in order to create a unique ID"));
            QVERIFY(e.isVisible());
            QCOMPARE(o.dm.Client.state(), Dataset::State::Insert);
            QCOMPARE(e.Info.Last->text(), QString("Carter"));
            QCOMPARE(e.Info.Company->text(), QString("Carter Ltd."));
            e.Cancel->click();
        });
        // Cancelled: nothing was stored, and the client current before is current again.
        QCOMPARE(o.select("SELECT COUNT(*) FROM CLIENTS").toInt(), 2);
        QCOMPARE(o.dm.Client.state(), Dataset::State::Browse);
        QCOMPARE(o.current("AUTOCLIENTNO"), QString("ADA100000"));
    }

    // The clock is set to a new time, but editing must not regenerate the code; the row count
    // stays at 2.
    void editingKeepsTheCode()
    {
        ClientsOffice o(seed);
        QVERIFY(o.client("BAB100000"));
        at(QTime(16, 30, 0));
        withEditor(o, o.commands().AcClient_Edit, [&](TClientManage &e) {
            QCOMPARE(e.Info.Last->text(), QString("Baker"));
            type(e.Info.Last, "Zeller");
            e.OK->click();
        });
        QCOMPARE(o.select("SELECT CONTACTLASTNAME FROM CLIENTS WHERE AUTOCLIENTNO = 'BAB100000'").toString(),
                 QString("Zeller"));
        QCOMPARE(o.select("SELECT COUNT(*) FROM CLIENTS").toInt(), 2);
        QCOMPARE(o.current("AUTOCLIENTNO"), QString("BAB100000"));
        QCOMPARE(o.window->ClientDisplayedLabel->text(), QString("Zeller, Bob"));
    }

    // Smith, John at 10:00:00 takes SMJ100000; Smithers, Jane in the same second would get the
    // same code.
    void aFailedSaveSaysWhyAndKeepsTheTyping()
    {
        ClientsOffice o(seed);
        at(QTime(10, 0, 0));
        withEditor(o, o.commands().AcClient_New, [&](TClientManage &e) {
            type(e.Info.Last, "Smith");
            type(e.Info.First, "John");
            e.OK->click();
        });
        withEditor(o, o.commands().AcClient_New, [&](TClientManage &e) {
            type(e.Info.Last, "Smithers");
            type(e.Info.First, "Jane");
            type(e.Info.Email, "jane@example.com");
            // The same three letters in the same second: the code is taken.
            e.OK->click();
            // The failed post reports the unique-field error and keeps the editor open with the
            // typed e-mail still present.
            QCOMPARE(o.ask().texts(),
                     QStringList{"Error: One or more uniquely identified fields exist already in the database."});
            QVERIFY(e.isVisible());
            QCOMPARE(o.dm.Client.state(), Dataset::State::Insert);
            QCOMPARE(e.Info.Email->text(), QString("jane@example.com"));
            // A second later the code is free.
            at(QTime(10, 0, 1));
            // At 10:00:01 the generated code becomes SMJ100001, which is free, so the same typing
            // now posts and closes the editor.
            e.OK->click();
            QVERIFY(!e.isVisible());
        });
        QCOMPARE(o.select("SELECT CONTACTLASTNAME FROM CLIENTS WHERE AUTOCLIENTNO = 'SMJ100001'").toString(),
                 QString("Smithers"));
    }

    // Dunn, Dee at 11:00:00 gives DUD110000; the company box was typed and emptied, the e-mail and
    // phone boxes never touched.
    void emptiedBoxesAreEmptyTextsUntouchedOnesNull()
    {
        ClientsOffice o(seed);
        at(QTime(11, 0, 0));
        withEditor(o, o.commands().AcClient_New, [&](TClientManage &e) {
            type(e.Info.Last, "Dunn");
            type(e.Info.First, "Dee");
            type(e.Info.Company, "Dunn & Co.");
            type(e.Info.Company, "");
            e.OK->click();
        });
        // An emptied box stores an empty string, while untouched boxes stay NULL.
        QCOMPARE(o.select("SELECT COUNT(*) FROM CLIENTS WHERE AUTOCLIENTNO = 'DUD110000' AND COMPANY = '' "
                          "AND EMAILADDRESS IS NULL AND PHONENUMBER IS NULL")
                     .toInt(),
                 1);
    }

    void pictureOperationsChangeOnlyTheEditedRow()
    {
        ClientsOffice o(seed);
        QTemporaryDir dir;
        const QString file = dir.filePath("photo.jpg");
        // A 2000 × 1500 picture, larger than the 1024-pixel display limit, so storing and showing
        // can be told apart.
        const QByteArray red = jpeg(Qt::red, {2000, 1500});
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(red);
        }
        const QString notPicture = dir.filePath("notes.jpg");
        {
            QFile f(notPicture);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("plain text");
        }
        QVERIFY(o.client("ADA100000"));
        withEditor(o, o.commands().AcClient_Edit, [&](TClientManage &e) {
            QCOMPARE(e.Picture->toolTip(), QString("Right click for options"));
            o.ask().answerFile(file);
            e.openPicture();
            QCOMPARE(o.ask().asked().last().kind, QString("open"));
            // Stored as chosen; shown scaled down.
            QCOMPARE(o.dm.Client.value("PICTURE").toByteArray(), red);
            QVERIFY(e.Picture->hasPicture());
            QVERIFY(e.Picture->image().width() <= 1024);
            e.OK->click();
        });
        QCOMPARE(o.select("SELECT OCTET_LENGTH(PICTURE) FROM CLIENTS WHERE AUTOCLIENTNO = 'ADA100000'").toInt(),
                 red.size());

        withEditor(o, o.commands().AcClient_Edit, [&](TClientManage &e) {
            e.copyPicture();
            // Copy puts the full-size image on the clipboard, not the scaled one.
            QCOMPARE(QGuiApplication::clipboard()->image().size(), QSize(2000, 1500));
            e.cutPicture();
            QVERIFY(o.dm.Client.value("PICTURE").isNull());
            e.pastePicture();
            // Paste stores the clipboard image scaled down to 1024 × 768, keeping the 4:3 shape of
            // 2000 × 1500.
            QCOMPARE(clientpicture::toImage(o.dm.Client.value("PICTURE").toByteArray()).size(), QSize(1024, 768));
            e.clearPicture();
            o.ask().answerFile(notPicture);
            e.findChild<QPushButton *>("PictureOpen")->click();
            // A file that is not a picture gives an error message and leaves the field empty.
            QVERIFY(o.ask().texts().last().startsWith("Error: "));
            QVERIFY(o.dm.Client.value("PICTURE").isNull());
            // Cancelled: nothing of this is stored.
        });
        // That editor was cancelled, so the size stored by the first edit is unchanged.
        QCOMPARE(o.select("SELECT OCTET_LENGTH(PICTURE) FROM CLIENTS WHERE AUTOCLIENTNO = 'ADA100000'").toInt(),
                 red.size());

        withEditor(o, o.commands().AcClient_Edit, [&](TClientManage &e) {
            e.clearPicture();
            e.OK->click();
        });
        // Clearing and pressing OK stores NULL, not an empty value.
        QVERIFY(o.select("SELECT PICTURE FROM CLIENTS WHERE AUTOCLIENTNO = 'ADA100000'").isNull());
    }

    void deletingNamesDocketsAndDocuments()
    {
        ClientsOffice o(seed);
        QVERIFY(o.client("BAB100000"));
        const QString question =
            "Are you sure you wish to delete this client? All related dockets and stored documents "
            "will also be deleted. This may affect other users on the network.";
        // A Cancel answer must leave everything in place; the stored document is still counted.
        o.ask().answer(Interaction::Cancel);
        o.commands().AcClient_Delete->trigger();
        QCOMPARE(o.ask().texts(), QStringList{question});
        QCOMPARE(o.select("SELECT COUNT(*) FROM DOCMANAGE").toInt(), 1);
        o.ask().clear();
        o.ask().answer(Interaction::Ok);
        o.commands().AcClient_Delete->trigger();
        QCOMPARE(o.ask().texts(), QStringList{question});
        // Packs three counts into one number: clients × 100 + dockets × 10 + documents; 100 means
        // Adams remains and Baker's docket and document are gone with him.
        QCOMPARE(o.select("SELECT (SELECT COUNT(*) FROM CLIENTS) * 100 + (SELECT COUNT(*) FROM INVOICE) * 10 + "
                          "(SELECT COUNT(*) FROM DOCMANAGE) FROM RDB$DATABASE")
                     .toInt(),
                 100);
    }

    void clientPanelFollowsTheCurrentClient()
    {
        ClientsOffice o(seed);
        auto *panel = o.panel<TDFrmClientMain>(&TMainInterface::aqClientMain);
        QVERIFY(panel);
        QVERIFY(o.client("ADA100000"));
        // Pending events are processed before reading, so the panel has followed the newly located
        // client.
        QCoreApplication::processEvents();
        QCOMPARE(panel->Info.First->text(), QString("Ann"));
        // Adams was stored without a country and shows Canada; the postal codes appear in upper
        // case.
        QCOMPARE(panel->AddressLabel->toPlainText(), QString("Ann Adams\n\nOttawa, ON\nK1P 5J2\nCanada"));
        QCOMPARE(panel->AlternateAddressLabel->toPlainText(), QString("Ann Adams\nJ9B 1K4"));
        // Typing into the panel does not edit the client.
        QVERIFY(panel->Info.Last->isReadOnly());
        QVERIFY(o.client("BAB100000"));
        QCoreApplication::processEvents();
        // Baker's missing city, province, postal code and NULL country leave the separators and
        // empty lines in the main address, while the alternate address shows only the name.
        QCOMPARE(panel->AddressLabel->toPlainText(), QString("Bob Baker\n\n, \n\n"));
        QCOMPARE(panel->AlternateAddressLabel->toPlainText(), QString("Bob Baker"));
        QCOMPARE(panel->DocumentList->model()->rowCount(), 1);
        QCOMPARE(panel->DocumentList->model()->index(0, 0).data().toString(), QString("letter.txt"));
        // The documents' buttons wait for the document store.
        panel->DocumentView->trigger();
        // Triggering the action only reports that View is not available.
        QCOMPARE(o.ask().texts(), QStringList{TCommand::notAvailableText("View")});
        // An edit posted elsewhere shows at once.
        withEditor(o, o.commands().AcClient_Edit, [&](TClientManage &e) {
            type(e.AltCity, "Hull");
            e.OK->click();
        });
        // The posted alternate city appears in the panel without locating the client again.
        QCOMPARE(panel->AlternateAddressLabel->toPlainText(), QString("Bob Baker\nHull, "));
    }
};

QTEST_MAIN(TestClientEditor)
#include "tst_clienteditor.moc"

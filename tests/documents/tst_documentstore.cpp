// The document store: files streamed into DOCMANAGE and back byte for byte, the names a dropped
// file is offered under, the drop and posting rules of the document manager, the stored list
// following the current client, and stored names that must not choose where a copy is written.
#include "../clients/clientsfixture.h"

#include "clients/frmclientmain.h"
#include "documents/documentnames.h"
#include "documents/documentsinstall.h"
#include "documents/documentstore.h"
#include "documents/fileinfo.h"
#include "documents/frmdocumentmanager.h"

#include <QCryptographicHash>
#include <QListView>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <unistd.h>

namespace {

// Two clients under profile 1. Bob has two documents. Cara has "notes.txt", three rows whose
// FILENAME holds path parts, and a shell script. Those last four rows have no DESC_SHORT.
const char *const seed = R"SQL(
INSERT INTO PROFILES (PROF_NUM, PNAME) VALUES (1, 'Main');
INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTLASTNAME, CONTACTFIRSTNAME) VALUES (1, 'BAB100000', 'Baker', 'Bob');
INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTLASTNAME, CONTACTFIRSTNAME) VALUES (1, 'COC100000', 'Cole', 'Cara');
INSERT INTO DOCMANAGE (PROF_NUM, AUTOCLIENTNO, FILENAME, DESC_SHORT, DOCUMENT) VALUES (1, 'BAB100000', 'letter.txt', 'A letter', 'Dear Bob');
INSERT INTO DOCMANAGE (PROF_NUM, AUTOCLIENTNO, FILENAME, DESC_SHORT, DOCUMENT) VALUES (1, 'BAB100000', 'Agreement.pdf', 'Signed', '%PDF-1.4');
INSERT INTO DOCMANAGE (PROF_NUM, AUTOCLIENTNO, FILENAME, DESC_SHORT, DOCUMENT) VALUES (1, 'COC100000', 'notes.txt', 'Notes', 'Cara');
INSERT INTO DOCMANAGE (PROF_NUM, AUTOCLIENTNO, FILENAME, DOCUMENT) VALUES (1, 'COC100000', '../../x', 'dots');
INSERT INTO DOCMANAGE (PROF_NUM, AUTOCLIENTNO, FILENAME, DOCUMENT) VALUES (1, 'COC100000', '/etc/x', 'root');
INSERT INTO DOCMANAGE (PROF_NUM, AUTOCLIENTNO, FILENAME, DOCUMENT) VALUES (1, 'COC100000', 'a\b', 'backslash');
INSERT INTO DOCMANAGE (PROF_NUM, AUTOCLIENTNO, FILENAME, DOCUMENT) VALUES (1, 'COC100000', 'run.sh', '#!/bin/sh
echo hi');
)SQL";

// Builds the client office from the seed and installs the document manager and store on its window
// and dm. The store's opener is replaced so "View" records the path and reports success instead of
// launching a program.
struct DocumentsOffice : ClientsOffice {
    TDocumentViews views;
    QStringList opened;

    DocumentsOffice() : ClientsOffice(seed)
    {
        // The returned views give the tests the manager form and the store used by the accessors
        // below.
        views = installDocuments(*window, dm);
        views.store->setOpener([this](const QString &path) {
            opened << path;
            return true;
        });
    }
    TDFrmDocumentManager &manager() { return *views.manager; }
    TDocumentStore &store() { return *views.store; }
    // Makes the named file the current DocManage row and reports whether it was found. Buttons and
    // actions that act on "the current document" act on that row.
    bool document(const QString &name) { return dm.DocManage.locate(QStringLiteral("FILENAME"), name); }
    // FILENAME of every row in the dataset's own order, which is the order the tests compare
    // against.
    QStringList listed()
    {
        QStringList names;
        for (int r = 0; r < dm.DocManage.rowCount(); ++r)
            names << dm.DocManage.valueAt(r, dm.DocManage.columnIndex(QStringLiteral("FILENAME"))).toString();
        return names;
    }
};

// A fixed seed gives the same bytes on every run. Each byte is the low eight bits of one draw, and
// Qt::Uninitialized skips zero-filling since every byte is written anyway.
QByteArray randomBytes(qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator gen(1234);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char(gen.generate() & 0xff);
    return bytes;
}

QString writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // A failed open or a short write stops the whole run, because every test that uses this helper
    // depends on the file being complete.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // The marker on failure keeps an unreadable file from passing as an empty one: the empty round
    // trip expects zero bytes, not a read error.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

} // namespace

class TestDocumentStore : public QObject {
    Q_OBJECT

private slots:
    // Stored names must fit 30 UTF-16 units and descriptions 50. A long name loses characters from
    // its base but keeps its extension: 31 characters "…z1.txt" become 26 letters + ".txt" = 30,
    // and 44 n + ".pdf" becomes 26 n + ".pdf". A description of 47 d + ".doc" (51) is cut at the
    // end to "…dd.do" (50).
    void names_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("description");
        const QString thirty = QStringLiteral("abcdefghijklmnopqrstuvwxyz.txt");
        QTest::newRow("30 kept") << thirty << thirty << thirty;
        QTest::newRow("31 keeps extension") << "abcdefghijklmnopqrstuvwxyz1.txt"
                                            << "abcdefghijklmnopqrstuvwxyz.txt"
                                            << "abcdefghijklmnopqrstuvwxyz1.txt";
        const QString fortyEight = QString(44, QLatin1Char('n')) + QStringLiteral(".pdf");
        QTest::newRow("48 with .pdf") << fortyEight << QString(26, QLatin1Char('n')) + QStringLiteral(".pdf")
                                      << fortyEight;
        QTest::newRow("no extension") << QString(31, QLatin1Char('a')) << QString(30, QLatin1Char('a'))
                                      << QString(31, QLatin1Char('a'));
        QTest::newRow("51 description") << QString(47, QLatin1Char('d')) + QStringLiteral(".doc")
                                        << QString(26, QLatin1Char('d')) + QStringLiteral(".doc")
                                        << QString(47, QLatin1Char('d')) + QStringLiteral(".do");
        // A character outside the basic plane is never cut in half.
        QTest::newRow("surrogate at the cut") << QString(24, QLatin1Char('s')) + QStringLiteral("𝔄𝔄.txt1")
                                              << QString(24, QLatin1Char('s')) + QStringLiteral(".txt1")
                                              << QString(24, QLatin1Char('s')) + QStringLiteral("𝔄𝔄.txt1");
    }
    void names()
    {
        QFETCH(QString, file);
        QFETCH(QString, stored);
        QFETCH(QString, description);
        QCOMPARE(documentnames::storedFileName(file), stored);
        QCOMPARE(documentnames::storedDescription(file), description);
        QVERIFY(documentnames::storedFileName(file).size() <= 30);
    }

    // Bytes up to 1023, then Kb, Mb and Gb at powers of 1024, with up to two decimals. 1048575
    // bytes is 1023.999 Kb, which is still shown in Kb as "1024 Kb". 2359296 is 2.25 × 1048576.
    void sizeText_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << qint64(0) << "0 bytes";
        QTest::newRow("1023") << qint64(1023) << "1023 bytes";
        QTest::newRow("1024") << qint64(1024) << "1 Kb";
        QTest::newRow("1536") << qint64(1536) << "1.5 Kb";
        QTest::newRow("just under a Mb") << qint64(1024 * 1024 - 1) << "1024 Kb";
        QTest::newRow("2.25 Mb") << qint64(2359296) << "2.25 Mb";
        // The first factor is made qint64 because 3 × 1024³ is beyond the range of int.
        QTest::newRow("3 Gb") << qint64(3) * 1024 * 1024 * 1024 << "3 Gb";
    }
    void sizeText()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(::sizeText(bytes), text);
    }

    // Stored as the bytes on disk, restored as the same bytes.
    void roundTrip_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::newRow("empty") << qint64(0);
        QTest::newRow("one segment and a byte") << qint64(65536);
        QTest::newRow("large binary") << qint64(6 * 1024 * 1024 + 7);
    }
    void roundTrip()
    {
        QFETCH(qint64, size);
        DocumentsOffice office;
        QTemporaryDir dir;
        const QByteArray bytes = randomBytes(size);
        const QString source = writeFile(dir.filePath(QStringLiteral("scan.bin")), bytes);
        TDFrmDocumentManager &m = office.manager();
        QList<int> progress;
        // Records every documentProgress value sent during the post, so the steps can be checked
        // afterwards.
        connect(&office.dm, &TDataAcc::documentProgress, &m, [&progress](int v) { progress << v; });

        // startPost puts the form into posting mode. It shows the begin text with the native path,
        // disables the stored list and View, and proposes the file's own name.
        m.startPost(source);
        QVERIFY(m.isPosting());
        QCOMPARE(m.status(), TDFrmDocumentManager::BeginText + QDir::toNativeSeparators(source));
        QVERIFY(!m.StoredList->isEnabled() && !m.ViewButton->isEnabled());
        QCOMPARE(m.FilenameEdit->text(), QStringLiteral("scan.bin"));
        m.CommitButton->click();
        QCOMPARE(m.status(), TDFrmDocumentManager::AddedText);
        QVERIFY(!m.isPosting());
        QVERIFY(m.StoredList->isEnabled() && m.ViewButton->isEnabled());
        QVERIFY(m.FilenameEdit->text().isEmpty() && m.DescriptionEdit->text().isEmpty());
        // Progress begins 0 then 4, reaches 100 only when there are bytes to send, and ends back
        // at 0 as the form resets.
        QCOMPARE(progress.mid(0, 2), (QList<int>{0, 4}));
        QCOMPARE(progress.last(), 0);
        if (size > 0)
            QVERIFY(progress.contains(100));
        // OCTET_LENGTH checks the stored byte count in the database itself, apart from what the
        // form reports.
        QCOMPARE(office.select("SELECT OCTET_LENGTH(DOCUMENT) FROM DOCMANAGE WHERE FILENAME = 'scan.bin'").toLongLong(),
                 size);

        QVERIFY(office.document(QStringLiteral("scan.bin")));
        const QString target = dir.filePath(QStringLiteral("restored.bin"));
        // Supplies the target path before "Save As" is clicked, since the file prompt is shown
        // inside the click. The prompt must offer the stored name.
        office.ask().answerFile(target);
        m.SaveAsButton->click();
        QCOMPARE(office.ask().asked().last().text, QStringLiteral("scan.bin"));
        QCOMPARE(m.status(), TDFrmDocumentManager::SavedText);
        QCOMPARE(QFileInfo(target).size(), size);
        // The written file must match byte for byte, not just in size.
        QVERIFY(readFile(target) == bytes);
    }

    // The file stored is the one dropped, not the one selected in the browser afterwards.
    void storesTheDroppedFile()
    {
        DocumentsOffice office;
        QTemporaryDir dir;
        const QString dropped = writeFile(dir.filePath(QStringLiteral("dropped.txt")), "dropped");
        const QString other = writeFile(dir.filePath(QStringLiteral("other.txt")), "selected later");
        TDFrmDocumentManager &m = office.manager();
        m.browse(dir.path());
        m.startPost(dropped);
        // Showing another file's information, as selecting it in the browser does, must not change
        // which file is posted. The commit still stores "dropped".
        m.showFileInformation(other);
        m.commitFile();
        QCOMPARE(m.status(), TDFrmDocumentManager::AddedText);
        // DOCUMENT is cast to text so its content can be compared as a string.
        QCOMPARE(office.select("SELECT CAST(DOCUMENT AS VARCHAR(50)) FROM DOCMANAGE WHERE FILENAME = 'dropped.txt'")
                     .toString(),
                 QStringLiteral("dropped"));
    }

    // Only a drag from the file list starts a post.
    void refusedDrop()
    {
        DocumentsOffice office;
        QTemporaryDir dir;
        const QString file = writeFile(dir.filePath(QStringLiteral("a.txt")), "a");
        TDFrmDocumentManager &m = office.manager();
        QMimeData mime;
        // A drag carrying a file URL from outside the program's file list is sent straight to
        // FilenameEdit. Both the enter and the drop must be refused.
        mime.setUrls({QUrl::fromLocalFile(file)});
        const QPoint at = m.FilenameEdit->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m.FilenameEdit, &enter);
        QVERIFY(!enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m.FilenameEdit, &drop);
        QVERIFY(!drop.isAccepted());
        QVERIFY(!m.isPosting());
        QVERIFY(m.FilenameEdit->text().isEmpty());
        // Browse state shows no insert was opened on DocManage by the refused drop.
        QCOMPARE(office.dm.DocManage.state(), Dataset::State::Browse);
        // A file that does not exist (any more) starts nothing either.
        m.startPost(dir.filePath(QStringLiteral("gone.txt")));
        QVERIFY(!m.isPosting());
    }

    void listFollowsClient()
    {
        DocumentsOffice office;
        TDFrmDocumentManager &m = office.manager();
        QVERIFY(office.client(QStringLiteral("BAB100000")));
        // Switching the current client reloads the list, in ascending FILENAME order by character:
        // "." and "/" sort before letters and "A" before "l". The label shows last name, first
        // name.
        QCOMPARE(office.listed(), (QStringList{"Agreement.pdf", "letter.txt"}));
        QCOMPARE(m.ClientLabel->text(), QStringLiteral("Documents For: Baker, Bob"));
        QVERIFY(office.client(QStringLiteral("COC100000")));
        QCOMPARE(office.listed(), (QStringList{"../../x", "/etc/x", "a\\b", "notes.txt", "run.sh"}));
        QCOMPARE(m.ClientLabel->text(), QStringLiteral("Documents For: Cole, Cara"));
        // The list widget's model shows the same five rows as the dataset.
        QCOMPARE(m.StoredList->model()->rowCount(), 5);
    }

    // A duplicate name fails the post quietly; the list and the form are as before.
    void failedPost()
    {
        DocumentsOffice office;
        QTemporaryDir dir;
        const QString file = writeFile(dir.filePath(QStringLiteral("letter.txt")), "another letter");
        TDFrmDocumentManager &m = office.manager();
        QVERIFY(office.client(QStringLiteral("BAB100000")));
        // Bob already has "letter.txt", so posting another file under that name must fail. It
        // fails without any message, and the form, the progress bar and the stored content go back
        // to their earlier state.
        m.startPost(file);
        m.commitFile();
        QCOMPARE(m.status(), TDFrmDocumentManager::FailedText);
        QVERIFY(office.ask().asked().isEmpty());
        QCOMPARE(office.dm.DocManage.state(), Dataset::State::Browse);
        QVERIFY(!m.isPosting() && m.StoredList->isEnabled());
        QVERIFY(m.FilenameEdit->text().isEmpty());
        QCOMPARE(m.PostProgress->value(), 0);
        QCOMPARE(office.listed(), (QStringList{"Agreement.pdf", "letter.txt"}));
        QCOMPARE(office.select("SELECT CAST(DOCUMENT AS VARCHAR(50)) FROM DOCMANAGE WHERE FILENAME = 'letter.txt'")
                     .toString(),
                 QStringLiteral("Dear Bob"));
    }

    // A file gone before "Commit File" reaches the error handler; the row stays pending and the
    // form posting until "Cancel".
    void unreadableFile()
    {
        DocumentsOffice office;
        QTemporaryDir dir;
        const QString file = writeFile(dir.filePath(QStringLiteral("vanishing.txt")), "soon gone");
        TDFrmDocumentManager &m = office.manager();
        QVERIFY(office.client(QStringLiteral("BAB100000")));
        m.startPost(file);
        // The file is removed after startPost, so the failure happens while reading during the
        // commit, not at the start.
        QVERIFY(QFile::remove(file));
        m.CommitButton->click();
        QCOMPARE(office.ask().texts().size(), 1);
        QVERIFY(office.ask().texts().first().startsWith(QStringLiteral("Error: Cannot read the file")));
        // Unlike a failed post, a read error leaves the new row pending in Insert and the form in
        // posting mode with the list and Delete disabled.
        QCOMPARE(office.dm.DocManage.state(), Dataset::State::Insert);
        QVERIFY(m.isPosting() && !m.StoredList->isEnabled() && !m.DeleteButton->isEnabled());
        // A second try fills the same pending row instead of posting it half done.
        writeFile(file, "back again");
        // Committing again once the file is back fills the same pending row. Only one
        // "vanishing.txt" ends up in the list.
        m.CommitButton->click();
        QCOMPARE(m.status(), TDFrmDocumentManager::AddedText);
        QCOMPARE(office.listed(), (QStringList{"Agreement.pdf", "letter.txt", "vanishing.txt"}));

        m.startPost(file);
        QFile::remove(file);
        m.CommitButton->click();
        QCOMPARE(office.dm.DocManage.state(), Dataset::State::Insert);
        // Cancel on a pending row gives up the insert: the dataset returns to Browse, the form
        // resets, and the list keeps its three rows.
        m.CancelButton->click();
        QCOMPARE(m.status(), TDFrmDocumentManager::AbortedText);
        QCOMPARE(office.dm.DocManage.state(), Dataset::State::Browse);
        QVERIFY(!m.isPosting() && m.StoredList->isEnabled() && m.FilenameEdit->text().isEmpty());
        QCOMPARE(office.listed(), (QStringList{"Agreement.pdf", "letter.txt", "vanishing.txt"}));
    }

    // "Cancel" pressed while the file streams stops it: nothing stored, the form reset.
    void cancelDuringTransfer()
    {
        DocumentsOffice office;
        QTemporaryDir dir;
        // 2 Mb is enough for several progress steps, so the click below lands while the transfer
        // is still going.
        const QString file = writeFile(dir.filePath(QStringLiteral("big.bin")), randomBytes(2 * 1024 * 1024));
        TDFrmDocumentManager &m = office.manager();
        QVERIFY(office.client(QStringLiteral("BAB100000")));
        bool pressed = false;
        connect(&office.dm, &TDataAcc::documentProgress, &m, [&](int value) {
            // Values above 4 come only after streaming has begun, since 4 is the first value after
            // 0. The flag makes sure Cancel is clicked only once, from inside the commit's own
            // signal.
            if (value > 4 && !pressed) {
                pressed = true;
                m.CancelButton->click(); // as the gate lets the click through between segments
            }
        });
        m.startPost(file);
        m.commitFile();
        QVERIFY(pressed);
        QCOMPARE(m.status(), TDFrmDocumentManager::AbortedText);
        QCOMPARE(office.dm.DocManage.state(), Dataset::State::Browse);
        QVERIFY(!m.isPosting());
        // No row named big.bin may remain in the database after the cancel.
        QCOMPARE(office.select("SELECT COUNT(*) FROM DOCMANAGE WHERE FILENAME = 'big.bin'").toInt(), 0);
    }

    // Stored names choose no place: "View" writes a plain name into this user's own folder,
    // "Save As" writes exactly the file chosen.
    void hostileNames_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("dots") << "../../x"
                              << "x" << QByteArray("dots");
        QTest::newRow("absolute") << "/etc/x"
                                  << "x" << QByteArray("root");
        QTest::newRow("backslash") << "a\\b"
                                   << "b" << QByteArray("backslash");
    }
    void hostileNames()
    {
        QFETCH(QString, stored);
        QFETCH(QString, plain);
        QFETCH(QByteArray, bytes);
        DocumentsOffice office;
        QVERIFY(office.client(QStringLiteral("COC100000")));
        QVERIFY(office.document(stored));
        TDFrmDocumentManager &m = office.manager();
        m.ViewButton->click();
        QCOMPARE(m.status(), TDFrmDocumentManager::ViewText);
        // View must write the plain name into the store's temp folder and nothing else. The folder
        // then holds exactly that one entry, and the opener receives that path.
        const QString temp = office.store().tempFolder();
        QCOMPARE(office.opened, QStringList{QDir(temp).filePath(plain)});
        QCOMPARE(readFile(office.opened.first()), bytes);
        QCOMPARE(QDir(temp).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{plain});
        // 0x0077 covers the group and other permission bits of QFileDevice, none of which may be
        // set, while the owner can still write.
        QCOMPARE(QFileInfo(temp).permissions() & 0x0077, QFileDevice::Permissions()); // nothing for others
        QVERIFY(QFileInfo(temp).permissions().testFlag(QFileDevice::WriteOwner));

        QTemporaryDir chosen;
        QDir(chosen.path()).mkdir(QStringLiteral("in"));
        const QString target = chosen.filePath(QStringLiteral("in/saved.dat"));
        office.ask().answerFile(target);
        // "Save As" from the client panel asks for a file with the plain name offered. The copy
        // must land at exactly the chosen path, with nothing else created in the chosen folder or
        // its subfolder.
        office.window->findChild<TDFrmClientMain *>()->DocumentSaveAs->trigger();
        QCOMPARE(office.ask().asked().last().kind, QStringLiteral("save"));
        QCOMPARE(office.ask().asked().last().text, plain);
        QCOMPARE(readFile(target), bytes);
        QCOMPARE(QDir(chosen.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"in"});
        QCOMPARE(QDir(chosen.filePath("in")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"saved.dat"});

        // The copies go with the program.
        office.window.reset();
        QVERIFY(!QFileInfo::exists(temp));
    }

    // Viewing a program or a script asks first; "No" writes nothing and opens nothing.
    void runnableAsksFirst_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("opens");
        QTest::newRow("no") << int(Interaction::No) << false;
        QTest::newRow("yes") << int(Interaction::Yes) << true;
    }
    void runnableAsksFirst()
    {
        QFETCH(int, answer);
        QFETCH(bool, opens);
        DocumentsOffice office;
        QVERIFY(office.client(QStringLiteral("COC100000")));
        QVERIFY(office.document(QStringLiteral("run.sh")));
        // The answer is queued before View is triggered, because the question about running the
        // script is asked inside that trigger.
        office.ask().answer(Interaction::Button(answer));
        office.window->findChild<TDFrmClientMain *>()->DocumentView->trigger();
        QCOMPARE(office.ask().texts(), QStringList{TDocumentStore::RunQuestion.arg("run.sh")});
        QCOMPARE(office.ask().asked().first().buttons, Interaction::Buttons(Interaction::Yes) | Interaction::No);
        QCOMPARE(office.opened.size(), opens ? 1 : 0);
        // With No, run.sh is neither opened nor written to the temp folder. With Yes, both happen.
        QCOMPARE(QFileInfo::exists(QDir(office.store().tempFolder()).filePath("run.sh")), opens);
        // An ordinary document opens without a question.
        office.ask().clear();
        QVERIFY(office.document(QStringLiteral("notes.txt")));
        office.window->findChild<TDFrmClientMain *>()->DocumentView->trigger();
        QVERIFY(office.ask().asked().isEmpty());
        QCOMPARE(office.opened.last(), QDir(office.store().tempFolder()).filePath("notes.txt"));
    }

    // Without a program for the type the user learns how to reach the document all the same.
    void noProgramToOpen()
    {
        DocumentsOffice office;
        // An opener returning false stands for a file type no program is set up for. The user gets
        // the error text pointing to "Save As", and the status stays empty instead of showing the
        // view text.
        office.store().setOpener([](const QString &) { return false; });
        QVERIFY(office.client(QStringLiteral("BAB100000")));
        QVERIFY(office.document(QStringLiteral("letter.txt")));
        TDFrmDocumentManager &m = office.manager();
        m.ViewButton->click();
        QCOMPARE(office.ask().texts(),
                 QStringList{"Error: No program is set up to open \"letter.txt\". Use \"Save As\" to write the "
                             "document to a folder of your own and open it from there."});
        QVERIFY(m.status().isEmpty());
    }

    void deleteAsks_data()
    {
        QTest::addColumn<bool>("fromClientPanel");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("manager, cancel") << false << int(Interaction::Cancel)
                                         << QStringList{"Agreement.pdf", "letter.txt"};
        QTest::newRow("manager, ok") << false << int(Interaction::Ok) << QStringList{"Agreement.pdf"};
        QTest::newRow("client panel, ok") << true << int(Interaction::Ok) << QStringList{"Agreement.pdf"};
    }
    // The manager's Delete button and the client panel's action ask the same Ok/Cancel question.
    // Cancel keeps both rows, and Ok removes "letter.txt" both from the list and from the database
    // count.
    void deleteAsks()
    {
        QFETCH(bool, fromClientPanel);
        QFETCH(int, answer);
        QFETCH(QStringList, left);
        DocumentsOffice office;
        QVERIFY(office.client(QStringLiteral("BAB100000")));
        QVERIFY(office.document(QStringLiteral("letter.txt")));
        office.ask().answer(Interaction::Button(answer));
        if (fromClientPanel)
            office.window->findChild<TDFrmClientMain *>()->DocumentDelete->trigger();
        else
            office.manager().DeleteButton->click();
        QCOMPARE(office.ask().texts(), QStringList{TDocumentStore::DeleteQuestion});
        QCOMPARE(office.ask().asked().first().buttons, Interaction::Buttons(Interaction::Ok) | Interaction::Cancel);
        QCOMPARE(office.listed(), left);
        QCOMPARE(office.select("SELECT COUNT(*) FROM DOCMANAGE WHERE AUTOCLIENTNO = 'BAB100000'").toInt(),
                 int(left.size()));
    }

    void fileInformation()
    {
        QTemporaryDir dir;
        // The leading dot makes the file hidden, and 1536 bytes gives "1.5 Kb". Permissions are
        // then set to owner-read only so the file reports ReadOnly.
        const QString path = writeFile(dir.filePath(QStringLiteral(".hidden.txt")), QByteArray(1536, 'x'));
        QFile::setPermissions(path, QFileDevice::ReadOwner);
        const TFileInfo info = ::fileInformation(path);
        QCOMPARE(info.DisplayName, QStringLiteral(".hidden.txt"));
        QCOMPARE(info.Size, qint64(1536));
        QCOMPARE(info.SizeText, QStringLiteral("1.5 Kb"));
        QVERIFY(info.Hidden);
        QVERIFY(!info.Directory);
        QVERIFY(!info.TypeName.isEmpty());
        QCOMPARE(info.FileTime, QFileInfo(path).lastModified());
        // The read-only check is skipped when running as the superuser, since that account can
        // write despite the permissions.
        if (::geteuid() != 0) // the superuser may write anything
            QVERIFY(info.ReadOnly);
    }
};

// QTEST_MAIN builds the application and runs each private slot. The moc include is needed because
// the Q_OBJECT class lives in this .cpp.
QTEST_MAIN(TestDocumentStore)
#include "tst_documentstore.moc"

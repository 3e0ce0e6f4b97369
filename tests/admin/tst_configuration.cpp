// The configuration dialog against a real server: its pages, the profile lock, the bounded up/down
// buttons, the program options, the default profile, deleting profiles, and closing.
#include "configfixture.h"

#include "admin/configinvoiceoptions.h"
#include "admin/configprofilepages.h"
#include "admin/configprogramoptions.h"
#include "admin/configuration.h"
#include "admin/configwidgets.h"
#include "billing/invoicetitles.h"
#include "clients/frmincrementalsearch.h"
#include "core/settings.h"
#include "data/errortranslation.h"
#include "main/docksite.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Tests the configuration dialog against a real server through a fresh ConfigOffice made in init
// and dropped in cleanup. shown opens the dialog on one page, and profile gives the OfficeInfo
// dataset that the General, Header and Footer pages edit. Questions and errors go to a
// ScriptedInteraction, whose recorded texts the tests compare and whose answers they set in
// advance. SecondUser opens a second connection, so that row locks can be checked by having it try
// to edit the same rows. Results are read back from the database, from Settings or from the main
// window.
const QString deleteQuestion = QStringLiteral("Are you sure you wish to delete this item?");

// Returns the texts of every question and message recorded so far, in order.
QStringList asked(ScriptedInteraction &ui)
{
    return ui.texts();
}

} // namespace

class TestConfiguration : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ConfigOffice> m_office;
    ConfigOffice &office() { return *m_office; }
    // Shows the dialog before choosing the page. The tests rely on showing a page of the profile
    // to start editing the profile.
    TConfig &shown(TConfig::Page page)
    {
        TConfig &config = configurationDialog(*office().main);
        config.show();
        config.showPage(page);
        return config;
    }
    Dataset &profile() { return office().data.OfficeInfo; }

private slots:
    void init() { m_office = std::make_unique<ConfigOffice>(); }
    void cleanup() { m_office.reset(); }

    void pagesShowTheirTitles_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("selector");
        QTest::addColumn<QString>("title");
        // Each row gives the page, the text of its item in the PageSelector tree, and the title
        // shown above it. The two texts differ for some pages, for example "General" and "General
        // Setup".
        QTest::newRow("options") << int(TConfig::ProgramOptions) << "Program Options"
                                 << "Program Options";
        QTest::newRow("certifications") << int(TConfig::Certifications) << "Ceritfication Setup"
                                        << "Certifications";
        QTest::newRow("invoice options") << int(TConfig::InvoiceOptions) << "Invoice Options"
                                         << "Invoice Options";
        QTest::newRow("invoice types") << int(TConfig::InvoiceTypes) << "Invoice Types"
                                       << "Invoice Types";
        QTest::newRow("disbursements") << int(TConfig::Disbursements) << "Disbursements"
                                       << "Disbursements";
        QTest::newRow("profiles") << int(TConfig::ProfileSetup) << "Profile Setup"
                                  << "Profile Setup";
        QTest::newRow("general") << int(TConfig::General) << "General"
                                 << "General Setup";
        QTest::newRow("header") << int(TConfig::Header) << "Header"
                                << "Header";
        QTest::newRow("footer") << int(TConfig::Footer) << "Footer"
                                << "Footer";
        QTest::newRow("time types") << int(TConfig::TimeTypes) << "Time Types"
                                    << "Time Types";
    }

    void pagesShowTheirTitles()
    {
        QFETCH(int, page);
        QFETCH(QString, selector);
        QFETCH(QString, title);
        TConfig &config = shown(TConfig::Page(page));
        QCOMPARE(config.windowTitle(), QStringLiteral("Configuration"));
        QCOMPARE(config.size(), QSize(780, 525));
        auto *tree = config.findChild<QTreeWidget *>(QStringLiteral("PageSelector"));
        QCOMPARE(tree->currentItem()->text(0), selector);
        // The page's number equals its top-level row in the tree, so the enum order must follow
        // the tree's order.
        QCOMPARE(tree->indexOfTopLevelItem(tree->currentItem()), page);
        QCOMPARE(config.shownTitle(), title);
        // The page stays from one opening to the next.
        config.reject();
        config.show();
        QCOMPARE(int(config.currentPage()), page);
    }

    // ---- General page: the profile's values and their bounded buttons

    void upDownButtonsStayWithinBounds_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("clicks"); // positive: up, negative: down
        QTest::addColumn<int>("expected");
        QTest::newRow("increment 0 down") << "BILLINGINCREMENT" << 0 << -1 << 0;
        // Starting at 58, five up clicks give 59, 60, then three clicks that leave 60.
        QTest::newRow("increment up stops at 60") << "BILLINGINCREMENT" << 58 << 5 << 60;
        QTest::newRow("increment down") << "BILLINGINCREMENT" << 6 << -2 << 4;
        QTest::newRow("G.S.T. up stops at 100") << "GST" << 99 << 3 << 100;
        QTest::newRow("G.S.T. down stops at 0") << "GST" << 2 << -5 << 0;
        QTest::newRow("R.S.T. up stops at 100") << "PST" << 97 << 9 << 100;
        QTest::newRow("R.S.T. down stops at 0") << "PST" << 1 << -2 << 0;
        QTest::newRow("margin up stops at 500") << "TOPMARGIN" << 499 << 4 << 500;
        QTest::newRow("margin down stops at 0") << "TOPMARGIN" << 3 << -7 << 0;
    }

    void upDownButtonsStayWithinBounds()
    {
        QFETCH(QString, column);
        QFETCH(int, start);
        QFETCH(int, clicks);
        QFETCH(int, expected);
        // The start value is written behind the dataset's back; refresh loads it before the dialog
        // opens.
        office().tdb.exec(QStringLiteral("UPDATE PROFILES SET %1 = %2 WHERE PROF_NUM = 1").arg(column).arg(start));
        profile().refresh();
        TConfig &config = shown(TConfig::General);
        // Showing the General page has already put the profile into Edit, so the clicks below
        // change the dataset at once.
        QCOMPARE(profile().state(), Dataset::State::Edit);
        TUpDown *buttons = config.general().upDown(column);
        QVERIFY(buttons);
        for (int i = 0; i < qAbs(clicks); ++i)
            (clicks > 0 ? buttons->upButton() : buttons->downButton())->click();
        QCOMPARE(profile().value(column).toInt(), expected);
        QCOMPARE(config.general().findChild<QLineEdit *>(column)->text(), QString::number(expected));
        config.accept();
        // A billing increment of 0 stays 0 in the dialog but is stored as 1. For example, the
        // "increment 0 down" row shows 0 and reads back 1.
        const int stored = expected == 0 && column == QLatin1String("BILLINGINCREMENT") ? 1 : expected;
        QCOMPARE(office().select(QStringLiteral("SELECT %1 FROM PROFILES WHERE PROF_NUM = 1").arg(column)).toInt(),
                 stored);
    }

    void billingIncrementTypedIsStoredSensibly_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("stored");
        QTest::newRow("zero") << "0" << 1;
        QTest::newRow("empty") << "" << 1;
        QTest::newRow("negative") << "-15" << 1;
        QTest::newRow("fifteen") << "15" << 15;
    }

    void billingIncrementTypedIsStoredSensibly()
    {
        QFETCH(QString, typed);
        QFETCH(int, stored);
        TConfig &config = shown(TConfig::General);
        auto *edit = config.general().findChild<QLineEdit *>(QStringLiteral("BILLINGINCREMENT"));
        // As pasted: typed key by key, "-" alone would be refused as a number on its own.
        edit->setText(typed);
        emit edit->textEdited(typed);
        config.accept();
        QVERIFY(!config.isVisible());
        QCOMPARE(office().select(QStringLiteral("SELECT BILLINGINCREMENT FROM PROFILES WHERE PROF_NUM = 1")).toInt(),
                 stored);
    }

    // ---- the profile lock

    void profileLockedByAnotherUserGreysThePage_data()
    {
        QTest::addColumn<int>("page");
        QTest::newRow("General") << int(TConfig::General);
        QTest::newRow("Header") << int(TConfig::Header);
        QTest::newRow("Footer") << int(TConfig::Footer);
    }

    void profileLockedByAnotherUserGreysThePage()
    {
        QFETCH(int, page);
        SecondUser other(office().tdb);
        other.data.OfficeInfo.edit();

        TConfig &config = shown(TConfig::Page(page));
        // Showing a page of the profile while another connection holds its row reports the
        // conflict once. The profile then stays in Browse.
        QCOMPARE(asked(office().ask()), QStringList{QStringLiteral("Error: ") + DocketErrors::profileLockConflict});
        QCOMPARE(profile().state(), Dataset::State::Browse);
        TConfigProfileLockPage &lockPage = page == TConfig::General  ? config.general()
                                           : page == TConfig::Header ? config.header()
                                                                     : config.footer();
        QVERIFY(!lockPage.lockedFields().isEmpty());
        for (QWidget *field : lockPage.lockedFields())
            QVERIFY2(!field->isEnabled(), qPrintable(field->objectName()));

        // The rest of the dialog stays usable.
        config.showPage(TConfig::InvoiceTypes);
        // The Invoice Types page still makes a new client type while the profile is locked
        // elsewhere.
        office().commands().AcClientTypeNew->trigger();
        QCOMPARE(office().data.ClientType.state(), Dataset::State::Insert);
        office().commands().AcClientTypeCancel->trigger();

        // Once the other user lets go, showing the page locks the profile here.
        other.data.OfficeInfo.cancel();
        office().ask().clear();
        // Showing the page again retries the lock. It succeeds without any message and enables the
        // fields.
        config.showPage(TConfig::Page(page));
        QCOMPARE(profile().state(), Dataset::State::Edit);
        for (QWidget *field : lockPage.lockedFields())
            QVERIFY(field->isEnabled());
        QVERIFY(asked(office().ask()).isEmpty());
        config.reject();
    }

    void profileStaysLockedUntilPostedOrCancelled()
    {
        TConfig &config = shown(TConfig::Header);
        QCOMPARE(profile().state(), Dataset::State::Edit);
        // Moving to a page that does not edit the profile keeps the profile in Edit.
        config.showPage(TConfig::TimeTypes);
        // Still held: the other user cannot start editing it.
        SecondUser other(office().tdb);
        // The other user's edit throws while this dialog holds the row. After accept posts the
        // change, the same edit succeeds, which shows the lock went with the post.
        QVERIFY_THROWS_EXCEPTION(db::Error, other.data.OfficeInfo.edit());
        QTest::keyClicks(config.header().findChild<QPlainTextEdit *>(QStringLiteral("LAWOFFICEINFO")), "Suite 5");
        config.accept();
        QCOMPARE(office().select(QStringLiteral("SELECT LAWOFFICEINFO FROM PROFILES WHERE PROF_NUM = 1")).toString(),
                 QStringLiteral("Suite 5"));
        other.data.OfficeInfo.edit();
        other.data.OfficeInfo.cancel();
    }

    void choosingAnotherProfileLocksThatOne()
    {
        TConfig &config = shown(TConfig::General);
        QCOMPARE(profile().value(QStringLiteral("PROF_NUM")).toInt(), 1);
        auto *combo = config.findChild<QComboBox *>(QStringLiteral("ActiveProfile"));
        QCOMPARE(combo->count(), 3);
        QCOMPARE(combo->currentText(), QStringLiteral("Main"));
        // activated is emitted directly because setCurrentIndex alone would not emit it, and the
        // dialog acts on activation.
        emit combo->activated(1);
        QCOMPARE(profile().value(QStringLiteral("PROF_NUM")).toInt(), 2);
        // QTRY_COMPARE processes events until the state matches, because the profile may enter
        // Edit only after queued events run.
        QTRY_COMPARE(profile().state(), Dataset::State::Edit);
        QCOMPARE(profile().value(QStringLiteral("PNAME")).toString(), QStringLiteral("Branch"));
        config.reject();
    }

    // ---- closing

    void okPostsTheProfileAndCancelDiscardsIt_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("OK") << true;
        QTest::newRow("Cancel") << false;
    }

    void okPostsTheProfileAndCancelDiscardsIt()
    {
        QFETCH(bool, ok);
        TConfig &config = shown(TConfig::General);
        QTest::keyClicks(config.general().findChild<QLineEdit *>(QStringLiteral("LAWYERNAME")), "A. Counsel");
        // Either way the profile returns to Browse. Cancel leaves LAWYERNAME NULL, read back as an
        // invalid QVariant.
        ok ? config.accept() : config.reject();
        QVERIFY(!config.isVisible());
        QCOMPARE(profile().state(), Dataset::State::Browse);
        QCOMPARE(office().select(QStringLiteral("SELECT LAWYERNAME FROM PROFILES WHERE PROF_NUM = 1")),
                 ok ? QVariant(QStringLiteral("A. Counsel")) : QVariant());
    }

    void okKeepsTheDialogOpenWhenTheProfileIsRefused()
    {
        TConfig &config = shown(TConfig::ProfileSetup);
        office().commands().AcNewOffProf->trigger();
        QCOMPARE(profile().state(), Dataset::State::Insert);
        // A new profile with no name is refused on post. The dialog then stays open, with the
        // insert still pending and the refusal shown as a single message.
        config.accept();
        QVERIFY(config.isVisible());
        QCOMPARE(asked(office().ask()),
                 QStringList{QStringLiteral("The field \"Profile Name\" must have a value. Post aborted.")});
        QCOMPARE(profile().state(), Dataset::State::Insert);
        config.reject();
        // Three profiles before and after: the rejected insert added none.
        QCOMPARE(office().count(QStringLiteral("SELECT COUNT(*) FROM PROFILES")), 3);
    }

    // Every list's pending edit goes when the dialog closes, whichever way, and so does its lock.
    void closingCancelsPendingEdits_data()
    {
        QTest::addColumn<QString>("dataset");
        QTest::addColumn<bool>("ok");
        // Each dataset gets an OK row and a Cancel row, since both ways of closing must end the
        // edit.
        for (const char *name : {"ClientType", "WCategories", "Certification", "DCategories", "DForCats", "WorkType"}) {
            QTest::addRow("%s OK", name) << QString::fromLatin1(name) << true;
            QTest::addRow("%s Cancel", name) << QString::fromLatin1(name) << false;
        }
    }

    void closingCancelsPendingEdits()
    {
        QFETCH(QString, dataset);
        QFETCH(bool, ok);
        TDataAcc &data = office().data;
        Dataset *ds = nullptr;
        // The dataset is found by its name among the data module's shared datasets; if none
        // matches, the test fails at the next check.
        for (Dataset *d : data.sharedDatasets())
            if (d->name() == dataset)
                ds = d;
        QVERIFY(ds);
        TConfig &config = shown(TConfig::ProgramOptions);
        ds->edit();
        ok ? config.accept() : config.reject();
        QVERIFY(!config.isVisible());
        QCOMPARE(ds->state(), Dataset::State::Browse);
        // The row lock went with the edit.
        SecondUser other(office().tdb);
        // This edit would throw if the closed dialog still held the row, so success here shows the
        // lock is gone.
        for (Dataset *d : other.data.sharedDatasets())
            if (d->name() == dataset) {
                d->edit();
                d->cancel();
            }
    }

    // ---- Invoice Options

    void titleTableIsStoredHoweverTheDialogCloses_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("OK") << true;
        QTest::newRow("Cancel") << false;
    }

    void titleTableIsStoredHoweverTheDialogCloses()
    {
        QFETCH(bool, ok);
        TConfig &config = shown(TConfig::InvoiceOptions);
        TConfigInvoiceOptionsPage &page = config.invoiceOptions();
        QCOMPARE(page.table()->rowCount(), 15);
        // The defaults number the rows: row 0 starts with "1" and row 15's second column holds
        // "15".
        QCOMPARE(page.table()->item(0, 0)->text(), QStringLiteral("1"));
        QCOMPARE(page.table()->item(14, 1)->text(), QStringLiteral("15"));
        QVERIFY(page.useLetterHead()->isChecked());
        page.table()->item(2, 0)->setText(QStringLiteral("Time column"));
        page.table()->item(2, 1)->setText(QStringLiteral("Hours"));
        page.useLetterHead()->setChecked(false);
        ok ? config.accept() : config.reject();
        Settings settings;
        // The settings keys count from 1, so table row 2 is written under Titles(3) and Values(3).
        // Values(4) keeps its default "4" from row 3.
        QCOMPARE(settings.read(keys::Docket::Titles(3)), QStringLiteral("Time column"));
        QCOMPARE(settings.read(keys::Docket::Values(3)), QStringLiteral("Hours"));
        QCOMPARE(settings.read(keys::Docket::Values(4)), QStringLiteral("4"));
        // These values are read after OK and after Cancel alike, so the page writes its table
        // however the dialog closes.
        QCOMPARE(settings.read(keys::Docket::UseLetterHead), false);
    }

    void titleTableFollowsTheStoreAndItsButtons()
    {
        TConfig &config = shown(TConfig::InvoiceOptions);
        // The page reference is kept across the reject and the next show and used again.
        TConfigInvoiceOptionsPage &page = config.invoiceOptions();
        config.reject();
        // Written meanwhile by the Invoice Options dialog: the next opening shows it.
        TInvoiceTitles stored = TInvoiceTitles::load();
        stored.rows[0].title = QStringLiteral("Date");
        stored.save();
        config.show();
        // The text saved to rows[0].title appears in column 1 of row 0 when the dialog is shown
        // again.
        QCOMPARE(page.table()->item(0, 1)->text(), QStringLiteral("Date"));

        page.table()->item(0, 1)->setText(QStringLiteral("Typed"));
        // loadDefaults replaces the typed text with the stored one. saveAsDefault then writes
        // column 1 of row 0 under Values(1).
        page.loadDefaults()->click();
        QCOMPARE(page.table()->item(0, 1)->text(), QStringLiteral("Date"));
        page.table()->item(0, 1)->setText(QStringLiteral("Saved"));
        page.saveAsDefault()->click();
        QCOMPARE(Settings().read(keys::Docket::Values(1)), QStringLiteral("Saved"));
        config.reject();
    }

    // ---- Program Options

    void untickingTheTrayShowsTheTaskbarButton()
    {
        Settings().write(keys::FormState::HideTask, true);
        office().main->show();
        QVERIFY(office().main->taskbarButtonHidden());
        TConfig &config = shown(TConfig::ProgramOptions);
        TConfigProgramOptionsPage &options = config.programOptions();
        QVERIFY(options.showInTray()->isChecked());
        QVERIFY(options.hideTaskbar()->isChecked());
        QVERIFY(options.hideTaskbar()->isEnabled());

        // Unticking the tray takes effect at once, before the dialog closes. The tray icon goes,
        // the hide-taskbar box is unticked and disabled, the taskbar button returns, and HideTask
        // is stored as false.
        options.showInTray()->click();
        QVERIFY(!office().main->trayIconActive());
        QVERIFY(!options.hideTaskbar()->isChecked());
        QVERIFY(!options.hideTaskbar()->isEnabled());
        QVERIFY(!office().main->taskbarButtonHidden());
        QVERIFY(office().main->isVisible());
        QCOMPARE(Settings().read(keys::FormState::HideTask), false);

        options.showInTray()->click();
        QVERIFY(office().main->trayIconActive());
        QVERIFY(options.hideTaskbar()->isEnabled());
        // Hide-taskbar can be ticked again only after the tray is back, and ticking it stores
        // HideTask as true.
        options.hideTaskbar()->click();
        QVERIFY(office().main->taskbarButtonHidden());
        QVERIFY(office().main->isVisible());
        QCOMPARE(Settings().read(keys::FormState::HideTask), true);
        config.reject();
    }

    void choosingASortOrderAppliesIt()
    {
        QList<int> applied;
        // The hook records each sort index the window applies. Showing the window applies the
        // stored index 0 once.
        office().main->hooks().applyClientSort = [&applied](int index) { applied << index; };
        office().main->show();
        QCOMPARE(applied, QList<int>{0});
        applied.clear();
        TConfig &config = shown(TConfig::ProgramOptions);
        QComboBox *sort = config.programOptions().sortField();
        QCOMPARE(sort->count(), 6);
        QCOMPARE(sort->itemText(1), QStringLiteral("Given Name"));
        QCOMPARE(sort->currentIndex(), 0);
        sort->setCurrentIndex(1);
        // Activating index 1 applies it straight away, without waiting for the dialog to close.
        emit sort->activated(1);
        QCOMPARE(applied, QList<int>{1});
        QCOMPARE(office().main->clientSortField(), 1);
        config.reject();
        // Stored with the window's state when it closes, shown again next time.
        office().main->close();
        QCOMPARE(Settings().read(keys::ClientSortField), 1);
        config.show();
        config.showPage(TConfig::ProgramOptions);
        QCOMPARE(sort->currentIndex(), 1);
        config.reject();
    }

    // Picked in the dialog, the order reaches the client list and the incremental-search panel.
    void givenNameSortsTheClientListByFirstName()
    {
        m_office = std::make_unique<ConfigOffice>(QString::fromLatin1(officeSeed), ConfigOffice::WithClients);
        // Zoe Adams would come first by surname, so her place after Jane and John shows the order
        // follows first names.
        office().tdb.exec(QStringLiteral("INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTLASTNAME, "
                                         "CONTACTFIRSTNAME) VALUES (1, 'ADZO100000', 'Adams', 'Zoe')"));
        office().main->show();
        TConfig &config = shown(TConfig::ProgramOptions);
        QComboBox *sort = config.programOptions().sortField();
        sort->setCurrentIndex(1);
        emit sort->activated(1);
        config.reject();

        Dataset &clients = office().data.Client;
        QStringList firstNames;
        // The loop stops at the last row itself, so it does not depend on what next() does there.
        for (clients.first(); clients.hasCurrentRow(); clients.next()) {
            firstNames << clients.value(QStringLiteral("CONTACTFIRSTNAME")).toString();
            if (clients.isLastRow())
                break;
        }
        QCOMPARE(firstNames, (QStringList{"Jane", "John", "Zoe"}));
        QCOMPARE(office().main->aqIncrementalSearch->windowTitle(), QStringLiteral("Incremental Search Given Name"));
        QCOMPARE(office().main->clientSortField(), 1);
    }

    // The incremental-search panel's "Settings" opens the dialog; closed, it is back on its first page.
    void incrementalSearchSettingsReturnToTheFirstPage()
    {
        m_office = std::make_unique<ConfigOffice>(QString::fromLatin1(officeSeed), ConfigOffice::WithClients);
        office().main->show();
        TConfig &config = shown(TConfig::TimeTypes);
        config.reject();
        auto *panel = office().main->aqIncrementalSearch->findChild<TDFrmIncrementalSearch *>();
        QVERIFY(panel);

        // PageCount is no real page, so if the script never ran, the comparison below fails.
        TConfig::Page shownPage = TConfig::PageCount;
        DialogScript script;
        script.when([&] { return config.isVisible(); },
                    [&] {
                        shownPage = config.currentPage();
                        config.reject();
                    });
        // The script waits until the dialog is visible, records its page and rejects it. The check
        // afterwards shows that closing it put the dialog back on Program Options.
        panel->Settings->click();
        QVERIFY(script.finished());
        QCOMPARE(shownPage, TConfig::TimeTypes);
        QCOMPARE(config.currentPage(), TConfig::ProgramOptions);
        QCOMPARE(config.shownTitle(), QStringLiteral("Program Options"));
    }

    // ---- Profile Setup

    void setAsDefaultMakesTheProfileCurrentAfterTheNextLogin()
    {
        TConfig &config = shown(TConfig::ProfileSetup);
        office().makeProfileCurrent(2);
        // setAsDefault stores the current profile's number in Settings.
        config.profileSetup().setAsDefault()->click();
        QCOMPARE(Settings().read(keys::ProfileNum), 2);
        config.accept();

        // A new data module stands for the next login: connecting its queries opens the stored
        // profile 2.
        TDataAcc restarted;
        restarted.DocketDB().connect(office().tdb.sysdba());
        restarted.ConnectQueries();
        QCOMPARE(restarted.OfficeInfo.value(QStringLiteral("PROF_NUM")).toInt(), 2);
        restarted.DisconnectAll();
    }

    void deletingAProfile_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("deleted");
        // Profile 1 has the two seeded clients, so deleting it is refused with one error and no
        // question asked. The client count below stays 2 in every row.
        QTest::newRow("with clients") << 1 << int(Interaction::Ok)
                                      << QStringList{"Error: The profile \"Main\" cannot be deleted: it still has 2 "
                                                     "clients. Delete its clients first."}
                                      << false;
        // Profile 2 has no clients, so the question is asked and the answer decides whether the
        // profile goes.
        QTest::newRow("empty, OK") << 2 << int(Interaction::Ok) << QStringList{deleteQuestion} << true;
        QTest::newRow("empty, Cancel") << 2 << int(Interaction::Cancel) << QStringList{deleteQuestion} << false;
    }

    void deletingAProfile()
    {
        QFETCH(int, number);
        QFETCH(int, answer);
        QFETCH(QStringList, texts);
        QFETCH(bool, deleted);
        TConfig &config = shown(TConfig::ProfileSetup);
        office().makeProfileCurrent(number);
        office().ask().answer(Interaction::Button(answer));
        office().commands().AcOffDelete->trigger();
        QCOMPARE(asked(office().ask()), texts);
        QCOMPARE(office().count(QStringLiteral("SELECT COUNT(*) FROM PROFILES WHERE PROF_NUM = %1").arg(number)),
                 deleted ? 0 : 1);
        QCOMPARE(office().count(QStringLiteral("SELECT COUNT(*) FROM CLIENTS")), 2);
        config.reject();
    }

    void deletingACategoryOrCertificationAsksFirst_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("left");
        // Each row names the delete action to trigger, the table to count, the prepared answer and
        // the rows left afterwards: OK removes one row and Cancel leaves the count as it was.
        QTest::newRow("time category, Cancel") << "AcWorkCatDelete"
                                               << "WORKTYPECATEGORIES" << int(Interaction::Cancel) << 2;
        QTest::newRow("time category, OK") << "AcWorkCatDelete"
                                           << "WORKTYPECATEGORIES" << int(Interaction::Ok) << 1;
        QTest::newRow("certification, Cancel") << "Ac_DeleteCertification"
                                               << "CERTIFICATION" << int(Interaction::Cancel) << 1;
        QTest::newRow("certification, OK") << "Ac_DeleteCertification"
                                           << "CERTIFICATION" << int(Interaction::Ok) << 0;
    }

    void deletingACategoryOrCertificationAsksFirst()
    {
        QFETCH(QString, family);
        QFETCH(QString, table);
        QFETCH(int, answer);
        QFETCH(int, left);
        TConfig &config = shown(TConfig::TimeTypes);
        office().ask().answer(Interaction::Button(answer));
        // The action is looked up by its name, so a renamed action makes find fail.
        office().commands().find(family)->trigger();
        QCOMPARE(asked(office().ask()), QStringList{deleteQuestion});
        QCOMPARE(office().count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), left);
        config.reject();
    }
};

QTEST_MAIN(TestConfiguration)
#include "tst_configuration.moc"

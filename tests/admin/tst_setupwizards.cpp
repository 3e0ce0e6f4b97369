// The setup wizard and the four small wizards against a real server: pages, the rows their pages
// insert and post, the category pages, the setup wizard's refusals and `firstrun`.
#include "configfixture.h"

#include "admin/disbursementwizard.h"
#include "admin/dockettypewizard.h"
#include "admin/profilewizard.h"
#include "admin/timetypewizard.h"
#include "admin/wizard1.h"
#include "core/settings.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QtTest>

namespace {

// Searches only the current page, so a field with the same name on another page is not found; on a
// miss it warns with the page number and returns null.
template <typename W = QLineEdit> W *box(TWizardFrame &wizard, const QString &name)
{
    W *w = wizard.page(wizard.currentPage())->findChild<W *>(name);
    if (!w)
        qWarning("no box %s on page %d", qPrintable(name), wizard.currentPage());
    return w;
}

// Clears the field with select-all and Delete, then types the text key by key, so the edit reacts
// as it would to a user. A failed check here returns only from this helper, and the test is
// already marked failed.
void type(TWizardFrame &wizard, const QString &name, const QString &text)
{
    QLineEdit *edit = box(wizard, name);
    QVERIFY(edit);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// Moves on by clicking Next, so the checks a page runs on leaving happen as for a user; a refused
// move leaves currentPage unchanged, which the tests compare afterwards.
void next(TWizardFrame &wizard)
{
    wizard.nextButton()->click();
}

// Picks a row of the category list on the current page by its text.
void pickCategory(TWizardFrame &wizard, const QString &name)
{
    auto *list = box<QListView>(wizard, QStringLiteral("categoryList"));
    QVERIFY(list);
    // Searches column 0 from row 0 for the first display text starting with the name, with at most
    // one hit.
    const QModelIndexList found =
        list->model()->match(list->model()->index(0, 0), Qt::DisplayRole, name, 1, Qt::MatchStartsWith);
    QVERIFY2(!found.isEmpty(), qPrintable(name));
    // Selects the row by setting the view's current index, without a mouse click.
    list->setCurrentIndex(found.first());
}

// 120 'x' characters; the tests use it where a name is refused as too long, with a message
// starting with "Error: ".
const QString longName = QString(120, QLatin1Char('x'));

} // namespace

class TestSetupWizards : public QObject {
    Q_OBJECT

private:
    // Each test makes its own office, and cleanup destroys it, so no rows or dataset states carry
    // over to the next test.
    std::unique_ptr<ConfigOffice> m_office;
    ConfigOffice &office() { return *m_office; }
    // The texts of the messages shown so far, in the order they were asked.
    QStringList asked() { return office().ask().texts(); }

private slots:
    // Runs after every test function, including one that failed part way.
    void cleanup() { m_office.reset(); }

    // ---- the setup wizard on a new office

    void firstRunOnAnEmptyDatabase()
    {
        m_office = std::make_unique<ConfigOffice>(QString());
        Settings().write(keys::firstrun, true);
        TStartWiz &setup = setupWizard(*office().main);
        Tprofwizard &profiles = profileWizard(*office().main);
        QVERIFY(!setup.isVisible());

        // Steps run one at a time from the script's timer and in order: each waits for its wizard
        // to be visible, because a modal wizard blocks the code that opened it.
        DialogScript script;
        script
            .when([&] { return setup.isVisible(); },
                  [&] {
                      QCOMPARE(setup.windowTitle(), QStringLiteral("Welcome to BRM2006"));
                      QCOMPARE(setup.shownTitle(), QStringLiteral("Welcome"));
                      QCOMPARE(setup.startButton()->text(), QStringLiteral("To &Start Page"));
                      next(setup);
                      QCOMPARE(setup.currentPage(), int(TStartWiz::Profile));
                      next(setup);                   // refused: no profile
                      setup.cancelButton()->click(); // refused: no profile
                      QVERIFY(setup.isVisible());
                      QCOMPARE(setup.currentPage(), int(TStartWiz::Profile));
                      // The step's button runs the profile wizard (modal: started after this step).
                      auto *run = setup.page(TStartWiz::Profile)->findChild<QToolButton *>("AcProfileWizardButton");
                      // The zero-delay click lets this step return first; clicked directly, the
                      // profile wizard's modal loop would run inside this step, and the script's
                      // running flag would stop the next step from firing.
                      QTimer::singleShot(0, run, &QToolButton::click);
                  })
            .when([&] { return profiles.isVisible(); },
                  [&] {
                      // The first Next leaves the getting-started page; the profile name field is
                      // on the details page.
                      next(profiles);
                      type(profiles, "PNAME", "Main Office");
                      next(profiles);
                      QCOMPARE(profiles.currentPage(), int(Tprofwizard::Finish));
                      profiles.finishButton()->click();
                  })
            .when([&] { return !profiles.isVisible(); },
                  [&] {
                      next(setup);
                      QCOMPARE(setup.currentPage(), int(TStartWiz::TimeTypes));
                      next(setup); // refused: no time type category
                      QCOMPARE(setup.currentPage(), int(TStartWiz::TimeTypes));
                      setup.cancelButton()->click();
                  });
        // Showing the main window while firstrun is set opens the setup wizard; QTRY_VERIFY then
        // spins the event loop, which drives the script's timer.
        office().main->show();
        QTRY_VERIFY(script.finished());
        QTRY_VERIFY(!setup.isVisible());

        // One message for Next with no profile, one for Cancel with no profile, and one for Next
        // with no time type category, in that order.
        QCOMPARE(asked(),
                 (QStringList{TStartWiz::noProfilesText, TStartWiz::cannotCloseText, TStartWiz::noTimeTypesText}));
        QCOMPARE(office().count("SELECT COUNT(*) FROM PROFILES WHERE PNAME = 'Main Office'"), 1);
        // Cancelling on the time types page still clears firstrun, after a profile was made.
        QCOMPARE(Settings().read(keys::firstrun), false);

        // After a successful close it no longer opens by itself.
        TMainInterface again;
        again.bindData(office().data);
        installConfiguration(again, office().data);
        again.show();
        // The wait gives the new window's first-show handling time to run; with no TStartWiz
        // child, the setup wizard was never created.
        QTest::qWait(50);
        QVERIFY(!again.findChild<TStartWiz *>());
    }

    void setDefaultForThisMachineStoresTheChosenNumber()
    {
        m_office = std::make_unique<ConfigOffice>();
        TStartWiz &setup = setupWizard(*office().main);
        setup.show();
        next(setup);
        auto *profiles = box<QComboBox>(setup, QStringLiteral("profileList"));
        QVERIFY(profiles);
        // "Seventh" is at list position 2, but the number stored below is 7, so the button stores
        // the profile's number, not its position.
        const int seventh = profiles->findText(QStringLiteral("Seventh"));
        QCOMPARE(seventh, 2);
        // The signal is emitted directly because setting the combo's index in code would not emit
        // activated, which is what a user pick sends.
        emit profiles->activated(seventh);
        box<QPushButton>(setup, QStringLiteral("setDefaultButton"))->click();
        QCOMPARE(Settings().read(keys::ProfileNum), 7);
        // Choosing another profile does not store it; with its time types the wizard walks on.
        emit profiles->activated(profiles->findText(QStringLiteral("Main")));
        // With the chosen profile's time types in place, four Next clicks reach Complete with no
        // refusal.
        for (int i = 0; i < 4; ++i)
            next(setup);
        QCOMPARE(setup.currentPage(), int(TStartWiz::Complete));
        QVERIFY(asked().isEmpty());
        // Still 7: only the set-default button writes the machine default.
        QCOMPARE(Settings().read(keys::ProfileNum), 7);
        setup.finishButton()->click();
        QVERIFY(!setup.isVisible());
    }

    // ---- profile wizard

    void profileWizardBackAndForwardCreatesTwoProfiles()
    {
        m_office = std::make_unique<ConfigOffice>(QString());
        Tprofwizard &wizard = profileWizard(*office().main);
        wizard.show();
        QCOMPARE(wizard.currentPage(), int(Tprofwizard::GettingStarted));
        QCOMPARE(wizard.shownSubtitle(), QStringLiteral("Getting Started"));
        next(wizard);
        QCOMPARE(wizard.shownSubtitle(), QStringLiteral("Enter Details"));
        // Leaving Getting Started opens a new profile row in Insert, which the page shows with GST
        // 6 and a billing increment of 6.
        QCOMPARE(office().data.OfficeInfo.state(), Dataset::State::Insert);
        QCOMPARE(box<QSpinBox>(wizard, "GST")->value(), 6);
        QCOMPARE(box(wizard, "BILLINGINCREMENT")->text(), QStringLiteral("6"));
        type(wizard, "PNAME", "North");
        next(wizard);
        QCOMPARE(wizard.shownTitle(), QStringLiteral("Profile Creation Successful"));
        // Back from the success page opens another new row instead of editing North, so the second
        // pass makes a second profile.
        wizard.backButton()->click();
        QCOMPARE(office().data.OfficeInfo.state(), Dataset::State::Insert);
        type(wizard, "PNAME", "South");
        type(wizard, "BILLINGINCREMENT", "0");
        next(wizard);
        wizard.finishButton()->click();
        QVERIFY(!wizard.isVisible());
        QCOMPARE(office().count("SELECT COUNT(*) FROM PROFILES"), 2);
        // Typed as 0, the billing increment is stored as 1; count gives the query's first value,
        // as the DISCOUNT check below also shows.
        QCOMPARE(office().count("SELECT BILLINGINCREMENT FROM PROFILES WHERE PNAME = 'South'"), 1);
        QVERIFY(asked().isEmpty());

        // Shown again, it starts at its first page.
        wizard.show();
        // Shown again after finishing, the wizard starts over at its first page.
        QCOMPARE(wizard.currentPage(), int(Tprofwizard::GettingStarted));
    }

    void profileWizardKeepsTheUserUntilTheRowIsValid()
    {
        m_office = std::make_unique<ConfigOffice>(QString());
        Tprofwizard &wizard = profileWizard(*office().main);
        wizard.show();
        next(wizard);
        // Refused because the profile name is empty, and the post's message is shown; the page
        // stays on Enter Details.
        next(wizard);
        QCOMPARE(wizard.currentPage(), int(Tprofwizard::EnterDetails));
        QCOMPARE(asked(), QStringList{"The field \"Profile Name\" must have a value. Post aborted."});
        // Back is held as well while the row cannot post.
        wizard.backButton()->click();
        QCOMPARE(wizard.currentPage(), int(Tprofwizard::EnterDetails));
        // Cancel drops the row being typed.
        type(wizard, "PNAME", "Unfinished");
        // Cancel drops the insert: the dataset returns to Browse and nothing reaches the table.
        wizard.cancelButton()->click();
        QVERIFY(!wizard.isVisible());
        QCOMPARE(office().data.OfficeInfo.state(), Dataset::State::Browse);
        QCOMPARE(office().count("SELECT COUNT(*) FROM PROFILES"), 0);
    }

    // ---- invoice type wizard

    void invoiceTypeGoesIntoTheChosenProfile()
    {
        m_office = std::make_unique<ConfigOffice>();
        Tdocktypewizard &wizard = invoiceTypeWizard(*office().main);
        wizard.show();
        next(wizard);
        QCOMPARE(wizard.shownTitle(), QStringLiteral("Select a Profile"));
        auto *profiles = box<QComboBox>(wizard, QStringLiteral("ActiveProfile"));
        // "Branch" is profile number 2, which the query below checks through PROF_NUM.
        emit profiles->activated(profiles->findText(QStringLiteral("Branch")));
        next(wizard);
        type(wizard, "CLIENTTYPE", "Estates");
        box<QSpinBox>(wizard, "DISCOUNT")->setValue(5);
        next(wizard);
        QCOMPARE(wizard.shownTitle(), QStringLiteral("Invoice Type Creation Successful"));
        // count gives the stored discount, which shows the row landed in profile 2 with the value
        // set on the spin box.
        QCOMPARE(office().count("SELECT DISCOUNT FROM CLIENTTYPE WHERE PROF_NUM = 2 AND CLIENTTYPE = 'Estates'"), 5);
    }

    // ---- time type and disbursement wizards: category pages

    void timeTypeGoesIntoThePickedCategoryWhenNoneIsTyped()
    {
        m_office = std::make_unique<ConfigOffice>();
        Ttimewizard &wizard = timeTypeWizard(*office().main);
        wizard.show();
        next(wizard);
        next(wizard);
        QCOMPARE(wizard.currentPage(), int(Ttimewizard::CreateCategory));
        // Reaching the create-category page opens a category row in Insert.
        QCOMPARE(office().data.WCategories.state(), Dataset::State::Insert);
        // With the name left empty, the row is dropped rather than posted, and the wizard goes on
        // to pick an existing category.
        next(wizard); // empty: no category
        QCOMPARE(wizard.currentPage(), int(Ttimewizard::SelectCategory));
        QCOMPARE(office().data.WCategories.state(), Dataset::State::Browse);
        pickCategory(wizard, QStringLiteral("Lawyer Time"));
        next(wizard);
        type(wizard, "WORKTYPE", "Research");
        type(wizard, "HOURLYCOST", "185.50");
        next(wizard);
        QCOMPARE(wizard.currentPage(), int(Ttimewizard::Finish));
        // Still the two starting categories: none was added.
        QCOMPARE(office().count("SELECT COUNT(*) FROM WORKTYPECATEGORIES"), 2);
        // TRIM strips the spaces around the stored value, so only the category name itself is
        // compared.
        QCOMPARE(office().select("SELECT TRIM(CATEGORY) FROM WORKTYPE WHERE WORKTYPE = 'Research'").toString(),
                 QStringLiteral("Lawyer Time"));
        // The cast gives fixed text, so the stored two-decimal value is compared exactly as
        // "185.50".
        QCOMPARE(office()
                     .select("SELECT CAST(HOURLYCOST AS VARCHAR(20)) FROM WORKTYPE WHERE WORKTYPE = 'Research'")
                     .toString(),
                 QStringLiteral("185.50"));
        QVERIFY(asked().isEmpty());
    }

    void newCategoryTakesTheNewType()
    {
        m_office = std::make_unique<ConfigOffice>();
        TDisbursementWiz &wizard = disbursementWizard(*office().main);
        wizard.show();
        next(wizard);
        next(wizard);
        // The leading spaces are kept: the name is stored with them.
        type(wizard, "CATEGORY", "  Travel");
        next(wizard);
        // Once the category is posted the wizard moves to the select page, and Next there uses the
        // category just made.
        QCOMPARE(wizard.currentPage(), int(TDisbursementWiz::SelectCategory));
        next(wizard);
        type(wizard, "NAME", "Mileage");
        type(wizard, "COST", "0.55");
        next(wizard);
        QCOMPARE(wizard.currentPage(), int(TDisbursementWiz::Finish));
        QCOMPARE(office().select("SELECT CATEGORY FROM DISBURSEMENTSFORCATEGORIES WHERE NAME = 'Mileage'").toString(),
                 QStringLiteral("  Travel"));
        // The disbursement is stored with GST off when nothing sets it.
        QCOMPARE(office().select("SELECT GST FROM DISBURSEMENTSFORCATEGORIES WHERE NAME = 'Mileage'").toString(),
                 QStringLiteral("False"));
    }

    void refusedCategoriesSayWhy_data()
    {
        QTest::addColumn<bool>("time");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("duplicate");
        // The duplicate rows reuse names of categories that already exist in each wizard's data;
        // the too-long rows use a name longer than the field accepts.
        QTest::newRow("time, duplicate") << true << "Clerk Time" << true;
        QTest::newRow("time, too long") << true << longName << false;
        QTest::newRow("disbursement, duplicate") << false << "Court fees" << true;
        QTest::newRow("disbursement, too long") << false << longName << false;
    }

    void refusedCategoriesSayWhy()
    {
        QFETCH(bool, time);
        QFETCH(QString, name);
        QFETCH(bool, duplicate);
        m_office = std::make_unique<ConfigOffice>();
        TWizardFrame &wizard =
            time ? static_cast<TWizardFrame &>(timeTypeWizard(*office().main)) : disbursementWizard(*office().main);
        Dataset &categories = time ? office().data.WCategories : office().data.DCategories;
        wizard.show();
        next(wizard);
        next(wizard);
        type(wizard, "CATEGORY", name);
        next(wizard);
        // Page 2 is the create-category page in both wizards; a refused name keeps the user there
        // with the row still in Insert and exactly one message.
        QCOMPARE(wizard.currentPage(), 2);
        QCOMPARE(categories.state(), Dataset::State::Insert);
        QCOMPARE(asked().size(), 1);
        if (duplicate) {
            QCOMPARE(asked().first(), QStringLiteral("Each category name must be unique"));
        } else {
            // A too-long name gives a database error with the "Error: " prefix, not the uniqueness
            // message.
            QVERIFY2(asked().first().startsWith(QStringLiteral("Error: ")), qPrintable(asked().first()));
            QVERIFY(!asked().first().contains(QStringLiteral("unique")));
        }
        // Emptied, the row goes and the wizard moves on.
        type(wizard, "CATEGORY", "   ");
        next(wizard);
        QCOMPARE(wizard.currentPage(), 3);
        // The category counts are unchanged from the start, 2 for time types and 1 for
        // disbursements, so the refused name never got in.
        QCOMPARE(office().count(time ? "SELECT COUNT(*) FROM WORKTYPECATEGORIES"
                                     : "SELECT COUNT(*) FROM DISBURSEMENTCATEGORIES"),
                 time ? 2 : 1);
    }

    void refusedPresetSaysWhy()
    {
        m_office = std::make_unique<ConfigOffice>();
        TDisbursementWiz &wizard = disbursementWizard(*office().main);
        wizard.show();
        // Jumps straight to the details page, which opens the disbursement row without the earlier
        // pages.
        wizard.goToPage(TDisbursementWiz::EnterDetails);
        type(wizard, "NAME", longName);
        next(wizard);
        // The refused post keeps the wizard on the details page with one "Error: " message.
        QCOMPARE(wizard.currentPage(), int(TDisbursementWiz::EnterDetails));
        QCOMPARE(asked().size(), 1);
        QVERIFY2(asked().first().startsWith(QStringLiteral("Error: ")), qPrintable(asked().first()));
        // Rejecting cancels the open insert, so the dataset returns to Browse and the table keeps
        // its single starting row.
        wizard.reject();
        QCOMPARE(office().data.DForCats.state(), Dataset::State::Browse);
        QCOMPARE(office().count("SELECT COUNT(*) FROM DISBURSEMENTSFORCATEGORIES"), 1);
    }
};

QTEST_MAIN(TestSetupWizards)
#include "tst_setupwizards.moc"

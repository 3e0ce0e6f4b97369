// The two adapters that bind views to datasets, driving real Qt widgets: the table model (checked
// by QAbstractItemModelTester) with its grid link, and the field binding of edit widgets.
#include "core/interaction.h"
#include "data/dataset.h"
#include "data/datasetmodel.h"
#include "data/errortranslation.h"
#include "data/ui/datasetgridlink.h"
#include "data/ui/fieldbinding.h"
#include "testdb.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <memory>

namespace {

const char *const seed =
    "EXECUTE BLOCK AS DECLARE I INT = 0; BEGIN "
    "INSERT INTO PROFILES (PROF_NUM, PNAME) VALUES (1, 'Main'); "
    "INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTLASTNAME) VALUES (1, 'C1', 'Client'); "
    "INSERT INTO INVOICE (PROF_NUM, AUTOCLIENTNO, INVOICEID, DATEOPENED) VALUES (1, 'C1', 'D-1', '2024-01-01'); "
    "WHILE (I < 500) DO BEGIN "
    "INSERT INTO TIMEENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, ENTRYDATE, WORKTYPE, HOURLYCOST, TIMEW, BILLED) "
    "VALUES (1, 'C1', 'D-1', DATEADD(:I DAY TO DATE '2020-01-01'), 'Type' || MOD(:I, 10), 1234.5, 1, "
    "TRIM(CASE WHEN MOD(:I, 2) = 0 THEN 'True' ELSE 'False' END)); "
    "I = I + 1; END END";

// Builds a dataset over the seeded entries, keyed by ENTRYNUMBER, with two named orderings. A page
// size of 40 means opening reads only part of the 500 rows. The field definitions give HOURLYCOST
// a currency format, which shows 1234.5 as "$1,234.50", and map BILLED's 'True'/'False' to a check
// state.
struct Fixture {
    TestDatabase tdb;
    db::Attachment att;
    std::unique_ptr<DataSession> session;
    std::unique_ptr<Dataset> entries;
    Fixture()
    {
        tdb.exec(QString::fromLatin1(seed));
        att.setErrorTranslator(translateDocketError);
        att.connect(tdb.sysdba());
        session = std::make_unique<DataSession>(att);
        entries = std::make_unique<Dataset>(*session, QStringLiteral("WTimeEntry"));
        entries->setSql(QStringLiteral("SELECT * FROM TIMEENTRIES ORDER BY ENTRYDATE, ENTRYNUMBER"));
        entries->setKeyColumns({QStringLiteral("ENTRYNUMBER")});
        entries->addOrdering(QStringLiteral("Entry Date"), QStringLiteral("ENTRYDATE"));
        entries->addOrdering(QStringLiteral("Work Type"), QStringLiteral("WORKTYPE"));
        entries->setPageSize(40);
        entries->define("HOURLYCOST").displayFormat = QStringLiteral("$,0.00");
        entries->define("HOURLYCOST").label = QStringLiteral("Cost / Hr.");
        entries->define("BILLED").trueValue = QStringLiteral("True");
        entries->define("BILLED").falseValue = QStringLiteral("False");
        entries->define("BILLED").label = QStringLiteral("Billed");
    }
    ~Fixture() { entries.reset(); }
};

// A grid linked to the open dataset, shown as the user sees it.
struct ShownGrid {
    // Members are built in declaration order, so the model and the view exist before the link
    // receives pointers to both.
    DatasetModel model;
    QTableView view;
    DatasetGridLink link;
    explicit ShownGrid(Dataset *dataset) : model(dataset), link(&view, &model)
    {
        view.resize(600, 300);
        // The dataset is opened only after the model and the link are attached, then the view is
        // shown.
        dataset->open();
        view.show();
    }
};

} // namespace

class TestDatasetViews : public QObject {
    Q_OBJECT

private slots:
    // In QtTest mode the tester turns any inconsistent signal or index the model produces during
    // the operations below into a test failure.
    void modelPassesTheModelTesterThroughEveryOperation()
    {
        Fixture f;
        DatasetModel model(f.entries.get());
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        f.entries->open();
        // Only the first page or a few are read on open: at least the 40-row page size, fewer than
        // all 500.
        QVERIFY(model.rowCount() >= 40 && model.rowCount() < 500);
        // Reads page after page until the dataset reports nothing left, reaching all 500 rows.
        while (model.canFetchMore({}))
            model.fetchMore({});
        QCOMPARE(model.rowCount(), 500);
        f.entries->setOrdering(QStringLiteral("Work Type"), true);
        f.entries->last();
        f.entries->fetchBefore();
        f.entries->setCurrentRow(3);
        f.entries->edit();
        f.entries->setValue("WORKTYPE", "Edited");
        f.entries->post();
        f.entries->insert();
        f.entries->cancel();
        f.entries->deleteRow();
        // Search mode takes criteria in place of values. Posting applies WORKTYPE = Type5, which
        // matches I = 5, 15, …, 495, i.e. 50 rows. The model may hold fewer because it reads by
        // pages.
        f.entries->enterSearch();
        f.entries->setCriterion("WORKTYPE", "Type5");
        f.entries->post();
        QCOMPARE(f.entries->recordCount(), 50);
        QVERIFY(model.rowCount() <= 50);
        f.entries->refresh();
        f.entries->close();
        // Closing the dataset must leave the model empty.
        QCOMPARE(model.rowCount(), 0);
    }

    void gridReadsRowsAsItScrolls()
    {
        Fixture f;
        ShownGrid grid(f.entries.get());
        QVERIFY(QTest::qWaitForWindowExposed(&grid.view));
        QVERIFY(grid.model.rowCount() < 500);
        // Scrolling to the bottom makes the view ask the model for more rows. QTRY_VERIFY waits
        // because those reads happen through the event loop, and the count stays below 500 because
        // only the reached pages are read.
        grid.view.scrollToBottom();
        QTRY_VERIFY(grid.model.rowCount() > 40);
        QVERIFY(grid.model.rowCount() < 500);
        // Selecting a grid row moves the dataset; moving the dataset moves the grid.
        grid.view.selectRow(7);
        QCOMPARE(f.entries->currentRow(), 7);
        f.entries->setCurrentRow(2);
        QCOMPARE(grid.view.currentIndex().row(), 2);
        // A click on a column title orders by the linked column, a second click reverses.
        const int workType = grid.model.sectionOf("WORKTYPE");
        QVERIFY(workType >= 0);
        // Emits the header's signal directly, as a mouse click on that column title would.
        grid.view.horizontalHeader()->sectionClicked(workType);
        QCOMPARE(f.entries->ordering(), QStringLiteral("Work Type"));
        QVERIFY(!f.entries->orderingDescending());
        grid.view.horizontalHeader()->sectionClicked(workType);
        QVERIFY(f.entries->orderingDescending());
    }

    // The grid moves its current row away from a row being removed; that is no move of the
    // user's, so a new row being cancelled is not posted on the way out.
    void cancellingANewRowUnderAGridStoresNothing()
    {
        // All required columns are filled at row 3, so a stray post would succeed and be visible
        // in the count below.
        Fixture f;
        ShownGrid grid(f.entries.get());
        QVERIFY(QTest::qWaitForWindowExposed(&grid.view));
        f.entries->setCurrentRow(3);
        f.entries->insert();
        const QList<QPair<QString, QVariant>> values{
            {"PROF_NUM", 1},          {"AUTOCLIENTNO", "C1"}, {"INVOICEID", "D-1"}, {"ENTRYDATE", QDate(2030, 1, 1)},
            {"WORKTYPE", "Unwanted"}, {"HOURLYCOST", 10},     {"TIMEW", 1}};
        for (const auto &[column, value] : values)
            f.entries->setValue(column, value);
        QCOMPARE(grid.view.currentIndex().row(), 3);
        f.entries->cancel();
        QCOMPARE(f.entries->state(), Dataset::State::Browse);
        QCOMPARE(f.entries->currentRow(), 3);
        QCOMPARE(grid.view.currentIndex().row(), 3);
        // A separate read-committed transaction checks the table itself, not the dataset's rows.
        db::Transaction tra(f.att, db::Isolation::ReadCommitted);
        QCOMPARE(db::selectValue(tra, "SELECT COUNT(*) FROM TIMEENTRIES WHERE WORKTYPE = 'Unwanted'").toInt(), 0);
    }

    void gridReadsRowsBeforeAJump()
    {
        Fixture f;
        ShownGrid grid(f.entries.get());
        QVERIFY(QTest::qWaitForWindowExposed(&grid.view));
        // Jumping to the last row leaves unread rows before it, which the model reports as
        // fetchable before.
        f.entries->last();
        QVERIFY(grid.model.canFetchBefore());
        const int before = grid.model.rowCount();
        grid.view.scrollToTop();
        // Fires the scroll bar's move-to-minimum action explicitly, as a user dragging to the top
        // would, so the model is asked for the earlier rows.
        grid.view.verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
        QTRY_VERIFY(grid.model.rowCount() > before);
    }

    void displayFormatsCheckMarksAndStateColours()
    {
        Fixture f;
        DatasetModel model(f.entries.get());
        // Only these three columns are shown, in this order, so column 1 is HOURLYCOST with its
        // "Cost / Hr." label.
        model.setColumns({"ENTRYDATE", "HOURLYCOST", "BILLED"});
        f.entries->open();
        QCOMPARE(model.columnCount(), 3);
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Cost / Hr."));
        QCOMPARE(model.index(0, 1).data().toString(), QStringLiteral("$1,234.50"));
        // Row 0 has BILLED 'True' and row 1 has 'False', giving Checked and Unchecked. The check
        // column shows no text.
        QCOMPARE(model.index(0, 2).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(model.index(1, 2).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        QVERIFY(model.index(0, 2).data().toString().isEmpty());
        QVERIFY(!model.index(0, 0).data(Qt::BackgroundRole).isValid());

        // Row states are coloured by background: pale yellow for the row being edited (only that
        // row), green for a new row, cyan for any cell in search mode, and grey when the dataset
        // is read-only. Unmodified rows have no background.
        f.entries->setCurrentRow(1);
        f.entries->edit();
        QCOMPARE(model.index(1, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 170));
        QVERIFY(!model.index(0, 0).data(Qt::BackgroundRole).isValid());
        f.entries->cancel();
        f.entries->insert();
        QCOMPARE(model.index(f.entries->currentRow(), 0).data(Qt::BackgroundRole).value<QColor>(),
                 QColor(192, 255, 192));
        f.entries->cancel();
        f.entries->enterSearch();
        QCOMPARE(model.index(5, 2).data(Qt::BackgroundRole).value<QColor>(), QColor(200, 240, 240));
        f.entries->cancel();
        f.entries->setReadOnly(true);
        QCOMPARE(model.index(5, 2).data(Qt::BackgroundRole).value<QColor>(), QColor(192, 192, 192));
    }

    void selectionsAreKeptAsBookmarks()
    {
        Fixture f;
        DatasetModel model(f.entries.get());
        f.entries->open();
        // The picks touch rows 4 and 2. Two of them are cells of row 4 and collapse to one
        // bookmark, giving 2.
        QModelIndexList picked{model.index(4, 0), model.index(2, 1), model.index(4, 2)};
        const QList<Dataset::Bookmark> marks = model.bookmarks(picked);
        QCOMPARE(marks.size(), 2);
        // Re-read in another order: the bookmarks still find their rows.
        f.entries->setOrdering("Work Type");
        while (f.entries->canFetchMore())
            f.entries->fetchMore();
        for (const Dataset::Bookmark &m : marks) {
            const int row = model.rowOfBookmark(m);
            QVERIFY(row >= 0);
            QCOMPARE(model.bookmarkAt(row), m);
        }
    }

    // The grid's current row moves while the new row is taken out: that move must not store it.
    void cancellingANewRowInAGridStoresNothing()
    {
        Fixture f;
        ShownGrid g(f.entries.get());
        f.entries->setCurrentRow(3);
        f.entries->insert();
        const QVariantList values{1, "C1", "D-1", QDate(2024, 5, 1), "Typed", 10, 1};
        const QStringList columns{"PROF_NUM", "AUTOCLIENTNO", "INVOICEID", "ENTRYDATE",
                                  "WORKTYPE", "HOURLYCOST",   "TIMEW"};
        for (int i = 0; i < columns.size(); ++i)
            f.entries->setValue(columns[i], values[i]);
        f.entries->cancel();
        QCOMPARE(f.entries->state(), Dataset::State::Browse);
        QCOMPARE(f.entries->currentRow(), 3);
        QCOMPARE(g.view.currentIndex().row(), 3);
        db::Transaction tra(f.att, db::Isolation::ReadCommitted);
        // The total stays at the 500 seeded rows, so cancelling stored nothing.
        QCOMPARE(db::selectValue(tra, "SELECT COUNT(*) FROM TIMEENTRIES").toInt(), 500);
    }

    void fieldBindingShowsAndWritesTheCurrentRow()
    {
        Fixture f;
        f.entries->open();
        QLineEdit workType, cost;
        QCheckBox billed;
        QDateEdit date;
        FieldBinding binding(f.entries.get());
        binding.bind(&workType, "WORKTYPE");
        binding.bind(&cost, "HOURLYCOST");
        binding.bind(&billed, "BILLED");
        binding.bind(&date, "ENTRYDATE");
        // Row 0 shows Type0, the formatted cost, a checked box (BILLED 'True') and the first
        // seeded date.
        QCOMPARE(workType.text(), QStringLiteral("Type0"));
        QCOMPARE(cost.text(), QStringLiteral("$1,234.50"));
        QVERIFY(billed.isChecked());
        QCOMPARE(date.date(), QDate(2020, 1, 1));
        // Browsing: the boxes take no typing, in the normal colour.
        QVERIFY(workType.isReadOnly());
        f.entries->next();
        QCOMPARE(workType.text(), QStringLiteral("Type1"));
        QVERIFY(!billed.isChecked());

        f.entries->edit();
        QVERIFY(!workType.isReadOnly());
        QCOMPARE(workType.palette().color(QPalette::Base), QColor(255, 255, 170));
        // While editing, the cost is shown as its plain value without the currency format, ready
        // for typing.
        QCOMPARE(cost.text(), QStringLiteral("1234.50"));
        workType.setFocus();
        // Selecting all first makes the typed text replace the value instead of adding to it. Each
        // keystroke is written to the dataset at once.
        workType.selectAll();
        QTest::keyClicks(&workType, "Court");
        QCOMPARE(f.entries->text("WORKTYPE"), QStringLiteral("Court"));
        // Row 1 starts unbilled, so one click sets BILLED to its true value "True".
        billed.click();
        QCOMPARE(f.entries->text("BILLED"), QStringLiteral("True"));
        f.entries->post();
        QCOMPARE(workType.text(), QStringLiteral("Court"));
        QVERIFY(billed.isChecked());
        QVERIFY(workType.palette().color(QPalette::Base) != QColor(255, 255, 170));

        // Search mode: the boxes take criteria.
        f.entries->enterSearch();
        QCOMPARE(workType.palette().color(QPalette::Base), QColor(200, 240, 240));
        // Entering search mode empties the boxes. Posting the typed criterion filters the dataset
        // to the 50 Type3 rows, and the box then shows the current row's value.
        QVERIFY(workType.text().isEmpty());
        QTest::keyClicks(&workType, "Type3");
        QCOMPARE(f.entries->criterion("WORKTYPE"), QStringLiteral("Type3"));
        f.entries->post();
        QCOMPARE(f.entries->recordCount(), 50);
        QCOMPARE(workType.text(), QStringLiteral("Type3"));
    }

    void autoEditStartsAnEditWhenTyping()
    {
        Fixture f;
        f.entries->open();
        QLineEdit workType;
        FieldBinding binding(f.entries.get());
        // With auto-edit on, the box accepts typing even while the dataset browses. The first
        // keystroke puts the dataset into Edit, and the key is appended to the shown "Type0".
        binding.setAutoEdit(true);
        binding.bind(&workType, "WORKTYPE");
        QVERIFY(!workType.isReadOnly());
        workType.setFocus();
        QTest::keyClicks(&workType, "X");
        QCOMPARE(f.entries->state(), Dataset::State::Edit);
        QCOMPARE(f.entries->text("WORKTYPE"), QStringLiteral("Type0X"));
        // Cancelling the edit restores the box to the stored value.
        f.entries->cancel();
        QCOMPARE(workType.text(), QStringLiteral("Type0"));
    }
};

QTEST_MAIN(TestDatasetViews)
#include "tst_datasetviews.moc"

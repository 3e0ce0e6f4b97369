/*
 * Builds the conflict check panel over data.ConflictQuery: four criteria boxes, a "Broad match"
 * check box and a Search button above a grid of TConflictResultModel. Return in any box and a
 * click on Search both call search inside runUserOperation. search reads and checks the boxes,
 * then closes the query. It tells the result model which kind of search it is showing and opens
 * either the exact statement or the broad one. The exact statement comes from the SQL captured at
 * construction; the broad one comes from the folded criteria.
 */
#include "frmconflict.h"

#include "conflictresultmodel.h"
#include "data/datalinker.h"
#include "data/ui/datasetgridlink.h"
#include "main/useroperation.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace conflictcheck;

TDFrmConflict::TDFrmConflict(TDataAcc &data, QWidget *parent)
    : QWidget(parent), m_data(data), m_exactSql(data.ConflictQuery.sql())
{
    setObjectName(QStringLiteral("TDFrmConflict"));
    auto box = [this](const QString &objectName, Box which) {
        auto *e = new QLineEdit;
        e->setObjectName(objectName);
        // Each box limits its input to the length conflictcheck gives for that criterion.
        e->setMaxLength(maxLength(which));
        // Return in a box searches exactly as the Search button does.
        connect(e, &QLineEdit::returnPressed, this, [this] { runUserOperation([this] { search(); }); });
        return e;
    };
    LastName = box(QStringLiteral("LastName"), Box::LastName);
    Address = box(QStringLiteral("Address"), Box::Address);
    Phone1 = box(QStringLiteral("Phone1"), Box::Phone1);
    Phone2 = box(QStringLiteral("Phone2"), Box::Phone2);
    BroadMatch = new QCheckBox(QStringLiteral("Broad match"));
    BroadMatch->setObjectName(QStringLiteral("BroadMatch"));
    BroadMatch->setToolTip(QStringLiteral("Also find differences of letter case, accents, blanks and punctuation, "
                                          "telephone numbers written differently, and surnames that sound alike"));
    Search = new QPushButton(QStringLiteral("Search"));
    Search->setObjectName(QStringLiteral("Search"));
    connect(Search, &QPushButton::clicked, this, [this] { runUserOperation([this] { search(); }); });

    auto *left = new QFormLayout;
    left->addRow(QStringLiteral("Last Name"), LastName);
    left->addRow(QStringLiteral("Address"), Address);
    auto *right = new QFormLayout;
    right->addRow(QStringLiteral("Phone 1"), Phone1);
    right->addRow(QStringLiteral("Phone 2"), Phone2);
    auto *actions = new QVBoxLayout;
    actions->addWidget(Search);
    actions->addWidget(BroadMatch);
    auto *boxes = new QHBoxLayout;
    boxes->addLayout(left, 3);
    boxes->addLayout(right, 2);
    boxes->addLayout(actions);

    // By surname, as the fixed statement orders its rows: the statements over the trigram index's
    // candidates leave the order to the dataset, so the server sorts the rows once.
    if (!data.ConflictQuery.orderingNames().contains(QStringLiteral("Last Name")))
        data.ConflictQuery.addOrdering(QStringLiteral("Last Name"), QStringLiteral("CONTACTLASTNAME"));
    // The contains check keeps an existing "Last Name" ordering from being added again;
    // setOrdering selects it either way.
    data.ConflictQuery.setOrdering(QStringLiteral("Last Name"));

    // The broad match's flag columns and the search keys are for the "Matched on" column only.
    for (const QString &column : flagColumns())
        data.ConflictQuery.define(column).visible = false;
    // The result model wraps the query and adds the "Matched on" column after its own columns.
    Results = new TConflictResultModel(&data.ConflictQuery, this);
    Grid = new QTableView;
    Grid->setObjectName(QStringLiteral("ConflictGrid"));
    Grid->setModel(Results);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->verticalHeader()->hide();
    new DatasetGridLink(Grid, Results, this);
    Grid->setWordWrap(false);
    // "Matched on" is the model's last column; it shows first, wide enough to read.
    const auto matchedOnFirst = [this] {
        QHeaderView *header = Grid->horizontalHeader();
        // visualIndex gives 0 when the column is already first and -1 when it does not exist; the
        // test skips the move in both cases.
        const int visual = header->visualIndex(Results->matchedOnColumn());
        if (visual > 0)
            header->moveSection(visual, 0);
        // The width is forty 'x' advances, e.g. 280 pixels where 'x' is 7 pixels wide. Both the
        // move and the width are redone after each reset or column insertion.
        Grid->setColumnWidth(Results->matchedOnColumn(), Grid->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 40);
    };
    connect(Results, &QAbstractItemModel::modelReset, this, matchedOnFirst);
    connect(Results, &QAbstractItemModel::columnsInserted, this, matchedOnFirst);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(boxes);
    layout->addWidget(Grid, 1);
}

Criteria TDFrmConflict::criteria() const
{
    return {LastName->text(), Address->text(), Phone1->text(), Phone2->text()};
}

void TDFrmConflict::search()
{
    const Criteria boxes = criteria();
    // The lengths are checked before the query is closed.
    checkLengths(boxes);
    Dataset &query = m_data.ConflictQuery;
    // A failed search leaves an empty grid, not the rows of an earlier one.
    query.close();
    if (BroadMatch->isChecked()) {
        // The broad branch uses one read transaction both to fold the criteria and to build the
        // statement.
        db::Transaction &tra = m_data.session().readTransaction();
        const SearchStatement broad = broadStatement(tra, fold(tra, boxes));
        // The model learns the kind of search before openSearch opens the query. An exact search
        // also hands the model the boxes' texts.
        Results->setBroadSearch();
        openSearch(query, broad);
    } else {
        Results->setExactSearch(boxes);
        openSearch(query, exactStatement(m_data.session().readTransaction(), m_exactSql, boxes));
    }
}

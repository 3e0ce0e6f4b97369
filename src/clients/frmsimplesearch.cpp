/*
 * Builds the simple search panel from the definitions in simplesearch::boxes(): one limited line
 * edit per definition, laid out as label and box pairs, with Search and Clear buttons and a
 * read-only grid over data.SearchQuery. search gathers the box texts in definition order and opens
 * SearchQuery with the statement that simplesearch::buildIndexed builds from them. clear empties
 * the boxes and closes the query. The buttons and Return in a box run both through
 * runUserOperation.
 */
#include "frmsimplesearch.h"

#include "data/datalinker.h"
#include "data/datasetmodel.h"
#include "data/ui/datasetgridlink.h"
#include "main/useroperation.h"
#include "simplesearch.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TDfrmSimpleSearch::TDfrmSimpleSearch(TDataAcc &data, QWidget *parent) : QWidget(parent), m_data(data)
{
    setObjectName(QStringLiteral("TDfrmSimpleSearch"));
    auto *boxes = new QGridLayout;
    const QList<simplesearch::Box> &defs = simplesearch::boxes();
    for (qsizetype i = 0; i < defs.size(); ++i) {
        auto *edit = new QLineEdit;
        // A box's object name is its definition's param.
        edit->setObjectName(QLatin1String(defs[i].param));
        edit->setMaxLength(defs[i].length);
        // Only the first three definitions get the partial-string hint.
        if (i < 3)
            edit->setToolTip(QStringLiteral("Enter a full or Partial String to Search for"));
        connect(edit, &QLineEdit::returnPressed, this, [this] { runUserOperation([this] { search(); }); });
        auto *label = new QLabel(QLatin1String(defs[i].caption));
        label->setBuddy(edit);
        // Boxes fill columns of three rows. For example, i = 4 lands in row 1, with its label in
        // grid column 2 and its box in column 3; the stretch below widens only the box columns 1
        // and 3.
        const int row = int(i % 3);
        const int column = int(i / 3) * 2;
        boxes->addWidget(label, row, column);
        boxes->addWidget(edit, row, column + 1);
        // Boxes keeps the definitions' order, which search relies on when it passes the texts to
        // buildIndexed.
        Boxes << edit;
    }
    boxes->setColumnStretch(1, 1);
    boxes->setColumnStretch(3, 1);

    Search = new QPushButton(QStringLiteral("Search"));
    Search->setObjectName(QStringLiteral("Search"));
    Clear = new QPushButton(QStringLiteral("Clear"));
    Clear->setObjectName(QStringLiteral("Clear"));
    connect(Search, &QPushButton::clicked, this, [this] { runUserOperation([this] { search(); }); });
    connect(Clear, &QPushButton::clicked, this, [this] { runUserOperation([this] { clear(); }); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Search);
    buttons->addWidget(Clear);

    // The matches by surname: read in one pass and sorted, where the order of the key would walk
    // the whole key index to find a few late matches.
    if (!data.SearchQuery.orderingNames().contains(QStringLiteral("Last Name")))
        data.SearchQuery.addOrdering(QStringLiteral("Last Name"), QStringLiteral("CONTACTLASTNAME"));
    data.SearchQuery.setOrdering(QStringLiteral("Last Name"));
    auto *model = new DatasetModel(&data.SearchQuery, this);
    Grid = new QTableView;
    Grid->setObjectName(QStringLiteral("SearchGrid"));
    Grid->setModel(model);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->verticalHeader()->hide();
    Grid->setWordWrap(false);
    new DatasetGridLink(Grid, model, this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(boxes);
    layout->addLayout(buttons);
    layout->addWidget(Grid, 1);
}

void TDfrmSimpleSearch::search()
{
    QStringList texts;
    // Empty boxes still add an entry, so each text stays at its definition's position.
    for (QLineEdit *box : std::as_const(Boxes))
        texts << box->text();
    openSearch(m_data.SearchQuery, simplesearch::buildIndexed(m_data.session().readTransaction(), texts));
}

void TDfrmSimpleSearch::clear()
{
    for (QLineEdit *box : std::as_const(Boxes))
        box->clear();
    // Closing the query leaves the grid empty.
    m_data.SearchQuery.close();
}

/*
 * Builds the client list panel over data.Client: a search strip with an incremental search box, a
 * read-only three-column grid of clients, and a fold-out strip of boxes bound to the current
 * client's fields. TClientSort drives both searchers, the box and the grid's key filter. The
 * constructor gives them its current ordering. Its sortFieldChanged signal reaches
 * sortFieldChanged, which passes the new ordering on and renames the label, and its
 * searchTextCleared signal empties the box.
 */
#include "frmclientlist.h"

#include "clientfields.h"
#include "clientsort.h"
#include "data/datalinker.h"
#include "data/datasetmodel.h"
#include "data/ui/datasetgridlink.h"
#include "data/ui/fieldbinding.h"
#include "incrementalsearch.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

TDFrmClientList::TDFrmClientList(TDataAcc &data, TClientSort &sort, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TDFrmClientList"));

    SearchStrip = new QWidget;
    SearchStrip->setObjectName(QStringLiteral("SearchStrip"));
    SearchLabel = new QLabel(QStringLiteral("Surname Search"));
    SearchLabel->setObjectName(QStringLiteral("SearchLabel"));
    // The box seeks in data.Client itself through its TClientSeek, not in a copy of the list.
    SearchBox = new TIncrementalSearchBox(data.Client);
    SearchBox->setObjectName(QStringLiteral("SearchBox"));
    SearchLabel->setBuddy(SearchBox);
    auto *strip = new QHBoxLayout(SearchStrip);
    strip->setContentsMargins(4, 2, 4, 2);
    strip->addWidget(SearchLabel);
    strip->addWidget(SearchBox, 1);

    auto *model = new DatasetModel(&data.Client, this);
    // Column names and captions pair by position, so grid column 0 is the last name, 1 the first
    // name and 2 the company.
    model->setColumns(
        {QStringLiteral("CONTACTLASTNAME"), QStringLiteral("CONTACTFIRSTNAME"), QStringLiteral("COMPANY")},
        {QStringLiteral("Last Name"), QStringLiteral("First Name"), QStringLiteral("Company")});
    Grid = new QTableView;
    Grid->setObjectName(QStringLiteral("ClientGrid"));
    Grid->setModel(model);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setAlternatingRowColors(true);
    Grid->verticalHeader()->hide();
    Grid->verticalHeader()->setDefaultSectionSize(Grid->fontMetrics().height() + 6);
    // Only the last-name column stretches with the panel; the other two start at 110 and 150
    // pixels and the user can resize them.
    Grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    Grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Interactive);
    Grid->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Interactive);
    Grid->setColumnWidth(1, 110);
    Grid->setColumnWidth(2, 150);
    // The link is not kept in a member; its lifetime rests on the parent passed as its last
    // argument.
    new DatasetGridLink(Grid, model, this);
    // GridSearch is parented to the grid and filters its key presses, so printable keys typed into
    // the grid seek instead of reaching the view.
    GridSearch = new TGridIncrementalSearch(Grid, data.Client);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(SearchStrip);
    layout->addWidget(Grid, 1);
    // infoStrip also creates InfoToggle, InfoStrip and the bound boxes, so those members are set
    // only after this call.
    layout->addWidget(infoStrip(data));

    connect(&sort, &TClientSort::searchTextCleared, SearchBox, &QLineEdit::clear);
    connect(&sort, &TClientSort::sortFieldChanged, this, &TDFrmClientList::sortFieldChanged);
    // The label keeps its first caption until a sort field is applied (at first show).
    SearchBox->setSearchOrdering(sort.current().ordering);
    // Both searchers start on the same ordering, so the box and the grid seek the same way until
    // the sort field changes.
    GridSearch->setSearchOrdering(sort.current().ordering);
}

QWidget *TDFrmClientList::infoStrip(TDataAcc &data)
{
    InfoToggle = new QToolButton;
    InfoToggle->setObjectName(QStringLiteral("InfoToggle"));
    InfoToggle->setText(QStringLiteral("Client Info <click>"));
    InfoToggle->setCheckable(true);
    InfoToggle->setAutoRaise(true);
    InfoToggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    InfoToggle->setArrowType(Qt::RightArrow);
    InfoToggle->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    // One binding on data.Client serves all six boxes, so they follow whichever client is current.
    m_binding = new FieldBinding(&data.Client, this);
    auto field = [this](const QString &objectName, const char *column) {
        return boundClientBox(*m_binding, objectName, column);
    };
    GivenName = field(QStringLiteral("GivenName"), "CONTACTFIRSTNAME");
    Surname = field(QStringLiteral("Surname"), "CONTACTLASTNAME");
    ClientCode = field(QStringLiteral("ClientCode"), "AUTOCLIENTNO");
    ClientNo = field(QStringLiteral("ClientNo"), "INTERNALCLIENTNO");
    PostalZip = field(QStringLiteral("PostalZip"), "POSTALCODE");
    Company = field(QStringLiteral("Company"), "COMPANY");

    InfoStrip = new QWidget;
    InfoStrip->setObjectName(QStringLiteral("InfoStrip"));
    auto *form = new QFormLayout(InfoStrip);
    form->setContentsMargins(6, 0, 6, 4);
    form->addRow(QStringLiteral("Given Name"), GivenName);
    form->addRow(QStringLiteral("Surname"), Surname);
    form->addRow(QStringLiteral("Client Code"), ClientCode);
    form->addRow(QStringLiteral("Client No."), ClientNo);
    form->addRow(QStringLiteral("Postal/Zip"), PostalZip);
    form->addRow(QStringLiteral("Company"), Company);
    // The strip starts hidden to match the unchecked toggle and its right arrow. The toggled
    // handler keeps visibility and arrow in step from then on.
    InfoStrip->hide();
    connect(InfoToggle, &QToolButton::toggled, this, [this](bool open) {
        InfoStrip->setVisible(open);
        InfoToggle->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    });

    // Without margins or spacing, the toggle and the strip sit flush under the grid. The
    // constructor's layout takes ownership of the returned widget.
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(InfoToggle);
    layout->addWidget(InfoStrip);
    return box;
}

// The ordering goes to both searchers so they agree, and the label takes the field's sort name in
// place of its first caption.
void TDFrmClientList::sortFieldChanged(const ClientSortField &field)
{
    SearchBox->setSearchOrdering(field.ordering);
    GridSearch->setSearchOrdering(field.ordering);
    SearchLabel->setText(field.sortName);
}

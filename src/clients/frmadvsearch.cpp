/*
 * Builds the advanced search panel. It has two toolbars of dataset commands, all bound to the
 * client dataset through one adapter, and four groups of line edits, each bound to a client
 * column. The field binding carries what is typed into the dataset's criteria. Enter or Apply
 * posts them, Cancel drops them, and Clear empties them while in search mode. The edits are kept
 * in Boxes under their column names.
 */
#include "frmadvsearch.h"

#include "data/datalinker.h"
#include "data/ui/fieldbinding.h"
#include "main/datasetadapter.h"
#include "main/datasetcommand.h"
#include "main/skinicons.h"
#include "main/useroperation.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TDFrmAdvSearch::TDFrmAdvSearch(TDataAcc &data, QWidget *parent)
    : QWidget(parent), m_data(data), m_binding(new FieldBinding(&data.Client, this)),
      m_adapter(new TDatasetAdapter(&data.Client, this))
{
    setObjectName(QStringLiteral("TDFrmAdvSearch"));
    using Op = TDatasetCommand::Operation;
    // Each command gets its object name, the Appearance category, a skin icon and the shared
    // adapter.
    auto command = [this](const char *name, Op op, const char *image) {
        auto *c = new TDatasetCommand(QLatin1String(name), op, QStringLiteral("Appearance"), this);
        c->setIcon(SkinIcons::icon(QLatin1String(image)));
        c->bind(m_adapter);
        return c;
    };
    Order = command("AdvSearchOrder", Op::Order, "order");
    Search = command("AdvSearchSearch", Op::Search, "search");
    Count = command("AdvSearchCount", Op::Count, "count");
    Apply = command("AdvSearchApply", Op::Post, "post");
    // The Post command is relabelled Apply, since in this panel posting applies the search.
    Apply->setText(QStringLiteral("Apply"));
    Apply->setToolTip(QStringLiteral("Apply the search"));
    Cancel = command("AdvSearchCancel", Op::Cancel, "cancel");
    ClearCriteria = new QAction(SkinIcons::icon(QStringLiteral("delete")), QStringLiteral("Clear"), this);
    ClearCriteria->setObjectName(QStringLiteral("AdvSearchClear"));
    ClearCriteria->setToolTip(QStringLiteral("Clear the search criteria"));
    // Clear is a plain QAction rather than a dataset command, so its enabled state is kept by hand
    // below.
    connect(ClearCriteria, &QAction::triggered, this,
            [this] { runUserOperation([this] { m_data.Client.clearCriteria(); }); });
    // Clear is enabled only in search mode. It is checked again on each adapter change, and once
    // now so the first state is right before any change arrives.
    const auto updateClear = [this] { ClearCriteria->setEnabled(m_adapter->isSearching()); };
    connect(m_adapter, &TDatasetLink::changed, this, updateClear);
    updateClear();

    SearchBar = new QToolBar;
    SearchBar->setObjectName(QStringLiteral("SearchBar"));
    SearchBar->setIconSize(QSize(16, 16));
    SearchBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    SearchBar->addActions({Order, Search, ClearCriteria, Count});
    // InstantPopup makes a plain click open the Order button's menu. If the bar shows the action
    // with something other than a QToolButton, the cast fails and nothing changes.
    if (auto *order = qobject_cast<QToolButton *>(SearchBar->widgetForAction(Order)))
        order->setPopupMode(QToolButton::InstantPopup);
    UpdateBar = new QToolBar;
    UpdateBar->setObjectName(QStringLiteral("UpdateBar"));
    UpdateBar->setIconSize(QSize(16, 16));
    UpdateBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    UpdateBar->addActions({Apply, Cancel});
    // One bar above the other: side by side they would not fit a narrow panel.
    auto *bars = new QVBoxLayout;
    bars->setSpacing(0);
    bars->addWidget(SearchBar);
    bars->addWidget(UpdateBar);

    auto *groups = new QGridLayout;
    // The groups fill a 2 × 2 grid: identity and phones on the first row, the two addresses on the
    // second.
    groups->addWidget(group(QStringLiteral("Identity"), {{"Internal", "INTERNALCLIENTNO"},
                                                         {"Last", "CONTACTLASTNAME"},
                                                         {"First", "CONTACTFIRSTNAME"},
                                                         {"Auto", "AUTOCLIENTNO"},
                                                         {"Email", "EMAILADDRESS"}}),
                      0, 0);
    groups->addWidget(
        group(QStringLiteral("Phone Information"),
              {{"Bus", "PHONENUMBER"}, {"Home", "HOMENUMBER"}, {"Cell", "CELLNUMBER"}, {"Fax", "FAXNUMBER"}}),
        0, 1);
    groups->addWidget(group(QStringLiteral("Address"), {{"Address", "BILLINGADDRESS"},
                                                        {"City", "CITY"},
                                                        {"Province", "STATEORPROVINCE"},
                                                        {"Postal", "POSTALCODE"},
                                                        {"Country", "COUNTRY_REGION"}}),
                      1, 0);
    groups->addWidget(group(QStringLiteral("Alternate Address"), {{"Address", "ALTADDRESS"},
                                                                  {"City", "ALTCITY"},
                                                                  {"Province", "ALTSTATEORPROVINCE"},
                                                                  {"Postal", "ALTPOSTALCODE"},
                                                                  {"Country", "ALTCOUNTRY_REGION"}}),
                      1, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(bars);
    layout->addLayout(groups);
    layout->addStretch();
}

QWidget *TDFrmAdvSearch::group(const QString &title, const QList<QPair<const char *, const char *>> &fields)
{
    auto *box = new QGroupBox(title);
    auto *form = new QFormLayout(box);
    for (const auto &[caption, column] : fields) {
        auto *edit = new QLineEdit;
        // The object name is the column, so each edit can also be found by name, not only through
        // Boxes.
        edit->setObjectName(QLatin1String(column));
        // Enter applies the criteria typed so far.
        connect(edit, &QLineEdit::returnPressed, this, [this] {
            // Checked first so that Enter does nothing while Apply is disabled.
            if (Apply->isEnabled())
                Apply->trigger();
        });
        m_binding->bind(edit, QLatin1String(column));
        form->addRow(QLatin1String(caption), edit);
        // A column bound twice would replace its earlier edit in Boxes; here each column appears
        // once.
        Boxes.insert(QLatin1String(column), edit);
    }
    // The box has no parent yet; it is reparented to the panel once the grid layout holding it is
    // installed.
    return box;
}

/*
 * Builds the profile pages over data.OfficeInfo. TConfigProfileSetupPage lists profiles in a
 * table, adds a navigator of generic dataset commands and the profile command family, and stores
 * the current profile's number as the default. TConfigGeneralPage binds letterhead, billing, owner
 * and tax columns through TFieldForm and pairs the bounded numeric columns with TUpDown buttons
 * whose clicks go through step. TConfigProfileTextPage binds one text column to a plain text edit.
 * Each lock page gathers its editing widgets in m_fields so they can be disabled as a group.
 */
#include "configprofilepages.h"

#include "configwidgets.h"
#include "core/settings.h"
#include "data/datalinker.h"
#include "main/commandset.h"
#include "main/datasetadapter.h"
#include "main/skinicons.h"
#include "main/useroperation.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// The profile number column is shown in the list and is the value written as the default profile.
const QString kNumber = QStringLiteral("PROF_NUM");
} // namespace

TConfigProfileSetupPage::TConfigProfileSetupPage(TDataAcc &data, TCommandSet &commands, QWidget *parent)
    : QWidget(parent), m_profiles(data.OfficeInfo), m_list(new QTableView),
      m_setDefault(new QPushButton(QStringLiteral("Set As Default")))
{
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    auto *fields = new TFieldForm(&data.OfficeInfo, form, this);
    fields->line(QStringLiteral("Profile Name"), QStringLiteral("PNAME"));
    layout->addLayout(form);

    m_list->setObjectName(QStringLiteral("ProfileList"));
    // The list shows two columns, name then number, which the resize modes below address as
    // sections 0 and 1.
    bindDatasetView(m_list, &data.OfficeInfo, {QStringLiteral("PNAME"), kNumber});
    m_list->horizontalHeader()->setStretchLastSection(false);
    m_list->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_list->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    layout->addWidget(m_list, 1);

    // The row navigator: the generic dataset commands over the profiles.
    auto *adapter = new TDatasetAdapter(&data.OfficeInfo, this);
    QList<QAction *> navigator;
    using Op = TDatasetCommand::Operation;
    // Each pair gives a command's object name and the move it makes. The icon is looked up by the
    // command's lower-cased text.
    for (const auto &[name, op] : {std::pair{"OfficeFirst", Op::First}, std::pair{"OfficePrior", Op::Prior},
                                   std::pair{"OfficeNext", Op::Next}, std::pair{"OfficeLast", Op::Last}}) {
        auto *command = new TDatasetCommand(QLatin1String(name), op, QStringLiteral("Office"), this);
        command->setIcon(SkinIcons::icon(command->text().toLower()));
        command->bind(adapter);
        navigator << command;
    }
    auto *navigation = new QHBoxLayout;
    addCommandButtons(navigation, navigator);
    layout->addLayout(navigation);

    auto *buttons = new QHBoxLayout;
    const QList<TDatasetCommand *> office = commands.officeFamily();
    addCommandButtons(buttons, {office.begin(), office.end()});
    m_setDefault->setObjectName(QStringLiteral("SetAsDefault"));
    buttons->addWidget(m_setDefault);
    layout->addLayout(buttons);

    connect(m_setDefault, &QPushButton::clicked, this, [this] {
        runUserOperation([this] {
            // Nothing is written when the dataset is closed or has no current row, so a click then
            // does nothing. Otherwise the current row's PROF_NUM is stored under keys::ProfileNum.
            if (m_profiles.isActive() && m_profiles.hasCurrentRow())
                Settings().write(keys::ProfileNum, m_profiles.value(kNumber).toInt());
        });
    });
}

const QList<TConfigGeneralPage::Bound> &TConfigGeneralPage::bounds()
{
    // Upper bounds per column, while step always uses 0 as the lower bound. For example,
    // BILLINGINCREMENT runs from 0 to 60 minutes.
    static const QList<Bound> list{{"GST", 100}, {"PST", 100}, {"TOPMARGIN", 500}, {"BILLINGINCREMENT", 60}};
    return list;
}

TConfigGeneralPage::TConfigGeneralPage(TDataAcc &data, QWidget *parent)
    : TConfigProfileLockPage(parent), m_profile(data.OfficeInfo)
{
    // Finds a column in bounds() by C-string comparison. A column missing from the list gets an
    // upper bound of 0, so its up button never raises the value.
    auto bound = [](const char *column) {
        for (const Bound &b : bounds())
            if (qstrcmp(b.column, column) == 0)
                return b;
        return Bound{column, 0};
    };
    auto *layout = new QVBoxLayout(this);

    auto *letterhead = new QGroupBox(QStringLiteral("Letterhead"));
    auto *letterheadLayout = new QHBoxLayout(letterhead);
    // With no form, this TFieldForm only binds the margin edit. The row is laid out by hand so the
    // explanation can sit beside it.
    auto *letterheadFields = new TFieldForm(&data.OfficeInfo, nullptr, this);
    auto *margin = letterheadFields->bind(new QLineEdit, QStringLiteral("TOPMARGIN"));
    auto *explanation = new QLabel(QStringLiteral("The top margin, from 0 to 500, left blank for letterhead paper\n"
                                                  "on the final docket. It is used only when \"Use Letterhead\"\n"
                                                  "is set, which must also be set for each report."));
    letterheadLayout->addWidget(withUpDown(margin, bound("TOPMARGIN")));
    letterheadLayout->addWidget(explanation, 1);
    layout->addWidget(letterhead);

    auto *billing = new QGroupBox(QStringLiteral("Billing Options"));
    auto *billingForm = new QFormLayout(billing);
    auto *billingFields = new TFieldForm(&data.OfficeInfo, billingForm, this);
    auto *increment = billingFields->bind(new QLineEdit, QStringLiteral("BILLINGINCREMENT"));
    billingForm->addRow(QStringLiteral("Billing Increment (in minutes)"),
                        withUpDown(increment, bound("BILLINGINCREMENT")));
    // These widgets join the locked fields here, while the edits with up/down buttons are added by
    // withUpDown.
    m_fields << billingFields->check(QStringLiteral("Round up"), QStringLiteral("ROUNDUP"));
    m_fields << billingFields->line(QStringLiteral("Business Owner Name"), QStringLiteral("LAWYERNAME"));
    m_fields << billingFields->line(QStringLiteral("Business Email"), QStringLiteral("EMAIL"));
    layout->addWidget(billing);

    auto *lower = new QHBoxLayout;
    auto *current = new QGroupBox(QStringLiteral("Current Profile"));
    auto *currentForm = new QFormLayout(current);
    auto *currentFields = new TFieldForm(&data.OfficeInfo, currentForm, this);
    // The profile name is shown here but not added to m_fields, so locking the page leaves it
    // alone.
    currentFields->shown(QStringLiteral("Profile Name"), QStringLiteral("PNAME"))->setMinimumWidth(160);
    lower->addWidget(current, 1);

    auto *taxes = new QGroupBox(QStringLiteral("Tax Settings"));
    auto *taxForm = new QFormLayout(taxes);
    auto *taxFields = new TFieldForm(&data.OfficeInfo, taxForm, this);
    for (const char *tax : {"GST", "PST"}) {
        auto *edit = taxFields->bind(new QLineEdit, QLatin1String(tax));
        edit->setMaximumWidth(60);
        // The PST column is labelled "R.S.T."; both tax edits get up/down buttons bounded at 100.
        taxForm->addRow(qstrcmp(tax, "GST") == 0 ? QStringLiteral("G.S.T.") : QStringLiteral("R.S.T."),
                        withUpDown(edit, bound(tax)));
    }
    lower->addWidget(taxes, 1);
    layout->addLayout(lower);
    layout->addStretch(1);
}

QWidget *TConfigGeneralPage::withUpDown(QWidget *edit, const Bound &bound)
{
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    edit->setMaximumWidth(60);
    auto *upDown = new TUpDown;
    // The object name is the column plus "UpDown", for example "GSTUpDown".
    upDown->setObjectName(QLatin1String(bound.column) + QStringLiteral("UpDown"));
    row->addWidget(edit);
    row->addWidget(upDown);
    row->addStretch(1);
    // The column and bound are copied into the lambdas, because the Bound passed in is the
    // temporary returned by the local bound lookup and is gone once the constructor moves on.
    const QString column = QLatin1String(bound.column);
    const int upper = bound.upper;
    connect(upDown, &TUpDown::up, this, [this, column, upper] { step(column, upper, +1); });
    connect(upDown, &TUpDown::down, this, [this, column, upper] { step(column, upper, -1); });
    // Recorded for upDown(column). Both the edit and its buttons then join the locked fields.
    m_upDowns.append({column, upDown});
    m_fields << edit << upDown;
    return box;
}

TUpDown *TConfigGeneralPage::upDown(const QString &column) const
{
    // Linear search in which the first matching column wins. A column without buttons gives
    // nullptr.
    for (const auto &[name, upDown] : m_upDowns)
        if (name == column)
            return upDown;
    return nullptr;
}

void TConfigGeneralPage::step(const QString &column, int upper, int delta)
{
    runUserOperation([&] {
        // Clicks have no effect unless the profile is already in edit mode, so the buttons never
        // start an edit themselves.
        if (!m_profile.isEditing())
            return;
        // GST at 100 with upper bound 100: up leaves it at 100 and down sets 99. At 0, down leaves
        // it at 0. The value only ever moves by one per click.
        const int value = m_profile.value(column).toInt();
        if (delta > 0 && value < upper)
            m_profile.setValue(column, value + 1);
        else if (delta < 0 && value > 0)
            m_profile.setValue(column, value - 1);
    });
}

TConfigProfileTextPage::TConfigProfileTextPage(TDataAcc &data, const QString &column, QWidget *parent)
    : TConfigProfileLockPage(parent), m_text(new QPlainTextEdit)
{
    auto *layout = new QVBoxLayout(this);
    auto *binding = new TFieldForm(&data.OfficeInfo, nullptr, this);
    // The edit is bound with no form and fills the whole page. It is this page's only locked
    // field.
    binding->bind(m_text, column);
    layout->addWidget(m_text);
    m_fields << m_text;
}

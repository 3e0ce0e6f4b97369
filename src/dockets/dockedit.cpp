/*
 * Edits one WorkDocket row as a TRowDialog. The constructor builds the groups of fields, links the
 * type list to ClientType and the certification box to CertLookup, binds each widget to a docket
 * column and calls finish. prepare sets whether the remaining retainer is editable and shows the
 * certification text. A click on a type copies that type's columns into the docket, and beforePost
 * seeds the remaining retainer of a new docket.
 */
#include "dockedit.h"

#include "data/datalinker.h"
#include "data/datasetmodel.h"
#include "data/ui/datasetgridlink.h"
#include "data/ui/fieldbinding.h"
#include "entryform.h"
#include "main/useroperation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QVBoxLayout>

Tdockeditor::Tdockeditor(TDataAcc &data, QWidget *parent)
    : TRowDialog(data.WorkDocket, QStringLiteral("dockeditor"), QStringLiteral("Invoice"),
                 QStringLiteral("DOCKETDESCRIPTION"), parent),
      m_data(data)
{
    QWidget *main = MainPage;
    auto *info = new QGroupBox(QStringLiteral("Invoice Info"), main);
    InvoiceID = EntryForm::lineEdit(info, "InvoiceID", 16);
    DateOpened = EntryForm::dateBox(info, QStringLiteral("DateOpened"));
    Overdue = EntryForm::lineEdit(info, "Overdue");
    // QIntValidator accepts only whole numbers from -999 to 999, as for Discount below, so neither
    // percentage can hold a fraction.
    Overdue->setValidator(new QIntValidator(-999, 999, Overdue));
    Retainer = EntryForm::lineEdit(info, "Retainer");
    RetainerRem = EntryForm::lineEdit(info, "RetainerRem");
    auto *infoForm = new QFormLayout(info);
    infoForm->addRow(QStringLiteral("Invoice ID"), InvoiceID);
    infoForm->addRow(QStringLiteral("Date Opened"), DateOpened);
    infoForm->addRow(QStringLiteral("Overdue %"), Overdue);
    infoForm->addRow(QStringLiteral("Retainer"), Retainer);
    infoForm->addRow(QStringLiteral("Retainer Rem."), RetainerRem);

    auto *additional = new QGroupBox(QStringLiteral("Additional"), main);
    AssignedDate = EntryForm::dateBox(additional, QStringLiteral("AssignedDate"));
    DueDate = EntryForm::dateBox(additional, QStringLiteral("DueDate"));
    Reference = EntryForm::lineEdit(additional, "Reference", 50);
    AvailableHours = EntryForm::lineEdit(additional, "AvailableHours");
    ApplyTax = new QCheckBox(QStringLiteral("Apply Tax"), additional);
    ApplyTax->setObjectName(QStringLiteral("ApplyTax"));
    AccountClosed = new QCheckBox(QStringLiteral("Account Closed"), additional);
    AccountClosed->setObjectName(QStringLiteral("AccountClosed"));
    auto *additionalForm = new QFormLayout(additional);
    additionalForm->addRow(QStringLiteral("Assigned Date"), AssignedDate);
    additionalForm->addRow(QStringLiteral("Due Date"), DueDate);
    additionalForm->addRow(QStringLiteral("Reference #"), Reference);
    additionalForm->addRow(QStringLiteral("Available Hours"), AvailableHours);
    additionalForm->addRow(ApplyTax);
    additionalForm->addRow(AccountClosed);

    auto *certification = new QGroupBox(QStringLiteral("Certification Record to Display on Final Invoice"), main);
    Certification = new QComboBox(certification);
    Certification->setObjectName(QStringLiteral("Certification"));
    CertificationText = new QPlainTextEdit(certification);
    CertificationText->setObjectName(QStringLiteral("CertificationText"));
    // Read-only: it only mirrors the description of the chosen certification.
    CertificationText->setReadOnly(true);
    CertificationText->setMaximumHeight(60);
    auto *certificationLayout = new QVBoxLayout(certification);
    certificationLayout->addWidget(Certification);
    certificationLayout->addWidget(CertificationText);

    auto *comments = new QGroupBox(QStringLiteral("Comments"), main);
    Comments = EntryForm::lineEdit(comments, "Comments", 255);
    (new QVBoxLayout(comments))->addWidget(Comments);

    auto *type = new QGroupBox(QStringLiteral("Invoice Type"), main);
    TypeList = new QListView(type);
    TypeList->setObjectName(QStringLiteral("TypeList"));
    // Not editable: the type list only offers rows to click.
    TypeList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TypeList->setMaximumHeight(120);
    InvoiceType = EntryForm::lineEdit(type, "InvoiceType", 50);
    Discount = EntryForm::lineEdit(type, "Discount");
    Discount->setValidator(new QIntValidator(-999, 999, Discount));
    auto *typeLayout = new QGridLayout(type);
    // The list spans rows 0 to 2 of column 0; stretching the empty row 2 keeps both label rows at
    // the top.
    typeLayout->addWidget(TypeList, 0, 0, 3, 1);
    typeLayout->addWidget(new QLabel(QStringLiteral("Invoice Type"), type), 0, 1);
    typeLayout->addWidget(InvoiceType, 0, 2);
    typeLayout->addWidget(new QLabel(QStringLiteral("Discount %"), type), 1, 1);
    typeLayout->addWidget(Discount, 1, 2);
    typeLayout->setRowStretch(2, 1);

    auto *grid = new QGridLayout(main);
    grid->addWidget(info, 0, 0);
    grid->addWidget(additional, 0, 1);
    grid->addWidget(certification, 1, 0, 1, 2);
    grid->addWidget(comments, 2, 0, 1, 2);
    grid->addWidget(type, 3, 0, 1, 2);

    // The docket types of the current profile; the record rules copy from the type the list moves
    // to, the click rule below from the type clicked.
    auto *types = new DatasetModel(&data.ClientType, this);
    // Only CLIENTTYPE is shown; typeClicked still reads DISCOUNT, OCLFLAG and LAOFLAG straight
    // from the ClientType dataset by row.
    types->setColumns({QStringLiteral("CLIENTTYPE")});
    new DatasetGridLink(TypeList, types, this);
    // Invalid indexes are ignored, and the copy runs under runUserOperation.
    connect(TypeList, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            runUserOperation([this, index] { typeClicked(index.row()); });
    });
    // The completer's default column 0 is CLIENTTYPE, the model's only column, so Invoice Type
    // offers the type names, matched regardless of case.
    auto *typeNames = new QCompleter(types, InvoiceType);
    typeNames->setCaseSensitivity(Qt::CaseInsensitive);
    InvoiceType->setCompleter(typeNames);

    // The certifications of the current profile by name; the chosen one's text below.
    m_certifications = new DatasetModel(&data.CertLookup, this);
    m_certifications->setColumns({QStringLiteral("CERTNAME"), QStringLiteral("CERTDESC")});
    Certification->setModel(m_certifications);
    // The box shows column 0, CERTNAME; showCertificationText reads column 1, CERTDESC, of the
    // same row.
    Certification->setModelColumn(0);
    connect(Certification, &QComboBox::currentIndexChanged, this, &Tdockeditor::showCertificationText);

    // The docket's columns (after the lists have their rows, so that filling them writes nothing).
    bindColumns({
        {InvoiceID, "INVOICEID"},
        {DateOpened, "DATEOPENED"},
        {Overdue, "OVERDUE"},
        {Retainer, "RETAINER"},
        {RetainerRem, "RETAINERREMAINING"},
        {AssignedDate, "DATAASSIGNEDOCL"},
        {DueDate, "DUEDATEOCL"},
        {Reference, "OCLREFERENCE"},
        {AvailableHours, "HOURSASSIGNED"},
        {ApplyTax, "USETAX"},
        {AccountClosed, "CLOSED"},
        {Certification, "CERTNAME"},
        {Comments, "COMMENTSLINE"},
        {InvoiceType, "DOCKTYPE"},
        {Discount, "DISCOUNT"},
    });
    finish();
}

void Tdockeditor::prepare()
{
    // The remaining retainer is set from the retainer when a new docket is saved.
    m_binding->setReadOnly(RetainerRem, m_data.WorkDocket.state() == Dataset::State::Insert);
    // The certification text is refreshed after the base prepare, so it reads the box's index as
    // that prepare leaves it.
    TRowDialog::prepare();
    showCertificationText();
    InvoiceID->setFocus();
}

void Tdockeditor::typeClicked(int row)
{
    Dataset &docket = m_data.WorkDocket;
    Dataset &type = m_data.ClientType;
    // Nothing is copied unless the docket is being edited and the row lies within ClientType, so a
    // click while browsing changes nothing.
    if (!docket.isEditing() || row < 0 || row >= type.rowCount())
        return;
    // DOCKTYPE takes the type's CLIENTTYPE name and DISCOUNT its discount; LAOFLAG is copied for
    // new and existing dockets alike.
    docket.setValue(QStringLiteral("DOCKTYPE"), EntryForm::valueAt(type, row, "CLIENTTYPE"));
    docket.setValue(QStringLiteral("DISCOUNT"), EntryForm::valueAt(type, row, "DISCOUNT"));
    // The REZ flag only for a new docket: an existing docket keeps it unless its type changes.
    if (docket.state() == Dataset::State::Insert)
        docket.setValue(QStringLiteral("OCLFLAG"), EntryForm::valueAt(type, row, "OCLFLAG"));
    docket.setValue(QStringLiteral("LAOFLAG"), EntryForm::valueAt(type, row, "LAOFLAG"));
}

void Tdockeditor::showCertificationText()
{
    const int row = Certification->currentIndex();
    // Index -1, meaning no certification is chosen, clears the text; otherwise the text is column
    // 1 (CERTDESC) of the chosen row.
    CertificationText->setPlainText(row >= 0 ? m_certifications->index(row, 1).data().toString() : QString());
}

void Tdockeditor::beforePost()
{
    Dataset &docket = m_data.WorkDocket;
    // Only a new docket is seeded: RETAINERREMAINING takes whatever RETAINER holds, replacing any
    // value, while saving an existing docket keeps the remaining retainer as edited.
    if (docket.state() == Dataset::State::Insert)
        docket.setValue(QStringLiteral("RETAINERREMAINING"), docket.value(QStringLiteral("RETAINER")));
}

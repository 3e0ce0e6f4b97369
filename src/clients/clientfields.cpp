/*
 * Creates line edits and binds each one through FieldBinding to a column of the client row.
 * ClientInfoBoxes builds its ten boxes from one table, stores each through a member pointer and
 * places it in one of two forms.
 */
#include "clientfields.h"

#include "data/ui/fieldbinding.h"

#include <QFormLayout>
#include <QLineEdit>

QLineEdit *boundClientBox(FieldBinding &binding, const QString &objectName, const char *column, int maxLength)
{
    auto *box = new QLineEdit;
    box->setObjectName(objectName);
    // A zero or negative length leaves the box without a limit.
    if (maxLength > 0)
        box->setMaxLength(maxLength);
    binding.bind(box, QLatin1String(column));
    return box;
}

ClientInfoBoxes::ClientInfoBoxes(FieldBinding &binding) : names(new QFormLayout), numbers(new QFormLayout)
{
    // Each entry gives the member to fill, the object name, the label, the column, the column's
    // length, and whether the box belongs in the numbers form rather than the names form. The
    // entries' order is the order of the rows in each form.
    struct Box {
        QLineEdit *ClientInfoBoxes::*member;
        const char *name;
        const char *label;
        const char *column;
        int length;
        bool number;
    };
    static const Box boxes[] = {
        {&ClientInfoBoxes::First, "First", "First", "CONTACTFIRSTNAME", 50, false},
        {&ClientInfoBoxes::Last, "Last", "Last", "CONTACTLASTNAME", 50, false},
        {&ClientInfoBoxes::Internal, "Internal", "Internal", "INTERNALCLIENTNO", 30, false},
        {&ClientInfoBoxes::RefKey, "RefKey", "Ref Key #", "AUTOCLIENTNO", 20, false},
        {&ClientInfoBoxes::Company, "Company", "Company", "COMPANY", 100, false},
        {&ClientInfoBoxes::Bus, "Bus", "Bus", "PHONENUMBER", 50, true},
        {&ClientInfoBoxes::Home, "Home", "Home", "HOMENUMBER", 50, true},
        {&ClientInfoBoxes::Fax, "Fax", "Fax", "FAXNUMBER", 50, true},
        {&ClientInfoBoxes::Cell, "Cell", "Cell", "CELLNUMBER", 50, true},
        {&ClientInfoBoxes::Email, "Email", "Email", "EMAILADDRESS", 100, true},
    };
    for (const Box &b : boxes) {
        // The boxes have no parent until the forms are placed on a widget.
        QLineEdit *box = boundClientBox(binding, QLatin1String(b.name), b.column, b.length);
        this->*b.member = box;
        (b.number ? numbers : names)->addRow(QLatin1String(b.label), box);
    }
}

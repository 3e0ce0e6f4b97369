#pragma once

class FieldBinding;
class QFormLayout;
class QLineEdit;
class QString;

// A box bound to a column of the client row, taking at most as many characters as the column holds
// (none: no limit).
QLineEdit *boundClientBox(FieldBinding &binding, const QString &objectName, const char *column, int maxLength = 0);

// The ten boxes of a client's names and numbers shown by the client editor and the client panel,
// bound to the client row, each in a form with its label: "First", "Last", "Internal",
// "Ref Key #", "Company" and "Bus", "Home", "Fax", "Cell", "Email".
struct ClientInfoBoxes {
    explicit ClientInfoBoxes(FieldBinding &binding);

    QLineEdit *First;
    QLineEdit *Last;
    QLineEdit *Internal;
    QLineEdit *RefKey;
    QLineEdit *Company;
    QLineEdit *Bus;
    QLineEdit *Home;
    QLineEdit *Fax;
    QLineEdit *Cell;
    QLineEdit *Email;
    QFormLayout *names;   // First ... Company
    QFormLayout *numbers; // Bus ... Email
};

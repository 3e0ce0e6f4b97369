#pragma once

#include "db/decimal.h"

#include <QString>
#include <QVariant>
#include <optional>

// What the program knows about one column of a dataset beyond its value: how it is shown, how it
// is validated and how it is searched.
struct ColumnInfo {
    QString name;          // as the statement names it (upper case)
    QString label;         // display label; empty: the name
    QString displayFormat; // "$,0.00" (money), "0%" (percent), empty: plain
    // A yes/no column shown as a check box: the values meaning checked and unchecked ('True'/'False',
    // 1/0, "T"/"F"). Invalid trueValue: not a check box.
    QVariant trueValue;
    QVariant falseValue;
    bool required = false;        // marked required for the dataset
    bool notRequired = false;     // marked not required: never counts as missing
    bool caseInsensitive = false; // searched ignoring letter case
    bool trimmed = false;         // leading and trailing blanks removed when set
    bool readOnly = false;        // never written (computed by the database or the query)
    bool visible = true;          // shown by grids bound to the dataset
    // The values the program accepts for a number column, beyond what its type holds.
    std::optional<db::Decimal> minimum;
    std::optional<db::Decimal> maximum;

    // From the statement.
    bool nullable = true; // false: declared NOT NULL in the database
    bool isBlob = false;
    bool isTextBlob = false;
    int sqlType = 0;
    int scale = 0;
    int length = 0;         // bytes
    int characters = 0;     // what a CHAR or VARCHAR column holds
    bool fromTable = false; // a column of the updated table (not an expression)
    QString field;          // its name in that table

    QString displayLabel() const { return label.isEmpty() ? name : label; }
    bool isCheckBox() const { return trueValue.isValid(); }
};

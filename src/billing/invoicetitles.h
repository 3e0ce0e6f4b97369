#pragma once

#include <QList>
#include <QString>

// The invoice's fifteen column titles and its letterhead switch, as the settings store keeps them
// (Docket\Titles\N, Docket\Values\N, Docket\UseLetterHead). The Invoice Options dialog and the
// configuration's invoice page both edit this table; neither keeps a copy of its own.
class TInvoiceTitles {
public:
    static constexpr int Count = 15;

    struct Row {
        QString line;  // the row's label ("Line" column)
        QString title; // the text the invoice prints ("Title" column)
    };

    // Rows 1 to 15 in order; every label and title is its row number until something is stored.
    QList<Row> rows;
    bool useLetterHead = true;

    TInvoiceTitles();

    static TInvoiceTitles load();
    void save() const;

    // The invoice template's memo object that prints row n's title (n from 1 to 15).
    static QString memoName(int n);

    bool operator==(const TInvoiceTitles &other) const;
};

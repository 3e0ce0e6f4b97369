#pragma once

#include <QString>
#include <QVariantHash>

class Dataset;

// A search built from what the user typed: the statement, and its parameters by name.
struct SearchStatement {
    QString sql;
    QVariantHash params;
};

// Closes the query, gives it the search's statement and parameters, and opens it: an open that
// fails leaves no earlier result behind.
void openSearch(Dataset &query, const SearchStatement &search);

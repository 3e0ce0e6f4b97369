#pragma once

#include "data/datasetcolumn.h"

#include <QString>
#include <QVariantHash>

// Query-by-example criteria: the text typed for a column in search mode becomes a condition with
// bound parameters (the syntax is in README.md, "Search criteria"). A malformed criterion raises
// AppError naming the column.
namespace datasetcriteria {

// `expr` is the column as the statement may name it; parameters are named prefix + "A", "B".
QString condition(const ColumnInfo &column, const QString &expr, const QString &text, const QString &paramPrefix,
                  QVariantHash &params);

} // namespace datasetcriteria

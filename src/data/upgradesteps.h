#pragma once

// The schema upgrade steps this program was built with, and which of them a database lacks: a
// database older than the program fails later on columns and procedures it does not have, so the
// login names the missing steps at once.

#include "db/fbclient.h"

#include <QString>
#include <QStringList>

namespace schema {

// The names of data/upgrades/*.sql without ".sql", in name order (generated at build time).
QStringList knownUpgradeSteps();

// The known steps not recorded in SCHEMA_UPGRADES (all of them when the table does not exist).
// Throws db::Error when the table cannot be read.
QStringList missingUpgradeSteps(db::Attachment &attachment);

// The sentence for a database lacking the given steps; databasePath is the path on the server.
QString missingUpgradeStepsText(const QString &databasePath, const QStringList &missing);

} // namespace schema

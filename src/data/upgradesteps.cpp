/*
 * Compares the step names recorded in SCHEMA_UPGRADES with the steps this build knows, inside a
 * read-only read-committed transaction that does not wait for locks. The system relation list is
 * queried first, so a database without the table reports every known step as missing instead of
 * failing. The result keeps the order of knownUpgradeSteps.
 */
#include "upgradesteps.h"

#include <QSet>

namespace schema {

QStringList missingUpgradeSteps(db::Attachment &attachment)
{
    db::Transaction tra(attachment, db::Isolation::ReadCommitted, db::LockWait::NoWait, /*readOnly=*/true);
    QSet<QString> applied;
    db::Statement exists(tra, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS "
                                             "WHERE RDB$RELATION_NAME = 'SCHEMA_UPGRADES'"));
    exists.open();
    if (exists.fetch() && exists.value(0).toInt() > 0) {
        // TRIM strips padding so the names compare equal to the known step names.
        db::Statement st(tra, QStringLiteral("SELECT TRIM(NAME) FROM SCHEMA_UPGRADES"));
        st.open();
        while (st.fetch())
            applied.insert(st.value(0).toString());
    }
    QStringList missing;
    for (const QString &step : knownUpgradeSteps())
        if (!applied.contains(step))
            missing << step;
    return missing;
}

QString missingUpgradeStepsText(const QString &databasePath, const QStringList &missing)
{
    return QStringLiteral("The database \"%1\" lacks %2 schema upgrade step(s) this version of the program "
                          "needs (%3). Bring it up to date on the database server with \"scripts/upgrade-db %1\", "
                          "then connect again.")
        .arg(databasePath, QString::number(missing.size()), missing.join(QStringLiteral(", ")));
}

} // namespace schema

/*
 * Runs one template query against the database and collects its column names and all fetched rows
 * into memory.
 */
#include "queryrunner.h"

#include "db/fbclient.h"

namespace report {

QueryRunner::Result DbQueryRunner::run(const QString &sql, const QVariantHash &params)
{
    Result result;
    const db::CallTimeLimit longQuery(m_attachment, callTimeLimit);
    db::Transaction tra(m_attachment, db::Isolation::ReadCommitted, db::LockWait::Wait, /*readOnly=*/true);
    db::Statement st(tra, sql);
    for (const QString &name : st.parameterNames())
        st.bind(name, params.value(name.toUpper()));
    for (const db::Column &c : st.columns())
        result.columns << c.name;
    st.open();
    while (st.fetch()) {
        QVariantList row;
        row.reserve(st.columnCount());
        for (int i = 0; i < st.columnCount(); ++i)
            row << st.value(i);
        result.rows << row;
    }
    st.close();
    tra.commit();
    return result;
}

} // namespace report

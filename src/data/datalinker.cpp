#include "datalinker.h"

#include "app/core/interaction.h"
#include "data/errortranslation.h"

TDataAcc::TDataAcc(QObject *parent) : QObject(parent)
{
    m_docketDB.setErrorTranslator(translateDocketError);
}

TDataAcc::~TDataAcc()
{
    try {
        CloseQueries();
    } catch (...) {
    }
}

void TDataAcc::ConnectQueries()
{
    if (!m_docketDB.isConnected())
        return;
    DataSetCompatibleConnect();
}

void TDataAcc::CloseQueries()
{
    if (m_docketDB.isConnected())
        m_session.endReadTransaction();
}

void TDataAcc::DisconnectAll()
{
    try {
        CloseQueries();
    } catch (const db::Error &) {
    }
    for (db::Attachment *att : {&m_compatible, &m_docketDB}) {
        if (!att->isConnected())
            continue;
        try {
            att->disconnect();
        } catch (const db::Error &) {
            att->forceDisconnected();
        }
    }
}

void TDataAcc::DataSetCompatibleConnect()
{
    if (m_compatible.isConnected()) {
        try {
            m_compatible.disconnect();
        } catch (const db::Error &) {
            m_compatible.forceDisconnected();
        }
    }
    const db::ConnectionParams &main = m_docketDB.params();
    db::ConnectionParams params;
    params.database = main.database;
    params.user = main.user;
    params.password = main.password;
    params.role = main.role;
    params.charset = main.charset;
    params.dialect = main.dialect;
    m_compatible.connect(params);
}

QStringList TDataAcc::GetRoles()
{
    QStringList roles;
    try {
        m_ddl.run([&](db::Transaction &tra) {
            db::Statement st(tra, QStringLiteral("select * from rdb$roles order by RDB$ROLE_NAME"));
            const int col = st.columnIndex(QStringLiteral("RDB$ROLE_NAME"));
            st.open();
            while (st.fetch()) {
                const QString name = st.value(col).toString().trimmed();
                if (!name.isEmpty())
                    roles << name;
            }
        });
    } catch (const db::Error &e) {
        Interaction::current().error(e.text());
    }
    return roles;
}

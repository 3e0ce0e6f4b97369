/*
 * Builds the connection string, keeps the remembered user names in Settings, gathers the role list
 * from a file or the built-in text, and checks after connecting whether the requested role was
 * really granted. The name and role helpers are plain list functions; only the read, write and
 * file functions touch storage, and ungrantedRoleText runs a query on the attachment it is given.
 */
#include "login.h"

#include "core/apppath.h"
#include "core/settings.h"

#include <QFile>
#include <QRegularExpression>

namespace login {

QString connectionString(bool remote, const QString &address, const QString &databasePath)
{
    // A remote address that is not a valid dotted IPv4 address gives an empty host, so the result
    // then starts with the colon.
    const QString host = remote ? dottedAddress(address) : QStringLiteral("127.0.0.1");
    return host + QLatin1Char(':') + databasePath;
}

QString dottedAddress(const QString &text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    // Exactly four dot-separated parts: "10.0.1" or "10.0.0.1.5" give an empty result.
    if (parts.size() != 4)
        return {};
    QStringList out;
    for (const QString &part : parts) {
        bool ok = false;
        // Each part is trimmed and read as a decimal number, which drops leading zeros: " 010"
        // becomes 10, while "256" or "x" makes the whole result empty.
        const int value = part.trimmed().toInt(&ok);
        if (!ok || value < 0 || value > 255)
            return {};
        out << QString::number(value);
    }
    return out.join(QLatin1Char('.'));
}

QStringList rememberUserName(const QStringList &remembered, const QString &typed)
{
    // Normalised to exactly rememberedCount entries, truncated or padded with empty names:
    // ["a","b"] with a count of five becomes ["a","b","","",""].
    QStringList names = remembered.mid(0, keys::logins::rememberedCount);
    while (names.size() < keys::logins::rememberedCount)
        names << QString();
    // A blank typed name matches a padding slot and so changes nothing.
    for (const QString &name : std::as_const(names))
        if (name.trimmed() == typed.trimmed())
            return names;
    // The typed text goes in untrimmed, and dropping the last entry keeps the count: typing "c"
    // gives ["c","a","b","",""].
    names.prepend(typed);
    names.removeLast();
    return names;
}

QStringList readRememberedUserNames()
{
    Settings settings;
    QStringList names;
    for (int i = 0; i < keys::logins::rememberedCount; ++i)
        names << settings.read(keys::logins::login(i));
    return names;
}

void writeRememberedUserNames(const QStringList &names)
{
    Settings settings;
    for (int i = 0; i < keys::logins::rememberedCount; ++i)
        settings.write(keys::logins::login(i), names.value(i));
}

QStringList splitRoleList(const QString &text)
{
    // CR LF is tried first so it splits once; splitting CR and LF separately would leave an empty
    // piece between them and end the list early.
    static const QRegularExpression separators(QStringLiteral("\\r\\n|[,;\\r\\n]")); // CR LF is one line break
    QStringList roles;
    for (const QString &piece : text.split(separators)) {
        const QString role = piece.trimmed();
        // The first empty piece ends the list: "A;;B" gives only A.
        if (role.isEmpty())
            break;
        roles << role;
    }
    return roles;
}

QStringList readRoleFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList roles;
    // Here blank lines are skipped rather than ending the list, and text mode turns CR LF into LF
    // before the split.
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QString role = line.trimmed();
        if (!role.isEmpty())
            roles << role;
    }
    return roles;
}

QStringList loginRoles()
{
    QStringList roles = readRoleFile(appFile(roleFile));
    if (roles.isEmpty())
        roles = splitRoleList(builtInRoles);
    return roles;
}

int roleIndexToSelect(int storedIndex, int roleCount)
{
    if (storedIndex < 0 || roleCount == 0)
        return -1;
    // Example: stored index 4 with two roles selects 0; stored index 1 with two roles selects 1.
    return storedIndex >= roleCount ? 0 : storedIndex;
}

QString ungrantedRoleText(db::Attachment &attachment)
{
    const QString requested = attachment.params().role.trimmed();
    if (requested.isEmpty())
        return {};
    // Read-only, no-wait read of the monitoring table, which reports the role, user and owner the
    // server actually gave this attachment.
    db::Transaction tra(attachment, db::Isolation::ReadCommitted, db::LockWait::NoWait, /*readOnly=*/true);
    db::Statement st(tra, QStringLiteral("SELECT TRIM(CURRENT_ROLE), TRIM(CURRENT_USER), TRIM(MON$OWNER) "
                                         "FROM MON$DATABASE"));
    st.open();
    if (!st.fetch())
        return {};
    const QString role = st.value(0).toString(), user = st.value(1).toString(), owner = st.value(2).toString();
    // A role name without quotes is upper-cased by the server.
    const QString wanted = requested.startsWith(QLatin1Char('"')) ? requested.mid(1).chopped(1) : requested.toUpper();
    // The match is exact after the server's case rule: a quoted "Admin" needs CURRENT_ROLE Admin,
    // an unquoted admin needs ADMIN.
    if (role == wanted || user == QLatin1String("SYSDBA") || user == owner)
        return {};
    return QStringLiteral("The user \"%1\" has not been granted the role \"%2\". Choose a role you have been "
                          "granted, or leave the role empty to connect without one.")
        .arg(user, requested);
}

void disconnectQuietly(db::Attachment &attachment)
{
    // Stops as soon as a disconnect leaves the attachment unconnected; a failing one is tried at
    // most three times in all.
    for (int attempt = 0; attempt < 3 && attachment.isConnected(); ++attempt) {
        try {
            attachment.disconnect();
        } catch (const std::exception &) {
            // The next attempt, or the forced drop below, deals with it.
        }
    }
    // Called in every case, after a clean disconnect as well as after three failures.
    attachment.forceDisconnected();
}

} // namespace login

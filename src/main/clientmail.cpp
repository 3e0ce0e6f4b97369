/*
 * Fills a mail from the current client's and profile's columns and hands it to a handler, by
 * default the desktop's through a mailto link. send checks the address first and reports any
 * failing hand-over.
 */
#include "clientmail.h"

#include "core/errors.h"
#include "core/interaction.h"
#include "useroperation.h"

#include <QDesktopServices>
#include <QUrlQuery>

namespace ClientMail {

namespace {

QString addressWithName(const QString &name, const QString &address)
{
    // A blank or whitespace-only name gives the bare address; otherwise the form is "Name
    // <address>".
    return name.trimmed().isEmpty() ? address : QStringLiteral("%1 <%2>").arg(name.trimmed(), address);
}

} // namespace

Message build(const Source &source)
{
    Message m;
    m.senderAddress = source.profileEmail;
    m.senderName = QStringLiteral("From the Office of ") + source.lawyerName;
    // With both contact names empty this is a single space, which addressWithName treats as no
    // name.
    m.recipientName = source.contactFirstName + QLatin1Char(' ') + source.contactLastName;
    m.recipientAddress = source.emailAddress.toString();
    return m;
}

QUrl mailtoUrl(const Message &message)
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(addressWithName(message.recipientName, message.recipientAddress));
    // The sender is not part of the link: mail programs send from the account they are set up with
    // and ignore a "from" field.
    QUrlQuery query;
    // build sets neither subject nor body, so a built message gives a link with the recipient
    // only.
    if (!message.subject.isEmpty())
        query.addQueryItem(QStringLiteral("subject"), message.subject);
    if (!message.body.isEmpty())
        query.addQueryItem(QStringLiteral("body"), message.body);
    url.setQuery(query);
    return url;
}

int desktopHandOver(const Message &message)
{
    // A false result from openUrl becomes -1; this handler returns no other nonzero number.
    return QDesktopServices::openUrl(mailtoUrl(message)) ? 0 : -1;
}

int send(const Source &source, const HandOver &handOver)
{
    // Checked before build, so a client without an address never reaches the handler.
    if (source.emailAddress.isNull())
        throw AppError(NoAddress);
    const int result = handOver(build(source));
    // A result such as -1 appears as "Error sending mail (-1)."; the result is returned either
    // way.
    if (result != 0)
        Interaction::current().error(QStringLiteral("Error sending mail (%1).").arg(result), applicationTitle());
    return result;
}

} // namespace ClientMail

#pragma once

#include <QString>
#include <QUrl>
#include <QVariant>
#include <functional>

// Mail to the current client: the program fills in the recipient and hands the message to the
// desktop's mail program, where the user writes and sends it from the account set up there.
namespace ClientMail {

struct Message {
    QString senderName;
    QString senderAddress;
    QString recipientName;
    QString recipientAddress;
    QString subject;
    QString body;
};

// The columns the message is built from: the current client's and the current profile's.
struct Source {
    QVariant emailAddress;    // EMAILADDRESS of the client
    QString contactFirstName; // CONTACTFIRSTNAME
    QString contactLastName;  // CONTACTLASTNAME
    QString profileEmail;     // EMAIL of the profile
    QString lawyerName;       // LAWYERNAME of the profile
};

inline const QString NoAddress = QStringLiteral("No email address defined for current client.");

// Hands a message over; 0 on success, -1 when no mail program can be started, otherwise the
// mail system's own number.
using HandOver = std::function<int(const Message &)>;

Message build(const Source &source);
// The "mailto:" link of a message: the recipient with name, subject and body when there are any.
QUrl mailtoUrl(const Message &message);
// The desktop's mail handler, through the "mailto:" link.
int desktopHandOver(const Message &message);

// Refuses a client without an address (AppError) before anything is handed over; any result other
// than 0 is shown as "Error sending mail (n)." with an error icon. Returns the result.
int send(const Source &source, const HandOver &handOver = desktopHandOver);

} // namespace ClientMail

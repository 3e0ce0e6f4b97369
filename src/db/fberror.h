#pragma once

#include <QList>
#include <QString>
#include <exception>
#include <string>

namespace Firebird { class IStatus; }

namespace db {

// Every failure of the client layer: the whole status vector's gds codes and the server's text.
// A translator may replace the text (the codes stay, so callers can still tell what happened).
class Error : public std::exception {
public:
    explicit Error(QString text, QList<qint64> codes = {});

    const char *what() const noexcept override { return m_what.c_str(); }
    const QString &text() const { return m_text; }
    void setText(const QString &text);
    const QList<qint64> &codes() const { return m_codes; }
    // True when the code appears anywhere in the status vector.
    bool hasCode(qint64 code) const { return m_codes.contains(code); }

    // Builds an error from a failed call's status (text formatted by the client library).
    static Error fromStatus(Firebird::IStatus *status);

private:
    QString m_text;
    std::string m_what;
    QList<qint64> m_codes;
};

// Firebird codes the program reacts to.
namespace gds {
constexpr qint64 lockConflict = 335544345;
constexpr qint64 serviceInUse = 335544716; // the server runs one user-maintenance service at a time
constexpr qint64 deadlock = 335544336;
constexpr qint64 updateConflict = 335544451;
constexpr qint64 loginRefused = 335544472;
constexpr qint64 uniqueKeyViolation = 335544665;
constexpr qint64 noSuchFile = 335544344;
constexpr qint64 networkError = 335544721;
}

} // namespace db

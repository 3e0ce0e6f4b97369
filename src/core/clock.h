#pragma once

#include <QDateTime>
#include <optional>

// The program's one source of "now"; tests pin it.
class Clock {
public:
    static QDateTime now() { return s_fixed ? *s_fixed : QDateTime::currentDateTime(); }
    static QDate today() { return now().date(); }
    static void setFixed(const QDateTime &when) { s_fixed = when; }
    static void release() { s_fixed.reset(); }

private:
    static inline std::optional<QDateTime> s_fixed;
};

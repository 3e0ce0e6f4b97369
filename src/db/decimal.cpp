#include "decimal.h"

#include <cmath>
#include <limits>

namespace db {
namespace {

qint64 pow10(int n)
{
    qint64 r = 1;
    while (n-- > 0)
        r *= 10;
    return r;
}

// Divides rounding half away from zero.
qint64 divRound(qint64 value, qint64 divisor)
{
    const qint64 q = value / divisor;
    const qint64 r = value % divisor;
    if (2 * (r < 0 ? -r : r) >= divisor)
        return q + (value < 0 ? -1 : 1);
    return q;
}

} // namespace

Decimal Decimal::fromString(const QString &input, bool *ok)
{
    QString text = input.trimmed();
    text.remove(QLatin1Char(','));
    if (text.startsWith(QLatin1Char('$')))
        text.remove(0, 1);
    bool negative = false;
    if (text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+'))) {
        negative = text.startsWith(QLatin1Char('-'));
        text.remove(0, 1);
    }
    qint64 units = 0;
    int scale = 0;
    bool seenPoint = false, seenDigit = false;
    for (QChar c : text) {
        if (c == QLatin1Char('.') && !seenPoint) {
            seenPoint = true;
        } else if (c.isDigit()) {
            if (units > (std::numeric_limits<qint64>::max() - 9) / 10) {
                if (ok)
                    *ok = false;
                return {};
            }
            units = units * 10 + c.digitValue();
            seenDigit = true;
            if (seenPoint)
                ++scale;
        } else {
            if (ok)
                *ok = false;
            return {};
        }
    }
    if (ok)
        *ok = seenDigit;
    return {negative ? -units : units, scale};
}

Decimal Decimal::fromDouble(double value, int scale)
{
    return {qint64(std::llround(value * double(pow10(scale)))), scale};
}

Decimal Decimal::rescaled(int scale) const
{
    if (scale == m_scale)
        return *this;
    if (scale > m_scale)
        return {m_units * pow10(scale - m_scale), scale};
    return {divRound(m_units, pow10(m_scale - scale)), scale};
}

double Decimal::toDouble() const { return double(m_units) / double(pow10(m_scale)); }

QString Decimal::toString() const
{
    const bool negative = m_units < 0;
    QString digits = QString::number(negative ? -m_units : m_units);
    if (m_scale > 0) {
        if (digits.size() <= m_scale)
            digits.prepend(QString(m_scale - digits.size() + 1, QLatin1Char('0')));
        digits.insert(digits.size() - m_scale, QLatin1Char('.'));
    }
    return negative ? QLatin1Char('-') + digits : digits;
}

bool Decimal::operator==(const Decimal &o) const
{
    const int s = std::max(m_scale, o.m_scale);
    return rescaled(s).m_units == o.rescaled(s).m_units;
}

bool Decimal::operator<(const Decimal &o) const
{
    const int s = std::max(m_scale, o.m_scale);
    return rescaled(s).m_units < o.rescaled(s).m_units;
}

Decimal Decimal::operator+(const Decimal &o) const
{
    const int s = std::max(m_scale, o.m_scale);
    return {rescaled(s).m_units + o.rescaled(s).m_units, s};
}

Decimal Decimal::operator-(const Decimal &o) const
{
    const int s = std::max(m_scale, o.m_scale);
    return {rescaled(s).m_units - o.rescaled(s).m_units, s};
}

} // namespace db

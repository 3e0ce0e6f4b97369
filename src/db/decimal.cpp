/*
 * Keeps numbers exact as a signed 64-bit count of units with a decimal scale, value = units /
 * 10^scale. Parsing reads text digit by digit or rounds a double once; changing scale multiplies
 * up or divides down with half-away-from-zero rounding. Comparison and arithmetic first bring both
 * operands to the larger of their scales, so 1.5 and 1.50 are equal. Money text is built from the
 * value rounded to two places.
 */
#include "decimal.h"

#include <cmath>
#include <limits>

namespace db {
namespace {

// Repeated multiplication; an n of zero or less gives 1.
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
    // Truncating division leaves a remainder with the sign of value, so its magnitude is doubled
    // and compared with the positive divisor: -125 / 10 gives q = -12 and r = -5, and since 10 >=
    // 10 the result moves away from zero to -13.
    const qint64 q = value / divisor;
    const qint64 r = value % divisor;
    if (2 * (r < 0 ? -r : r) >= divisor)
        return q + (value < 0 ? -1 : 1);
    return q;
}

} // namespace

Decimal Decimal::fromString(const QString &input, bool *ok)
{
    // Commas are dropped wherever they stand, not only between groups of three, so "1,2,3" reads
    // as 123.
    QString text = input.trimmed();
    text.remove(QLatin1Char(','));
    // The dollar sign is stripped before the sign, so "$-5" parses while "-$5" fails at the '$'.
    if (text.startsWith(QLatin1Char('$')))
        text.remove(0, 1);
    bool negative = false;
    if (text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+'))) {
        negative = text.startsWith(QLatin1Char('-'));
        text.remove(0, 1);
    }
    // Every digit goes into units and each digit after the point adds one to scale: "-12.50" gives
    // units 1250 at scale 2, negated at the end to -1250. A second point falls to the last branch
    // and rejects the text.
    qint64 units = 0;
    int scale = 0;
    bool seenPoint = false, seenDigit = false;
    for (QChar c : text) {
        if (c == QLatin1Char('.') && !seenPoint) {
            seenPoint = true;
        } else if (c.isDigit()) {
            // Checked before the multiply so that units * 10 + digit never exceeds the largest
            // qint64; the magnitude is built positive, so the smallest qint64 is never produced.
            if (units > (std::numeric_limits<qint64>::max() - c.digitValue()) / 10) {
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
    // Text with no digit at all, such as "", "." or "-", reports false here while still returning
    // zero.
    if (ok)
        *ok = seenDigit;
    return {negative ? -units : units, scale};
}

Decimal Decimal::fromDouble(double value, int scale, bool *ok)
{
    // One rounding of value × 10^scale, halves away from zero as std::round does: 1.5 at scale 1
    // gives 15 units.
    const double scaled = std::round(value * double(pow10(scale)));
    // 2^63 is exactly representable; anything at or beyond it (or NaN) has no 64-bit form.
    const bool fits = std::isfinite(scaled) && scaled > -9223372036854775808.0 && scaled < 9223372036854775808.0;
    if (ok)
        *ok = fits;
    // A value that does not fit comes back as zero at the requested scale.
    return fits ? Decimal(qint64(scaled), scale) : Decimal(0, scale);
}

Decimal Decimal::rescaled(int scale) const
{
    // Raising the scale multiplies the units; lowering it divides with rounding: 12.345 (12345 at
    // scale 3) to scale 2 gives divRound(12345, 10) = 1235, that is 12.35.
    if (scale == m_scale)
        return *this;
    if (scale > m_scale)
        return {m_units * pow10(scale - m_scale), scale};
    return {divRound(m_units, pow10(m_scale - scale)), scale};
}

bool Decimal::rescaledTo(int scale, Decimal *out) const
{
    // Lowering the scale only divides and so cannot overflow, and is left to rescaled.
    if (scale <= m_scale) {
        *out = rescaled(scale);
        return true;
    }
    // The factor 10^(scale − m_scale) and then the product are each built with the GCC/Clang
    // overflow builtin; any step that overflows makes the result false and leaves out untouched.
    qint64 factor = 1;
    for (int i = m_scale; i < scale; ++i)
        if (__builtin_mul_overflow(factor, qint64(10), &factor))
            return false;
    qint64 units = 0;
    if (__builtin_mul_overflow(m_units, factor, &units))
        return false;
    *out = Decimal(units, scale);
    return true;
}

// Goes through double, so values beyond 2^53 units lose digits.
double Decimal::toDouble() const { return double(m_units) / double(pow10(m_scale)); }

QString Decimal::toString() const
{
    const bool negative = m_units < 0;
    // The magnitude as unsigned: the smallest 64-bit number has no positive counterpart.
    QString digits = QString::number(negative ? 0 - quint64(m_units) : quint64(m_units));
    if (m_scale > 0) {
        // Pads with zeros until at least one digit stands before the point: units 5 at scale 2
        // becomes "005", then "0.05".
        if (digits.size() <= m_scale)
            digits.prepend(QString(m_scale - digits.size() + 1, QLatin1Char('0')));
        digits.insert(digits.size() - m_scale, QLatin1Char('.'));
    }
    return negative ? QLatin1Char('-') + digits : digits;
}

QString Decimal::groupThousands(const QString &digits)
{
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        // A comma goes before each digit whose count of remaining digits is a multiple of three:
        // for "1234567", n = 7, so commas go before i = 1 and i = 4, giving "1,234,567".
        if (i > 0 && (n - i) % 3 == 0)
            out += QLatin1Char(',');
        out += digits[i];
    }
    return out;
}

QString Decimal::toMoney() const
{
    const qint64 c = cents();
    const bool negative = c < 0;
    // Rounded to cents first; the magnitude is taken as -(c + 1) + 1 in unsigned form so negating
    // the smallest qint64 does not overflow. -5 cents gives "-$0.05", 123456 gives "$1,234.56".
    const quint64 abs = negative ? quint64(-(c + 1)) + 1 : quint64(c);
    return (negative ? QStringLiteral("-$") : QStringLiteral("$")) + groupThousands(QString::number(abs / 100)) +
           QLatin1Char('.') + QStringLiteral("%1").arg(abs % 100, 2, 10, QLatin1Char('0'));
}

bool Decimal::operator==(const Decimal &o) const
{
    // Both sides are brought to the larger scale before the units are compared.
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
    // The result keeps the larger scale: 1.5 + 0.25 is 150 + 25 = 175 at scale 2.
    const int s = std::max(m_scale, o.m_scale);
    return {rescaled(s).m_units + o.rescaled(s).m_units, s};
}

Decimal Decimal::operator-(const Decimal &o) const
{
    const int s = std::max(m_scale, o.m_scale);
    return {rescaled(s).m_units - o.rescaled(s).m_units, s};
}

} // namespace db

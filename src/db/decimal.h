#pragma once

#include <QMetaType>
#include <QString>
#include <QtGlobal>

namespace db {

// An exact scaled number as the server stores NUMERIC/DECIMAL: value = units × 10^-scale.
// Money never goes through double.
class Decimal {
public:
    Decimal() = default;
    Decimal(qint64 units, int scale) : m_units(units), m_scale(scale) {}

    static Decimal fromCents(qint64 cents) { return {cents, 2}; }
    // Parses "1234.5", "-0.07", "1,234.50" (grouping commas ignored). ok=false on anything else.
    static Decimal fromString(const QString &text, bool *ok = nullptr);
    // ok=false when the value does not fit 64 bits at that scale (or is not a number).
    static Decimal fromDouble(double value, int scale, bool *ok = nullptr);

    qint64 units() const { return m_units; }
    int scale() const { return m_scale; }
    // Same value at another scale, rounding half away from zero when digits are dropped.
    Decimal rescaled(int scale) const;
    // The same, false when the value does not fit 64 bits at that scale.
    bool rescaledTo(int scale, Decimal *out) const;
    qint64 cents() const { return rescaled(2).units(); }
    double toDouble() const;
    QString toString() const; // plain "-1234.50"
    // Money as the program shows it: "$1,234.50", "-$0.05" (rounded to cents, halves away from zero).
    QString toMoney() const;
    // "1234567" -> "1,234,567".
    static QString groupThousands(const QString &digits);

    bool operator==(const Decimal &o) const;
    bool operator!=(const Decimal &o) const { return !(*this == o); }
    bool operator<(const Decimal &o) const;
    Decimal operator+(const Decimal &o) const;
    Decimal operator-(const Decimal &o) const;

private:
    qint64 m_units = 0;
    int m_scale = 0;
};

} // namespace db

Q_DECLARE_METATYPE(db::Decimal)

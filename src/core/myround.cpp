#include "myround.h"

#include "errors.h"

#include <cmath>
#include <limits>

double My_Round(int digits, double value)
{
    // The factor must fit a 16-bit integer and be at least 1: 10^0 to 10^4. A negative digit count
    // would make it 0 and the division below meaningless.
    const double factor = std::round(std::exp(digits * std::log(10.0)));
    if (digits < 0 || factor < 1 || factor > std::numeric_limits<qint16>::max())
        throw AppError(QStringLiteral("Range check error"));
    const double scaled = value * factor;
    double whole = std::trunc(scaled);
    const double fraction = scaled - whole;
    if (fraction >= 0.5)
        whole += 1;
    return whole / factor;
}

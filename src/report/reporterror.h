#pragma once

#include "core/errors.h"

namespace report {

// A template that cannot be read or run: the message names the template and, where known, the line
// ("reports/final.fr3, line 42: ReferenceError: Total is not defined").
class ReportError : public AppError {
public:
    using AppError::AppError;
    static ReportError at(const QString &fileName, int line, const QString &message)
    {
        return ReportError(line > 0 ? QStringLiteral("%1, line %2: %3").arg(fileName).arg(line).arg(message)
                                    : QStringLiteral("%1: %2").arg(fileName, message));
    }
};

} // namespace report

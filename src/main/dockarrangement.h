#pragma once

#include <QString>

// What the layout manager asks of the docking workspace: write its arrangement of panels into a
// file and restore it from one. Both throw AppError with the file's error; a failed load leaves
// the arrangement as it was.
class TDockArrangement {
public:
    virtual ~TDockArrangement() = default;
    virtual void saveToFile(const QString &path) const = 0;
    virtual void loadFromFile(const QString &path) = 0;
};

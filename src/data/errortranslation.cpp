#include "errortranslation.h"

#include "data/amountbounds.h"

bool DocketErrors::isLockConflict(const db::Error &error)
{
    return error.hasCode(db::gds::lockConflict) || error.hasCode(db::gds::deadlock) ||
           error.hasCode(db::gds::updateConflict);
}

namespace {

void translate(db::Error &error, const QString &lockText)
{
    if (DocketErrors::isLockConflict(error))
        error.setText(lockText);
    else if (error.hasCode(db::gds::loginRefused))
        error.setText(DocketErrors::loginRefused);
    else if (error.hasCode(db::gds::uniqueKeyViolation))
        error.setText(DocketErrors::uniqueViolation);
    else if (const QString bound = AmountBounds::refusalText(error); !bound.isEmpty())
        error.setText(bound);
}

} // namespace

void translateDocketError(db::Error &error) { translate(error, DocketErrors::lockConflict); }

void translateProfileError(db::Error &error) { translate(error, DocketErrors::profileLockConflict); }

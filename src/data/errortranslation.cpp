/*
 * Recognises known database codes in an error's status vector and rewrites its text in place; the
 * docket and profile entry points share one translation and differ only in the lock-conflict
 * sentence.
 */
#include "errortranslation.h"

#include "data/amountbounds.h"

bool DocketErrors::isLockConflict(const db::Error &error)
{
    return error.hasCode(db::gds::lockConflict) || error.hasCode(db::gds::deadlock) ||
           error.hasCode(db::gds::updateConflict);
}

bool DocketErrors::isConnectionLost(const db::Error &error)
{
    // isc_network_error, isc_net_read_err, isc_net_write_err, isc_lost_db_connection,
    // isc_conn_lost, isc_att_shutdown
    for (const qint64 code : {335544721, 335544726, 335544727, 335544741, 335544648, 335544856})
        if (error.hasCode(code))
            return true;
    return false;
}

namespace {

void translate(db::Error &error, const QString &lockText)
{
    // The tests run in this order and the first match wins, so an error carrying both a
    // connection-loss code and a lock code gets the connection text; the amount-bounds text is
    // used only when non-empty, and with no match the text is left unchanged.
    if (DocketErrors::isConnectionLost(error))
        error.setText(DocketErrors::connectionLost);
    else if (DocketErrors::isLockConflict(error))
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

/*
 * Shows an error message later: a zero-delay timer on the application object passes it to the
 * current Interaction.
 */
#include "datasetviewerrors.h"

#include "core/interaction.h"

#include <QCoreApplication>
#include <QTimer>

namespace datasetviewerrors {

void reportLater(const QString &message)
{
    QTimer::singleShot(0, QCoreApplication::instance(), [message] { Interaction::current().error(message); });
}

} // namespace datasetviewerrors

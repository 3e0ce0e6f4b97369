#include "entryform.h"

#include "data/dataset.h"
#include "main/useroperation.h"

#include <QDateEdit>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>

namespace EntryForm {

bool isRezDocket(const Dataset &docket)
{
    return docket.isActive() && docket.hasCurrentRow() && isTrue(docket.value(QStringLiteral("OCLFLAG")));
}

bool postKeepingInput(Dataset &dataset)
{
    bool posted = false;
    runUserOperation([&] {
        dataset.post();
        posted = !dataset.isEditing();
    });
    return posted;
}

QDateEdit *dateBox(QWidget *parent, const QString &objectName)
{
    auto *box = new QDateEdit(parent);
    box->setObjectName(objectName);
    box->setCalendarPopup(true);
    box->setMinimumDate(QDate(1899, 12, 30));
    box->setSpecialValueText(QStringLiteral(" "));
    // The locale's short format, with the whole year: a two-digit year would read 06 as 1906.
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    if (!format.contains(QStringLiteral("yyyy")))
        format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    box->setDisplayFormat(format);
    return box;
}

void fixAndCentre(QDialog &dialog)
{
    dialog.adjustSize();
    dialog.setFixedSize(dialog.sizeHint());
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = dialog.frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        dialog.move(frame.topLeft());
    }
}

} // namespace EntryForm

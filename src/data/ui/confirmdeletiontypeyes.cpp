/*
 * A modal dialog that accepts only when the user has typed yes, plus a hook that gives the data
 * module a callback showing it. The overridden accept filters the button box's accepted signal,
 * and the default OK button routes through that same signal. showEvent empties the box on every
 * show, so an earlier answer never carries over.
 */
#include "confirmdeletiontypeyes.h"

#include "data/datalinker.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

TaDlgConfirmDeletionTypeYes::TaDlgConfirmDeletionTypeYes(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TaDlgConfirmDeletionTypeYes"));
    setWindowTitle(QStringLiteral("Confirm Deletion"));
    m_label = new QLabel(text(), this);
    m_box = new QLineEdit(this);
    auto *buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    m_cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    // Default button, so Enter in the box presses OK and goes through the same check.
    m_ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &TaDlgConfirmDeletionTypeYes::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TaDlgConfirmDeletionTypeYes::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_box);
    layout->addWidget(buttons);
}

QString TaDlgConfirmDeletionTypeYes::text() const
{
    return QStringLiteral("Are you absolutely sure you wish to delete this item?\n"
                          "All associated Events and Contacts will be deleted!\n"
                          "\n"
                          "Type \"yes\" in the box below to continue.");
}

void TaDlgConfirmDeletionTypeYes::accept()
{
    // Only letter case is ignored: "Yes" passes, but " yes" with a space does not, as the text is
    // not trimmed.
    if (m_box->text().toUpper() != QLatin1String("YES"))
        return; // a wrong word keeps the dialog open, without a message
    QDialog::accept();
}

void TaDlgConfirmDeletionTypeYes::showEvent(QShowEvent *event)
{
    // Focus goes straight to the emptied box, so the user can type at once.
    m_box->clear();
    m_box->setFocus();
    QDialog::showEvent(event);
}

bool TaDlgConfirmDeletionTypeYes::confirm(QWidget *parent)
{
    TaDlgConfirmDeletionTypeYes dialog(parent);
    return dialog.exec() == QDialog::Accepted;
}

void installResourceDeletionDialog(TDataAcc &dataModule, QWidget *parent)
{
    // A guarded pointer: if the parent widget is destroyed before a deletion is confirmed, the
    // dialog opens without a parent instead of with a dangling one.
    QPointer<QWidget> owner(parent);
    dataModule.setResourceDeletionConfirmer([owner] { return TaDlgConfirmDeletionTypeYes::confirm(owner); });
}

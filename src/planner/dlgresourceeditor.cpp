/*
 * Edits the resource dataset's DESCRIPTION and NOTES through a field binding. OK posts the row and
 * Cancel cancels a pending edit, each run inside runUserOperation.
 */
#include "dlgresourceeditor.h"

#include "data/dataset.h"
#include "data/ui/fieldbinding.h"
#include "main/useroperation.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

TaDlgResourceEditor::TaDlgResourceEditor(Dataset &resources, QWidget *parent)
    : QDialog(parent), m_resources(resources), m_binding(new FieldBinding(&resources, this))
{
    setObjectName(QStringLiteral("TaDlgResourceEditor"));
    setWindowTitle(QStringLiteral("Resource Editor"));
    m_name = new QLineEdit;
    m_name->setMaxLength(75);
    m_notes = new QPlainTextEdit;
    m_binding->bind(m_name, QStringLiteral("DESCRIPTION"));
    m_binding->bind(m_notes, QStringLiteral("NOTES"));
    auto *buttons = new QDialogButtonBox;
    m_ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    m_ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &TaDlgResourceEditor::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TaDlgResourceEditor::reject);
    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("Planner Username (Resource)"), m_name);
    form->addRow(QStringLiteral("Notes"), m_notes);
    form->addRow(buttons);
    resize(380, 260);
}

void TaDlgResourceEditor::accept()
{
    // posted turns true only when post() returns normally. A post that fails therefore skips
    // QDialog::accept, and the dialog stays open with the row still in its edit state.
    bool posted = false;
    runUserOperation([&] {
        m_resources.post();
        posted = true;
    });
    if (posted)
        QDialog::accept();
}

void TaDlgResourceEditor::reject()
{
    runUserOperation([&] {
        // Cancels only while the row is still being edited. The dialog closes whether or not there
        // was anything to cancel.
        if (m_resources.isEditing())
            m_resources.cancel();
    });
    QDialog::reject();
}

/*
 * Collects a colour code, a caption and notes. The colour box holds the named swatches followed by
 * "Custom...". colorChosen remembers the last real choice, so backing out of the colour dialog
 * returns to it, and each accepted custom colour adds an entry of its own.
 */
#include "dlgwaitlistitem.h"

#include "core/interaction.h"
#include "planner/widgets/plannercolor.h"
#include "planner/widgets/planneritem.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>

const QString TaDlgWaitListItem::customEntry = QStringLiteral("Custom...");

TaDlgWaitListItem::TaDlgWaitListItem(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TaDlgWaitListItem"));
    setWindowTitle(QStringLiteral("Wait List Item"));
    m_color = new QComboBox;
    for (const plannercolor::Named &n : plannercolor::namedColors())
        m_color->addItem(plannercolor::swatch(n.code), n.name, n.code);
    m_color->addItem(customEntry);
    // Index -1 leaves no entry chosen, so color() reports the default colour until the user picks
    // one.
    m_color->setCurrentIndex(-1);
    // activated is emitted for user picks, so the setCurrentIndex calls inside colorChosen do not
    // re-enter it.
    connect(m_color, &QComboBox::activated, this, &TaDlgWaitListItem::colorChosen);
    m_caption = new QLineEdit;
    m_notes = new QPlainTextEdit;
    auto *buttons = new QDialogButtonBox;
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("Item Color"), m_color);
    form->addRow(QStringLiteral("Caption"), m_caption);
    form->addRow(QStringLiteral("Notes"), m_notes);
    form->addRow(buttons);
    resize(340, 260);
}

void TaDlgWaitListItem::colorChosen(int index)
{
    if (m_color->itemText(index) != customEntry) {
        m_lastChoice = index;
        return;
    }
    // The colour dialog opens on the last chosen entry's colour, or on white when nothing was
    // chosen. For example, after the second named entry was picked, m_lastChoice is 1 and that
    // entry's code seeds the dialog.
    QColor chosen = m_lastChoice >= 0 ? plannercolor::toColor(m_color->itemData(m_lastChoice).toInt()) : Qt::white;
    if (!Interaction::current().chooseColor(chosen)) {
        // Backing out restores the previous entry, which may be -1, leaving nothing chosen.
        m_color->setCurrentIndex(m_lastChoice);
        return;
    }
    const qint32 code = plannercolor::fromColor(chosen);
    // A colour of its own goes just above "Custom...".
    m_color->insertItem(index, plannercolor::swatch(code), chosen.name(), code);
    // After the insert the new colour sits at index and "Custom..." at index + 1. The new entry
    // becomes the remembered choice.
    m_color->setCurrentIndex(index);
    m_lastChoice = index;
}

qint32 TaDlgWaitListItem::color() const
{
    const QVariant code = m_color->currentData();
    // No selection has no data and yields the default colour.
    return code.isValid() ? code.toInt() : TPlannerItem::DefaultColor;
}

QString TaDlgWaitListItem::captionText() const
{
    return m_caption->text();
}

QString TaDlgWaitListItem::notesText() const
{
    return m_notes->toPlainText();
}

void TaDlgWaitListItem::setItem(const QString &caption, const QString &notes)
{
    m_caption->setText(caption);
    m_notes->setPlainText(notes);
    m_color->setCurrentIndex(-1);
    m_lastChoice = -1;
}

/*
 * Shows a bold label with the current resource's description and two stacked arrow buttons, and
 * keeps the label in step with the TCurrentResource it creates. The arrows only emit signals;
 * moving through the resources is left to whoever handles them, for example through the static
 * helpers below.
 */
#include "resourcebar.h"

#include "currentresource.h"
#include "data/dataset.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

// The TCurrentResource is parented to the bar, and the label and buttons are reparented when they
// are added to the layout, so Qt deletes them all with the bar.
TResourceBar::TResourceBar(Dataset &resources, QWidget *parent)
    : QWidget(parent), m_current(new TCurrentResource(resources, this)), m_description(new QLabel),
      m_up(new QToolButton), m_down(new QToolButton)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("Resource:")));
    QFont bold = m_description->font();
    bold.setBold(true);
    m_description->setFont(bold);
    // The label is filled once here and afterwards only from the changed signal, so it shows the
    // right name before the first change.
    m_description->setText(m_current->description());
    layout->addWidget(m_description);

    // The spinner: two small arrows stacked.
    auto *spinner = new QVBoxLayout;
    spinner->setSpacing(0);
    m_up->setObjectName(QStringLiteral("JvSpinButton1Top"));
    m_down->setObjectName(QStringLiteral("JvSpinButton1Bottom"));
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    m_up->setToolTip(QStringLiteral("Previous resource"));
    m_down->setToolTip(QStringLiteral("Next resource"));
    // A fixed 18 by 13 size on each arrow keeps the two stacked buttons about the height of one
    // text line.
    for (QToolButton *b : {m_up, m_down}) {
        b->setFixedSize(18, 13);
        b->setAutoRaise(true);
        spinner->addWidget(b);
    }
    layout->addLayout(spinner);
    layout->addStretch(1);

    // The label is the context object, so the connection ends if the label is destroyed. Only the
    // name is used; the resource's value in the first argument is ignored.
    connect(m_current, &TCurrentResource::changed, m_description,
            [this](const QVariant &, const QString &name) { m_description->setText(name); });
    connect(m_up, &QToolButton::clicked, this, &TResourceBar::topClicked);
    connect(m_down, &QToolButton::clicked, this, &TResourceBar::bottomClicked);
}

// The helpers are static and take the dataset, so they can be used without a bar. An inactive
// dataset is left untouched instead of being asked to move.
void TResourceBar::previousResource(Dataset &resources)
{
    if (resources.isActive())
        resources.prior();
}

void TResourceBar::nextResource(Dataset &resources)
{
    if (resources.isActive())
        resources.next();
}

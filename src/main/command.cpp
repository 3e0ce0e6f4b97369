/*
 * Builds main-window commands as QActions whose triggered signal runs them through
 * runUserOperation, tries the guard before the operation, and mirrors a command into extra menu
 * items or buttons that forward to it.
 */
#include "command.h"

#include "core/interaction.h"
#include "useroperation.h"

TCommand::TCommand(const QString &name, const QString &caption, const QString &hint, const QString &category,
                   QObject *parent)
    : QAction(caption, parent), m_category(category)
{
    setObjectName(name);
    setStatusTip(hint);
    // With no hint the tool tip is the caption without its mnemonic mark, so "E&xit" shows "Exit".
    setToolTip(hint.isEmpty() ? QString(caption).remove(QLatin1Char('&')) : hint);
    connect(this, &QAction::triggered, this, &TCommand::execute);
}

QString TCommand::notAvailableText(const QString &caption)
{
    return QStringLiteral("\"%1\" is not available in this version yet.")
        .arg(QString(caption).remove(QLatin1Char('&')));
}

void TCommand::run()
{
    // A guard refuses by throwing, which skips the operation below.
    if (m_guard)
        m_guard();
    if (m_operation)
        m_operation();
    else
        Interaction::current().inform(notAvailableText(text()), applicationTitle());
}

void TCommand::execute()
{
    runUserOperation([this] { run(); });
}

QAction *commandItem(TCommand *command, const QString &caption, QObject *parent)
{
    auto *item = new QAction(command->icon(), caption, parent);
    item->setObjectName(command->name() + QStringLiteral("Item"));
    item->setStatusTip(command->statusTip());
    item->setToolTip(command->toolTip());
    item->setEnabled(command->isEnabled());
    // The item triggers the command instead of running its operation itself, so execute stays the
    // one path that runs it.
    QObject::connect(item, &QAction::triggered, command, [command] { command->trigger(); });
    QObject::connect(command, &QAction::enabledChanged, item, &QAction::setEnabled);
    QObject::connect(command, &QAction::changed, item, [command, item] { item->setIcon(command->icon()); });
    return item;
}

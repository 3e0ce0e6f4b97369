#pragma once

#include <QAction>
#include <functional>

// One user operation of the main window: a name (AcDocket_New), a caption, a hint and a category,
// bound to menu items, tool-bar buttons and panel buttons. Program commands are never disabled:
// running one tests its guard (the preconditions it refuses with a message), then runs its
// operation. The operation belongs to the part of the program that builds it; until then running
// the command says in one line that it is not available yet.
class TCommand : public QAction {
    Q_OBJECT
public:
    TCommand(const QString &name, const QString &caption, const QString &hint, const QString &category,
             QObject *parent = nullptr);

    QString name() const { return objectName(); }
    QString caption() const { return text(); }
    QString hint() const { return statusTip(); }
    QString category() const { return m_category; }

    // Preconditions tested before the operation; refuse by throwing (AppError, SilentAbort).
    void setGuard(std::function<void()> guard) { m_guard = std::move(guard); }
    void setOperation(std::function<void()> operation) { m_operation = std::move(operation); }
    bool hasOperation() const { return bool(m_operation); }

    // Runs guard and operation now; an error is shown, never thrown.
    void execute();
    // The same, letting errors through to the caller (tests, commands run inside other commands).
    void run();

    // The one-line message of a command whose operation is not built yet.
    static QString notAvailableText(const QString &caption);

private:
    QString m_category;
    std::function<void()> m_guard;
    std::function<void()> m_operation;
};

// A menu item or button that shows a command under a caption of its own ("Edit Current" for
// AcDocket_Edit): it runs the command and follows its enabled state.
QAction *commandItem(TCommand *command, const QString &caption, QObject *parent);

/*
 * Implements seek-as-you-type over the client dataset. TClientSeek holds the dataset and a wanted
 * ordering. applyOrdering switches to that ordering only when the dataset is active, an ordering
 * is set and it differs from the current one. seek applies the ordering before locateNearest and
 * beeps if the locate took longer than GiveUpMs. TIncrementalSearchBox seeks on each user edit and
 * reapplies the ordering on focus. TGridIncrementalSearch turns a grid's printable key presses
 * into a prefix that restarts after a pause longer than NewTextAfterMs.
 */
#include "incrementalsearch.h"

#include "core/clock.h"
#include "data/dataset.h"
#include "main/useroperation.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>

void TClientSeek::applyOrdering()
{
    if (m_client && m_client->isActive() && !m_ordering.isEmpty() && m_client->ordering() != m_ordering)
        m_client->setOrdering(m_ordering);
}

void TClientSeek::seek(const QString &text)
{
    // Empty text or a closed dataset does nothing, so clearing the box leaves the current row
    // where it is.
    if (text.isEmpty() || !m_client || !m_client->isActive())
        return;
    QElapsedTimer timer;
    timer.start();
    applyOrdering();
    m_client->locateNearest(text);
    // The beep comes after the locate has finished; it does not cancel it.
    if (timer.elapsed() > GiveUpMs)
        QApplication::beep();
}

TIncrementalSearchBox::TIncrementalSearchBox(Dataset &client, QWidget *parent) : QLineEdit(parent), m_seek(client)
{
    setClearButtonEnabled(true);
    connect(this, &QLineEdit::textEdited, this,
            [this](const QString &text) { runUserOperation([&] { m_seek.seek(text); }); });
}

void TIncrementalSearchBox::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    runUserOperation([this] { m_seek.applyOrdering(); });
}

TGridIncrementalSearch::TGridIncrementalSearch(QAbstractItemView *grid, Dataset &client) : QObject(grid), m_seek(client)
{
    grid->installEventFilter(this);
}

bool TGridIncrementalSearch::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    const QString typed = key->text();
    // Shift is allowed; keys with Ctrl, Alt or Meta, and non-printing keys, go on to the grid for
    // navigation.
    const bool printable = !typed.isEmpty() && typed.at(0).isPrint() &&
                           !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (!printable)
        return QObject::eventFilter(watched, event);
    const QDateTime now = Clock::now();
    // For example, "s" then "m" within NewTextAfterMs seeks "sm"; after a longer pause, "m" starts
    // a new text.
    if (!m_lastKey.isValid() || m_lastKey.msecsTo(now) > NewTextAfterMs)
        m_text.clear();
    m_lastKey = now;
    m_text += typed;
    runUserOperation([this] { m_seek.seek(m_text); });
    // Returning true consumes the key so the grid does not also act on it.
    return true;
}

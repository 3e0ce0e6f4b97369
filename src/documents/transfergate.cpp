/*
 * Keeps the user-interface thread responsive during a long transfer while fencing off user input.
 * An application-wide event filter, in place for the gate's lifetime, swallows input to every
 * widget except the cancel control, its children and an active modal dialog. Between segments the
 * transfer calls step, which pumps pending events at most every 40 ms. It then throws
 * TransferCancelled if requestCancel was called, possibly from a click handled in that same pump.
 */
#include "transfergate.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace {

// Often enough to repaint smoothly and notice a click, seldom enough to cost nothing.
constexpr qint64 pumpIntervalMs = 40;

// Close counts as input, so windows cannot be closed while the gate is in place.
bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

} // namespace

TTransferGate::TTransferGate(QWidget *cancelControl, QObject *parent) : QObject(parent), m_cancelControl(cancelControl)
{
    qApp->installEventFilter(this);
    // The first pump comes only once 40 ms have passed since construction.
    m_sincePump.start();
}

TTransferGate::~TTransferGate()
{
    qApp->removeEventFilter(this);
}

void TTransferGate::step()
{
    if (m_sincePump.elapsed() >= pumpIntervalMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        m_sincePump.restart();
    }
    if (m_cancelled)
        throw TransferCancelled();
}

bool TTransferGate::eventFilter(QObject *watched, QEvent *event)
{
    if (!watched->isWidgetType() || !isUserInput(event->type()))
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    // When the cancel control has been destroyed, the QPointer reads null and the exemption ends.
    if (m_cancelControl && (widget == m_cancelControl || m_cancelControl->isAncestorOf(widget)))
        return false;
    // A message that a timer shows meanwhile (a reminder) must stay answerable.
    if (QWidget *modal = QApplication::activeModalWidget(); modal && (widget == modal || modal->isAncestorOf(widget)))
        return false;
    // Returning true stops delivery, so the widget never sees the event.
    event->ignore();
    return true;
}

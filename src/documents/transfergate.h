#pragma once

#include "core/errors.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

class QWidget;

// A document transfer stopped by the user. Nothing more is shown: the user asked for it.
class TransferCancelled : public SilentAbort {
public:
    const char *what() const noexcept override { return "transfer cancelled"; }
};

// Runs around a long document transfer on the user-interface thread: between segments it lets
// the windows repaint, and of the user's input it lets through only what reaches the control that
// stops the transfer (and any dialog that opens meanwhile), so nothing else can start while the
// dataset is posting.
class TTransferGate : public QObject {
    Q_OBJECT
public:
    explicit TTransferGate(QWidget *cancelControl = nullptr, QObject *parent = nullptr);
    ~TTransferGate() override;

    // Between two segments: handles the pending events now and then, and throws
    // TransferCancelled once a stop was asked for.
    void step();
    void requestCancel() { m_cancelled = true; }
    bool cancelRequested() const { return m_cancelled; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_cancelControl;
    QElapsedTimer m_sincePump;
    bool m_cancelled = false;
};

#pragma once

#include <QWidget>

class QTextBrowser;
class QPushButton;

// "Getting Started": a resizable window of its own (own taskbar button, no owner), so it stays usable
// while the modal login is up. Each time it is shown it reads "readme.rtf" from the application
// folder; a missing or unreadable file reaches the exception handler.
class TaDlgGettingStarted : public QWidget {
    Q_OBJECT
public:
    TaDlgGettingStarted();

    QTextBrowser *Viewer = nullptr;
    QPushButton *CloseButton = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_placed = false;
};

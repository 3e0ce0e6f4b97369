#pragma once

#include <QWidget>

class QLabel;

// "Connecting...": a small borderless window on top, centred, shown while a connection attempt
// blocks the program.
class Tconnect : public QWidget {
    Q_OBJECT
public:
    Tconnect();

    // Shows the window and lets it paint before the blocking attempt starts.
    void showAndPaint();

    QLabel *Message = nullptr;
};

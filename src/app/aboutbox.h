#pragma once

#include <QDialog>

class QLabel;
class QToolButton;

// The about box: a borderless picture window of 462 x 334, on top, centred and shaped by a mask,
// with the maker's web site as a link and a small close image in its upper right corner.
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    static constexpr const char *webAddress = "https://brindlemark.example";

    explicit TAboutBox(QWidget *parent = nullptr);

    QLabel *WebLink = nullptr;
    QToolButton *CloseImage = nullptr;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
};

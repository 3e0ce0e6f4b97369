#pragma once

#include <QByteArray>
#include <QFrame>
#include <QImage>

// A client's photograph as stored in PICTURE: JPEG data, kept exactly as chosen (a picture from a
// file keeps the file's bytes; one from the clipboard is encoded once).
namespace clientpicture {

// The bytes of a JPEG file; anything that is not a readable picture is refused.
QByteArray fromFile(const QString &path);
QByteArray fromImage(const QImage &image);
QImage toImage(const QByteArray &data);

} // namespace clientpicture

// Shows a photograph stretched to fill its frame, keeping its proportions.
class TPictureView : public QFrame {
    Q_OBJECT
public:
    explicit TPictureView(QWidget *parent = nullptr);

    void setPicture(const QByteArray &data);
    QImage image() const { return m_image; }
    bool hasPicture() const { return !m_image.isNull(); }

    QSize sizeHint() const override { return {160, 160}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
};

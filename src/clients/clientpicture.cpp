/*
 * Converts client photographs between stored JPEG bytes and images, and shows them in a frame.
 * fromFile keeps a file's own bytes, but only once toImage can decode them. fromImage encodes at
 * quality 90. toImage decodes as JPEG and shrinks large pictures. TPictureView keeps the image
 * decoded by setPicture and paints it centred, scaled to fit.
 */
#include "clientpicture.h"

#include "core/errors.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPainter>

namespace clientpicture {

QByteArray fromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(QDir::toNativeSeparators(path), file.errorString()));
    const QByteArray data = file.readAll();
    // The decode check refuses any file Qt cannot read as JPEG, an empty file included.
    if (toImage(data).isNull())
        throw AppError(QStringLiteral("\"%1\" is not a JPEG picture.").arg(QDir::toNativeSeparators(path)));
    return data;
}

QByteArray fromImage(const QImage &image)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 90);
    return data;
}

QImage toImage(const QByteArray &data)
{
    // Empty data gives a null image without a reader, which hasPicture and paintEvent treat as no
    // picture.
    if (data.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "JPG");
    // A large photograph is read at a size a frame can show, not decoded in full.
    const QSize size = reader.size();
    constexpr int largest = 1024;
    // A 4000 × 3000 photograph is read at 1024 × 768, while an 800 × 600 one is read at full size.
    if (size.isValid() && (size.width() > largest || size.height() > largest))
        reader.setScaledSize(size.scaled(largest, largest, Qt::KeepAspectRatio));
    return reader.read();
}

} // namespace clientpicture

TPictureView::TPictureView(QWidget *parent) : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    setMinimumSize(80, 80);
}

void TPictureView::setPicture(const QByteArray &data)
{
    m_image = clientpicture::toImage(data);
    update();
}

void TPictureView::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    if (m_image.isNull())
        return;
    // Leaves a 2-pixel margin inside the contents. The image is scaled up or down to fit and
    // centred, so a wide image leaves bands above and below.
    const QRect area = contentsRect().adjusted(2, 2, -2, -2);
    QRect target(QPoint(), m_image.size().scaled(area.size(), Qt::KeepAspectRatio));
    target.moveCenter(area.center());
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, m_image);
}

#include "platform/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include "platform/CxImage.h"

namespace platform {

namespace {

constexpr int kMaxSide = 32767;
constexpr qint64 kMaxPixels = qint64{1} << 28;

QClipboard* FindClipboard() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return nullptr;
    return QGuiApplication::clipboard();
}

} // namespace

bool TryGetClipboardPicture(CxImage& picture) {
    QClipboard* clipboard = FindClipboard();
    if (!clipboard)
        return false;
    const QMimeData* data = clipboard->mimeData();
    if (!data || !data->hasImage())
        return false;
    const QImage image = clipboard->image();
    if (image.isNull() || image.width() > kMaxSide || image.height() > kMaxSide ||
        qint64{image.width()} * image.height() > kMaxPixels)
        return false;
    picture.SetImage(image.convertToFormat(QImage::Format_RGB32), CXIMAGE_FORMAT_BMP);
    return picture.IsValid();
}

} // namespace platform

/*
 * Builds images from raw RGB bytes or a picture file, answering a null image for input it refuses,
 * and shrinks them to fit.
 */
#include "pictures.h"

#include <QImageReader>

namespace velkarn::toolkit {

QImage imageOf(int width, int height, std::span<const std::uint8_t> rgb)
{
    // Multiplied as size_t, not int; 2 x 2 needs 12 bytes, and surplus bytes are ignored.
    if (width <= 0 || height <= 0 ||
        rgb.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3)
        return {};
    // The bytes are the caller's: the image keeps a copy of its own.
    return QImage(rgb.data(), width, height, width * 3, QImage::Format_RGB888).copy();
}

QImage pictureFile(const QString& path)
{
    QImageReader reader(path);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty() || size.width() > largestPictureSide || size.height() > largestPictureSide)
        return {};
    QImage image;
    // The decoded size must match the one checked above, or the limit would not bind the result.
    if (!reader.read(&image) || image.size() != size)
        return {};
    return image.convertToFormat(QImage::Format_RGB888);
}

QImage fittedInto(const QImage& image, int longest)
{
    if (image.width() <= longest && image.height() <= longest)
        return image;
    // 512 x 478 with longest 256 becomes 256 x 239.
    return image.scaled(longest, longest, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace velkarn::toolkit

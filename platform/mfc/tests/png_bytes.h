// The bytes of an image as a PNG file, as a bitmap resource holds them.
#pragma once

#include <QBuffer>
#include <QImage>
#include <vector>

namespace mfc_test {

inline std::vector<unsigned char> PngBytes(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return std::vector<unsigned char>(png.begin(), png.end());
}

} // namespace mfc_test

/*
 * Decodes an untrusted-size image stream into tightly packed 8-bit grey pixels through Qt's
 * QImageReader. decodeGrayImage fixes the order of the steps: the format is detected and checked
 * against the allowed list, the announced size is checked against the limits, and then the pixels
 * are decoded, converted and copied out. Each step that refuses throws a std::runtime_error, so a
 * GrayImage is returned only after all of them have passed.
 */
#include "libraries/image_decoder.h"

#include "libraries/drawing.h"

#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QIODevice>
#include <QString>

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>

namespace vek::library {

namespace {

[[noreturn]] void fail(const QString& message)
{
    throw std::runtime_error(message.toStdString());
}

[[noreturn]] void failToDecode(const QString& reason)
{
    fail("Image decoder/read error: " + reason + " (check Qt imageformats plugins for this format)");
}

// Picks the decoder from the content and refuses any format off the list,
// before the decoder has parsed more than the few bytes that identify it.
void requireAllowedDecoder(QImageReader& reader)
{
    if (!reader.canRead()) failToDecode(reader.errorString());
    const QByteArray format = reader.format();
    if (!isAllowedImageFormat(format)) failToDecode("Unsupported image format: " + QString::fromLatin1(format));
}

QImage decodeWithinLimits(QImageReader& reader)
{
    // The size is asked for before read(), so that an image over the limits is refused before its
    // pixels are decoded. A reader that cannot tell the size is refused too.
    const QSize size = reader.size();
    if (!size.isValid()) fail("Invalid or unavailable image dimensions: " + reader.errorString());
    const auto width = static_cast<std::uint64_t>(size.width());
    const auto height = static_cast<std::uint64_t>(size.height());
    if (!imageFitsLimits(width, height)) fail(QString::fromStdString(imageLimitMessage(width, height)));
    QImage decoded;
    if (!reader.read(&decoded)) fail(reader.errorString());
    // The limits were checked on the announced size, so an image that decodes to another size has
    // not been checked by them.
    if (decoded.size() != size) fail("Unexpected decoded image dimensions");
    return decoded;
}

GrayImage grayPixels(const QImage& gray)
{
    GrayImage image;
    image.width = static_cast<std::uint64_t>(gray.width());
    image.height = static_cast<std::uint64_t>(gray.height());
    image.pixels.resize(image.width * image.height);
    // Copied row by row because QImage pads each scan line to a multiple of four bytes: at width 5
    // a line takes 8 bytes, while the result keeps 5.
    for (int y = 0; y < gray.height(); ++y)
        std::memcpy(image.pixels.data() + static_cast<std::size_t>(y) * image.width, gray.constScanLine(y),
                    image.width);
    return image;
}

}  // namespace

bool isAllowedImageFormat(const QByteArray& format)
{
    static const std::array<const char*, 11> allowed = {"png",  "jpeg", "bmp", "gif", "pbm", "pgm",
                                                        "ppm",  "tiff", "webp", "tga", "ico"};
    const QByteArray name = format.toLower();
    return std::any_of(allowed.begin(), allowed.end(), [&](const char* entry) { return name == entry; });
}

GrayImage decodeGrayImage(QIODevice& device)
{
    QImageReader reader(&device);
    reader.setDecideFormatFromContent(true);
    requireAllowedDecoder(reader);
    const QImage gray = decodeWithinLimits(reader).convertToFormat(QImage::Format_Grayscale8);
    if (gray.isNull()) fail("Image conversion failed");
    return grayPixels(gray);
}

}  // namespace vek::library

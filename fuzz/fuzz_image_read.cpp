// Feeds arbitrary bytes to the image decoder of the folder services, as
// io.image_read hands it a file of the program's folder. Decoding either
// gives an image within the limits, one grey byte per pixel, of a format on
// the raster list, or fails with a message.
#include "libraries/image_decoder.h"
#include "values/runtime_limits.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace {

// Lower than the defaults, so that large headers are refused before decoding
// and every input decodes in well under the fuzzer's time limit.
constexpr std::uint64_t kImagePixels = 1 << 18;

[[noreturn]] void report(const std::string& what)
{
    std::fprintf(stderr, "%s\n", what.c_str());
    std::abort();
}

// The format the image library detects in the bytes on its own.
QByteArray detectedFormat(QByteArray& bytes)
{
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    return QImageReader::imageFormat(&device);
}

// Qt warns about every damaged file (libpng still prints its own errors).
void dropMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qInstallMessageHandler(dropMessage);
    vek::runtimeLimits().imagePixels = kImagePixels;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > static_cast<std::size_t>(INT32_MAX)) return 0;
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<int>(size));
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    vek::library::GrayImage image;
    try {
        image = vek::library::decodeGrayImage(device);
    } catch (const std::runtime_error& error) {
        const std::string message = error.what();
        if (message.empty()) report("image failure without a text");
        return 0;
    }
    if (image.width == 0 || image.height == 0 || image.width * image.height > kImagePixels)
        report("decoded image outside the limits");
    if (image.pixels.size() != image.width * image.height) report("pixel count differs from the size");
    if (!vek::library::isAllowedImageFormat(detectedFormat(bytes)))
        report("decoded a format off the list: " + detectedFormat(bytes).toStdString());
    return 0;
}

#pragma once

#include "libraries/host_services.h"

class QByteArray;
class QIODevice;

namespace vek::library {

// True for the formats a program may read from its folder: self-contained
// raster formats only (png, jpeg, bmp, gif, pbm, pgm, ppm, tiff, webp, tga,
// ico), so that no decoder follows a reference to another file as SVG's
// image links do. `format` is the name the reader detected from the content.
bool isAllowedImageFormat(const QByteArray& format);

// Decodes the image on `device` to 8-bit grey. The decoder is chosen by the
// content alone and must be of an allowed format before anything is decoded;
// the size is checked against the image limits first. Throws the folder
// services' image failure texts.
GrayImage decodeGrayImage(QIODevice& device);

}  // namespace vek::library

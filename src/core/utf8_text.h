#pragma once

#include <QString>

#include <string>

namespace vek {

// The Qt string of UTF-8 bytes with every character kept. Qt's own decoding
// takes a U+FEFF at the start for a byte order mark and drops it, which would
// change a program's string; here it stays. Invalid bytes decode as U+FFFD,
// as in Qt's decoding.
QString decodeUtf8(const char* bytes, int size);
QString decodeUtf8(const std::string& bytes);

}  // namespace vek

#include "core/utf8_text.h"

#include <QByteArray>

#include <cstring>

namespace vek {

namespace {

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
constexpr int kByteOrderMarkSize = 3;

bool startsWithByteOrderMark(const char* bytes, int size)
{
    return size >= kByteOrderMarkSize && std::memcmp(bytes, kByteOrderMark, kByteOrderMarkSize) == 0;
}

}  // namespace

QString decodeUtf8(const char* bytes, int size)
{
    if (!startsWithByteOrderMark(bytes, size)) return QString::fromUtf8(bytes, size);
    // Behind an ASCII byte the mark no longer starts the text, so it is decoded
    // as the character it is; the ASCII byte is then dropped again.
    QByteArray shielded;
    shielded.reserve(size + 1);
    shielded.append('.');
    shielded.append(bytes, size);
    return QString::fromUtf8(shielded).mid(1);
}

QString decodeUtf8(const std::string& bytes)
{
    return decodeUtf8(bytes.data(), static_cast<int>(bytes.size()));
}

}  // namespace vek

#include "libraries/host_services.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace vek::library {

namespace {

bool isFileNameByte(unsigned char byte)
{
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
           byte == '.' || byte == '_' || byte == '-';
}

// CON, PRN, AUX, NUL, and COM or LPT followed by exactly one digit.
bool isDeviceName(std::string stem)
{
    std::transform(stem.begin(), stem.end(), stem.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    static const std::array<const char*, 4> plain = {"CON", "PRN", "AUX", "NUL"};
    if (std::find(plain.begin(), plain.end(), stem) != plain.end()) return true;
    const bool numbered = stem.size() == 4 && (stem.compare(0, 3, "COM") == 0 || stem.compare(0, 3, "LPT") == 0);
    return numbered && stem[3] >= '0' && stem[3] <= '9';
}

}  // namespace

bool isSafeFileName(const std::string& name)
{
    if (name.empty() || name.size() > 120) return false;
    if (name.front() == '.' || name.back() == '.') return false;
    if (name.find("..") != std::string::npos) return false;
    if (!std::all_of(name.begin(), name.end(), [](unsigned char c) { return isFileNameByte(c); })) return false;
    return !isDeviceName(name.substr(0, name.find('.')));
}

}  // namespace vek::library

/*
 * Builds the file services of one data folder, vets file names and paths, and renders text into
 * grey pixels. makeFolderFileServices resolves the folder once, and the functions it returns share
 * a single ConfinedFolder. Work on a named file starts with resolveDataFile and then opens, reads
 * or writes through that folder object, so Qt gets a descriptor or a memory buffer and no path.
 * File and image failures found here are thrown as std::runtime_error, whereas a refused or failed
 * listing is returned with its error text set. rasterizeText uses no folder, but needs the GUI
 * application object.
 */
#include "libraries/host_services.h"

#include "libraries/fixed_pitch_font.h"
#include "libraries/image_decoder.h"
#include "platform/confined_folder.h"
#include "values/runtime_limits.h"

#include <QBuffer>
#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace vek::library {

namespace {

// Spelled out as ASCII ranges so that the locale has no say; bytes from 0x80 up, and with them all
// non-ASCII letters, are refused.
bool isFileNameByte(unsigned char byte)
{
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
           byte == '.' || byte == '_' || byte == '-';
}

// CON, PRN, AUX, NUL, and COM or LPT followed by exactly one digit.
bool isDeviceName(std::string stem)
{
    // Folds case on the by-value copy, so "nul" and "Nul" match too. The unsigned char parameter
    // keeps toupper defined for bytes above 127.
    std::transform(stem.begin(), stem.end(), stem.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    static const std::array<const char*, 4> plain = {"CON", "PRN", "AUX", "NUL"};
    if (std::find(plain.begin(), plain.end(), stem) != plain.end()) return true;
    // The exact length matters: "COM1" is a device name, "COM" and "COM10" are not.
    const bool numbered = stem.size() == 4 && (stem.compare(0, 3, "COM") == 0 || stem.compare(0, 3, "LPT") == 0);
    return numbered && stem[3] >= '0' && stem[3] <= '9';
}

// The folder name before the first ".", trailing spaces removed.
bool isPathComponentDevice(const std::string& component)
{
    // "con .txt" is cut to "con " and then to "con", which is a device name. Without a dot the
    // whole component is the stem.
    std::string stem = component.substr(0, component.find('.'));
    while (!stem.empty() && stem.back() == ' ') stem.pop_back();
    return isDeviceName(stem);
}

bool isSafePathComponent(const std::string& component)
{
    // Empty components come from doubled, leading or trailing slashes; "." and ".." would let a
    // path stay in place or climb out of its folder.
    if (component.empty() || component == "." || component == "..") return false;
    // Windows drops trailing dots and spaces, so such a name could reach an entry with a different
    // spelling.
    if (component.back() == '.' || component.back() == ' ') return false;
    const bool reservedByte = std::any_of(component.begin(), component.end(), [](unsigned char c) {
        // strchr also finds the terminating zero of its string, but a zero byte has already
        // matched c < 0x20.
        return c < 0x20 || c == 0x7F || std::strchr("\"*:<>?\\|", c) != nullptr;
    });
    return !reservedByte && !isPathComponentDevice(component);
}

// Keeps empty pieces so that isSafePathComponent can refuse them: "a//b" gives "a", "" and "b".
// The empty path gives no components at all.
std::vector<std::string> splitPath(const std::string& path)
{
    std::vector<std::string> components;
    if (path.empty()) return components;
    std::size_t start = 0;
    for (std::size_t slash; (slash = path.find('/', start)) != std::string::npos; start = slash + 1)
        components.push_back(path.substr(start, slash - start));
    components.push_back(path.substr(start));
    return components;
}

// A base that ends in a slash gets no second one: "/" and "a" give "/a".
std::string joinPath(const std::string& base, const std::string& component)
{
    return !base.empty() && base.back() == '/' ? base + component : base + "/" + component;
}

// The text after the last ".", empty when there is none.
std::string suffixOf(const std::string& name)
{
    // "a.tar.gz" gives "gz", and a name ending in a dot gives the empty text.
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

// Decoding replaces each invalid sequence with a replacement character, so such bytes do not
// survive the round trip.
bool isValidUtf8(const std::string& bytes)
{
    return QString::fromStdString(bytes).toStdString() == bytes;
}

[[noreturn]] void fail(const std::string& message)
{
    throw std::runtime_error(message);
}

[[noreturn]] void failWithQtText(const QString& message)
{
    fail(message.toStdString());
}

// Returns normally when there was no failure, so it can wrap each folder call directly.
void failOnFolderError(const platform::FolderError& error)
{
    if (error.failure == platform::FolderFailure::NotRegularFile) fail("Not a regular file in the data folder");
    if (error.failed()) fail(platform::systemErrorText(error.code));
}

// Joins just the first depth components, which must not outnumber the list: for "a/b" a depth of 1
// gives the root plus "a", and 0 the root itself.
std::string folderPath(const platform::ConfinedFolder& folder, const std::vector<std::string>& components,
                       std::size_t depth)
{
    std::string path = folder.root();
    for (std::size_t i = 0; i < depth; ++i) path = joinPath(path, components[i]);
    return path;
}

std::string listingFailureText(const platform::FolderError& error, const std::string& path)
{
    switch (error.failure) {
    case platform::FolderFailure::NotDirectory:
        return "Not an accessible regular directory: " + path;
    case platform::FolderFailure::CannotList:
        return "Cannot list directory (Win32 " + std::to_string(error.code) + "): " + path;
    case platform::FolderFailure::EnumerationFailed:
        return "Directory enumeration failed (Win32 " + std::to_string(error.code) + "): " + path;
    default:
        return "Directory inaccessible: " + path;
    }
}

// Formatted in UTC, so the same file gives the same text in every time zone; 0 becomes
// "1970-01-01T00:00:00Z".
std::string isoModified(std::int64_t secondsSinceEpoch)
{
    return QDateTime::fromSecsSinceEpoch(secondsSinceEpoch, Qt::UTC).toString(Qt::ISODate).toStdString();
}

QImage grayImage(const GrayImage& image)
{
    // The INT_MAX bounds are tested before the product, so width * height cannot wrap in 64 bits.
    // An empty image fails here too and ends in the same message as a failed allocation.
    const bool fits = image.width >= 1 && image.height >= 1 && image.width <= INT_MAX && image.height <= INT_MAX &&
                      image.pixels.size() == image.width * image.height;
    QImage gray = fits ? QImage(static_cast<int>(image.width), static_cast<int>(image.height),
                                QImage::Format_Grayscale8)
                       : QImage();
    if (gray.isNull()) fail("Image allocation failed");
    // Copied line by line because QImage pads each scan line to a multiple of 4 bytes: a width of
    // 5 takes 8 bytes there but 5 in pixels.
    for (int y = 0; y < gray.height(); ++y)
        std::memcpy(gray.scanLine(y), image.pixels.data() + static_cast<std::size_t>(y) * image.width, image.width);
    return gray;
}

// Opens the file through the folder and hands it to Qt, which then owns it.
void openConfined(const platform::ConfinedFolder& folder, const std::string& name, QFile& file)
{
    platform::UniqueFd descriptor;
    failOnFolderError(folder.openForReading(name, descriptor));
    if (!file.open(descriptor.get(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        failWithQtText(file.errorString());
    // Only after a successful open: earlier, a failed open would leave the descriptor without an
    // owner; without it, both owners would close the same descriptor.
    descriptor.release();
}

QFont rasterFont(std::int64_t scale)
{
    // draw.text keeps the scale within 1..16; the clamp only keeps the size sane.
    QFont font = fixedPitchFont();
    // Gives 12 to 192 pixels; a scale of 2 gives 24.
    font.setPixelSize(12 * static_cast<int>(std::clamp<std::int64_t>(scale, 1, 16)));
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

void paintLines(QImage& canvas, const QFont& font, const QStringList& lines)
{
    const QFontMetrics metrics(font);
    // The painter ends when it goes out of scope, so the canvas is complete once this function
    // returns.
    QPainter painter(&canvas);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // drawText takes the baseline, not the top; starting at the ascent puts the top of the first
    // line at the upper edge.
    int baseline = metrics.ascent();
    for (const QString& line : lines) {
        painter.drawText(0, baseline, line);
        // Tested after drawing, because a line whose baseline lies below the canvas can still show
        // its upper part. Later lines are skipped.
        if (baseline >= canvas.height()) break;
        baseline += metrics.lineSpacing();
    }
}

GrayImage grayFromRgb(const QImage& canvas)
{
    GrayImage image;
    image.width = static_cast<std::uint64_t>(canvas.width());
    image.height = static_cast<std::uint64_t>(canvas.height());
    image.pixels.reserve(image.width * image.height);
    for (int y = 0; y < canvas.height(); ++y) {
        // Valid for a 32-bit canvas only, such as the Format_RGB32 one made in rasterizeText.
        const auto* row = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
        // The weights 11, 16 and 5 add up to 32, which the shift by 5 divides out again: white
        // stays 255, black 0, and pure red gives 2805 >> 5 = 87.
        for (int x = 0; x < canvas.width(); ++x)
            image.pixels.push_back(
                static_cast<std::uint8_t>((11 * qRed(row[x]) + 16 * qGreen(row[x]) + 5 * qBlue(row[x])) >> 5));
    }
    return image;
}

}  // namespace

FileServices makeFolderFileServices(const std::string& folder)
{
    // Symbolic links and ".." parts are resolved here, once; the result is empty when the folder
    // does not exist.
    const QString root = QFileInfo(QString::fromStdString(folder)).canonicalFilePath();
    // Each function below holds its own share, so the folder object lives as long as any copy of
    // any of them.
    const auto confined = std::make_shared<const platform::ConfinedFolder>(root.toStdString());
    FileServices services;
    services.listDirectory = [confined](const std::string& path) { return listAuthorizedDirectory(*confined, path); };
    services.readText = [confined](const std::string& name) { return readTextFile(*confined, name); };
    services.writeText = [confined](const std::string& name, const std::string& bytes) {
        writeTextFile(*confined, name, bytes);
    };
    services.readImage = [confined](const std::string& name) { return readImageFile(*confined, name); };
    services.writeImage = [confined](const std::string& name, const GrayImage& image) {
        writeImageFile(*confined, name, image);
    };
    return services;
}

// Narrower than isSafeRelativePath: a single component from a small byte set, which leaves out
// slashes and spaces, and at most 120 bytes long.
bool isSafeFileName(const std::string& name)
{
    if (name.empty() || name.size() > 120) return false;
    if (name.front() == '.' || name.back() == '.') return false;
    if (name.find("..") != std::string::npos) return false;
    if (!std::all_of(name.begin(), name.end(), [](unsigned char c) { return isFileNameByte(c); })) return false;
    // The part before the first dot decides, so "nul.txt" is refused while "null.txt" passes.
    return !isDeviceName(name.substr(0, name.find('.')));
}

bool isSafeRelativePath(const std::string& path)
{
    // The empty path names the data folder itself, and splitPath turns it into an empty component
    // list.
    if (path.empty()) return true;
    if (path.size() > 4096) return false;
    const std::vector<std::string> components = splitPath(path);
    return std::all_of(components.begin(), components.end(), isSafePathComponent);
}

// Returns nothing and throws on refusal. The file functions below call it first, and it asks again
// each time whether the folder is still at its root.
void resolveDataFile(const platform::ConfinedFolder& folder, const std::string& name)
{
    if (!folder.isStillAtRoot() || !isSafeFileName(name)) fail("Invalid data folder or file name");
    // An entry that cannot be examined counts as absent: the open reports why.
    if (folder.checkFile(name).failure == platform::FolderFailure::NotRegularFile)
        fail("Not a regular file in the data folder");
}

std::string readTextFile(const platform::ConfinedFolder& folder, const std::string& name)
{
    resolveDataFile(folder, name);
    std::string bytes;
    // The one extra byte lets the caller tell a text over the limit from one that exactly fills
    // it.
    failOnFolderError(folder.readFile(name, textBytesLimit() + 1, bytes));
    return bytes;
}

void writeTextFile(const platform::ConfinedFolder& folder, const std::string& name, const std::string& bytes)
{
    resolveDataFile(folder, name);
    failOnFolderError(folder.writeFile(name, bytes));
}

DirectoryListing listAuthorizedDirectory(const platform::ConfinedFolder& folder, const std::string& relativePath)
{
    if (!isSafeRelativePath(relativePath) || !folder.isStillAtRoot())
        return directoryListingError("Invalid data folder or relative path");
    const std::vector<std::string> components = splitPath(relativePath);
    const std::uint64_t limit = runtimeLimits().directoryEntries;
    const platform::FolderListing found = folder.list(components, static_cast<std::size_t>(limit));
    // The depth says how far down the path the listing got, so the message names the folder that
    // failed, not always the one asked for.
    if (found.error.failed())
        return directoryListingError(listingFailureText(found.error, folderPath(folder, components, found.depth)));
    // Too many entries fail the listing as a whole; no shortened list is returned.
    if (found.entries.size() > limit) return directoryListingError("Directory entry limit exceeded");
    DirectoryListing listing;
    listing.entries.reserve(found.entries.size());
    for (const platform::FolderEntry& entry : found.entries)
        listing.entries.push_back(makeDirectoryEntry(relativePath, entry));
    // Compares names byte by byte, so "B" comes before "a" and the result does not depend on the
    // order the folder was read in.
    std::sort(listing.entries.begin(), listing.entries.end(),
              [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
    return listing;
}

DirectoryEntry makeDirectoryEntry(const std::string& relativePath, const platform::FolderEntry& entry)
{
    DirectoryEntry made;
    // A name that is no valid UTF-8 is shown with replacement characters and
    // skipped: no service could reach it by that name.
    made.name = QString::fromStdString(entry.name).toStdString();
    made.path = relativePath.empty() ? made.name : relativePath + "/" + made.name;
    // The path is checked as a whole, so an entry with a good name is still skipped when the
    // joined path exceeds 4096 bytes.
    const bool listable =
        entry.kind != platform::EntryKind::Other && isValidUtf8(entry.name) && isSafeRelativePath(made.path);
    if (!listable) {
        made.kind = "skipped";
        // Returns before the extension, size and time are set, so a skipped entry carries just its
        // name, path and kind.
        return made;
    }
    const bool isFile = entry.kind == platform::EntryKind::File;
    made.kind = isFile ? "file" : "directory";
    // A folder named "a.b" gets no extension, and its size is given as 0.
    made.extension = isFile ? suffixOf(made.name) : std::string();
    made.bytes = isFile ? entry.bytes : 0;
    made.modified = isoModified(entry.modifiedSeconds);
    return made;
}

DirectoryListing directoryListingError(const std::string& error)
{
    DirectoryListing listing;
    listing.error = error;
    return listing;
}

GrayImage readImageFile(const platform::ConfinedFolder& folder, const std::string& name)
{
    resolveDataFile(folder, name);
    QFile file;
    // The file stays open while decodeGrayImage reads from it and is closed when this function
    // returns.
    openConfined(folder, name, file);
    return decodeGrayImage(file);
}

void writeImageFile(const platform::ConfinedFolder& folder, const std::string& name, const GrayImage& image)
{
    resolveDataFile(folder, name);
    // Ignores case, so "A.PNG" passes; tested before any encoding work is done.
    if (QString::fromStdString(suffixOf(name)).compare("png", Qt::CaseInsensitive) != 0)
        fail("Image output requires .png");
    const QImage gray = grayImage(image);
    // The image is encoded completely in memory first, so an encoder failure never touches the
    // file on disk.
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(gray)) failWithQtText(writer.errorString());
    failOnFolderError(folder.writeFile(name, encoded.toStdString()));
}

GrayImage rasterizeText(const std::string& text, std::int64_t scale, std::uint64_t maxWidth, std::uint64_t maxHeight)
{
    // Fonts exist only once the GUI application object does.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) fail("Text raster allocation failed");
    const QFont font = rasterFont(scale);
    const QFontMetrics metrics(font);
    // An empty text still splits into one empty line, which measures 2 pixels wide and one line
    // spacing high before the maxima apply.
    const QStringList lines = QString::fromStdString(text).split('\n');
    std::uint64_t width = 0;
    // The widest line counts, with 2 spare pixels. The max with 0 keeps a negative advance from
    // turning into a huge unsigned width.
    for (const QString& line : lines)
        width = std::max(width, static_cast<std::uint64_t>(std::max(0, metrics.horizontalAdvance(line) + 2)));
    width = std::min(width, maxWidth);
    const std::uint64_t lineSpacing = static_cast<std::uint64_t>(std::max(0, metrics.lineSpacing()));
    // Oversize text is cropped, not refused: three lines at a spacing of 15 with maxHeight 40 give
    // a height of 40.
    const std::uint64_t height = std::min(static_cast<std::uint64_t>(lines.size()) * lineSpacing, maxHeight);
    if (width == 0 || height == 0) return {};
    // The bounds are tested before the casts to int, which could otherwise change the value.
    QImage canvas = width <= INT_MAX && height <= INT_MAX
                        ? QImage(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32)
                        : QImage();
    if (canvas.isNull()) fail("Text raster allocation failed");
    // A new QImage holds uninitialized memory, so the background has to be painted before the
    // white text.
    canvas.fill(Qt::black);
    paintLines(canvas, font, lines);
    return grayFromRgb(canvas);
}

}  // namespace vek::library

#pragma once

#include "values/numeric_buffer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vek::platform {
class ConfinedFolder;
struct FolderEntry;
}  // namespace vek::platform

namespace vek::library {

// One matrix operand or result of a native call. An operand made from a
// matrix64 shares its buffer and leaves values empty; a result carries values.
struct NativeMatrix {
    std::uint64_t rows = 0;
    std::uint64_t columns = 0;
    std::vector<double> values;
    PayloadPtr<const numeric::Buffer> buffer;
};

struct NetRequest {
    std::string op;
    std::string host;
    std::int64_t port = 0;
    std::int64_t timeoutMs = 0;
    std::int64_t maxBytes = 0;
    std::vector<std::uint8_t> data;
};

struct NetResult {
    std::int64_t value = 0;
    std::vector<std::uint8_t> bytes;
};

struct GrayImage {
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    std::vector<std::uint8_t> pixels;
};

struct DirectoryEntry {
    std::string path;
    std::string name;
    std::string extension;
    std::string kind;
    std::string modified;
    std::int64_t bytes = 0;
};

struct DirectoryListing {
    std::vector<DirectoryEntry> entries;
    std::string error;
};

using CancelTest = std::function<bool()>;

// The run's host services. An empty service means the right was not granted.
struct FileServices {
    std::function<NativeMatrix(const std::string& operation, const std::vector<NativeMatrix>& operands,
                               const CancelTest& cancelled)>
        nativeCall;
    std::function<NetResult(const NetRequest& request, const CancelTest& cancelled)> network;
    std::function<GrayImage(const std::string& text, std::int64_t scale, std::uint64_t maxWidth,
                            std::uint64_t maxHeight)>
        textRaster;
    std::function<std::string(const std::string& name)> readText;
    std::function<void(const std::string& name, const std::string& bytes)> writeText;
    std::function<DirectoryListing(const std::string& relativePath)> listDirectory;
    std::function<GrayImage(const std::string& name)> readImage;
    std::function<void(const std::string& name, const GrayImage& image)> writeImage;
};

// The folder services of one grant: listDirectory, readText, writeText,
// readImage and writeImage bound to the canonical path of `folder` (UTF-8),
// which they hold open for the length of the grant; the other three services
// stay empty. A folder that does not exist makes every call fail.
FileServices makeFolderFileServices(const std::string& folder);

// A single file name component of 1 to 120 safe bytes, never a device name.
bool isSafeFileName(const std::string& name);
// "/"-separated components that are no "." or "..", hold no control or
// reserved character and are no device names; "" is the folder itself.
bool isSafeRelativePath(const std::string& path);

// Returns when the folder is still where it was granted, the name is safe and
// the entry is a regular file or absent; throws the refusal otherwise. It
// gives no path: the services reach the file through the folder itself.
void resolveDataFile(const platform::ConfinedFolder& folder, const std::string& name);
// At most textBytes + 1 bytes of the file, as stored, so that the caller can
// tell a file longer than the limit.
std::string readTextFile(const platform::ConfinedFolder& folder, const std::string& name);
// Replaces the file atomically: on failure the old file stays as it was.
void writeTextFile(const platform::ConfinedFolder& folder, const std::string& name, const std::string& bytes);
// Never throws: a refusal or failure comes back as the listing's error.
DirectoryListing listAuthorizedDirectory(const platform::ConfinedFolder& folder, const std::string& relativePath);
DirectoryEntry makeDirectoryEntry(const std::string& relativePath, const platform::FolderEntry& entry);
DirectoryListing directoryListingError(const std::string& error);
// Decodes a self-contained raster image, judged by its content, to 8-bit grey
// (decodeGrayImage); other formats are refused before they are parsed.
GrayImage readImageFile(const platform::ConfinedFolder& folder, const std::string& name);
// Saves the image as an 8-bit grey PNG, atomically.
void writeImageFile(const platform::ConfinedFolder& folder, const std::string& name, const GrayImage& image);
// White text on black in the fixed-pitch system font, at most maxWidth by
// maxHeight. Needs the GUI application object.
GrayImage rasterizeText(const std::string& text, std::int64_t scale, std::uint64_t maxWidth, std::uint64_t maxHeight);

}  // namespace vek::library

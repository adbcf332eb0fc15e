#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vek::numeric {
class Buffer;
}

namespace vek::library {

// One matrix operand or result of a native call. An operand made from a
// matrix64 shares its buffer and leaves values empty; a result carries values.
struct NativeMatrix {
    std::uint64_t rows = 0;
    std::uint64_t columns = 0;
    std::vector<double> values;
    std::shared_ptr<numeric::Buffer> buffer;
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

// A single file name component of 1 to 120 safe bytes, never a device name.
bool isSafeFileName(const std::string& name);

}  // namespace vek::library

// Feeds arbitrary bytes to csvParse. A parse that succeeds must give records
// of one width, and writing them back with every field quoted must parse to
// the same records; a parse that fails must fail with a CSV message.
#include "libraries/text_operations.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Records = std::vector<std::vector<std::string>>;

[[noreturn]] void report(const char* what, const std::string& text)
{
    std::fprintf(stderr, "%s\ninput (%zu bytes): %s\n", what, text.size(), text.c_str());
    std::abort();
}

std::string quoted(const std::string& field)
{
    std::string text = "\"";
    for (const char byte : field) text += byte == '"' ? std::string("\"\"") : std::string(1, byte);
    return text + "\"";
}

std::string writtenBack(const Records& records)
{
    std::string text;
    for (const std::vector<std::string>& record : records) {
        for (std::size_t i = 0; i < record.size(); ++i) text += (i ? "," : "") + quoted(record[i]);
        text += "\r\n";
    }
    return text;
}

bool startsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    Records records;
    try {
        records = vek::library::csvParse(text);
    } catch (const std::runtime_error& error) {
        const std::string message = error.what();
        if (!startsWith(message, "CSV record ") && message != "CSV text limit exceeded")
            report(("unexpected failure text: " + message).c_str(), text);
        return 0;
    }
    for (const std::vector<std::string>& record : records) {
        if (record.size() != records.front().size()) report("records of different widths", text);
    }
    try {
        if (vek::library::csvParse(writtenBack(records)) != records) report("records changed when written back", text);
    } catch (const std::runtime_error& error) {
        report((std::string("written-back records fail: ") + error.what()).c_str(), text);
    }
    return 0;
}

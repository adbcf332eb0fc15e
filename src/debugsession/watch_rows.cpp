#include "debugsession/watch_rows.h"

#include "core/type_strings.h"
#include "runtime/runtime.h"
#include "values/numeric_buffer.h"

#include <algorithm>
#include <locale>
#include <map>
#include <sstream>

namespace vek {
namespace {

constexpr std::size_t kMatrixPreviewValues = 4;

bool isContinuationByte(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0u) == 0x80u;
}

// The designated value, or null when the root is gone or an index no longer
// fits; an element held as a number is made in scratch.
const Value* resolveBinding(const ValueReference& binding, Value& scratch)
{
    const Value* value = binding.value.get();
    for (std::size_t i = 0; value && i < binding.path.size(); ++i) {
        const std::uint64_t index = binding.path[i];
        if (index >= value->elementCount()) return nullptr;
        if (value->holdsNumbers()) {
            scratch = value->elementValue(index);
            value = &scratch;
        } else {
            value = &value->elements()[index];
        }
    }
    return value;
}

std::string matrixPreview(const numeric::Buffer& buffer)
{
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text.precision(8);
    text << " / " << buffer.size() * sizeof(double) << " B / [";
    const std::size_t shown = std::min<std::size_t>(buffer.size(), kMatrixPreviewValues);
    for (std::size_t i = 0; i < shown; ++i) text << (i == 0 ? "" : ", ") << buffer.data[i];
    text << (buffer.size() > kMatrixPreviewValues ? ", ...]" : "]");
    return text.str();
}

std::string countText(std::uint64_t count, const char* unit)
{
    return "[" + std::to_string(count) + " " + unit + "]";
}

// Containers show their size only; a long string is never copied whole.
std::string watchText(const Value& value)
{
    const std::string& type = value.type;
    if (type == "database") return countText(value.elementCount() == 0 ? 0 : value.elementCount() - 1, "rows");
    if (arrayRank(type) >= 1 || !listElementType(type).empty() || !treeElementType(type).empty())
        return countText(value.elementCount(), "elements");
    if (type == "string" || type == "file") return value.text().substr(0, kWatchTextBytes + 1);
    std::string text = valueText(value);
    if (type == "matrix64" && value.buffer()) text += matrixPreview(*value.buffer());
    return text;
}

WatchRow watchRow(const std::string& name, const ValueReference& binding)
{
    Value scratch;
    const Value* value = resolveBinding(binding, scratch);
    if (!value) return {name, "?", "<invalid reference>", false};
    return {name, value->type, shortenedText(watchText(*value), kWatchTextBytes), binding.writable};
}

}  // namespace

std::string shortenedText(const std::string& text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes) return text;
    // A character has at most three continuation bytes; beyond that the text is not UTF-8.
    const std::size_t lowest = maxBytes >= 3 ? maxBytes - 3 : 0;
    std::size_t cut = maxBytes;
    while (cut > lowest && isContinuationByte(text[cut])) --cut;
    return text.substr(0, cut) + "...";
}

PausedFrame buildWatchSnapshot(const Runtime& runtime, const std::string& nodeId)
{
    PausedFrame frame;
    frame.nodeId = nodeId;
    frame.operations = runtime.operations;
    frame.callDepth = runtime.frames.size();
    frame.callStack = runtime.callStackNames();
    if (runtime.frames.empty()) return frame;

    // A shadowing declaration comes after the one it hides, so its slot is a later one.
    std::map<std::string, const ValueReference*> visible;
    const Frame& current = runtime.frames.back();
    for (std::uint32_t slot = 0; slot < current.slotCount; ++slot) {
        if (current.slots[slot].bound) visible[current.function->slotNames[slot]] = &current.slots[slot].binding;
    }
    frame.rows.reserve(visible.size());
    for (const auto& [name, binding] : visible) frame.rows.push_back(watchRow(name, *binding));
    return frame;
}

}  // namespace vek

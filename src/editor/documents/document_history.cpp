#include "editor/documents/document_history.h"

#include <cstdint>
#include <string>

namespace vek {
namespace {

void packCount(std::size_t count, QByteArray& out)
{
    do {
        const auto low = static_cast<char>(count & 0x7f);
        count >>= 7;
        out.append(static_cast<char>(low | (count != 0 ? 0x80 : 0)));
    } while (count != 0);
}

void packText(const std::string& text, QByteArray& out)
{
    packCount(text.size(), out);
    out.append(text.data(), static_cast<int>(text.size()));
}

// Type byte (bit 3: the bool), text, members as key and node, items.
void packInto(const J& node, QByteArray& out)
{
    out.append(static_cast<char>(static_cast<std::uint8_t>(node.type) | (node.boolValue ? 0x08 : 0)));
    packText(node.text, out);
    packCount(node.members.size(), out);
    for (const auto& [key, value] : node.members) {
        packText(key.text(), out);
        packInto(value, out);
    }
    packCount(node.items.size(), out);
    for (const J& item : node.items)
        packInto(item, out);
}

// Reads what packInto wrote; any inconsistency marks the reader failed.
class Unpacker {
public:
    explicit Unpacker(const QByteArray& bytes) : bytes_(bytes) {}

    bool failed() const { return failed_ || position_ != bytes_.size(); }

    J node()
    {
        J result;
        const int head = byte();
        if (head < 0 || (head & 0x07) > static_cast<int>(J::Type::Object)) {
            failed_ = true;
            return result;
        }
        result.type = static_cast<J::Type>(head & 0x07);
        result.boolValue = (head & 0x08) != 0;
        result.text = text();
        const std::size_t memberCount = count();
        for (std::size_t i = 0; i < memberCount && !failed_; ++i) {
            const std::string key = text();
            result.memberRef(key) = node();
        }
        const std::size_t itemCount = count();
        if (!failed_ && itemCount <= remaining())
            result.items.reserve(itemCount);
        for (std::size_t i = 0; i < itemCount && !failed_; ++i)
            result.items.push_back(node());
        return result;
    }

private:
    std::size_t remaining() const { return static_cast<std::size_t>(bytes_.size() - position_); }

    int byte()
    {
        if (position_ >= bytes_.size()) {
            failed_ = true;
            return -1;
        }
        return static_cast<std::uint8_t>(bytes_[position_++]);
    }

    std::size_t count()
    {
        std::size_t value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            const int next = byte();
            if (next < 0)
                return 0;
            value |= static_cast<std::size_t>(next & 0x7f) << shift;
            if ((next & 0x80) == 0)
                return value;
        }
        failed_ = true;
        return 0;
    }

    std::string text()
    {
        const std::size_t size = count();
        if (failed_ || size > remaining()) {
            failed_ = true;
            return {};
        }
        std::string result(bytes_.constData() + position_, size);
        position_ += static_cast<int>(size);
        return result;
    }

    const QByteArray& bytes_;
    int position_ = 0;
    bool failed_ = false;
};

}  // namespace

QByteArray packNode(const J& node)
{
    QByteArray out;
    packInto(node, out);
    return out;
}

J unpackNode(const QByteArray& bytes)
{
    Unpacker unpacker(bytes);
    J node = unpacker.node();
    return unpacker.failed() ? J() : node;
}

void DocumentHistory::push(const J& document)
{
    undo_.push_back(packNode(document));
    while (undo_.size() > kDepth)
        undo_.pop_front();
    redo_.clear();
}

bool DocumentHistory::undo(J& document)
{
    if (undo_.empty())
        return false;
    redo_.push_back(packNode(document));
    document = unpackNode(undo_.back());
    undo_.pop_back();
    return true;
}

bool DocumentHistory::redo(J& document)
{
    if (redo_.empty())
        return false;
    undo_.push_back(packNode(document));
    document = unpackNode(redo_.back());
    redo_.pop_back();
    return true;
}

void DocumentHistory::clear()
{
    undo_.clear();
    redo_.clear();
}

}  // namespace vek

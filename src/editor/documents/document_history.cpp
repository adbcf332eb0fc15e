/*
 * Packs a document tree into bytes, cuts them into chunks and keeps lists of chunks as undo and
 * redo states. A stored state goes through packInto, pieceEnd and snapshotOf; a restored one is
 * joined by documentOf and read back by Unpacker. packInto and Unpacker::node must therefore
 * handle the same fields in the same order. Memory is saved through QByteArray's implicit sharing:
 * an equal chunk taken from the neighbouring snapshot refers to the same buffer.
 */
#include "editor/documents/document_history.h"

#include <QSet>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <unordered_set>

namespace vek {
namespace {

// Writes seven bits per byte, lowest first, with the top bit set while more follow: 300 becomes
// 0xac 0x02. The loop tests at its end so that zero still gives one byte.
void packCount(std::size_t count, std::string& out)
{
    do {
        const auto low = static_cast<char>(count & 0x7f);
        count >>= 7;
        out.push_back(static_cast<char>(low | (count != 0 ? 0x80 : 0)));
    } while (count != 0);
}

// The length comes first, so the text may hold any byte, zero included, without escaping.
void packText(const std::string& text, std::string& out)
{
    packCount(text.size(), out);
    out.append(text);
}

// Type byte (bit 3: the bool), text, members as key and node, items.
void packInto(const J& node, std::string& out)
{
    // The type must fit in bits 0 to 2, because the reader masks it with 0x07. Both counts below
    // are written even when zero, so a node without text or children takes four bytes.
    out.push_back(static_cast<char>(static_cast<std::uint8_t>(node.type) | (node.boolValue ? 0x08 : 0)));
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

std::string packedBytes(const J& node)
{
    std::string out;
    packInto(node, out);
    return out;
}

// Chunks end where a rolling hash of the last 64 bytes has its top bits all
// zero (about one place in 1,024), but never before kMinPiece bytes nor
// after kMaxPiece. The places depend only on the bytes around them, so an
// edit moves the cuts near it and leaves every other chunk as it was.
constexpr std::size_t kMinPiece = 256;
// Bounds a chunk where the hash finds no cut. In a long run of one byte the hash settles on a
// single value after 64 steps and may never match.
constexpr std::size_t kMaxPiece = 8192;
// Ten bits are set, hence one place in 2^10.
constexpr std::uint64_t kCutMask = 0xffc0000000000000ULL;

// One fixed pseudo-random number per byte value, built on first use. The fixed seed makes equal
// bytes cut alike each time. The numbers only decide where chunks end; joining the chunks does not
// depend on them.
const std::array<std::uint64_t, 256>& gearTable()
{
    static const std::array<std::uint64_t, 256> table = [] {
        std::array<std::uint64_t, 256> values{};
        std::uint64_t state = 0x9e3779b97f4a7c15ULL;
        for (std::uint64_t& value : values) {
            // splitmix64
            state += 0x9e3779b97f4a7c15ULL;
            std::uint64_t mixed = state;
            mixed = (mixed ^ (mixed >> 30)) * 0xbf58476d1ce4e5b9ULL;
            mixed = (mixed ^ (mixed >> 27)) * 0x94d049bb133111ebULL;
            value = mixed ^ (mixed >> 31);
        }
        return values;
    }();
    return table;
}

// Returns the end of the chunk starting at `begin`, always past `begin` while bytes remain, so
// snapshotOf's loop advances. With begin 1000 the earliest hash cut is 1256 and the latest end
// 9192, or the end of the bytes if sooner.
std::size_t pieceEnd(const std::string& bytes, std::size_t begin)
{
    const std::array<std::uint64_t, 256>& gear = gearTable();
    const std::size_t limit = std::min(bytes.size(), begin + kMaxPiece);
    std::uint64_t hash = 0;
    for (std::size_t at = begin; at < limit; ++at) {
        // Each shift moves older bytes up until they drop out after 64 steps. As no cut is tested
        // before 256 bytes, the hash no longer depends on where the chunk began. The cast keeps
        // bytes above 127 from becoming negative indexes.
        hash = (hash << 1) + gear[static_cast<std::uint8_t>(bytes[at])];
        if (at + 1 - begin >= kMinPiece && (hash & kCutMask) == 0)
            return at + 1;
    }
    return limit;
}

// Reads what packInto wrote; any inconsistency marks the reader failed.
class Unpacker {
public:
    // Keeps a reference, so `bytes` must outlive the reader.
    explicit Unpacker(const QByteArray& bytes) : bytes_(bytes) {}

    // Bytes left over after the root node count as a failure too.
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
            // Read in its own statement: an assignment evaluates its right side first, so calling
            // text() inside memberRef's argument would read the value before the key.
            const std::string key = text();
            result.memberRef(key) = node();
        }
        const std::size_t itemCount = count();
        // An item takes at least one byte, so a larger count is false and must not reserve memory.
        // The loop below then stops at the first failed read.
        if (!failed_ && itemCount <= remaining())
            result.items.reserve(itemCount);
        for (std::size_t i = 0; i < itemCount && !failed_; ++i)
            result.items.push_back(node());
        return result;
    }

private:
    std::size_t remaining() const { return static_cast<std::size_t>(bytes_.size() - position_); }

    // Returns -1 at the end of the bytes, which no real byte (0 to 255) can equal.
    int byte()
    {
        if (position_ >= bytes_.size()) {
            failed_ = true;
            return -1;
        }
        return static_cast<std::uint8_t>(bytes_[position_++]);
    }

    // Returns 0 on failure as well, so callers check failed_. A count still unfinished after ten
    // bytes is refused.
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
    const std::string bytes = packedBytes(node);
    return QByteArray(bytes.data(), static_cast<int>(bytes.size()));
}

J unpackNode(const QByteArray& bytes)
{
    Unpacker unpacker(bytes);
    J node = unpacker.node();
    return unpacker.failed() ? J() : node;
}

// `document` packed and cut into chunks, each chunk equal to one of
// `neighbour`'s (when given) shared with it.
DocumentHistory::Snapshot DocumentHistory::snapshotOf(const J& document, const Snapshot* neighbour)
{
    QSet<QByteArray> known;
    if (neighbour) {
        known.reserve(static_cast<int>(neighbour->size()));
        for (const QByteArray& chunk : *neighbour)
            known.insert(chunk);
    }
    const std::string bytes = packedBytes(document);
    Snapshot snapshot;
    for (std::size_t begin = 0; begin < bytes.size();) {
        const std::size_t end = pieceEnd(bytes, begin);
        const QByteArray chunk(bytes.data() + begin, static_cast<int>(end - begin));
        const auto found = known.constFind(chunk);
        // Pushing `*found` shares the neighbour's buffer, while pushing `chunk` keeps the fresh
        // copy. The set compares contents, so position in the document does not matter.
        snapshot.push_back(found != known.constEnd() ? *found : chunk);
        begin = end;
    }
    snapshot.shrink_to_fit();
    return snapshot;
}

J DocumentHistory::documentOf(const Snapshot& snapshot)
{
    int size = 0;
    for (const QByteArray& chunk : snapshot)
        size += chunk.size();
    QByteArray bytes;
    bytes.reserve(size);
    for (const QByteArray& chunk : snapshot)
        bytes += chunk;
    return unpackNode(bytes);
}

void DocumentHistory::push(const J& document)
{
    // The newest undo state is the neighbour, being the closest to the present document.
    undo_.push_back(snapshotOf(document, undo_.empty() ? nullptr : &undo_.back()));
    while (undo_.size() > kDepth)
        undo_.pop_front();
    redo_.clear();
}

bool DocumentHistory::swapLast(std::deque<Snapshot>& from, std::deque<Snapshot>& to, J& document)
{
    if (from.empty())
        return false;
    // Must come first: the next line overwrites `document`, and from.back() is needed for sharing
    // until it is popped. One state leaves and one arrives, so both sides together never exceed
    // kDepth.
    to.push_back(snapshotOf(document, &from.back()));
    document = documentOf(from.back());
    from.pop_back();
    return true;
}

bool DocumentHistory::undo(J& document)
{
    return swapLast(undo_, redo_, document);
}

bool DocumentHistory::redo(J& document)
{
    return swapLast(redo_, undo_, document);
}

void DocumentHistory::clear()
{
    undo_.clear();
    redo_.clear();
}

std::size_t DocumentHistory::heldBytes() const
{
    std::unordered_set<const char*> counted;
    std::size_t bytes = 0;
    for (const auto* side : {&undo_, &redo_}) {
        for (const Snapshot& snapshot : *side) {
            for (const QByteArray& chunk : snapshot) {
                // Shared chunks have the same data address and count once: two snapshots of ten
                // chunks with nine shared add up to eleven.
                if (counted.insert(chunk.constData()).second)
                    bytes += static_cast<std::size_t>(chunk.size());
            }
        }
    }
    return bytes;
}

}  // namespace vek

/*
 * Appends pieces of chosen sizes to a TranscriptBuffer and takes a text view after each. The views
 * are compared only after the buffer has been cleared and refilled, so they must keep their own
 * content whatever happens to the buffer later.
 */
#include "debugsession/transcript_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vek {
namespace {

// Pieces that end exactly at, just before and well past segment boundaries.
TEST(TranscriptText, KeepsEveryAppendedByteAndEveryEarlierView)
{
    TranscriptBuffer buffer;
    std::string expected;
    std::vector<TranscriptText> views;
    // The running lengths begin 1, 4095, 4096, 4097, 12288, 12291, so pieces end on and around
    // multiples of 4096; the piece of 0 bytes must leave the text unchanged.
    const std::vector<std::size_t> sizes = {1, 4094, 1, 1, 8191, 3, 70000, 0, 200000};
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const std::string piece(sizes[i], static_cast<char>('a' + i));
        buffer.append(piece);
        expected += piece;
        views.push_back(buffer.text());
    }
    EXPECT_EQ(buffer.text().bytes(), expected);
    EXPECT_EQ(buffer.text().bytes(4095), expected.substr(4095));
    EXPECT_EQ(buffer.text().bytes(expected.size()), "");

    buffer.clear();
    buffer.append("new");
    std::size_t length = 0;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        length += sizes[i];
        EXPECT_EQ(views[i].bytes(), expected.substr(0, length)) << i;
    }
    EXPECT_EQ(buffer.text().bytes(), "new");
    EXPECT_TRUE(TranscriptText().empty());
}

}  // namespace
}  // namespace vek

// The per-frame GL buffers: what a frame writes reaches the buffer, in turn and in order, and what
// the buffer already holds is not uploaded again.
#include "platform/render/gl/GLStreamBuffer.h"
#include "tests/support/OffscreenTest.h"

#include <epoxy/gl.h>

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

using namespace Engine;

namespace {

// The tests look at buffer contents and not at pictures, so the tiny frame serves only to get a GL
// context.
class GLStreamBufferTest : public Testing::OffscreenTest<8, 8> {
protected:
    // What this frame's buffer holds at `offset`.
    static std::vector<int> Held(const GLStreamBuffer& b, GLintptr offset, size_t count) {
        std::vector<int> out(count);
        glBindBuffer(GL_ARRAY_BUFFER, b.id());
        // Reads the bytes back from GL itself, so a comparison proves that the data arrived there.
        // `offset` is in bytes, `count` in ints.
        glGetBufferSubData(GL_ARRAY_BUFFER, offset, static_cast<GLsizeiptr>(count * sizeof(int)), out.data());
        return out;
    }
    // Counting(4, 7) gives 7, 8, 9, 10. Different starting values keep the pieces of a frame
    // distinguishable.
    static std::vector<int> Counting(size_t n, int from) {
        std::vector<int> v(n);
        std::iota(v.begin(), v.end(), from);
        return v;
    }
    // Returns the byte offset at which the piece begins in the current buffer.
    static GLintptr Write(GLStreamBuffer& b, const std::vector<int>& v) { return b.Write(v.data(), v.size() * sizeof(int)); }
    // Must equal the number of buffers the class rotates through: the tests call NextFrame this
    // many times to land on the same buffer again.
    static constexpr int kTurns = 3;
};

TEST_F(GLStreamBufferTest, PiecesOfAFrameFollowEachOtherAndTheBuffersTakeTurns) {
    GLStreamBuffer b(GL_ARRAY_BUFFER);
    const auto first = Counting(10, 0), second = Counting(6, 100);
    EXPECT_EQ(Write(b, first), 0);
    EXPECT_EQ(Write(b, second), static_cast<GLintptr>(10 * sizeof(int)));
    EXPECT_EQ(Held(b, 0, 10), first);
    EXPECT_EQ(Held(b, 10 * sizeof(int), 6), second);
    const GLuint used = b.id();
    for (int turn = 1; turn < kTurns; ++turn) {
        b.NextFrame();
        EXPECT_NE(b.id(), used) << "frame " << turn << " writes a buffer the last frames may still draw from";
        EXPECT_EQ(Write(b, Counting(4, turn)), 0) << "each frame writes from the start";
    }
    b.NextFrame();
    EXPECT_EQ(b.id(), used) << "back to the first after " << kTurns << " frames";
}

TEST_F(GLStreamBufferTest, OnlyWhatDiffersFromTheBufferIsUploaded) {
    GLStreamBuffer b(GL_ARRAY_BUFFER);
    std::vector<int> data = Counting(80, 0);
    auto frame = [&](const std::vector<int>& v) {
        for (int turn = 0; turn < kTurns; ++turn) b.NextFrame();   // the same buffer again
        // uploadedBytes() is a running total, so the cost of one write is the difference around
        // it.
        const uint64_t before = b.uploadedBytes();
        Write(b, v);
        EXPECT_EQ(Held(b, 0, v.size()), v);
        return b.uploadedBytes() - before;
    };
    EXPECT_EQ(frame(data), 80 * sizeof(int)) << "a new buffer: everything";
    EXPECT_EQ(frame(data), 0u) << "unchanged";
    // Indices 10 to 20 are 11 ints. The nine unchanged ones between the two edits are sent along,
    // because one span covers both.
    data[10] = -1;
    data[20] = -2;
    EXPECT_EQ(frame(data), 11 * sizeof(int)) << "the span from the first change to the last";
    // The shorter write leaves the old ints 64 to 79 in the buffer, which is what the changed tail
    // is compared with next.
    EXPECT_EQ(frame(std::vector<int>(data.begin(), data.begin() + 64)), 0u) << "fewer, unchanged";
    std::fill(data.begin() + 64, data.end(), -7);   // every byte differs
    EXPECT_EQ(frame(data), 16 * sizeof(int)) << "a changed tail";
    data.resize(200, 9);
    EXPECT_EQ(frame(data), 200 * sizeof(int)) << "more than the storage holds: new storage, everything";
    // One step moves to a neighbouring buffer, and the three turns inside frame() then come back
    // to that one.
    b.NextFrame();
    EXPECT_EQ(frame(Counting(80, 5)), 80 * sizeof(int)) << "the other buffer held nothing";
}

TEST_F(GLStreamBufferTest, AFrameThatNeedsMoreMovesToLargerStorageWithWhatItWrote) {
    GLStreamBuffer b(GL_ARRAY_BUFFER);
    Write(b, Counting(16, 0));
    const auto big = Counting(100, 1000), after = Counting(8, 50);
    // The offset continues after the first 16 ints even though this piece forces the move to
    // larger storage; the last piece then starts at 16 + 100 = 116.
    EXPECT_EQ(Write(b, big), static_cast<GLintptr>(16 * sizeof(int)));
    EXPECT_EQ(Write(b, after), static_cast<GLintptr>(116 * sizeof(int)));
    EXPECT_EQ(Held(b, 0, 16), Counting(16, 0)) << "the first piece carried into the new storage";
    EXPECT_EQ(Held(b, 16 * sizeof(int), 100), big);
    EXPECT_EQ(Held(b, 116 * sizeof(int), 8), after);
    // Back on the buffer that grew: it must have kept both its size and its contents.
    for (int turn = 0; turn < kTurns; ++turn) b.NextFrame();
    const uint64_t before = b.uploadedBytes();
    Write(b, Counting(16, 0));
    Write(b, big);
    Write(b, after);
    EXPECT_EQ(b.uploadedBytes() - before, 0u) << "the same frame again fits and matches";
}

}  // namespace

// A GL buffer the CPU fills anew every frame: a few buffers take turns by frame, so the one being
// written was last drawn from frames ago (no wait for the GPU, no new storage); what a frame writes
// is laid out one piece right after another (pieces of whole 4-byte words stay word-aligned). Only bytes that differ from what the buffer already holds are
// uploaded, and storage is specified again only when a frame needs more than it has (keeping what the
// frame wrote before).
#pragma once

#include "platform/render/gl/GLApi.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Engine {

// Frames the driver may still be drawing when the next one begins: the back end waits for older ones.
inline constexpr int kGLFramesInFlight = 2;

class GLStreamBuffer {
public:
    explicit GLStreamBuffer(GLenum target);   // the context must be current while it lives
    ~GLStreamBuffer();
    GLStreamBuffer(const GLStreamBuffer&) = delete;
    GLStreamBuffer& operator=(const GLStreamBuffer&) = delete;

    void NextFrame();   // the next buffer in turn, written from its start

    // Binds this frame's buffer to the target (for an index buffer: into the bound vertex array)
    // and writes the bytes right after what the frame wrote before. Returns their offset in it.
    GLintptr Write(const void* data, size_t bytes);

    GLuint id() const { return m_Slots[m_Slot].id; }   // this frame's
    uint64_t writtenBytes() const { return m_Written; }     // in all
    uint64_t uploadedBytes() const { return m_Uploaded; }   // in all: what differed

private:
    static constexpr int kSlots = kGLFramesInFlight + 1;   // the one a frame writes is never still being drawn from
    struct Slot {
        GLuint id = 0;
        size_t capacity = 0;
        size_t known = 0;                      // bytes at the start whose contents `shadow` mirrors
        std::vector<unsigned char> shadow;     // what the buffer holds
    };

    GLenum m_Target;
    Slot m_Slots[kSlots];
    int m_Slot = 0;
    size_t m_Used = 0;   // bytes written into this frame's buffer
    uint64_t m_Written = 0, m_Uploaded = 0;
};

}  // namespace Engine

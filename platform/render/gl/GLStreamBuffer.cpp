#include "platform/render/gl/GLStreamBuffer.h"

#include <algorithm>
#include <cstring>

namespace Engine {

GLStreamBuffer::GLStreamBuffer(GLenum target) : m_Target(target) {
    for (Slot& s : m_Slots) glGenBuffers(1, &s.id);
}

GLStreamBuffer::~GLStreamBuffer() {
    for (Slot& s : m_Slots) glDeleteBuffers(1, &s.id);
}

void GLStreamBuffer::NextFrame() {
    m_Slot = (m_Slot + 1) % kSlots;
    m_Used = 0;
}

GLintptr GLStreamBuffer::Write(const void* data, size_t bytes) {
    Slot& s = m_Slots[m_Slot];
    glBindBuffer(m_Target, s.id);
    const size_t at = m_Used;
    if (at + bytes > s.capacity) {
        // New storage (draws already made keep the old one), holding this frame's pieces so far.
        s.capacity = std::max(at + bytes, s.capacity * 2);
        glBufferData(m_Target, static_cast<GLsizeiptr>(s.capacity), nullptr, GL_DYNAMIC_DRAW);
        if (at > 0) glBufferSubData(m_Target, 0, static_cast<GLsizeiptr>(at), s.shadow.data());
        s.shadow.resize(s.capacity);
        s.known = at;
    }
    m_Used = at + bytes;
    m_Written += bytes;
    const auto* in = static_cast<const unsigned char*>(data);
    unsigned char* held = s.shadow.data() + at;
    // The differing span: from the first changed byte to the last, and everything past what is known.
    const size_t compared = s.known > at ? std::min(bytes, s.known - at) : 0;
    const size_t first = static_cast<size_t>(std::mismatch(in, in + compared, held).first - in);
    size_t last = bytes;
    if (compared == bytes)
        while (last > first && in[last - 1] == held[last - 1]) --last;
    if (first < last) {
        glBufferSubData(m_Target, static_cast<GLintptr>(at + first), static_cast<GLsizeiptr>(last - first), in + first);
        std::memcpy(held + first, in + first, last - first);
        m_Uploaded += last - first;
    }
    s.known = std::max(s.known, m_Used);
    return static_cast<GLintptr>(at);
}

}  // namespace Engine

/*
 * Keeps the GPU copies of meshes and textures in slot lists. A mesh or texture carries a handle,
 * its slot's index plus one with 0 for none, and the version last uploaded; MeshOf and TextureOf
 * create the slot on first use and upload again when the version has moved on. Freed slots are
 * reused through the free lists. Owners and slots point at each other, so releasing has to clear
 * both sides.
 */
#include "platform/render/gl/GLResources.h"
#include "platform/render/gl/GLPasses.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"

#include <cstddef>

namespace Engine {

// One white pixel, handed out by TextureOf when there is no texture to show.
GLResources::GLResources() {
    glGenTextures(1, &m_White);
    glBindTexture(GL_TEXTURE_2D, m_White);
    const uint32_t white = 0xFFFFFFFFu;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &white);
    // The default minifying filter expects mipmaps, and without them the texture would count as
    // incomplete. Wrapping stays at GL's default of repeating, as kWhite states.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

// Slots without an owner are already free and are skipped. The others also reset their owner's
// handle, so an owner must be released before it is destroyed.
GLResources::~GLResources() {
    for (uint32_t i = 0; i < m_Meshes.size(); ++i)
        if (m_Meshes[i].owner) FreeMesh(i + 1);
    for (uint32_t i = 0; i < m_Textures.size(); ++i)
        if (m_Textures[i].owner) FreeTexture(i + 1);
    glDeleteTextures(1, &m_White);
}

// --- Meshes --------------------------------------------------------------------------------------

GLMeshSlot& GLResources::MeshOf(Mesh& m) {
    if (m.backendHandle == 0) {
        uint32_t index;
        if (!m_FreeMeshes.empty()) {
            index = m_FreeMeshes.back();
            m_FreeMeshes.pop_back();
        } else {
            index = static_cast<uint32_t>(m_Meshes.size());
            m_Meshes.emplace_back();
        }
        GLMeshSlot& s = m_Meshes[index];
        s.owner = &m;
        glGenVertexArrays(1, &s.vao);
        glGenBuffers(1, &s.vbo);
        glGenBuffers(1, &s.ibo);
        glBindVertexArray(s.vao);
        glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
        const auto stride = static_cast<GLsizei>(sizeof(GpuVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, color)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, uv)));
        // The instance stream is bound at each batched draw; until then the instance attributes
        // point into the mesh's own buffer, so no enabled array is without one (WebGL refuses a
        // draw of a mesh that is never batched, the water's, otherwise).
        for (GLuint a = 4; a <= 8; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
            glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, 0, nullptr);
        }
        // The index buffer binding is stored in the vertex array, so it must be made before that
        // is unbound.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.ibo);
        glBindVertexArray(0);
        // Slot 0 gets handle 1, which leaves 0 to mean that the mesh has no slot.
        m.backendHandle = index + 1;
        // Forgets any upload into an earlier slot, so that the check below fills the new buffers.
        // This relies on version() not being 0.
        m.uploadedVersion = 0;
    }
    GLMeshSlot& s = m_Meshes[m.backendHandle - 1];
    if (m.uploadedVersion != m.version()) Upload(m, s);
    return s;
}

// Packs the mesh's separate arrays into one interleaved vertex buffer and joins its sub-meshes'
// triangles into one index buffer.
void GLResources::Upload(Mesh& m, GLMeshSlot& s) {
    const size_t n = m.vertices().size();
    m_Staging.resize(n);
    // An array counts only if it has one entry per vertex. With 24 vertices and 23 normals, all 24
    // get the upward default rather than a partial set.
    const bool hasNormals = m.normals().size() == n, hasColors = m.colors().size() == n, hasUV = m.uv().size() == n;
    for (size_t i = 0; i < n; ++i) {
        m_Staging[i] = {m.vertices()[i], hasNormals ? m.normals()[i] : Vector3(0.f, 1.f, 0.f),
                      hasColors ? m.colors()[i] : Color32{255, 255, 255, 255}, hasUV ? m.uv()[i] : Vector2(0.f)};
    }
    m_IndexStaging.clear();
    s.subFirst.resize(static_cast<size_t>(m.subMeshCount()));
    s.subCount.resize(static_cast<size_t>(m.subMeshCount()));
    for (int sub = 0; sub < m.subMeshCount(); ++sub) {
        const auto& tris = m.GetTriangles(sub);
        // Sub-meshes of 36 and 6 indices get starts 0 and 36. The indices themselves are copied
        // unchanged, because all sub-meshes share the same vertices.
        s.subFirst[static_cast<size_t>(sub)] = static_cast<uint32_t>(m_IndexStaging.size());
        s.subCount[static_cast<size_t>(sub)] = static_cast<uint32_t>(tris.size());
        m_IndexStaging.insert(m_IndexStaging.end(), tris.begin(), tris.end());
    }
    const GLenum usage = m.isDynamic() ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    const auto vbytes = static_cast<GLsizeiptr>(n * sizeof(GpuVertex));
    const auto ibytes = static_cast<GLsizeiptr>(m_IndexStaging.size() * sizeof(uint32_t));
    glBindVertexArray(s.vao);   // the index buffer binding belongs to the vertex array
    glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
    // vboBytes is the storage's size, not the current data's. A dynamic mesh that shrinks from
    // 4800 to 3200 bytes overwrites the front and keeps 4800, so it can grow back without new
    // storage; a static mesh gets new storage at each upload.
    if (vbytes > s.vboBytes || !m.isDynamic()) {
        glBufferData(GL_ARRAY_BUFFER, vbytes, m_Staging.data(), usage);
        s.vboBytes = vbytes;
    } else if (vbytes > 0) {
        glBufferSubData(GL_ARRAY_BUFFER, 0, vbytes, m_Staging.data());
    }
    if (ibytes > s.iboBytes || !m.isDynamic()) {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, ibytes, m_IndexStaging.data(), usage);
        s.iboBytes = ibytes;
    } else if (ibytes > 0) {
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, ibytes, m_IndexStaging.data());
    }
    glBindVertexArray(0);
    // Recorded last, once both buffers hold this version's data.
    m.uploadedVersion = m.version();
}

// The owner's handle is reset before the slot is cleared, because clearing drops the pointer to
// it. Afterwards the index can be given to another mesh.
void GLResources::FreeMesh(uint32_t handle) {
    GLMeshSlot& s = m_Meshes[handle - 1];
    glDeleteVertexArrays(1, &s.vao);
    glDeleteBuffers(1, &s.vbo);
    glDeleteBuffers(1, &s.ibo);
    if (s.owner) s.owner->backendHandle = 0;
    s = GLMeshSlot{};
    m_FreeMeshes.push_back(handle - 1);
}

void GLResources::ReleaseMesh(Mesh& mesh) {
    // A mesh that was never drawn, or was released before, has handle 0 and is left alone, so
    // releasing twice does no harm.
    if (mesh.backendHandle == 0 || mesh.backendHandle > m_Meshes.size()) return;
    // With the owner removed, FreeMesh does not touch the mesh, and its handle is reset below
    // instead.
    m_Meshes[mesh.backendHandle - 1].owner = nullptr;
    FreeMesh(mesh.backendHandle);
    mesh.backendHandle = 0;
}

// --- Textures ------------------------------------------------------------------------------------

GLuint GLResources::TextureOf(const Texture* constTexture) {
    if (!constTexture) return m_White;
    // Uploading is the backend's bookkeeping, not a change of the texture's pixels.
    auto* t = const_cast<Texture*>(constTexture);
    // A texture without pixels is treated like none and takes no slot.
    if (t->width() == 0 || t->height() == 0) return m_White;
    if (t->backendHandle == 0) {
        uint32_t index;
        if (!m_FreeTextures.empty()) {
            index = m_FreeTextures.back();
            m_FreeTextures.pop_back();
        } else {
            index = static_cast<uint32_t>(m_Textures.size());
            m_Textures.emplace_back();
        }
        m_Textures[index].owner = t;
        glGenTextures(1, &m_Textures[index].id);
        t->backendHandle = index + 1;
        t->uploadedVersion = 0;
    }
    const TextureSlot& slot = m_Textures[t->backendHandle - 1];
    glBindTexture(GL_TEXTURE_2D, slot.id);
    if (t->uploadedVersion != t->version()) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, t->pixels().data());
        t->uploadedVersion = t->version();
    }
    // Filter and wrap are set on each call, not just after an upload, so changing them needs no
    // new version. No mipmaps are made, hence the plain filters for minifying too.
    const GLint filter = t->filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    const GLint wrap = t->wrapMode == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return slot.id;
}

// Describes the sampling for the draw state key without touching GL. Its first test must match the
// cases in which TextureOf returns the white texture.
uint8_t GLResources::SamplerOf(const Texture* t) {
    if (!t || t->width() == 0 || t->height() == 0) return GLDrawState::kWhite;
    // A power of two has a single bit set: 64 & 63 is 0, while 96 & 95 is 64. A bilinear,
    // repeating texture of 256 × 64 thus gives 1 + 2 + 4 = 7.
    const auto powerOfTwo = [](int n) { return (n & (n - 1)) == 0; };
    return static_cast<uint8_t>((t->filterMode == FilterMode::Bilinear ? GLDrawState::kBilinear : 0) |
                                (t->wrapMode == WrapMode::Repeat ? GLDrawState::kRepeat : 0) |
                                (powerOfTwo(t->width()) && powerOfTwo(t->height()) ? GLDrawState::kPowerOfTwo : 0));
}

// Takes a handle, not an index, and like FreeMesh resets a remaining owner before the slot is
// cleared for reuse.
void GLResources::FreeTexture(uint32_t handle) {
    TextureSlot& s = m_Textures[handle - 1];
    glDeleteTextures(1, &s.id);
    if (s.owner) s.owner->backendHandle = 0;
    s = TextureSlot{};
    m_FreeTextures.push_back(handle - 1);
}

// Follows ReleaseMesh: handles of 0 or beyond the list are ignored, and the texture can be drawn
// again later, when TextureOf gives it a new slot.
void GLResources::ReleaseTexture(Texture& texture) {
    if (texture.backendHandle == 0 || texture.backendHandle > m_Textures.size()) return;
    m_Textures[texture.backendHandle - 1].owner = nullptr;
    FreeTexture(texture.backendHandle);
    texture.backendHandle = 0;
}

}  // namespace Engine

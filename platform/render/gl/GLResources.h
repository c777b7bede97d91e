// The GL objects behind meshes and textures: a slot per mesh (vertex array, vertex and index
// buffers, sub-mesh ranges) and per texture, made on first draw and uploaded again when the
// asset's version moves on. Handles are slot index + 1, kept in the asset.
#pragma once

#include "platform/math/Color.h"
#include "platform/math/Vector.h"

#include "platform/render/gl/GLApi.h"

#include <cstdint>
#include <vector>

namespace Engine {

class Mesh;
class Texture;

struct GLMeshSlot {
    Mesh* owner = nullptr;      // nullptr: free slot
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizeiptr vboBytes = 0, iboBytes = 0;
    std::vector<uint32_t> subFirst, subCount;   // index ranges per sub-mesh
};

class GLResources {
public:
    GLResources();    // the context must be current while it lives
    ~GLResources();   // frees every GPU object
    GLResources(const GLResources&) = delete;
    GLResources& operator=(const GLResources&) = delete;

    // --- Use (uploading what changed) ----------------------------------------------------
    GLMeshSlot& MeshOf(Mesh& mesh);
    GLuint TextureOf(const Texture* texture);   // bound to GL_TEXTURE_2D; white without pixels
    // How a draw with the texture samples (GLDrawState's sampler bits); the white one's without pixels.
    static uint8_t SamplerOf(const Texture* texture);

    // --- Release -------------------------------------------------------------------------
    void ReleaseMesh(Mesh& mesh);
    void ReleaseTexture(Texture& texture);

private:
    // Interleaved vertex as uploaded: every stream present (defaults fill what the mesh lacks).
    struct GpuVertex {
        Vector3 position;
        Vector3 normal;
        Color32 color;
        Vector2 uv;
    };
    struct TextureSlot {
        Texture* owner = nullptr;
        GLuint id = 0;
    };

    void Upload(Mesh& m, GLMeshSlot& s);
    void FreeMesh(uint32_t handle);
    void FreeTexture(uint32_t handle);

    std::vector<GLMeshSlot> m_Meshes;
    std::vector<uint32_t> m_FreeMeshes;
    std::vector<TextureSlot> m_Textures;
    std::vector<uint32_t> m_FreeTextures;
    std::vector<GpuVertex> m_Staging;       // vertices being interleaved
    std::vector<uint32_t> m_IndexStaging;
    GLuint m_White = 0;                     // 1 × 1 white, for untextured draws
};

}  // namespace Engine

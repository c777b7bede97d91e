#include "platform/render/gl/GLBackend.h"
#include "platform/core/Log.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"
#include "platform/render/UIDrawList.h"
#include "platform/render/WaterPlane.h"
#include "platform/render/gl/Shaders.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string>

namespace Engine {

namespace {

GLuint Compile(GLenum kind, const char* source, const char* name) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        glDeleteShader(shader);
        throw std::runtime_error(std::string("GL: shader \"") + name + "\" does not compile: " + log);
    }
    return shader;
}

GLuint Link(const char* vertex, const char* fragment, const char* name) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertex, name);
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, name);
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        glDeleteProgram(program);
        throw std::runtime_error(std::string("GL: program \"") + name + "\" does not link: " + log);
    }
    return program;
}

// Uniform locations of one program, looked up once.
struct Program {
    GLuint id = 0;
    GLint viewProjection = -1, model = -1, inverseViewProjection = -1, textureTransform = -1;
    GLint color = -1, emission = -1, texture = -1, lit = -1, flat = -1;
    GLint lightDirection = -1, lightColor = -1, ambient = -1, camera = -1, fog = -1, fogColor = -1;
    GLint time = -1, wave = -1, deep = -1, shallow = -1, highlight = -1, sky = -1;
    GLint top = -1, horizon = -1, bottom = -1, sunSize = -1, toClip = -1;

    void Build(const char* vertex, const char* fragment, const char* name) {
        id = Link(vertex, fragment, name);
        auto at = [&](const char* u) { return glGetUniformLocation(id, u); };
        viewProjection = at("uViewProjection");
        model = at("uModel");
        inverseViewProjection = at("uInverseViewProjection");
        textureTransform = at("uTextureTransform");
        color = at("uColor");
        emission = at("uEmission");
        texture = at("uTexture");
        lit = at("uLit");
        flat = at("uFlat");
        lightDirection = at("uLightDirection");
        lightColor = at("uLightColor");
        ambient = at("uAmbient");
        camera = at("uCameraPosition");
        fog = at("uFog");
        fogColor = at("uFogColor");
        time = at("uTime");
        wave = at("uWave");
        deep = at("uDeep");
        shallow = at("uShallow");
        highlight = at("uHighlight");
        sky = at("uSky");
        top = at("uTop");
        horizon = at("uHorizon");
        bottom = at("uBottom");
        sunSize = at("uSunSize");
        toClip = at("uToClip");
    }
};

void SetColor3(GLint at, const Color& c) { glUniform3f(at, c.r, c.g, c.b); }
void SetColor4(GLint at, const Color& c) { glUniform4f(at, c.r, c.g, c.b, c.a); }
void SetVec3(GLint at, const Vector3& v) { glUniform3f(at, v.x, v.y, v.z); }
void SetMat4(GLint at, const Matrix4x4& m) { glUniformMatrix4fv(at, 1, GL_FALSE, &m[0][0]); }

// Interleaved vertex as uploaded: every stream present (defaults fill what the mesh lacks).
struct GpuVertex {
    Vector3 position;
    Vector3 normal;
    Color32 color;
    Vector2 uv;
};

struct MeshSlot {
    Mesh* owner = nullptr;      // nullptr: free slot
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizeiptr vboBytes = 0, iboBytes = 0;
    std::vector<uint32_t> subFirst, subCount;   // index ranges per sub-mesh
};

struct TextureSlot {
    Texture* owner = nullptr;
    GLuint id = 0;
};

}  // namespace

struct GLBackend::Impl {
    Options options;
    Program mesh, water, sky, ui;
    GLuint instanceBuffer = 0;
    GLsizeiptr instanceBytes = 0;
    GLuint skyVao = 0;
    GLuint uiVao = 0, uiVbo = 0, uiIbo = 0;
    GLuint whiteTexture = 0;

    // Render target: multisampled colour and depth, resolved into a plain colour texture.
    int width = 0, height = 0;
    GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;     // renderbuffers (MSAA) or texture + renderbuffer
    GLuint resolveFbo = 0, resolveColor = 0;                 // only with MSAA
    int samples = 0;
    bool frameOpen = false, haveFrame = false;

    std::vector<MeshSlot> meshes;       // handle = index + 1
    std::vector<uint32_t> freeMeshes;
    std::vector<TextureSlot> textures;  // handle = index + 1
    std::vector<uint32_t> freeTextures;
    std::vector<GpuVertex> staging;
    std::vector<uint32_t> indexStaging;

    RenderStats current, last;

    // --- Targets ---------------------------------------------------------------------------
    void FreeTargets() {
        if (sceneFbo) glDeleteFramebuffers(1, &sceneFbo);
        if (resolveFbo) glDeleteFramebuffers(1, &resolveFbo);
        if (samples > 1) glDeleteRenderbuffers(1, &sceneColor);
        else if (sceneColor) glDeleteTextures(1, &sceneColor);
        if (sceneDepth) glDeleteRenderbuffers(1, &sceneDepth);
        if (resolveColor) glDeleteTextures(1, &resolveColor);
        sceneFbo = sceneColor = sceneDepth = resolveFbo = resolveColor = 0;
        haveFrame = false;
    }

    static GLuint ColorTexture(int w, int h) {
        GLuint t = 0;
        glGenTextures(1, &t);
        glBindTexture(GL_TEXTURE_2D, t);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        return t;
    }

    void MakeTargets(int w, int h) {
        FreeTargets();
        width = w;
        height = h;
        glGenFramebuffers(1, &sceneFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
        glGenRenderbuffers(1, &sceneDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
        if (samples > 1) {
            glGenRenderbuffers(1, &sceneColor);
            glBindRenderbuffer(GL_RENDERBUFFER, sceneColor);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor);
            glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, w, h);
        } else {
            sceneColor = ColorTexture(w, h);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor, 0);
            glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
        }
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            throw std::runtime_error("GL: the scene render target is incomplete");
        if (samples > 1) {
            glGenFramebuffers(1, &resolveFbo);
            glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo);
            resolveColor = ColorTexture(w, h);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolveColor, 0);
            if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
                throw std::runtime_error("GL: the resolve render target is incomplete");
        }
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
    }

    GLuint finishedFbo() const { return samples > 1 ? resolveFbo : sceneFbo; }

    // --- Meshes ----------------------------------------------------------------------------
    MeshSlot& SlotOf(Mesh& m) {
        if (m.backendHandle == 0) {
            uint32_t index;
            if (!freeMeshes.empty()) {
                index = freeMeshes.back();
                freeMeshes.pop_back();
            } else {
                index = static_cast<uint32_t>(meshes.size());
                meshes.emplace_back();
            }
            MeshSlot& s = meshes[index];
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
            for (GLuint a = 4; a <= 8; ++a) {
                glEnableVertexAttribArray(a);
                glVertexAttribDivisor(a, 1);
            }
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.ibo);
            glBindVertexArray(0);
            m.backendHandle = index + 1;
            m.uploadedVersion = 0;
        }
        MeshSlot& s = meshes[m.backendHandle - 1];
        if (m.uploadedVersion != m.version()) Upload(m, s);
        return s;
    }

    void Upload(Mesh& m, MeshSlot& s) {
        const size_t n = m.vertices().size();
        staging.resize(n);
        const bool hasNormals = m.normals().size() == n, hasColors = m.colors().size() == n, hasUV = m.uv().size() == n;
        for (size_t i = 0; i < n; ++i) {
            staging[i] = {m.vertices()[i], hasNormals ? m.normals()[i] : Vector3(0.f, 1.f, 0.f),
                          hasColors ? m.colors()[i] : Color32{255, 255, 255, 255}, hasUV ? m.uv()[i] : Vector2(0.f)};
        }
        indexStaging.clear();
        s.subFirst.resize(static_cast<size_t>(m.subMeshCount()));
        s.subCount.resize(static_cast<size_t>(m.subMeshCount()));
        for (int sub = 0; sub < m.subMeshCount(); ++sub) {
            const auto& tris = m.GetTriangles(sub);
            s.subFirst[static_cast<size_t>(sub)] = static_cast<uint32_t>(indexStaging.size());
            s.subCount[static_cast<size_t>(sub)] = static_cast<uint32_t>(tris.size());
            indexStaging.insert(indexStaging.end(), tris.begin(), tris.end());
        }
        const GLenum usage = m.isDynamic() ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
        const auto vbytes = static_cast<GLsizeiptr>(n * sizeof(GpuVertex));
        const auto ibytes = static_cast<GLsizeiptr>(indexStaging.size() * sizeof(uint32_t));
        glBindVertexArray(s.vao);   // the index buffer binding belongs to the vertex array
        glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
        if (vbytes > s.vboBytes || !m.isDynamic()) {
            glBufferData(GL_ARRAY_BUFFER, vbytes, staging.data(), usage);
            s.vboBytes = vbytes;
        } else if (vbytes > 0) {
            glBufferSubData(GL_ARRAY_BUFFER, 0, vbytes, staging.data());
        }
        if (ibytes > s.iboBytes || !m.isDynamic()) {
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, ibytes, indexStaging.data(), usage);
            s.iboBytes = ibytes;
        } else if (ibytes > 0) {
            glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, ibytes, indexStaging.data());
        }
        glBindVertexArray(0);
        m.uploadedVersion = m.version();
    }

    void FreeMesh(uint32_t handle) {
        MeshSlot& s = meshes[handle - 1];
        glDeleteVertexArrays(1, &s.vao);
        glDeleteBuffers(1, &s.vbo);
        glDeleteBuffers(1, &s.ibo);
        if (s.owner) s.owner->backendHandle = 0;
        s = MeshSlot{};
        freeMeshes.push_back(handle - 1);
    }

    // --- Textures --------------------------------------------------------------------------
    GLuint TextureOf(const Texture* constTexture) {
        if (!constTexture) return whiteTexture;
        // Uploading is the backend's bookkeeping, not a change of the texture's pixels.
        auto* t = const_cast<Texture*>(constTexture);
        if (t->width() == 0 || t->height() == 0) return whiteTexture;
        if (t->backendHandle == 0) {
            uint32_t index;
            if (!freeTextures.empty()) {
                index = freeTextures.back();
                freeTextures.pop_back();
            } else {
                index = static_cast<uint32_t>(textures.size());
                textures.emplace_back();
            }
            textures[index].owner = t;
            glGenTextures(1, &textures[index].id);
            t->backendHandle = index + 1;
            t->uploadedVersion = 0;
        }
        const TextureSlot& slot = textures[t->backendHandle - 1];
        glBindTexture(GL_TEXTURE_2D, slot.id);
        if (t->uploadedVersion != t->version()) {
            glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, t->pixels().data());
            t->uploadedVersion = t->version();
        }
        const GLint filter = t->filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
        const GLint wrap = t->wrapMode == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        return slot.id;
    }

    void FreeTexture(uint32_t handle) {
        TextureSlot& s = textures[handle - 1];
        glDeleteTextures(1, &s.id);
        if (s.owner) s.owner->backendHandle = 0;
        s = TextureSlot{};
        freeTextures.push_back(handle - 1);
    }

    // --- Drawing ---------------------------------------------------------------------------
    void SetLighting(const Program& p, const FrameLighting& l, const CameraView& view) {
        SetMat4(p.viewProjection, view.projection * view.view);
        SetVec3(p.camera, view.position);
        SetVec3(p.lightDirection, l.lightDirection);
        SetColor3(p.lightColor, l.lightColor);
        const Color ambient = l.look.ambientLight * l.look.ambientIntensity;
        SetColor3(p.ambient, ambient);
        const float mode = !l.look.fog ? 0.f : l.look.fogMode == FogMode::Linear ? 1.f : l.look.fogMode == FogMode::Exponential ? 2.f : 3.f;
        glUniform4f(p.fog, mode, l.look.fogStartDistance, l.look.fogEndDistance, l.look.fogDensity);
        SetColor3(p.fogColor, l.look.fogColor);
    }

    void DrawSky(const FrameLighting& l, const CameraView& view) {
        glUseProgram(sky.id);
        SetMat4(sky.inverseViewProjection, glm::inverse(view.projection * view.view));
        SetVec3(sky.camera, view.position);
        SetColor3(sky.top, l.look.skyTopColor);
        SetColor3(sky.horizon, l.look.skyHorizonColor);
        SetColor3(sky.bottom, l.look.skyBottomColor);
        SetVec3(sky.lightDirection, l.lightDirection);
        SetColor3(sky.lightColor, l.lightColor);
        glUniform1f(sky.sunSize, l.look.sunSize);
        // Drawn after opaque objects at the far plane: only the pixels they left uncovered are shaded.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glBindVertexArray(skyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glDepthMask(GL_TRUE);
    }

    void DrawBatches(const RenderFrame& f, uint32_t first, uint32_t count, bool blended) {
        if (count == 0) return;
        glUseProgram(mesh.id);
        glActiveTexture(GL_TEXTURE0);
        glUniform1i(mesh.texture, 0);
        if (blended) {
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
        } else {
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
        }
        const Material* bound = nullptr;
        for (uint32_t i = first; i < first + count; ++i) {
            const DrawBatch& b = f.batches[i];
            MeshSlot& slot = SlotOf(const_cast<Mesh&>(*b.mesh));
            const uint32_t indices = slot.subCount[static_cast<size_t>(b.subMesh)];
            if (indices == 0) continue;
            if (b.material != bound) {
                const Material& m = *b.material;
                SetColor4(mesh.color, m.color);
                SetColor3(mesh.emission, m.emission);
                glUniform1i(mesh.lit, m.shading == Shading::Lit ? 1 : 0);
                glUniform1i(mesh.flat, m.flatShading ? 1 : 0);
                glUniform4f(mesh.textureTransform, m.mainTextureScale.x, m.mainTextureScale.y, m.mainTextureOffset.x, m.mainTextureOffset.y);
                glBindTexture(GL_TEXTURE_2D, TextureOf(m.mainTexture.get()));
                if (m.doubleSided) glDisable(GL_CULL_FACE);
                else glEnable(GL_CULL_FACE);
                bound = b.material;
            }
            glBindVertexArray(slot.vao);
            glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
            const auto stride = static_cast<GLsizei>(sizeof(InstanceData));
            const size_t base = static_cast<size_t>(b.firstInstance) * sizeof(InstanceData);
            for (GLuint c = 0; c < 4; ++c)
                glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + c * sizeof(Vector4)));
            glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(InstanceData, tint)));
            glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(indices), GL_UNSIGNED_INT,
                                    reinterpret_cast<void*>(static_cast<size_t>(slot.subFirst[static_cast<size_t>(b.subMesh)]) * 4),
                                    static_cast<GLsizei>(b.instanceCount));
            ++current.drawCalls;
            current.instances += static_cast<int>(b.instanceCount);
            current.triangles += static_cast<int>(indices / 3 * b.instanceCount);
        }
        glDepthMask(GL_TRUE);
    }

    void DrawWater(const RenderFrame& f, const CameraView& view) {
        if (view.waterCount == 0) return;
        glUseProgram(water.id);
        SetLighting(water, f.lighting, view);
        glUniform1f(water.time, f.lighting.time);
        SetColor3(water.sky, f.lighting.look.skyHorizonColor);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDisable(GL_CULL_FACE);
        for (uint32_t i = view.firstWater; i < view.firstWater + view.waterCount; ++i) {
            const WaterDraw& w = f.water[i];
            MeshSlot& slot = SlotOf(const_cast<Mesh&>(*w.mesh));
            SetMat4(water.model, w.model);
            glUniform3f(water.wave, w.water->waveHeight, w.water->waveLength, w.water->waveSpeed);
            SetColor4(water.deep, w.water->deepColor);
            SetColor4(water.shallow, w.water->shallowColor);
            SetColor4(water.highlight, w.water->highlightColor);
            glBindVertexArray(slot.vao);
            const uint32_t indices = slot.subCount[0];
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices), GL_UNSIGNED_INT, nullptr);
            ++current.drawCalls;
            ++current.instances;
            current.triangles += static_cast<int>(indices / 3);
        }
        glDisable(GL_BLEND);
    }
};

GLBackend::GLBackend(Options options) : m(std::make_unique<Impl>()) {
    m->options = options;
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    const int wanted = options.msaaSamples >= 0 ? options.msaaSamples : softwareRenderer() ? 0 : 4;
    m->samples = wanted > 1 ? std::min(wanted, static_cast<int>(maxSamples)) : 0;
    m->mesh.Build(GLShaders::meshVertex, GLShaders::meshFragment, "mesh");
    m->water.Build(GLShaders::waterVertex, GLShaders::waterFragment, "water");
    m->sky.Build(GLShaders::skyVertex, GLShaders::skyFragment, "sky");
    m->ui.Build(GLShaders::uiVertex, GLShaders::uiFragment, "ui");
    glGenBuffers(1, &m->instanceBuffer);
    glGenVertexArrays(1, &m->skyVao);

    glGenVertexArrays(1, &m->uiVao);
    glGenBuffers(1, &m->uiVbo);
    glGenBuffers(1, &m->uiIbo);
    glBindVertexArray(m->uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, m->uiVbo);
    const auto stride = static_cast<GLsizei>(sizeof(UIVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UIVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UIVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(UIVertex, color)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m->uiIbo);
    glBindVertexArray(0);

    glGenTextures(1, &m->whiteTexture);
    glBindTexture(GL_TEXTURE_2D, m->whiteTexture);
    const uint32_t white = 0xFFFFFFFFu;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

GLBackend::~GLBackend() {
    for (uint32_t i = 0; i < m->meshes.size(); ++i)
        if (m->meshes[i].owner) m->FreeMesh(i + 1);
    for (uint32_t i = 0; i < m->textures.size(); ++i)
        if (m->textures[i].owner) m->FreeTexture(i + 1);
    m->FreeTargets();
    glDeleteProgram(m->mesh.id);
    glDeleteProgram(m->water.id);
    glDeleteProgram(m->sky.id);
    glDeleteProgram(m->ui.id);
    glDeleteBuffers(1, &m->instanceBuffer);
    glDeleteVertexArrays(1, &m->skyVao);
    glDeleteVertexArrays(1, &m->uiVao);
    glDeleteBuffers(1, &m->uiVbo);
    glDeleteBuffers(1, &m->uiIbo);
    glDeleteTextures(1, &m->whiteTexture);
}

int GLBackend::msaaSamples() const { return m->samples; }

bool GLBackend::softwareRenderer() const {
    const auto* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string renderer = r ? r : "";
    for (const char* name : {"llvmpipe", "softpipe", "SwiftShader", "Software Rasterizer"})
        if (renderer.find(name) != std::string::npos) return true;
    return false;
}

void GLBackend::BeginFrame(int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    if (width != m->width || height != m->height || !m->sceneFbo) m->MakeTargets(width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, m->sceneFbo);
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    m->current = {};
    m->frameOpen = true;
}

void GLBackend::Render(const RenderFrame& f) {
    if (!m->frameOpen) return;
    // Every instance of the frame in one upload; batches point into it.
    glBindBuffer(GL_ARRAY_BUFFER, m->instanceBuffer);
    const auto bytes = static_cast<GLsizeiptr>(f.instances.size() * sizeof(InstanceData));
    if (bytes > m->instanceBytes) {
        m->instanceBytes = std::max<GLsizeiptr>(bytes, m->instanceBytes * 2);
        glBufferData(GL_ARRAY_BUFFER, m->instanceBytes, nullptr, GL_STREAM_DRAW);
    } else {
        glBufferData(GL_ARRAY_BUFFER, m->instanceBytes, nullptr, GL_STREAM_DRAW);   // orphan: no wait on the last frame
    }
    if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, f.instances.data());

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW);   // clockwise front faces, as seen in the left-handed world
    glCullFace(GL_BACK);
    for (const CameraView& view : f.cameras) {
        ++m->current.cameras;
        glViewport(view.viewportX, view.viewportY, view.viewportWidth, view.viewportHeight);
        glScissor(view.viewportX, view.viewportY, view.viewportWidth, view.viewportHeight);
        glEnable(GL_SCISSOR_TEST);
        GLbitfield clear = 0;
        if (view.clearColor) {
            glClearColor(view.background.r, view.background.g, view.background.b, view.background.a);
            clear |= GL_COLOR_BUFFER_BIT;
        }
        if (view.clearDepth) clear |= GL_DEPTH_BUFFER_BIT;
        glDepthMask(GL_TRUE);
        if (clear) glClear(clear);
        glDisable(GL_SCISSOR_TEST);

        glUseProgram(m->mesh.id);
        m->SetLighting(m->mesh, f.lighting, view);
        m->DrawBatches(f, view.firstOpaque, view.opaqueCount, false);
        if (view.drawSky) m->DrawSky(f.lighting, view);
        m->DrawWater(f, view);
        if (view.transparentCount) {
            glUseProgram(m->mesh.id);
            m->DrawBatches(f, view.firstTransparent, view.transparentCount, true);
        }
    }
    glBindVertexArray(0);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glViewport(0, 0, m->width, m->height);
}

void GLBackend::DrawUI(const UIDrawList& list) {
    if (!m->frameOpen) return;
    ++m->current.uiDrawLists;
    if (list.commands.empty() || list.vertices.empty()) return;
    glUseProgram(m->ui.id);
    SetMat4(m->ui.toClip, list.toClip);
    glUniform1i(m->ui.texture, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(m->uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, m->uiVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(UIVertex)), list.vertices.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.indices.size() * sizeof(uint32_t)), list.indices.data(), GL_STREAM_DRAW);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (const UIDrawCommand& c : list.commands) {
        if (c.indexCount == 0 || c.firstIndex + c.indexCount > list.indices.size()) continue;
        if (c.clip) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(c.clipX, c.clipY, std::max(0, c.clipWidth), std::max(0, c.clipHeight));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glBindTexture(GL_TEXTURE_2D, m->TextureOf(c.texture));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<size_t>(c.firstIndex) * sizeof(uint32_t)));
        ++m->current.uiCommands;
        m->current.uiTriangles += static_cast<int>(c.indexCount / 3);
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glBindVertexArray(0);
}

void GLBackend::EndFrame() {
    if (!m->frameOpen) return;
    m->frameOpen = false;
    if (m->samples > 1) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m->sceneFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m->resolveFbo);
        glBlitFramebuffer(0, 0, m->width, m->height, 0, 0, m->width, m->height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    // To the window (the default framebuffer); the host presents it.
    GLint drawable[4] = {0, 0, m->width, m->height};
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m->finishedFbo());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, m->width, m->height, drawable[0], drawable[1], drawable[2], drawable[3], GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    m->haveFrame = true;
    m->last = m->current;
}

void GLBackend::ReleaseMesh(Mesh& mesh) {
    if (mesh.backendHandle == 0 || mesh.backendHandle > m->meshes.size()) return;
    m->meshes[mesh.backendHandle - 1].owner = nullptr;
    m->FreeMesh(mesh.backendHandle);
    mesh.backendHandle = 0;
}

void GLBackend::ReleaseTexture(Texture& texture) {
    if (texture.backendHandle == 0 || texture.backendHandle > m->textures.size()) return;
    m->textures[texture.backendHandle - 1].owner = nullptr;
    m->FreeTexture(texture.backendHandle);
    texture.backendHandle = 0;
}

bool GLBackend::ReadPixels(std::vector<Color32>& out, int& width, int& height) {
    if (!m->haveFrame) return false;
    width = m->width;
    height = m->height;
    out.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m->finishedFbo());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return true;
}

const RenderStats& GLBackend::stats() const { return m->last; }

GraphicsDeviceInfo GLBackend::deviceInfo() const {
    auto text = [](GLenum e) {
        const auto* s = reinterpret_cast<const char*>(glGetString(e));
        return std::string(s ? s : "");
    };
    GraphicsDeviceInfo info;
    info.name = text(GL_RENDERER);
    info.vendor = text(GL_VENDOR);
    info.version = "OpenGL " + text(GL_VERSION);
    // Dedicated memory where the driver tells it (NVIDIA, AMD); software renderers have none.
    GLint kb[4] = {0, 0, 0, 0};
    if (epoxy_has_gl_extension("GL_NVX_gpu_memory_info")) {
        glGetIntegerv(0x9047 /* GPU_MEMORY_INFO_DEDICATED_VIDMEM_NVX */, kb);
        info.memoryMB = kb[0] / 1024;
    } else if (epoxy_has_gl_extension("GL_ATI_meminfo")) {
        glGetIntegerv(0x87FC /* TEXTURE_FREE_MEMORY_ATI */, kb);
        info.memoryMB = kb[0] / 1024;
    }
    return info;
}

}  // namespace Engine

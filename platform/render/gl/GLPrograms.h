// The GL back end's shader programs: built from the GLSL sources, or loaded from the driver's
// binaries of an earlier run where a cache file is named, with their uniform locations looked up once.
#pragma once

#include "platform/math/Color.h"
#include "platform/math/Vector.h"

#include "platform/render/gl/GLApi.h"

#include <string>

namespace Engine {

// Uniform locations of one program.
struct GLProgram {
    GLuint id = 0;
    GLint viewProjection = -1, model = -1, inverseViewProjection = -1, textureTransform = -1;
    GLint color = -1, emission = -1, texture = -1, lit = -1, flat = -1;
    GLint lightDirection = -1, lightColor = -1, ambient = -1, camera = -1, fog = -1, fogColor = -1;
    GLint time = -1, wave = -1, deep = -1, shallow = -1, highlight = -1, sky = -1;
    GLint top = -1, horizon = -1, bottom = -1, sunSize = -1, toClip = -1;

    void Build(const char* vertex, const char* fragment, const char* name);   // throws std::runtime_error
    bool Load(GLenum format, const void* binary, GLsizei bytes);               // false if the driver refuses it

private:
    void LookUpUniforms();
};

// Every program the back end draws with; the context must be current while it lives.
struct GLPrograms {
    // With a cache file: its binaries are used if they are of this driver and these sources, and the
    // file is written anew when the programs had to be built. Throws std::runtime_error if a
    // program fails to build.
    explicit GLPrograms(const std::string& cacheFile = {});
    ~GLPrograms();
    GLPrograms(const GLPrograms&) = delete;
    GLPrograms& operator=(const GLPrograms&) = delete;

    GLProgram mesh, water, sky, ui;
    bool loadedFromCache = false;
};

// --- Uniform setters ---------------------------------------------------------------------------
inline void SetColor3(GLint at, const Color& c) { glUniform3f(at, c.r, c.g, c.b); }
inline void SetColor4(GLint at, const Color& c) { glUniform4f(at, c.r, c.g, c.b, c.a); }
inline void SetVec3(GLint at, const Vector3& v) { glUniform3f(at, v.x, v.y, v.z); }
inline void SetMat4(GLint at, const Matrix4x4& m) { glUniformMatrix4fv(at, 1, GL_FALSE, &m[0][0]); }

}  // namespace Engine

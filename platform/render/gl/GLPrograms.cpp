/*
 * Provides the four linked shader programs, either from the driver's binaries in a cache file or
 * from the GLSL sources. The constructor makes a key of the driver and the sources, tries to load
 * the complete set under it, and otherwise builds all four and writes the file anew. Trouble with
 * the cache costs time only, while a source that fails to compile or link throws. Both ways end in
 * LookUpUniforms, so the passes see no difference.
 */
#include "platform/render/gl/GLPrograms.h"
#include "platform/core/File.h"
#include "platform/core/Md5.h"
#include "platform/render/gl/GLProgramCacheFile.h"
#include "platform/render/gl/Shaders.h"

#include <array>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>


namespace Engine {

namespace {

// Whether the driver can hand out and take back linked programs.
bool ProgramBinariesAvailable() { return GLApi::ProgramBinaries(); }

// Returns a shader the caller must delete. On failure it deletes the shader itself and throws with
// the driver's log, cut to 2047 characters.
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
    // The hint takes effect at the next link, so it has to come before glLinkProgram for SaveAll
    // to get a binary later.
    if (ProgramBinariesAvailable()) glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // An attached shader is only marked for deletion here; it goes when the program does.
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

}  // namespace

void GLProgram::Build(const char* vertex, const char* fragment, const char* name) {
    // Link throws before the assignment, so a failed build leaves id as it was.
    id = Link(vertex, fragment, name);
    LookUpUniforms();
}

// glProgramBinary stands in for compiling and linking and sets the same link status. A driver may
// refuse a binary, for instance after an update, so false is an ordinary outcome, and id is then 0
// again.
bool GLProgram::Load(GLenum format, const void* binary, GLsizei bytes) {
    id = glCreateProgram();
    glProgramBinary(id, format, binary, bytes);
    GLint ok = 0;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    while (glGetError() != GL_NO_ERROR) {}   // a refused binary may also raise an error: it is handled here
    if (!ok) {
        glDeleteProgram(id);
        id = 0;
        return false;
    }
    LookUpUniforms();
    return true;
}

// Needs a linked program. A name the program does not use gives -1, which the glUniform calls
// ignore, so one struct can serve four different programs; equally, a misspelt name raises no
// error and merely has no effect.
void GLProgram::LookUpUniforms() {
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

namespace {

// Ties a program to its sources. The reference points at the member of GLPrograms itself, so
// loading or building through a const array still fills that member.
struct Source {
    GLProgram& program;
    const char* vertex;
    const char* fragment;
    const char* name;
};

bool BinariesSupported() {
    if (!ProgramBinariesAvailable()) return false;
    // A driver may offer the calls and yet list no format, in which case there is nothing to
    // store.
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    return formats > 0;
}

// The driver and every source: a binary is only good for the same of both.
std::string CacheKey(const std::array<Source, 4>& sources) {
    auto text = [](GLenum e) {
        // glGetString may return null, from which a std::string must not be made.
        const auto* s = reinterpret_cast<const char*>(glGetString(e));
        return std::string(s ? s : "");
    };
    std::string all;
    // The zero bytes mark where each text ends, so moving a piece of text from one source to the
    // next changes the digest.
    for (const Source& s : sources) all.append(s.name).append(1, '\0').append(s.vertex).append(1, '\0').append(s.fragment).append(1, '\0');
    return text(GL_VENDOR) + "\n" + text(GL_RENDERER) + "\n" + text(GL_VERSION) + "\n" + Md5Hex(all);
}

// The view does not own the bytes, so they must outlive it. A file that was not read becomes an
// empty text.
std::string_view AsText(const std::optional<std::vector<unsigned char>>& bytes) {
    return bytes ? std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()) : std::string_view();
}

// A cache that cannot be written is only slower next time.
void WriteAll(const std::string& path, const std::string& bytes) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    File::Replace(path, bytes);
}

// All or nothing. There must be a binary for each source, which the constructor ensures by giving
// Parse the expected count.
bool LoadAll(const std::array<Source, 4>& sources, const std::vector<GLProgramCacheFile::Binary>& binaries) {
    for (size_t i = 0; i < sources.size(); ++i) {
        const auto& b = binaries[i];
        if (sources[i].program.Load(b.format, b.bytes.data(), static_cast<GLsizei>(b.bytes.size()))) continue;
        // If the third binary is refused, programs 0 and 1 are deleted and reset here, while Load
        // has already cleaned up the third. The constructor can then build all four from scratch.
        for (size_t j = 0; j < i; ++j) {
            glDeleteProgram(sources[j].program.id);
            sources[j].program = GLProgram{};
        }
        return false;
    }
    return true;
}

void SaveAll(const std::array<Source, 4>& sources, const std::string& key, const std::string& path) {
    std::vector<GLProgramCacheFile::Binary> binaries(sources.size());
    for (size_t i = 0; i < sources.size(); ++i) {
        GLint length = 0;
        glGetProgramiv(sources[i].program.id, GL_PROGRAM_BINARY_LENGTH, &length);
        // One program without a usable binary ends the whole save, since a file with fewer
        // programs would not be accepted on reading.
        if (length <= 0 || static_cast<size_t>(length) > GLProgramCacheFile::kMaxBinaryBytes) return;
        binaries[i].bytes.resize(static_cast<size_t>(length));
        GLenum format = 0;
        GLsizei written = 0;
        glGetProgramBinary(sources[i].program.id, length, &written, &format, binaries[i].bytes.data());
        if (written <= 0) return;
        // The driver may write fewer bytes than it announced, so the rest is cut off.
        binaries[i].bytes.resize(static_cast<size_t>(written));
        binaries[i].format = format;
    }
    WriteAll(path, GLProgramCacheFile::Serialize(key, binaries));
}

}  // namespace

GLPrograms::GLPrograms(const std::string& cacheFile) {
    const std::array<Source, 4> sources{{{mesh, GLShaders::meshVertex, GLShaders::meshFragment, "mesh"},
                                         {water, GLShaders::waterVertex, GLShaders::waterFragment, "water"},
                                         {sky, GLShaders::skyVertex, GLShaders::skyFragment, "sky"},
                                         {ui, GLShaders::uiVertex, GLShaders::uiFragment, "ui"}}};
    // An empty key means no cache, and the steps below test it both before reading and before
    // writing.
    std::string key;
    if (!cacheFile.empty() && BinariesSupported()) {
        try {
            key = CacheKey(sources);
        } catch (const std::exception&) {   // no digest here: no cache
        }
    }
    if (!key.empty()) {
        std::error_code ec;
        // A missing file sets ec instead of throwing. The size is checked first so that an
        // oversized file is not pulled into memory.
        const auto size = std::filesystem::file_size(cacheFile, ec);
        const auto bytes = !ec && size <= GLProgramCacheFile::kMaxFileBytes ? File::Read(cacheFile) : std::nullopt;
        const auto binaries = GLProgramCacheFile::Parse(AsText(bytes), key, sources.size());
        loadedFromCache = binaries && LoadAll(sources, *binaries);
    }
    if (loadedFromCache) return;
    for (const Source& s : sources) s.program.Build(s.vertex, s.fragment, s.name);
    // Reached only when the programs were built here, so a file that was just loaded is not
    // rewritten.
    if (!key.empty()) {
        try {
            SaveAll(sources, key, cacheFile);
        } catch (const std::exception&) {   // only slower next time
        }
    }
}

// Needs the context to be current still. An id of 0 means that nothing was made.
GLPrograms::~GLPrograms() {
    for (const GLProgram* p : {&mesh, &water, &sky, &ui})
        if (p->id) glDeleteProgram(p->id);
}

}  // namespace Engine

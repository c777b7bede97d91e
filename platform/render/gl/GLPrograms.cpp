#include "platform/render/gl/GLPrograms.h"
#include "platform/render/gl/Shaders.h"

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

}  // namespace

void GLProgram::Build(const char* vertex, const char* fragment, const char* name) {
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

GLPrograms::GLPrograms() {
    mesh.Build(GLShaders::meshVertex, GLShaders::meshFragment, "mesh");
    water.Build(GLShaders::waterVertex, GLShaders::waterFragment, "water");
    sky.Build(GLShaders::skyVertex, GLShaders::skyFragment, "sky");
    ui.Build(GLShaders::uiVertex, GLShaders::uiFragment, "ui");
}

GLPrograms::~GLPrograms() {
    for (const GLProgram* p : {&mesh, &water, &sky, &ui})
        if (p->id) glDeleteProgram(p->id);
}

}  // namespace Engine

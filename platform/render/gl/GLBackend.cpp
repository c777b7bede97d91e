// The GL back end: its programs, resources, render target and passes, put together per frame.
#include "platform/render/gl/GLBackend.h"
#include "platform/render/gl/GLPasses.h"
#include "platform/render/gl/GLPrograms.h"
#include "platform/render/gl/GLResources.h"
#include "platform/render/gl/GLStreamBuffer.h"
#include "platform/render/gl/GLTargets.h"
#include "platform/render/gl/GLWarmUp.h"

#include "platform/render/gl/GLApi.h"

#include <algorithm>
#include <string>

namespace Engine {

namespace {

// Looks for known software rasteriser names anywhere in the renderer string, with case mattering.
bool IsSoftwareRenderer() {
    const std::string renderer = GLApi::RendererName();
    for (const char* name : {"llvmpipe", "softpipe", "SwiftShader", "Software Rasterizer"})
        if (renderer.find(name) != std::string::npos) return true;
    return false;
}

// A negative option means choose here: 4 samples on a GPU, none on a software renderer. A wish of
// 1 counts as off and gives 0, and a wish of 8 where the device allows 4 gives 4. Needs a current
// GL context.
int ChosenSamples(const GLBackend::Options& options) {
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    const int wanted = options.msaaSamples >= 0 ? options.msaaSamples : IsSoftwareRenderer() ? 0 : 4;
    return wanted > 1 ? std::min(wanted, static_cast<int>(maxSamples)) : 0;
}

}  // namespace

constexpr int kFramesInFlight = kGLFramesInFlight;   // fewer than the stream buffers' turns

// Member order matters: passes is built from programs and resources, so they are declared before
// it and destroyed after it. The warm-up, which is also given resources, goes before them too.
struct GLBackend::Impl {
    explicit Impl(const Options& options)
        : programs(options.programCache), targets(ChosenSamples(options), options.toWindow), passes(programs, resources) {}
    // Deletes the fences still pending; slots already waited on hold null.
    ~Impl() {
        for (GLsync fence : frameDone)
            if (fence) glDeleteSync(fence);
    }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    // Waits until the frame that last used this slot is drawn, so the driver never queues more
    // than kFramesInFlight frames (their memory and the latency they add stay bounded).
    void WaitForSlot() {
        GLsync& fence = frameDone[slot];
        if (!fence) return;
        // WebGL may not block: the browser paces its frames itself, and the wait only asks.
        glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, GLApi::kBlockingWaits ? GL_TIMEOUT_IGNORED : 0);
        glDeleteSync(fence);
        fence = nullptr;
    }
    // Fences the commands issued so far and moves to the next slot, whose fence is the oldest.
    // With 2 slots, the third frame would wait for the first.
    void MarkSlotDone() {
        frameDone[slot] = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        slot = (slot + 1) % kFramesInFlight;
    }

    GLPrograms programs;
    GLResources resources;
    GLTargets targets;
    GLPasses passes;
    std::unique_ptr<GLWarmUp> warmUp;   // while it runs
    bool warmedUp = false;
    int64_t framesEnded = 0;
    // Figures gather in current while a frame is open and are copied to last when it ends, so
    // stats() never shows a half-drawn frame.
    RenderStats current, last;
    bool frameOpen = false;
    GLsync frameDone[kFramesInFlight] = {};
    int slot = 0;
};

GLBackend::GLBackend(Options options) : m(std::make_unique<Impl>(options)) {}

GLBackend::~GLBackend() = default;

int GLBackend::msaaSamples() const { return m->targets.samples(); }

bool GLBackend::softwareRenderer() const { return IsSoftwareRenderer(); }

bool GLBackend::programsFromCache() const { return m->programs.loadedFromCache; }

void GLBackend::BeginFrame(int width, int height) {
    // A window of size 0 still gets a 1 x 1 target.
    width = std::max(1, width);
    height = std::max(1, height);
    m->WaitForSlot();
    m->targets.Bind(width, height);
    glViewport(0, 0, width, height);
    // glClear obeys the scissor box and the depth mask, so state left from the previous frame
    // could leave part of the colour or all of the depth uncleared.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    m->passes.BeginFrame();
    m->current = {};
    m->frameOpen = true;
}

void GLBackend::Render(const RenderFrame& f) {
    if (!m->frameOpen) return;
    m->passes.Scene(f, m->current);
    // Cameras have viewports of their own, so the whole target's is set again for the UI that
    // follows.
    glViewport(0, 0, m->targets.width(), m->targets.height());
}

void GLBackend::DrawUI(const UIDrawList& list) {
    if (m->frameOpen) m->passes.UI(list, m->current);
}

void GLBackend::EndFrame() {
    if (!m->frameOpen) return;
    m->frameOpen = false;
    // Must run before current is copied to last, or the streamed bytes would be missing from
    // stats().
    m->passes.CountStreamed(m->current);
    m->targets.Present();
    // Comes after Present so that the fence covers those commands as well.
    m->MarkSlotDone();
    m->last = m->current;
    ++m->framesEnded;
}

void GLBackend::WarmUpStep() {
    // Not before the first frame is presented: the warm-up must not delay the start.
    if (!m->frameOpen || m->warmedUp || m->framesEnded == 0) return;
    if (!m->warmUp) m->warmUp = std::make_unique<GLWarmUp>(m->targets.samples(), m->resources);
    m->warmUp->Step(m->passes);
    // The step draws off screen, so the frame's own target and viewport are put back. This happens
    // before the early return, because the frame is still open and has yet to be presented.
    m->targets.Bind(m->targets.width(), m->targets.height());
    glViewport(0, 0, m->targets.width(), m->targets.height());
    if (!m->warmUp->done()) return;
    // Frees the warm-up's objects; the flag below then keeps a later call from starting it again.
    m->warmUp.reset();
    m->warmedUp = true;
    m->passes.WarnOfNewStates();
}

bool GLBackend::warmedUp() const { return m->warmedUp; }

void GLBackend::ReleaseMesh(Mesh& mesh) { m->resources.ReleaseMesh(mesh); }

void GLBackend::ReleaseTexture(Texture& texture) { m->resources.ReleaseTexture(texture); }

bool GLBackend::ReadPixels(std::vector<Color32>& out, int& width, int& height) { return m->targets.ReadPixels(out, width, height); }

const RenderStats& GLBackend::stats() const { return m->last; }

GraphicsDeviceInfo GLBackend::deviceInfo() const {
    auto text = [](GLenum e) {
        // glGetString may return null, from which a std::string must not be built.
        const auto* s = reinterpret_cast<const char*>(glGetString(e));
        return std::string(s ? s : "");
    };
    GraphicsDeviceInfo info;
    info.name = GLApi::RendererName();
    info.vendor = text(GL_VENDOR);
    info.version = "OpenGL " + text(GL_VERSION);
    // Dedicated memory where the driver tells it (NVIDIA, AMD); software renderers have none.
    GLint kb[4] = {0, 0, 0, 0};
    if (GLApi::HasExtension("GL_NVX_gpu_memory_info")) {
        glGetIntegerv(0x9047 /* GPU_MEMORY_INFO_DEDICATED_VIDMEM_NVX */, kb);
        info.memoryMB = kb[0] / 1024;
    } else if (GLApi::HasExtension("GL_ATI_meminfo")) {
        glGetIntegerv(0x87FC /* TEXTURE_FREE_MEMORY_ATI */, kb);
        info.memoryMB = kb[0] / 1024;
    }
    return info;
}

}  // namespace Engine

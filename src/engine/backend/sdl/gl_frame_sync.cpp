#include "engine/backend/sdl/gl_frame_sync.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {
// From the GL 3.2 / ARB_sync headers.
constexpr unsigned kSyncGpuCommandsComplete = 0x9117;
constexpr unsigned kAlreadySignaled = 0x911A;
constexpr unsigned kConditionSatisfied = 0x911C;
constexpr unsigned kWaitFailed = 0x911D;
}  // namespace

std::unique_ptr<GlFrameSync> GlFrameSync::Open(SDL_Renderer* renderer) {
#ifdef __EMSCRIPTEN__
    // The page shows a frame when the frame's callback returns; there is nothing to hold back.
    (void)renderer;
    return nullptr;
#else
    SDL_RendererInfo info;
    if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE)) return nullptr;
    if (std::strcmp(info.name, "opengl") != 0 && std::strcmp(info.name, "opengles2") != 0) return nullptr;
    // The renderer's context is current once it has drawn; the extension list is its GL's.
    SDL_RenderFlush(renderer);
    if (!SDL_GL_GetCurrentContext() || !SDL_GL_ExtensionSupported("GL_ARB_sync")) return nullptr;
    std::unique_ptr<GlFrameSync> sync(new GlFrameSync());
    sync->flush_ = reinterpret_cast<decltype(flush_)>(SDL_GL_GetProcAddress("glFlush"));
    sync->fenceSync_ = reinterpret_cast<decltype(fenceSync_)>(SDL_GL_GetProcAddress("glFenceSync"));
    sync->clientWaitSync_ = reinterpret_cast<decltype(clientWaitSync_)>(SDL_GL_GetProcAddress("glClientWaitSync"));
    sync->deleteSync_ = reinterpret_cast<decltype(deleteSync_)>(SDL_GL_GetProcAddress("glDeleteSync"));
    if (!sync->flush_ || !sync->fenceSync_ || !sync->clientWaitSync_ || !sync->deleteSync_) return nullptr;
    return sync;
#endif
}

GlFrameSync::~GlFrameSync() { Forget(); }

void GlFrameSync::Forget() {
    if (fence_) deleteSync_(fence_);
    fence_ = nullptr;
}

void GlFrameSync::Submit(SDL_Renderer* renderer) {
    Forget();
    SDL_RenderFlush(renderer);
    fence_ = fenceSync_(kSyncGpuCommandsComplete, 0);
    flush_();
    if (!fence_) SDL_RenderPresent(renderer);  // no fence to wait on: shown at once, as without one
}

bool GlFrameSync::DoneWithin(double seconds) {
    if (!fence_) return true;
    const double ns = std::ceil(std::max(0.0, seconds) * 1e9);
    const unsigned r = clientWaitSync_(fence_, 0, static_cast<Uint64>(ns));
    return r == kAlreadySignaled || r == kConditionSatisfied || r == kWaitFailed;
}

void GlFrameSync::Show(SDL_Renderer* renderer) {
    if (!fence_) return;
    Forget();
    SDL_RenderPresent(renderer);
}

}  // namespace engine

#pragma once
#include <memory>

#include <SDL.h>

namespace engine {

// Lets a frame drawn by a GL renderer finish while the game goes on. Software GLs (Mesa's, the
// one under Xvfb) draw on threads of their own once the commands are flushed; presenting at once
// would keep the game waiting for them, and a frame they take longer than a period to draw would
// hold back the next frame's logic too. With a fence behind the frame, the window shows it as
// soon as it is done, or, when the next frame is due first, after that frame's logic has run.
class GlFrameSync {
public:
    // Null when the renderer is not GL or its GL has no fences: such a renderer presents at once.
    static std::unique_ptr<GlFrameSync> Open(SDL_Renderer* renderer);
    ~GlFrameSync();
    GlFrameSync(const GlFrameSync&) = delete;
    GlFrameSync& operator=(const GlFrameSync&) = delete;

    // The frame's commands go to the GL, which starts drawing it; it is pending until Show.
    void Submit(SDL_Renderer* renderer);
    bool pending() const { return fence_ != nullptr; }
    // Whether the pending frame is done within `seconds` (0: already done).
    bool DoneWithin(double seconds);
    // Shows the pending frame (waiting for the GL to finish it); nothing when none is pending.
    void Show(SDL_Renderer* renderer);

private:
    using Sync = struct __GLsync*;
    GlFrameSync() = default;
    void Forget();

    void(SDLCALL* flush_)() = nullptr;
    Sync(SDLCALL* fenceSync_)(unsigned condition, unsigned flags) = nullptr;
    unsigned(SDLCALL* clientWaitSync_)(Sync sync, unsigned flags, Uint64 timeout) = nullptr;
    void(SDLCALL* deleteSync_)(Sync sync) = nullptr;
    Sync fence_ = nullptr;
};

}  // namespace engine

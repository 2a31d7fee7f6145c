#pragma once
#include <string>

#include "engine/backend/sdl/sdl_backend.h"

namespace engine {

// The SDL driver in a browser tab: the same canvas drawing, touch, keys and sound as the
// desktop window, with the page's life added. The browser paces the frames (no sleeping), and
// stops them while the page is hidden, so a hidden or closed page goes to the background at
// once, from the page's own event, not at the next frame.
class WebBackend : public SdlBackend {
public:
    WebBackend();
    ~WebBackend() override;
    WebBackend(const WebBackend&) = delete;
    WebBackend& operator=(const WebBackend&) = delete;

    void PollInput(InputState& input, AppEvents& events) override;
    void Pace(int /*targetFps*/) override {}
    bool OpenURL(const std::string& url) override;

    // The page was hidden (another tab, the phone's home screen, closing) or shown again.
    void PageHidden();
    void PageShown();
};

}  // namespace engine

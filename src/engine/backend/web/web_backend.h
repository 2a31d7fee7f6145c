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
    // The browser calls every frame at the display's refresh, a little early or late around the
    // game's tick: the clock reads half a tick ahead, so that each refresh runs the tick it is
    // nearest to instead of alternating between none and two.
    double RealTime() override;
    // The browser calls the next frame; nothing waits.
    void WaitUntil(double /*seconds*/) override {}
    bool OpenURL(const std::string& url) override;

    // The page was hidden (another tab, the phone's home screen, closing) or shown again.
    void PageHidden();
    void PageShown();
};

}  // namespace engine

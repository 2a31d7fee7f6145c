// The video driver of a program linked whole.
#include "engine/backend/video.h"

extern "C" const engine::VideoDriver* fl_video_driver();

namespace engine {

const VideoDriver& Video() { return *fl_video_driver(); }

void PreloadVideo() {}

}  // namespace engine

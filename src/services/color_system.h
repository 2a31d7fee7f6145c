#pragma once
#include "engine/math.h"
#include "engine/simple_static_mono.h"

// Shared colours of the grey buttons and texts; the values come with the scene.
class ColorSystem : public engine::SimpleStaticMono<ColorSystem> {
public:
    FL_COMPONENT(ColorSystem)
    engine::Color buttonGrayBackEnable;
    engine::Color buttonGrayBackDisable;
    engine::Color textGrayEnable;
    engine::Color textGrayDisable;
};

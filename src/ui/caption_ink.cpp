/*
 * Picks whichever of two inks contrasts more with the button face as it is currently tinted, and
 * repeats this each frame through LateUpdate.
 */
#include "ui/caption_ink.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/ui/graphic.h"

namespace {

float Linear(float c) {
    c = std::clamp(c, 0.0f, 1.0f);
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

}  // namespace

float CaptionInk::Luminance(engine::Color c) {
    return 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b);
}

// The 0.05 terms keep the ratio finite for black: white on black gives 1.05 / 0.05 = 21.
float CaptionInk::Contrast(float a, float b) { return (std::max(a, b) + 0.05f) / (std::min(a, b) + 0.05f); }

void CaptionInk::Apply() {
    if (!face || !caption) return;
    const engine::Color tint = face->color;
    float shown = Luminance({tint.r * faceColor.r, tint.g * faceColor.g, tint.b * faceColor.b});
    // A tie goes to the dark ink.
    engine::Color ink = Contrast(shown, Luminance(darkInk)) >= Contrast(shown, Luminance(lightInk)) ? darkInk : lightInk;
    // Keeps the caption's own alpha, so fades are not overridden.
    ink.a = caption->color.a;
    if (!(caption->color == ink)) caption->color = ink;
}

void CaptionInk::RemapReferences(const engine::CloneMap& map) {
    map.Fix(face);
    map.Fix(caption);
}

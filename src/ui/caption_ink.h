#pragma once
#include "engine/component.h"
#include "engine/math.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

// Keeps a caption legible on a button whose face the game paints by its state (white when
// chosen, grey when not, yellow while waiting): dark ink on light faces, white on dark ones.
class CaptionInk : public engine::Component {
public:
    FL_COMPONENT(CaptionInk)
    engine::Image* face = nullptr;
    engine::Text* caption = nullptr;
    // The face image's own colour where it is untinted.
    engine::Color faceColor = engine::Color::White();
    engine::Color darkInk = engine::Color::Black();
    engine::Color lightInk = engine::Color::White();

    void LateUpdate() override { Apply(); }
    void Apply();
    void RemapReferences(const engine::CloneMap& map) override;

    // WCAG relative luminance of a colour (its alpha ignored), and the contrast ratio of two.
    static float Luminance(engine::Color c);
    static float Contrast(float luminanceA, float luminanceB);
};

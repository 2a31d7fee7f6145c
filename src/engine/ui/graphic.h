#pragma once
#include <string>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

// Something the user interface draws in its RectTransform; disabling the component stops drawing.
class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;  // receives pointer events

protected:
    Graphic() = default;
    Graphic(const Graphic&) = default;
};

class Text : public Graphic {
public:
    FL_COMPONENT(Text)
    Text() { raycastTarget = false; }
    std::string text;
    int fontSize = 28;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    // Best fit: the text is drawn at the largest size from fontSize down to bestFitMinSize at
    // which it fits its box, broken into lines only between words (and between the characters of
    // Japanese and Chinese, which have no spaces), never inside a word. Off: drawn at fontSize,
    // wrapped at the box's width wherever a line is full.
    bool bestFit = true;
    int bestFitMinSize = 12;
};

// A sprite, or a plain colour when `sprite` is empty.
class Image : public Graphic {
public:
    FL_COMPONENT(Image)
    std::string sprite;
    bool preserveAspect = false;
    // Nine-slice: this many pixels at each edge of the image keep their size (drawn at half,
    // the images being made at twice the screen's size) while the middle stretches.
    int sliceBorder = 0;
};

}  // namespace engine

#pragma once
// The pieces every screen's builder is made of: an element laid out in its parent's rectangle,
// its image and text, and a button with its caption. Builders keep their own sizes, colours and
// names; these only save them writing the same components out again.
#include <functional>
#include <string>

#include "engine/math.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace ui_factory {

// A new element whose anchors and pivot sit at `anchor` of the parent's rectangle.
engine::GameObject* UiObject(std::string name, engine::GameObject* parent, engine::Vector2 anchor,
                             engine::Vector2 pos, engine::Vector2 size);
// A new element over the parent's whole rectangle, `inset` in from every edge.
engine::GameObject* Stretched(std::string name, engine::GameObject* parent, float inset = 0);

engine::Image* AddImage(engine::GameObject* obj, engine::Color color);
// The interface skin: a dark slate panel with rounded corners and a lighter edge.
engine::Image* AddPanel(engine::GameObject* obj, float alpha = 1);
// Skins an image as a raised button face (tinted by its colour) or a card.
void SkinButton(engine::Image* image);
void SkinCard(engine::Image* image);
// A glyph on a button beside its caption (its child `Label` or `Text`): on the left, or above
// it for tall buttons. The icon is the sprite `icon` under sprites/. With `moveCaption` the
// caption gives the icon its room; without, a short caption stays centred on the whole button.
engine::Image* AddButtonIcon(engine::GameObject* button, const std::string& icon, float size, bool above,
                             bool moveCaption = true);
engine::Text* AddText(engine::GameObject* obj, std::string text, int fontSize,
                      engine::Color color = engine::Color::White());

// Makes obj a button: an image of `color`, the button with its action and, with `clickSound`,
// the ButtonSound that plays the click before that action.
engine::Button* AddButton(engine::GameObject* obj, engine::Color color, std::function<void()> onClick,
                          bool clickSound);
// The caption of a button: a child `childName` stretched over it, `inset` in from its edges.
engine::Text* AddCaption(engine::GameObject* button, std::string childName, std::string text, int fontSize,
                         engine::Color color, float inset = 0);

}  // namespace ui_factory

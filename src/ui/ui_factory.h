#pragma once
// The pieces every screen's builder is made of: an element laid out in its parent's rectangle,
// its image and text, a button with its caption, and the interface skin they all wear. Builders
// keep their own sizes and names; the look comes from here, so every screen wears the same one.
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

// ---- the skin ----

namespace skin {
// Texts: never drawn smaller than this, at least 4.5:1 against what they lie on.
inline constexpr int kMinTextSize = 18;
inline constexpr engine::Color kInk{0.106f, 0.106f, 0.141f, 1};     // on light faces (#1b1b24)
inline constexpr engine::Color kText{0.96f, 0.96f, 0.94f, 1};      // on panels and dark faces
inline constexpr engine::Color kMutedText{0.72f, 0.76f, 0.84f, 1};  // secondary lines on panels
inline constexpr engine::Color kTitleText{0.96f, 0.79f, 0.42f, 1};  // titles on panels, warm gold
inline constexpr engine::Color kGoodText{0.55f, 1, 0.55f, 1};      // done, allowed: on panels
inline constexpr engine::Color kBadText{1, 0.52f, 0.46f, 1};       // refused, lost: on panels
// A full-screen shade under a view; it also keeps touches off what lies beneath.
inline constexpr engine::Color kDim{0.02f, 0.03f, 0.05f, 0.62f};
// Row backs and wells inside a panel.
inline constexpr engine::Color kWell{0.15f, 0.17f, 0.21f, 1};
// The untinted faces of ui/button (#f2f2ee) and ui/toggle (#dee2ea) as tools/artgen draws them;
// the toggle's is darker, so that the game's grey leaves room for a white caption.
inline constexpr engine::Color kButtonFace{242 / 255.0f, 242 / 255.0f, 238 / 255.0f, 1};
inline constexpr engine::Color kToggleFace{222 / 255.0f, 226 / 255.0f, 234 / 255.0f, 1};
}  // namespace skin

// What a button is for, which decides its face and the ink of its caption.
enum class ButtonStyle {
    Primary,    // the screen's main action: warm gold, dark caption
    Secondary,  // every other action: slate, light caption
    Danger,     // quitting, clearing: red, light caption
    Toggle,     // a choice the game paints itself (white chosen, grey not, yellow waiting)
    Help,       // the small round "?" and "i" buttons: light blue, dark caption
};

// The face colour a style tints its image with.
engine::Color FaceColor(ButtonStyle style);
// The ink of a caption on a face of that style.
engine::Color InkColor(ButtonStyle style);

// ---- building ----

// A new element whose anchors and pivot sit at `anchor` of the parent's rectangle.
engine::GameObject* UiObject(std::string name, engine::GameObject* parent, engine::Vector2 anchor,
                             engine::Vector2 pos, engine::Vector2 size);
// A new element over the parent's whole rectangle, `inset` in from every edge.
engine::GameObject* Stretched(std::string name, engine::GameObject* parent, float inset = 0);

engine::Image* AddImage(engine::GameObject* obj, engine::Color color);
// The interface skin: a dark slate panel with rounded corners and a lighter edge.
engine::Image* AddPanel(engine::GameObject* obj, float alpha = 1);
// A panel that floats over the screen (a popup's): a soft shadow beneath it, drawn just before
// it as its previous sibling "Shadow".
engine::Image* AddPopupPanel(engine::GameObject* obj, float alpha = 0.98f);
// A sunk well: the text field and the bars' trough.
engine::Image* AddInset(engine::GameObject* obj, float alpha = 1);
// Skins an image as a raised button face (tinted by its colour) or a card.
void SkinButton(engine::Image* image);
void SkinCard(engine::Image* image);
// A glyph on a button beside its caption (its child `Label` or `Text`): on the left, or above
// it for tall buttons. The icon is the sprite `icon` under sprites/. With `moveCaption` the
// caption gives the icon its room; without, a short caption stays centred on the whole button.
engine::Image* AddButtonIcon(engine::GameObject* button, const std::string& icon, float size, bool above,
                             bool moveCaption = true);
// A glyph of sprites/icons/ui/ on its own, drawn with its aspect, taking no touches.
engine::Image* AddGlyph(engine::GameObject* obj, const std::string& name);
// A text at least skin::kMinTextSize high when it shrinks to fit.
engine::Text* AddText(engine::GameObject* obj, std::string text, int fontSize,
                      engine::Color color = engine::Color::White());

// Makes obj a button: an image of `color`, the button with its action and, with `clickSound`,
// the ButtonSound that plays the click before that action.
engine::Button* AddButton(engine::GameObject* obj, engine::Color color, std::function<void()> onClick,
                          bool clickSound);
// The same in the skin's `style`.
engine::Button* AddButton(engine::GameObject* obj, ButtonStyle style, std::function<void()> onClick, bool clickSound);
// Gives a small square button the round face (the help and close buttons of popups).
void MakeRound(engine::Button* button);
// The caption of a button: a child `childName` stretched over it, `inset` in from its edges.
engine::Text* AddCaption(engine::GameObject* button, std::string childName, std::string text, int fontSize,
                         engine::Color color, float inset = 0);
// The same in the ink of `style`; a Toggle caption follows its face's colour (CaptionInk).
engine::Text* AddCaption(engine::GameObject* button, std::string childName, std::string text, int fontSize,
                         ButtonStyle style, float inset = 0);

}  // namespace ui_factory

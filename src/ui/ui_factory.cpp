/*
 * Builds UI objects from code: some helpers create a child with a rect, others put an image, text
 * or button on an object and give it a skin sprite. Larger helpers build on smaller ones, so a
 * styled button is a coloured button whose sprite may then be swapped. Order matters to callers: a
 * button takes its image first, then its caption, then its icon, because later steps read what
 * earlier ones added.
 */
#include "ui/ui_factory.h"

#include <utility>
#include <vector>

#include "engine/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "services/sound_system.h"
#include "ui/caption_ink.h"

namespace ui_factory {

using engine::Color;
using engine::GameObject;

namespace {
// The skin's images are drawn by tools/artgen; a missing one leaves the plain colour.
constexpr int kSkinBorder = 20;
// How far a popup's shadow spreads past its panel, and how far down it falls.
constexpr float kShadowSpread = 14, kShadowDrop = 8;
}  // namespace

Color FaceColor(ButtonStyle style) {
    // Tints of the near-white ui/button face (#f2f2ee) that give the skin's colours on screen:
    // gold #e0a537, slate #46506a, red #9b3e38, light blue #8fc4f2.
    switch (style) {
        // Each channel is the wanted value divided by the face's. For red, #f2 is 242 and 0.926 *
        // 242 is about 224, or #e0; for green, 0.682 * 242 is about 165, or #a5.
        case ButtonStyle::Primary: return {0.926f, 0.682f, 0.231f, 1};
        case ButtonStyle::Secondary: return {0.289f, 0.331f, 0.445f, 1};
        case ButtonStyle::Danger: return {0.64f, 0.26f, 0.235f, 1};
        case ButtonStyle::Help: return {0.591f, 0.81f, 1, 1};
        case ButtonStyle::Toggle: break;
    }
    return Color::White();
}

// Dark ink goes on the light faces, white on the slate and red ones.
Color InkColor(ButtonStyle style) {
    switch (style) {
        case ButtonStyle::Primary:
        case ButtonStyle::Help:
        case ButtonStyle::Toggle: return skin::kInk;
        case ButtonStyle::Secondary:
        case ButtonStyle::Danger: break;
    }
    return Color::White();
}

GameObject* UiObject(std::string name, GameObject* parent, engine::Vector2 anchor, engine::Vector2 pos,
                     engine::Vector2 size) {
    GameObject* obj = GameObject::Create(std::move(name), parent);
    obj->AddComponent<engine::RectTransform>()->Anchor(anchor, pos, size);
    return obj;
}

GameObject* Stretched(std::string name, GameObject* parent, float inset) {
    GameObject* obj = GameObject::Create(std::move(name), parent);
    obj->AddComponent<engine::RectTransform>()->Stretch(inset, inset, inset, inset);
    return obj;
}

engine::Image* AddImage(GameObject* obj, Color color) {
    auto* image = obj->AddComponent<engine::Image>();
    image->color = color;
    return image;
}

engine::Text* AddText(GameObject* obj, std::string text, int fontSize, Color color) {
    auto* t = obj->AddComponent<engine::Text>();
    t->text = std::move(text);
    t->fontSize = fontSize;
    t->color = color;
    t->bestFitMinSize = skin::kMinTextSize;
    return t;
}

engine::Image* AddPanel(GameObject* obj, float alpha) {
    engine::Image* image = AddImage(obj, {1, 1, 1, alpha});
    image->sprite = "ui/panel";
    image->sliceBorder = kSkinBorder;
    return image;
}

// Adds the panel and, behind it, a shadow as a sibling. The shadow copies the rect once, so obj
// must have its final anchors, pivot, size and position before the call. Without a parent or a
// rect the panel is added with no shadow.
engine::Image* AddPopupPanel(GameObject* obj, float alpha) {
    GameObject* parent = obj->parent();
    const auto* rt = obj->GetComponent<engine::RectTransform>();
    if (parent && rt) {
        GameObject* shadow = GameObject::Create("Shadow", parent);
        auto* srt = shadow->AddComponent<engine::RectTransform>();
        srt->anchorMin = rt->anchorMin;
        srt->anchorMax = rt->anchorMax;
        srt->pivot = rt->pivot;
        // Grown evenly on every side whatever the pivot, and dropped a little.
        srt->sizeDelta = {rt->sizeDelta.x + 2 * kShadowSpread, rt->sizeDelta.y + 2 * kShadowSpread};
        // A rect grows away from its pivot, and this offset evens that out. With pivot x 0 the
        // shadow is 28 wider and moves 14 left, so 14 sticks out on each side; with pivot x 0.5
        // the shift is 0. The drop then lowers y by 8.
        srt->anchoredPosition = {rt->anchoredPosition.x + (rt->pivot.x - 0.5f) * 2 * kShadowSpread,
                                 rt->anchoredPosition.y + (rt->pivot.y - 0.5f) * 2 * kShadowSpread - kShadowDrop};
        engine::Image* image = AddImage(shadow, Color::White());
        image->sprite = "ui/shadow";
        image->sliceBorder = 40;
        image->raycastTarget = false;
        // Siblings draw in order: the panel and whatever follows it move behind the shadow.
        std::vector<GameObject*> after;
        // The list is built before anything moves, as SetAsLastSibling changes the indices.
        // Children A, panel, B, shadow give the list panel, B; moving these to the end in turn
        // yields A, shadow, panel, B.
        for (int i = obj->GetSiblingIndex(); i < parent->childCount(); ++i)
            if (parent->GetChild(i) != shadow) after.push_back(parent->GetChild(i));
        for (GameObject* o : after) o->SetAsLastSibling();
    }
    return AddPanel(obj, alpha);
}

engine::Image* AddInset(GameObject* obj, float alpha) {
    engine::Image* image = AddImage(obj, {1, 1, 1, alpha});
    image->sprite = "ui/field";
    image->sliceBorder = kSkinBorder;
    return image;
}

void SkinButton(engine::Image* image) {
    image->sprite = "ui/button";
    image->sliceBorder = kSkinBorder;
}

void SkinCard(engine::Image* image) {
    image->sprite = "ui/card";
    image->sliceBorder = kSkinBorder;
}

engine::Button* AddButton(GameObject* obj, Color color, std::function<void()> onClick, bool clickSound) {
    // SkinButton sets only the sprite and border, so the colour given here stays as the tint.
    SkinButton(AddImage(obj, color));
    auto* button = obj->AddComponent<engine::Button>();
    button->onClick = std::move(onClick);
    if (clickSound) obj->AddComponent<ButtonSound>();
    return button;
}

engine::Button* AddButton(GameObject* obj, ButtonStyle style, std::function<void()> onClick, bool clickSound) {
    engine::Button* button = AddButton(obj, FaceColor(style), std::move(onClick), clickSound);
    // The call above gave it the plain button sprite; toggle and help buttons replace that here.
    auto* image = obj->GetComponent<engine::Image>();
    if (style == ButtonStyle::Toggle) image->sprite = "ui/toggle";
    if (style == ButtonStyle::Help) MakeRound(button);
    return button;
}

void MakeRound(engine::Button* button) {
    if (auto* image = button->gameObject()->GetComponent<engine::Image>()) {
        image->sprite = "ui/round";
        image->sliceBorder = 0;
    }
}

engine::Image* AddGlyph(GameObject* obj, const std::string& name) {
    engine::Image* image = AddImage(obj, Color::White());
    image->sprite = "icons/ui/" + name;
    image->preserveAspect = true;
    image->raycastTarget = false;
    return image;
}

// Puts the icon at the top centre or the left edge and makes room in an existing caption, so the
// caption must be added first. With size 40 at the left, the icon is placed at x 10 and the
// caption starts at 48; above, the caption's top inset becomes 48.
engine::Image* AddButtonIcon(GameObject* button, const std::string& icon, float size, bool above, bool moveCaption) {
    GameObject* obj = GameObject::Create("Icon", button);
    auto* rt = obj->AddComponent<engine::RectTransform>();
    const float pad = 8;
    if (above) rt->Anchor({0.5f, 1}, {0, -pad}, {size, size});
    else rt->Anchor({0, 0.5f}, {pad + 2, 0}, {size, size});
    engine::Image* image = AddImage(obj, Color::White());
    image->sprite = icon;
    image->preserveAspect = true;
    image->raycastTarget = false;
    GameObject* label = button->Find("Label");
    if (!label) label = button->Find("Text");
    if (label && moveCaption)
        if (auto* lrt = label->GetComponent<engine::RectTransform>()) {
            if (above) {
                lrt->Stretch(2, 2, 2, size + pad);
            } else {
                // The caption keeps its height; only its left end makes room.
                float bottom = (-lrt->sizeDelta.y + 2 * lrt->anchoredPosition.y) * 0.5f;
                // Recovers the insets of a vertically stretched caption with a centred pivot,
                // where sizeDelta.y is -(bottom + top) and anchoredPosition.y is (bottom - top) /
                // 2. With -8 and 2, bottom is 6 and top is 2.
                float top = (-lrt->sizeDelta.y - 2 * lrt->anchoredPosition.y) * 0.5f;
                lrt->Stretch(size + pad, bottom, 4, top);
            }
        }
    return image;
}

engine::Text* AddCaption(GameObject* button, std::string childName, std::string text, int fontSize, Color color,
                         float inset) {
    return AddText(Stretched(std::move(childName), button, inset), std::move(text), fontSize, color);
}

engine::Text* AddCaption(GameObject* button, std::string childName, std::string text, int fontSize, ButtonStyle style,
                         float inset) {
    engine::Text* caption = AddCaption(button, std::move(childName), std::move(text), fontSize, InkColor(style), inset);
    // One line: a caption shrinks rather than break, which splits words in Japanese.
    if (const auto* rt = button->GetComponent<engine::RectTransform>()) {
        float height = rt->ScreenRect().height;
        float line = static_cast<float>(fontSize) * 1.5f;
        // With font size 20, inset 4 and height 60, the line is 30 and the vertical insets become
        // 15, leaving just the line. At a height of 38 or less the plain inset stays. The height
        // is read once, so the button needs its size by now.
        if (height > line + 2 * inset)
            caption->gameObject()->GetComponent<engine::RectTransform>()->Stretch(inset, (height - line) * 0.5f, inset,
                                                                                   (height - line) * 0.5f);
    }
    if (style == ButtonStyle::Toggle) {
        auto* ink = button->AddComponent<CaptionInk>();
        // Looked up once, so the button's image must be there before its caption.
        ink->face = button->GetComponent<engine::Image>();
        ink->caption = caption;
        ink->faceColor = skin::kToggleFace;
        ink->darkInk = skin::kInk;
        ink->lightInk = Color::White();
        ink->Apply();
    }
    return caption;
}

}  // namespace ui_factory

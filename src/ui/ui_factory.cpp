#include "ui/ui_factory.h"

#include <utility>

#include "engine/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "services/sound_system.h"

namespace ui_factory {

using engine::GameObject;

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

engine::Image* AddImage(GameObject* obj, engine::Color color) {
    auto* image = obj->AddComponent<engine::Image>();
    image->color = color;
    return image;
}

engine::Text* AddText(GameObject* obj, std::string text, int fontSize, engine::Color color) {
    auto* t = obj->AddComponent<engine::Text>();
    t->text = std::move(text);
    t->fontSize = fontSize;
    t->color = color;
    return t;
}

namespace {
// The skin's images are drawn by tools/artgen; a missing one leaves the plain colour.
constexpr int kSkinBorder = 20;
}  // namespace

engine::Image* AddPanel(GameObject* obj, float alpha) {
    engine::Image* image = AddImage(obj, {1, 1, 1, alpha});
    image->sprite = "ui/panel";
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

engine::Button* AddButton(GameObject* obj, engine::Color color, std::function<void()> onClick, bool clickSound) {
    SkinButton(AddImage(obj, color));
    auto* button = obj->AddComponent<engine::Button>();
    button->onClick = std::move(onClick);
    if (clickSound) obj->AddComponent<ButtonSound>();
    return button;
}

engine::Image* AddButtonIcon(GameObject* button, const std::string& icon, float size, bool above, bool moveCaption) {
    GameObject* obj = GameObject::Create("Icon", button);
    auto* rt = obj->AddComponent<engine::RectTransform>();
    const float pad = 8;
    if (above) rt->Anchor({0.5f, 1}, {0, -pad}, {size, size});
    else rt->Anchor({0, 0.5f}, {pad + 2, 0}, {size, size});
    engine::Image* image = AddImage(obj, engine::Color::White());
    image->sprite = icon;
    image->preserveAspect = true;
    image->raycastTarget = false;
    GameObject* label = button->Find("Label");
    if (!label) label = button->Find("Text");
    if (label && moveCaption)
        if (auto* lrt = label->GetComponent<engine::RectTransform>()) {
            if (above) lrt->Stretch(2, 2, 2, size + pad);
            else lrt->Stretch(size + pad, 0, 4, 0);
        }
    return image;
}

engine::Text* AddCaption(GameObject* button, std::string childName, std::string text, int fontSize,
                         engine::Color color, float inset) {
    return AddText(Stretched(std::move(childName), button, inset), std::move(text), fontSize, color);
}

}  // namespace ui_factory

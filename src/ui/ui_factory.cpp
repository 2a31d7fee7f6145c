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

engine::Button* AddButton(GameObject* obj, engine::Color color, std::function<void()> onClick, bool clickSound) {
    AddImage(obj, color);
    auto* button = obj->AddComponent<engine::Button>();
    button->onClick = std::move(onClick);
    if (clickSound) obj->AddComponent<ButtonSound>();
    return button;
}

engine::Text* AddCaption(GameObject* button, std::string childName, std::string text, int fontSize,
                         engine::Color color, float inset) {
    return AddText(Stretched(std::move(childName), button, inset), std::move(text), fontSize, color);
}

}  // namespace ui_factory

#pragma once
#include <string>

namespace engine {
class GameObject;
}

// Replaces every text element under root (inactive ones included, hierarchy order) by its
// translation in the settings record's language. A text already translated changes again only
// when its translation is itself a key.
void LocalizeTexts(engine::GameObject* root);
// The same in a given language code.
void LocalizeTexts(engine::GameObject* root, int language);

// The text of `key` in the settings record's language (the key itself without one, or before the
// tables are loaded): what code writes into a text element as it shows it.
std::string Localized(const std::string& key);

/*
 * Swaps the content of text elements for its translation, using the string an element shows at
 * that moment as the lookup key.
 */
#include "data/localize_texts.h"

#include "data/game_data_base.h"
#include "engine/game_object.h"
#include "engine/ui/graphic.h"

void LocalizeTexts(engine::GameObject* root) {
    if (!root) return;
    const GameDataBase* db = GameDataBase::Inst();
    for (engine::Text* text : root->GetComponentsInChildren<engine::Text>(true))
        text->text = db->FindLocalizationsText(text->text);
}

void LocalizeTexts(engine::GameObject* root, int language) {
    if (!root) return;
    const GameDataBase* db = GameDataBase::Inst();
    for (engine::Text* text : root->GetComponentsInChildren<engine::Text>(true))
        text->text = db->FindLocalizationsText(text->text, language);
}

std::string Localized(const std::string& key) {
    const GameDataBase* db = GameDataBase::Inst();
    // While no database instance exists the key comes back unchanged, so the caller still has
    // something to show.
    return db ? db->FindLocalizationsText(key) : key;
}

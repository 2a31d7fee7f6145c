/*
 * Pools the floating numbers and puffs drawn over the battle, so expired ones are reused rather
 * than rebuilt. A show call takes a popup, fills its sprites, places it at age zero and adds it to
 * the live list. LateUpdate then ages each live popup, and either redraws it or hides it and
 * returns it to the spares. Popups are copied between the two lists, but the copies point at the
 * same game objects, so a popup must sit in just one list at a time.
 */
#include "battle/battle_feedback.h"

#include <algorithm>
#include <string>

#include "battle/unit_figure_view.h"
#include "engine/game_object.h"
#include "engine/sprite_renderer.h"
#include "engine/time.h"

namespace {
constexpr int kPuffFrames = 4;
constexpr float kDigitWidth = BattleFeedback::kDigitHeight * 0.62f;
}  // namespace

// Picks the first spare with enough parts, so a one-part puff may get a six-part popup whose
// surplus renderers stay disabled. The popup has left the spares by then, so the caller must add
// it to live_ or it is never reused.
BattleFeedback::Popup BattleFeedback::Take(Kind kind, size_t parts) {
    Popup p;
    auto it = std::find_if(spare_.begin(), spare_.end(), [&](const Popup& s) { return s.parts.size() >= parts; });
    if (it != spare_.end()) {
        p = *it;
        spare_.erase(it);
    } else {
        p.obj = engine::GameObject::Create("Popup", gameObject());
        for (size_t i = 0; i < parts; ++i) {
            engine::GameObject* part = engine::GameObject::Create("Part", p.obj);
            auto* sr = part->AddComponent<engine::SpriteRenderer>();
            sr->sortingOrder = UnitFigureView::kFeedbackOrder;
            p.parts.push_back(sr);
        }
    }
    for (engine::SpriteRenderer* sr : p.parts) {
        sr->SetEnabled(false);
        sr->color = engine::Color::White();
    }
    p.obj->SetActive(true);
    p.kind = kind;
    p.age = 0;
    return p;
}

void BattleFeedback::ShowNumber(engine::Vector3 at, int amount, bool heal) {
    std::string digits = std::to_string(amount < 0 ? -amount : amount);
    if (heal) digits = "+" + digits;
    Popup p = Take(Kind::Number, 6);
    p.from = at;
    const float width = kDigitWidth * static_cast<float>(digits.size());
    for (size_t i = 0; i < digits.size() && i < p.parts.size(); ++i) {
        engine::SpriteRenderer* sr = p.parts[i];
        char c = digits[i];
        sr->sprite = std::string(heal ? "fx/num_heal_" : "fx/num_hit_") + (c == '+' ? std::string("plus") : std::string(1, c));
        sr->size = {kDigitHeight * 0.8f, kDigitHeight * 1.1f};
        // Centres the row on the popup: three characters sit at -1, 0 and 1 digit widths.
        sr->gameObject()->SetLocalPosition({-width / 2 + kDigitWidth * (static_cast<float>(i) + 0.5f), 0, 0});
        sr->SetEnabled(true);
    }
    Place(p);
    live_.push_back(p);
}

void BattleFeedback::ShowPuff(engine::Vector3 at, float width, bool death) {
    Popup p = Take(death ? Kind::Smoke : Kind::Dust, 1);
    p.from = at;
    engine::SpriteRenderer* sr = p.parts[0];
    sr->size = {width, width * 0.7f};
    sr->pivot = {0.5f, 0.2f};
    sr->gameObject()->SetLocalPosition({0, 0, 0});
    sr->SetEnabled(true);
    Place(p);
    live_.push_back(p);
}

void BattleFeedback::Place(Popup& p) {
    if (p.kind == Kind::Number) {
        float t = std::min(1.0f, p.age / kNumberSeconds);
        // Rises quickly and settles; holds its colour, then fades.
        float rise = kNumberRise * (1 - (1 - t) * (1 - t));
        p.obj->SetPosition({p.from.x, p.from.y + rise, 0});
        float alpha = t < 0.5f ? 1 : 1 - (t - 0.5f) * 2;
        for (engine::SpriteRenderer* sr : p.parts) sr->color.a = alpha;
        return;
    }
    p.obj->SetPosition(p.from);
    // The cap keeps the frame within 0 to 3, since 0.999 * 4 truncates to 3 while 1 would give 4.
    float t = std::min(0.999f, p.age / kPuffSeconds);
    int frame = static_cast<int>(t * kPuffFrames);
    p.parts[0]->sprite = std::string(p.kind == Kind::Smoke ? "fx/smoke_" : "fx/dust_") + std::to_string(frame);
}

void BattleFeedback::LateUpdate() {
    const float dt = engine::Time::deltaTime();
    // Walks backwards so that an erase shifts only entries already handled.
    for (size_t i = live_.size(); i-- > 0;) {
        Popup& p = live_[i];
        p.age += dt;
        float life = p.kind == Kind::Number ? kNumberSeconds : kPuffSeconds;
        if (p.age >= life) {
            p.obj->SetActive(false);
            // p refers into live_, so it must be copied out before the erase.
            spare_.push_back(p);
            live_.erase(live_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        Place(p);
    }
}

#pragma once
// Battle feedback drawn over the field: floating damage and heal numbers and puffs of dust.
// Units' views ask for them from what they read of their unit; nothing here touches a rule.
#include <vector>

#include "engine/math.h"
#include "engine/simple_static_mono.h"

namespace engine {
class GameObject;
class SpriteRenderer;
}  // namespace engine

class BattleFeedback : public engine::SimpleStaticMono<BattleFeedback> {
public:
    FL_COMPONENT(BattleFeedback)

    static constexpr float kNumberRise = 0.3f;     // world units
    static constexpr float kNumberSeconds = 0.6f;
    static constexpr float kPuffSeconds = 0.3f;
    static constexpr float kDigitHeight = 0.24f;

    // A number rising from `at`: damage in white, heals in green.
    void ShowNumber(engine::Vector3 at, int amount, bool heal);
    // A puff of dust at the feet (pushed back) or of smoke (death).
    void ShowPuff(engine::Vector3 at, float width, bool death);
    int LiveCount() const { return static_cast<int>(live_.size()); }

    void LateUpdate() override;

private:
    enum class Kind { Number, Dust, Smoke };
    struct Popup {
        engine::GameObject* obj = nullptr;
        std::vector<engine::SpriteRenderer*> parts;
        Kind kind = Kind::Number;
        engine::Vector3 from;
        float age = 0;
    };
    Popup Take(Kind kind, size_t parts);
    void Place(Popup& p);

    std::vector<Popup> live_;
    std::vector<Popup> spare_;
};

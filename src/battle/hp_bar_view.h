#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/routine.h"

class BaseUnit;
class BattleView;
namespace engine {
class GameObject;
class Text;
}  // namespace engine

// Each army's share of its hit points during a battle: a bar and a percentage per side,
// refreshed twice a second.
class HpBarView : public engine::Component {
public:
    FL_COMPONENT(HpBarView)

    engine::GameObject* allyHpBar = nullptr;
    engine::Text* allyText = nullptr;
    engine::GameObject* enemyHpBar = nullptr;
    engine::Text* enemyText = nullptr;
    // Sums over a whole side: wider than one unit's hit points.
    int64_t allyMaxHp = 0;
    int64_t enemyMaxHp = 0;

    void ShowView();

    // A percentage as "{0:00}" writes it: at least two digits, halves rounded away from zero.
    static std::string FormatPercent(float percent);

    void RemapReferences(const engine::CloneMap& map) override;

private:
    engine::Routine RefreshRoutine();
    void Refresh();

    BattleView* battleView = nullptr;
    const std::vector<BaseUnit*>* allys = nullptr;
    const std::vector<BaseUnit*>* enemys = nullptr;
    engine::WaitForSeconds waitForSeconds{0.5f};
};

#pragma once
#include "engine/math.h"
#include "ui/base_view_escape.h"

class BattleReportView;
namespace engine {
class GameObject;
class Text;
}  // namespace engine

// Says whether the battle was won and leads back to placement: the next stage after a win, the
// same stage after a loss.
class ResultView : public BaseViewEscape {
public:
    FL_COMPONENT(ResultView)

    engine::Text* resultText = nullptr;
    engine::GameObject* resetButtonObj = nullptr;
    engine::GameObject* nextButtonObj = nullptr;
    engine::GameObject* failedButtonObj = nullptr;
    // The word's colour for a won and for a lost battle.
    engine::Color wonColor = engine::Color::White();
    engine::Color lostColor = engine::Color::White();
    // Shown when the battle has a report, and when it can be watched again.
    engine::GameObject* reportButtonObj = nullptr;
    engine::GameObject* watchAgainButtonObj = nullptr;
    BattleReportView* reportView = nullptr;

    using BaseViewEscape::Open;
    void Open(bool result);
    void Close() override;
    void ButtonReset();
    void ButtonNext();
    // Opens the report over the result; closing it comes back here.
    void ButtonReport();
    // Leaves the result and fights the same battle again, exactly.
    void ButtonWatchAgain();

    bool won() const { return result; }

    void RemapReferences(const engine::CloneMap& map) override;

private:
    bool result = false;
};

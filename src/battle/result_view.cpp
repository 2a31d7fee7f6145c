/*
 * Open stores the outcome, fits the word, colour and buttons to it and plays the matching sound.
 * Reset, next and watch again close the view through the base class and then pass control to
 * BattleView, whereas the report opens without closing this view. The stored outcome also decides
 * where Close leads.
 */
#include "battle/result_view.h"

#include "battle/battle_report_view.h"
#include "battle/battle_view.h"
#include "data/localize_texts.h"
#include "engine/game_object.h"
#include "engine/ui/graphic.h"
#include "services/sound_system.h"

void ResultView::Open(bool won) {
    BaseViewEscape::Open();
    result = won;
    if (resultText) {
        resultText->text = Localized(result ? "승리" : "패배");
        resultText->color = result ? wonColor : lostColor;
    }
    // A win offers both replaying the stage and going on; a loss offers only the failed button.
    if (resetButtonObj) resetButtonObj->SetActive(result);
    if (nextButtonObj) nextButtonObj->SetActive(result);
    if (failedButtonObj) failedButtonObj->SetActive(!result);
    BattleView* battle = BattleView::Inst();
    if (reportButtonObj) reportButtonObj->SetActive(reportView && battle && battle->recordReport);
    // Watching again needs a stored replay, so the button follows whether one exists.
    if (watchAgainButtonObj) watchAgainButtonObj->SetActive(battle && battle->lastReplay().has_value());
    if (SoundSystem* sound = SoundSystem::Inst()) sound->PlayOneShot(result ? sound->winSound : sound->loseSound, 0.5f);
}

// Closing counts as a choice of its own, so it must also move BattleView on.
void ResultView::Close() {
    BaseViewEscape::Close();
    if (result)
        BattleView::Inst()->ButtonNextStage();
    else
        BattleView::Inst()->ButtonResetStage();
}

void ResultView::ButtonReset() {
    // Calls the base class's Close directly: this class's own Close would already change the
    // stage, and the call below would then do so a second time.
    BaseViewEscape::Close();
    BattleView::Inst()->ButtonResetStage();
}

void ResultView::ButtonNext() {
    BaseViewEscape::Close();
    BattleView::Inst()->ButtonNextStage();
}

void ResultView::ButtonReport() {
    if (BattleView* battle = BattleView::Inst(); battle && reportView) reportView->Open(battle->report());
}

void ResultView::ButtonWatchAgain() {
    // The base class's Close again, so that no stage change comes before the replay.
    BaseViewEscape::Close();
    BattleView::Inst()->ButtonWatchAgain();
}

void ResultView::RemapReferences(const engine::CloneMap& map) {
    BaseViewEscape::RemapReferences(map);
    map.Fix(resultText);
    map.Fix(resetButtonObj);
    map.Fix(nextButtonObj);
    map.Fix(failedButtonObj);
    map.Fix(reportButtonObj);
    map.Fix(watchAgainButtonObj);
    map.Fix(reportView);
}

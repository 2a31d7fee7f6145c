#pragma once
#include "engine/routine.h"
#include "ui/base_view_escape_static.h"

// Asks the player to rate the game. Its root has the children "ButtonOk" and "ButtonClose".
class RatePopupView : public BaseViewEscapeStatic<RatePopupView> {
public:
    FL_COMPONENT(RatePopupView)

    // Binds the two buttons of the root.
    void Start() override;
    void Close() override;

private:
    void Rate();
    engine::Routine CloseNextFrame();
};

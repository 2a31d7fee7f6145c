#pragma once
#include "ui/base_view_escape_static.h"

// "Quit the game?" confirmation opened by the back key when no view is open.
class EscapePopupView : public BaseViewEscapeStatic<EscapePopupView> {
public:
    FL_COMPONENT(EscapePopupView)
    // The confirm control: quitting saves everything (the application's quit path).
    void ButtonExitApp();
    // The same; kept for scenes that bind the older name.
    void ButtonExit();
};

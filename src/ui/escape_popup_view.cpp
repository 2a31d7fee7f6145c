#include "ui/escape_popup_view.h"

#include "engine/application.h"

void EscapePopupView::ButtonExit() { engine::Application::Quit(); }

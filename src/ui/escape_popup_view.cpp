/*
 * Routes both confirm handlers of the quit popup to one Quit call.
 */
#include "ui/escape_popup_view.h"

#include "engine/application.h"

void EscapePopupView::ButtonExitApp() { engine::Application::Quit(); }

void EscapePopupView::ButtonExit() { ButtonExitApp(); }

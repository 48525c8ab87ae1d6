// Temporary stand-ins for the dialogs until they land.
#include "game/deck.h"
#include "game/game.h"
#include "orvaneapp.h"

void CGame::ShowStatistics() {}
void CDeck::ChooseBack() {}
void COrvaneApp::OnAppAbout() {}

/*
 * Passes DataBaseRoot's game data loading on to the GameDataBase instance.
 */
#include "data/game_data_base.h"
#include "player/data_base_root.h"

void DataBaseRoot::LoadGameData() { GameDataBase::Inst()->Load(); }

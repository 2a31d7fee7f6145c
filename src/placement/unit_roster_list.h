#pragma once
// The roster page of the placement panel: one page per grade, entries in idx order, choosing
// and un-choosing the unit the touch modes place. These are the panel's roster operations,
// written over its public fields.
#include <cstdint>
#include <functional>

#include "data/base_unit_data.h"

class PlacePannel;
class PlaceableUnitContent;

// Bound to the grade buttons with num 1 to 14: shows the page of grade value num - 1.
void PlacePannelButtonChangeGrade(PlacePannel& pannel, int32_t num);
// Fills the entries with the rows of the current grade, smallest idx first; spare entries hide.
void PlacePannelSetUnitScrollViewData(PlacePannel& pannel);
// The page order: by ascending idx.
int PlacePannelSortUnitList(const BaseUnitData& a, const BaseUnitData& b);
// Chooses unit num, or un-chooses it when it is the chosen one, and moves the selection mark off
// the entries of the previous choice. Returns the roster row the panel keeps as its chosen row
// (nullptr when none is chosen). The entry argument is not used.
const BaseUnitData* PlacePannelButtonChangeUnitNum(PlacePannel& pannel, PlaceableUnitContent* placeableUnitContent,
                                                   int32_t num);
// Rewrites the count text of every entry showing unit idx.
void PlacePannelRefreshPlaceUnitCount(PlacePannel& pannel, int32_t idx);

// Unlocked once the player's highest stage has reached the row's availableHighestStage.
bool IsUnitUnlocked(const BaseUnitData& row);

// Whether the stage creator's panel is shown: then locked units can be chosen too. The stage
// creator sits above the placement code and answers through this query; unset means normal play.
inline std::function<bool()> stageCreatorShownQuery;
bool IsStageCreatorShown();

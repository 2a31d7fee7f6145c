#pragma once
// The placement panel's deck controls: next deck and save. Loading a deck and the deck number
// line are the panel's own operations.

class PlacePannel;

// Advances to the next deck (wrapping after the last) and rewrites the deck number line; the
// field is left as it is until the player loads.
void PlacePannelButtonChangeDeck(PlacePannel& pannel);
// Stores the player's units into the current deck, in the battle controller's list order, at
// their positions relative to the area's lower-left corner, saves the battle record and shows
// the saved indicator.
void PlacePannelButtonSaveDeck(PlacePannel& pannel);

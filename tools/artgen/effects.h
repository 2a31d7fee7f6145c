#pragma once
// Sprites that are not unit figures: explosion bursts, battle feedback marks, the field and
// the interface's glyphs.
#include <filesystem>

#include "look.h"

namespace art {

// Images in a burst; the game spreads them over the explosion's visible steps.
int BurstFrameCount();
// Burst image i of n, centred on the origin, `radius` world units at its widest.
void DrawBurst(cairo_t* cr, const Look& k, int i, int n, double radius);

// Everything shared by all units (under sprites/fx, sprites/field, sprites/ui).
void DrawSharedSprites(const std::filesystem::path& spritesDir);

}  // namespace art

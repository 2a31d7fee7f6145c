#pragma once
// The short effects, synthesized: mono, at full scale before mastering.
#include "audio.h"

namespace soundgen {

Audio ButtonClick();      // a crisp wooden tick
Audio UnitPlaced();       // a piece set down on a board, with a small clink of kit
Audio UnitRemoved();      // a falling whoop and a puff of air: taken off the field
Audio MeleeSwing();       // a blade swept through the air and a ring of steel
Audio MagicSwing();       // a rising cluster of sines with shimmer and a soft sweep
Audio BowRelease();       // a string twang and an arrow's whoosh
Audio MagicBolt();        // a fast rising chirp that scatters into sparkles
Audio BlowLanded();       // a low thump and a short crunch
Audio BlowDodged();       // a quick, airy whoosh
Audio UnitDied();         // a falling, wavering tone and a thud as the body falls

}  // namespace soundgen

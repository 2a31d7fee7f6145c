#pragma once
// Plays a score through FluidSynth and a General MIDI soundfont, offline.
#include <string>

#include "audio.h"
#include "score.h"

namespace soundgen {

struct Rendered {
    Audio audio;  // stereo, everything played
    // The part to keep: for a loop, exactly one pass, bar line to bar line; what follows it
    // is the start of the next pass.
    size_t keepFrom = 0, keepTo = 0;
};

// A loop is played from shortly before its end, through one whole pass and a little beyond, so
// that the pass kept starts with the tails (release, reverb) of its own end and can be joined
// to what follows it (see CutLoop). A one-off score rings out for `tailSeconds` after its last
// note.
Rendered RenderScore(const Score& score, const std::string& soundfont, double tailSeconds = 1.5);

}  // namespace soundgen

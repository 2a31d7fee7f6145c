#pragma once
// The game's music and its three orchestral stingers, as scores.
#include <string>
#include <vector>

#include "score.h"

namespace soundgen {

// Placement: a march in D minor at 100 bpm, 28 bars (67.2 s), horns, then violins, then
// trumpets with the tune over strings, low brass, timpani and snare.
Score HomeTheme();
// Battle: the same tune driven harder, D minor at 112 bpm, 32 bars (68.6 s), over a string
// ostinato, with a new strain for violins and a low-brass counter-theme.
Score BattleTheme();
// Battle start: a horn call rising through the D minor triad.
Score HornCall();
// Victory: a bright brass fanfare in D major.
Score VictoryFanfare();
// Defeat: a low phrase falling to D in trombones, tuba and low strings.
Score DefeatPhrase();

// The score of a music or stinger clip by its name; throws for any other name.
Score ScoreFor(const std::string& clip);

// The pitch classes each piece keeps to (chord tones outside them are allowed).
std::vector<int> DMinor();
std::vector<int> DMajor();

}  // namespace soundgen

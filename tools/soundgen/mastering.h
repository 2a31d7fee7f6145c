#pragma once
// Loudness, peaks and the last touches before encoding.
#include "audio.h"

namespace soundgen {

// Integrated loudness (ITU-R BS.1770-4: K-weighting, 400 ms blocks, absolute and relative gates),
// in LUFS; -inf for silence.
double IntegratedLoudness(const Audio& audio);
// Largest absolute sample, as a gain (1 = full scale).
double Peak(const Audio& audio);
double ToDb(double gain);

void Scale(Audio& audio, double gain);
// Brings every peak under `ceiling` (a gain) with a look-ahead gain curve: no sample is changed
// abruptly, so nothing clicks and the envelope of the music survives.
void Limit(Audio& audio, double ceiling, double releaseSeconds = 0.12);
// Raised-cosine fades at the ends.
void FadeIn(Audio& audio, double seconds);
void FadeOut(Audio& audio, double seconds);
// One pass of a loop, frames [from, to) of `played`, joined to its own start: the first
// `crossfade` frames begin as what followed `to` and turn into the pass's own start, so the
// end runs into the start exactly as it ran on when played.
Audio CutLoop(const Audio& played, size_t from, size_t to, size_t crossfade);
// How the step from a loop's last frame to its first compares with the steps inside it: the
// seam's step over the 99.9th percentile of all steps (1 or less: the seam is an ordinary step).
double SeamStep(const Audio& loop);
// Cuts the tail once everything after it stays below `floorDb` under the peak.
void TrimTail(Audio& audio, double floorDb);
// Cuts what comes before the sound first rises to `floorDb` under the peak, less `margin`.
void TrimHead(Audio& audio, double floorDb, double marginSeconds);

}  // namespace soundgen

/*
 * Measures and reshapes interleaved float audio: loudness and peak, gain and limiting, fades,
 * trims, and the joining of a loop. The functions share no state and work directly on the Audio
 * they are given, except CutLoop, which returns a new one whose join SeamStep can then measure.
 * Times in seconds become frames through kRate, so the audio must be at that rate. Both trims take
 * their floor from Peak and so do not depend on the overall level. A gain above 1 applied after
 * Limit can lift peaks over the ceiling again.
 */
#include "mastering.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <numbers>

namespace soundgen {

namespace {

// Second-order filter coefficients, scaled so that the leading feedback coefficient is 1 and need
// not be stored.
struct Coeffs {
    double b0, b1, b2, a1, a2;
};

// The two stages of the K-weighting filter for any sample rate (the standard's 48 kHz
// coefficients, re-derived through the bilinear transform).
Coeffs Shelf(double rate) {
    const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
    double k = std::tan(std::numbers::pi * f0 / rate);
    // vh is the shelf's gain at the top of the spectrum, about 1.58 for 4 dB; at zero frequency
    // the coefficients below give a gain of 1.
    double vh = std::pow(10.0, gainDb / 20.0), vb = std::pow(vh, 0.4996667741545416);
    double a0 = 1 + k / q + k * k;
    return {(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
            2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
}

Coeffs HighPass(double rate) {
    const double f0 = 38.13547087602444, q = 0.5003270373238773;
    double k = std::tan(std::numbers::pi * f0 / rate);
    double a0 = 1 + k / q + k * k;
    // The numerator 1, -2, 1 sums to zero, so a constant offset is removed entirely.
    return {1, -2, 1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
}

// z1 and z2 carry the past from one sample to the next, so a Filter serves a single channel, fed
// in order. z1 must be updated before z2 because it reads the old z2.
struct Filter {
    Coeffs c;
    double z1 = 0, z2 = 0;
    double Process(double x) {
        double y = c.b0 * x + z1;
        z1 = c.b1 * x - c.a1 * y + z2;
        z2 = c.b2 * x - c.a2 * y;
        return y;
    }
};

}  // namespace

double ToDb(double gain) { return gain > 0 ? 20 * std::log10(gain) : -std::numeric_limits<double>::infinity(); }

double Peak(const Audio& audio) {
    double peak = 0;
    for (float s : audio.samples) peak = std::max(peak, static_cast<double>(std::fabs(s)));
    return peak;
}

double IntegratedLoudness(const Audio& audio) {
    const size_t frames = audio.frames();
    const size_t step = kRate / 10;  // 100 ms: blocks of 400 ms overlap by 75%
    // Mean square of the K-weighted signal per 100 ms step, summed over channels.
    std::vector<double> stepPower(frames / step, 0);
    for (int ch = 0; ch < audio.channels; ++ch) {
        Filter shelf{Shelf(kRate)}, hp{HighPass(kRate)};
        // Frames beyond the last full 100 ms step are left out.
        for (size_t i = 0; i < stepPower.size() * step; ++i) {
            double y = hp.Process(shelf.Process(audio.at(i, ch)));
            stepPower[i / step] += y * y / static_cast<double>(step);
        }
    }
    // A block needs four steps, so anything shorter than 400 ms has no measurable loudness. One
    // second gives 10 steps and 7 blocks.
    if (stepPower.size() < 4) return -std::numeric_limits<double>::infinity();
    std::vector<double> blocks;
    for (size_t i = 0; i + 4 <= stepPower.size(); ++i)
        blocks.push_back((stepPower[i] + stepPower[i + 1] + stepPower[i + 2] + stepPower[i + 3]) / 4);
    auto loudness = [](double power) { return -0.691 + 10 * std::log10(power); };
    // Averages power, not decibels, over the blocks above the gate. The test b > 0 comes first to
    // keep zero out of the logarithm; if no block passes, the result is 0.
    auto gatedMean = [&](double gate) {
        double sum = 0;
        size_t n = 0;
        for (double b : blocks)
            if (b > 0 && loudness(b) > gate) sum += b, ++n;
        return n ? sum / static_cast<double>(n) : 0.0;
    };
    double absolute = gatedMean(-70);
    if (absolute <= 0) return -std::numeric_limits<double>::infinity();
    // If the first pass averages -20, blocks at -30 or below drop out here. Some block is at least
    // as loud as that average, so this pass is not empty.
    double relative = gatedMean(loudness(absolute) - 10);
    return loudness(relative);
}

void Scale(Audio& audio, double gain) {
    for (float& s : audio.samples) s = static_cast<float>(s * gain);
}

void Limit(Audio& audio, double ceiling, double releaseSeconds) {
    const size_t frames = audio.frames();
    const size_t look = static_cast<size_t>(0.004 * kRate);
    std::vector<double> need(frames, 1.0);
    for (size_t i = 0; i < frames; ++i)
        for (int ch = 0; ch < audio.channels; ++ch) {
            double a = std::fabs(audio.at(i, ch));
            // The louder channel sets one gain for the whole frame, which keeps the stereo
            // balance: a sample of 0.8 under a ceiling of 0.5 needs 0.625.
            if (a > ceiling) need[i] = std::min(need[i], ceiling / a);
        }
    // Sliding minimum over [i - look, i + look], then a box average over [i - look/2, i + look/2]:
    // every value averaged at a peak is at most what that peak needs.
    std::vector<double> low(frames);
    // Holds frame indices whose needs rise from front to back, so the front is the minimum. A
    // frame enters and leaves once at most, which keeps the cost linear.
    std::deque<size_t> window;
    size_t next = 0;
    for (size_t i = 0; i < frames; ++i) {
        for (; next < frames && next <= i + look; ++next) {
            while (!window.empty() && need[window.back()] >= need[next]) window.pop_back();
            window.push_back(next);
        }
        while (window.front() + look < i) window.pop_front();
        low[i] = need[window.front()];
    }
    const size_t half = look / 2;
    std::vector<double> prefix(frames + 1, 0);
    for (size_t i = 0; i < frames; ++i) prefix[i + 1] = prefix[i] + low[i];
    const double release = 1 - std::exp(-1.0 / (releaseSeconds * kRate));
    double gain = 1;
    for (size_t i = 0; i < frames; ++i) {
        // The window shrinks at both ends of the audio, and the divisor b - a shrinks with it.
        size_t a = i >= half ? i - half : 0, b = std::min(frames, i + half + 1);
        double target = (prefix[b] - prefix[a]) / static_cast<double>(b - a);
        // Follows a falling target at once but recovers only at the release pace: from 0.5 with a
        // release of 0.01, the next gain is at most 0.505. It does not exceed the target, so the
        // ceiling holds.
        gain = std::min(target, gain + (1 - gain) * release);
        for (int ch = 0; ch < audio.channels; ++ch) audio.at(i, ch) = static_cast<float>(audio.at(i, ch) * gain);
    }
}

void FadeIn(Audio& audio, double seconds) {
    size_t n = std::min(audio.frames(), static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < n; ++i) {
        // The first frame is silenced and the frame after the fade is untouched: n = 4 gives 0,
        // 0.15, 0.5, 0.85.
        double g = 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(i) / static_cast<double>(n));
        for (int ch = 0; ch < audio.channels; ++ch) audio.at(i, ch) = static_cast<float>(audio.at(i, ch) * g);
    }
}

void FadeOut(Audio& audio, double seconds) {
    size_t frames = audio.frames(), n = std::min(frames, static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < n; ++i) {
        // Counting from i + 1 makes the last frame exactly the silent one.
        double g = 0.5 + 0.5 * std::cos(std::numbers::pi * static_cast<double>(i + 1) / static_cast<double>(n));
        size_t f = frames - n + i;
        for (int ch = 0; ch < audio.channels; ++ch) audio.at(f, ch) = static_cast<float>(audio.at(f, ch) * g);
    }
}

// floorDb is negative: -60 puts the floor at a thousandth of the peak. For silence nothing exceeds
// the floor and one frame remains.
void TrimTail(Audio& audio, double floorDb) {
    double floor = Peak(audio) * std::pow(10.0, floorDb / 20);
    size_t last = 0;
    for (size_t i = 0; i < audio.frames(); ++i)
        for (int ch = 0; ch < audio.channels; ++ch)
            if (std::fabs(audio.at(i, ch)) > floor) last = i;
    audio.samples.resize((last + 1) * static_cast<size_t>(audio.channels));
}

}  // namespace soundgen

namespace soundgen {

// Needs from <= to <= played.frames(), since the unsigned differences would wrap otherwise. With
// nothing played after the end, the crossfade shrinks to 0 and the pass is cut plainly.
Audio CutLoop(const Audio& played, size_t from, size_t to, size_t crossfade) {
    Audio loop;
    loop.channels = played.channels;
    const size_t n = to - from, ch = static_cast<size_t>(played.channels);
    crossfade = std::min({crossfade, n, played.frames() - to});
    loop.samples.resize(n * ch);
    for (size_t i = 0; i < n; ++i)
        for (size_t c = 0; c < ch; ++c) {
            double own = played.samples[(from + i) * ch + c];
            if (i < crossfade) {
                // At i = 0 the weight is 0, so the loop opens with the very frame that followed
                // its last one when played. A crossfade of 4 uses weights 0, 0.25, 0.5, 0.75.
                double w = static_cast<double>(i) / static_cast<double>(crossfade);
                own = w * own + (1 - w) * played.samples[(to + i) * ch + c];
            }
            loop.samples[i * ch + c] = static_cast<float>(own);
        }
    return loop;
}

double SeamStep(const Audio& loop) {
    const size_t frames = loop.frames();
    if (frames < 2) return 0;
    std::vector<float> steps;
    double seam = 0;
    for (int ch = 0; ch < loop.channels; ++ch) {
        for (size_t i = 1; i < frames; ++i) steps.push_back(std::fabs(loop.at(i, ch) - loop.at(i - 1, ch)));
        seam = std::max(seam, static_cast<double>(std::fabs(loop.at(0, ch) - loop.at(frames - 1, ch))));
    }
    auto nth = steps.begin() + static_cast<std::ptrdiff_t>(static_cast<double>(steps.size()) * 0.999);
    // Puts just this one element in its sorted place, which is cheaper than a full sort; the order
    // of the steps is lost, but is no longer needed.
    std::nth_element(steps.begin(), nth, steps.end());
    return *nth > 0 ? seam / *nth : 0;
}

void TrimHead(Audio& audio, double floorDb, double marginSeconds) {
    double floor = Peak(audio) * std::pow(10.0, floorDb / 20);
    size_t first = 0;
    while (first < audio.frames()) {
        bool loud = false;
        for (int ch = 0; ch < audio.channels; ++ch) loud |= std::fabs(audio.at(first, ch)) > floor;
        if (loud) break;
        ++first;
    }
    // The comparison keeps the unsigned subtraction from wrapping: a first loud frame at 100 with
    // a margin of 400 frames cuts nothing.
    size_t cut = first > static_cast<size_t>(marginSeconds * kRate) ? first - static_cast<size_t>(marginSeconds * kRate) : 0;
    audio.samples.erase(audio.samples.begin(), audio.samples.begin() + static_cast<std::ptrdiff_t>(cut * static_cast<size_t>(audio.channels)));
}

}  // namespace soundgen

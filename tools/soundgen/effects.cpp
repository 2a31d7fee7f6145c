/*
 * Synthesizes short mono sounds from sines, plucked strings and filtered noise. Each public
 * function makes a silent buffer, sets up its oscillators, filters and seeded noise, and hands
 * Fill a lambda that computes one sample from the time t. Those objects are captured by reference
 * and carry their state from frame to frame, so the lambda must run once per frame in order. Most
 * sounds then get a little reverberation from AddRoom. Sums may exceed 1, because the caller
 * scales by the peak afterwards, and the fixed seeds make each call repeat the same sound.
 */
#include "effects.h"

#include <algorithm>
#include <cmath>

#include "dsp.h"

namespace soundgen {

namespace {

using namespace dsp;
using Kind = Biquad::Kind;

// The buffer starts at zero because Fill adds to it. A length of 0.2 s gives 8820 frames.
Audio Mono(double seconds) {
    Audio a;
    a.channels = 1;
    a.samples.assign(Frames(seconds), 0.0f);
    return a;
}

// Calls `sample` exactly once per frame with rising t, which the stateful filters and phases rely
// on. It indexes samples by frame, so the buffer must be mono.
template <typename F>
void Fill(Audio& a, F sample) {
    for (size_t i = 0; i < a.frames(); ++i) a.samples[i] += static_cast<float>(sample(TimeOf(i)));
}

// A little room around a dry sound: `wet` of the reverberated signal mixed in.
void AddRoom(Audio& a, double wet, double size = 1.0, double feedback = 0.7) {
    // One Room serves the whole buffer, since its delay lines hold the echoes of earlier samples.
    // The buffer is not lengthened, so reverberation still sounding at its end is cut off. `size`
    // scales the delays: at 0.6 the shortest comb answers after about 18 ms.
    Room room(size);
    for (float& s : a.samples) s = static_cast<float>(s + wet * room.Process(s, feedback));
}

// A bell-like group of inharmonic partials: frequencies, relative levels, decay times.
double Ring(const double* hz, const double* level, const double* tau, int n, double t, double detune) {
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        double e = std::exp(-t / tau[i]);
        // Each partial is a pair of sines `detune` Hz apart, which beat against each other: at 2.5
        // Hz the pair first cancels after 0.2 s. The result depends on t alone, so a ring can
        // start at any moment by passing the time since its strike, which must not be negative.
        sum += level[i] * e * 0.5 * (std::sin(kTwoPi * hz[i] * t) + std::sin(kTwoPi * (hz[i] + detune) * t));
    }
    return sum;
}

}  // namespace

Audio ButtonClick() {
    Audio a = Mono(0.045);
    Noise noise(11);
    Biquad hp;
    hp.Set(Kind::HighPass, 2500, 0.7);
    Fill(a, [&](double t) {
        // These pitches are fixed, so the sines can be computed straight from t; gliding pitches
        // elsewhere need a Phase.
        double tick = std::sin(kTwoPi * 1750 * t) * std::exp(-t / 0.006) + 0.5 * std::sin(kTwoPi * 3400 * t) * std::exp(-t / 0.003);
        // The slowest decay of the three: at the buffer's end, five time constants on, it is below
        // 1% of its start.
        double body = 0.45 * std::sin(kTwoPi * 620 * t) * std::exp(-t / 0.009);
        double snap = hp.Process(noise.White()) * std::exp(-t / 0.0012);
        return tick + body + 0.6 * snap;
    });
    return a;
}

Audio UnitPlaced() {
    Audio a = Mono(0.2);
    Noise noise(23);
    Biquad tap;
    tap.Set(Kind::BandPass, 1400, 1.8);
    Phase body;
    const double clinkHz[] = {2380, 3710, 5230}, clinkLevel[] = {0.22, 0.14, 0.08}, clinkTau[] = {0.05, 0.035, 0.025};
    Fill(a, [&](double t) {
        // The phase is summed frame by frame because the pitch moves; multiplying a gliding
        // frequency by t would give the wrong pitch. Halfway through the glide, at 25 ms, it is
        // about 176 Hz.
        double thud = Sine(body.Step(Glide(230, 135, 0.05, t))) * AttackDecay(0.002, 0.038, t);
        double knock = tap.Process(noise.White()) * std::exp(-t / 0.01) * 2.2;
        // The clink enters 12 ms after the thud. Subtracting the delay starts its decay at full
        // level and its sines near zero, so it comes in without a step.
        double clink = t > 0.012 ? Ring(clinkHz, clinkLevel, clinkTau, 3, t - 0.012, 2.5) : 0;
        return thud + knock + clink;
    });
    AddRoom(a, 0.18, 0.6);
    return a;
}

Audio UnitRemoved() {
    Audio a = Mono(0.22);
    Noise noise(37);
    Biquad puff;
    Phase whoop;
    Fill(a, [&](double t) {
        double hz = Glide(760, 240, 0.16, t);
        double tone = (Triangle(whoop.Step(hz)) * 0.8) * AttackDecay(0.004, 0.06, t);
        // Set replaces only the coefficients and leaves the filter's memory alone, which lets the
        // cutoff sweep every frame without restarting the filter.
        puff.Set(Kind::LowPass, Glide(4200, 500, 0.15, t), 0.8);
        double air = puff.Process(noise.White()) * AttackDecay(0.003, 0.05, t) * 0.9;
        return tone + air;
    });
    AddRoom(a, 0.15, 0.7);
    return a;
}

Audio MeleeSwing() {
    Audio a = Mono(0.34);
    Noise noise(41);
    Biquad sweep, scrape;
    scrape.Set(Kind::HighPass, 3000, 0.8);
    const double hz[] = {2150, 3280, 4720, 6110, 7930}, level[] = {1.2, 0.9, 0.65, 0.4, 0.25},
                 tau[] = {0.22, 0.17, 0.12, 0.08, 0.06};
    Fill(a, [&](double t) {
        // The blade: a band of noise that rises and falls in pitch as the arm goes round.
        double centre = t < 0.09 ? Glide(500, 2600, 0.09, t) : Glide(2600, 1100, 0.12, t - 0.09);
        // The two glides meet at 2600 Hz at 0.09 s, so the centre does not jump. Changing one end
        // means changing the other.
        sweep.Set(Kind::BandPass, centre, 1.4);
        // The hump is back at 0 by 0.22 s, leaving the 0.35 floor, and the exponential takes over
        // from there.
        double swing = sweep.Process(noise.White()) * (0.35 + 0.65 * Hump(0.08, 0.14, t)) * 3.2 * (t < 0.22 ? 1 : std::exp(-(t - 0.22) / 0.02));
        // Steel: a ring and a brief scrape as the edge catches.
        double ring = t > 0.07 ? Ring(hz, level, tau, 5, t - 0.07, 3.1) : 0;
        // From 0.07 s on this takes every second value of the noise shared with the sweep, so
        // moving its start also changes the sweep's noise from there.
        double edge = t > 0.07 ? scrape.Process(noise.White()) * std::exp(-(t - 0.07) / 0.012) * 0.5 : 0;
        return swing + ring + edge;
    });
    AddRoom(a, 0.2, 0.8);
    return a;
}

Audio MagicSwing() {
    Audio a = Mono(0.38);
    Noise noise(53);
    Biquad air;
    // D, F, A, C: a minor seventh that glides up by a major sixth.
    const double base[] = {587.3, 698.5, 880.0, 1046.5};
    // Two phases for each of the four notes: 2i for the flat voice and 2i + 1 for the sharp one.
    std::vector<Phase> phases(8);
    Fill(a, [&](double t) {
        double rise = Glide(1.0, 1.7, 0.3, t);
        // Swings the level between 0.65 and 1, 17 times a second.
        double shimmer = 1 - 0.35 * (0.5 + 0.5 * std::sin(kTwoPi * 17 * t));
        double cluster = 0;
        for (int i = 0; i < 4; ++i) {
            // The two voices of a note lie 0.7% apart and beat: the 880 Hz note starts with about
            // 6 beats a second, and they quicken as the pitch rises.
            cluster += Sine(phases[static_cast<size_t>(2 * i)].Step(base[i] * rise * 0.997));
            cluster += Sine(phases[static_cast<size_t>(2 * i + 1)].Step(base[i] * rise * 1.004));
        }
        double env = std::min(1.0, t / 0.006) * (t < 0.24 ? 1 : std::exp(-(t - 0.24) / 0.05));
        air.Set(Kind::BandPass, Glide(1200, 4200, 0.25, t), 1.2);
        double swish = air.Process(noise.White()) * Hump(0.05, 0.2, t) * 0.7;
        return 0.2 * cluster * shimmer * env + swish;
    });
    AddRoom(a, 0.3, 1.0, 0.75);
    return a;
}

Audio BowRelease() {
    Audio a = Mono(0.28);
    Noise noise(67);
    // Filling the string draws its 424 starting values from `noise`, so its pitch also decides
    // where in the stream the whoosh begins.
    PluckedString string(104, 0.994, noise);
    Biquad body, whoosh;
    body.Set(Kind::LowPass, 2600, 0.9);
    Phase thrum;
    Fill(a, [&](double t) {
        double twang = body.Process(string.Process()) * AttackDecay(0.0005, 0.1, t) * 2.4;
        double low = Sine(thrum.Step(Glide(140, 92, 0.05, t))) * AttackDecay(0.001, 0.035, t) * 0.6;
        whoosh.Set(Kind::BandPass, Glide(2400, 5200, 0.12, t), 1.1);
        double flight = whoosh.Process(noise.White()) * Hump(0.03, 0.17, t) * 0.9;
        return twang + low + flight;
    });
    AddRoom(a, 0.12, 0.6);
    return a;
}

Audio MagicBolt() {
    Audio a = Mono(0.34);
    Noise noise(79), sparkles(83);
    Biquad air;
    std::vector<Phase> phases(6);
    const double ratios[] = {1.0, 1.26, 1.5};  // a minor-sounding stack, glided together
    struct Spark {
        double start, hz;
    };
    std::vector<Spark> sparks;
    // The sparks are drawn up front from a generator of their own, so changing their number leaves
    // the hiss as it was. Gaps under 0.03 s give at least eight sparks.
    for (double at = 0.07; at < 0.3; at += sparkles.Range(0.008, 0.03)) sparks.push_back({at, sparkles.Range(2600, 6400)});
    Fill(a, [&](double t) {
        double hz = Glide(420, 1700, 0.11, t);
        double chirp = 0;
        for (int i = 0; i < 3; ++i) {
            chirp += Sine(phases[static_cast<size_t>(2 * i)].Step(hz * ratios[i]));
            chirp += 0.6 * Sine(phases[static_cast<size_t>(2 * i + 1)].Step(hz * ratios[i] * 2.003));
        }
        double chirpEnv = std::min(1.0, t / 0.004) * (t < 0.1 ? 1 : std::exp(-(t - 0.1) / 0.045));
        double glitter = 0;
        for (const Spark& s : sparks) {
            double d = t - s.start;
            // A spark is dropped after 50 ms, when it has decayed to about 1.5%. Later sparks
            // start quieter: one at 0.19 s has 37% of the first one's level.
            if (d >= 0 && d < 0.05) glitter += std::sin(kTwoPi * s.hz * d) * std::exp(-d / 0.012) * std::exp(-(s.start - 0.07) / 0.12);
        }
        air.Set(Kind::BandPass, hz * 2, 1.5);
        double hiss = air.Process(noise.White()) * Hump(0.02, 0.14, t) * 1.1;
        return 0.2 * chirp * chirpEnv + 0.35 * glitter + hiss;
    });
    AddRoom(a, 0.28, 1.1, 0.74);
    return a;
}

Audio BlowLanded() {
    Audio a = Mono(0.18);
    Noise noise(97);
    Biquad crunchBand;
    crunchBand.Set(Kind::BandPass, 1900, 0.9);
    Phase thump;
    // Level of the current crunch grain, between 0.3 and 1. It lives outside the lambda because it
    // must hold from one redraw to the next.
    double grain = 1;
    Fill(a, [&](double t) {
        double low = Sine(thump.Step(Glide(125, 52, 0.07, t))) * AttackDecay(0.0015, 0.055, t);
        // The crunch: band-passed noise broken into grains and driven hard.
        if (static_cast<size_t>(t * kRate) % 130 == 0) grain = 0.3 + 0.7 * (noise.White() * 0.5 + 0.5);
        // The grain level sits inside the tanh, so it changes how hard the noise is driven as well
        // as how loud it is.
        double crunch = std::tanh(3 * crunchBand.Process(noise.White()) * grain) * AttackDecay(0.001, 0.018, t) * 0.9;
        return std::tanh(1.4 * low) + crunch;
    });
    AddRoom(a, 0.1, 0.5);
    return a;
}

Audio BlowDodged() {
    Audio a = Mono(0.16);
    Noise noise(101);
    Biquad band, shelf;
    Fill(a, [&](double t) {
        double centre = t < 0.05 ? Glide(900, 4200, 0.05, t) : Glide(4200, 2200, 0.08, t - 0.05);
        band.Set(Kind::BandPass, centre, 2.2);
        double whoosh = band.Process(noise.White()) * (0.3 + 0.7 * Hump(0.045, 0.1, t)) * (t < 0.14 ? 1 : std::exp(-(t - 0.14) / 0.008));
        // With a single layer here, the factor sets the level and not a balance, and MakeEffect
        // rescales by the peak anyway.
        return whoosh * 4.0;
    });
    return a;
}

Audio UnitDied() {
    Audio a = Mono(0.64);
    Noise noise(113);
    Biquad tone, dust;
    tone.Set(Kind::LowPass, 1600, 0.8);
    dust.Set(Kind::LowPass, 700, 0.7);
    Phase voice, sub, fall;
    Fill(a, [&](double t) {
        double hz = Glide(340, 88, 0.44, t) * (1 + 0.018 * std::sin(kTwoPi * 6.5 * t));
        double groan = tone.Process(0.6 * Saw(voice.Step(hz)) + 0.5 * Sine(sub.Step(hz * 0.5)));
        // Both branches give 0.6 at 0.3 s, so the groan passes from its slow sag into its decay
        // without a step.
        double groanEnv = std::min(1.0, t / 0.006) * (t < 0.3 ? 1 - 0.4 * t / 0.3 : 0.6 * std::exp(-(t - 0.3) / 0.07));
        double body = 0;
        if (t > 0.38) {
            // Time since the body lands. `fall` is not stepped before this, so the thud starts at
            // phase 0.
            double d = t - 0.38;
            body = Sine(fall.Step(Glide(92, 40, 0.08, d))) * AttackDecay(0.002, 0.07, d) * 1.1 +
                   dust.Process(noise.White()) * AttackDecay(0.002, 0.05, d) * 0.9;
        }
        return 0.8 * groan * groanEnv + body;
    });
    AddRoom(a, 0.22, 0.9);
    return a;
}

}  // namespace soundgen

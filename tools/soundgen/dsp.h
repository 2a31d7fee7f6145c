#pragma once
// Building blocks of the synthesized effects: a seeded noise source, oscillators, envelopes,
// biquad filters, a plucked string and a small room. Everything is deterministic.
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "audio.h"

namespace soundgen::dsp {

constexpr double kTwoPi = 2 * std::numbers::pi;

inline size_t Frames(double seconds) { return static_cast<size_t>(std::lround(seconds * kRate)); }
inline double TimeOf(size_t frame) { return static_cast<double>(frame) / kRate; }
inline double DbToGain(double db) { return std::pow(10.0, db / 20.0); }

// xorshift64*: the same stream for the same seed on every machine.
class Noise {
public:
    explicit Noise(uint64_t seed) : state_(seed ? seed : 0x9E3779B97F4A7C15ull) {}
    uint64_t Next() {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return state_ * 0x2545F4914F6CDD1Dull;
    }
    // Uniform in [-1, 1).
    double White() { return static_cast<double>(Next() >> 11) * (2.0 / 9007199254740992.0) - 1.0; }
    // Uniform in [lo, hi).
    double Range(double lo, double hi) { return lo + (hi - lo) * (White() * 0.5 + 0.5); }

private:
    uint64_t state_;
};

// A phase accumulator: frequency may change every sample (glides, vibrato).
class Phase {
public:
    explicit Phase(double start = 0) : phase_(start) {}
    // Returns the phase in cycles before advancing.
    double Step(double hz) {
        double p = phase_;
        phase_ += hz / kRate;
        phase_ -= std::floor(phase_);
        return p;
    }

private:
    double phase_;
};

inline double Sine(double cycles) { return std::sin(kTwoPi * cycles); }
inline double Saw(double cycles) { return 2 * cycles - 1; }
inline double Triangle(double cycles) { return cycles < 0.5 ? 4 * cycles - 1 : 3 - 4 * cycles; }

// Exponential glide from a to b over `seconds`, then held at b.
inline double Glide(double a, double b, double seconds, double t) {
    if (t >= seconds) return b;
    return a * std::pow(b / a, t / seconds);
}

// Linear attack to 1, then exponential decay with time constant tau.
inline double AttackDecay(double attack, double tau, double t) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / tau);
}

// A smooth bump: rises over `rise`, falls to 0 over `fall`, cosine-shaped both ways.
inline double Hump(double rise, double fall, double t) {
    if (t < 0 || t > rise + fall) return 0;
    if (t < rise) return 0.5 - 0.5 * std::cos(std::numbers::pi * t / rise);
    return 0.5 + 0.5 * std::cos(std::numbers::pi * (t - rise) / fall);
}

// RBJ cookbook biquad, coefficients settable per sample for sweeps.
class Biquad {
public:
    enum class Kind { LowPass, HighPass, BandPass, Peak };
    void Set(Kind kind, double hz, double q, double gainDb = 0) {
        hz = std::min(hz, 0.45 * kRate);
        double w = kTwoPi * hz / kRate, cw = std::cos(w), sw = std::sin(w), alpha = sw / (2 * q);
        double a0 = 1, a1 = -2 * cw, a2 = 1 - alpha;
        switch (kind) {
            case Kind::LowPass: b0_ = (1 - cw) / 2, b1_ = 1 - cw, b2_ = (1 - cw) / 2, a0 = 1 + alpha; break;
            case Kind::HighPass: b0_ = (1 + cw) / 2, b1_ = -(1 + cw), b2_ = (1 + cw) / 2, a0 = 1 + alpha; break;
            case Kind::BandPass: b0_ = alpha, b1_ = 0, b2_ = -alpha, a0 = 1 + alpha; break;
            case Kind::Peak: {
                double A = std::pow(10.0, gainDb / 40);
                b0_ = 1 + alpha * A, b1_ = -2 * cw, b2_ = 1 - alpha * A;
                a0 = 1 + alpha / A, a2 = 1 - alpha / A;
                break;
            }
        }
        b0_ /= a0, b1_ /= a0, b2_ /= a0, a1_ = a1 / a0, a2_ = a2 / a0;
    }
    double Process(double x) {
        double y = b0_ * x + z1_;
        z1_ = b1_ * x - a1_ * y + z2_;
        z2_ = b2_ * x - a2_ * y;
        return y;
    }

private:
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0, z1_ = 0, z2_ = 0;
};

// Karplus-Strong: a burst of noise in a delay line, averaged each pass; `damping` near 1 rings long.
class PluckedString {
public:
    PluckedString(double hz, double damping, Noise& noise) : line_(std::max<size_t>(2, Frames(1.0 / hz))), damping_(damping) {
        for (double& s : line_) s = noise.White();
    }
    double Process() {
        size_t next = (pos_ + 1) % line_.size();
        double out = line_[pos_];
        line_[pos_] = damping_ * 0.5 * (line_[pos_] + line_[next]);
        pos_ = next;
        return out;
    }

private:
    std::vector<double> line_;
    double damping_;
    size_t pos_ = 0;
};

// Schroeder's room: four combs in parallel, two all-passes in series. Small and short.
class Room {
public:
    explicit Room(double size = 1.0) {
        const double combs[] = {0.0297, 0.0371, 0.0411, 0.0437};
        for (double c : combs) combs_.push_back({std::vector<double>(Frames(c * size)), 0});
        const double passes[] = {0.0050, 0.0017};
        for (double a : passes) passes_.push_back({std::vector<double>(Frames(a * size)), 0});
    }
    double Process(double x, double feedback = 0.72) {
        double sum = 0;
        for (Line& c : combs_) {
            double y = c.buf[c.pos];
            c.buf[c.pos] = x + feedback * y;
            c.pos = (c.pos + 1) % c.buf.size();
            sum += y;
        }
        sum *= 0.25;
        for (Line& a : passes_) {
            double d = a.buf[a.pos];
            double y = -0.5 * sum + d;
            a.buf[a.pos] = sum + 0.5 * y;
            a.pos = (a.pos + 1) % a.buf.size();
            sum = y;
        }
        return sum;
    }

private:
    struct Line {
        std::vector<double> buf;
        size_t pos;
    };
    std::vector<Line> combs_, passes_;
};

}  // namespace soundgen::dsp

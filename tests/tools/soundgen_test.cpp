// The sound generator's own tools: the score notation and its checks, the loudness meter and the
// loop cut. A fault here would pass wrong music into the game without a sound test noticing.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

#include "audio.h"
#include "mastering.h"
#include "music.h"
#include "score.h"

using namespace soundgen;

namespace {

// A score of two bars at 100 beats a minute, D minor in the first bar and A in the second, with
// one melody part limited to pitches 55 to 80. The cases below are written against these chords
// and this range.
Score TwoBars() {
    Score s("test", 100, 2, false);
    Part melody;
    melody.name = "melody";
    melody.melody = true;
    melody.low = 55;
    melody.high = 80;
    s.AddPart(melody);
    s.Chords(0, "Dm | A");
    return s;
}

// Returns the message of the first mistake, or an empty string if there is none. Line and Check
// share the try block because mistakes in the notation and in the music may come from either. The
// notes are added to the score passed in, so each line to be checked needs a new score.
std::string CheckError(Score& s, const std::string& line) {
    try {
        s.Line(0, 0, line, 80);
        s.Check(DMinor());
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

// Samples are interleaved and every channel gets the same value, so a tone of n frames holds n
// times channels samples.
Audio Sine(double hz, double seconds, double amplitude, int channels) {
    Audio a;
    a.channels = channels;
    size_t n = static_cast<size_t>(seconds * kRate);
    for (size_t i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c)
            a.samples.push_back(static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / kRate)));
    return a;
}

}  // namespace

TEST(ScoreNotation, PitchesLengthsAndChordsLandWhereWritten) {
    // Middle C is 60 and an octave has 12 steps, so f#2 is 3 * 12 + 6 = 42. A name that is not a
    // note gives -1.
    EXPECT_EQ(ParsePitch("c4"), 60);
    EXPECT_EQ(ParsePitch("a4"), 69);
    EXPECT_EQ(ParsePitch("bb3"), 58);
    EXPECT_EQ(ParsePitch("b3"), 59);
    EXPECT_EQ(ParsePitch("f#2"), 42);
    EXPECT_EQ(ParsePitch("h4"), -1);
    Score s = TwoBars();
    // A dot makes a length half as long again, T makes it a triplet, + ties two lengths together,
    // brackets hold a chord and r is a rest. In the second bar the triplets start at 4, 4 1/3 and
    // 4 2/3, c#4 at 5 lasts 1.5 beats, the rest fills the half beat up to 7, and a4 starts there.
    // The rest makes no note, which leaves nine.
    s.Line(0, 0, "d4q. a3e [d4 f4]h | e4eT e4eT e4eT c#4q+e re a4q", 80);
    ASSERT_EQ(s.notes().size(), 9u);
    EXPECT_DOUBLE_EQ(s.notes()[1].beat, 1.5);
    EXPECT_EQ(s.notes()[1].pitch, 57);
    EXPECT_DOUBLE_EQ(s.notes()[2].beat, 2);  // both notes of the chord start together
    EXPECT_DOUBLE_EQ(s.notes()[3].beat, 2);
    EXPECT_NEAR(s.notes()[5].beat, 4 + 1.0 / 3, 1e-12);
    EXPECT_DOUBLE_EQ(s.notes()[7].length, 1.5);
    EXPECT_DOUBLE_EQ(s.notes()[8].beat, 7);
}

TEST(ScoreNotation, MistakesInAScoreAreRefusedWithTheirPlace) {
    // Each case has one mistake and the part of the message that has to name it and its place.
    // Bars and beats in messages count from 1: in the fourth case 1.5 + 0.5 + 1 beats come before
    // c#3, so it stands at beat 4, and its pitch of 49 is below the part's lowest, 55.
    struct Case {
        const char* line;
        const char* says;
    } cases[] = {
        {"d4q a4q f4q | d4w", "bar 1 holds 3"},                      // a bar one beat short
        {"d4q a4q f4q d4q d4q | c#4w", "bar 1 holds 5"},             // one beat long
        {"d4q x4q f4q d4q | c#4w", "bad note \"x4q\" at bar 1 beat 2"},
        {"d4w | e4q. f4e e4q c#3q", "C#3 at bar 2 beat 4.00 is outside the part's range"},
        {"d4w | g#4h e4h", "Ab4 at bar 2 beat 1.00 is neither in the key nor in the chord"},
        {"d4w | d4h e4h", "D4 at bar 2 beat 1.00 clashes with the chord A"},
    };
    for (const Case& c : cases) {
        Score s = TwoBars();
        std::string error = CheckError(s, c.line);
        EXPECT_NE(error.find(c.says), std::string::npos) << c.line << " -> " << error;
        // rfind with position 0 can only match at the very start, so this checks that the message
        // begins with the name of the score.
        EXPECT_EQ(error.rfind("score \"test\": ", 0), 0u) << error;
    }
    // The f4 in the second bar does not belong to the A chord, yet it passes, since it falls on
    // the half beat. The d4 in the last case above stands on the first beat and is refused.
    Score fine = TwoBars();
    EXPECT_EQ(CheckError(fine, "d4q. f4e a4h | e4q. f4e e4q c#4q"), "");  // passing notes off the beat are fine
}

TEST(ScoreNotation, ThePadVoicesEveryChordWithItsRootAndThirdMovingLittle) {
    Score s("pad", 100, 4, false);
    Part pad;
    pad.name = "pad";
    int part = s.AddPart(pad);
    s.Chords(0, "Dm | Bb | Gm | A");
    // Four voices over four bars, kept between 50 and 74. The notes come bar by bar and voice by
    // voice, so voice v of a bar is at bar * 4 + v, which the loops below rely on.
    s.Pad(part, 0, 4, 4, 50, 74, 60);
    ASSERT_EQ(s.notes().size(), 16u);
    for (int bar = 0; bar < 4; ++bar) {
        const Chord* c = s.ChordAt(bar * 4.0);
        bool root = false, third = false;
        for (int v = 0; v < 4; ++v) {
            const NoteEvent& n = s.notes()[static_cast<size_t>(bar * 4 + v)];
            EXPECT_GE(n.pitch, 50);
            EXPECT_LE(n.pitch, 74);
            // Pitches are compared modulo 12, so the octave does not matter. For A the root is 9
            // and the third 4 steps above it, and 13 % 12 = 1 is C sharp.
            root |= n.pitch % 12 == c->root;
            third |= n.pitch % 12 == (c->root + c->intervals[1]) % 12;
            if (bar > 0) {
                // Each voice is compared with itself one bar earlier and may move by at most 5
                // semitones. The first bar has nothing before it.
                EXPECT_LE(std::abs(n.pitch - s.notes()[static_cast<size_t>((bar - 1) * 4 + v)].pitch), 5) << c->name;
            }
        }
        EXPECT_TRUE(root && third) << c->name;
    }
}

TEST(ScoreNotation, EveryScoreOfTheGameKeepsItsKeyRangesAndHarmony) {
    for (const char* clip : {"bgm_home", "bgm_battle", "battle_start", "lose"}) EXPECT_NO_THROW(ScoreFor(clip).Check(DMinor())) << clip;
    // The victory piece is the only one in D major, so it is checked apart from the others.
    EXPECT_NO_THROW(ScoreFor("win").Check(DMajor()));
    for (const char* clip : {"bgm_home", "bgm_battle"}) {
        Score s = ScoreFor(clip);
        EXPECT_TRUE(s.loop());
        EXPECT_GE(s.bpm(), 100);
        EXPECT_LE(s.bpm(), 120);
        EXPECT_GE(s.SecondsOf(s.beats()), 60) << clip;
    }
}

TEST(Loudness, TheMeterReadsTheStandardsReferenceTones) {
    // A 997 Hz sine at full scale in one channel reads -3.01 LUFS; in both, 0.
    EXPECT_NEAR(IntegratedLoudness(Sine(997, 5, 1.0, 1)), -3.01, 0.05);
    // The power of the channels is added up, so the same tone in two channels reads 10 * log10(2),
    // about 3.01, higher than in one. An amplitude of 0.1 is 20 dB down, hence -20 in the next
    // line.
    EXPECT_NEAR(IntegratedLoudness(Sine(997, 5, 1.0, 2)), 0.0, 0.05);
    EXPECT_NEAR(IntegratedLoudness(Sine(997, 5, 0.1, 2)), -20.0, 0.05);
    // A quiet stretch below the relative gate does not pull the reading down.
    Audio loudThenQuiet = Sine(997, 5, 0.1, 2), quiet = Sine(997, 5, 0.001, 2);
    // The quiet half lies at about -60, above the absolute gate of -70, so only the relative gate
    // can leave it out. A plain average over both halves would read about -23.
    loudThenQuiet.samples.insert(loudThenQuiet.samples.end(), quiet.samples.begin(), quiet.samples.end());
    EXPECT_NEAR(IntegratedLoudness(loudThenQuiet), -20.0, 0.3);
    // Silence leaves nothing to measure after gating, so the reading is infinite and not some low
    // number.
    EXPECT_TRUE(std::isinf(IntegratedLoudness(Sine(997, 5, 0, 2))));
}

TEST(Loudness, TheLimiterHoldsTheCeilingWithoutTouchingQuietPassages) {
    Audio a = Sine(440, 2, 0.3, 2);
    // The spike is 200 frames long, half a second in, and only in the left channel, as i * 2 picks
    // every second sample.
    for (size_t i = kRate / 2; i < kRate / 2 + 200; ++i) a.samples[i * 2] = 1.5f;  // a spike
    Limit(a, 0.8);
    EXPECT_LE(Peak(a), 0.8 + 1e-6);
    // Compared with a fresh copy of the tone, one second after the spike and in the right channel.
    // By then the limiter must have let go completely.
    EXPECT_NEAR(a.samples[static_cast<size_t>(1.5 * kRate) * 2 + 1], Sine(440, 2, 0.3, 2).samples[static_cast<size_t>(1.5 * kRate) * 2 + 1], 1e-4);
}

TEST(LoopCut, TheCutLoopRunsFromItsEndIntoItsStartAsPlayed) {
    // 441 Hz repeats every 100 frames; a pass of 44122 frames does not, so a plain cut jumps.
    Audio played = Sine(441, 3, 0.5, 2);
    // 1.0005 seconds are 44122 frames, which is 441 whole periods and 22 frames over. The start
    // lies a quarter of a second in, so there is played sound before it for the crossfade.
    const size_t from = kRate / 4, to = from + static_cast<size_t>(1.0005 * kRate);
    Audio plain;
    plain.channels = 2;
    plain.samples.assign(played.samples.begin() + static_cast<long>(from * 2), played.samples.begin() + static_cast<long>(to * 2));
    // The plain cut has to fail clearly, or the good value of the crossfaded loop below would
    // prove nothing.
    EXPECT_GT(SeamStep(plain), 3);
    Audio loop = CutLoop(played, from, to, kRate / 4);
    EXPECT_EQ(loop.frames(), to - from);
    EXPECT_LE(SeamStep(loop), 1.05);
    // Past the crossfade the loop is the pass itself.
    EXPECT_EQ(loop.samples[kRate], played.samples[(from + kRate / 2) * 2]);
}

#pragma once
// A piece of music written in code: parts on General MIDI channels, notes in beats, a chord
// chart for the accompaniment and for checking the melody against the harmony.
#include <string>
#include <string_view>
#include <vector>

namespace soundgen {

struct Part {
    std::string name;
    int bank = 0;
    int program = 0;
    int pan = 64;      // 0 left .. 127 right
    int reverb = 40;   // send, 0 .. 127
    int volume = 100;  // channel volume, 0 .. 127
    double legato = 0.94;  // the part of its written length a note sounds
    int low = 0, high = 127;  // the instrument's playable range
    bool melody = false;      // checked against the chord chart
    bool drums = false;
    int channel = 0;  // given by the score
};

struct NoteEvent {
    double beat;
    double length;
    int pitch;
    int velocity;
    int part;
};

struct ControlEvent {
    double beat;
    int part;
    int controller;
    int value;
};

struct Chord {
    double beat;
    double length;
    int root;  // pitch class, 0 = C
    std::vector<int> intervals;
    std::string name;
};

class Score {
public:
    Score(std::string name, double bpm, int bars, bool loop);

    int AddPart(Part part);

    // Notes, "|" between bars (each bar must fill the metre). A note is a pitch (c4, f#3, bb2),
    // "r" for a rest, or a chord of pitches in brackets, then its length: w h q e s t (whole to
    // thirty-second), "." dotted, "T" triplet, "+" to add lengths (h+e). ">" accents, "_" softens.
    void Line(int part, int startBar, std::string_view notes, int velocity, int transpose = 0);
    // One chord per bar, or several sharing a bar equally; "|" between bars. Dm, Bb, C7, Gm7,
    // Bdim, Dsus4.
    void Chords(int startBar, std::string_view chart);
    // Held chords over the chart from `fromBar` for `bars` bars, voiced within [low, high] with
    // the least motion from one chord to the next.
    void Pad(int part, int fromBar, int bars, int voices, int low, int high, int velocity, int notesPerBar = 1);
    // A sixteenth-note pattern repeated every bar over the chart: R root, 3 third, 5 fifth,
    // O root an octave up, L fifth below the root, "-" holds the previous note, "." rests,
    // spaces are ignored. Roots sit in [rootLow, rootLow + 11]. Upper case letters are not
    // needed: the first sixteenth of each beat is accented.
    void Pattern(int part, int fromBar, int bars, std::string_view pattern, int rootLow, int velocity);
    // A drum (or any fixed pitch) on a sixteenth grid: "X" accent, "x" normal, "g" ghost,
    // "." nothing; the pattern repeats over `bars` bars.
    void Drums(int part, int fromBar, int bars, int pitch, std::string_view pattern, int velocity);
    // A controller swept linearly (expression by default): crescendos on held notes.
    void Ramp(int part, double fromBeat, double toBeat, int from, int to, int controller = 11);
    void Hit(int part, double beat, int pitch, double length, int velocity);
    // Repeated strokes from `fromBeat` to `toBeat`, their strength moving from v0 to v1.
    void Roll(int part, int pitch, double fromBeat, double toBeat, int v0, int v1, double step = 0.125);

    // Throws std::runtime_error naming the score, the part and the place when a note leaves its
    // part's range, its bar, the key, or (for a melody) the harmony on a strong beat.
    void Check(const std::vector<int>& keyPitchClasses) const;

    const std::string& name() const { return name_; }
    double bpm() const { return bpm_; }
    int bars() const { return bars_; }
    bool loop() const { return loop_; }
    double beats() const { return bars_ * kBeatsPerBar; }
    double SecondsOf(double beat) const { return beat * 60.0 / bpm_; }
    const std::vector<Part>& parts() const { return parts_; }
    const std::vector<NoteEvent>& notes() const { return notes_; }
    const std::vector<ControlEvent>& controls() const { return controls_; }
    const Chord* ChordAt(double beat) const;
    // The same score with only this part's notes (for weighing the parts of a mix).
    Score Solo(int part) const;

    static constexpr int kBeatsPerBar = 4;

private:
    [[noreturn]] void Fail(const std::string& what) const;
    void Add(int part, double beat, double length, int pitch, int velocity);

    std::string name_;
    double bpm_;
    int bars_;
    bool loop_;
    std::vector<Part> parts_;
    std::vector<NoteEvent> notes_;
    std::vector<ControlEvent> controls_;
    std::vector<Chord> chords_;
};

// Pitch of a note name such as "c4", "f#3", "bb2" (MIDI: c4 = 60); -1 when it is not one.
int ParsePitch(std::string_view name);

}  // namespace soundgen

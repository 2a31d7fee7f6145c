/*
 * Turns compact text notation into timed notes and controller events, then checks them against
 * range, key and harmony. Chords fills a chart that Pad, Pattern and Check consult through
 * ChordAt, so the chart must cover their bars before Pad or Pattern runs. The methods that write
 * notes all end in Add, which appends to one list, and they name their part by the index AddPart
 * returned. Bars and beats count from zero inside and from one in error messages. Bad input throws
 * through Fail, with the score's name in the message.
 */
#include "score.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <stdexcept>

namespace soundgen {

namespace {

const char* const kNoteNames[] = {"C", "C#", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B"};

// Pitch 60 gives index 0 and octave 60 / 12 - 1 = 4, so "C4".
std::string NameOf(int pitch) { return std::string(kNoteNames[pitch % 12]) + std::to_string(pitch / 12 - 1); }

// Takes zero-based positions and prints them one-based: bar 0, beat 1.5 becomes "bar 1 beat 2.50".
std::string Where(int bar, double beatInBar) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "bar %d beat %.2f", bar + 1, beatInBar + 1);
    return buf;
}

// Empty pieces are kept, so "a||b" gives three and an empty text gives one. Line and Chords rely
// on this to keep bar numbers in step. The loop runs one past the end to emit the last piece, and
// the views point into the caller's text.
std::vector<std::string_view> Split(std::string_view text, char sep) {
    std::vector<std::string_view> out;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i)
        if (i == text.size() || text[i] == sep) {
            out.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    return out;
}

// A bracketed chord stays one word despite its inner spaces: "[d4 f4]q r" gives "[d4 f4]q" and
// "r". An unclosed bracket swallows the rest of the text, which Line then reports.
std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        size_t start = i;
        if (i < text.size() && text[i] == '[') {
            while (i < text.size() && text[i] != ']') ++i;
        }
        while (i < text.size() && text[i] != ' ') ++i;
        if (i > start) out.push_back(text.substr(start, i - start));
    }
    return out;
}

// The letter and its accidental: "c", "f#", "bb" (B flat). Returns the semitone above C, which
// may be -1 or 12 for Cb and B#, and the characters used.
int Semitone(std::string_view name, size_t* used) {
    static const int base[] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
    // Failure is -100 because -1 is a real result, that of Cb.
    if (name.empty()) return -100;
    char c = static_cast<char>(name[0] | 0x20);
    if (c < 'a' || c > 'g') return -100;
    int semitone = base[c - 'a'];
    *used = 1;
    if (name.size() > 1 && (name[1] == '#' || name[1] == 'b')) {
        semitone += name[1] == '#' ? 1 : -1;
        *used = 2;
    }
    return semitone;
}

// Wraps the edge cases into 0 .. 11: Cb goes from -1 to 11 and B# from 12 to 0. Here -1 does mean
// "not a note".
int PitchClassOf(std::string_view name, size_t* used) {
    int s = Semitone(name, used);
    return s < -1 ? -1 : (s + 12) % 12;
}

// Beats of a length such as "q", "e.", "h+e", "eT".
double ParseLength(std::string_view text) {
    double total = 0;
    for (std::string_view piece : Split(text, '+')) {
        // An empty text or a dangling "+" ends up here; Line rejects any length that is not
        // positive.
        if (piece.empty()) return -1;
        double beats;
        switch (piece[0]) {
            case 'w': beats = 4; break;
            case 'h': beats = 2; break;
            case 'q': beats = 1; break;
            case 'e': beats = 0.5; break;
            case 's': beats = 0.25; break;
            case 't': beats = 0.125; break;
            default: return -1;
        }
        // Each mark multiplies what came before it: "q." is 1.5 beats, "eT" is a third of a beat,
        // and "q.." is 2.25.
        for (char m : piece.substr(1)) {
            if (m == '.') beats *= 1.5;
            else if (m == 'T') beats *= 2.0 / 3.0;
            else return -1;
        }
        total += beats;
    }
    return total;
}

// Pitch classes, not pitches: A minor has root 9 and intervals 0, 3, 7, which gives 9, 0, 4.
std::vector<int> ChordTones(const Chord& c) {
    std::vector<int> out;
    for (int i : c.intervals) out.push_back((c.root + i) % 12);
    return out;
}

}  // namespace

int ParsePitch(std::string_view name) {
    size_t used = 0;
    int semitone = Semitone(name, &used);
    // The name must end in exactly one octave digit. The test of `semitone` comes first because
    // `used` is still 0 for a bad letter, and an empty name has no character to read.
    if (semitone < -1 || used + 1 != name.size() || !std::isdigit(static_cast<unsigned char>(name[used]))) return -1;
    // "c4" is (4 + 1) * 12 + 0 = 60 and "bb2" is 3 * 12 + 10 = 46.
    return (name[used] - '0' + 1) * 12 + semitone;
}

Score::Score(std::string name, double bpm, int bars, bool loop) : name_(std::move(name)), bpm_(bpm), bars_(bars), loop_(loop) {}

void Score::Fail(const std::string& what) const { throw std::runtime_error("score \"" + name_ + "\": " + what); }

int Score::AddPart(Part part) {
    // Channel 10 (index 9) is General MIDI's drum channel.
    int melodic = 0;
    for (const Part& p : parts_)
        if (!p.drums) ++melodic;
    // Drum parts all share index 9 and the others step over it: the ninth melodic part gets 8, the
    // tenth gets 10. That leaves room for 15 melodic parts; a sixteenth would need channel 16 and
    // fails.
    part.channel = part.drums ? 9 : (melodic >= 9 ? melodic + 1 : melodic);
    if (part.channel > 15) Fail("too many parts");
    parts_.push_back(part);
    return static_cast<int>(parts_.size()) - 1;
}

void Score::Add(int part, double beat, double length, int pitch, int velocity) {
    // Small deterministic variations in strength, so repeated notes do not sound stamped.
    uint32_t h = static_cast<uint32_t>(notes_.size()) * 2654435761u ^ static_cast<uint32_t>(pitch * 40503);
    // Gives -3 .. 3 from the note's place in the list and its pitch, so adding a note earlier
    // shifts the variation of those written after it. The clamp below keeps velocity at 1 or more,
    // as MIDI reads a note-on of 0 as a note-off.
    int jitter = static_cast<int>((h >> 13) % 7) - 3;
    notes_.push_back({beat, length, pitch, std::clamp(velocity + jitter, 1, 127), part});
}

// Reads each word as pitches, then length, then strength marks, with `at` tracking the position
// inside the bar. Notes reach the list as they are parsed, so a failure leaves the earlier ones in
// place.
void Score::Line(int part, int startBar, std::string_view notes, int velocity, int transpose) {
    const std::string& partName = parts_.at(static_cast<size_t>(part)).name;
    std::vector<std::string_view> bars = Split(notes, '|');
    for (size_t b = 0; b < bars.size(); ++b) {
        int bar = startBar + static_cast<int>(b);
        double at = 0;
        for (std::string_view word : Words(bars[b])) {
            std::vector<int> pitches;
            std::string_view rest;
            if (word[0] == '[') {
                size_t close = word.find(']');
                if (close == std::string_view::npos) Fail(partName + ": unclosed chord at " + Where(bar, at));
                for (std::string_view p : Words(word.substr(1, close - 1))) {
                    int pitch = ParsePitch(p);
                    if (pitch < 0) Fail(partName + ": bad pitch \"" + std::string(p) + "\" at " + Where(bar, at));
                    pitches.push_back(pitch);
                }
                rest = word.substr(close + 1);
            } else if (word[0] == 'r') {
                // A rest leaves `pitches` empty, so it only moves `at` forward.
                rest = word.substr(1);
            } else {
                // `used` covers the letter and accidental, and the octave digit follows: in
                // "bb2q." it is 2, the pitch is "bb2" and the rest is "q.".
                size_t used = 0;
                if (PitchClassOf(word, &used) < 0 || used >= word.size())
                    Fail(partName + ": bad note \"" + std::string(word) + "\" at " + Where(bar, at));
                int pitch = ParsePitch(word.substr(0, used + 1));
                if (pitch < 0) Fail(partName + ": bad note \"" + std::string(word) + "\" at " + Where(bar, at));
                pitches.push_back(pitch);
                rest = word.substr(used + 1);
            }
            int vel = velocity;
            // Marks are peeled off the end, so they must come after the length, and they add up.
            // At velocity 80, "q>" gives 98, "q_" gives 65 and "q>>" gives 116.
            while (!rest.empty() && (rest.back() == '>' || rest.back() == '_')) {
                vel += rest.back() == '>' ? 18 : -15;
                rest.remove_suffix(1);
            }
            double length = ParseLength(rest);
            if (length <= 0) Fail(partName + ": bad length in \"" + std::string(word) + "\" at " + Where(bar, at));
            for (int p : pitches) Add(part, bar * kBeatsPerBar + at, length, p + transpose, vel);
            at += length;
        }
        // The tolerance absorbs rounding from triplets. Only the last bar may be empty, which
        // permits a trailing "|"; elsewhere a silent bar must be written as rests.
        if (std::fabs(at - kBeatsPerBar) > 1e-9 && !(b + 1 == bars.size() && at == 0))
            Fail(partName + ": bar " + std::to_string(bar + 1) + " holds " + std::to_string(at) + " beats, not " +
                 std::to_string(kBeatsPerBar));
    }
}

void Score::Chords(int startBar, std::string_view chart) {
    std::vector<std::string_view> bars = Split(chart, '|');
    for (size_t b = 0; b < bars.size(); ++b) {
        std::vector<std::string_view> names = Words(bars[b]);
        if (names.empty()) Fail("empty bar " + std::to_string(startBar + static_cast<int>(b) + 1) + " in a chord chart");
        double each = static_cast<double>(kBeatsPerBar) / static_cast<double>(names.size());
        for (size_t i = 0; i < names.size(); ++i) {
            std::string_view n = names[i];
            size_t used = 0;
            int root = PitchClassOf(n, &used);
            // What follows the root is the quality: "Bb" is root 10 with none, while "Bdim" is
            // root 11 with "dim". A bad root becomes "?", so it fails below as an unknown chord.
            std::string_view quality = root < 0 ? std::string_view("?") : n.substr(used);
            std::vector<int> intervals;
            if (quality == "") intervals = {0, 4, 7};
            else if (quality == "m") intervals = {0, 3, 7};
            else if (quality == "7") intervals = {0, 4, 7, 10};
            else if (quality == "m7") intervals = {0, 3, 7, 10};
            else if (quality == "dim") intervals = {0, 3, 6};
            else if (quality == "sus4") intervals = {0, 5, 7};
            else Fail("unknown chord \"" + std::string(n) + "\"");
            double beat = (startBar + static_cast<double>(b)) * kBeatsPerBar + each * static_cast<double>(i);
            chords_.push_back({beat, each, root, intervals, std::string(n)});
        }
    }
    // Sections of the chart may be added in any order, so the list is sorted again after each
    // call.
    std::sort(chords_.begin(), chords_.end(), [](const Chord& a, const Chord& b) { return a.beat < b.beat; });
}

// Chords own the span from their start up to, but not including, their end. The tolerance on both
// sides gives a beat that rounding left just short of a change to the new chord. Returns null
// where the chart has nothing; the pointer lasts only until Chords changes the list.
const Chord* Score::ChordAt(double beat) const {
    for (const Chord& c : chords_)
        if (beat >= c.beat - 1e-9 && beat < c.beat + c.length - 1e-9) return &c;
    return nullptr;
}

// Tries every voicing for each step and keeps the cheapest, measured against the previous step
// alone. It does not look ahead to later chords.
void Score::Pad(int part, int fromBar, int bars, int voices, int low, int high, int velocity, int notesPerBar) {
    std::vector<int> previous;
    // The chart is sampled once per step, so with one note per bar a chord that enters mid-bar is
    // not heard; two notes per bar would catch a change on the third beat.
    const double step = static_cast<double>(kBeatsPerBar) / notesPerBar;
    for (double beat = fromBar * kBeatsPerBar; beat < (fromBar + bars) * kBeatsPerBar - 1e-9; beat += step) {
        const Chord* c = ChordAt(beat);
        if (!c) Fail("no chord for the pad at " + Where(static_cast<int>(beat) / kBeatsPerBar, 0));
        std::vector<int> tones = ChordTones(*c), candidates;
        for (int p = low; p <= high; ++p)
            if (std::find(tones.begin(), tones.end(), p % 12) != tones.end()) candidates.push_back(p);
        // Every choice of `voices` candidates that holds the root and the third (or the fourth
        // of a suspension) and spans at most an octave and a fifth; the smoothest wins.
        std::vector<int> best;
        double bestCost = std::numeric_limits<double>::infinity();
        const size_t n = candidates.size(), k = static_cast<size_t>(voices);
        std::vector<size_t> idx(k);
        for (size_t i = 0; i < k; ++i) idx[i] = i;
        // With fewer candidates than voices the loop is skipped, and the empty `best` fails below.
        while (k <= n) {
            std::vector<int> v;
            for (size_t i : idx) v.push_back(candidates[i]);
            bool root = false, third = false;
            for (int p : v) {
                root |= p % 12 == c->root;
                // The second interval is 4 in a major chord, 3 in a minor one and 5 in a sus4. As
                // root and third are both required, `voices` must be at least 2.
                third |= p % 12 == (c->root + c->intervals[1]) % 12;
            }
            // Candidates ascend and so do the indices, so the last pitch minus the first is the
            // full span.
            if (root && third && v.back() - v.front() <= 19) {
                double cost = 0;
                // The first chord has nothing to move from, so it is drawn to the middle of the
                // range.
                if (previous.empty()) {
                    double centre = (low + high) / 2.0;
                    for (int p : v) cost += std::fabs(p - centre);
                } else {
                    // Sums the motion voice by voice: from 50 53 57 (Dm) to 50 53 58 (Bb) costs 1.
                    for (size_t i = 0; i < k; ++i) cost += std::abs(v[i] - previous[std::min(i, previous.size() - 1)]);
                }
                // Doubled pitch classes thin the chord.
                for (size_t i = 0; i + 1 < k; ++i)
                    for (size_t j = i + 1; j < k; ++j)
                        if (v[i] % 12 == v[j] % 12) cost += 3;
                // The strict comparison keeps the first of equally cheap voicings, so the result
                // is repeatable.
                if (cost < bestCost) bestCost = cost, best = v;
            }
            // Next combination.
            size_t i = k;
            while (i > 0 && idx[i - 1] == n - k + i - 1) --i;
            if (i == 0) break;
            // Position i - 1 is the rightmost index still below its maximum. It moves up by one
            // and those after it restart just behind it: with 5 candidates and 3 voices, 0 3 4 is
            // followed by 1 2 3.
            ++idx[i - 1];
            for (size_t j = i; j < k; ++j) idx[j] = idx[j - 1] + 1;
        }
        if (best.empty()) Fail("no voicing of " + c->name + " in the pad's range");
        // A pad note stops where its chord ends, even if the step is longer.
        double length = std::min(step, c->beat + c->length - beat);
        for (int p : best) Add(part, beat, length, p, velocity);
        previous = best;
    }
}

// The pattern is relative to the harmony: the chord is looked up at every sounding step, so the
// same letters follow changes within a bar.
void Score::Pattern(int part, int fromBar, int bars, std::string_view pattern, int rootLow, int velocity) {
    std::string steps;
    for (char ch : pattern)
        if (ch != ' ') steps += ch;
    if (steps.size() != 16) Fail(parts_[static_cast<size_t>(part)].name + ": a pattern needs 16 steps");
    for (int bar = fromBar; bar < fromBar + bars; ++bar) {
        for (size_t i = 0; i < 16; ++i) {
            char s = steps[i];
            // A "-" needs no work here because the note before it has already counted it; after a
            // rest it stays silent.
            if (s == '-' || s == '.') continue;
            double beat = bar * kBeatsPerBar + static_cast<double>(i) * 0.25;
            const Chord* c = ChordAt(beat);
            if (!c) Fail("no chord for a pattern at " + Where(bar, static_cast<double>(i) * 0.25));
            // Lifts the root to the first match at or above `rootLow`. The extra + 12 is needed
            // because % keeps the sign: for G (7) over 38, -31 % 12 is -7, then 5, giving 43.
            int root = rootLow + ((c->root - rootLow) % 12 + 12) % 12;
            int pitch;
            switch (s) {
                case 'R': pitch = root; break;
                case '3': pitch = root + c->intervals[1]; break;
                case '5': pitch = root + c->intervals[2]; break;
                case 'O': pitch = root + 12; break;
                case 'L': pitch = root + c->intervals[2] - 12; break;
                default: Fail(std::string("unknown pattern step '") + s + "'");
            }
            // A hold stops at the bar line: "R---" lasts one beat, and a "-" opening the next
            // repeat does not extend it.
            size_t end = i + 1;
            while (end < 16 && steps[end] == '-') ++end;
            // The first step gets both accents, +16; steps 4, 8 and 12 get +10.
            int vel = velocity + (i % 4 == 0 ? 10 : 0) + (i == 0 ? 6 : 0);
            Add(part, beat, static_cast<double>(end - i) * 0.25, pitch, vel);
        }
    }
}

void Score::Drums(int part, int fromBar, int bars, int pitch, std::string_view pattern, int velocity) {
    std::string steps;
    for (char ch : pattern)
        if (ch != ' ') steps += ch;
    if (steps.size() % 16 != 0) Fail(parts_[static_cast<size_t>(part)].name + ": a drum pattern needs 16 steps a bar");
    // 32 steps make a two-bar pattern, whose bars alternate starting from `fromBar`.
    const int patternBars = static_cast<int>(steps.size() / 16);
    for (int bar = 0; bar < bars; ++bar)
        for (size_t i = 0; i < 16; ++i) {
            char s = steps[static_cast<size_t>(bar % patternBars) * 16 + i];
            if (s == '.') continue;
            int vel = s == 'X' ? velocity + 22 : s == 'x' ? velocity : s == 'g' ? velocity - 30 : -1;
            if (vel < 0) Fail(std::string("unknown drum step '") + s + "'");
            Add(part, (fromBar + bar) * kBeatsPerBar + static_cast<double>(i) * 0.25, 0.25, pitch, vel);
        }
}

void Score::Ramp(int part, double fromBeat, double toBeat, int from, int to, int controller) {
    // One event every eighth of a beat, both ends included, so four beats give 33 events. Equal
    // ends give a single event holding `to`.
    for (double b = fromBeat; b <= toBeat + 1e-9; b += 0.125) {
        double t = toBeat > fromBeat ? (b - fromBeat) / (toBeat - fromBeat) : 1;
        controls_.push_back({b, part, controller, static_cast<int>(std::lround(from + (to - from) * t))});
    }
}

void Score::Hit(int part, double beat, int pitch, double length, int velocity) { Add(part, beat, length, pitch, velocity); }

Score Score::Solo(int part) const {
    Score s = *this;
    // Only notes are dropped. Parts and controllers stay, so part indices and channels still match
    // the full score, and velocities keep the variation they already had.
    std::erase_if(s.notes_, [part](const NoteEvent& n) { return n.part != part; });
    return s;
}

void Score::Roll(int part, int pitch, double fromBeat, double toBeat, int v0, int v1, double step) {
    const int strokes = static_cast<int>(std::lround((toBeat - fromBeat) / step));
    for (int i = 0; i < strokes; ++i) {
        // Dividing by strokes - 1 makes the last stroke reach v1: from beat 0 to 1 at step 0.125
        // there are 8 strokes, the last at 0.875. A lone stroke takes v1.
        double t = strokes > 1 ? static_cast<double>(i) / (strokes - 1) : 1;
        Add(part, fromBeat + i * step, step, pitch, static_cast<int>(std::lround(v0 + (v1 - v0) * t)));
    }
}

// Stops at the first offending note, in the order they were written.
void Score::Check(const std::vector<int>& keyPitchClasses) const {
    for (const NoteEvent& n : notes_) {
        const Part& part = parts_[static_cast<size_t>(n.part)];
        int bar = static_cast<int>(n.beat / kBeatsPerBar);
        double inBar = n.beat - bar * kBeatsPerBar;
        std::string at = part.name + " " + NameOf(n.pitch) + " at " + Where(bar, inBar);
        if (n.beat < 0 || n.beat + n.length > beats() + 1e-9) Fail(at + " runs past the last bar");
        if (n.pitch < part.low || n.pitch > part.high) Fail(at + " is outside the part's range");
        // Drum pitches select instruments, so harmony does not apply; the limits on length and
        // range above still do.
        if (part.drums) continue;
        const Chord* c = ChordAt(n.beat);
        // Without a chord the tone list is empty, so the note must be in the key.
        std::vector<int> tones = c ? ChordTones(*c) : std::vector<int>{};
        bool chordTone = std::find(tones.begin(), tones.end(), n.pitch % 12) != tones.end();
        bool inKey = std::find(keyPitchClasses.begin(), keyPitchClasses.end(), n.pitch % 12) != keyPitchClasses.end();
        if (!inKey && !chordTone) Fail(at + " is neither in the key nor in the chord");
        // A melody note that starts on a strong beat and lasts is a chord tone.
        bool strong = std::fabs(inBar) < 1e-9 || std::fabs(inBar - 2) < 1e-9;
        // Strong beats are the first and third. Over Dm, a melody's E held for a beat or more from
        // the first beat fails, while an eighth-note E passes if it is in the key.
        if (part.melody && c && strong && n.length >= 1 && !chordTone)
            Fail(at + " clashes with the chord " + c->name);
    }
}

}  // namespace soundgen

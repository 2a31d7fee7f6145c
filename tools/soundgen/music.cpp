/*
 * Composes the game's five pieces as note text and patterns, with ScoreFor choosing the builder by
 * clip name. A builder creates a Score, adds its parts, lays the chords, and then fills the bars
 * through the indices that AddPart returned. The two themes are loops and share one tune with its
 * chords; the other three pieces are two bars long and do not loop. Nothing is kept between calls,
 * so asking for a piece composes it anew. Sections must tile the whole length, so moving one means
 * moving its chords, lines and percussion together.
 */
#include "music.h"

#include <stdexcept>

namespace soundgen {

namespace {

// General MIDI programs of the soundfont.
constexpr int kStrings = 48, kSlowStrings = 49, kTremolo = 44, kCello = 42, kContrabass = 43, kTimpani = 47;
// Programs are numbered from 0, as in the MIDI message, so the trumpet, 57 in the printed General
// MIDI list, is 56 here.
constexpr int kTrumpet = 56, kTrombone = 57, kTuba = 58, kHorns = 60;
// Drum kit pitches.
constexpr int kBassDrum = 36, kSnare = 38, kCrash = 49, kCrash2 = 57;
// Bank 128 is where FluidSynth looks for a soundfont's percussion.
constexpr int kDrumBank = 128, kStandardKit = 0;

// Fills in what differs between instruments and leaves volume, reverb and legato at the defaults
// of Part. A builder that wants other values changes the returned copy before passing it to
// AddPart.
Part Melodic(const char* name, int program, int pan, int low, int high, bool melody = false) {
    Part p;
    p.name = name;
    p.program = program;
    p.pan = pan;
    p.low = low;
    p.high = high;
    p.melody = melody;
    return p;
}

// The kit has neither pan nor pitch bounds set: its pitches select drums, not notes.
Part Kit() {
    Part p;
    p.name = "percussion";
    p.bank = kDrumBank;
    p.program = kStandardKit;
    p.drums = true;
    p.reverb = 45;
    p.legato = 1;
    return p;
}

// Bars are counted from 0 in the code; the comments count from 1 as a score does.
constexpr double Bar(int bar) { return bar * Score::kBeatsPerBar; }

// The tune both themes share (eight bars over Dm Bb C Dm | Gm Dm A Dm).
constexpr const char* kTune =
    "d4q. a3e d4q f4q | f4q. e4e d4q bb3q | c4q. d4e e4q g4q | a4h. rq |"
    "bb4q. a4e g4q d4q | f4q. e4e d4q a4q | e4q. f4e e4q c#4q | d4h. rq";
// One chord for each bar of kTune, so the two must be changed together: the seventh bar, e f e c#,
// rests on the A chord. The tune spans a3 to bb4 (57 to 70), which fits the horns as written and
// the trumpets an octave up (69 to 82, under their 86).
constexpr const char* kTuneChords = "Dm | Bb | C | Dm | Gm | Dm | A | Dm";

}  // namespace

// Names are matched exactly, and an unknown one throws. The same names are repeated in the
// builders' Score constructors.
Score ScoreFor(const std::string& clip) {
    if (clip == "bgm_home") return HomeTheme();
    if (clip == "bgm_battle") return BattleTheme();
    if (clip == "battle_start") return HornCall();
    if (clip == "win") return VictoryFanfare();
    if (clip == "lose") return DefeatPhrase();
    throw std::invalid_argument("no score is written for \"" + clip + "\"");
}

// Pitch classes with C as 0, listed upwards from D. Both C (0) and C sharp (1) are present, hence
// eight entries.
std::vector<int> DMinor() { return {2, 4, 5, 7, 9, 10, 0, 1}; }  // natural minor and the leading note
// Here F sharp (6), B (11) and C sharp (1) replace F, B flat and C.
std::vector<int> DMajor() { return {2, 4, 6, 7, 9, 11, 1}; }

// Twenty-eight bars in sections of 8, 8, 8 and 4: the tune softly, a contrasting strain, the tune
// with the full band, and a short fanfare that dies down towards the opening level.
Score HomeTheme() {
    Score s("bgm_home", 100, 28, true);
    Part hornsPart = Melodic("horns", kHorns, 80, 41, 77, true);
    hornsPart.reverb = 55;
    hornsPart.volume = 127;
    int horns = s.AddPart(hornsPart);
    Part trumpetPart = Melodic("trumpet", kTrumpet, 72, 54, 86, true);
    trumpetPart.volume = 112;
    int trumpet = s.AddPart(trumpetPart);
    int violins = s.AddPart(Melodic("violins", kStrings, 38, 55, 96, true));
    Part padPart = Melodic("strings", kSlowStrings, 56, 48, 79);
    padPart.legato = 1;
    padPart.reverb = 60;
    padPart.volume = 96;
    int pad = s.AddPart(padPart);
    Part lowBrassPart = Melodic("trombones", kTrombone, 90, 40, 72);
    lowBrassPart.legato = 0.97;
    int lowBrass = s.AddPart(lowBrassPart);
    Part celloPart = Melodic("celli", kCello, 76, 36, 64);
    celloPart.legato = 0.8;
    celloPart.volume = 76;
    int celli = s.AddPart(celloPart);
    Part bassPart = Melodic("basses", kContrabass, 70, 28, 55);
    bassPart.legato = 0.9;
    bassPart.volume = 80;
    int basses = s.AddPart(bassPart);
    Part timpPart = Melodic("timpani", kTimpani, 52, 36, 60);
    timpPart.legato = 1;
    timpPart.volume = 84;
    int timpani = s.AddPart(timpPart);
    int drums = s.AddPart(Kit());

    // The four chord calls start at bars 0, 8, 16 and 24 and cover all 28 bars without a gap. The
    // second and the last end on A, the dominant, which pulls back to the Dm that follows, for the
    // last one at the loop's start.
    s.Chords(0, kTuneChords);
    s.Chords(8, "F | C | Dm | Bb | Gm | C | F | A");
    s.Chords(16, kTuneChords);
    s.Chords(24, "Gm | Bb | A | A");

    // 1-8: the tune on horns, quietly, over held strings and a walking bass.
    s.Line(horns, 0, kTune, 74);
    s.Pad(pad, 0, 8, 4, 50, 74, 52);
    // Sixteen marks make a bar, so a group of four is one beat: here a note on beat one and
    // another on beat three, repeated for eight bars.
    s.Pattern(celli, 0, 8, "R--- .... L--- ....", 43, 62);
    s.Pattern(basses, 0, 8, "R------- L-------", 33, 58);
    s.Pattern(timpani, 0, 8, "R... .... .... ....", 38, 62);
    s.Drums(drums, 0, 8, kSnare, "x... .... x... ..gg", 44);

    // 9-16: violins take a new strain in F major; horns hold the chords.
    const char* strain =
        "a4q c5q f5h | e5q. d5e c5q g4q | a4q. bb4e a4q f4q | d5h. rq |"
        "d5q. c5e bb4q g4q | c5q. d5e e5q g5q | f5q. e5e f5q a4q | e5h c#5q a4q";
    s.Line(violins, 8, strain, 82);
    // Doubles the strain an octave higher and softer, 60 against 82. Its top note g5 (79) becomes
    // g6 (91), still below the violins' upper bound of 96.
    s.Line(violins, 8, strain, 60, 12);
    s.Pad(horns, 8, 8, 3, 53, 70, 54);
    s.Pad(pad, 8, 8, 4, 50, 74, 50);
    s.Pattern(celli, 8, 8, "R-.. R-.. L-.. R-..", 43, 64);
    s.Pattern(basses, 8, 8, "R------- L-------", 33, 60);
    s.Pattern(timpani, 8, 8, "R... .... 5... ....", 38, 62);
    s.Drums(drums, 8, 8, kSnare, "x..g x.g. x... x.g.", 50);

    // 17-24: the tune again on trumpet and horns, a violin counter-line, trombones, the whole band.
    s.Line(trumpet, 16, kTune, 90, 12);
    // The horns carry the same tune an octave below the trumpet and softer, 78 against 90.
    s.Line(horns, 16, kTune, 78);
    // Moves in half notes, so it stays distinct from the dotted rhythm of the tune it accompanies.
    s.Line(violins, 16,
           "f5h a5h | f5h d5h | e5h g5h | f5h d5h | d5h g5h | a5h f5h | e5h c#5h | d5w", 76);
    s.Pad(pad, 16, 8, 4, 50, 74, 58);
    s.Pad(lowBrass, 16, 8, 3, 45, 62, 60);
    s.Pattern(celli, 16, 8, "R-.R R-.. L-.L R-..", 43, 70);
    s.Pattern(basses, 16, 8, "R--- R--- L--- R---", 33, 66);
    s.Pattern(timpani, 16, 8, "R... .... 5... ..R.", 38, 74);
    s.Drums(drums, 16, 8, kSnare, "X..x x.x. X..x x.xx", 58);
    s.Drums(drums, 16, 8, kBassDrum, "x... .... x... ....", 60);
    // Hit, Roll and Ramp are placed in beats while Line, Pad and Pattern take bar numbers, hence
    // Bar(): bar 16 is beat 64.
    s.Hit(drums, Bar(16), kCrash, 1, 84);

    // 25-28: a fanfare over Gm Bb A, then the band falls back so the tune can begin again softly.
    s.Line(trumpet, 24, "g4q. g4e bb4q d5q | f5q. f5e d5q bb4q | e5h. c#5q | a4w", 88);
    s.Line(horns, 24, "d4q. d4e g4q bb4q | d5q. d5e bb4q f4q | c#5h. a4q | e4w", 76);
    s.Pad(pad, 24, 4, 4, 50, 74, 60);
    s.Pad(lowBrass, 24, 4, 3, 45, 62, 62);
    // The four sustained parts fade together over the last two bars, to different depths, with the
    // trumpet going lowest.
    s.Ramp(trumpet, Bar(26), Bar(28), 127, 70);
    s.Ramp(horns, Bar(26), Bar(28), 127, 80);
    s.Ramp(pad, Bar(26), Bar(28), 127, 85);
    s.Ramp(lowBrass, Bar(26), Bar(28), 127, 75);
    s.Pattern(celli, 24, 4, "R-.. R-.. L-.. R-..", 43, 66);
    s.Pattern(basses, 24, 4, "R------- L-------", 33, 62);
    // Pitches 43 and 46 are G and B flat, the roots of the chords in these two bars.
    s.Hit(timpani, Bar(24), 43, 1, 80);
    s.Hit(timpani, Bar(25), 46, 1, 76);
    // Two bars only, because the snare roll below takes over for bars 27 and 28.
    s.Drums(drums, 24, 2, kSnare, "X..x x.x. X..x x.xx", 56);
    s.Hit(drums, Bar(24), kCrash2, 1, 70);
    s.Roll(drums, kSnare, Bar(26), Bar(28), 66, 30);
    // Ends a quarter of a beat before the bar line, leaving room for the timpani stroke that opens
    // the next pass. Pitch 45 is A, the root of the closing chord.
    s.Roll(timpani, 45, Bar(27), Bar(28) - 0.25, 58, 40, 0.25);
    return s;
}

// Thirty-two bars in sections of 4, 8, 8, 8 and 4. The home theme's tune returns in the second
// section, and the ostinato and celli run through from first bar to last to bind the sections
// together.
Score BattleTheme() {
    Score s("bgm_battle", 112, 32, true);
    int trumpets = s.AddPart(Melodic("trumpets", kTrumpet, 70, 54, 86, true));
    Part hornsPart = Melodic("horns", kHorns, 84, 41, 77, true);
    hornsPart.reverb = 50;
    int horns = s.AddPart(hornsPart);
    Part tromPart = Melodic("trombones", kTrombone, 92, 40, 72, true);
    tromPart.volume = 118;
    int trombones = s.AddPart(tromPart);
    Part violinPart = Melodic("violins", kStrings, 36, 55, 96, true);
    violinPart.volume = 116;
    int violins = s.AddPart(violinPart);
    Part ostPart = Melodic("ostinato", kStrings, 50, 48, 76);
    ostPart.legato = 0.55;
    ostPart.reverb = 35;
    ostPart.volume = 118;
    int ostinato = s.AddPart(ostPart);
    Part tremPart = Melodic("tremolo", kTremolo, 30, 55, 88);
    tremPart.legato = 1;
    tremPart.volume = 84;
    int tremolo = s.AddPart(tremPart);
    Part bassPart = Melodic("basses", kContrabass, 66, 28, 55);
    bassPart.legato = 0.6;
    bassPart.volume = 112;
    int basses = s.AddPart(bassPart);
    Part celloPart = Melodic("celli", kCello, 74, 36, 64);
    celloPart.legato = 0.6;
    int celli = s.AddPart(celloPart);
    Part timpPart = Melodic("timpani", kTimpani, 54, 36, 60);
    timpPart.legato = 1;
    int timpani = s.AddPart(timpPart);
    Part tubaPart = Melodic("tuba", kTuba, 80, 26, 58);
    tubaPart.legato = 0.9;
    tubaPart.volume = 124;
    int tuba = s.AddPart(tubaPart);
    int drums = s.AddPart(Kit());

    s.Chords(0, "Dm | Dm | Bb | A");
    s.Chords(4, kTuneChords);
    // The E flat in bar 19 lies outside D minor. The violin and trumpet lines spell eb5 in that
    // bar and a crash marks it, so a change to this chord must reach all three.
    s.Chords(12, "Gm | Dm | Bb | A | Gm | Dm | Eb | A");
    s.Chords(20, "F | C | Dm | Bb | Gm | C | A | A");
    s.Chords(28, "Dm | Bb | Gm | A");

    // The string ostinato runs under everything; the bass drives in eighths.
    s.Pattern(ostinato, 0, 32, "R-RR R-RR R-RR 5-O-", 50, 76);
    s.Pattern(celli, 0, 32, "R-R- R-R- R-R- R-O-", 38, 64);
    // Enters with the tune in bar 5 and runs to the end: 4 + 28 = 32.
    s.Pattern(basses, 4, 28, "R-R- R-R- R-R- R-R-", 33, 66);

    // 1-4: ostinato, timpani and a snare that gathers.
    s.Hit(drums, Bar(0), kCrash, 1.5, 92);
    s.Hit(timpani, Bar(0), 38, 1, 100);
    s.Pattern(timpani, 0, 4, ".... .... R... R.R.", 38, 70);
    s.Drums(drums, 0, 4, kBassDrum, "X... ..x. X... ..x.", 66);
    // Unlike the one-bar patterns, this one is written out over four bars. Its strokes number 5,
    // 6, 6 and 11, which makes the gathering.
    s.Drums(drums, 0, 4, kSnare,
            "g... g... g... g.g. g... g... g.g. g.g. x... x.x. x... x.x. x.x. x.x. x.xx xxxx", 56);
    s.Pad(horns, 2, 2, 3, 50, 65, 66);
    s.Ramp(horns, Bar(2), Bar(4), 80, 120);

    // 5-12: the tune on trumpets over horns, trombone chords on the half bar.
    s.Line(trumpets, 4, kTune, 96, 12);
    s.Line(horns, 4, kTune, 84);
    // The final 2 renews the chord every two beats, giving the half-bar pulse.
    s.Pad(trombones, 4, 8, 3, 45, 62, 70, 2);
    s.Pattern(tuba, 4, 8, "R------- L-------", 33, 70);
    s.Pattern(timpani, 4, 8, "R... .... 5... ....", 38, 80);
    s.Drums(drums, 4, 8, kSnare, "X.xg x.xg X.xg x.xx", 60);
    s.Drums(drums, 4, 8, kBassDrum, "X... ..x. X... ..x.", 70);
    s.Hit(drums, Bar(4), kCrash, 1.5, 96);
    // Bar 8 is the middle of the tune, where its second phrase starts on Gm.
    s.Hit(drums, Bar(8), kCrash2, 1.5, 84);

    // 13-20: the violins climb over Gm Dm Bb A, to a dark E flat chord and back to A.
    const char* climb =
        "g4q bb4q d5q. c5e | d5q. a4e f4q a4q | bb4q. c5e d5q f5q | e5h c#5q a4q |"
        "g5q. f5e d5q bb4q | f5q. e5e d5q a4q | g5q eb5q bb4q g4q | a4h. e5q";
    s.Line(violins, 12, climb, 90);
    s.Line(violins, 12, climb, 68, 12);
    s.Pad(horns, 12, 8, 3, 50, 67, 70);
    // Short stabs on the downbeat, silent in the two Dm bars. Rests fill the bars out: 0.75 + 0.25
    // + 3 beats make 4.
    s.Line(trumpets, 12,
           "[d5 g4]e. rs rh. | rw | [d5 bb4]e. rs rh. | [e5 c#5]e. rs rh. |"
           "[d5 g4]e. rs rh. | rw | [eb5 bb4]e. rs rh. | [e5 c#5]e. rs rh.",
           96);
    s.Pattern(tuba, 12, 8, "R------- L-------", 33, 72);
    s.Pattern(timpani, 12, 8, "R... .... 5... R...", 38, 82);
    s.Drums(drums, 12, 8, kSnare, "X.xx x.xg X.xx x.xX", 62);
    s.Drums(drums, 12, 8, kBassDrum, "X... x.x. X... x.x.", 72);
    s.Hit(drums, Bar(12), kCrash, 1.5, 96);
    s.Hit(drums, Bar(18), kCrash2, 1.5, 90);

    // 21-28: the counter-theme low in trombones and horns under tremolo strings.
    const char* counter =
        "f3q. g3e a3q c4q | c4q. bb3e g3q e3q | f3q. e3e d3q a3q | bb3h. f3q |"
        "g3q. a3e bb3q d4q | c4q. d4e e4q g4q | a3q. c#4e e4q a4q | e4h c#4h";
    s.Line(trombones, 20, counter, 92);
    // Trombones and horns play in unison. The theme stays between d3 and a4 (50 to 69), inside the
    // bounds of both parts.
    s.Line(horns, 20, counter, 78);
    s.Pad(tremolo, 20, 8, 3, 62, 84, 64);
    s.Ramp(tremolo, Bar(20), Bar(26), 90, 120);
    s.Pattern(tuba, 20, 8, "R------- L-------", 33, 68);
    // The timpani and drum patterns stop after six bars so that the two rolls can fill bars 27 and
    // 28 and swell into the crash at bar 29.
    s.Pattern(timpani, 20, 6, "R... .... .... ....", 38, 74);
    s.Drums(drums, 20, 6, kSnare, "x... x.x. x... x.xx", 54);
    s.Drums(drums, 20, 6, kBassDrum, "X... .... X... ..x.", 66);
    s.Hit(drums, Bar(20), kCrash2, 1.5, 80);
    s.Roll(drums, kSnare, Bar(26), Bar(28), 40, 96);
    s.Roll(timpani, 45, Bar(26), Bar(28), 50, 96, 0.25);

    // 29-32: everyone, the trumpets' fanfare over Dm Bb Gm, the last bar rolling into the start.
    s.Line(trumpets, 28,
           "d5e. d5s d5e. d5s f5q a5q | bb5h f5h | g5e. g5s g5e. g5s bb5q g5q | a5h. e5q", 100);
    s.Pad(horns, 28, 4, 3, 53, 70, 84, 2);
    s.Pad(trombones, 28, 4, 3, 45, 62, 84, 2);
    s.Pad(tremolo, 28, 4, 3, 62, 84, 70);
    s.Pattern(tuba, 28, 4, "R--- R--- L--- R---", 33, 76);
    s.Pattern(timpani, 28, 3, "R..R R... 5..5 5...", 38, 90);
    s.Drums(drums, 28, 3, kSnare, "X.xx X.xx X.xx XxXx", 66);
    s.Drums(drums, 28, 3, kBassDrum, "X... X... X... X.x.", 76);
    s.Hit(drums, Bar(28), kCrash, 1.5, 100);
    s.Roll(drums, kSnare, Bar(31), Bar(32), 60, 104);
    // The roll grows right up to the final bar line, where the home theme's fades, because this
    // loop opens with a loud crash and timpani stroke.
    s.Roll(timpani, 45, Bar(31), Bar(32), 70, 104, 0.25);
    return s;
}

// Everything aims at beat 2, the middle of the first bar: the horns climb for two beats to a held
// note, the rolls end there, and timpani, snare and crash strike together. Moving the arrival
// means changing all of them.
Score HornCall() {
    Score s("battle_start", 120, 2, false);
    int horn = s.AddPart(Melodic("horn", kHorns, 70, 41, 77, true));
    int horn2 = s.AddPart(Melodic("second horn", kHorns, 58, 41, 77));
    int trumpet = s.AddPart(Melodic("trumpet", kTrumpet, 64, 54, 86));
    int trombones = s.AddPart(Melodic("trombones", kTrombone, 84, 40, 72));
    Part timpPart = Melodic("timpani", kTimpani, 50, 36, 60);
    timpPart.legato = 1;
    int timpani = s.AddPart(timpPart);
    int drums = s.AddPart(Kit());
    s.Chords(0, "Dm | Dm");
    s.Line(horn, 0, "a3e. d4s f4e. a4s d5h | rw", 104);
    s.Line(horn2, 0, "a3e. a3s d4e. f4s a4h | rw", 88);
    s.Line(trumpet, 0, "rh d5h> | rw", 92);
    s.Line(trombones, 0, "rh [d3 a3]h | rw", 90);
    s.Hit(timpani, 0, 38, 0.5, 96);
    s.Roll(timpani, 38, 1, 2, 50, 80, 0.125);
    s.Hit(timpani, 2, 38, 1.5, 110);
    s.Roll(drums, kSnare, 0.5, 2, 40, 96);
    s.Hit(drums, 2, kSnare, 0.25, 112);
    s.Hit(drums, 2, kCrash, 2, 96);
    return s;
}

// The first bar changes chord by the beat, D D D A, and resolves to D at beat 4, the downbeat of
// bar two, where the strings enter and the snare, crash and bass drum land. The trumpets reach d6
// (86), exactly their upper bound, so the line cannot be moved higher within it.
Score VictoryFanfare() {
    Score s("win", 120, 2, false);
    int trumpets = s.AddPart(Melodic("trumpets", kTrumpet, 66, 54, 86, true));
    int horns = s.AddPart(Melodic("horns", kHorns, 82, 41, 77));
    int trombones = s.AddPart(Melodic("trombones", kTrombone, 90, 40, 72));
    int strings = s.AddPart(Melodic("strings", kStrings, 40, 48, 90));
    Part timpPart = Melodic("timpani", kTimpani, 52, 36, 60);
    timpPart.legato = 1;
    int timpani = s.AddPart(timpPart);
    int drums = s.AddPart(Kit());
    s.Chords(0, "D D D A | D");
    s.Line(trumpets, 0, "d5e. d5s f#5e. a5s d6q a5e d6e | f#5h rh", 100);
    s.Line(horns, 0, "f#4e. f#4s a4e. d5s d5q c#5e e5e | d5h rh", 86);
    s.Line(trombones, 0, "[d3 a3]h [d3 a3]q [a2 e3 c#4]q | [d3 a3 f#4]h rh", 88);
    s.Line(strings, 0, "rw | [d4 f#4 a4 d5 f#5]h rh", 84);
    s.Line(timpani, 0, "d2q a2q d2q a2q | d2h rh", 96);
    s.Roll(drums, kSnare, 2, 4, 50, 100);
    s.Hit(drums, 4, kSnare, 0.25, 116);
    s.Hit(drums, 4, kCrash, 2, 104);
    s.Hit(drums, 4, kBassDrum, 1, 100);
    return s;
}

// A falling line, a g f e d, over one chord per beat, closing on a held Dm. Tuba and basses share
// the same notes; the celli play an octave above them except for c#3 on the A chord, which leads
// up to the final d3.
Score DefeatPhrase() {
    Score s("lose", 108, 2, false);
    int trombones = s.AddPart(Melodic("trombones", kTrombone, 84, 40, 72, true));
    Part hornsPart = Melodic("horns", kHorns, 70, 41, 77);
    hornsPart.legato = 1;
    int horns = s.AddPart(hornsPart);
    int tuba = s.AddPart(Melodic("tuba", kTuba, 72, 26, 58));
    int celli = s.AddPart(Melodic("celli", kCello, 56, 36, 64));
    int basses = s.AddPart(Melodic("basses", kContrabass, 60, 28, 55));
    Part timpPart = Melodic("timpani", kTimpani, 50, 36, 60);
    timpPart.legato = 1;
    int timpani = s.AddPart(timpPart);
    s.Chords(0, "Dm Gm Dm A | Dm");
    s.Line(trombones, 0, "a3q g3q f3q e3q | d3h rh", 92);
    s.Line(horns, 0, "[d4 f4]q [d4 g4]q [d4 f4]q [c#4 e4]q | [a3 d4 f4]h rh", 64);
    s.Line(tuba, 0, "d2q bb1q a1q a1q | d2h rh", 80);
    s.Line(celli, 0, "d3q bb2q a2q c#3q | d3h rh", 74);
    s.Line(basses, 0, "d2q bb1q a1q a1q | d2h rh", 70);
    // Dies away from 70 to 30 and stops at beat 5.5, before the closing chord ends at beat 6.
    s.Roll(timpani, 38, 4, 5.5, 70, 30, 0.125);
    // Spans beats 4 to 6, the exact length of the last half-note chord, so the horns fade while
    // holding it.
    s.Ramp(horns, 4, 6, 127, 60);
    return s;
}

}  // namespace soundgen

/*
 * Turns a clip description into a finished, measured Ogg file. MakeClip chooses a chain by kind:
 * effects are synthesized in code, while music and stingers are rendered from a score through a
 * soundfont. The chains shape and level the audio in their own ways, then all end in Encode, which
 * decodes its own output and takes the reported figures from that. The clip name ties the steps
 * together, since it selects the effect or score and also yields the encoder's serial number.
 * Broken limits and unknown names surface as exceptions, not as partial results.
 */
#include "clips.h"

#include <cmath>
#include <functional>
#include <stdexcept>

#include "effects.h"
#include "fluid_render.h"
#include "mastering.h"
#include "music.h"
#include "ogg_io.h"

namespace soundgen {

namespace {

constexpr double kEffectPeakDb = -1.0;
constexpr double kMusicLoudness = -16.0;
constexpr double kMusicCeilingDb = -1.0;
constexpr double kStingerMaxSeconds = 4.0;
constexpr float kMusicQuality = 0.0f, kEffectQuality = 0.4f;

// FNV-1a over the bytes of the name, wrapping at 32 bits. Unlike std::hash, it gives the same
// number for a name in every build and run.
uint32_t Serial(const std::string& name) {
    uint32_t h = 2166136261u;
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    return h;
}

Audio EffectOf(const std::string& name) {
    // The keys must match the names AllClips lists with ClipKind::Effect; an effect added there
    // without an entry here ends in the throw below.
    static const std::vector<std::pair<std::string, std::function<Audio()>>> effects = {
        {"button", ButtonClick},           {"place", UnitPlaced},          {"remove", UnitRemoved},
        {"attack_melee", MeleeSwing},      {"attack_magic", MagicSwing},   {"attack_projectile", BowRelease},
        {"attack_magic_projectile", MagicBolt}, {"damaged", BlowLanded},   {"dodged", BlowDodged},
        {"die", UnitDied},
    };
    for (const auto& [n, make] : effects)
        if (n == name) return make();
    throw std::runtime_error("no effect is made for \"" + name + "\"");
}

double OnsetMs(const Audio& a) {
    // 30 dB below the peak is a factor of about 0.0316, so a peak of 0.9 puts the threshold near
    // 0.028. With a peak of 0 the threshold is 0 as well, and the first frame already meets it.
    double floor = Peak(a) * std::pow(10.0, -30.0 / 20);
    for (size_t i = 0; i < a.frames(); ++i)
        for (int ch = 0; ch < a.channels; ++ch)
            if (std::fabs(a.at(i, ch)) >= floor) return 1000.0 * static_cast<double>(i) / kRate;
    return 1000.0 * a.seconds();
}

// Copies the half-open frame range [from, to). The caller must keep from <= to <= a.frames(), as
// nothing is checked here. Frames become sample indices by the channel count: stereo frame 100
// starts at sample 200.
Audio Slice(const Audio& a, size_t from, size_t to) {
    Audio out;
    out.channels = a.channels;
    out.samples.assign(a.samples.begin() + static_cast<std::ptrdiff_t>(from * static_cast<size_t>(a.channels)),
                       a.samples.begin() + static_cast<std::ptrdiff_t>(to * static_cast<size_t>(a.channels)));
    return out;
}

// Lossy coding moves peaks a little: encode, measure what a player hears, and encode again at
// a corrected level. `exact` brings the decoded peak to the ceiling (effects, normalised);
// otherwise the ceiling is only a limit (music, set by its loudness).
ClipResult Encode(Audio audio, float quality, const std::string& name, double ceilingDb, bool exact) {
    ClipResult r;
    for (int attempt = 0;; ++attempt) {
        r.ogg = EncodeVorbis(audio, quality, Serial(name));
        Audio heard = DecodeVorbis(r.ogg);
        double peakDb = ToDb(Peak(heard));
        // The tiny margin keeps rounding from rejecting a peak that sits on the ceiling.
        bool under = peakDb <= ceilingDb + 1e-9;
        // An exact clip must land within 0.1 dB below the ceiling during the first six tries; from
        // the seventh on, being under it is enough, so a level that keeps hopping around the
        // window still finishes.
        if (under && (!exact || peakDb > ceilingDb - 0.1 || attempt >= 6)) {
            r.seconds = heard.seconds();
            r.peakDb = peakDb;
            r.loudness = IntegratedLoudness(heard);
            r.onsetMs = OnsetMs(heard);
            r.seamStep = SeamStep(heard);
            return r;
        }
        if (attempt >= 8) throw std::runtime_error("\"" + name + "\" cannot be brought under its peak ceiling");
        // Aims 0.03 dB under the ceiling so the next try does not land just above it. With a
        // ceiling of -1 dB and a heard peak of -0.6 dB, the gain is -0.43 dB. The corrections add
        // up in `audio`, which is this function's own copy. Without `exact`, this line is reached
        // only when the peak is too high, so music is only ever turned down.
        Scale(audio, std::pow(10.0, (ceilingDb - 0.03 - peakDb) / 20));
    }
}

ClipResult MakeMusic(const ClipInfo& clip, const std::string& soundfont) {
    Score score = ScoreFor(clip.name);
    score.Check(DMinor());
    // The score is checked before rendering, so a bad one fails before the slow work starts. Both
    // limits are inclusive.
    if (score.bpm() < 100 || score.bpm() > 120) throw std::runtime_error(clip.name + ": the tempo leaves 100-120 bpm");
    double seconds = score.SecondsOf(score.beats());
    if (seconds < 60 || seconds > 120) throw std::runtime_error(clip.name + ": a loop lasts 60 to 120 seconds");
    Rendered r = RenderScore(score, soundfont);
    // Loudness is measured on the kept loop alone, but the gain goes to the whole render, so the
    // material before and after the loop still matches it at the joins. A loop measured at -22
    // LUFS gets +6 dB, a factor of about 2.
    Scale(r.audio, std::pow(10.0, (kMusicLoudness - IntegratedLoudness(Slice(r.audio, r.keepFrom, r.keepTo))) / 20));
    // The limiter runs over everything played, so it treats the loop's start and end alike.
    Limit(r.audio, std::pow(10.0, (kMusicCeilingDb - 0.6) / 20));
    // Half a second is also what RenderScore plays past keepTo, so change the two together.
    // Limiting at -1.6 dB leaves 0.6 dB for peaks that coding raises before Encode has to step in.
    return Encode(CutLoop(r.audio, r.keepFrom, r.keepTo, kRate / 2), kMusicQuality, clip.name, kMusicCeilingDb, false);
}

ClipResult MakeStinger(const ClipInfo& clip, const std::string& soundfont) {
    Score score = ScoreFor(clip.name);
    score.Check(clip.name == "win" ? DMajor() : DMinor());
    Rendered r = RenderScore(score, soundfont, 1.6);
    Audio a = std::move(r.audio);
    // Trimming precedes the length test, so whatever it removes does not count towards the four
    // seconds.
    TrimHead(a, -50, 0.001);
    TrimTail(a, -50);
    if (a.seconds() > kStingerMaxSeconds) {
        // The factor 2 is the channel count, as RenderScore returns stereo: 176400 frames are
        // 352800 samples. This cut may fall in sounding music, hence the longer fade.
        a.samples.resize(static_cast<size_t>(kStingerMaxSeconds * kRate) * 2);
        FadeOut(a, 0.5);
    } else {
        FadeOut(a, 0.15);
    }
    // Scaling comes after the fades, which could otherwise lower the peak again. A peak of 0.5
    // gets a gain of about 1.78 to reach 0.891. The peak is the divisor, so the audio must not be
    // silent.
    Scale(a, std::pow(10.0, kEffectPeakDb / 20) / Peak(a));
    return Encode(std::move(a), kEffectQuality, clip.name, kEffectPeakDb, true);
}

ClipResult MakeEffect(const ClipInfo& clip) {
    Audio a = EffectOf(clip.name);
    FadeIn(a, 0.0005);
    FadeOut(a, 0.006);
    Scale(a, std::pow(10.0, kEffectPeakDb / 20) / Peak(a));
    return Encode(std::move(a), kEffectQuality, clip.name, kEffectPeakDb, true);
}

}  // namespace

// Built on the first call and kept until the program ends, so references and pointers into the
// list stay valid.
const std::vector<ClipInfo>& AllClips() {
    static const std::vector<ClipInfo> clips = {
        {"bgm_home", ClipKind::Music, "placement march in D minor, 100 bpm: horns, violins, then trumpets over strings, low brass, timpani, snare"},
        {"bgm_battle", ClipKind::Music, "battle theme in D minor, 112 bpm: string ostinato, trumpet tune, violin climb, trombone counter-theme, drums"},
        {"battle_start", ClipKind::Stinger, "horn call up the D minor triad, trumpet and timpani on the top D, snare roll, cymbal"},
        {"win", ClipKind::Stinger, "bright D major brass fanfare to a high F sharp, strings, timpani, cymbal"},
        {"lose", ClipKind::Stinger, "trombones and tuba falling A-G-F-E to a low D over low strings, a fading timpani roll"},
        {"button", ClipKind::Effect, "a crisp wooden tick"},
        {"place", ClipKind::Effect, "a soft thud of a piece set down, a tap and a small metal clink"},
        {"remove", ClipKind::Effect, "a falling whoop with a puff of air"},
        {"attack_melee", ClipKind::Effect, "a blade swept through the air ending in a ring of steel"},
        {"attack_magic", ClipKind::Effect, "a D minor seventh of sines gliding up a sixth, shimmering, with a soft sweep"},
        {"attack_projectile", ClipKind::Effect, "a low bowstring twang and the whoosh of the arrow"},
        {"attack_magic_projectile", ClipKind::Effect, "a fast rising chirp that scatters into sparkles"},
        {"damaged", ClipKind::Effect, "a low thump with a short crunch"},
        {"dodged", ClipKind::Effect, "a quick airy whoosh"},
        {"die", ClipKind::Effect, "a falling, wavering groan and the thud of a body"},
    };
    return clips;
}

// Names are compared exactly, case included; an unknown name gives null, which the caller has to
// test.
const ClipInfo* FindClip(const std::string& name) {
    for (const ClipInfo& c : AllClips())
        if (c.name == name) return &c;
    return nullptr;
}

ClipResult MakeClip(const ClipInfo& clip, const std::string& soundfont) {
    switch (clip.kind) {
        case ClipKind::Music: return MakeMusic(clip, soundfont);
        case ClipKind::Stinger: return MakeStinger(clip, soundfont);
        case ClipKind::Effect: return MakeEffect(clip);
    }
    // Reached only if `kind` holds a value outside the enum, as each enumerator returns above.
    throw std::logic_error("unknown clip kind");
}

}  // namespace soundgen

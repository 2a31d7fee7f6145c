/*
 * Plays a Score through FluidSynth offline and returns the stereo samples. RenderScore sets up a
 * synth of its own, selects a preset for each part, and flattens notes and control changes into
 * one list of events stamped with frames. It sorts that list, then alternates between rendering up
 * to the next event and applying it. For a loop it plays more than one pass, and keepFrom and
 * keepTo mark the full pass within the result. Setup failures are thrown before any audio is
 * rendered.
 */
#include "fluid_render.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace soundgen {

namespace {

// For order 0, `a` and `b` are controller and value; for notes they are pitch and velocity, and a
// note-off does not use `b`.
struct Event {
    int64_t frame;
    int order;  // at the same frame: controls, then note-offs, then note-ons
    int channel;
    int a, b;
};

// FluidSynth fills its shared tables when the first synth of a process is made, and a synth
// made by another thread meanwhile renders from half-filled ones: the first is made here, once,
// while every other thread waits.
void StartFluidSynth() {
    static std::once_flag once;
    std::call_once(once, [] {
        // A null handler silences a level. Errors and panics are not listed, so they keep their
        // handlers.
        fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
        fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
        fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
        fluid_settings_t* settings = new_fluid_settings();
        delete_fluid_synth(new_fluid_synth(settings));
        delete_fluid_settings(settings);
    });
}

struct SynthDeleter {
    void operator()(fluid_synth_t* s) const { delete_fluid_synth(s); }
};
struct SettingsDeleter {
    void operator()(fluid_settings_t* s) const { delete_fluid_settings(s); }
};

}  // namespace

Rendered RenderScore(const Score& score, const std::string& soundfont, double tailSeconds) {
    StartFluidSynth();
    std::unique_ptr<fluid_settings_t, SettingsDeleter> settings(new_fluid_settings());
    // Must equal kRate, because event times below are counted in frames at that rate.
    fluid_settings_setnum(settings.get(), "synth.sample-rate", kRate);
    fluid_settings_setnum(settings.get(), "synth.gain", 0.5);
    fluid_settings_setint(settings.get(), "synth.polyphony", 512);
    fluid_settings_setint(settings.get(), "synth.cpu-cores", 1);
    fluid_settings_setint(settings.get(), "synth.chorus.active", 0);
    fluid_settings_setint(settings.get(), "synth.reverb.active", 1);
    fluid_settings_setnum(settings.get(), "synth.reverb.room-size", 0.62);
    fluid_settings_setnum(settings.get(), "synth.reverb.damp", 0.35);
    fluid_settings_setnum(settings.get(), "synth.reverb.width", 0.9);
    fluid_settings_setnum(settings.get(), "synth.reverb.level", 0.8);
    // Declared after `settings` so that it is destroyed first: FluidSynth needs the settings to
    // outlive the synth built from them.
    std::unique_ptr<fluid_synth_t, SynthDeleter> synth(new_fluid_synth(settings.get()));
    if (!synth) throw std::runtime_error("FluidSynth could not start");
    int font = fluid_synth_sfload(synth.get(), soundfont.c_str(), 0);
    if (font == FLUID_FAILED) throw std::runtime_error("cannot load the soundfont " + soundfont);

    for (const Part& p : score.parts()) {
        // Selecting by font, bank and program reports a missing preset, so a part cannot silently
        // play on another instrument.
        if (fluid_synth_program_select(synth.get(), p.channel, font, static_cast<unsigned>(p.bank), static_cast<unsigned>(p.program)) !=
            FLUID_OK)
            throw std::runtime_error("the soundfont has no preset " + std::to_string(p.bank) + ":" + std::to_string(p.program) +
                                     " for " + p.name);
        // Standard MIDI controllers: 7 volume, 10 pan, 91 reverb send, 93 chorus send, 11
        // expression. Expression starts full, and the score's own control events may change it
        // later.
        fluid_synth_cc(synth.get(), p.channel, 7, p.volume);
        fluid_synth_cc(synth.get(), p.channel, 10, p.pan);
        fluid_synth_cc(synth.get(), p.channel, 91, p.reverb);
        fluid_synth_cc(synth.get(), p.channel, 93, 0);
        fluid_synth_cc(synth.get(), p.channel, 11, 127);
    }

    // One tempo holds for the whole score; 112 bpm gives 23625 frames per beat. Each time is
    // rounded from its absolute beat, so rounding errors do not add up.
    const double framesPerBeat = score.SecondsOf(1) * kRate;
    auto frameOf = [&](double beat) { return static_cast<int64_t>(std::llround(beat * framesPerBeat)); };
    const int64_t loopFrames = frameOf(score.beats());
    // A loop is played from two bars before its end, then once in full, then half a second
    // into its next pass: the full pass starts with the tails of its own end, and what follows
    // it is there to join its end to its start.
    const double preroll = score.loop() ? 2.0 * Score::kBeatsPerBar : 0;
    const double start = score.loop() ? score.beats() - preroll : 0;
    std::vector<Event> events;
    int64_t lastOff = 0;
    for (int pass = 0; pass < (score.loop() ? 3 : 1); ++pass) {
        // With a loop of 128 beats and a preroll of 8, the passes start at beats -120, 8 and 136.
        const double offset = pass * score.beats() - start;
        for (const NoteEvent& n : score.notes()) {
            const Part& p = score.parts()[static_cast<size_t>(n.part)];
            double from = offset + n.beat, to = offset + n.beat + n.length * p.legato;
            // Drops notes that end before the render begins. With an offset of -120 and a legato
            // of 1, a note at beat 118 lasting 1 is skipped, while one at 119 lasting 3 sounds
            // from 0 to 2.
            if (to <= 0) continue;
            // A note still held when the preroll begins starts with it.
            int64_t on = frameOf(std::max(0.0, from)), off = frameOf(to);
            events.push_back({on, 2, p.channel, n.pitch, n.velocity});
            // The off comes at least one frame after the on. At the same frame it would sort
            // first, and the note would never be released.
            events.push_back({std::max(off, on + 1), 1, p.channel, n.pitch, -1});
            lastOff = std::max(lastOff, off);
        }
        for (const ControlEvent& c : score.controls()) {
            const Part& p = score.parts()[static_cast<size_t>(c.part)];
            // Controls from before the start are moved to frame 0 instead of dropped, so the
            // preroll begins with the settings in force at that point.
            events.push_back({frameOf(std::max(0.0, offset + c.beat)), 0, p.channel, c.controller, c.value});
        }
    }
    // Offs go before ons so that a repeated pitch is released before it is struck again. The sort
    // must be stable: controls gathered on one frame keep the score's order, and the last one
    // wins.
    std::stable_sort(events.begin(), events.end(),
                     [](const Event& x, const Event& y) { return x.frame != y.frame ? x.frame < y.frame : x.order < y.order; });
    const int64_t keepFrom = frameOf(preroll);

    // Material past the loop's end; MakeMusic passes the same half second to CutLoop.
    const int64_t beyond = kRate / 2;
    const int64_t total = score.loop() ? keepFrom + loopFrames + beyond : lastOff + static_cast<int64_t>(tailSeconds * kRate);
    std::vector<float> left(static_cast<size_t>(total)), right(static_cast<size_t>(total));
    int64_t done = 0;
    // Renders from `done` up to `frame` in blocks of at most 4096 and never goes back, which is
    // why the events must be sorted. The clamp to `total` protects the ends of both buffers.
    auto renderTo = [&](int64_t frame) {
        frame = std::min(frame, total);
        while (done < frame) {
            int n = static_cast<int>(std::min<int64_t>(frame - done, 4096));
            fluid_synth_write_float(synth.get(), n, left.data() + done, 0, 1, right.data() + done, 0, 1);
            done += n;
        }
    };
    for (const Event& e : events) {
        // The list is sorted, so everything from here on lies past the end, such as most of a
        // loop's third pass.
        if (e.frame >= total) break;
        renderTo(e.frame);
        if (e.order == 0) fluid_synth_cc(synth.get(), e.channel, e.a, e.b);
        else if (e.order == 1) fluid_synth_noteoff(synth.get(), e.channel, e.a);
        else fluid_synth_noteon(synth.get(), e.channel, e.a, e.b);
    }
    // Renders what follows the last event, including the tail of a score that does not loop.
    renderTo(total);

    Rendered out;
    out.audio.channels = 2;
    out.audio.samples.resize(static_cast<size_t>(total) * 2);
    for (size_t i = 0; i < static_cast<size_t>(total); ++i) {
        out.audio.samples[2 * i] = left[i];
        out.audio.samples[2 * i + 1] = right[i];
    }
    out.keepFrom = static_cast<size_t>(keepFrom);
    out.keepTo = static_cast<size_t>(score.loop() ? keepFrom + loopFrames : total);
    return out;
}

}  // namespace soundgen

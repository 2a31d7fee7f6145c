// frontline_soundgen: makes the game's music and sound effects from code, at build time.
//
//   frontline_soundgen --soundfont FILE.sf2 --out DIR [--jobs N] [--report] CLIP... | all
//   frontline_soundgen --list
//   frontline_soundgen --soundfont FILE.sf2 --balance CLIP   (how loud each part of a score is)
//
// Each clip becomes DIR/<clip>.ogg. The same soundfont and code give the same bytes.
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "clips.h"
#include "fluid_render.h"
#include "mastering.h"
#include "music.h"

namespace fs = std::filesystem;
using namespace soundgen;

namespace {

// Returns exit code 2 so that callers can write return Usage(...); code 1 stands for a missing
// soundfont or a clip that failed.
int Usage(const std::string& problem) {
    std::cerr << "frontline_soundgen: " << problem << "\n"
              << "usage: frontline_soundgen --soundfont FILE.sf2 --out DIR [--jobs N] [--report] CLIP... | all\n"
              << "       frontline_soundgen --list\n";
    return 2;
}

// Writes beside the target and renames over it, so a run interrupted midway leaves the old clip as
// it was. The suffix is appended, not swapped in: win.ogg goes through win.ogg.tmp in the same
// directory, which keeps the rename on one file system.
void WriteAtomically(const fs::path& path, const std::vector<uint8_t>& bytes) {
    fs::path tmp = path;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) throw std::runtime_error("cannot write " + tmp.string());
    }
    // The block above has ended, so the stream is closed before its file is renamed.
    fs::rename(tmp, path);
}

std::string Fixed(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

// keepFrom and keepTo count frames of interleaved stereo, hence the factor 2: keeping frames 100
// to 300 copies samples 200 to 599.
Audio Kept(const Rendered& r) {
    Audio a;
    a.channels = r.audio.channels;
    a.samples.assign(r.audio.samples.begin() + static_cast<std::ptrdiff_t>(r.keepFrom * 2),
                     r.audio.samples.begin() + static_cast<std::ptrdiff_t>(r.keepTo * 2));
    return a;
}

// Loudness of every part alone against the whole, and of the whole bar by bar in fours: a
// composer's check that the tune sits over the accompaniment and the sections build.
int Balance(const std::string& clip, const std::string& soundfont) {
    Score score = ScoreFor(clip);
    Audio mix = Kept(RenderScore(score, soundfont));
    double whole = IntegratedLoudness(mix);
    std::printf("%-14s %6.1f LUFS\n", "mix", whole);
    for (size_t p = 0; p < score.parts().size(); ++p) {
        Audio solo = Kept(RenderScore(score.Solo(static_cast<int>(p)), soundfont));
        // A reading of -6.0 means the part alone measures 6 LU below the whole. Loudness is
        // logarithmic, so the readings are not shares that add up to the mix.
        std::printf("%-14s %+6.1f LU\n", score.parts()[p].name.c_str(), IntegratedLoudness(solo) - whole);
    }
    const size_t span = static_cast<size_t>(score.SecondsOf(4 * Score::kBeatsPerBar) * kRate);
    // A remainder of half a span or less gets no line. The span is rounded down to whole frames,
    // so a few frames can be left over after the last four bars, and they would otherwise show up
    // as a group of their own.
    for (size_t from = 0, bar = 1; from + span / 2 < mix.frames(); from += span, bar += 4) {
        Audio part;
        part.channels = 2;
        size_t to = std::min(mix.frames(), from + span);
        part.samples.assign(mix.samples.begin() + static_cast<std::ptrdiff_t>(from * 2), mix.samples.begin() + static_cast<std::ptrdiff_t>(to * 2));
        std::printf("bars %2zu-%-2zu  %+6.1f LU\n", bar, bar + 3, IntegratedLoudness(part) - whole);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string soundfont, outDir;
    int jobs = 1;
    bool report = false;
    // Holds pointers into the clip list, so the entries must stay alive until the report is
    // printed.
    std::vector<const ClipInfo*> clips;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the argument after the flag and moves i past it, so the loop does not read it
        // again as a clip name. With nothing left it throws, and the catch below turns that into a
        // usage message.
        auto value = [&](const char* flag) -> std::string {
            if (i + 1 >= argc) throw std::invalid_argument(std::string(flag) + " needs a value");
            return argv[++i];
        };
        try {
            if (a == "--soundfont") soundfont = value("--soundfont");
            else if (a == "--out") outDir = value("--out");
            else if (a == "--jobs") jobs = std::max(1, std::stoi(value("--jobs")));
            else if (a == "--report") report = true;
            else if (a == "--balance") {
                std::string clip = value("--balance");
                // The balance runs as soon as its flag is read, so the soundfont must already be
                // known at this point.
                if (soundfont.empty()) return Usage("--soundfont comes before --balance");
                return Balance(clip, soundfont);
            }
            else if (a == "--list") {
                for (const ClipInfo& c : AllClips()) std::cout << c.name << "\n";
                return 0;
            } else if (a == "all") {
                for (const ClipInfo& c : AllClips()) clips.push_back(&c);
            } else if (const ClipInfo* c = FindClip(a)) {
                clips.push_back(c);
            } else {
                return Usage("unknown clip or option \"" + a + "\"");
            }
        } catch (const std::exception& e) {
            return Usage(e.what());
        }
    }
    // Checked after the loop, so these options and the clips may come in any order.
    if (soundfont.empty() || outDir.empty() || clips.empty()) return Usage("--soundfont, --out and a clip are needed");
    if (!fs::is_regular_file(soundfont)) {
        std::cerr << "frontline_soundgen: no soundfont at " << soundfont << " (Debian package timgm6mb-soundfont)\n";
        return 1;
    }
    std::error_code ec;
    // An error here is not reported at once: if the directory is missing, opening the file in
    // WriteAtomically fails and the clip is reported.
    fs::create_directories(outDir, ec);

    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex print;
    // Sized before the threads start, so it does not reallocate; the atomic counter hands an index
    // to one worker, which may then fill that element without a lock.
    std::vector<ClipResult> results(clips.size());
    auto work = [&] {
        for (size_t i; (i = next++) < clips.size();) {
            try {
                results[i] = MakeClip(*clips[i], soundfont);
                WriteAtomically(fs::path(outDir) / (clips[i]->name + ".ogg"), results[i].ogg);
            } catch (const std::exception& e) {
                // One failed clip does not stop the others. The exception must be caught here,
                // since one leaving a thread's function ends the program.
                std::lock_guard lock(print);
                std::cerr << "frontline_soundgen: " << clips[i]->name << ": " << e.what() << "\n";
                failed = true;
            }
        }
    };
    std::vector<std::thread> threads;
    // Counts from 1 because the main thread works too: 4 jobs and 3 clips give two extra threads,
    // three workers in all.
    for (int t = 1; t < std::min<int>(jobs, static_cast<int>(clips.size())); ++t) threads.emplace_back(work);
    work();
    for (std::thread& t : threads) t.join();
    if (failed) return 1;

    if (report) {
        std::printf("%-24s %8s %8s %8s %8s %8s %8s\n", "clip", "seconds", "peak dB", "LUFS", "onset ms", "seam", "bytes");
        for (size_t i = 0; i < clips.size(); ++i) {
            const ClipResult& r = results[i];
            std::printf("%-24s %8.3f %8.2f %8.2f %8.2f %8s %8zu  %s\n", clips[i]->name.c_str(), r.seconds, r.peakDb, r.loudness,
                        r.onsetMs, clips[i]->kind == ClipKind::Music ? Fixed(r.seamStep).c_str() : "-",
                        r.ogg.size(), clips[i]->sound.c_str());
        }
    }
    return 0;
}

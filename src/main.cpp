// frontline: the game (default), and headless commands that drive the same code.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

#include "app/balance_cli.h"
#include "app/content_check_command.h"
#include "app/dev_mode.h"
#include "app/gallery_scene.h"
#include "app/main_scene.h"
#include "app/placeholder_scene.h"
#include "devtools/screen_shot_scene.h"
#include "app/replay_cli.h"
#include "app/script_runner.h"
#include "app/simulate_cli.h"
#include "battle/unit_stats_cli.h"
#include "data/content_paths.h"
#include "engine/application.h"
#include "engine/backend/video.h"
#include "engine/data_folder_lock.h"
#include "engine/kv_store.h"
#include "engine/log.h"
#include "engine/random.h"
#include "player/data_base_root.h"
#include "player/records_cli.h"

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#endif

namespace {

// Fresh heap memory costs a page fault on every 4 KiB it touches, some 2.7 us each on a virtual
// machine; a one-shot command touches megabytes of it (a screenshot its images and the temporaries
// SDL's software renderer stretches copies into; a headless battle its scene and tables), hundreds
// of faults or thousands. Reserved at once as a block the system backs with huge pages on request,
// and never handed back, the heap costs a fault per 2 MiB instead. The part of the block below its
// first 2 MiB boundary is held by a filler that is never touched, so that what comes next starts on
// huge pages.
void KeepHeapInHugePages(uintptr_t size) {
#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)
    mallopt(M_MMAP_THRESHOLD, 32 << 20);  // the largest glibc takes
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    const uintptr_t huge = 2u << 20;
    char* block = static_cast<char*>(std::malloc(size));
    if (!block) return;
    const uintptr_t start = reinterpret_cast<uintptr_t>(block);
    const uintptr_t from = (start + huge - 1) & ~(huge - 1);
    const uintptr_t to = (start + size) & ~(huge - 1);
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
    std::free(block);  // the heap keeps it, huge pages and all, for what comes next
    constexpr uintptr_t kChunkHeader = 32;
    // Kept through a volatile, else the compiler may drop an allocation nobody reads.
    static void* volatile filler = nullptr;
    if (from - start > 2 * kChunkHeader && !filler) filler = std::malloc(from - start - kChunkHeader);
#else
    (void)size;
#endif
}

void ApplyFolders(const std::string& content, const std::string& dataDir, const std::string& assets) {
    if (!assets.empty()) engine::Application::SetGeneratedAssetsPath(assets);
    if (!content.empty()) {
        engine::Application::SetContentPath(content);
        SetContentDir(content);
    }
    if (!dataDir.empty()) engine::Application::SetPersistentDataPath(dataDir);
}

int RequireDir(const std::string& what, const std::string& dir) {
    if (!dir.empty() && !std::filesystem::is_directory(dir)) {
        std::cerr << "frontline: " << what << " folder does not exist: " << dir << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

// The options every command takes, before or after its name.
struct SharedOptions {
    std::string content, dataDir, assets;
    int64_t seed = -1;
    bool dev = false;

    // Listed in `cmd`'s own --help too; the same variables whichever command names them.
    void AddTo(CLI::App* cmd) {
        cmd->add_option("--content", content, "content folder (default: the shipped content)");
        cmd->add_option("--data-dir", dataDir, "folder for the player's store and the log");
        cmd->add_option("--assets", assets, "folder of the generated sprites and sounds (default: the build's)");
        cmd->add_option("--seed", seed, "seed of the random source (default: the clock)");
        cmd->add_flag("--dev", dev, "show the developer tools");
    }
};

// The steps of a script, for `script --help`.
const char* const kScriptSteps = R"(Steps: a JSON array of objects, one action each, run in order. Points [x, y] are on the
1280 x 720 reference screen, origin at the top left; add "World" to a pointer step's name
("tapWorld") to give battlefield coordinates instead.
  {"frames": N}                        run N frames
  {"press": [x, y]}, "move", "release" the pointer, one frame each
  {"tap": [x, y]}                      press, one frame, release, one frame
  {"pressRelease": [x, y]}             press and release in the same frame (a quick click)
  {"drag": [[x1, y1], [x2, y2]], "frames": N}
                                       press, N moves (default 10), release
  {"tapAt": "scene/path"}              tap the centre of a shown element through the pointer:
                                       what covers it takes the tap, as a finger would
  {"click": "scene/path"}              press a shown button directly, whatever covers it
  {"key": "Escape"}                    press and release a key (A-Z, 0-9, Escape, Return, F11...)
  {"keyDown": "Alt"}, {"keyUp": "Alt"} hold a key down, let it go
  {"text": "12"}                       type into the focused field
  {"touchDown": [x, y]}, "touchMove", "touchUp"
                                       a finger, through the window's own touch events (with
                                       --window only); {"at": [x, y], "finger": 2} for others
  {"background": true}                 the game goes to the background (every record is saved
                                       and the store flushed); false brings it back
  {"screenshot": "file.png"}           the screen as PNG, relative to the current folder
  {"dump": "label"}                    one JSON line of the game's state
  {"quit": true}                       close the game as closing the window does
After the last step the game is closed as closing the window does, so every record is saved;
a script that fails saves nothing.)";

int main(int argc, char** argv) {
    // A command's options are made only when its name is on the command line: making all of them
    // cost a short simulate run some 0.7M instructions. A name that is only some option's value makes
    // options nothing reads. Every command is listed all the same.
    auto named = [&](std::string_view name) { return std::find(argv + 1, argv + argc, name) != argv + argc; };
    CLI::App app{"frontline: an army-placement tactics game"};
    app.set_version_flag("--version", engine::Application::version());
    SharedOptions shared;
    shared.AddTo(&app);
    std::string& content = shared.content;
    std::string& dataDir = shared.dataDir;
    std::string& assets = shared.assets;
    int64_t& seed = shared.seed;
    bool& dev = shared.dev;
    app.require_subcommand(0, 1);
    app.fallthrough();  // the folder and seed options may follow the subcommand

    SimulateOptions sim;
    auto* simulate = app.add_subcommand("simulate", "run one battle headless and print the result as JSON");
    if (named("simulate")) {
        simulate->add_option("--stage", sim.stage, "stage number")->required();
        // Checked by the command itself, which names what is missing; shown as required all the same.
        simulate->add_option("--deck", sim.deckFile, "JSON list of {idx, position} relative to the placement origin")
            ->type_name("TEXT REQUIRED");
        simulate->add_option("--stat-choices", sim.statChoicesFile, "JSON list of [row, position]");
        simulate->add_option("--highest-stage", sim.highestStage, "highest stage reached (default 1)");
        simulate->add_option("--max-frames", sim.maxFrames, "stop after this many frames");
        simulate->add_flag("--trace", sim.trace, "print one JSON line per battle event first");
        simulate->add_flag("--report", sim.report, "add the battle report (per unit kind and side) to the result");
    }

    ReplayOptions replayOptions;
    auto* replay = app.add_subcommand("replay", "list the kept battles, or fight one again exactly (as simulate prints it)");
    if (named("replay")) {
        replay->add_flag("--list", replayOptions.list, "list the kept battles, the most recent first");
        replay->add_option("number", replayOptions.number, "the battle to replay: 1 is the most recent");
        replay->add_flag("--window", replayOptions.window, "show the battle in a window; the result is printed at its end");
        replay->add_flag("--close-at-end", replayOptions.closeAtEnd, "with --window: close the window when the battle ends");
        replay->add_flag("--trace", replayOptions.trace, "print one JSON line per battle event first");
        replay->add_flag("--report", replayOptions.report, "add the battle report to the result");
    }

    BalanceOptions balance;
    auto* balanceCmd = app.add_subcommand(
        "balance", "prove with the battle code that every stage can be won, and print the difficulty curve");
    if (named("balance")) {
        balanceCmd->add_option("--stages", balance.stages, "stages to prove: A-B, N or a comma list (default: all)");
        balanceCmd->add_flag("--sample", balance.sample, "only the first, the last and every tenth stage");
        balanceCmd->add_option("--jobs", balance.jobs, "worker processes (default 1)");
        balanceCmd->add_flag("--json", balance.json, "print the proof as JSON instead of the table");
    }

    int statsIdx = 0;
    bool statsEnemy = false;
    std::string statsChoices;
    auto* unitStats = app.add_subcommand("unit-stats", "print a unit's battle stats as JSON");
    if (named("unit-stats")) {
        unitStats->add_option("--idx", statsIdx, "roster idx")->required();
        unitStats->add_flag("--enemy", statsEnemy, "as an enemy (no stat-tree bonuses)");
        unitStats->add_option("--stat-choices", statsChoices, "JSON list of [row, position]");
    }

    auto* records = app.add_subcommand("records", "read and write stored player records");
    records->require_subcommand(1);
    records->fallthrough();
    std::string decodeClass, encodeClass;
    auto* decode = records->add_subcommand("decode", "Base64 on standard input to record JSON");
    if (named("decode")) decode->add_option("--class", decodeClass, "record class")->required();
    auto* encode = records->add_subcommand("encode", "record JSON on standard input to the stored Base64");
    if (named("encode")) encode->add_option("--class", encodeClass, "record class")->required();
    auto* dump = records->add_subcommand("dump", "every record in the store as one JSON object");

    auto* contentCmd = app.add_subcommand("content", "content tools");
    contentCmd->require_subcommand(1);
    contentCmd->fallthrough();
    auto* check = contentCmd->add_subcommand("check", "load every table and report content errors");

    std::string shotOut;
    int shotFrames = 2;
    std::string shotScript;
    auto* screenshot = app.add_subcommand("screenshot", "draw the main scene headless into a PNG");
    std::string shotScene = "Main";
    int shotGrade = 0;
    if (named("screenshot")) {
        screenshot->add_option("--out", shotOut, "PNG file")->required();
        screenshot->add_option("--frames", shotFrames, "frames to run first (default 2)");
        screenshot->add_option("--script", shotScript, "script of steps to replay first");
        screenshot->add_option("--scene", shotScene, "scene to draw: Main (default), Gallery, Placeholder or ScreenShot");
        screenshot->add_option("--grade", shotGrade, "with --scene Gallery: only the units of this grade (1-14)");
    }

    std::string scriptFile;
    auto* script = app.add_subcommand("script", "replay a JSON script of input steps against the game, headless");
    bool scriptWindow = false;
    if (named("script")) {
        script->add_option("file", scriptFile, "JSON array of steps")->required();
        script->add_flag("--window", scriptWindow, "play the script in a real window instead of headless");
        script->footer(kScriptSteps);
    }

    // Every command lists the shared options in its own help, commands added later included.
    std::function<void(CLI::App*)> addShared = [&](CLI::App* parent) {
        for (CLI::App* cmd : parent->get_subcommands([](CLI::App*) { return true; })) {
            if (!named(cmd->get_name())) continue;
            shared.AddTo(cmd);
            addShared(cmd);
        }
    };
    addShared(&app);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }
    if (RequireDir("content", content) != 0 || RequireDir("assets", assets) != 0) return 1;
    ApplyFolders(content, dataDir, assets);
    engine::Random::InitState(seed >= 0 ? static_cast<uint32_t>(seed)
                                        : static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    const std::string contentDir = engine::Application::contentPath();
    DevMode::enabled = dev;

    RegisterMainScene();
    RegisterPlaceholderScene();
    RegisterScreenShotScene();
    RegisterGalleryScene();
    try {
        if (*simulate) {
            sim.contentDir = contentDir;
            sim.endProcessAtResult = true;  // one battle a process
            KeepHeapInHugePages(6u << 20);
            sim.seed = seed >= 0 ? static_cast<uint32_t>(seed)
                                 : static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
            return SimulateCommand(sim, std::cout, std::cerr);
        }
        if (*balanceCmd) {
            balance.contentDir = contentDir;
            balance.seed = seed >= 0 ? static_cast<uint32_t>(seed) : 1;  // a proof replays, so no clock
            return BalanceCommand(balance, std::cout, std::cerr);
        }
        if (*replay) {
            if (!replayOptions.list && replayOptions.number == 0) {
                std::cerr << "frontline replay: give --list, or the number of the battle to replay\n";
                return 1;
            }
            return ReplayCommand(replayOptions, std::cout, std::cerr);
        }
        if (*unitStats) return UnitStatsCommand(contentDir, statsIdx, statsEnemy, statsChoices, std::cout, std::cerr);
        if (*decode) return RecordsDecode(decodeClass, std::cin, std::cout, std::cerr);
        if (*encode) return RecordsEncode(encodeClass, std::cin, std::cout, std::cerr);
        if (*dump) {
            // Reading only: no lock, nothing created, and a game running on the folder is left alone.
            engine::KvStore store;
            try {
                store.OpenReadOnly(engine::Application::persistentDataPath());
            } catch (const engine::KvStoreError& e) {
                std::cerr << "frontline records dump: " << e.what() << "\n";
                return 1;
            }
            return RecordsDump(store, std::cout, std::cerr);
        }
        if (*check) return ContentCheckCommand(contentDir, std::cout, std::cerr);
        if (*script) {
            ScriptOptions o;
            o.scriptFile = scriptFile;
            o.dev = dev;
            o.window = scriptWindow;
            return ScriptCommand(o, std::cout, std::cerr);
        }
        if (*screenshot) {
            if (shotFrames < 0) {
                std::cerr << "frontline screenshot: --frames must not be negative\n";
                return 1;
            }
            if (shotGrade != 0 && shotScene != kGallerySceneName) {
                std::cerr << "frontline screenshot: --grade is for --scene Gallery only\n";
                return 1;
            }
            if (shotGrade < 0 || shotGrade > 14) {
                std::cerr << "frontline screenshot: --grade must be 1 to 14 (got " << shotGrade << ")\n";
                return 1;
            }
            SetGalleryGrade(shotGrade);
            shotOut = std::filesystem::absolute(shotOut).string();  // relative to where it was asked
            // A missing folder is a typo to report, not a folder to make.
            std::filesystem::path outFolder = std::filesystem::path(shotOut).parent_path();
            if (!std::filesystem::is_directory(outFolder)) {
                std::cerr << "frontline screenshot: the folder " << outFolder.string() << " for --out does not exist\n";
                return 1;
            }
            KeepHeapInHugePages(30u << 20);
            if (shotScene != "Main") {
                if (!shotScript.empty()) {
                    std::cerr << "frontline screenshot: --script plays the main scene only\n";
                    return 1;
                }
                return engine::Video().screenshotCommand(shotScene, shotOut, shotFrames);
            }
            engine::PreloadVideo();
            ScriptOptions o;
            o.closeAtEnd = false;
            o.framesAfter = shotFrames;
            o.scriptFile = shotScript;
            o.screenshotOut = shotOut;
            o.dev = dev;
            return ScriptCommand(o, std::cout, std::cerr);
        }
        // The game: the player's store and the log live in the data folder, which one game at a
        // time may use.
        const std::string& data = engine::Application::persistentDataPath();
        engine::DataFolderLock lock;
        try {
            lock = engine::DataFolderLock(data);
        } catch (const engine::DataFolderInUse& e) {
            std::cerr << "frontline: " << e.what() << "\n";
            return 1;
        }
        engine::Log::OpenFile(data + "/frontline.log");
        engine::KvStore store(data);
        engine::KvStore::SetCurrent(&store);
        int code = engine::Video().runWindowed("Main");
        if (!DataBaseRoot::RetrySaveBeforeQuit(std::cerr)) code = 1;
        engine::KvStore::SetCurrent(nullptr);
        return code;
    } catch (const std::exception& e) {
        std::cerr << "frontline: " << e.what() << "\n";
        return 1;
    }
}

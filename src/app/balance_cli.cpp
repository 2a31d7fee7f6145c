/*
 * Proves by simulated battles which armies win each chosen stage, then prints the proofs and
 * judges them as a whole. BalanceCommand turns exceptions into messages around Run, which picks
 * the stages and has them proved in this process or by forked workers. Each proof travels as one
 * JSON object, also when no worker is involved, so the judging and the printing read a single
 * form. A worker gets one stage number at a time through a pipe and answers with one line.
 * BalanceFailures needs the proofs of all stages together, because it compares each with its
 * neighbours.
 */
#include "app/balance_cli.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fmt/format.h>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <vector>

#include "app/balance_search.h"
#include "app/battle_runner.h"
#include "data/content_error.h"
#include "data/game_data_base.h"
#include "engine/kv_store.h"

namespace {

using nlohmann::json;

// Starts as an explicit array so that an empty deck is written as [] and not as null.
json DeckJson(const std::vector<BattleDeckEntry>& deck) {
    json out = json::array();
    for (const BattleDeckEntry& e : deck) out.push_back({{"idx", e.idx}, {"position", {{"x", e.x}, {"y", e.y}}}});
    return out;
}

// The reverse of DeckJson; a missing key throws json::exception, as it does in the other readers
// here.
std::vector<BattleDeckEntry> DeckFromJson(const json& j) {
    std::vector<BattleDeckEntry> deck;
    for (const json& e : j) deck.push_back({e.at("idx").get<int32_t>(), e.at("position").at("x").get<float>(),
                                            e.at("position").at("y").get<float>()});
    return deck;
}

// The unit count is written for readers of the output only; ArmyFromJson leaves it out, since the
// deck gives it.
json ArmyJson(const ProvenArmy& a) {
    return {{"deck", DeckJson(a.deck)}, {"cost", a.cost},           {"units", a.deck.size()},
            {"result", a.result},       {"frames", a.frames},       {"margin", a.margin},
            {"enemyShare", a.enemyShare}};
}

ProvenArmy ArmyFromJson(const json& j) {
    ProvenArmy a;
    a.deck = DeckFromJson(j.at("deck"));
    a.cost = j.at("cost");
    a.result = j.at("result");
    a.frames = j.at("frames");
    a.margin = j.at("margin");
    a.enemyShare = j.at("enemyShare");
    return a;
}

// One stage's line of the proof. "deck" and "statChoices" are in the formats of simulate's
// --deck and --stat-choices files.
json ProofJson(const StageProof& p) {
    // Each choice becomes a two-element array, so row 3 with option 1 is written as [3,1], and
    // ProofFromJson reads it back by position.
    json choices = json::array();
    for (const auto& [row, option] : p.statChoices) choices.push_back({row, option});
    // The best army's keys lie at the top level of the proof, beside the stage, while the lean and
    // spam armies are nested objects. ProofFromJson depends on this when it hands the whole object
    // to ArmyFromJson. A key added here must be added there too if the judging or the table needs
    // it.
    json j = ArmyJson(p.best);
    j["stage"] = p.stage;
    j["highestStage"] = p.highestStage;
    j["seed"] = p.seed;
    j["statChoices"] = choices;
    j["limits"] = {{"columns", p.limits.columns}, {"provisions", p.limits.budget}, {"perUnit", p.limits.cap}};
    j["enemies"] = {{"units", p.enemyCount}, {"cost", p.enemyCost}};
    j["lean"] = ArmyJson(p.lean);
    j["difficulty"] = p.difficulty;
    j["spam"] = ArmyJson(p.spam);
    j["battles"] = p.battles;
    j["seconds"] = p.seconds;
    return j;
}

StageProof ProofFromJson(const json& j) {
    StageProof p;
    p.best = ArmyFromJson(j);
    p.stage = j.at("stage");
    p.highestStage = j.at("highestStage");
    p.seed = j.at("seed");
    for (const json& c : j.at("statChoices")) p.statChoices.emplace_back(c.at(0).get<int32_t>(), c.at(1).get<int32_t>());
    p.limits.columns = j.at("limits").at("columns");
    p.limits.budget = j.at("limits").at("provisions");
    p.limits.cap = j.at("limits").at("perUnit");
    p.enemyCount = j.at("enemies").at("units");
    p.enemyCost = j.at("enemies").at("cost");
    p.lean = ArmyFromJson(j.at("lean"));
    p.difficulty = j.at("difficulty");
    p.spam = ArmyFromJson(j.at("spam"));
    p.battles = j.at("battles");
    p.seconds = j.at("seconds");
    return p;
}

// "1-20,35,90-100" in stage order, each once.
std::vector<int32_t> ParseStages(const std::string& spec, int32_t last) {
    // The set gives the order and drops repeats: "3,1-3" becomes 1, 2, 3. RunWorkers counts
    // answers by stage and relies on there being no duplicates.
    std::set<int32_t> out;
    size_t pos = 0;
    // The position may equal the size, so a trailing comma or an empty text still yields an empty
    // part, which number refuses.
    while (pos <= spec.size()) {
        size_t comma = spec.find(',', pos);
        std::string part = spec.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
        auto number = [&](const std::string& text) {
            size_t used = 0;
            long v = 0;
            try {
                v = std::stol(text, &used);
            } catch (const std::exception&) {
                used = 0;
            }
            // The whole text must be used up, so "5x" is refused. A number too large for long
            // makes stol throw, which leaves used at 0 and ends in the same message.
            if (used != text.size() || text.empty())
                throw BattleRunError(fmt::format("balance: --stages: \"{}\" is not a stage number or range", part));
            if (v < 1 || v > last)
                throw BattleRunError(fmt::format("balance: --stages: stage {} does not exist; the content has stages 1 to {}", v, last));
            return static_cast<int32_t>(v);
        };
        // The search skips the first character, so "-5" is taken as the number -5 and reported as
        // a stage that does not exist, while "3-7" splits into 3 and 7.
        size_t dash = part.find('-', 1);
        if (dash == std::string::npos) {
            out.insert(number(part));
        } else {
            int32_t a = number(part.substr(0, dash)), b = number(part.substr(dash + 1));
            if (a > b) throw BattleRunError(fmt::format("balance: --stages: the range {} runs backwards", part));
            for (int32_t s = a; s <= b; ++s) out.insert(s);
        }
        if (comma == std::string::npos) break;
        pos = comma + 1;
    }
    return {out.begin(), out.end()};
}

// dump without an indent puts no line breaks in its output and escapes those inside strings, so
// the newline added here is the only one and can mark the end of a message.
std::string Line(const StageProof& p) {
    return ProofJson(p).dump() + "\n";
}

// A pipe may accept only part of the text, so writing goes on from where it stopped. A signal only
// causes a retry; other errors give false.
bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// A worker reads stage numbers, one a line, and answers each with its proof line (or an error).
[[noreturn]] void WorkerMain(int commands, int results, const BalanceOptions& o) {
    std::string pending;
    std::optional<BattleRunner> runner;
    // A runner that cannot be built does not end the worker: the message is kept and sent as the
    // answer to each stage asked for, so the parent learns the reason.
    std::string startError;
    try {
        runner.emplace(o.contentDir, "balance");
    } catch (const std::exception& e) {
        startError = e.what();
    }
    char buffer[256];
    for (;;) {
        // Complete lines already received are handled before more is read, as a read may bring
        // half a line or several.
        size_t nl = pending.find('\n');
        if (nl == std::string::npos) {
            ssize_t n = ::read(commands, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            // End of input means that the parent has closed its end: there are no more stages.
            if (n <= 0) break;
            pending.append(buffer, static_cast<size_t>(n));
            continue;
        }
        int32_t stage = std::atoi(pending.substr(0, nl).c_str());
        pending.erase(0, nl + 1);
        std::string line;
        try {
            if (!runner) throw BattleRunError(startError);
            line = Line(ProveStage(*runner, stage, o.seed));
        } catch (const std::exception& e) {
            // The error line carries the stage as well, since the parent files each answer under
            // that key and takes a line without it for a failure.
            line = json{{"stage", stage}, {"error", e.what()}}.dump() + "\n";
        }
        if (!WriteAll(results, line)) break;
    }
    // _exit skips the exit handlers and stream buffers inherited from the parent by fork, which
    // would otherwise run or be flushed a second time.
    _exit(0);
}

// The parent's view of one child. A descriptor of -1 is closed, pending holds the start of a line
// not yet complete, and busy is true while a stage has been sent but not answered.
struct Worker {
    pid_t pid = -1;
    int commands = -1;  // we write stage numbers here
    int results = -1;   // and read proof lines here
    std::string pending;
    bool busy = false;
};

// Runs the stages over `jobs` worker processes (the battle code keeps process-wide state, so each
// worker has a process of its own) and returns the proof lines by stage.
std::map<int32_t, json> RunWorkers(const std::vector<int32_t>& stages, const BalanceOptions& o) {
    std::map<int32_t, json> done;
    // No more workers than stages: 8 jobs for 3 stages start 3.
    int jobs = std::max(1, std::min<int>(o.jobs, static_cast<int>(stages.size())));
    std::vector<Worker> workers(static_cast<size_t>(jobs));
    // With the signal ignored, writing to a worker that has died fails with an error instead of
    // ending this process. Workers inherit the setting through fork.
    std::signal(SIGPIPE, SIG_IGN);
    for (Worker& w : workers) {
        int toWorker[2], fromWorker[2];
        if (::pipe(toWorker) != 0 || ::pipe(fromWorker) != 0)
            throw BattleRunError(std::string("balance: cannot make a pipe: ") + std::strerror(errno));
        pid_t pid = ::fork();
        if (pid < 0) throw BattleRunError(std::string("balance: cannot start a worker: ") + std::strerror(errno));
        if (pid == 0) {
            ::close(toWorker[1]);
            ::close(fromWorker[0]);
            // The child also holds copies of the pipe ends of workers started before it. Were they
            // left open, an earlier worker would not see the end of its input when the parent
            // closes its own copy.
            for (const Worker& other : workers)
                if (&other != &w && other.pid > 0) {
                    ::close(other.commands);
                    ::close(other.results);
                }
            // This call does not return, so the child never reaches the parent's code below.
            WorkerMain(toWorker[0], fromWorker[1], o);
        }
        ::close(toWorker[0]);
        ::close(fromWorker[1]);
        w.pid = pid;
        w.commands = toWorker[1];
        w.results = fromWorker[0];
    }
    size_t next = 0;
    // Hands out one stage at a time, so a worker with quick stages takes more of them. Once none
    // are left, closing the command pipe tells the worker to end.
    auto feed = [&](Worker& w) {
        if (next < stages.size()) {
            WriteAll(w.commands, std::to_string(stages[next++]) + "\n");
            w.busy = true;
        } else if (w.commands >= 0) {
            ::close(w.commands);
            w.commands = -1;
        }
    };
    for (Worker& w : workers) feed(w);
    std::string failure;
    // Error lines count as answers too, so the loop ends when each stage has an entry or when
    // something has failed.
    while (done.size() < stages.size() && failure.empty()) {
        std::vector<pollfd> fds;
        std::vector<Worker*> owners;
        for (Worker& w : workers)
            if (w.results >= 0) {
                fds.push_back({w.results, POLLIN, 0});
                owners.push_back(&w);
            }
        if (fds.empty()) break;
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            failure = std::string("balance: waiting for the workers failed: ") + std::strerror(errno);
            break;
        }
        for (size_t i = 0; i < fds.size(); ++i) {
            // A hang-up must lead to a read as well: the read that returns 0 is what shows that
            // the worker has ended.
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            Worker& w = *owners[i];
            char buffer[65536];
            ssize_t n = ::read(w.results, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                ::close(w.results);
                w.results = -1;
                // An idle worker that ends is expected, as its command pipe was closed; one that
                // still owes an answer is a failure.
                if (w.busy) failure = fmt::format("balance: worker {} stopped before it answered", w.pid);
                continue;
            }
            w.pending.append(buffer, static_cast<size_t>(n));
            // One read can hold several lines or stop within one; what follows the last newline
            // stays in pending for the next read.
            for (size_t nl; (nl = w.pending.find('\n')) != std::string::npos;) {
                json line = json::parse(w.pending.substr(0, nl), nullptr, false);
                w.pending.erase(0, nl + 1);
                if (line.is_discarded() || !line.contains("stage")) {
                    failure = fmt::format("balance: worker {} sent a line that is not a proof", w.pid);
                    break;
                }
                w.busy = false;
                done[line.at("stage").get<int32_t>()] = line;
                feed(w);
            }
        }
    }
    // Closing the pipes lets idle workers end by themselves. After a failure a worker may be in
    // the middle of a proof, so it is also told to stop. Each child is waited for before the
    // failure is thrown, so none is left behind.
    for (Worker& w : workers) {
        if (w.commands >= 0) ::close(w.commands);
        if (w.results >= 0) ::close(w.results);
        if (!failure.empty()) ::kill(w.pid, SIGTERM);
        int status = 0;
        while (::waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    if (!failure.empty()) throw BattleRunError(failure);
    return done;
}

// Takes a share, not a percentage: 0.256 gives "26%".
std::string Percent(double v) { return fmt::format("{:.0f}%", v * 100); }

int Run(const BalanceOptions& o, std::ostream& out, std::ostream& err) {
    if (o.jobs < 1) throw BattleRunError(fmt::format("balance: --jobs must be 1 or more, not {}", o.jobs));
    auto start = std::chrono::steady_clock::now();
    int32_t last = 0;
    {
        // Opened only to learn the last stage number, and destroyed at the end of the block,
        // before any worker is forked.
        BattleRunner probe(o.contentDir, "balance");
        last = probe.tables().GetLastStageNum();
    }
    if (last < 1) throw BattleRunError("balance: the content has no stages");
    std::vector<int32_t> stages;
    if (o.sample) {
        // With 25 stages the sample is 1, 10, 20 and 25. It never holds three stages in a row, so
        // the spike check, which needs both neighbours, finds nothing in a sample.
        std::set<int32_t> s{1, last};
        for (int32_t k = 10; k <= last; k += 10) s.insert(k);
        stages.assign(s.begin(), s.end());
    } else {
        stages = ParseStages(o.stages.empty() ? fmt::format("1-{}", last) : o.stages, last);
    }
    if (o.sample && !o.stages.empty()) throw BattleRunError("balance: give --stages or --sample, not both");

    std::map<int32_t, json> lines;
    // With one job the stages run in this process. An exception from ProveStage then ends the
    // whole run, whereas a worker turns it into an error line for that stage.
    if (o.jobs == 1) {
        BattleRunner runner(o.contentDir, "balance");
        for (int32_t s : stages) lines[s] = ProofJson(ProveStage(runner, s, o.seed));
    } else {
        lines = RunWorkers(stages, o);
    }

    std::vector<std::string> failures;
    std::map<int32_t, StageProof> proofs;
    for (int32_t s : stages) {
        const json& line = lines.at(s);
        // A stage that ended in an error gets no entry in proofs, so its neighbours are not
        // checked for spikes either.
        if (line.contains("error")) {
            failures.push_back(fmt::format("stage {}: {}", s, line.at("error").get<std::string>()));
            continue;
        }
        proofs[s] = ProofFromJson(line);
    }
    std::vector<int32_t> spikes;
    for (std::string& f : BalanceFailures(proofs, &spikes)) failures.push_back(std::move(f));
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    int battles = 0;
    for (const auto& [s, p] : proofs) battles += p.battles;

    if (o.json) {
        json doc;
        doc["spikeMargin"] = kSpikeMargin;
        doc["spamLosesFrom"] = kSpamLosesFrom;
        doc["seed"] = o.seed;
        doc["jobs"] = o.jobs;
        doc["seconds"] = seconds;
        doc["battles"] = battles;
        doc["stages"] = json::array();
        // The lines go out as they were received, error lines included, in stage order and not in
        // the order the workers finished.
        for (int32_t s : stages) doc["stages"].push_back(lines.at(s));
        doc["failures"] = failures;
        doc["ok"] = failures.empty();
        out << doc.dump(1) << "\n";
    } else {
        out << fmt::format("{:>5} {:>4} {:>4} {:>6} | {:>5} {:>5} {:>6} {:>6} | {:>5} {:>5} | {:>5} {:>6} | {:>5} {:>5}\n",
                           "stage", "H", "cols", "budget", "cost", "units", "margin", "frames", "lean", "need", "spam",
                           "result", "foes", "cost");
        for (int32_t s : stages) {
            auto it = proofs.find(s);
            if (it == proofs.end()) {
                out << fmt::format("{:>5} error\n", s);
                continue;
            }
            // Without a win the margin column shows the result instead, and the lean cost and the
            // need show "-".
            const StageProof& p = it->second;
            out << fmt::format(
                "{:>5} {:>4} {:>4} {:>6} | {:>5} {:>5} {:>6} {:>6} | {:>5} {:>5} | {:>5} {:>6} | {:>5} {:>5}{}\n", s,
                p.highestStage, p.limits.columns, p.limits.budget, p.best.cost, p.best.deck.size(),
                p.won() ? Percent(p.best.margin) : p.best.result, p.best.frames, p.won() ? std::to_string(p.lean.cost) : "-",
                p.won() ? Percent(p.difficulty) : "-", p.spam.cost, p.spam.result, p.enemyCount, p.enemyCost,
                std::find(spikes.begin(), spikes.end(), s) != spikes.end() ? "  spike" : "");
        }
        out << fmt::format(
            "{} stage(s), {} battle(s) in {:.1f} s with {} job(s); seed {}; need = the cheapest win's share of the "
            "provisions; spike margin {} over both neighbours; the cheapest units must lose from stage {}\n",
            stages.size(), battles, seconds, o.jobs, o.seed, Percent(kSpikeMargin), kSpamLosesFrom);
        if (failures.empty()) out << "balance OK\n";
    }
    // Failures go to the error stream in both output forms, so standard output stays valid JSON
    // with --json. The return value becomes the command's result: 1 if there is at least one
    // failure.
    for (const std::string& f : failures) err << "balance: " << f << "\n";
    return failures.empty() ? 0 : 1;
}

}  // namespace

// Checks each stage for three separate failures, so one stage can be listed more than once. The
// spikes pointer may be null; otherwise it receives the stages with a spike, which the table
// marks.
std::vector<std::string> BalanceFailures(const std::map<int32_t, StageProof>& proofs, std::vector<int32_t>* spikes) {
    std::vector<std::string> failures;
    for (const auto& [s, p] : proofs) {
        if (!p.won()) failures.push_back(fmt::format("stage {}: no winning army found", s));
        if (s >= kSpamLosesFrom && p.spam.result == "win")
            failures.push_back(fmt::format("stage {}: the army of the cheapest units wins it", s));
        auto before = proofs.find(s - 1), after = proofs.find(s + 1);
        // The first and last stages, and those next to a stage that was not run or failed, have no
        // pair of neighbours to compare with.
        if (before == proofs.end() || after == proofs.end()) continue;
        // The harder neighbour sets the bar: with neighbours at 40% and 50%, a stage is a spike
        // only above 50% plus kSpikeMargin. A steady climb in small steps is therefore not
        // reported.
        if (p.difficulty > std::max(before->second.difficulty, after->second.difficulty) + kSpikeMargin) {
            if (spikes) spikes->push_back(s);
            failures.push_back(fmt::format("stage {}: difficulty {} spikes over stage {} ({}) and stage {} ({})", s,
                                           Percent(p.difficulty), s - 1, Percent(before->second.difficulty), s + 1,
                                           Percent(after->second.difficulty)));
        }
    }
    return failures;
}

// Returns 1 both when the run could not be completed and when it found failures; the messages tell
// them apart. Exceptions of types not listed here pass on to the caller.
int BalanceCommand(const BalanceOptions& options, std::ostream& out, std::ostream& err) {
    try {
        return Run(options, out, err);
    } catch (const BattleRunError& e) {
        err << e.what() << '\n';
    } catch (const ContentError& e) {
        err << e.what() << '\n';
    } catch (const engine::KvStoreError& e) {
        err << "balance: temporary store: " << e.what() << '\n';
    } catch (const json::exception& e) {
        // Reached when a line is valid JSON with a stage but lacks a key of the proof or holds a
        // value of the wrong kind.
        err << "balance: a worker's answer could not be read: " << e.what() << '\n';
    }
    return 1;
}

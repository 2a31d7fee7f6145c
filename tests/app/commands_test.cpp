// What a new developer reads first: each command's --help, where its files go, and ./dev on a machine without sudo.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Output {
    // Stays -1 when the shell could not be started or was ended by a signal, a value no exit code
    // can equal.
    int code = -1;
    std::string text;  // standard output and error together
};

// Reads the pipe to its end before pclose waits for the process, so long output cannot block it.
// The added 2>&1 binds to the last command of the string: after "cd x && y" it covers y, and after
// "y > file" the errors go into the file as well.
Output Shell(const std::string& cmd) {
    Output out;
    FILE* p = popen((cmd + " 2>&1").c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.text.append(buf, n);
    int status = pclose(p);
    out.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

// The command is not quoted, so the shell splits "records decode" into a command and its
// subcommand.
Output Help(const std::string& command) { return Shell(std::string(FL_BINARY) + " " + command + " --help"); }

}  // namespace

TEST(CommandHelp, EveryCommandListsTheSharedOptionsItAccepts) {
    for (const char* command :
         {"simulate", "balance", "unit-stats", "records", "records decode", "records encode", "records dump", "content",
          "content check", "screenshot", "script"}) {
        Output help = Help(command);
        EXPECT_EQ(help.code, 0) << command;
        for (const char* option : {"--content", "--data-dir", "--seed"})
            EXPECT_NE(help.text.find(option), std::string::npos) << command << " --help leaves out " << option;
    }
    // And they are taken after the command as before it.
    Output after = Shell(std::string(FL_BINARY) + " content check --content " FL_SOURCE_DIR "/content");
    EXPECT_EQ(after.code, 0) << after.text;
}

TEST(CommandHelp, SimulateShowsItsDeckAsRequiredAndSaysSoWhenItIsMissing) {
    Output help = Help("simulate");
    EXPECT_NE(help.text.find("--deck TEXT REQUIRED"), std::string::npos) << help.text;
    Output missing = Shell(std::string(FL_BINARY) + " simulate --stage 1");
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.text.find("--deck FILE is required"), std::string::npos) << missing.text;
}

TEST(CommandHelp, ScriptListsEveryStepAndWhatTheEndOfAScriptDoes) {
    // The quotes are part of the search text below: "tap" with its closing quote is not satisfied
    // by the help for "tapAt".
    Output help = Help("script");
    for (const char* step : {"\"frames\"", "\"press\"", "\"move\"", "\"release\"", "\"tap\"", "\"pressRelease\"",
                             "\"drag\"", "\"tapAt\"", "\"click\"", "\"key\"", "\"keyDown\"", "\"keyUp\"", "\"text\"",
                             "\"touchDown\"", "\"touchMove\"", "\"touchUp\"", "\"background\"", "\"screenshot\"",
                             "\"dump\"", "\"quit\"", "World"})
        EXPECT_NE(help.text.find(step), std::string::npos) << "script --help leaves out " << step;
    EXPECT_NE(help.text.find("every record is saved"), std::string::npos) << help.text;
}

// ./dev run by someone who is not root on a machine without sudo, with a package missing.
TEST(DevScript, WithoutSudoItPrintsTheOneInstallCommandToRun) {
    fs::path bin = fs::temp_directory_path() / ("fl-dev-" + std::to_string(::getpid()));
    fs::remove_all(bin);
    fs::create_directories(bin);
    // Writes an executable shell script that takes the place of a tool. The stream closes at the
    // end of its statement, so the script is whole before it can be run.
    auto stub = [&](const std::string& name, const std::string& body) {
        std::ofstream(bin / name) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(bin / name, fs::perms::owner_all);
    };
    // Answers 1000 whatever the arguments, so the caller looks like a user other than root.
    stub("id", "echo 1000");
    stub("dpkg-query", "exit 1");  // nothing is installed
    // PATH will hold this folder alone, so sudo cannot be found by name, and the tools linked here
    // are the real ones the script can still reach. Bash is started by its full path for the same
    // reason.
    for (const char* tool : {"dirname", "grep", "cat"}) fs::create_symlink("/usr/bin/" + std::string(tool), bin / tool);
    Output out = Shell("env PATH=" + bin.string() + " /bin/bash " FL_SOURCE_DIR "/dev build");
    fs::remove_all(bin);
    EXPECT_EQ(out.code, 1) << out.text;
    EXPECT_NE(out.text.find("no sudo"), std::string::npos) << out.text;
    EXPECT_NE(out.text.find("apt-get install -y --no-install-recommends build-essential cmake"), std::string::npos)
        << out.text;
}

TEST(ScreenshotCommand, AnySceneIsWrittenWhereTheCommandRunsNotInTheDataFolder) {
    fs::path dir = fs::temp_directory_path() / ("fl-shot-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "run");
    for (const char* scene : {"Main", "Placeholder"}) {
        std::string name = std::string(scene) + ".png";
        // The cd happens in the shell that popen starts, so the test's own working folder stays as
        // it was. The relative --out name must resolve against run, while data is a separate
        // folder beside it.
        Output out = Shell("cd " + (dir / "run").string() + " && " FL_BINARY " screenshot --scene " + scene + " --out " +
                           name + " --data-dir " + (dir / "data").string());
        EXPECT_EQ(out.code, 0) << out.text;
        EXPECT_TRUE(fs::exists(dir / "run" / name)) << scene;
        EXPECT_FALSE(fs::exists(dir / "data" / name)) << scene;
    }
    fs::remove_all(dir);
}

// The process ends as soon as the result is out: the output must be whole, through a pipe as
// into a file, and the run's temporary store gone.
TEST(SimulateCommand, EndsWithTheWholeResultPrintedAndNothingLeftInTheTemporaryFolder) {
    fs::path tmp = fs::temp_directory_path() / ("fl-sim-" + std::to_string(::getpid()));
    fs::remove_all(tmp);
    fs::create_directories(tmp);
    // TMPDIR is set for the child alone and points at this test's own folder, so whatever the run
    // leaves there is caught by the check for an empty folder.
    const std::string run = "env TMPDIR=" + tmp.string() + " " FL_BINARY " --content " FL_SOURCE_DIR
                            "/tests/fixtures/battles/content --seed 7 simulate --stage 1 --deck " FL_SOURCE_DIR
                            "/tests/fixtures/battles/decks/stage01.json";
    const fs::path file = tmp / "out.txt";
    struct Case {
        const char* options;
        bool trace, toFile;
    };
    for (const Case& c : {Case{"", false, false}, Case{" --trace", true, false}, Case{" --max-frames 1", false, false},
                          Case{" --trace", true, true}}) {
        Output out = Shell(run + c.options + (c.toFile ? " > " + file.string() : ""));
        std::string text = out.text;
        // With the redirection both streams land in the file and the pipe stays empty. The file
        // lies in the watched folder, so it is removed before the emptiness check.
        if (c.toFile) {
            std::ifstream in(file);
            text.assign(std::istreambuf_iterator<char>(in), {});
            fs::remove(file);
        }
        EXPECT_EQ(out.code, 0) << c.options << out.text;
        ASSERT_GE(text.size(), 2u) << c.options;
        // A result cut short would lose its closing brace and line break. With --trace the frame
        // lines come first, so the text must open with one and still hold the result.
        EXPECT_EQ(text.substr(text.size() - 2), "}\n") << c.options;
        EXPECT_NE(text.rfind("{\"result\":"), std::string::npos) << c.options;
        if (c.trace) {
            EXPECT_EQ(text.find("{\"frame\":"), 0u) << c.options;
        }
        EXPECT_TRUE(fs::is_empty(tmp)) << c.options << ": the run left its temporary folder behind";
    }
    fs::remove_all(tmp);
}

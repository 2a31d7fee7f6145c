// Generated looks on the battlefield: the attack's frames put the strike pose on the hit frame
// whatever the template's timing, and every shipped roster row has its look.
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "battle/unit_looks.h"
#include "data/content_loader.h"
#include "data/content_paths.h"
#include "engine/application.h"
#include "unit_scene.h"

namespace {

// Each name occurs once, so a frame's name gives its pose number: 0 to 2 are wind-up, 3 ("S") is
// the strike, and 4 to 6 are recovery. Reordering or repeating a name would break the index
// comparisons and the strike index of 3 used below.
const std::vector<std::string> kPoses = {"w0", "w1", "w2", "S", "f", "r0", "r1"};

// Builds a look with known sprite names for each idx. The names are the same for all units, so a
// test can tell from the sprite which state is showing, but not which unit it came from. Fields
// left unset keep the defaults of GeneratedUnitLook.
UnitLookTable TableFor(std::initializer_list<int> idxs) {
    UnitLookTable table;
    for (int idx : idxs) {
        GeneratedUnitLook look;
        look.idx = idx;
        look.idle.frames = {"idle"};
        look.move.frames = {"m0", "m1"};
        look.attack.frames = kPoses;
        look.attack.strike = 3;
        look.die.frames = {"d0", "d1", "d2"};
        look.projectileFrames = {"missile"};
        table.units.push_back(look);
    }
    return table;
}

}  // namespace

TEST(AttackFrames, TheStrikePoseFallsOnTheHitFrameAndNowhereElse) {
    struct Case {
        // The pairs include the edges: {0, 4} strikes at once with no wind-up, {11, 12} strikes on
        // the last frame with no recovery, and {1, 2} leaves a single frame for three wind-up
        // poses.
        int throwFrame, endFrame;
    } cases[] = {{8, 12}, {14, 24}, {5, 9}, {0, 4}, {11, 12}, {1, 2}, {9, 14}};
    for (const Case& c : cases) {
        std::vector<std::string> frames = AttackFrames(kPoses, 3, c.throwFrame, c.endFrame);
        // There is one sprite name per frame of the attack. The check has to stop the test on a
        // mismatch, because the loop below indexes up to endFrame.
        ASSERT_EQ(static_cast<int>(frames.size()), c.endFrame);
        for (int f = 0; f < c.endFrame; ++f) {
            // Turns the sprite name back into its pose number. For {8, 12}, frames 0 to 7 must
            // give 0 to 2, frame 8 must give 3, and frames 9 to 11 must give 4 or more.
            auto pose = std::find(kPoses.begin(), kPoses.end(), frames[static_cast<size_t>(f)]) - kPoses.begin();
            if (f == c.throwFrame) {
                EXPECT_EQ(pose, 3) << c.throwFrame << "/" << c.endFrame;
            } else if (f < c.throwFrame) {
                EXPECT_LT(pose, 3) << "wind-up before the hit, frame " << f;
            } else {
                EXPECT_GT(pose, 3) << "recovery after the hit, frame " << f;
            }
            if (f > 0) {
                auto prev = std::find(kPoses.begin(), kPoses.end(), frames[static_cast<size_t>(f - 1)]) - kPoses.begin();
                // Equal neighbours are allowed because a pose is held when there are more frames
                // than poses: eight wind-up frames share three poses in {8, 12}.
                EXPECT_LE(prev, pose) << "poses run forwards";
            }
        }
        // The wind-up starts from its first pose even when it is cut short, so {1, 2} shows "w0"
        // and then "S". With the hit on frame 0 there is nothing to wind up, and the strike comes
        // first.
        EXPECT_EQ(frames.front(), c.throwFrame == 0 ? "S" : "w0");
    }
}

class GeneratedLooks : public UnitScene {};

TEST_F(GeneratedLooks, TheStrikePoseShowsOnTheFrameTheBlowLands) {
    // Non-default timing for a melee unit and a thrower.
    UnitTemplateData melee;
    melee.idx = 1;
    melee.attackThrowDamageFrame = 5;
    melee.attackEndFrame = 9;
    UnitTemplateData thrower = Ranged(3);
    thrower.attackThrowDamageFrame = 13;
    thrower.attackEndFrame = 20;
    // Row 2 gets a look but no template in the list passed to BuildUnitTemplates; only rows 1 and
    // 3 bring their own attack timing.
    db->unitDatas = {Row(1), Row(2), Row(3)};
    // Index 2 is the third entry, Row(3). It is made a ranged unit so that its hit is seen as a
    // projectile throw instead of a blow.
    db->unitDatas[2].attackType = UnitDistanceType::Distance;
    db->unitDatas[2].range = 6;
    UnitLookTable table = TableFor({1, 2, 3});
    BuildUnitTemplates(*db, {melee, thrower}, &table);

    BaseUnit* a = Spawn(1, 20, 20, true);
    BaseUnit* t = Spawn(3, 20, 21, true);
    Freeze(Spawn(2, 20.5f, 20, false));
    Freeze(Spawn(2, 21, 21, false));
    InitAll();
    // Keyed by frame number, so that the frame stored in an event looks up the sprite that was
    // showing once that same frame had run.
    std::map<int64_t, std::string> shownA, shownT;
    // Forty frames are twice the thrower's attack of 20 frames, which leaves time for its throw on
    // attack frame 13.
    for (int i = 0; i < 40; ++i) {
        Frame();
        shownA[FrameNow()] = a->spriteRenderer->sprite;
        shownT[FrameNow()] = t->spriteRenderer->sprite;
    }
    auto blows = EventsOf("blow", a, "thrower");
    ASSERT_FALSE(blows.empty());
    EXPECT_EQ(shownA[blows.front().frame], "S");
    // With the hit on frame 5 of 9, the three wind-up poses fill frames 0 to 4 and the three
    // recovery poses frames 6 to 8. The neighbours of the strike are therefore exactly "w2" and
    // "f"; a sprite one frame early or late fails here.
    EXPECT_EQ(shownA[blows.front().frame - 1], "w2");
    EXPECT_EQ(shownA[blows.front().frame + 1], "f");
    auto throws = EventsOf("projectileThrow", t);
    ASSERT_FALSE(throws.empty());
    EXPECT_EQ(shownT[throws.front().frame], "S");
    EXPECT_NE(shownT[throws.front().frame - 1], "S");
    // The template's own drawing: the generated size, pivot and missile.
    EXPECT_EQ(t->projectileObj->gameObject()->GetComponent<engine::SpriteRenderer>()->sprite, "missile");
}

TEST_F(GeneratedLooks, ATemplatesOwnAnimationsWinAndARowWithoutALookKeepsItsBox) {
    UnitTemplateData own;
    own.idx = 1;
    // Only the Attack state is given, so the test covers a merge state by state: Attack comes from
    // the template, while Move still comes from the generated look.
    own.animations.push_back({"Attack", engine::AnimationStateDef{{"mine"}, 12, false}});
    db->unitDatas = {Row(1), Row(5)};
    // Row 5 is left out of the table and has no template either, so nothing supplies a sprite for
    // it.
    UnitLookTable table = TableFor({1});
    BuildUnitTemplates(*db, {own}, &table);
    BaseUnit* u = Spawn(1, 20, 20, true);
    u->anim->Play("Attack");
    EXPECT_EQ(u->spriteRenderer->sprite, "mine");
    u->anim->Play("Move");
    EXPECT_EQ(u->spriteRenderer->sprite, "m0");
    BaseUnit* plain = Spawn(5, 21, 20, true);
    plain->anim->Play("Idle");
    EXPECT_EQ(plain->spriteRenderer->sprite, "unit_5");  // no image: the labelled box
}

// The content's own image wins over the generated look, units sharing an image each see it, and
// an image put into the content between two builds is found by the second.
TEST_F(GeneratedLooks, AContentImageWinsFromTheBuildThatFindsIt) {
    // The content path is shared by the whole process, so it is kept here and put back at the end
    // for the tests that run later.
    const std::string savedContent = engine::Application::contentPath();
    // The process id in the folder name keeps test processes running at the same time out of each
    // other's files.
    const std::filesystem::path content = std::filesystem::temp_directory_path() /
                                          ("frontline-looks-content-" + std::to_string(::getpid()));
    std::filesystem::create_directories(content / "sprites");
    engine::Application::SetContentPath(content.string());
    UnitTemplateData a, b, c;
    a.idx = 1;
    b.idx = 2;
    c.idx = 3;
    // Units 1 and 2 name the same image and unit 3 names none, so one file must change exactly two
    // of the three results.
    a.drawing.sprite = b.drawing.sprite = "shared";
    db->unitDatas = {Row(1), Row(2), Row(3)};
    UnitLookTable table = TableFor({1, 2, 3});
    // Spawns new units on each call, so the second list comes from units made after the second
    // build. They stand at y 19, 20 and 21.
    auto shown = [&] {
        std::vector<std::string> out;
        for (int idx : {1, 2, 3}) {
            BaseUnit* u = Spawn(idx, 20, 18.0f + static_cast<float>(idx), true);
            u->anim->Play("Idle");
            out.push_back(u->spriteRenderer->sprite);
        }
        return out;
    };
    BuildUnitTemplates(*db, {a, b, c}, &table);
    // A named image that is not on disk does not count: the generated "idle" is used for units 1
    // and 2 as well.
    EXPECT_EQ(shown(), (std::vector<std::string>{"idle", "idle", "idle"}));
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // next build looks for it. Its three bytes are not a real picture; the file's presence is what
    // the result depends on.
    std::ofstream(content / "sprites" / "shared.png") << "png";
    BuildUnitTemplates(*db, {a, b, c}, &table);
    EXPECT_EQ(shown(), (std::vector<std::string>{"shared", "shared", "idle"}));
    // The checks above are EXPECTs, which do not leave the test when they fail, so the path is
    // still restored and the folder removed after a mismatch.
    engine::Application::SetContentPath(savedContent);
    std::filesystem::remove_all(content);
}

TEST_F(GeneratedLooks, EveryShippedRosterRowHasALookAndAnIcon) {
    ContentAssets assets = LoadContentAssets(ContentDir());
    AssignContent(*db, assets);
    db->Load();
    const UnitLookTable& table = GeneratedUnitLooks();
    ASSERT_FALSE(table.units.empty()) << "no generated looks under " << engine::Application::generatedAssetsPath();
    for (const BaseUnitData& row : db->unitDatas) {
        const GeneratedUnitLook* look = table.Find(row.idx);
        // Must stop the test when the look is missing, since the pointer is dereferenced right
        // below.
        ASSERT_NE(look, nullptr) << "unit " << row.idx;
        for (const GeneratedStateLook* s : {&look->idle, &look->move, &look->attack, &look->die}) {
            ASSERT_FALSE(s->frames.empty()) << row.idx;
            for (const std::string& f : s->frames)
                EXPECT_FALSE(engine::Application::FindAsset("sprites/" + f + ".png").empty()) << f;
        }
        EXPECT_FALSE(engine::Application::FindAsset("sprites/icons/units/" + std::to_string(row.idx) + ".png").empty())
            << "icon of " << row.idx;
        // Compares two truths, so it fails both ways: a melee row whose look has projectile
        // frames, and a row of another attack type whose look has none.
        EXPECT_EQ(look->projectileFrames.empty(), row.attackType == UnitDistanceType::Melee) << row.idx;
    }
}

namespace {

// Every field of every look, as one text to compare.
std::string Describe(const UnitLookTable& table) {
    std::ostringstream out;
    // Every name ends in a comma and every list in a semicolon, so {"a", "b"} becomes "a,b,;" and
    // an empty list ";". A name that moved from one list to the next therefore changes the text.
    auto names = [&](const std::vector<std::string>& list) {
        for (const std::string& n : list) out << n << ",";
        out << ";";
    };
    auto state = [&](const GeneratedStateLook& s) {
        names(s.frames);
        out << s.fps << "/" << s.loop << "/" << s.strike << ";";
    };
    for (const GeneratedUnitLook& u : table.units) {
        out << u.idx << ":" << u.size.x << "," << u.size.y << ":" << u.pivot.x << "," << u.pivot.y << ":";
        state(u.idle);
        state(u.move);
        state(u.attack);
        state(u.die);
        names(u.projectileFrames);
        out << u.projectileFps << ":" << u.projectileSize.x << "," << u.projectileSize.y << ":";
        names(u.explosionFrames);
        out << u.explosionSize.x << "," << u.explosionSize.y << "\n";
    }
    return out.str();
}

// The table, or the failure's message: the fast reading must end as the document's does.
std::string Outcome(UnitLookTable (*parse)(const std::string&), const std::string& text) {
    // The parser runs inside the try, so a thrown message becomes part of the compared text. Two
    // parsers agree on bad input only if both throw with the same message, or both return equal
    // tables.
    try {
        return Describe(parse(text));
    } catch (const std::exception& e) {
        return std::string("threw: ") + e.what();
    }
}

TEST(UnitLookTable, ReadsAsTheWholeDocumentDoes) {
    std::ifstream in(std::string(FL_ASSETS_DIR) + "/sprites/units/looks.json", std::ios::binary);
    std::ostringstream shipped;
    shipped << in.rdbuf();
    // A file that could not be opened leaves the text empty, and the two readings could then agree
    // without having read a look.
    ASSERT_FALSE(shipped.str().empty());
    EXPECT_EQ(Outcome(UnitLookTable::Parse, shipped.str()), Outcome(UnitLookTable::ParseDocument, shipped.str()));
    // Equal outcomes could also be two equal failures or two empty tables; this demands that the
    // shipped file really yields units.
    EXPECT_GT(UnitLookTable::Parse(shipped.str()).units.size(), 10u);

    // The texts cover wrong types, missing and repeated keys, escapes and cut-off input. No
    // expected table is written down: only agreement between the two readings is checked.
    const std::vector<std::string> cases = {
        R"({"units": [{"idx": 3, "states": {"Idle": {"frames": ["a"]}, "Move": {"frames": ["b"]},
            "Attack": {"frames": ["c"], "strike": 0}, "Die": {"frames": ["d"], "loop": true, "fps": 2}}}]})",
        R"({"units": [{"idx": 3, "states": {}}, {"idx": 4.5, "states": {}}, "x", {"states": {}}]})",
        R"({"units": [{"idx": 1, "size": {"x": 2}, "pivot": {"x": 1, "y": 2, "z": 3}, "states": {"Idle": {"frames": ["a", 1]}}}]})",
        R"({"units": [{"idx": 1, "idx": 2, "states": {"Idle": {"frames": ["a"]}}}]})",
        R"({"units": [{"idx": 1, "states": {"Idle": {"fps": "fast", "frames": ["a"]}}}]})",
        R"({"units": [{"idx": 1, "states": {"Idle": {"loop": 1, "frames": ["a"]}}}]})",
        R"({"units": [{"idx": 1, "states": {"Idle": {"fps": true, "frames": ["a"]}}}]})",
        R"({"units": [{"idx": 1, "projectile": [], "explosion": {"frames": "x"}, "states": 7}]})",
        R"({"units": {}})", R"({"other": 1})", R"([])", R"(not json)", "",
        // keys escaped, out of the generator's order, unknown or near a known one; names escaped
        R"({"units": [{"\u0069dx": 3, "states": {"Idle": {"fr\u0061mes": ["a\nb", "\u00e9"]}, "Move": {"frames": ["b"]},
            "Attack": {"frames": ["c"]}, "Die": {"frames": ["d"]}}}]})",
        R"({"units": [{"states": {"Move": {"loop": true, "frames": ["b"]}, "Die": {"frames": ["d"]}, "Idle": {"frames": ["a"],
            "extra": 1}, "Attack": {"strike": 1, "frames": ["c", "e"]}}, "idx": 2, "zz": null, "pivot": {"y": 1, "x": 0},
            "idxx": 5, "state": {}, "projectile": {"size": {"x": 1, "y": 2}, "frames": ["p"], "fps": 3}}]})",
        R"({"units": [{"idx": 1, "states": {"Idle": {"frames": ["a"], "frames": ["b"]}}}]})",
        R"({"units": [{"idx": 1, "states": {"Idle": {"frames": ["a"]}}}], "units": []})",
        R"({"units": [{"idx": 1, "states": {"Idle": {"frames": ["a")",
        R"({"units": [{"idx": 1, "states" {}}]})",
    };
    for (const std::string& text : cases)
        EXPECT_EQ(Outcome(UnitLookTable::Parse, text), Outcome(UnitLookTable::ParseDocument, text)) << text;

    // Numbers in every spelling, where an int and where a float is read.
    for (const char* n : {"0", "-0", "3", "-3", "123456789", "1234567890", "2147483647", "0.5", "-0.0", "12.25", "1e1",
                          "123456789012345", "1234567890123456", "0.1234567890123456", "01", "1.", "-"}) {
        // The same spelling goes into idx, size.x, the Idle fps and the Attack strike, so one text
        // tries it in all four places. "01", "1." and "-" are not valid JSON numbers, so for them
        // the way of failing is compared.
        const std::string text = std::string(R"({"units": [{"idx": )") + n + R"(, "size": {"x": )" + n +
                                 R"(, "y": 1}, "states": {"Idle": {"fps": )" + n +
                                 R"(, "frames": ["a"]}, "Move": {"frames": ["b"]}, "Attack": {"frames": ["c"], "strike": )" +
                                 n + R"(}, "Die": {"frames": ["d"]}}}]})";
        EXPECT_EQ(Outcome(UnitLookTable::Parse, text), Outcome(UnitLookTable::ParseDocument, text)) << text;
    }
}

// The hit pose converts as an int would; a float no int holds keeps the default instead of an
// undefined conversion (found by fuzzing the looks' two readings against each other).
TEST(UnitLookTable, AStrikeBeyondAnIntKeepsTheDefault) {
    // The fraction is cut off towards zero before the range matters: 2147483647.5 becomes
    // 2147483647 and still fits, while 2147483648.0 is one too many and reads as -1.
    const struct {
        const char* strike;
        int read;
    } cases[] = {{"3", 3}, {"2.5", 2}, {"-2147483648", std::numeric_limits<int>::min()}, {"2147483647.5", 2147483647},
                 {"-2147483648.5", std::numeric_limits<int>::min()}, {"2147483648.0", -1}, {"1e10", -1}, {"-1e300", -1}};
    for (const auto& c : cases) {
        const std::string text = std::string(R"({"units": [{"idx": 1, "states": {"Idle": {"frames": ["a"]},
            "Move": {"frames": ["b"]}, "Attack": {"frames": ["c"], "strike": )") + c.strike +
                                 R"(}, "Die": {"frames": ["d"]}}}]})";
        const UnitLookTable table = UnitLookTable::Parse(text);
        ASSERT_EQ(table.units.size(), 1u) << c.strike;
        EXPECT_EQ(table.units[0].attack.strike, c.read) << c.strike;
        // Both readings must treat the limits alike, or the same file would give a different
        // strike depending on which one read it.
        EXPECT_EQ(Outcome(UnitLookTable::Parse, text), Outcome(UnitLookTable::ParseDocument, text)) << c.strike;
    }
}

}  // namespace

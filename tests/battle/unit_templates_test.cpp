// Unit templates from content: reading the file, its errors, the objects built per roster row,
// and the shipped file against the shipped roster.
#include <sstream>

#include "data/content_error.h"
#include "data/content_loader.h"
#include "data/content_paths.h"
#include "unit_scene.h"

namespace {

// Tests how unit templates are read from JSON and turned into objects. The parsing tests compare
// fields and messages, with ErrorOf handing back the text of a ContentError, and one runs
// ParseUnitTemplates and ParseUnitTemplatesDocument over the same texts and compares them through
// Outcome. The build tests use the UnitScene fixture: rows go into the database first,
// BuildUnitTemplates then makes an object per row, and Spawn copies it. The shipped templates are
// also held against the shipped roster, in both directions.
std::string ErrorOf(const std::string& text) {
    try {
        ParseUnitTemplates(text, "unit_templates.json");
    } catch (const ContentError& e) {
        return e.what();
    }
    return "";
}

}  // namespace

TEST(UnitTemplatesParse, MissingKeysTakeTheDefaults) {
    // An empty object is not the same as a missing key: "explosion": {} creates an explosion with
    // default values, while an entry without "projectile" has none at all. The third entry gives
    // half an offset, whose x stays 0, and an unknown key, which is ignored.
    auto t = ParseUnitTemplates(R"([{"idx": 3}, {"idx": 4, "projectile": {"explosion": {}}},
        {"idx": 5, "attackEndFrame": 20, "projectile": {"moveSpeed": 0.5, "spawnOffset": {"y": 0.25}}, "extra": 1}])",
                                "f");
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].idx, 3);
    EXPECT_EQ(t[0].attackThrowDamageFrame, 8);
    EXPECT_EQ(t[0].attackEndFrame, 12);
    EXPECT_EQ(t[0].dieEndFrame, 6);
    EXPECT_FALSE(t[0].projectile);
    // ASSERT rather than EXPECT, because the next lines dereference the optional, which is
    // undefined when it is empty.
    ASSERT_TRUE(t[1].projectile);
    EXPECT_EQ(t[1].projectile->moveSpeed, 0.2f);
    EXPECT_EQ(t[1].projectile->spawnOffset, (engine::Vector2{0, 0}));
    ASSERT_TRUE(t[1].projectile->explosion);
    EXPECT_EQ(t[1].projectile->explosion->attackEndFrame, 8);
    EXPECT_EQ(t[2].attackEndFrame, 20);
    EXPECT_EQ(t[2].projectile->moveSpeed, 0.5f);
    EXPECT_EQ(t[2].projectile->spawnOffset, (engine::Vector2{0, 0.25f}));
    EXPECT_FALSE(t[2].projectile->explosion);
}

TEST(UnitTemplatesParse, MalformedFilesNameThePlaceAndTheProblem) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {R"({"idx": 1})", "unit_templates.json:1:1: expected an array of unit templates, found an object"},
        {"[{\"idx\": 1},\n {\"attackEndFrame\": 3}]", "unit_templates.json:2:2: at [1]: missing key \"idx\""},
        {"[{\"idx\": \"2\"}]", "unit_templates.json:1:10: at [0].idx: expected an integer, found a string"},
        {"[{\"idx\": 2, \"attackThrowDamageFrame\": 12}]",
         "unit_templates.json:1:39: at [0].attackThrowDamageFrame: attackThrowDamageFrame (12) must be less than "
         "attackEndFrame (12)"},
        {"[{\"idx\": 2, \"dieEndFrame\": -1}]", "at [0].dieEndFrame: must be at least 0, found -1"},
        {"[{\"idx\": 2, \"projectile\": {\"moveSpeed\": 0}}]",
         "at [0].projectile.moveSpeed: must be greater than 0, found 0"},
        {"[{\"idx\": 2, \"projectile\": {\"explosion\": {\"attackEndFrame\": 0}}}]",
         "at [0].projectile.explosion.attackEndFrame: must be at least 1, found 0"},
        {"[{\"idx\": 2, \"projectile\": {\"spawnOffset\": [1, 2]}}]",
         "at [0].projectile.spawnOffset: expected an object, found an array"},
        {"[{\"idx\": 2, \"animations\": {\"Walk\": {\"frames\": [\"a\"]}}}]",
         "at [0].animations.Walk: unknown animation state (expected Idle, Move, Attack or Die)"},
        {"[{\"idx\": 2, \"animations\": {\"Idle\": {\"frames\": []}}}]",
         "at [0].animations.Idle.frames: must name at least one frame"},
        {"[{\"idx\": 2}, {\"idx\": 2}]", "unit_templates.json:1:22: at [1].idx: a second template for idx 2"},
        {"[{\"idx\": 2},", "unit_templates.json:1:13: malformed JSON"},
    };
    for (const Case& c : cases) {
        std::string error = ErrorOf(c.text);
        // Looks for a part of the message, as several cases give just the path and the problem
        // without file, line and column.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << "\n -> " << error;
    }
}

namespace {

// Every field of every template as one text, floats bit for bit; or the error.
std::string Outcome(std::vector<UnitTemplateData> (*parse)(const std::string&, const std::string&,
                                                           const content_ranges::Report*),
                    const std::string& text) {
    std::ostringstream out;
    // Hexfloat writes the exact value. With the default six digits, two floats that differ in the
    // last bit would print alike and the difference would be missed.
    out << std::hexfloat;
    auto drawing = [&](const SpriteTemplateData& d) {
        out << "sprite " << d.sprite << ";";
        // Optional fields are written only when set, so a reader that fills in a default where the
        // other leaves the field empty gives a different text.
        if (d.size) out << "size " << d.size->x << "," << d.size->y << ";";
        if (d.sortingOrder) out << "order " << *d.sortingOrder << ";";
    };
    try {
        // The third argument is spelled out because a call through a function pointer cannot use
        // default arguments. Parsing finishes before the first template is written, so a parse
        // error leaves no partial text behind.
        for (const UnitTemplateData& t : parse(text, "unit_templates.json", nullptr)) {
            out << t.idx << ":" << t.attackThrowDamageFrame << "/" << t.attackEndFrame << "/" << t.dieEndFrame << ":";
            drawing(t.drawing);
            if (const auto& p = t.projectile) {
                out << "projectile " << p->moveSpeed << " " << p->spawnOffset.x << "," << p->spawnOffset.y << ";";
                drawing(p->drawing);
                if (p->explosion) {
                    out << "explosion " << p->explosion->attackEndFrame << ";";
                    drawing(p->explosion->drawing);
                }
            }
            // Written in stored order, so the two readers must agree on the order of the
            // animations as well as on their content.
            for (const auto& [state, def] : t.animations) {
                out << state << " " << def.framesPerSecond << " " << def.loop << " " << def.countFrames;
                for (const std::string& f : def.frames) out << " " << f;
                out << ";";
            }
            out << "\n";
        }
    } catch (const ContentError& e) {
        // A ContentError becomes part of the outcome and can be compared; an exception of another
        // type leaves this function and fails the test.
        return std::string("threw: ") + e.what();
    }
    return out.str();
}

}  // namespace

// The reading straight from the text ends exactly as the document's: the same templates or the
// same message, wherever it gives up.
TEST(UnitTemplatesParse, ReadsAsTheWholeDocumentDoes) {
    const std::string shipped = ReadTextAsset(ContentPath(kUnitTemplatesFile)).text;
    EXPECT_EQ(Outcome(ParseUnitTemplates, shipped), Outcome(ParseUnitTemplatesDocument, shipped));
    // Two equal errors would also pass the comparison above, so this makes sure the shipped file
    // was really read.
    EXPECT_EQ(Outcome(ParseUnitTemplates, shipped).find("threw"), std::string::npos);

    // Arrays nested 300 deep, placed under an unknown key below: a value that no template uses
    // must still lead both readers to the same outcome.
    const std::string deep = std::string(300, '[') + std::string(300, ']');
    // No expected results are listed, because the document reader's outcome is the standard,
    // errors included. A new case needs just its text.
    const std::vector<std::string> cases = {
        // every key, unknown ones of every kind, animations out of the document's order
        R"([{"idx": 7, "attackThrowDamageFrame": 3, "attackEndFrame": 9, "dieEndFrame": 0, "sprite": "a\u0062c\n",
            "size": {"x": 0.3, "y": 2.5e0}, "sortingOrder": -4, "extra": {"k": [1, "two", null, true]},
            "projectile": {"moveSpeed": 0.15, "spawnOffset": {"y": -0.05}, "sprite": "bolt", "size": {"y": 0.06},
                           "sortingOrder": 3, "explosion": {"attackEndFrame": 5, "sprite": "boom", "size": {"x": 1}}},
            "animations": {"Move": {"frames": ["m0", "m1"], "fps": 8, "loop": false}, "Attack": {"frames": ["a0"]},
                           "Idle": {"loop": true, "frames": ["i"]}, "Die": {"frames": ["d"], "fps": 240}}},
           {"idx": 8, "projectile": {"explosion": null}}, {"idx": 9, "projectile": null}])",
        R"([{"\u0069dx": 1, "dieEndFrame": -0}] )",
        "\xEF\xBB\xBF[{\"idx\": 1}]",
        R"([{"idx": 1, "x": )" + deep + "}]",
        // what the document alone decides: a key given twice keeps its last value
        R"([{"idx": 1, "idx": 2}])",
        R"([{"idx": 1, "animations": {"Idle": {"frames": ["a"]}, "Idle": {"frames": ["b"]}}}])",
        R"([{"idx": 1, "projectile": {"moveSpeed": 1}, "projectile": null}])",
        // faults, each on a path the direct reading takes
        R"([{"idx": 1.0}])", R"([{"idx": 12345678901234567890}])", R"([{"idx": 0}])", R"([{"dieEndFrame": 1}])",
        R"([{"idx": 1, "attackThrowDamageFrame": 12}])", R"([{"idx": 1}, {"idx": 1}])",
        R"([{"idx": 1, "size": {"x": 0}}])", R"([{"idx": 1, "size": {"x": 1e39}}])", R"([{"idx": 1, "sprite": 3}])",
        R"([{"idx": 1, "sortingOrder": 10001}])", R"([{"idx": 1, "projectile": {"moveSpeed": 0}}])",
        R"([{"idx": 1, "projectile": {"spawnOffset": {"x": 5.5}}}])", R"([{"idx": 1, "projectile": {"explosion": 3}}])",
        R"([{"idx": 1, "projectile": {"explosion": {"attackEndFrame": 0}}}])",
        R"([{"idx": 1, "animations": {"Walk": {"frames": ["a"]}}}])", R"([{"idx": 1, "animations": {"Idle": {}}}])",
        R"([{"idx": 1, "animations": {"Idle": {"frames": []}}}])", R"([{"idx": 1, "animations": {"Idle": {"frames": [1]}}}])",
        R"([{"idx": 1, "animations": {"Idle": {"frames": ["a"], "loop": 1}}}])",
        R"([{"idx": 1, "animations": {"Idle": {"frames": ["a"], "fps": 0}}}])", R"([{"idx": 1, "animations": []}])",
        R"([{"idx": 1}] x)", R"([{"idx": 1},])", R"([{"idx": 1, "projectile": nul}])", R"({"idx": 1})", "[\"\x80\"]", "",
    };
    for (const std::string& text : cases)
        EXPECT_EQ(Outcome(ParseUnitTemplates, text), Outcome(ParseUnitTemplatesDocument, text)) << text;
}

class UnitTemplatesBuild : public UnitScene {};

TEST_F(UnitTemplatesBuild, OneTemplatePerRosterRowWithItsShapeAndParts) {
    std::vector<BaseUnitData> rows;
    // The last value is cast from 9 and has to end up with the same box as Small, 0.4 by 0.4.
    const UnitScaleType scales[] = {UnitScaleType::Small, UnitScaleType::Middle, UnitScaleType::Big,
                                    UnitScaleType::Giant, static_cast<UnitScaleType>(9)};
    for (int i = 0; i < 5; ++i) {
        BaseUnitData row = Row(i + 1);
        row.scaleType = scales[i];
        rows.push_back(row);
    }
    rows.push_back(Row(2));  // a duplicate row gets its own template; lookups find the first
    UnitTemplateData ranged = Ranged(2, 0.3f, {0.2f, 0.1f}, true);
    // The frame counts set here differ from the defaults of 12, 6 and 8, so a value that is not
    // carried over from the entry shows up below.
    ranged.attackEndFrame = 15;
    ranged.dieEndFrame = 9;
    ranged.drawing.sprite = "archer";
    ranged.animations.push_back({"Attack", engine::AnimationStateDef{{"archer_a0", "archer_a1"}, 30, false}});
    // Both optionals are filled because Ranged was called with explodes set; without that flag the
    // explosion would be empty.
    ranged.projectile->explosion->attackEndFrame = 5;
    Build(rows, {ranged});

    // Six rows give six templates, the duplicate included. A mismatch stops the test, since the
    // loop below indexes unitObjs.
    ASSERT_EQ(db->unitObjs.size(), rows.size());
    const engine::Vector2 boxes[] = {{0.4f, 0.4f}, {0.9f, 0.4f}, {1.4f, 0.4f}, {1.4f, 0.9f}, {0.4f, 0.4f}};
    for (int i = 0; i < 5; ++i) {
        BaseUnit* u = db->unitObjs[static_cast<size_t>(i)];
        EXPECT_TRUE(u->gameObject()->isTemplate());
        EXPECT_EQ(u->idx, i + 1);
        EXPECT_EQ(u->gameObject()->GetComponent<engine::BoxCollider2D>()->size, boxes[i]) << i;
        auto* animator = u->gameObject()->GetComponent<engine::Animator>();
        // The four states must exist in the template even when its entry does not list them: row 2
        // names Attack alone, and the others have no entry.
        for (const char* state : {"Idle", "Move", "Attack", "Die"}) EXPECT_TRUE(animator->HasState(state));
        EXPECT_EQ(u->gameObject()->GetComponent<engine::SpriteRenderer>()->label, std::to_string(i + 1) + ">");
    }
    EXPECT_EQ(db->FindUnitObjOfIdx(2), db->unitObjs[1]);
    EXPECT_EQ(db->FindUnitObjOfIdx(42), nullptr);

    // Rows without an entry: melee with the defaults.
    BaseUnit* melee = db->FindUnitObjOfIdx(1);
    // A null projectileObj goes with a melee unit; the child count below shows that no unused part
    // was created either.
    EXPECT_EQ(melee->projectileObj, nullptr);
    EXPECT_EQ(melee->attackThrowDamageFrame, 8);
    EXPECT_EQ(melee->attackEndFrame, 12);
    EXPECT_EQ(melee->dieEndFrame, 6);
    EXPECT_EQ(melee->gameObject()->childCount(), 0);

    BaseUnit* archer = db->FindUnitObjOfIdx(2);
    EXPECT_EQ(archer->attackEndFrame, 15);
    EXPECT_EQ(archer->dieEndFrame, 9);
    EXPECT_EQ(archer->gameObject()->GetComponent<engine::SpriteRenderer>()->sprite, "archer");
    ASSERT_NE(archer->projectileObj, nullptr);
    EXPECT_EQ(archer->projectileObj->moveSpeed, 0.3f);
    // The parts form a chain, explosion under projectile under unit, so copying the unit's object
    // brings them along. The projectile stays inactive in the template.
    EXPECT_EQ(archer->projectileObj->gameObject()->parent(), archer->gameObject());
    EXPECT_FALSE(archer->projectileObj->gameObject()->activeSelf());
    ASSERT_NE(archer->projectileObj->explosionObj, nullptr);
    EXPECT_EQ(archer->projectileObj->explosionObj->attackEndFrame, 5);

    // Copies point at their own parts and play the template's animations.
    BaseUnit* copy = Spawn(2, 20, 20, true);
    EXPECT_FALSE(copy->gameObject()->isTemplate());
    // The copied pointers must lead to the copied children. If they still led to the template's
    // parts, units spawned from one row would share a single projectile.
    EXPECT_EQ(copy->projectileObj->gameObject()->parent(), copy->gameObject());
    EXPECT_EQ(copy->projectileObj->explosionObj->gameObject()->parent(), copy->projectileObj->gameObject());
    // No frame is run before the check, so Play itself has to put the first frame of the animation
    // on the sprite.
    copy->anim->Play("Attack");
    EXPECT_EQ(copy->spriteRenderer->sprite, "archer_a0");
}

TEST_F(UnitTemplatesBuild, TheShippedTemplatesCoverTheShippedRoster) {
    ContentAssets assets = LoadContentAssets(ContentDir());
    // The order matters: the assets are assigned, Load makes the roster rows available in
    // unitDatas, and BuildUnitTemplates works from those rows.
    AssignContent(*db, assets);
    db->Load();
    // With an empty roster the loop below would pass without checking a single unit.
    ASSERT_FALSE(db->unitDatas.empty());
    BuildUnitTemplates(*db, ContentPath(kUnitTemplatesFile));
    // The file is parsed a second time because a row without an entry still gets a template with
    // melee defaults, so the built objects alone would not show that an entry is missing.
    auto entries = ParseUnitTemplates(ReadTextAsset(ContentPath(kUnitTemplatesFile)).text, "t");
    int explosions = 0;
    for (const BaseUnitData& row : db->unitDatas) {
        bool listed = false;
        for (const auto& e : entries) listed |= e.idx == row.idx;
        EXPECT_TRUE(listed) << "no template entry for unit " << row.idx;
        BaseUnit* u = db->FindUnitObjOfIdx(row.idx);
        ASSERT_NE(u, nullptr);
        // Ranged units throw; an exploding one needs an area of at least 1.
        EXPECT_EQ(u->projectileObj != nullptr, row.attackType == UnitDistanceType::Distance) << "unit " << row.idx;
        if (u->projectileObj && u->projectileObj->explosionObj) {
            ++explosions;
            EXPECT_GE(row.area, 1) << "unit " << row.idx;
        }
    }
    // Makes sure the area check above ran at least once.
    EXPECT_GE(explosions, 1);
    // The opposite direction: an entry whose idx matches no roster row has no unit to apply to,
    // and the loop over the rows would not notice it.
    for (const auto& e : entries) EXPECT_NE(db->FindUnitDataOfIdx(e.idx), nullptr) << "entry " << e.idx;
}

TEST_F(UnitTemplatesBuild, AnUnreadableFileIsAContentError) {
    // This overload takes a path, and a file that cannot be read must throw. Treated as an empty
    // list, it would quietly leave the roster with melee defaults.
    EXPECT_THROW(BuildUnitTemplates(*db, "/nonexistent/unit_templates.json"), ContentError);
}

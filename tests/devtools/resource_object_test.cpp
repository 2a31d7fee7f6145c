// Resource objects read from the content folder: the shipped samples, and faulty files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../engine/engine_fixture.h"
#include "data/content_error.h"
#include "devtools/resource_object.h"
#include "engine/application.h"
#include "engine/game_object.h"
#include "engine/sprite_renderer.h"

namespace fs = std::filesystem;

namespace {

// Checks how LoadResourceTemplate turns a JSON file below the content path into a template object
// with children, and how it reports a file that is absent or faulty. Tests point the content path
// either at the content folder of the source tree or at a temporary folder, because names such as
// "Magics/4" are looked up below it. An absent file gives null and a message through the second
// argument, while a faulty one throws ContentError. The path outlives a test, so the fixture
// remembers it in SetUp and puts it back in TearDown.
class ResourceTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        previous_ = engine::Application::contentPath();
        // Process id and test name together keep test processes that run side by side out of each
        // other's folder.
        dir_ = fs::temp_directory_path() / ("fl-resources-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A reused process id could find the leavings of an aborted run here, so the folder is
        // emptied first.
        fs::remove_all(dir_);
        // A stream does not create directories, so without this the write in UseTempFolder would
        // quietly produce no file.
        fs::create_directories(dir_ / "Magics");
    }
    void TearDown() override {
        engine::Application::SetContentPath(previous_);
        fs::remove_all(dir_);
        EngineTest::TearDown();
    }
    // Can be called repeatedly with one name, since opening the stream truncates the file. The
    // stream is a temporary, destroyed at the end of its statement, so the text is flushed and
    // closed before the loader reads it.
    void UseTempFolder(const std::string& file, const std::string& text) {
        engine::Application::SetContentPath(dir_.string());
        std::ofstream(dir_ / file) << text;
    }

    std::string previous_;
    fs::path dir_;
};

}  // namespace

TEST_F(ResourceTest, ShippedSamplesLoadWithTheirShadowAndCreateChildren) {
    engine::Application::SetContentPath(std::string(FL_SOURCE_DIR) + "/content");
    int found = 0;
    // Samples are numbered from 1 without gaps: the loop ends at the first number that has no
    // file, so samples after a gap would go unchecked.
    for (int n = 1; fs::exists(ResourceFilePath("Magics/" + std::to_string(n))); ++n) {
        SCOPED_TRACE(n);
        std::string missing;
        engine::GameObject* obj = LoadResourceTemplate("Magics/" + std::to_string(n), &missing);
        ASSERT_NE(obj, nullptr) << missing;
        EXPECT_TRUE(obj->isTemplate());
        EXPECT_NE(obj->GetComponent<engine::SpriteRenderer>(), nullptr);
        engine::GameObject* shadow = obj->Find("Shadow");
        engine::GameObject* create = obj->Find("Create");
        ASSERT_NE(shadow, nullptr);
        ASSERT_NE(create, nullptr);
        EXPECT_EQ(shadow->parent(), obj);
        EXPECT_EQ(create->parent(), obj);
        EXPECT_FALSE(create->activeSelf());  // the tool is what shows it
        ++found;
    }
    // Without a lower bound, an empty or misplaced content folder would pass with no sample looked
    // at.
    EXPECT_GE(found, 3);
}

TEST_F(ResourceTest, FileFieldsBecomeTheObject) {
    UseTempFolder("Magics/4.json", R"({"name": "Orb", "position": {"x": 1, "y": 2}, "scale": {"x": -1},
        "sprite": "orb", "size": {"x": 0.5, "y": 2}, "pivot": {"y": 0}, "color": {"r": 0.25, "a": 0.5},
        "label": "4", "sortingOrder": 7,
        "children": [{"name": "Glow", "active": false, "children": [{"name": "Spark"}]}]})");
    std::string missing;
    engine::GameObject* obj = LoadResourceTemplate("Magics/4", &missing);
    ASSERT_NE(obj, nullptr) << missing;
    EXPECT_EQ(obj->name, "Orb");
    EXPECT_EQ(obj->localPosition(), engine::Vector3(1, 2, 0));
    // Only x is in the file; y and z keep the scale default of 1, as the omitted z of the position
    // stays 0.
    EXPECT_EQ(obj->localScale(), engine::Vector3(-1, 1, 1));
    auto* sr = obj->GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(sr, nullptr);
    EXPECT_EQ(sr->sprite, "orb");
    EXPECT_EQ(sr->size, engine::Vector2(0.5f, 2));
    EXPECT_EQ(sr->pivot, engine::Vector2(0.5f, 0));
    // Green and blue are left out of the file and stay at 1.
    EXPECT_EQ(sr->color, engine::Color(0.25f, 1, 1, 0.5f));
    EXPECT_EQ(sr->label, "4");
    EXPECT_EQ(sr->sortingOrder, 7);
    engine::GameObject* glow = obj->Find("Glow");
    ASSERT_NE(glow, nullptr);
    EXPECT_FALSE(glow->activeSelf());
    // "Glow" names no sprite, so it gets no renderer at all rather than an empty one.
    EXPECT_EQ(glow->GetComponent<engine::SpriteRenderer>(), nullptr);
    EXPECT_NE(obj->Find("Glow/Spark"), nullptr);
}

TEST_F(ResourceTest, MissingFileIsNoResource) {
    engine::Application::SetContentPath(dir_.string());
    std::string missing;
    EXPECT_EQ(LoadResourceTemplate("Magics/0", &missing), nullptr);
    EXPECT_NE(missing.find("Magics/0"), std::string::npos) << missing;
    // The message has to give both the name asked for and the full path tried, so that a wrong
    // content folder can be told from a wrong name.
    EXPECT_NE(missing.find((dir_ / "Magics/0.json").string()), std::string::npos) << missing;
}

TEST_F(ResourceTest, FaultyFilesNameTheirPlaceAndProblem) {
    struct Case {
        const char* text;
        const char* where;
        const char* problem;
    };
    const Case cases[] = {
        {"{\"name\": \"A\",\n \"colour\": {}}", "1.json:2:", "unknown key \"colour\""},
        {"{\"sprite\": \"a\"}", "1.json:1:", "has no \"name\""},
        {"{\"name\": \"A\",\n \"size\": {\"x\": 1}}", "1.json:2:", "needs a \"sprite\""},
        {"{\"name\": \"A\", \"sprite\": \"a\",\n \"size\": {\"x\": 0}}", "1.json:2:", "greater than 0"},
        {"{\"name\": \"A\", \"children\": {}}", "1.json:1:", "expected an array of objects"},
        {"{\"name\": \"A\", \"children\": [\n {\"name\": 3}]}", "1.json:2:", "expected a string"},
        {"{\"name\": \"A\", \"active\": 1}", "1.json:1:", "expected true or false"},
        {"{\"name\": \"A\",", "1.json:", "malformed JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        UseTempFolder("Magics/1.json", c.text);
        try {
            // Returning at all, even with null, counts as a failure: null is the answer for an
            // absent file, not for a faulty one.
            LoadResourceTemplate("Magics/1", nullptr);
            ADD_FAILURE() << "no error";
        } catch (const ContentError& e) {
            std::string what = e.what();
            EXPECT_NE(what.find(c.where), std::string::npos) << what;
            EXPECT_NE(what.find(c.problem), std::string::npos) << what;
        }
    }
}

// The settings' page addresses come from the content folder, and only web pages open.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "data/content_check.h"
#include "data/content_error.h"
#include "data/web_pages.h"
#include "engine/application.h"
#include "engine/backend/headless/headless_backend.h"
#include "engine/engine.h"
#include "engine/log.h"

namespace fs = std::filesystem;

namespace {

class WebPagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep simultaneous runs and neighbouring tests out of each
        // other's folder. Removing it first clears what an interrupted run with the same id may
        // have left.
        dir_ = fs::temp_directory_path() / ("fl-web-pages-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // LoadWebPages reads it.
    void Write(const std::string& text) { std::ofstream(dir_ / kWebPagesFile) << text; }
    fs::path dir_;
};

TEST_F(WebPagesTest, TheAddressesAreReadFromTheContentFolder) {
    Write(R"({"termsOfUse": "https://a.example/terms", "privacyPolicy": "http://a.example/privacy"})");
    WebPageAddresses pages = LoadWebPages(dir_.string());
    EXPECT_EQ(pages.termsOfUse, "https://a.example/terms");
    EXPECT_EQ(pages.privacyPolicy, "http://a.example/privacy");
}

TEST_F(WebPagesTest, AFolderWithoutTheFileHasNoAddresses) {
    // SetUp made the folder but no file, and that counts as empty addresses, not as a
    // ContentError.
    WebPageAddresses pages = LoadWebPages(dir_.string());
    EXPECT_EQ(pages.termsOfUse, "");
    EXPECT_EQ(pages.privacyPolicy, "");
}

TEST_F(WebPagesTest, AnAddressThatIsNoWebPageOrNoTextIsAnErrorAtItsPlace) {
    struct Case {
        const char* text;
        const char* found;
    };
    // Places are line and column, counted from 1 and pointing at the value. In the first text two
    // spaces, the 12 characters of the quoted key, a colon and a space put the value at column 17.
    const Case cases[] = {
        {"{\n  \"termsOfUse\": \"file:///etc/passwd\"\n}", "web_pages.json:2:17"},
        {"{\"privacyPolicy\": 7}", "web_pages.json:1:19"},
        {"[1]", "expected an object"},
        {"{\"termsOfUse\": ", "web_pages.json:1:"},
    };
    for (const Case& c : cases) {
        Write(c.text);
        try {
            LoadWebPages(dir_.string());
            // Reached when nothing was thrown; an exception of another type passes the catch and
            // fails the test by itself.
            ADD_FAILURE() << c.text << " was accepted";
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.found), std::string::npos) << e.what();
        }
    }
}

// Records what the driver is asked to open.
class BrowserBackend : public engine::HeadlessBackend {
public:
    bool OpenURL(const std::string& url) override {
        opened->push_back(url);
        return true;
    }
    // Shared, so the record can outlive the backend, which belongs to the engine after Init.
    std::shared_ptr<std::vector<std::string>> opened = std::make_shared<std::vector<std::string>>();
};

TEST(OpenUrlTest, WebPagesGoToTheDriverAndAnythingElseIsRefusedWithALogLine) {
    auto backend = std::make_unique<BrowserBackend>();
    // Taken before the move leaves backend empty; the list is read after Shutdown.
    auto opened = backend->opened;
    engine::Engine::Get().Init(std::move(backend));
    engine::Log::StartCapture();
    engine::Application::OpenURL("https://frontline.example/terms");
    engine::Application::OpenURL("file:///etc/passwd");
    engine::Application::OpenURL("");
    std::vector<std::string> lines = engine::Log::StopCapture();
    engine::Engine::Get().Shutdown();
    EXPECT_EQ(*opened, std::vector<std::string>{"https://frontline.example/terms"});
    // Fatal, because the checks below index three lines.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "OpenURL: https://frontline.example/terms");  // recorded as before
    EXPECT_NE(lines[1].find("file:///etc/passwd is not a web address"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("(none) is not a web address"), std::string::npos) << lines[2];
}

TEST(WebPagesShipped, TheShippedContentNamesBothPages) {
    WebPageAddresses pages = LoadWebPages(FL_SOURCE_DIR "/content");
    // rfind from position 0 can match at the very start alone, which makes this a prefix test. It
    // asks for https, although the loader accepts http as well.
    EXPECT_EQ(pages.termsOfUse.rfind("https://", 0), 0u);
    EXPECT_EQ(pages.privacyPolicy.rfind("https://", 0), 0u);
}

}  // namespace

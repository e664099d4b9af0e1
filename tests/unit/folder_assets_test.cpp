// A development build's page: the frontend folder served from disk as the compiled-in table is
// served, an edit, a new file and a removed one seen at the next request, and no name reaching
// beyond the folder.

#include "orvix/dev/folder_assets.hpp"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace orvix::dev {
namespace {

namespace fs = std::filesystem;

void write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

class FolderAssetsTest : public testing::Test {
  protected:
    void SetUp() override {
        fs::remove_all(root_);
        write(root_ / "web/index.html", "<p>first</p>");
        write(root_ / "web/sub/style.css", "p { color: red; }");
        write(root_ / "web/.hidden", "hidden");
        write(root_ / "secret.txt", "beyond the folder");
    }
    void TearDown() override { fs::remove_all(root_); }

    Response get(const std::string& path) {
        return serve(assets_.current(), "orvix://localhost" + path, "orvix://localhost");
    }

    // A folder of each test's own: the suite's tests run side by side, each in a process.
    static fs::path own_root() {
        return fs::path(testing::TempDir()) /
               ("folder_assets_" +
                std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    }

    fs::path root_ = own_root();
    FolderAssets assets_{root_ / "web"};
};

std::string header(const Response& response, const std::string& name) {
    for (const auto& [key, value] : response.headers) {
        if (key == name) {
            return value;
        }
    }
    return {};
}

TEST_F(FolderAssetsTest, ServesTheFolderAsTheTableIsServed) {
    const struct {
        std::string path;
        std::string body;
        std::string type;
    } cases[] = {
        {"/", "<p>first</p>", "text/html"},
        {"/index.html", "<p>first</p>", "text/html"},
        {"/index", "<p>first</p>", "text/html"},
        {"/sub/style.css", "p { color: red; }", "text/css"},
        {"/sub/style.css?v=2", "p { color: red; }", "text/css"},
        {"/.hidden", "hidden", ""},
        // Names beyond the folder are no files of it: the page, as for any unknown name.
        {"/../secret.txt", "<p>first</p>", ""},
        {"/%2e%2e/secret.txt", "<p>first</p>", ""},
        {"/sub/../../secret.txt", "<p>first</p>", ""},
    };
    for (const auto& c : cases) {
        const Response response = get(c.path);
        EXPECT_EQ(response.status, 200) << c.path;
        EXPECT_EQ(response.body, c.body) << c.path;
        if (!c.type.empty()) {
            EXPECT_TRUE(header(response, "Content-Type").starts_with(c.type))
                << c.path << ": " << header(response, "Content-Type");
        }
    }
}

TEST_F(FolderAssetsTest, AnEditANewFileAndARemovedOneShowAtTheNextRequest) {
    EXPECT_EQ(get("/").body, "<p>first</p>");
    write(root_ / "web/index.html", "<p>second, longer</p>");
    EXPECT_EQ(get("/").body, "<p>second, longer</p>");

    // The same size: its time of change tells the edit.
    const auto changed = fs::last_write_time(root_ / "web/index.html");
    write(root_ / "web/index.html", "<p>third, longer!</p>");
    fs::last_write_time(root_ / "web/index.html", changed + std::chrono::seconds(2));
    EXPECT_EQ(get("/").body, "<p>third, longer!</p>");

    write(root_ / "web/sub/new.js", "let x;");
    EXPECT_EQ(get("/sub/new.js").body, "let x;");
    fs::remove(root_ / "web/sub/style.css");
    EXPECT_EQ(get("/sub/style.css").body, "<p>third, longer!</p>");
    fs::remove(root_ / "web/index.html");
    const Response gone = get("/");
    EXPECT_EQ(gone.status, 500);
    EXPECT_EQ(gone.body, "asset not found: index.html");
}

TEST_F(FolderAssetsTest, AMissingFolderServesNothing) {
    fs::remove_all(root_ / "web");
    EXPECT_EQ(get("/").status, 500);
    write(root_ / "web/index.html", "<p>back</p>");
    EXPECT_EQ(get("/").body, "<p>back</p>");
}

} // namespace
} // namespace orvix::dev

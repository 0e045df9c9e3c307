// A document's path name: kept as a full path whatever form it was given in, as the recent-file list takes it,
// and its last component as the title, in GBK.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/api/document_base.h"
#include "tests/scratch_folder.h"

namespace {

class DocumentPath : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = std::filesystem::canonical(m_scratch.Path());
        std::filesystem::create_directory(m_folder / "sub");
        m_before = std::filesystem::current_path();
        std::filesystem::current_path(m_folder);
        CDocumentBase::SetRecentFileSink([this](const std::string& path) { m_recent.push_back(path); });
    }
    void TearDown() override {
        CDocumentBase::SetRecentFileSink(nullptr);
        std::filesystem::current_path(m_before);
    }

    ScratchFolder m_scratch{"zolt-docpath"};
    std::filesystem::path m_folder;
    std::filesystem::path m_before;
    std::vector<std::string> m_recent;
};

}  // namespace

TEST_F(DocumentPath, ARelativeNameBecomesTheFullPathInTheCurrentFolder) {
    const std::string folder = m_folder.string();
    struct Case {
        std::string given;
        std::string path;
        std::string title;
    };
    const Case cases[] = {
        {"calc.txt", folder + "/calc.txt", "calc.txt"},
        {"./sub/../calc.zlt", folder + "/calc.zlt", "calc.zlt"},
        {"sub/a.zlt", folder + "/sub/a.zlt", "a.zlt"},
        {folder + "/sub/b.zlt", folder + "/sub/b.zlt", "b.zlt"},
        {"/no/such/folder/c.zlt", "/no/such/folder/c.zlt", "c.zlt"},
        // The path keeps the file system's bytes; the title is GBK: 我的表 from UTF-8, and an old archive's GBK
        // name (not UTF-8) as its bytes.
        {"\xE6\x88\x91\xE7\x9A\x84\xE8\xA1\xA8.zlt", folder + "/\xE6\x88\x91\xE7\x9A\x84\xE8\xA1\xA8.zlt",
         "\xCE\xD2\xB5\xC4\xB1\xED.zlt"},
        {"sub/\xCE\xD2\xB5\xC4\xB1\xED.zlt", folder + "/sub/\xCE\xD2\xB5\xC4\xB1\xED.zlt",
         "\xCE\xD2\xB5\xC4\xB1\xED.zlt"},
    };
    CDocumentBase document;
    for (const Case& c : cases) {
        document.SetPathName(c.given);
        EXPECT_EQ(document.GetPathName(), c.path) << c.given;
        EXPECT_EQ(document.GetTitle(), c.title) << c.given;
        ASSERT_FALSE(m_recent.empty());
        EXPECT_EQ(m_recent.back(), c.path) << c.given;
    }
    // No name stays no name, and is not offered to the recent-file list.
    m_recent.clear();
    document.SetPathName("", false);
    EXPECT_EQ(document.GetPathName(), "");
    EXPECT_TRUE(m_recent.empty());
}

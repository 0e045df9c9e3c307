// Template files: the section read from the end (valid and broken files), the next free name, the rewrites
// of category and strings through the atomic replace, the library folder made from the shipped templates, a
// document stored as a template, the preview load and the thumbnail's fit.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "document/template_file.h"
#include "document/template_preview.h"
#include "platform/api/file_operations.h"
#include "platform/api/render_mode.h"
#include "document/zolt_doc.h"
#include "platform/testing/recording_device.h"
#include "platform/testing/scripted_dialogs.h"
#include "tests/document/line_strings.h"
#include "tests/scratch_folder.h"

namespace {

// Lowest byte first, whatever the byte order of the machine: 0x005A4CC1 becomes C1 4C 5A 00.
std::string Dw(std::uint32_t v) {
    return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
            static_cast<char>(v >> 24)};
}

// The count is four bytes and leaves out any terminator, so "page" takes 8 bytes and an empty
// string 4.
std::string Counted(const std::string& s) {
    return Dw(static_cast<std::uint32_t>(s.size())) + s;
}

// The first "clip (left,top)-(right,bottom)" of a recording device's dump.
bool FindClip(const std::string& dump, int& left, int& top, int& right, int& bottom) {
    for (auto at = dump.find("clip ("); at != std::string::npos; at = dump.find("clip (", at + 1)) {
        int end = 0;
        // %n is not counted in sscanf's result, and it is stored only once the closing bracket has
        // matched. With end reset to 0 in each round, a clip cut off before its last bracket is
        // passed over although four numbers were read.
        if (std::sscanf(dump.c_str() + at, "clip (%d,%d)-(%d,%d)%n", &left, &top, &right, &bottom, &end) == 4 &&
            end > 0) {
            return true;
        }
    }
    return false;
}

// A file whose tail is a template section; the fields that a broken case changes are parameters.
struct SectionBytes {
    std::uint32_t tag = 0x005A4CC2;
    std::int32_t category = 2;
    std::string strings = Counted("page") + Counted("print") + Counted("name") + Counted("note");
    std::int64_t lengthDelta = 0;  // added to the true L
    // When set, it replaces L altogether and lengthDelta has no effect.
    std::optional<std::int32_t> length;
    std::uint32_t magic = 0x005A4CC1;

    // Seven bytes of text and a four-byte mark come first, so the section's tag stands at offset
    // 11. The tag (4), the info (4 + 4 + 40) and the default strings (33) make L = 85. L counts
    // neither itself nor the magic behind it, so in this file of 104 bytes the tag is found at 104
    // - 8 - 85 = 11.
    std::string Build() const {
        std::string info = Dw(1) + Dw(static_cast<std::uint32_t>(category)) + std::string(40, '\x07');
        std::string body = Dw(tag) + info + strings;
        const auto l = length ? *length : static_cast<std::int32_t>(body.size() + lengthDelta);
        return "text\r\n\x1A" + Dw(0x5A4CD0C1) + body + Dw(static_cast<std::uint32_t>(l)) + Dw(magic);
    }
};

class TemplateFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetGraphics(&m_graphics);
    }
    void TearDown() override {
        // The graphics object is a member of the fixture, so the global pointer to it must be
        // cleared before the fixture is destroyed.
        SetGraphics(nullptr);
    }

    // The slash at the end is needed because names are appended to the folder directly.
    std::string Folder() const { return m_folder.string() + "/"; }
    std::string PathOf(const std::string& name) const { return (m_folder / name).string(); }
    void WriteBytes(const std::string& name, const std::string& bytes) const {
        // The temporary stream closes at the end of the statement, so the bytes are in the file
        // before the caller reads it. An existing file is overwritten, which the loop over broken
        // files relies on.
        std::ofstream(PathOf(name), std::ios::binary) << bytes;
    }
    std::string ReadBytes(const std::string& name) const {
        std::ifstream in(PathOf(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Must stay ahead of m_folder, which is initialised from it; members are built in the order of
    // their declaration.
    ScratchFolder m_scratch{"zolt-templates"};
    const std::filesystem::path m_folder = m_scratch.Path();
    RecordingGraphics m_graphics;
};

}  // namespace

TEST_F(TemplateFileTest, NextNameFollowsTheLargestNumberAndOtherNamesStayListed) {
    std::string name;
    std::string path;
    NextTemplateFileName(Folder(), name, path);
    EXPECT_EQ(name, "00000001.ZTP");
    EXPECT_EQ(path, Folder() + "00000001.ZTP");

    // Only 3 and 10 count towards the next number. The others fail by letters in the name, by nine
    // digits instead of eight, by the extension, by the leading dot or by being a directory, so
    // the result is 11 and not 51, 61, 71 or 100.
    WriteBytes("00000003.ZTP", SectionBytes{}.Build());
    WriteBytes("00000010.ZTP", SectionBytes{}.Build());
    WriteBytes("ABC.ZTP", SectionBytes{}.Build());
    WriteBytes("0000001X.ZTP", SectionBytes{}.Build());
    WriteBytes("000000099.ZTP", SectionBytes{}.Build());
    WriteBytes("00000050.TXT", "");
    WriteBytes(".00000060.ZTP", "");
    std::filesystem::create_directory(m_folder / "00000070.ZTP");
    NextTemplateFileName(Folder(), name, path);
    EXPECT_EQ(name, "00000011.ZTP");
    // The order is by characters, not by value: 000000099 comes before 00000010 because its
    // seventh character is 0 and not 1. Names that are not numbers are still listed if the
    // extension fits, while the hidden file and the directory are left out.
    EXPECT_EQ(ListTemplateFiles(Folder()),
              (std::vector<std::string>{"00000003.ZTP", "000000099.ZTP", "00000010.ZTP", "0000001X.ZTP",
                                        "ABC.ZTP"}));
    const auto abc = ReadTemplateFile(PathOf("ABC.ZTP"));
    ASSERT_TRUE(abc.has_value());
    EXPECT_EQ(abc->name, "name");

    WriteBytes("00000020.ztp", SectionBytes{}.Build());
    NextTemplateFileName(Folder(), name, path);
    EXPECT_EQ(name, "00000021.ZTP") << "names match ignoring case";
}

TEST_F(TemplateFileTest, TheSectionIsReadFromTheEndAndBrokenFilesAreNoTemplates) {
    // The comma operator writes the file first and then yields its path.
    const auto valid = ReadTemplateFile((WriteBytes("ok.ZTP", SectionBytes{}.Build()), PathOf("ok.ZTP")));
    ASSERT_TRUE(valid.has_value());
    EXPECT_EQ(valid->info.fromTemplate, 1);
    EXPECT_EQ(valid->info.category, 2);
    // The last of the 40 filler bytes, which shows that the info is read to its full length.
    EXPECT_EQ(valid->info.reserved[39], 7);
    EXPECT_EQ(valid->pageSummary, "page");
    EXPECT_EQ(valid->printSummary, "print");
    EXPECT_EQ(valid->name, "name");
    EXPECT_EQ(valid->description, "note");
    EXPECT_EQ(valid->tagOffset, 11u);

    struct Case {
        const char* what;
        std::string bytes;
    };
    SectionBytes wrongMagic;
    wrongMagic.magic = 0x005A4CC0;
    SectionBytes zeroLength;
    zeroLength.length = 0;
    SectionBytes negativeLength;
    // The size of tag and info together, 4 + 48, with the sign turned.
    negativeLength.length = -52;
    SectionBytes wrongTag;
    wrongTag.tag = 0x005A4CC3;
    SectionBytes category7;
    category7.category = 7;
    SectionBytes categoryNegative;
    categoryNegative.category = -1;
    SectionBytes cutShort;
    // The last string claims 9 bytes where the section has 4 left. L and the magic behind it would
    // supply the rest, so the count has to be checked against the end of the section and not
    // against the end of the file.
    cutShort.strings = Counted("page") + Counted("print") + Counted("name") + Dw(9) + "note";
    SectionBytes huge;
    huge.strings = Counted("page") + Dw(0x7FFFFFF0) + "print";
    SectionBytes lengthPastStart;
    lengthPastStart.length = 0x7FFFFFF0;
    SectionBytes lengthOneShort;
    // With L = 84 the tag is looked for at offset 12 instead of 11 and does not match.
    lengthOneShort.lengthDelta = -1;
    const Case cases[] = {
        {"wrong magic", wrongMagic.Build()},
        {"L 0", zeroLength.Build()},
        {"L negative", negativeLength.Build()},
        {"wrong tag", wrongTag.Build()},
        {"category 7", category7.Build()},
        {"category -1", categoryNegative.Build()},
        {"a string cut short", cutShort.Build()},
        {"a huge length", huge.Build()},
        {"L beyond the file", lengthPastStart.Build()},
        {"L one short", lengthOneShort.Build()},
        {"empty file", ""},
        {"shorter than 8 bytes", "\xC1\x4C\x5A"},
        {"plain document", "text\r\n\x1A" + Dw(0x5A4CD0C1)},
    };
    for (const Case& c : cases) {
        WriteBytes("broken.ZTP", c.bytes);
        EXPECT_FALSE(ReadTemplateFile(PathOf("broken.ZTP")).has_value()) << c.what;
    }
    EXPECT_FALSE(ReadTemplateFile(PathOf("missing.ZTP")).has_value());
}

TEST_F(TemplateFileTest, RewritesKeepTheFileBeforeTheStringsAndFailuresKeepTheOldBytes) {
    const std::string original = SectionBytes{}.Build();
    WriteBytes("t.ZTP", original);
    ASSERT_TRUE(WriteTemplateStrings(PathOf("t.ZTP"), "P", "Q", "\xC3\xFB\xB3\xC6", "a longer description"));
    const std::string rewritten = ReadBytes("t.ZTP");
    // Text and mark, the tag, then the info: the strings start at byte 63, and a rewrite of the
    // strings must leave everything before that alone.
    const std::size_t stringsAt = 11 + 4 + 48;
    EXPECT_EQ(rewritten.substr(0, stringsAt), original.substr(0, stringsAt));
    const std::string strings =
        Counted("P") + Counted("Q") + Counted("\xC3\xFB\xB3\xC6") + Counted("a longer description");
    // The new strings take 5 + 5 + 8 + 24 = 42 bytes, so L is 52 + 42 = 94.
    EXPECT_EQ(rewritten.substr(stringsAt), strings + Dw(static_cast<std::uint32_t>(52 + strings.size())) +
                                               Dw(0x005A4CC1))
        << "the new L, and nothing left after the end tag";
    auto back = ReadTemplateFile(PathOf("t.ZTP"));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->name, "\xC3\xFB\xB3\xC6");
    EXPECT_EQ(back->description, "a longer description");

    ASSERT_TRUE(WriteTemplateStrings(PathOf("t.ZTP"), "P", "Q", "n", ""));
    back = ReadTemplateFile(PathOf("t.ZTP"));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->description, "");
    // The file shrinks from 113 bytes to 90. Old bytes left behind the new end would hide the
    // section, since it is looked for from the end of the file.
    EXPECT_EQ(ReadBytes("t.ZTP").size(), stringsAt + 4 + 1 + 4 + 1 + 4 + 1 + 4 + 8);

    // 6 is the highest category accepted; 7 is refused here just as it is when a file is read.
    ASSERT_TRUE(WriteTemplateCategory(PathOf("t.ZTP"), 6));
    back = ReadTemplateFile(PathOf("t.ZTP"));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->info.category, 6);
    EXPECT_EQ(back->name, "n");
    EXPECT_FALSE(WriteTemplateCategory(PathOf("t.ZTP"), 7));

    // A file that cannot be written (no write permission) and a file that is no template stay as they were.
    const std::string before = ReadBytes("t.ZTP");
    ::chmod(PathOf("t.ZTP").c_str(), 0444);
    // On POSIX a rename over a file needs write permission for the folder and not for the file, so
    // the mode 0444 would not by itself stop a replacement. The refusal has to respect the file's
    // own permission.
    EXPECT_FALSE(WriteTemplateStrings(PathOf("t.ZTP"), "P", "Q", "other", "other"));
    EXPECT_FALSE(WriteTemplateCategory(PathOf("t.ZTP"), 1));
    EXPECT_EQ(ReadBytes("t.ZTP"), before);
    ::chmod(PathOf("t.ZTP").c_str(), 0644);
    SectionBytes broken;
    broken.tag = 1;
    WriteBytes("b.ZTP", broken.Build());
    EXPECT_FALSE(WriteTemplateStrings(PathOf("b.ZTP"), "P", "Q", "x", "y"));
    EXPECT_EQ(ReadBytes("b.ZTP"), broken.Build());
    EXPECT_FALSE(WriteTemplateStrings(PathOf("none.ZTP"), "P", "Q", "x", "y"));
    // A refused rewrite must not leave a new file behind either.
    EXPECT_FALSE(std::filesystem::exists(PathOf("none.ZTP")));
}

TEST_F(TemplateFileTest, TheLibraryFolderIsMadePrivateOnceAndFilledFromTheShippedTemplates) {
    const std::string program = PathOf("program") + "/";
    std::filesystem::create_directories(program + "TEMPLATE");
    std::ofstream(program + "TEMPLATE/00000001.ZTP", std::ios::binary) << SectionBytes{}.Build();
    std::ofstream(program + "TEMPLATE/letter.ztp", std::ios::binary) << SectionBytes{}.Build();
    std::ofstream(program + "TEMPLATE/readme.txt", std::ios::binary) << "x";
    std::ofstream(program + "TEMPLATE/.hidden.ZTP", std::ios::binary) << "x";
    const char* before = std::getenv("ZOLT98_CONFIG_HOME");
    // Copied because the setenv below may invalidate the pointer from getenv. Afterwards the
    // pointer serves only to tell whether the variable was set, as an unset variable must be
    // removed again and not left empty.
    const std::string saved = before ? before : "";
    ::setenv("ZOLT98_CONFIG_HOME", PathOf("config").c_str(), 1);

    const std::string folder = GetTemplateFolder(program);
    EXPECT_EQ(folder, PathOf("config") + "/TEMPLATE/");
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    // The mask drops the file type bits from the mode and keeps the permissions, which give access
    // to the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // Lists every regular file and not just templates, so a copied readme.txt would show up. The
    // extension matches in either case, and the name keeps its spelling.
    EXPECT_EQ(ListRegularFiles(folder), (std::vector<std::string>{"00000001.ZTP", "letter.ztp"}));
    EXPECT_EQ(ReadTemplateFile(folder + "letter.ztp")->name, "name");

    // A template the user has deleted must not come back with the next call, although the program
    // folder still holds it.
    std::filesystem::remove(folder + "letter.ztp");
    EXPECT_EQ(GetTemplateFolder(program), folder);
    EXPECT_EQ(ListTemplateFiles(folder), std::vector<std::string>{"00000001.ZTP"}) << "filled on first use only";

    if (before) {
        ::setenv("ZOLT98_CONFIG_HOME", saved.c_str(), 1);
    } else {
        ::unsetenv("ZOLT98_CONFIG_HOME");
    }
}

TEST_F(TemplateFileTest, ADocumentStoredAsTemplateOpensWithItsTextAndRecord) {
    ScriptedMessageBoxes boxes;
    CZOLTDoc doc;
    doc.OnNewDocument();
    // The first byte of a stored line is its kind and the text follows it.
    doc.SetLine(0, "\x0A\xB1\xEA\xCC\xE2 heading");
    doc.AppendLine("\x0A second line");
    doc.SetTemplateName("\xD0\xC5\xBC\xFE");
    {
        TemplateInfo changedInfo = doc.GetTemplateInfo();
        // A value other than the default in the reserved bytes shows that the whole record goes
        // through the file and back, not just the known fields.
        changedInfo.reserved[3] = 9;
        doc.SetTemplateInfo(changedInfo);
    }
    const int format = doc.SaveFormat();
    ASSERT_TRUE(StoreDocumentAsTemplate(doc, PathOf("00000001.ZTP"), 4));
    // Storing writes the template format, but the open document must go on saving in its own
    // format.
    EXPECT_EQ(doc.SaveFormat(), format) << "the save format as before";
    EXPECT_FALSE(StoreDocumentAsTemplate(doc, PathOf("00000001.ZTP"), 4)) << "an existing file is kept";

    const auto section = ReadTemplateFile(PathOf("00000001.ZTP"));
    ASSERT_TRUE(section.has_value());
    // The category comes from the argument of the store call, while the name comes from the
    // document.
    EXPECT_EQ(section->info.category, 4);
    EXPECT_EQ(section->name, "\xD0\xC5\xBC\xFE");

    std::unique_ptr<CZOLTDoc> opened = LoadDocumentForPreview(PathOf("00000001.ZTP"));
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(LineStrings(opened->Lines()), LineStrings(doc.Lines()));
    EXPECT_EQ(opened->SaveFormat(), SAVE_TEMPLATE);
    EXPECT_EQ(opened->GetTemplateInfo().fromTemplate, 1);
    EXPECT_EQ(opened->GetTemplateInfo().category, 4);
    EXPECT_EQ(opened->GetTemplateInfo().reserved, doc.GetTemplateInfo().reserved);
    EXPECT_EQ(opened->TemplateName(), "\xD0\xC5\xBC\xFE");

    // A file that cannot be opened gives no document, whereas an empty one gives a document
    // without text.
    EXPECT_EQ(LoadDocumentForPreview(PathOf("missing.ZTP")), nullptr);
    WriteBytes("empty.ZTP", "");
    std::unique_ptr<CZOLTDoc> empty = LoadDocumentForPreview(PathOf("empty.ZTP"));
    ASSERT_NE(empty, nullptr) << "an empty file reads nothing and still has a sheet";
    EXPECT_EQ(boxes.Unexpected(), 0);
}

TEST_F(TemplateFileTest, AThumbnailInAWideRectangleFitsItsHeightAndIsCentred) {
    ScriptedMessageBoxes boxes;
    CZOLTDoc doc;
    doc.OnNewDocument();
    {
        PageSettings changedSettings = doc.GetPageSettings();
        changedSettings.width = 2100;
        changedSettings.height = 2970;
        doc.SetPageSettings(changedSettings);
    }
    ASSERT_TRUE(doc.BuildPrintSheets());
    struct Case {
        Rect rect;
        ThumbnailShadow shadow;
    };
    // The shadow takes 5 pixels at the right and bottom, so the first two cases leave the same
    // free area of 400 by 100. A height of 100 gives a width of 100 * 2100 / 2970, about 71, with
    // some 165 pixels free on either side. The third case starts away from the origin, which
    // catches a position taken from 0 instead of from the rectangle.
    const Case cases[] = {{{0, 0, 400, 100}, ThumbnailShadow::None},
                          {{0, 0, 405, 105}, ThumbnailShadow::Shadow},
                          {{20, 10, 620, 210}, ThumbnailShadow::Shadow}};
    for (const Case& c : cases) {
        RecordingDevice device(96, {800, 600});
        DrawDocumentThumbnail(doc, device.DC(), c.rect, c.shadow);
        EXPECT_EQ(doc.RenderZoomX(), doc.RenderZoomY());
        EXPECT_EQ(device.DC().GetMapMode(), MapMode::Text) << "the mapping as before";
        const std::string dump = device.Dump();
        // The sheet's extent: the clip the sheet draws under.
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
        ASSERT_TRUE(FindClip(dump, left, top, right, bottom)) << dump;
        const int shadowPixels = c.shadow == ThumbnailShadow::Shadow ? 5 : 0;
        const Rect free{c.rect.left, c.rect.top, c.rect.right - shadowPixels, c.rect.bottom - shadowPixels};
        EXPECT_NEAR(top, free.top, 1) << dump;
        EXPECT_NEAR(bottom, free.bottom, 1) << dump;
        // Compares the left margin with the right one; an odd remainder and the rounding of both
        // edges may set them apart by up to 2 pixels.
        EXPECT_NEAR(left - free.left, free.right - right, 2) << "centred across: " << dump;
        // One pixel of rounding in the width already counts as 1.4 in the height, hence the
        // tolerance of 2.
        EXPECT_NEAR((right - left) * 2970.0 / 2100.0, bottom - top, 2) << "the paper's proportions";
        if (c.shadow == ThumbnailShadow::Shadow) {
            EXPECT_NE(dump.find("#404040"), std::string::npos) << "the dark-grey strips";
            EXPECT_NE(dump.find("#FFFFFF"), std::string::npos) << "the white sheet";
        }
    }
    // The render mode is global, so drawing a thumbnail must leave it at the window's value for
    // whatever is drawn next.
    EXPECT_EQ(theRenderMode, RENDER_WINDOW);
    EXPECT_EQ(boxes.Unexpected(), 0);
}

/*
 * Runs whole document files, text and trailer together, through LoadDocumentFile and
 * StoreDocumentFile. The section functions build a file by hand in the order key, page objects,
 * OLE item, page, print and editor settings, and kDocument joins them behind the text. The tests
 * load it, check a few fields and demand the same bytes on saving, so each value in the sections
 * has to be one that loading leaves unchanged.
 */
#include "document/document_file.h"

#include <gtest/gtest.h>

#include <string>

#include "document/picture_box.h"
#include "document/text_box.h"
#include "platform/api/memory_file.h"
#include "tests/document/trailer_bytes.h"
#include "textlib/char_class.h"

using namespace std::string_literals;

namespace {

using trailer_bytes::Dw;
using trailer_bytes::Scrambled;

// Everything one load fills in. LoadDocumentFile is handed the members of this object and writes
// into them, so one Loaded carries a file's state from Load to Store.
struct Loaded {
    CLineArray lines;
    TextBodyModes modes;
    int maxLineLength = 0;
    TrailerData trailer;
    TrailerReadResult result;
};

std::unique_ptr<Loaded> Load(std::string_view bytes) {
    auto loaded = std::make_unique<Loaded>();
    MemoryFile file(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    loaded->result =
        LoadDocumentFile(file, {}, {loaded->lines, loaded->modes, loaded->maxLineLength, loaded->trailer});
    return loaded;
}

// Only the lines and the trailer go into the file; modes and maxLineLength are results of loading
// and are not needed for saving.
std::string Store(const Loaded& loaded, std::uint32_t key) {
    MemoryFile file;
    StoreDocumentFile(file, loaded.lines, loaded.trailer, key);
    return {reinterpret_cast<const char*>(file.Bytes().data()), file.Bytes().size()};
}

constexpr std::uint32_t kKey = 0x0BADF00D;

// Text with a code character (catalogue order), a box-drawing table and a soft line.
const std::string kText =
    "\x91\xA5\xD6\xD0\xCE\xC4 title\r\n"
    "\xA9\xB0\xA9\xA4\xA9\xB4\r\n"
    "\xA9\xA6"
    "ab\xA9\xA6\r\n"
    "\xA9\xB8\xA9\xA4\xA9\xBC\r\n"
    "soft line\r\rend\r\n\x1A";

std::string EditorSection() {
    EditorSettings s;
    s.loaded = 1;
    s.windowKind = 0;
    // Window kind 0 restores the text window's caret and drops the page window's, so a value other
    // than -1 would not come back as stored.
    s.pageCaretColumn = -1;
    s.textCaretColumn = 4;
    s.textCaretLine = 2;
    s.rightBound = 66;
    s.leftBound = 2;
    s.ruleProtect = 1;
    s.typesetMode = 1;
    s.insertMode = 1;
    s.decimals = 3;
    s.tabStops[0] = 8;
    return Dw(TAG_EDITOR_SETTINGS) + Scrambled(s.ToBytes(), kKey);
}

std::string PrintSection() {
    // Print settings follow their tag unscrambled, unlike the page and editor settings. The name
    // length 4 covers Pr1 and its zero, which the s suffix keeps in the string.
    return Dw(TAG_PRINT_SETTINGS) + "PD" + Dw(0x4000005) + Dw(3) + Dw(2) + Dw(9) + Dw(40) + Dw(0) +
           std::string(16, '\0') + Dw(4) + "Pr1\0"s + Dw(2) + "\x01\x02";
}

std::string PageSection() {
    PageSettings p;
    p.width = 2969;
    p.height = 2100;
    p.orientation = 1;
    p.footerRule = {0x00FF00, 0.5, 1};
    return Dw(TAG_PAGE_SETTINGS) + Scrambled(p.ToBytes(), kKey);
}

// The store forms of a text box and an empty picture box.
std::string ObjectForms() {
    CTextBox box;
    box.m_rect = Rect{100, 100, 900, 400};
    box.m_lines.Add("\x0A\xD6\xD0\xCE\xC4");
    CPictureBox picture;
    std::string forms;
    // The casts give both addresses one type, which the braced list needs.
    for (CBaseCom* object : {static_cast<CBaseCom*>(&box), static_cast<CBaseCom*>(&picture)}) {
        const std::vector<std::uint8_t> form = StoreComObject(*object);
        forms += Dw(TAG_PAGE_OBJECT) + std::string(form.begin(), form.end());
    }
    return forms;
}

// A document with every section: key, two page objects, an OLE item, page, print and editor settings.
const std::string kDocument = kText + "\x1A"s + Dw(TRAILER_MAGIC) + Dw(TAG_KEY) + Dw(kKey) +
                              ObjectForms() + Dw(TAG_OLE_ITEM) +
                              "\xFF\xFF\x01\x00\x0A\x00"
                              "CRectItem" +
                              "item" + PageSection() + PrintSection() + EditorSection() + Dw(TRAILER_MAGIC);

}  // namespace

TEST(DocumentFileTest, EverySectionLoadsAndSavesToTheSameBytes) {
    const auto loaded = Load(kDocument);
    EXPECT_EQ(loaded->result.status, TrailerStatus::Complete);
    ASSERT_EQ(loaded->lines.GetSize(), 6);
    // In memory a line starts with its kind byte, 0A for a hard and 0D for a soft return. The
    // file's pair 91 A5 is held as A5 31, so saving has to convert it back.
    EXPECT_EQ(loaded->lines[0], "\x0A\xA5\x31\xD6\xD0\xCE\xC4 title");
    EXPECT_EQ(loaded->lines[4],
              "\x0D"
              "soft line");
    EXPECT_EQ(loaded->trailer.saveFormat, SAVE_DOCUMENT);
    EXPECT_EQ(loaded->trailer.objects.size(), 2u);
    // The end of the OLE item was found, so the settings behind it were read as sections instead
    // of being kept as raw bytes.
    EXPECT_FALSE(loaded->trailer.kept.restOfTrailer);
    EXPECT_EQ(loaded->trailer.pageSettings.orientation, 1);
    EXPECT_EQ(loaded->trailer.printInfo.m_pszPrinter, "Pr1");
    EXPECT_EQ(loaded->trailer.settings.textCaretColumn, 4);
    EXPECT_EQ(loaded->trailer.settings.decimals, 3);
    EXPECT_EQ(Store(*loaded, loaded->trailer.key), kDocument);
}

TEST(DocumentFileTest, TemplateAndSpecialTextSaveToTheSameBytes) {
    // A template: the same sections and the template block.
    const auto doc = Load(kDocument);
    doc->trailer.saveFormat = SAVE_TEMPLATE;
    doc->trailer.templateName = "\xB9\xAB\xCE\xC4";
    // Reading sets this to 1 even where 0 is stored, so with 0 here the second save would differ
    // from the first.
    doc->trailer.templateInfo.fromTemplate = 1;  // as every template read from a file has it
    const std::string templ = Store(*doc, kKey);
    const auto loaded = Load(templ);
    EXPECT_EQ(loaded->trailer.saveFormat, SAVE_TEMPLATE);
    EXPECT_EQ(loaded->trailer.templateName, "\xB9\xAB\xCE\xC4");
    EXPECT_EQ(Store(*loaded, kKey), templ);

    // Special text: text-order codes behind the header line stay as they are.
    const std::string special = std::string(kSpecialTextHeader) + "\r\nx\x85\xC1y\r\n\x1A";
    const auto text = Load(special);
    EXPECT_EQ(text->trailer.saveFormat, SAVE_PLAIN_TEXT);
    // A plain text save writes no trailer, so the key leaves no trace in these bytes.
    EXPECT_EQ(Store(*text, kKey), special);
}

TEST(DocumentFileTest, TruncatedFilesLoadTheirTextAndWhatTheTrailerHeld) {
    // The cuts run from the bare text to one byte short of the whole file, so the closing magic is
    // never complete. The 5 below is the 1A mark plus the four bytes of the magic.
    for (std::size_t cut = kText.size(); cut < kDocument.size(); ++cut) {
        const auto loaded = Load(kDocument.substr(0, cut));
        ASSERT_EQ(loaded->lines.GetSize(), 6) << cut;
        // Before the magic is whole the file is plain text; after it the trailer is damaged.
        const bool magicWhole = cut >= kText.size() + 5;
        EXPECT_EQ(loaded->result.status, magicWhole ? TrailerStatus::Damaged : TrailerStatus::Absent) << cut;
    }
}

/*
 * Checks how WriteTrailer and ReadTrailer turn a TrailerData into the bytes behind a document's
 * text and back. Write and Read run them over memory files, Form and PrintForm give the stored
 * form of a page object or of the print settings, and Sample supplies settings that differ from
 * the defaults. The tests join tags and sections into a trailer, sometimes with one spot damaged,
 * then look at the status, the fields filled so far and the bytes of a new save. The key section
 * has to come before the page and editor settings, which are scrambled with it.
 */
#include "document/document_trailer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "document/graph_com.h"
#include "document/text_box.h"
#include "platform/api/memory_file.h"
#include "tests/document/trailer_bytes.h"

using namespace std::string_literals;

namespace {

using trailer_bytes::Dw;
using trailer_bytes::Scrambled;

// An object's section after its tag: its store form.
std::string Form(CBaseCom& object) {
    const std::vector<std::uint8_t> bytes = StoreComObject(object);
    return {bytes.begin(), bytes.end()};
}

// Uses the const Store of the print settings, so a const sample can be written without a copy.
std::string PrintForm(const CDocPrintInfo& info) {
    MemoryFile file;
    Archive archive(file, ArchiveMode::Store);
    info.Store(archive);
    archive.Close();
    return {reinterpret_cast<const char*>(file.Bytes().data()), file.Bytes().size()};
}

// Returns the whole trailer including its leading 1A, or an empty string when the save format is
// plain text.
std::string Write(const TrailerData& data, std::uint32_t key) {
    MemoryFile file;
    Archive archive(file, ArchiveMode::Store);
    WriteTrailer(archive, data, key);
    archive.Close();
    return {reinterpret_cast<const char*>(file.Bytes().data()), file.Bytes().size()};
}

// Fills data in place, so after a damaged trailer the caller still sees the sections that were
// read before the damage.
TrailerReadResult Read(std::string_view bytes, TrailerData& data) {
    MemoryFile file(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    Archive archive(file, ArchiveMode::Load);
    return ReadTrailer(archive, data);
}

constexpr std::uint32_t kKey = 0x12345678;

// Both caret columns are set although a load keeps just one, so a test can see which was dropped.
// Entries at both ends of the tab stops and far into the reserved bytes would show a shifted
// layout.
TrailerData Sample() {
    TrailerData d;
    d.saveFormat = SAVE_DOCUMENT;
    d.pageSettings.width = 1481;
    d.pageSettings.height = 2100;
    d.pageSettings.SetPictureFile("back.bmp");
    d.pageSettings.headerRule = {0x0000FF, 1.0, 2};
    d.printInfo.m_dwFlags = PIF_RANGE_ALL | PIF_OUTLINE;
    d.printInfo.m_pszPrinter = "Laser";
    d.settings.loaded = 1;
    d.settings.windowKind = 1;
    d.settings.rightBound = 64;
    d.settings.leftBound = 3;
    d.settings.typesetMode = 2;
    d.settings.textCaretColumn = 5;
    d.settings.pageCaretColumn = 9;
    d.settings.tabStops[0] = 4;
    d.settings.tabStops[29] = 120;
    d.settings.reserved[39] = 0xAB;
    return d;
}

}  // namespace

TEST(DocumentTrailerTest, DocumentTrailerGoldenBytesAndReadBack) {
    const TrailerData d = Sample();
    // The tags stand here as numbers, so a changed tag constant fails this comparison instead of
    // changing both sides alike.
    const std::string expected = "\x1A"s + Dw(TRAILER_MAGIC) + Dw(0x005A4CE0) + Dw(kKey) + Dw(0x005A4C61) +
                                 Scrambled(d.pageSettings.ToBytes(), kKey) + Dw(0x005A4C91) +
                                 PrintForm(d.printInfo) + Dw(0x005A4CA0) +
                                 Scrambled(d.settings.ToBytes(), kKey) + Dw(0x5A4CD0C1);
    const std::string bytes = Write(d, kKey);
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xC1);  // little-endian magic
    // Mark 1, magic 4, key tag and key 8, print tag 4, end tag 4. The 412 and 192 count the tag
    // together with the scrambled page or editor settings. The print form is 56: 42 fixed bytes,
    // two lengths of 4 and the 6 bytes of Laser with its zero.
    EXPECT_EQ(bytes.size(), 1 + 4 + 8 + 412 + 4 + 56 + 192 + 4u);

    TrailerData back;
    const TrailerReadResult r = Read(bytes, back);
    EXPECT_EQ(r.status, TrailerStatus::Complete);
    EXPECT_TRUE(r.editorSettingsRead);
    EXPECT_EQ(back.saveFormat, SAVE_DOCUMENT);
    EXPECT_EQ(back.key, kKey);
    EXPECT_TRUE(back.pageSettings.SameBytes(d.pageSettings));
    // The 1 makes the comparison include the printer name.
    EXPECT_TRUE(back.printInfo.IsEqual(d.printInfo, 1));
    EXPECT_EQ(back.settings.loaded, 1);
    // Window kind 1: the page window restores its caret, the text window's is dropped.
    EXPECT_EQ(back.settings.textCaretColumn, -1);
    EXPECT_EQ(back.settings.pageCaretColumn, 9);
    // Any other window kind: the text window restores its caret, the page window's is dropped.
    TrailerData textKind = d;
    textKind.settings.windowKind = 0;
    TrailerData backText;
    ASSERT_EQ(Read(Write(textKind, kKey), backText).status, TrailerStatus::Complete);
    EXPECT_EQ(backText.settings.textCaretColumn, 5);
    EXPECT_EQ(backText.settings.pageCaretColumn, -1);
    EXPECT_EQ(back.settings.rightBound, 64);
    EXPECT_EQ(back.settings.typesetMode, 2);
    EXPECT_EQ(back.settings.tabStops[29], 120);
    EXPECT_EQ(back.settings.reserved[39], 0xAB);

    // Plain text has no trailer at all, not even the 1A mark.
    TrailerData plain = d;
    plain.saveFormat = SAVE_PLAIN_TEXT;
    EXPECT_EQ(Write(plain, kKey), "");
}

TEST(DocumentTrailerTest, TemplateTrailerEndsWithItsLengthAndEndTag) {
    TrailerData d = Sample();
    d.saveFormat = SAVE_TEMPLATE;
    d.templateInfo.category = 3;
    d.templateNote = "note";
    const std::string bytes = Write(d, kKey);
    // The writer stores the texts of both Describe methods in the template block, so the expected
    // block is built from the same calls.
    std::string pageSummary;
    d.pageSettings.Describe(pageSummary);
    std::string printSummary;
    d.printInfo.Describe(printSummary);
    // Nothing sets templateName here, so these eight bytes are a name the writer puts in by
    // itself, and it reads back like a given one.
    const std::string name = "\xCE\xDE\xC3\xFB\xC4\xA3\xB0\xE5";
    // After the tag come fromTemplate, still 0, the category 3 and forty zero bytes. Four strings
    // follow, each behind its length and without a closing zero: page summary, print summary, name
    // and note.
    const std::string block = Dw(0x005A4CC2) + Dw(0) + Dw(3) + std::string(40, '\0') +
                              Dw(pageSummary.size()) + pageSummary + Dw(printSummary.size()) + printSummary +
                              Dw(name.size()) + name + Dw(4) + "note";
    // Without this check a trailer that is too short would make the unsigned subtraction below
    // wrap around.
    ASSERT_GT(bytes.size(), block.size() + 8);
    // The stored length covers the block from its tag to the end of the note, but neither itself
    // nor the end tag. A template closes with this end tag in place of the magic.
    EXPECT_EQ(bytes.substr(bytes.size() - 8 - block.size()), block + Dw(block.size()) + Dw(0x005A4CC1));

    TrailerData back;
    EXPECT_EQ(Read(bytes, back).status, TrailerStatus::Complete);
    EXPECT_EQ(back.saveFormat, SAVE_TEMPLATE);
    // Stored as 0 and read as 1: reading a template block marks the data as coming from a
    // template.
    EXPECT_EQ(back.templateInfo.fromTemplate, 1);
    EXPECT_EQ(back.templateInfo.category, 3);
    EXPECT_EQ(back.templateName, name);
    EXPECT_EQ(back.templateNote, "note");
}

TEST(DocumentTrailerTest, MagicSearchSkipsAtMostTwentyMarks) {
    // The body begins with the magic, so the before string of a case is the whole run of marks
    // that the search meets.
    const std::string body = Write(Sample(), kKey).substr(1);  // without the writer's own 0x1A
    struct Case {
        std::string before;
        TrailerStatus status;
        int saveFormat;
    };
    // Twenty marks are still skipped and the twenty-first ends the search; no mark at all is
    // accepted too. Any other byte before the magic, such as the x, also means there is no
    // trailer, and the save format becomes plain text.
    const std::vector<Case> cases = {
        {"\x1A", TrailerStatus::Complete, SAVE_DOCUMENT},
        {"\x1A\x1A\x1A", TrailerStatus::Complete, SAVE_DOCUMENT},
        {std::string(19, '\x1A'), TrailerStatus::Complete, SAVE_DOCUMENT},
        {std::string(20, '\x1A'), TrailerStatus::Complete, SAVE_DOCUMENT},
        {std::string(21, '\x1A'), TrailerStatus::Absent, SAVE_PLAIN_TEXT},
        {"\x1A"
         "x",
         TrailerStatus::Absent, SAVE_PLAIN_TEXT},
        {"", TrailerStatus::Complete, SAVE_DOCUMENT},
    };
    for (const Case& c : cases) {
        TrailerData d;
        EXPECT_EQ(Read(c.before + body, d).status, c.status) << c.before.size();
        EXPECT_EQ(d.saveFormat, c.saveFormat);
    }
    TrailerData d;
    EXPECT_EQ(Read("", d).status, TrailerStatus::Absent);
    // One wrong byte in the magic, 5B for 5A, or a magic cut short counts as no trailer, not as a
    // damaged one.
    EXPECT_EQ(Read("\x1A\xC1\xD0\x4C\x5B", d).status, TrailerStatus::Absent);
    EXPECT_EQ(Read("\x1A\xC1\xD0", d).status, TrailerStatus::Absent);
}

TEST(DocumentTrailerTest, DamagedTrailersKeepWhatWasReadBefore) {
    const TrailerData sample = Sample();
    // The smallest valid start: mark, magic and key. Most cases put sections behind it, and the
    // case with the page settings in front of the key builds its own.
    const std::string head = "\x1A"s + Dw(TRAILER_MAGIC) + Dw(TAG_KEY) + Dw(kKey);
    const std::string page = Dw(TAG_PAGE_SETTINGS) + Scrambled(sample.pageSettings.ToBytes(), kKey);
    const std::string print = Dw(TAG_PRINT_SETTINGS) + PrintForm(sample.printInfo);
    struct Case {
        const char* name;
        std::string bytes;
        // Whether the page settings were already read when the damage was met. The sample differs
        // from the defaults, so unread settings cannot pass for read ones.
        bool pageRead;
    };
    // The printer name case keeps the 42 fixed bytes of a print form and adds a length far beyond
    // the data. In the template case the 48 zero bytes stand for the block's numbers, so
    // 0x7FFFFFFF is taken as the length of the first string.
    const std::vector<Case> cases = {
        {"unknown tag after the page settings", head + page + Dw(0x005A4C99) + print, true},
        {"cut inside a tag", head + page + "\x91\x4C", true},
        {"no end tag", head + page + print, true},
        {"page settings cut short", head + page.substr(0, 100), false},
        {"page settings before the key", "\x1A"s + Dw(TRAILER_MAGIC) + page + Dw(TAG_KEY) + Dw(kKey), false},
        {"print settings with a wrong tag word", head + page + Dw(TAG_PRINT_SETTINGS) + "XX" + Dw(0), true},
        {"printer name longer than the data",
         head + page + Dw(TAG_PRINT_SETTINGS) + PrintForm(CDocPrintInfo()).substr(0, 42) + Dw(0xFFFFFF00),
         true},
        {"editor settings cut short", head + page + print + Dw(TAG_EDITOR_SETTINGS) + std::string(100, 'x'),
         true},
        {"template strings longer than the data",
         head + page + print + Dw(TAG_TEMPLATE) + std::string(48, '\0') + Dw(0x7FFFFFFF) + "abc", true},
        {"page object of a class the program does not have",
         head + Dw(TAG_PAGE_OBJECT) + Dw(7) + page + print, false},
        {"page object of class 0", head + Dw(TAG_PAGE_OBJECT) + Dw(0x10000) + page, false},
    };
    for (const Case& c : cases) {
        TrailerData d;
        EXPECT_EQ(Read(c.bytes, d).status, TrailerStatus::Damaged) << c.name;
        EXPECT_EQ(d.pageSettings.SameBytes(sample.pageSettings), c.pageRead) << c.name;
        // Once the magic is found, the file stays a document or template even if the rest is
        // damaged; it does not fall back to plain text.
        EXPECT_EQ(d.saveFormat == SAVE_DOCUMENT || d.saveFormat == SAVE_TEMPLATE, true) << c.name;
    }
}

TEST(DocumentTrailerTest, PageObjectsAreReadAndOleItemsKeptAsTheirBytes) {
    // Written back byte for byte: with window kind 1 the text caret column always reads back as -1.
    TrailerData sample = Sample();
    sample.settings.textCaretColumn = -1;
    // Two page objects, then the settings: read as objects and written back in place.
    CTextBox box;
    box.m_rect = Rect{10, 20, 300, 400};
    box.m_lines.Add("\x0A\xD6\xD0");
    CGraphCom shape(SHAPE_ELLIPSE);
    const std::string boxForm = Form(box);
    const std::string shapeForm = Form(shape);
    const std::string objects = Dw(TAG_PAGE_OBJECT) + boxForm + Dw(TAG_PAGE_OBJECT) + shapeForm;
    std::string file = Write(sample, kKey);
    // Mark, magic, key tag and key take 13 bytes, so the objects go in right behind the key and in
    // front of the page settings.
    const std::size_t keyEnd = 1 + 4 + 8;
    file.insert(keyEnd, objects);
    TrailerData d;
    EXPECT_EQ(Read(file, d).status, TrailerStatus::Complete);
    ASSERT_EQ(d.objects.size(), 2u);
    EXPECT_EQ(std::string(d.objects[0].begin(), d.objects[0].end()), boxForm);
    EXPECT_EQ(std::string(d.objects[1].begin(), d.objects[1].end()), shapeForm);
    EXPECT_TRUE(d.kept.Empty());
    EXPECT_TRUE(d.pageSettings.SameBytes(sample.pageSettings));
    EXPECT_EQ(d.settings.rightBound, 64);
    // Writing under the key that was read is what makes the scrambled sections come out with the
    // same bytes.
    EXPECT_EQ(Write(d, d.key), file);

    // An object cut short ends the trailer as damaged, keeping the objects before it.
    std::string cut = file.substr(0, keyEnd + 4 + boxForm.size() + 4 + shapeForm.size() - 2);
    TrailerData c;
    // The cut leaves the second object two bytes short: its tag and most of its form are there,
    // but it must not be added to the list.
    EXPECT_EQ(Read(cut, c).status, TrailerStatus::Damaged);
    EXPECT_EQ(c.objects.size(), 1u);

    // An OLE item whose end cannot be found: everything from it on is kept behind the file's own key.
    std::string ole = "\x1A"s + Dw(TRAILER_MAGIC) + Dw(TAG_KEY) + Dw(kKey) + Dw(TAG_OLE_ITEM) +
                      "\xFF\xFF\x01\x00" + "item data" + Dw(TRAILER_MAGIC);
    TrailerData o;
    // An item without a findable end is not damage. The read is complete, and the bytes are
    // carried along unread.
    EXPECT_EQ(Read(ole, o).status, TrailerStatus::Complete);
    EXPECT_TRUE(o.kept.restOfTrailer);
    EXPECT_EQ(o.kept.fileKey, kKey);
    // The key passed in is ignored here: the kept bytes may hold sections scrambled with the
    // file's own key, so the trailer has to be written under that one.
    EXPECT_EQ(Write(o, 0x999), ole);
    EXPECT_FALSE(o.kept.settingsBefore);
}

// Settings in front of an OLE item that runs to the trailer's end are read, and written back with the
// document's values in front of the kept bytes, under the file's key.
TEST(DocumentTrailerTest, SettingsBeforeItemsRunningToTheEndAreWrittenBack) {
    const TrailerData sample = Sample();
    // All three settings sections stand in front of the item, so they can be read before the item
    // takes the rest of the trailer.
    const std::string settings = Dw(TAG_PAGE_SETTINGS) + Scrambled(sample.pageSettings.ToBytes(), kKey) +
                                 Dw(TAG_PRINT_SETTINGS) + PrintForm(sample.printInfo) +
                                 Dw(TAG_EDITOR_SETTINGS) + Scrambled(sample.settings.ToBytes(), kKey);
    const std::string object = Dw(TAG_OLE_ITEM) + "\xFF\xFF\x01\x00" + "item data to the end" + Dw(TRAILER_MAGIC);
    const std::string file = "\x1A"s + Dw(TRAILER_MAGIC) + Dw(TAG_KEY) + Dw(kKey) + settings + object;
    TrailerData d;
    const TrailerReadResult r = Read(file, d);
    EXPECT_EQ(r.status, TrailerStatus::Complete);
    EXPECT_TRUE(r.editorSettingsRead);
    EXPECT_TRUE(d.kept.restOfTrailer);
    EXPECT_TRUE(d.kept.settingsBefore);
    // The kept bytes start at the item's tag and include the closing magic, so a writer must not
    // add another one behind them.
    EXPECT_EQ(std::string(d.kept.bytes.begin(), d.kept.bytes.end()), object);
    EXPECT_TRUE(d.pageSettings.SameBytes(sample.pageSettings));
    EXPECT_EQ(d.settings.rightBound, 64);

    // Changed values show whether the save takes the settings from the document or repeats what
    // the file held.
    d.settings.rightBound = 71;
    d.pageSettings.width = 2000;
    const std::string saved = Write(d, 0x999);
    TrailerData back;
    EXPECT_EQ(Read(saved, back).status, TrailerStatus::Complete);
    EXPECT_EQ(back.settings.rightBound, 71);
    EXPECT_EQ(back.pageSettings.width, 2000);
    // The file's key was used although 0x999 was passed, so the new settings and the kept bytes
    // share one key.
    EXPECT_EQ(back.key, kKey);
    EXPECT_EQ(std::string(back.kept.bytes.begin(), back.kept.bytes.end()), object);
    // The caret column that loading drops was already -1 in the first save, so a second round
    // changes nothing, whatever key is passed.
    EXPECT_EQ(Write(back, 0x777), saved);
}

// Page settings read from a document or template are used in the page geometry at once (a text box is laid
// out while the trailer is read): a record with a length no page can have, or margins that leave no printable
// area, gives way to the default page; one at the limits stays.
TEST(DocumentTrailerTest, PageSettingsNoPageCanHaveGiveWayToTheDefaults) {
    struct Case {
        const char* what;
        // Changes one aspect of a valid sample. The lambdas below capture nothing, so they convert
        // to a plain function pointer.
        void (*change)(PageSettings&);
        bool kept;
    };
    const Case cases[] = {
        {"left margin near the 32-bit limit", [](PageSettings& p) { p.margins[0] = 0x7FFFFFF0; }, false},
        {"negative header height", [](PageSettings& p) { p.headerHeight = -1; }, false},
        {"header distance near the limit", [](PageSettings& p) { p.headerDistance = 0x7FFFFF00; }, false},
        {"footer height beyond the longest paper",
         [](PageSettings& p) { p.footerHeight = kMaxPaperLength + 1; }, false},
        {"gutter at the smallest int", [](PageSettings& p) { p.gutterWidth = INT32_MIN; }, false},
        {"middle gap near the limit", [](PageSettings& p) { p.foldGap = 0x40000000; }, false},
        {"paper of no width", [](PageSettings& p) { p.width = 0; }, false},
        {"paper beyond the longest", [](PageSettings& p) { p.height = kMaxPaperLength + 1; }, false},
        {"margins wider than the paper",
         [](PageSettings& p) {
             // Left and right margin add up to 2100 on a paper 1481 wide. Each length is possible
             // by itself; only their sum leaves no printable width.
             p.margins[0] = 1000;
             p.margins[2] = 1100;
         },
         false},
        {"gutter at the top filling the paper",
         [](PageSettings& p) {
             // With the gutter at the top, its width is taken from the height. This value leaves
             // exactly zero, which is refused just like a negative rest.
             p.gutterSide = 1;
             p.gutterWidth = p.height - p.margins[1] - p.margins[3];
         },
         false},
        {"the longest paper with every band as long",
         [](PageSettings& p) {
             // The limit is inclusive, as kMaxPaperLength + 1 is refused above. Header, footer and
             // middle gap may each be as long as the paper, so they do not count against the
             // printable area.
             p.width = p.height = kMaxPaperLength;
             p.headerHeight = p.headerDistance = p.footerHeight = p.footerDistance = kMaxPaperLength;
             p.foldGap = kMaxPaperLength;
         },
         true},
        {"no margins",
         [](PageSettings& p) {
             p.margins = {0, 0, 0, 0};
         },
         true},
    };
    for (const Case& c : cases) {
        TrailerData d = Sample();
        c.change(d.pageSettings);
        TrailerData back;
        // Refused page settings do not damage the trailer: the record has its full length, so the
        // sections behind it can still be read.
        ASSERT_EQ(Read(Write(d, kKey), back).status, TrailerStatus::Complete) << c.what;
        if (c.kept) {
            EXPECT_TRUE(back.pageSettings.SameBytes(d.pageSettings)) << c.what;
        } else {
            // The whole record gives way, not just the bad field; the picture file and header rule
            // of the sample go as well.
            EXPECT_TRUE(back.pageSettings.SameBytes(PageSettings{})) << c.what;
        }
        EXPECT_EQ(back.settings.rightBound, 64) << c.what << ": the rest of the trailer is read";
    }
}

// A page object whose rectangle, or a text box whose margins, lie where no page reaches would overflow its
// layout and drawing: the trailer reads as damaged there, keeping the objects before it.
TEST(DocumentTrailerTest, AnObjectWhereNoPageReachesMarksTheTrailerDamaged) {
    // A valid object placed before the box in each case, to show that it survives when the box is
    // refused.
    CGraphCom shape(SHAPE_ELLIPSE);
    shape.m_rect = Rect{0, 0, 100, 100};
    struct Case {
        const char* what;
        Rect rect;
        Rect margins;
        bool kept;
    };
    // The rectangles list left, top, right and bottom. A place far off the sheet is still
    // accepted, here ten of the longest papers to either side; values near the limits of a 32-bit
    // integer are not.
    const Case cases[] = {
        {"right edge near the 32-bit limit", {10, 20, 0x7FFFFFF0, 400}, {20, 20, 20, 20}, false},
        {"top at the smallest int", {10, INT32_MIN, 300, 400}, {20, 20, 20, 20}, false},
        {"margin near the limit", {10, 20, 300, 400}, {0x7FFFFF00, 20, 20, 20}, false},
        {"ten sheets away", {-10 * kMaxPaperLength, 0, 10 * kMaxPaperLength, 400}, {0, 0, 0, 0}, true},
    };
    for (const Case& c : cases) {
        CTextBox box;
        box.m_rect = c.rect;
        box.m_margins = c.margins;
        box.m_lines.Add("\x0A\xD6\xD0");
        std::string file = Write(Sample(), kKey);
        // Offset 13 is right behind the key. The shape goes first, so a refused box leaves one
        // object and an accepted one makes two.
        file.insert(1 + 4 + 8, Dw(TAG_PAGE_OBJECT) + Form(shape) + Dw(TAG_PAGE_OBJECT) + Form(box));
        TrailerData d;
        EXPECT_EQ(Read(file, d).status, c.kept ? TrailerStatus::Complete : TrailerStatus::Damaged) << c.what;
        EXPECT_EQ(d.objects.size(), c.kept ? 2u : 1u) << c.what;
    }
}

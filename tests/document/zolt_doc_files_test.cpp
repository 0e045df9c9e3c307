/*
 * Saves, reopens and resaves documents and compares both the state read back and the exact bytes
 * written. The fixture's tests go through the document's open and save commands on real files in a
 * scratch folder, with scripted message boxes and file dialogs in the user's place; the resave
 * test calls Serialize on memory files instead. Answers and file choices are queued before the
 * call that asks for them, and each fixture test ends by checking that nothing unexpected was
 * asked. Two globals carry state between calls: the default content file, which the next new
 * document uses up, and the window kind in the system settings, which the resave test changes and
 * puts back.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <utility>

#include "document/document_trailer.h"
#include "document/graph_com.h"
#include "document/new_document_content.h"
#include "document/picture_box.h"
#include "document/text_body.h"
#include "document/text_box.h"
#include "document/zolt_doc.h"
#include "platform/api/archive.h"
#include "platform/api/error_text.h"
#include "platform/api/file_dialog.h"
#include "platform/api/gbk_codec.h"
#include "platform/api/memory_file.h"
#include "platform/testing/scripted_dialogs.h"
#include "tests/document/line_strings.h"
#include "tests/scratch_folder.h"
#include "textlib/settings_records.h"

using namespace std::string_literals;

namespace {

// GoogleTest builds a new fixture object for each test, so each test gets its own scratch folder
// object and may reuse file names.
class DocFilesTest : public ::testing::Test {
protected:
    std::string PathOf(const std::string& name) const { return (m_folder / name).string(); }
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before a test opens it.
    void WriteBytes(const std::string& name, const std::string& bytes) const {
        std::ofstream(PathOf(name), std::ios::binary) << bytes;
    }
    // A file that cannot be opened reads as an empty string, so a comparison with expected bytes
    // fails instead of throwing.
    std::string ReadBytes(const std::string& name) const {
        std::ifstream in(PathOf(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Saves a template "t.ztp" whose one line is "letter head", through the save dialog under the template
    // filter, and makes it the content of the next new document.
    void SaveLetterHeadTemplate(ScriptedFileDialogs& dialogs, const std::string& templateName = {}) const {
        CZOLTDoc templ;
        templ.OnNewDocument();
        templ.SetLine(0,
                      "\x0A"
                      "letter head");
        templ.SetTemplateName(templateName);
        dialogs.Choose({PathOf("t.ztp")}, 1);
        // An ASSERT in a helper returns from the helper alone: after a failed save the calling
        // test goes on, with the default content file not set.
        ASSERT_TRUE(templ.DoSave(nullptr, true));
        // The next OnNewDocument takes this path and clears it, so the document under test must be
        // the first one created after this helper.
        theDefaultContentFile = PathOf("t.ztp");
    }

    // Declared before m_folder, whose initializer calls Path() on it; members are initialized in
    // the order of declaration.
    ScratchFolder m_scratch{"zolt-docfiles"};
    const std::filesystem::path m_folder = m_scratch.Path();
};

// The four bytes of a trailer word, low byte first: 0x12345678 gives 78 56 34 12.
std::string Dw(std::uint32_t v) {
    return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
            static_cast<char>(v >> 24)};
}

// The whole text, in GBK, of the box shown when a trailer can be read only in part.
const char* const kDamaged =
    "\xCE\xC4\xB5\xB5\xB1\xBB\xCB\xF0\xBB\xB5,"
    "\xD6\xBB\xC4\xDC\xB6\xC1\xB3\xF6\xB2\xBF\xB7\xD6\xCA\xFD\xBE\xDD!";

}  // namespace

// Sets values of several kinds (text, bounds, tab stops, page settings, printer), so that a record
// lost or misread on the way through the file shows in the reopened document.
TEST_F(DocFilesTest, SavedDocumentReopensWithItsRecordsAndText) {
    ScriptedMessageBoxes boxes;
    ScriptedFileDialogs dialogs;
    CZOLTDoc doc;
    doc.OnNewDocument();
    // The first byte of a stored line is its end mark, 0x0A for a hard end and 0x0D for a soft
    // one. The byte 0xC1 has no GBK partner here, as '%' is 0x25 and trail bytes start at 0x40, so
    // the line also checks that a broken pair survives saving and reading.
    doc.SetLine(0, "\x0A\xD6\xD0\xCE\xC4 \xC1%x");
    doc.AppendLine(
        "\x0D"
        "soft");
    doc.SetRightBound(64);
    doc.SetLeftBound(4);
    {
        // The stops are changed in a copy and set back as a whole, so stop 3 is the only one given
        // a new value.
        std::array<std::int16_t, 30> changedStops = doc.TabStops();
        changedStops[3] = 33;
        doc.SetTabStops(changedStops);
    }
    doc.SetDecimals(4);
    {
        PageSettings changedSettings = doc.GetPageSettings();
        changedSettings.orientation = 1;
        doc.SetPageSettings(changedSettings);
    }
    {
        CDocPrintInfo changedInfo = doc.PrintInfo();
        changedInfo.m_pszPrinter = "Laser";
        doc.SetPrintInfo(changedInfo);
    }
    // The name is chosen without an extension; filter 0 adds ".zlt", as the path checked below
    // shows.
    dialogs.Choose({PathOf("first")}, 0);
    ASSERT_TRUE(doc.DoSave(nullptr, true));
    EXPECT_EQ(doc.GetPathName(), PathOf("first.zlt"));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(boxes.Shown().size(), 0u);

    CZOLTDoc back;
    ASSERT_TRUE(back.OnOpenDocument(PathOf("first.zlt")));
    EXPECT_EQ(LineStrings(back.Lines()), LineStrings(doc.Lines()));
    EXPECT_EQ(back.SaveFormat(), SAVE_DOCUMENT);
    EXPECT_EQ(back.RightBound(), 64);
    EXPECT_EQ(back.LeftBound(), 4);
    EXPECT_EQ(back.TabStops()[3], 33);
    EXPECT_EQ(back.Decimals(), 4);
    EXPECT_EQ(back.Settings().loaded, 1);
    EXPECT_EQ(back.GetPageSettings().orientation, 1);
    EXPECT_EQ(back.PrintInfo().m_pszPrinter, "Laser");
    // INT_MAX means that no line counts as changed, which must hold right after reading.
    EXPECT_EQ(back.Lines().GetFirstChanged(), INT_MAX);

    // Saving again writes the same text part; only the key (the time of saving) may differ.
    const std::string first = ReadBytes("first.zlt");
    ASSERT_TRUE(back.DoFileSave());
    const std::string second = ReadBytes("first.zlt");
    ASSERT_EQ(first.size(), second.size());
    // Points at the key itself, just behind its four-byte tag. The comparison stops there because
    // the settings records further on are scrambled with the key and differ whenever it does.
    const std::size_t keyAt = first.find(Dw(TAG_KEY)) + 4;
    EXPECT_EQ(first.substr(0, keyAt), second.substr(0, keyAt));
    EXPECT_EQ(boxes.Unexpected() + dialogs.Unexpected(), 0);
}

TEST_F(DocFilesTest, PlainTextSaveWarnsOfEditorSettingsAndWritesNoTrailer) {
    ScriptedMessageBoxes boxes;
    ScriptedFileDialogs dialogs;
    CZOLTDoc doc;
    doc.OnNewDocument();
    // The literal is split because a hex escape takes in every hex digit that follows: written as
    // one, "\x0Aabc" would swallow a, b and c into the escape.
    doc.SetLine(0,
                "\x0A"
                "abc");
    doc.SetRightBound(50);
    dialogs.Choose({PathOf("plain.txt")}, 2);
    // No to the settings question does not cancel: the save goes on as plain text and returns
    // true, without the right bound of 50.
    boxes.Answer(DialogAnswer::kNo);
    ASSERT_TRUE(doc.DoSave(nullptr, true));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_NE(boxes.Shown()[0].text.find("\xB5\xC4\xB1\xE0\xBC\xAD\xC9\xE8\xD6\xC3"), std::string::npos);
    // The hard line end is written as CR LF and one end mark closes the text; no trailer magic
    // follows.
    EXPECT_EQ(ReadBytes("plain.txt"), "abc\r\n\x1A");
    EXPECT_EQ(doc.SaveFormat(), SAVE_PLAIN_TEXT);

    // A document with nothing to lose saves as plain text without a question; a copy keeps the path.
    CZOLTDoc fresh;
    fresh.OnNewDocument();
    // Set by hand so that the check after the save can tell that writing a copy leaves the flag
    // alone.
    fresh.SetModifiedFlag(true);
    dialogs.Choose({PathOf("copy.txt")}, 2);
    ASSERT_TRUE(fresh.DoSave(nullptr, false));
    EXPECT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(fresh.GetPathName(), "");
    EXPECT_TRUE(fresh.IsModified());
    // A new document holds one empty line, so even an empty text is saved with a line end before
    // the end mark.
    EXPECT_EQ(ReadBytes("copy.txt"), "\r\n\x1A");
    EXPECT_EQ(boxes.Unexpected() + dialogs.Unexpected(), 0);
}

TEST_F(DocFilesTest, DamagedAndUnreadableFiles) {
    ScriptedMessageBoxes boxes;
    // The trailer is cut short: after the magic and the key record with key 1, a word that is no
    // known tag stands where the next tag is due, and the closing magic is absent.
    WriteBytes("damaged.zlt", "text\r\n\x1A\x1A"s + Dw(TRAILER_MAGIC) + Dw(TAG_KEY) + Dw(1) + Dw(0x12345678));
    // One OK for each box to come: the damaged trailer, the missing file and the failed save.
    for (int i = 0; i < 3; ++i) {
        boxes.Answer(DialogAnswer::kOk);
    }
    CZOLTDoc doc;
    // Damage in the trailer does not fail the open; the text before the end mark is still read.
    ASSERT_TRUE(doc.OnOpenDocument(PathOf("damaged.zlt")));
    EXPECT_EQ(doc.Lines()[0],
              "\x0A"
              "text");
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, kDamaged);
    EXPECT_EQ(boxes.Shown()[0].icon, MessageBoxIcon::kExclamation);

    CZOLTDoc missing;
    EXPECT_FALSE(missing.OnOpenDocument(PathOf("missing.zlt")));
    ASSERT_EQ(boxes.Shown().size(), 2u);
    // The system's reason follows the name in Chinese, as in the installer's messages.
    const std::string notFound = "\r\n" + SystemReason(ENOENT);
    EXPECT_TRUE(boxes.Shown()[1].text.ends_with(notFound)) << GbkToUtf8(boxes.Shown()[1].text);
    EXPECT_EQ(SystemReason(ENOENT).find("No such"), std::string::npos);

    // A save into a folder that does not exist fails, shows why and leaves the document modified.
    CZOLTDoc doc2;
    doc2.OnNewDocument();
    doc2.SetModifiedFlag(true);
    // A path passed to DoSave is used without a save dialog, so this test needs no scripted one.
    const std::string target = PathOf("no/such/folder.zlt");
    EXPECT_FALSE(doc2.DoSave(&target, true));
    EXPECT_TRUE(doc2.IsModified());
    ASSERT_EQ(boxes.Shown().size(), 3u);
    EXPECT_TRUE(boxes.Shown()[2].text.ends_with(notFound)) << GbkToUtf8(boxes.Shown()[2].text);
    EXPECT_EQ(boxes.Unexpected(), 0);
}

// A document the user may not write (its mode bits say so, for the superuser too) is never replaced: the save
// fails with the failure message and the document stays modified; the save dialog does not return it.
TEST_F(DocFilesTest, ReadOnlyDocumentsAreNotSavedOver) {
    ScriptedMessageBoxes boxes;
    ScriptedFileDialogs dialogs;
    WriteBytes("locked.zlt", "old text\r\n\x1A");
    // Mode 0444 takes the write bit from the owner too. The checks below rest on the mode bits, so
    // they also hold when the test runs as the superuser, whom the system itself would let write.
    ASSERT_EQ(chmod(PathOf("locked.zlt").c_str(), 0444), 0);
    CZOLTDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(PathOf("locked.zlt")));
    doc.SetLine(0,
                "\x0A"
                "new text");
    doc.SetModifiedFlag(true);
    boxes.Answer(DialogAnswer::kOk);
    EXPECT_FALSE(doc.DoFileSave());
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(ReadBytes("locked.zlt"), "old text\r\n\x1A");
    ASSERT_EQ(boxes.Shown().size(), 1u);
    // A position of 0 means that the box text begins with this message; what follows it is not
    // compared.
    EXPECT_EQ(boxes.Shown()[0].text.find("\xCE\xC4\xBC\xFE\xB6\xC1\xD0\xB4\xCA\xA7\xB0\xDC"), 0u);

    // Save As onto the read-only file: refused in the dialog, which asks again; the second name is taken.
    dialogs.Choose({PathOf("locked.zlt")}, 0);
    // Both choices are queued before DoSave, because the refusal and the second question happen
    // inside that one call.
    dialogs.Choose({PathOf("free.zlt")}, 0);
    boxes.Answer(DialogAnswer::kOk);
    ASSERT_TRUE(doc.DoSave(nullptr, true));
    // Two boxes in all: the failed DoFileSave above and the refusal of the read-only name.
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[1].text, ReadOnlyChoiceText(PathOf("locked.zlt")));
    EXPECT_EQ(doc.GetPathName(), PathOf("free.zlt"));
    EXPECT_EQ(ReadBytes("locked.zlt"), "old text\r\n\x1A");
    // The first 11 bytes are the text part: eight letters and blanks, CR LF and the end mark. A
    // trailer follows, as filter 0 saves a document.
    EXPECT_EQ(ReadBytes("free.zlt").substr(0, 11), "new text\r\n\x1A");
    EXPECT_EQ(boxes.Unexpected() + dialogs.Unexpected(), 0);
}

// The text part's own end mark, then n more before the magic: up to 20 still find the trailer.
TEST_F(DocFilesTest, TrailerIsFoundBehindUpToTwentyEndMarks) {
    ScriptedMessageBoxes boxes;
    ScriptedFileDialogs dialogs;
    CZOLTDoc doc;
    doc.OnNewDocument();
    doc.SetLine(0,
                "\x0A"
                "text");
    // A bound other than the default, so that the value read back tells whether the trailer was
    // found.
    doc.SetRightBound(77);
    dialogs.Choose({PathOf("marks.zlt")}, 0);
    ASSERT_TRUE(doc.DoSave(nullptr, true));
    const std::string saved = ReadBytes("marks.zlt");
    const std::string text = "text\r\n\x1A";
    // A save puts one end mark behind the text and one more before the magic, so the trailer
    // proper starts at text.size() + 1.
    ASSERT_EQ(saved.substr(0, text.size() + 1), text + "\x1A");
    const std::string trailer = saved.substr(text.size() + 1);  // from the magic on
    // Counts the marks added behind the text's own. With 20 the file has 21 in a row and the
    // trailer is still found; with 21 it is not, and the file opens as plain text with the default
    // bound. The first line is the same either way, as the text ends at the first mark.
    for (const int marks : {1, 19, 20, 21}) {
        WriteBytes("marks.zlt", text + std::string(static_cast<std::size_t>(marks), '\x1A') + trailer);
        CZOLTDoc back;
        ASSERT_TRUE(back.OnOpenDocument(PathOf("marks.zlt")));
        EXPECT_EQ(back.SaveFormat(), marks <= 20 ? SAVE_DOCUMENT : SAVE_PLAIN_TEXT) << marks;
        EXPECT_EQ(back.RightBound(), marks <= 20 ? 77 : CZOLTDoc().RightBound()) << marks;
        EXPECT_EQ(back.Lines()[0],
                  "\x0A"
                  "text")
            << marks;
    }
    EXPECT_EQ(boxes.Unexpected() + dialogs.Unexpected(), 0);
}

TEST_F(DocFilesTest, UnreadableObjectsAreKeptAndNotSavedOverWithoutYes) {
    ScriptedMessageBoxes boxes;
    // A trailer with key 7 and one OLE item record whose content cannot be read as an object,
    // followed by the closing magic.
    const std::string file = "text\r\n\x1A\x1A"s + Dw(TRAILER_MAGIC) + Dw(TAG_KEY) + Dw(7) +
                             Dw(TAG_OLE_ITEM) + "opaque item" + Dw(TRAILER_MAGIC);
    WriteBytes("ole.zlt", file);
    // Opening succeeds but tells the user about the object in an information box, which needs its
    // own OK before the question at saving.
    boxes.Answer(DialogAnswer::kOk);
    CZOLTDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(PathOf("ole.zlt")));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].icon, MessageBoxIcon::kInformation);
    doc.SetLine(0,
                "\x0A"
                "edited");
    // No makes the save fail and leaves the file byte for byte as it was; only Yes lets the edited
    // text in.
    boxes.Answer(DialogAnswer::kNo);
    EXPECT_FALSE(doc.DoFileSave());
    EXPECT_EQ(ReadBytes("ole.zlt"), file);
    boxes.Answer(DialogAnswer::kYes);
    EXPECT_TRUE(doc.DoFileSave());
    // The old text part "text", CR LF and end mark is 7 bytes long. Everything from byte 7 on, the
    // key 7 and the unread item included, is written back as it was read, so only the text part
    // changes.
    EXPECT_EQ(ReadBytes("ole.zlt"), "edited\r\n\x1A" + file.substr(7));
    EXPECT_EQ(boxes.Unexpected(), 0);
}

// The default content file serves one new document: the first gets the template's line, format and
// name, the second is empty again.
TEST_F(DocFilesTest, NewDocumentFromTheDefaultContentFileOnce) {
    ScriptedMessageBoxes boxes;
    ScriptedFileDialogs dialogs;
    SaveLetterHeadTemplate(dialogs, "\xD0\xC5");
    CZOLTDoc fromTemplate;
    ASSERT_TRUE(fromTemplate.OnNewDocument());
    EXPECT_EQ(fromTemplate.Lines()[0],
              "\x0A"
              "letter head");
    EXPECT_EQ(fromTemplate.SaveFormat(), SAVE_TEMPLATE);
    EXPECT_EQ(fromTemplate.TemplateName(), "\xD0\xC5");
    EXPECT_TRUE(theDefaultContentFile.empty());
    CZOLTDoc plain;
    ASSERT_TRUE(plain.OnNewDocument());
    EXPECT_EQ(LineStrings(plain.Lines()), std::vector<std::string>{"\x0A"});

    // A default content file that cannot be read does not fail the new document: it starts with
    // one empty line, and no box is shown.
    theDefaultContentFile = PathOf("missing.ztp");
    CZOLTDoc failed;
    ASSERT_TRUE(failed.OnNewDocument());
    EXPECT_EQ(LineStrings(failed.Lines()), std::vector<std::string>{"\x0A"});
    EXPECT_EQ(boxes.Unexpected() + dialogs.Unexpected(), 0);
}

// A document made from a template has never been saved: its save dialog starts on the document filter, so
// that Save with the offered name writes a document; a template opened from its file keeps the template
// filter.
TEST_F(DocFilesTest, ANewDocumentFromATemplateIsSavedAsADocumentUnlessTheUserPicksTheTemplateFilter) {
    ScriptedMessageBoxes boxes;
    ScriptedFileDialogs dialogs;
    SaveLetterHeadTemplate(dialogs);
    CZOLTDoc fromTemplate;
    ASSERT_TRUE(fromTemplate.OnNewDocument());
    fromTemplate.AppendLine(
        "\x0A"
        "my letter");
    // No filter index is given here, so the save runs under the filter the dialog started on.
    dialogs.Choose({PathOf("letter.zlt")});
    ASSERT_TRUE(fromTemplate.DoSave(nullptr, true));
    // The first dialog shown was the helper's, which saved the template; index 1 is the one for
    // this document.
    ASSERT_EQ(dialogs.Shown().size(), 2u);
    EXPECT_EQ(dialogs.Shown()[1].filterIndex, 0);
    EXPECT_EQ(fromTemplate.SaveFormat(), SAVE_DOCUMENT);
    CZOLTDoc back;
    ASSERT_TRUE(back.OnOpenDocument(PathOf("letter.zlt")));
    EXPECT_EQ(back.SaveFormat(), SAVE_DOCUMENT);
    EXPECT_EQ(LineStrings(back.Lines()), (std::vector<std::string>{"\x0A"
                                                                   "letter head",
                                                                   "\x0A"
                                                                   "my letter"}));

    // The counterpart: a document opened from the template file has a file of that form, so the
    // dialog starts on filter 1. Cancelling it makes DoSave return false.
    CZOLTDoc opened;
    ASSERT_TRUE(opened.OnOpenDocument(PathOf("t.ztp")));
    dialogs.Cancel();
    EXPECT_FALSE(opened.DoSave(nullptr, false));
    ASSERT_EQ(dialogs.Shown().size(), 3u);
    EXPECT_EQ(dialogs.Shown()[2].filterIndex, 1);
    EXPECT_EQ(boxes.Unexpected() + dialogs.Unexpected(), 0);
}

// Save As (and Save Copy As) plain text that cannot be written leaves the document in the form of its own
// file, so that the next Save does not drop its page settings into a plain text file without asking; so does
// a copy written as plain text.
TEST_F(DocFilesTest, ASaveAsThatFailsKeepsTheFormOfTheDocumentsFile) {
    // The scripted boxes and dialogs are created anew in each round, so their counts start from
    // zero for both kinds of save.
    for (const bool replace : {true, false}) {
        SCOPED_TRACE(replace ? "save as" : "save copy as");
        ScriptedMessageBoxes boxes;
        ScriptedFileDialogs dialogs;
        CZOLTDoc doc;
        doc.OnNewDocument();
        doc.SetLine(0,
                    "\x0A"
                    "text");
        {
            // The orientation is a setting that plain text cannot hold, so it brings up the
            // question below and shows at the end whether the file kept its trailer.
            PageSettings changedSettings = doc.GetPageSettings();
            changedSettings.orientation = 1;
            doc.SetPageSettings(changedSettings);
        }
        dialogs.Choose({PathOf("kept.zlt")}, 0);
        ASSERT_TRUE(doc.DoSave(nullptr, true));
        // The folder "missing" does not exist, so the write fails after the plain text form has
        // been chosen.
        dialogs.Choose({PathOf("missing/copy.txt")}, 2);
        // No answers the question about the lost settings, OK the failure message that follows;
        // the order must match.
        boxes.Answer(DialogAnswer::kNo);
        boxes.Answer(DialogAnswer::kOk);
        EXPECT_FALSE(doc.DoSave(nullptr, replace));
        ASSERT_EQ(boxes.Shown().size(), 2u);
        EXPECT_EQ(boxes.Shown()[1].icon, MessageBoxIcon::kExclamation);
        EXPECT_EQ(doc.SaveFormat(), SAVE_DOCUMENT);
        EXPECT_EQ(doc.GetPathName(), PathOf("kept.zlt"));
        // No answer is queued for this save: a question about plain text here would count as
        // unexpected at the end of the round.
        ASSERT_TRUE(doc.DoFileSave());
        CZOLTDoc back;
        ASSERT_TRUE(back.OnOpenDocument(PathOf("kept.zlt")));
        EXPECT_EQ(back.SaveFormat(), SAVE_DOCUMENT);
        EXPECT_EQ(back.GetPageSettings().orientation, 1);
        // A copy that succeeds must not change the form either. This is checked for the copy
        // alone, since a successful Save As does take on the new form.
        if (!replace) {
            dialogs.Choose({PathOf("copy.txt")}, 2);
            boxes.Answer(DialogAnswer::kNo);
            ASSERT_TRUE(doc.DoSave(nullptr, false));
            EXPECT_EQ(ReadBytes("copy.txt"), "text\r\n\x1A");
            EXPECT_EQ(doc.SaveFormat(), SAVE_DOCUMENT);
            ASSERT_TRUE(doc.DoFileSave());
            CZOLTDoc again;
            ASSERT_TRUE(again.OnOpenDocument(PathOf("kept.zlt")));
            EXPECT_EQ(again.GetPageSettings().orientation, 1);
        }
        EXPECT_EQ(boxes.Unexpected() + dialogs.Unexpected(), 0);
    }
}

TEST_F(DocFilesTest, PageObjectsOfEveryClassSaveReopenAndSaveAgainByteForByte) {
    ScriptedMessageBoxes boxes;
    ScriptedFileDialogs dialogs;
    CZOLTDoc doc;
    doc.OnNewDocument();
    // Spreads the objects out: left 0, 100, up to 500 gives pages 0 to 5 and a rectangle of its
    // own for each, so objects that change places or lose their position are noticed. The document
    // takes ownership, so the fields are set before the move.
    auto add = [&](std::unique_ptr<CBaseCom> object, int left) {
        object->m_nPage = left / 100;
        object->m_rect = Rect{left, 100, left + 300, 400};
        doc.AddObject(std::move(object));
    };
    add(std::make_unique<CBaseCom>(), 0);
    auto rect = std::make_unique<CRectCom>();
    rect->m_dwBorders = BORDER_LEFT | BORDER_TOP;
    add(std::move(rect), 100);
    auto box = std::make_unique<CTextBox>();
    box->m_lines.Add("\x0A\xD6\xD0\xCE\xC4");
    box->m_lines.Add("\x0D" "second");
    add(std::move(box), 200);
    add(std::make_unique<CGraphCom>(SHAPE_ROUND_RECT), 300);
    auto picture = std::make_unique<CPictureBox>();
    picture->m_nPlacement = 10;
    add(std::move(picture), 400);
    add(std::make_unique<CPCXPictureBox>(), 500);
    dialogs.Choose({PathOf("objects")}, 0);
    ASSERT_TRUE(doc.DoSave(nullptr, true));

    CZOLTDoc back;
    ASSERT_TRUE(back.OnOpenDocument(PathOf("objects.zlt")));
    ASSERT_EQ(back.Objects().size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        // Comparing the stored form covers the fields each class writes, not just those of the
        // common base.
        EXPECT_EQ(StoreComObject(*back.Objects()[i]), StoreComObject(*doc.Objects()[i])) << i;
    }
    // The cast relies on the order of adding: the text box went in third and the objects come back
    // in that order.
    const auto& readBox = static_cast<const CTextBox&>(*back.Objects()[2]);
    EXPECT_EQ(readBox.m_lines.GetAt(1), "\x0D" "second");

    // Saved again: the same bytes but for the key (the time of saving) and what it scrambles.
    const std::string first = ReadBytes("objects.zlt");
    ASSERT_TRUE(back.DoFileSave());
    const std::string second = ReadBytes("objects.zlt");
    ASSERT_EQ(first.size(), second.size());
    const std::size_t keyAt = first.find(Dw(TAG_KEY)) + 4;
    // The search starts behind the key tag, so that the text part cannot supply a match. Between
    // the key and this tag lie the page objects, which are not scrambled.
    const std::size_t settingsAt = first.find(Dw(TAG_PAGE_SETTINGS), keyAt);
    ASSERT_NE(settingsAt, std::string::npos);
    EXPECT_EQ(first.substr(0, keyAt), second.substr(0, keyAt));
    // Skips the four bytes of the key and compares up to the settings tag; from there on the bytes
    // depend on the key.
    EXPECT_EQ(first.substr(keyAt + 4, settingsAt - keyAt - 4), second.substr(keyAt + 4, settingsAt - keyAt - 4));
    EXPECT_EQ(first.substr(keyAt + 4, 4), Dw(TAG_PAGE_OBJECT));
    EXPECT_EQ(boxes.Unexpected() + dialogs.Unexpected(), 0);
}

namespace {

// Stores the document into memory, with no path, dialog or box involved. The archive is closed
// before the bytes are copied, so that the store is finished.
std::string SavedBytes(CZOLTDoc& doc) {
    MemoryFile file;
    Archive archive(file, ArchiveMode::Store);
    doc.Serialize(archive);
    archive.Close();
    return std::string(reinterpret_cast<const char*>(file.Bytes().data()), file.Bytes().size());
}

// The counterpart of SavedBytes. The memory file is given a view of the caller's string, which
// outlives both the file and the archive.
void OpenBytes(CZOLTDoc& doc, const std::string& bytes) {
    MemoryFile file(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    Archive archive(file, ArchiveMode::Load);
    doc.Serialize(archive);
}

// The saved bytes with the scrambled settings records unscrambled and the key (the time of saving) zeroed, so
// that two saves compare byte for byte.
std::string Unscrambled(std::string bytes) {
    // Bytes without a key tag are returned unchanged, as there is nothing to unscramble.
    const std::size_t keyAt = bytes.find(Dw(TAG_KEY));
    if (keyAt == std::string::npos) {
        return bytes;
    }
    std::uint32_t key = 0;
    // Reads the key from its highest byte down, undoing Dw: 78 56 34 12 is taken as 12, 34, 56, 78
    // and gives 0x12345678.
    for (int i = 3; i >= 0; --i) {
        key = (key << 8) | static_cast<std::uint8_t>(bytes[keyAt + 4 + static_cast<std::size_t>(i)]);
    }
    // The key can be blanked now, as its value has been taken out and is still needed below.
    bytes.replace(keyAt + 4, 4, std::string(4, '\0'));
    for (const auto& [tag, size] : {std::pair{TAG_PAGE_SETTINGS, PageSettings::kStoredSize},
                                    std::pair{TAG_EDITOR_SETTINGS, EditorSettings::kStoredSize}}) {
        // The content starts right behind the four-byte tag and has a fixed size. XOR with the
        // same key a second time restores the plain record.
        const std::size_t at = bytes.find(Dw(tag), keyAt) + 4;
        EXPECT_LE(at + size, bytes.size());
        XorWithKey(std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(bytes.data()) + at, size), key);
    }
    return bytes;
}

}  // namespace

// A text saved as a document has no editor settings to read; saving it, opening the save and saving again
// writes the same bytes, whichever window the option opens (reading clears that window's stored column).
TEST(DocumentResave, AReopenedDocumentSavesTheBytesItWasReadFrom) {
    // The window kind is shared by the whole test program, so it is remembered here and put back
    // after the loop.
    const int windowKind = theSystemSettings().m_nWindowKind;
    for (const int kind : {0, 1}) {
        theSystemSettings().m_nWindowKind = kind;
        CZOLTDoc doc;
        OpenBytes(doc, "plain text\r\nsecond line\r\n");
        ASSERT_EQ(doc.SaveFormat(), SAVE_PLAIN_TEXT);
        // The text came in as plain text; without this change the save would write no trailer and
        // there would be no settings to compare.
        doc.SetSaveFormat(SAVE_DOCUMENT);
        {
            EditorSettings changedSettings = doc.Settings();
            // Values other than -1, so that the column cleared by reading can be told from one
            // that was kept.
            changedSettings.pageCaretColumn = 3;
            changedSettings.textCaretColumn = 7;
            doc.SetSettings(changedSettings);
        }
        const std::string first = SavedBytes(doc);

        CZOLTDoc back;
        OpenBytes(back, first);
        ASSERT_EQ(back.SaveFormat(), SAVE_DOCUMENT);
        EXPECT_EQ(back.Settings().loaded, 1) << "kind " << kind;
        // Kind 1 clears the text window's column and kind 0 the page window's.
        EXPECT_EQ(kind == 1 ? back.Settings().textCaretColumn : back.Settings().pageCaretColumn, -1);
        const std::string second = SavedBytes(back);
        // One column now reads -1 in memory, yet the save must give the same bytes: clearing it on
        // reading may not reach the file.
        EXPECT_EQ(Unscrambled(second), Unscrambled(first)) << "kind " << kind;

        // A third generation, read from the second save, shows that the bytes stay the same
        // however often the document is reopened.
        CZOLTDoc again;
        OpenBytes(again, second);
        EXPECT_EQ(Unscrambled(SavedBytes(again)), Unscrambled(first)) << "kind " << kind;
    }
    theSystemSettings().m_nWindowKind = windowKind;
}

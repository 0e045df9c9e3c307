// The manuscript command as a whole: the dialog through the fake driver, the refusals (a temporary document,
// both size messages, a link planted for the layout file, the command run on the manuscript document itself),
// the range rule, the temporary document it fills (flag, one undo group, caret, codes, unmodified), its pages
// paginating to no more than they are, and the centring of its first page.

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "document/append_output_line.h"
#include "document/status_message.h"
#include "document/text_body.h"
#include "document/zolt_doc.h"
#include "platform/api/graphics.h"
#include "platform/api/memory_file.h"
#include "platform/testing/fake_dialog_driver.h"
#include "platform/testing/recording_device.h"
#include "platform/testing/scripted_dialogs.h"
#include "printing/manuscript_dlg.h"
#include "printing/manuscript_paper.h"
#include "tests/document/scripted_line_measurer.h"
#include "tests/printing/manuscript_application.h"
#include "textlib/units.h"

namespace {

using doctest::SetLines;

// 不可在临时文件中操作此功能
const std::string kNotInTemporary =
    "\xB2\xBB\xBF\xC9\xD4\xDA\xC1\xD9\xCA\xB1\xCE\xC4\xBC\xFE\xD6\xD0\xB2\xD9\xD7\xF7\xB4\xCB\xB9\xA6\xC4\xDC";
const std::string kNote = "^@\xB1\xBE\xCE\xC4\xBC\xFE";  // the output's first line begins "^@本文件"

class ManuscriptCommandTest : public ::testing::Test {
protected:
    ManuscriptCommandTest() { theStatusMessage.clear(); }

    // The dialog's next run: the custom size with the texts typed, or the defaults, then OK.
    void AcceptDialog(const char* rows = nullptr, const char* chars = nullptr) {
        m_driver.Queue([rows, chars](FakeDialogView& view) {
            if (rows != nullptr) {
                view.Click(IDC_MS_CUSTOM);
                view.Type(IDC_MS_ROWS, rows);
                view.Type(IDC_MS_CHARS, chars);
            }
            view.Click(IDOK);
        });
    }

    ManuscriptApplication m_app;
    FakeDialogDriver m_driver;
    ScriptedMessageBoxes m_boxes;
};

TEST_F(ManuscriptCommandTest, MakesThePagesInTheTemporaryDocument) {
    CZOLTDoc& doc = m_app.Add({"S:\xD6\xD0\xCE\xC4", "abc"});  // 中文
    AcceptDialog();
    ASSERT_EQ(MakeManuscriptPaper(doc), 1);
    EXPECT_EQ(m_driver.Shown(), std::vector<int>{IDD_MANUSCRIPT});
    CZOLTDoc* output = m_app.Output();
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(output->DocFlags(), DOCFLAG_TEMPORARY);
    EXPECT_FALSE(output->IsModified());
    EXPECT_EQ(output->ShowCodes(), 0);
    EXPECT_EQ(output->Settings().pageCaretLine, 0);
    EXPECT_EQ(output->Settings().textCaretColumn, 0);
    EXPECT_EQ(output->Lines().GetAt(0).substr(1, kNote.size()), kNote);
    // One page of 20 rows: the note, the frame's top, three lines a row, the frame's bottom and the caption.
    EXPECT_EQ(output->Lines().GetSize(), 1 + 1 + 60 + 1 + 1);
    EXPECT_EQ(m_app.LayoutFile(), "\xD6\xD0\xCE\xC4" "abc\r\n\x1A");
    // One undo group takes the whole output back to the empty document it was opened as.
    int line = 0;
    int column = 0;
    output->Undo(line, column);
    EXPECT_EQ(output->Lines().GetSize(), 1);
    EXPECT_EQ(output->Lines().GetAt(0), std::string(1, '\x0A'));
    EXPECT_EQ(doc.Lines().GetSize(), 2) << "the source stays as it was";
}

TEST_F(ManuscriptCommandTest, ASecondRunEmptiesAndRefillsTheSameDocument) {
    CZOLTDoc& doc = m_app.Add({"\xD6\xD0"});
    AcceptDialog();
    ASSERT_EQ(MakeManuscriptPaper(doc), 1);
    CZOLTDoc* output = m_app.Output();
    const int lines = output->Lines().GetSize();
    AcceptDialog();
    ASSERT_EQ(MakeManuscriptPaper(doc), 1);
    EXPECT_EQ(m_app.Output(), output);
    EXPECT_EQ(output->Lines().GetSize(), lines);
}

TEST_F(ManuscriptCommandTest, OneUndoBringsTheEarlierManuscriptBack) {
    CZOLTDoc& first = m_app.Add({"\xD6\xD0"});  // 中
    AcceptDialog();
    ASSERT_EQ(MakeManuscriptPaper(first), 1);
    CZOLTDoc* output = m_app.Output();
    ASSERT_NE(output, nullptr);
    std::vector<std::string> earlier;
    for (int i = 0; i < output->Lines().GetSize(); ++i) {
        earlier.emplace_back(output->Lines().GetAt(i));
    }
    CZOLTDoc& second = m_app.Add({"\xCE\xC4\xD7\xD6", "abc"});  // 文字
    AcceptDialog("6", "12");
    ASSERT_EQ(MakeManuscriptPaper(second), 1);
    ASSERT_EQ(m_app.Output(), output);
    ASSERT_NE(output->Lines().GetSize(), static_cast<int>(earlier.size()));
    int line = 0;
    int column = 0;
    output->Undo(line, column);
    std::vector<std::string> restored;
    for (int i = 0; i < output->Lines().GetSize(); ++i) {
        restored.emplace_back(output->Lines().GetAt(i));
    }
    EXPECT_EQ(restored, earlier);
}

TEST_F(ManuscriptCommandTest, ThePageBreakEndingTheLastPageLeavesNoEmptyPageBehind) {
    RecordingGraphics graphics;
    SetGraphics(&graphics);
    // Without and with a header: the break goes on the caption, or on the frame's bottom line.
    for (const char* first : {"\xD6\xD0^^", "^@%\xB1\xEA\xCC\xE2"}) {  // 中 and a page break; a header 标题
        CZOLTDoc& doc = m_app.Add({first, "\xCE\xC4^^", "\xD7\xD6"});  // 文, a page break, 字
        AcceptDialog("6", "12");
        ASSERT_EQ(MakeManuscriptPaper(doc), 1) << first;
        CZOLTDoc& output = *m_app.Output();
        int breaks = 0;
        for (int i = 0; i < output.Lines().GetSize(); ++i) {
            breaks += output.Lines().GetAt(i).find("^^") != std::string::npos ? 1 : 0;
        }
        const int pages = first[0] == '^' ? 2 : 3;
        EXPECT_EQ(breaks, pages) << "every page ends with a break, the last too: " << first;
        output.CutBackLayout(0);  // the document is refilled by each run
        output.Paginate(INT_MAX);
        EXPECT_EQ(output.PageCount(), pages) << first;
        EXPECT_EQ(output.Pages().back().lastLine, output.Lines().GetUpperBound()) << first;
    }
    SetGraphics(nullptr);
}

TEST_F(ManuscriptCommandTest, ABlockOfThreeLinesOrMoreIsLaidOutElseTheWholeDocument) {
    struct Case {
        int start;
        int count;
        std::string layout;
    } cases[] = {
        {1, 3, "b\r\nc\r\nd\r\n\x1A"},
        {1, 2, "a\r\nb\r\nc\r\nd\r\ne\r\n\x1A"},
        // Clamped to the last line it spans two lines: the whole document.
        {3, 9, "a\r\nb\r\nc\r\nd\r\ne\r\n\x1A"},
    };
    for (const Case& c : cases) {
        CZOLTDoc& doc = m_app.Add({"a", "b", "c", "d", "e"});
        {
            BlockState changedBlock = doc.Block();
            changedBlock.type = BLOCK_LINE;
            changedBlock.startLine = c.start;
            changedBlock.lineCount = c.count;
            doc.SetBlock(changedBlock);
        }
        AcceptDialog();
        ASSERT_EQ(MakeManuscriptPaper(doc), 1);
        EXPECT_EQ(m_app.LayoutFile(), c.layout) << c.start << "+" << c.count;
    }
}

TEST_F(ManuscriptCommandTest, RefusalsLeaveTheTemporaryDocumentAlone) {
    // A temporary document refuses at once, without the dialog.
    CZOLTDoc& temporary = m_app.Add({"x"});
    temporary.SetDocFlags(DOCFLAG_TEMPORARY);
    EXPECT_EQ(MakeManuscriptPaper(temporary), 0);
    EXPECT_EQ(theStatusMessage, kNotInTemporary);
    EXPECT_TRUE(m_driver.Shown().empty());

    // The size limits, each in a stop box.
    struct Size {
        const char* rows;
        const char* chars;
        std::string message;
    } sizes[] = {
        {"5", "20", "6\xA1\xDC\xC3\xBF\xD2\xB3\xD0\xD0\xCA\xFD\xA1\xDC" "40"},
        {"41", "20", "6\xA1\xDC\xC3\xBF\xD2\xB3\xD0\xD0\xCA\xFD\xA1\xDC" "40"},
        {"20", "11", "12\xA1\xDC\xC3\xBF\xD0\xD0\xD7\xD6\xCA\xFD\xA1\xDC" "36"},
        {"20", "37", "12\xA1\xDC\xC3\xBF\xD0\xD0\xD7\xD6\xCA\xFD\xA1\xDC" "36"},
    };
    CZOLTDoc& doc = m_app.Add({"x"});
    for (const Size& s : sizes) {
        AcceptDialog(s.rows, s.chars);
        EXPECT_EQ(MakeManuscriptPaper(doc), 0);
        ASSERT_FALSE(m_boxes.Shown().empty());
        EXPECT_EQ(m_boxes.Shown().back().text, s.message) << s.rows << " x " << s.chars;
        EXPECT_EQ(m_boxes.Shown().back().icon, MessageBoxIcon::kStop);
    }
    EXPECT_EQ(m_app.Output(), nullptr);

    // Cancel.
    m_driver.Queue([](FakeDialogView& view) { view.Click(IDCANCEL); });
    EXPECT_EQ(MakeManuscriptPaper(doc), 0);
    EXPECT_EQ(m_app.Output(), nullptr);

    // A link planted under the layout file's name is refused and left alone, and so is what it points to.
    const std::filesystem::path victim = m_app.scratch.Path() / "victim.txt";
    std::ofstream(victim) << "precious";
    std::filesystem::create_symlink(victim, m_app.temp + "ZOLTGZXY.TMP");
    theStatusMessage.clear();
    doc.SetMessagePending(0);
    AcceptDialog();
    EXPECT_EQ(MakeManuscriptPaper(doc), 0);
    EXPECT_EQ(theStatusMessage, "\xC1\xD9\xCA\xB1\xCE\xC4\xBC\xFE\xB4\xB4\xBD\xA8\xCA\xA7\xB0\xDC");  // 临时文件创建失败
    std::ifstream kept(victim);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "precious");
    EXPECT_EQ(m_app.Output(), nullptr);
}

TEST_F(ManuscriptCommandTest, TheManuscriptDocumentItselfIsRefusedAndMarkedTemporary) {
    CZOLTDoc& doc = m_app.Add({"x"});
    AcceptDialog();
    ASSERT_EQ(MakeManuscriptPaper(doc), 1);
    CZOLTDoc* output = m_app.Output();
    output->SetDocFlags(0);  // as when the file was opened by hand
    theStatusMessage.clear();
    output->SetMessagePending(0);
    const std::string before(output->Lines().GetAt(0));
    const int lines = output->Lines().GetSize();
    AcceptDialog();
    EXPECT_EQ(MakeManuscriptPaper(*output), 0);
    EXPECT_EQ(theStatusMessage, kNotInTemporary);
    EXPECT_EQ(output->DocFlags(), DOCFLAG_TEMPORARY);
    EXPECT_EQ(output->Lines().GetAt(0), before);
    EXPECT_EQ(output->Lines().GetSize(), lines);
}

TEST(ManuscriptCentring, TheFirstPageIsCentredOnThePrintableArea) {
    CZOLTDoc doc;
    doc.SetLineMeasurerFactory([] { return std::make_unique<ScriptedLineMeasurer>(); });
    // Three lines 600 wide and high without spacing: 1800 high, and 2 mm more.
    SetLines(doc, std::vector<std::string>(3, "{h 600}{w 600}{s 0}\xD6\xD0"));
    doc.SetLoading(0);
    const PageSettings before = doc.GetPageSettings();
    const Size printable = doc.GetPrintableSize();
    CManuscriptDlg::CenterOnPage(doc);
    const int dx = (printable.cx - Inch600ToTenthMM(600)) / 2;
    const int dy = (printable.cy - Inch600ToTenthMM(1800) - 20) / 2;
    EXPECT_EQ(doc.GetPageSettings().margins[0], before.margins[0] + dx);
    EXPECT_EQ(doc.GetPageSettings().margins[2], before.margins[2] + dx);
    EXPECT_EQ(doc.GetPageSettings().margins[1], before.margins[1] + dy);
    EXPECT_EQ(doc.GetPageSettings().margins[3], before.margins[3] + dy);
    EXPECT_EQ(doc.GetPageSettings().headerDistance, before.headerDistance + dy);
    EXPECT_EQ(doc.GetPageSettings().footerDistance, before.footerDistance + dy);
    EXPECT_EQ(doc.GetPageSettings().pageNumberPos, PAGENUM_NONE);
}

TEST(AppendOutputLine, InsertsAtTheRunningIndexAndAdvancesIt) {
    CZOLTDoc doc;
    SetLines(doc, {"tail"});
    doc.SetDocFlags(DOCFLAG_TEMPORARY);
    doc.BeginUndoGroup(0, 0);
    int line = 0;
    AppendOutputLine(doc, "one", line);
    AppendOutputLine(doc, "", line);
    AppendOutputLine(doc, "three", line);
    doc.EndUndoGroup(0, 0);
    EXPECT_EQ(line, 3);  // the running index
    EXPECT_EQ(doctest::Dump(doc), "one||three|tail");
    int caretLine = 0;
    int caretColumn = 0;
    doc.Undo(caretLine, caretColumn);
    EXPECT_EQ(doctest::Dump(doc), "tail");
}

}  // namespace

// Another program's text opened without the header line: 國 (87 F8) and 強 (8F 8A) are characters, which the
// layout file and the paper keep like any other.
TEST_F(ManuscriptCommandTest, AnotherProgramsCharactersReachThePaper) {
    const std::string text = "\x87\xF8\x8F\x8A\xD6\xD0\xCE\xC4\r\n";  // 國強中文
    MemoryFile file(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    CLineArray read;
    TextBodyModes modes;
    int maxLength = 0;
    ReadTextBody(file, {}, read, modes, maxLength);
    ASSERT_EQ(read.GetSize(), 1);
    CZOLTDoc& doc = m_app.Add({std::string(read.GetAt(0).substr(1))});
    AcceptDialog();
    ASSERT_EQ(MakeManuscriptPaper(doc), 1);
    EXPECT_EQ(m_app.LayoutFile(), "\x87\xF8\x8F\x8A\xD6\xD0\xCE\xC4\r\n\x1A");
    CZOLTDoc* output = m_app.Output();
    ASSERT_NE(output, nullptr);
    std::string paper;
    for (int i = 0; i < output->Lines().GetSize(); ++i) {
        paper += output->Lines().GetAt(i);
    }
    EXPECT_NE(paper.find("\x87\xF8"), std::string::npos);
    EXPECT_NE(paper.find("\x8F\x8A"), std::string::npos);
}

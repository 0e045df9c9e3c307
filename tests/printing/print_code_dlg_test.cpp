// The print-code hub: its buttons and grid, the block range, the codes and texts it builds itself, the
// embedded picture's path checks, every button connected once printing is installed and the beeping of
// one with nothing connected, a cancelled sub-dialog keeping it open, Enter on the focused button; and end
// to end from code 6B in a document's text window, the bytes inserted in text order, a block command at the
// block's start (its left edge whichever way it was marked), the connected pickers' codes.

#include "printing/print_code_dlg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "controls/application_services.h"
#include "controls/command_table.h"
#include "document/document_hooks.h"
#include "document/zolt_doc.h"
#include "formatter/picture_folder.h"
#include "platform/testing/fake_dialog_driver.h"
#include "platform/testing/fake_windows.h"
#include "platform/testing/manual_event_loop.h"
#include "platform/testing/recording_services.h"
#include "platform/testing/scripted_dialogs.h"
#include "printing/code_color_dlg.h"
#include "printing/decoration_table.h"
#include "printing/grey_fill_dlg.h"
#include "printing/header_footer_text_dlg.h"
#include "printing/install_printing_services.h"
#include "printing/picture_dlg.h"
#include "printing/print_code_builders.h"
#include "printing/print_code_buttons.h"
#include "printing/print_code_dialogs.h"
#include "printing/print_font_dlg.h"
#include "printing/print_size_dlg.h"
#include "printing/spacing_dlg.h"
#include "tests/document/doc_test_support.h"
#include "tests/document/scripted_line_measurer.h"
#include "tests/printing/frame_code_application.h"
#include "views/child_frame.h"
#include "views/printing_services.h"
#include "views/zolt_view.h"

namespace {

// Tests the print-code hub at three levels: the helpers that build a block range and a picture
// command, the hub run by itself over a document, and the hub opened by command 6B in a frame's
// text window. The hub gets pointers to a line and a column and moves them to the block's start
// for a block command; the code it built is read afterwards. Pickers are reached through a table
// shared by the whole program, which both fixtures clear at their start and end, so a test decides
// what is connected.
std::string Bytes(const PrintCodeResult& result) {
    return std::string(result.bytes.data(), static_cast<std::size_t>(std::max(result.length, 0)));
}

// Shows bytes as pairs of digits with a space between, such as 88 FC, so that a failed comparison
// of codes can be read.
std::string Hex(const std::string& bytes) {
    std::string out;
    for (const char c : bytes) {
        static constexpr char kDigits[] = "0123456789ABCDEF";
        // Made unsigned first: with a signed char, a byte of 80 or more would shift to a negative
        // number and index before the table.
        const auto b = static_cast<unsigned char>(c);
        if (!out.empty()) {
            out += ' ';
        }
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

// The half-width pairs a caret text is inserted as.
std::string Pairs(std::string_view ascii) {
    std::string out;
    for (const char c : ascii) {
        // Setting the top bit makes the first byte of the pair: ^ is 5E and becomes DE 29, so ^^
        // goes in as DE 29 DE 29.
        out += static_cast<char>(static_cast<unsigned char>(c) | 0x80);
        out += '\x29';
    }
    return out;
}

// A rectangle block from its start line, start and end columns and line count.
BlockState RectBlock(int startLine, int startColumn, int endColumn, int lineCount) {
    // The line count goes before the columns here, while RectBlock takes it last. The columns are
    // passed on unsorted, so a start greater than the end makes a block marked from right to left.
    return doctest::Block(BLOCK_RECT, startLine, lineCount, startColumn, endColumn);
}

// The first number is the line count less one and the second half the laid-out width: 4 lines give
// 3, and columns 3 and 13, laid out at 6 and 26, give 20 / 2 = 10. The block's start line does not
// appear in the text.
TEST(PrintCodeHub, AppendsTheBlockRangeThroughTheLaidOutColumns) {
    // Laid-out columns: byte column x 2 on every line, -1 for byte column 99.
    const LayoutColumnOf layout = [](int, int column) { return column == 99 ? -1 : column * 2; };
    struct Case {
        BlockState block;
        const char* text;
        // When this is false the first number has already been appended, as in (3, so the caller
        // has to drop the text and not go on with it.
        bool formed;
    };
    const Case cases[] = {
        {RectBlock(5, 3, 13, 4), "(3,10", true},  // laid-out 6 and 26
        {RectBlock(0, 3, 13, 1), "(0,10", true},  // one line: no line after the first
        {RectBlock(0, 3, 13, 0), "(0,10", true},  // a line count of 0 or less counts as one line
        {RectBlock(0, 2, 3, 2), "(1,1", true},    // 4 to 6: one full-width character
        {RectBlock(5, 13, 3, 4), "(3,10", true},  // marked from right to left: 3 is the left edge
        {RectBlock(0, 13, 3, 1), "(0,10", true},
        {RectBlock(0, 3, 99, 4), "(3", false},    // the end cannot be laid out
        {RectBlock(0, 99, 3, 4), "(3", false},    // nor the start
    };
    for (const Case& c : cases) {
        // The command's start is already in the text, and the range is added behind it without a
        // closing parenthesis, which leaves room for further parameters.
        std::string text = "^\\";
        EXPECT_EQ(AppendBlockRange(text, c.block, layout), c.formed) << c.text;
        EXPECT_EQ(text, std::string("^\\") + c.text);
    }
    // The columns are taken on the block's start line.
    std::vector<int> lines;
    std::string text;
    AppendBlockRange(text, RectBlock(7, 1, 2, 3), [&](int line, int column) {
        lines.push_back(line);
        return column;
    });
    EXPECT_EQ(lines, (std::vector<int>{7, 7}));
}

TEST(PrintCodeHub, EmbeddedPicturePathsThatTheCommandCannotCarryAreRefused) {
    struct Case {
        std::string path;
        const char* command;  // null: refused
    };
    // One slash and 259 letters make 260 bytes, the longest path accepted; the case with one more
    // letter is refused.
    const std::string long260 = "/" + std::string(259, 'p');
    // A comma and a closing parenthesis also mark off the parameters of a caret command, and a
    // path holding either is refused.
    const Case cases[] = {
        {"/home/u/pic.bmp", "^&(/home/u/pic.bmp)"},
        {"/home/u/\xE5\x9B\xBE.jpg", "^&(/home/u/\xCD\xBC.jpg)"},  // 图: its GBK form goes in
        {long260, nullptr},                                        // placeholder, checked below
        {"/home/u/a,b.bmp", nullptr},
        {"/home/u/a).bmp", nullptr},
        {long260 + "q", nullptr},                   // 261 bytes
        {"/home/u/\xF0\x9F\x98\x80.bmp", nullptr},  // no GBK form
        {"/home/u/\xED\x95\x9C.bmp", nullptr},      // Hangul: none either
    };
    for (const Case& c : cases) {
        // A value known beforehand, to show that a refused path leaves the command as it was.
        std::string command = "kept";
        const bool accepted = EmbedPictureCommand(c.path, command);
        // This comes before the test for null because the long path has no command in the table
        // and would otherwise be taken for a refused one.
        if (c.path == long260) {
            EXPECT_TRUE(accepted);
            EXPECT_EQ(command, "^&(" + long260 + ")");
        } else if (c.command == nullptr) {
            EXPECT_FALSE(accepted) << c.path;
            EXPECT_EQ(command, "kept");
        } else {
            EXPECT_TRUE(accepted) << c.path;
            EXPECT_EQ(command, c.command);
        }
    }
}

// A hub over a document of six equal lines, with beeps, message boxes and file dialogs recorded or
// answered by script. The recorders live as long as the test, so their counts add up over several
// runs.
class PrintCodeDlgTest : public ::testing::Test {
protected:
    PrintCodeDlgTest() {
        // Connections made by an earlier test would make a button answer that a test here takes as
        // unconnected.
        ClearPrintCodeButtons();
        doc.RemoveAllLines();
        for (int i = 0; i < 6; ++i) {
            // The literal is split after the escape because a to f are hexadecimal digits and
            // would be read as part of it.
            doc.AppendLine(
                "\x0A"
                "abcdefghijklmnopqrstuvwxyz");
        }
        // One laid-out column a byte.
        doc.SetLoading(0);
        doc.SetLineMeasurerFactory([] { return std::make_unique<ScriptedLineMeasurer>(); });
    }
    ~PrintCodeDlgTest() override { ClearPrintCodeButtons(); }

    // Runs the hub with a script, then the scripts of the dialogs it opens; gives its result.
    int Run(FakeDialogDriver::Script script, std::vector<FakeDialogDriver::Script> then = {}) {
        // The hub opens first and so takes the first script; the dialogs it opens take the others
        // in turn.
        driver.Queue(std::move(script));
        for (FakeDialogDriver::Script& next : then) {
            driver.Queue(std::move(next));
        }
        // The hub gets the addresses of the fixture's caret, so a block command's move is seen in
        // line and column after the run.
        CPrintCodeDlg dialog(doc, &line, &column);
        const int result = dialog.DoModal();
        // Copied out here, as the dialog ends with this function.
        code = dialog.BuiltCode();
        return result;
    }

    FakeDialogDriver driver;
    RecordingBeeps beeps;
    ScriptedMessageBoxes boxes;
    ScriptedFileDialogs files;
    CZOLTDoc doc;
    int line = 4;
    int column = 20;
    // What the last run gave back.
    PrintCodeResult code;
};

TEST_F(PrintCodeDlgTest, TheTwentySevenButtonsFillANineByThreeGrid) {
    std::set<int> ids;
    std::set<int> positions;
    int blocks = 0;
    // A caption is an ampersand, the key, a colon, the label and a tag of ^, row and column, so
    // &A:...^11 is key A at the first place of the first row.
    for (const PrintCodeHubButton& b : thePrintCodeHubButtons) {
        ids.insert(b.id);
        const std::string caption = b.caption;
        ASSERT_EQ(caption[0], '&') << caption;
        ASSERT_EQ(caption[2], ':') << caption;
        const std::size_t tag = caption.find('^');
        // The tag ends the caption with exactly two digits.
        ASSERT_EQ(tag + 3, caption.size()) << caption;
        // Row and column are joined as tens and units: ^93 becomes 93, the third place of the
        // ninth row.
        positions.insert((caption[tag + 1] - '0') * 10 + caption[tag + 2] - '0');
        blocks += b.block ? 1 : 0;
    }
    // A set drops duplicates, so 27 here and below means that no id and no grid place is used
    // twice.
    EXPECT_EQ(ids.size(), 27U);
    EXPECT_EQ(positions.size(), 27U);
    EXPECT_EQ(*positions.begin(), 11);
    EXPECT_EQ(*positions.rbegin(), 93);
    EXPECT_EQ(blocks, 7);
    EXPECT_STREQ(thePrintCodeHubButtons[0].caption, "&A:\xD1\xA1\xD7\xD6\xCC\xE5^11");
    EXPECT_STREQ(thePrintCodeHubButtons[26].caption, "&1:\xD3\xB2\xB7\xD6\xD2\xB3^93");
    CPrintCodeDlg dialog(doc, &line, &column);
    EXPECT_EQ(
        dialog.Desc().caption,
        std::string(
            "\xB4\xF2\xD3\xA1\xBF\xD8\xD6\xC6\xC3\xFC\xC1\xEE\xD1\xA1\xD4\xF1\xB6\xD4\xBB\xB0\xBF\xF2"));
    EXPECT_EQ(dialog.Desc().resourceId, IDD_PRINT_CODE);
}

TEST_F(PrintCodeDlgTest, WithoutARectangleBlockTheSevenBlockButtonsAreDisabledWithTheirTip) {
    // The same lines and columns but marked by characters, to show that it is the block's type
    // that enables the buttons.
    BlockState characters = RectBlock(1, 2, 8, 2);
    characters.type = BLOCK_CHAR;
    const struct {
        BlockState block;
        bool rectangle;
    } cases[] = {{BlockState{}, false},
                 {characters, false},
                 {RectBlock(1, 2, 8, 0), false},
                 {RectBlock(1, 2, 8, 2), true}};
    // The rectangle with a line count of 0 counts as no block here, unlike in AppendBlockRange,
    // which takes it as one line.
    for (const auto& c : cases) {
        doc.SetBlock(c.block);
        Run([&](FakeDialogView& view) {
            for (const PrintCodeHubButton& b : thePrintCodeHubButtons) {
                const bool enabled = !b.block || c.rectangle;
                EXPECT_EQ(view.GetDialog().IsItemEnabled(b.id), enabled) << b.id;
                if (enabled) {
                    EXPECT_EQ(view.GetDialog().ItemTipText(b.id), "") << b.id;
                } else {
                    EXPECT_EQ(view.GetDialog().ItemTipText(b.id),
                              "\xCE\xB4\xB6\xA8\xD2\xE5\xBE\xD8\xD0\xCE\xBF\xE9(\xD3\xF2),"
                              "\xB2\xBB\xC4\xDC\xCA\xB9\xD3\xC3.")
                        << b.id;
                    // A disabled button must ignore the click altogether: the hub stays open and,
                    // as the check after the loop shows, nothing beeps.
                    view.Click(b.id);
                    EXPECT_FALSE(view.HasEnded());
                }
            }
            view.Key(VK_ESCAPE);
        });
    }
    EXPECT_EQ(code.flags, 0U);
    EXPECT_TRUE(beeps.Beeps().empty());
}

TEST_F(PrintCodeDlgTest, TheHubBuildsItsOwnCodesAndTexts) {
    // Four lines from column 3 to 13, so the slash command gets 4 - 1 = 3 and 10 / 2 = 5.
    doc.SetBlock(RectBlock(1, 3, 13, 4));
    struct Case {
        int id;
        std::uint32_t flags;
        std::string bytes;
        bool toBlockStart;
    };
    // The plain lines lay out one column a byte: 3 and 13 are five full-width characters apart.
    const Case cases[] = {
        {IDC_PRINT_CODE_ALIGN_ON, kPrintCodeChar, "\x88\xFC", false},
        {IDC_PRINT_CODE_ALIGN_OFF, kPrintCodeChar, "\x88\xFD", false},
        {IDC_PRINT_CODE_PAGE_BREAK, kPrintCodeText, "^^", false},
        {IDC_PRINT_CODE_SLASH, kPrintCodeText, "^\\(3,5)", true},
    };
    for (const Case& c : cases) {
        // Set again for each case, since the slash moves the caret to the block's start.
        line = 4;
        column = 20;
        EXPECT_EQ(Run([&](FakeDialogView& view) { view.Click(c.id); }), IDOK);
        EXPECT_EQ(code.flags, c.flags) << c.id;
        // Compared as hexadecimal because the two align codes are raw bytes and not readable text.
        EXPECT_EQ(Hex(Bytes(code)), Hex(c.bytes)) << c.id;
        EXPECT_EQ(line, c.toBlockStart ? 1 : 4);
        EXPECT_EQ(column, c.toBlockStart ? 3 : 20);
    }
    // Cancel and the close box give nothing back.
    EXPECT_EQ(Run([](FakeDialogView& view) { view.Click(IDCANCEL); }), IDCANCEL);
    // The code is empty after Cancel even though the earlier runs built one, as each run makes a
    // new hub.
    EXPECT_EQ(code.flags, 0U);
    EXPECT_EQ(code.length, 0);
}

TEST_F(PrintCodeDlgTest, ABlockMarkedFromRightToLeftGetsTheSameCommandAtItsLeftEdge) {
    // A connected block button supplies the end of the command: the parameter 1 follows the range
    // after a comma, giving (3,5,1).
    SetPrintCodeBlockParameter(IDC_PRINT_CODE_RECT_FILL, [](CZOLTDoc&, std::string& parameter) {
        parameter = "1";
        return true;
    });
    const struct {
        BlockState block;
        int id;
        const char* bytes;
    } cases[] = {
        {RectBlock(1, 3, 13, 4), IDC_PRINT_CODE_SLASH, "^\\(3,5)"},
        {RectBlock(1, 13, 3, 4), IDC_PRINT_CODE_SLASH, "^\\(3,5)"},
        {RectBlock(1, 13, 3, 1), IDC_PRINT_CODE_SLASH, "^\\(0,5)"},
        {RectBlock(1, 13, 3, 4), IDC_PRINT_CODE_RECT_FILL, "^#RT(3,5,1)"},
    };
    for (const auto& c : cases) {
        doc.SetBlock(c.block);
        line = 4;
        column = 20;
        EXPECT_EQ(Run([&](FakeDialogView& view) { view.Click(c.id); }), IDOK);
        EXPECT_EQ(Bytes(code), c.bytes);
        EXPECT_EQ(line, 1);
        // The column is the smaller of the block's two, 3, also where the block starts at 13 and
        // ends at 3.
        EXPECT_EQ(column, 3) << c.bytes;
    }
}

TEST_F(PrintCodeDlgTest, OncePrintingIsInstalledEveryButtonTheHubDoesNotAnswerItselfIsConnected) {
    InstallPrintCodeDialogs();
    InstallPrintFontDialogs();
    // The buttons the hub answers from its own code. A button moved from the hub to a connected
    // picker, or the other way, has to change sides here too.
    const std::set<int> ownButtons = {
        IDC_PRINT_CODE_ALIGN_ON, IDC_PRINT_CODE_ALIGN_OFF,  IDC_PRINT_CODE_PAGE_BREAK,   IDC_PRINT_CODE_SLASH,
        IDC_PRINT_CODE_PICTURE,  IDC_PRINT_CODE_SHAPE,      IDC_PRINT_CODE_CHAR_SPACING, IDC_PRINT_CODE_RAISE,
        IDC_PRINT_CODE_BACK_STEP, IDC_PRINT_CODE_LINE_SPACING};
    // Block buttons and the others are looked up in different ways: the first give a parameter for
    // a command the hub builds, the second give back a finished choice.
    for (const PrintCodeHubButton& b : thePrintCodeHubButtons) {
        const bool connected = b.block ? FindPrintCodeBlockParameter(b.id) != nullptr
                                       : FindPrintCodeDialog(b.id) != nullptr;
        // An equality, so it fails for a button left unconnected and also for one of the hub's own
        // that has been connected.
        EXPECT_EQ(connected, !ownButtons.contains(b.id)) << b.id;
    }
}

TEST_F(PrintCodeDlgTest, AButtonWithNothingConnectedBeepsAndACancelledDialogKeepsTheHubOpen) {
    // Installed, printing connects every button (above): the fixture has cleared the table, so that these
    // buttons, two that open a dialog and two block buttons, have nothing connected.
    const int unconnected[] = {IDC_PRINT_CODE_FONT, IDC_PRINT_CODE_UNDERLINE, IDC_PRINT_CODE_RECT_FILL,
                               IDC_PRINT_CODE_GREY_FILL};
    // Asserted first, because the beeps below prove something just when nothing is connected.
    for (const int id : unconnected) {
        ASSERT_EQ(FindPrintCodeDialog(id), nullptr) << id;
        ASSERT_EQ(FindPrintCodeBlockParameter(id), nullptr) << id;
    }
    // Without a rectangle block the two block buttons would be disabled and their clicks ignored,
    // with no beep to count.
    doc.SetBlock(RectBlock(1, 3, 13, 4));
    Run([&](FakeDialogView& view) {
        for (const int id : unconnected) {
            view.Click(id);
            EXPECT_FALSE(view.HasEnded()) << id;
        }
        // One beep for each of the four clicks, and the hub is still open.
        EXPECT_EQ(beeps.Beeps().size(), 4U);
        view.Key(VK_ESCAPE);
    });
    int opened = 0;
    // An empty choice is how a connected dialog says it was cancelled.
    SetPrintCodeDialog(IDC_PRINT_CODE_FONT, [&](CZOLTDoc&) {
        ++opened;
        return PrintCodeChoice{};
    });
    // A block button's function says the same by returning false, whatever it did to the
    // parameter.
    SetPrintCodeBlockParameter(IDC_PRINT_CODE_RECT_FILL, [&](CZOLTDoc&, std::string&) {
        ++opened;
        return false;
    });
    // Cancelled: the shape, the spacing and the connected dialogs, and the embedded picture's file dialog.
    files.Cancel();
    const auto cancel = [](FakeDialogView& view) { view.Click(IDCANCEL); };
    EXPECT_EQ(
        Run(
            [&](FakeDialogView& view) {
                // These cover the ways a button can be cancelled: a connected dialog, a connected
                // block parameter, the file dialog and two dialogs the hub opens itself.
                for (const int id : {IDC_PRINT_CODE_FONT, IDC_PRINT_CODE_RECT_FILL, IDC_PRINT_CODE_PICTURE,
                                     IDC_PRINT_CODE_SHAPE, IDC_PRINT_CODE_LINE_SPACING}) {
                    view.Click(id);
                    EXPECT_FALSE(view.HasEnded()) << id;
                }
                view.Click(IDCANCEL);
            },
            {cancel, cancel}),  // the shape and the spacing dialog
        IDCANCEL);
    // Each of the two connected functions ran once, so their buttons stayed open on an answer and
    // not for want of a connection.
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(code.flags, 0U);
    // The cancelled rectangle fill has not moved the caret to the block's start.
    EXPECT_EQ(line, 4);
    // Still the four from the first run: cancelling does not beep.
    EXPECT_EQ(beeps.Beeps().size(), 4U);
    EXPECT_EQ(driver.Unexpected(), 0);
    // The block parameter goes into the command at the block's start.
    SetPrintCodeBlockParameter(IDC_PRINT_CODE_RECT_FILL, [](CZOLTDoc&, std::string& parameter) {
        parameter = "1,(255,0,0)";
        return true;
    });
    EXPECT_EQ(Run([](FakeDialogView& view) { view.Click(IDC_PRINT_CODE_RECT_FILL); }), IDOK);
    // Built from the command's name, the range 3,5 and the parameter as given, whose own comma and
    // parentheses go in unchanged.
    EXPECT_EQ(Bytes(code), "^#RT(3,5,1,(255,0,0))");
    EXPECT_EQ(line, 1);
    EXPECT_EQ(column, 3);
}

TEST_F(PrintCodeDlgTest, AFontMappingChangedByACancelledDialogStaysRecordedWithTheChoice) {
    // Installed first, so that the font dialog set next is the one that stays connected.
    InstallPrintCodeDialogs();
    // A font dialog cancelled after the mapping changed, as the print font dialog does.
    SetPrintCodeDialog(IDC_PRINT_CODE_FONT, [](CZOLTDoc&) {
        PrintCodeChoice cancelled;
        // The flag stands alone, with neither the character nor the text flag, so the hub has no
        // code to take but still has to remember the change.
        cancelled.code.flags = kPrintCodeFontsChanged;
        return cancelled;
    });
    const struct {
        int hubButton;
        int pickerButton;  // 0: none
        std::uint32_t flags;
    } cases[] = {
        {IDC_PRINT_CODE_FORE_COLOR, IDC_CODE_COLOR_FIRST, kPrintCodeChar},
        {IDC_PRINT_CODE_FORE_COLOR, IDC_CODE_COLOR_NONE, kPrintCodeText},
        {IDC_PRINT_CODE_UNDERLINE, theUnderlineCodes[0].id, kPrintCodeChar},
        {IDC_PRINT_CODE_DECORATION, theDecorationTable[0].id, kPrintCodeChar},
        {IDC_PRINT_CODE_PAGE_BREAK, 0, kPrintCodeText},
        {IDCANCEL, 0, 0},
    };
    for (const auto& c : cases) {
        std::vector<FakeDialogDriver::Script> then;
        // A button that opens no picker gets no second script, as no dialog would come to use it
        // up.
        if (c.pickerButton != 0) {
            then.push_back([&](FakeDialogView& view) { view.Click(c.pickerButton); });
        }
        Run(
            [&](FakeDialogView& view) {
                // Both clicks happen in one run of the hub: the cancelled font dialog leaves it
                // open, and the second button then ends it.
                view.Click(IDC_PRINT_CODE_FONT);
                view.Click(c.hubButton);
            },
            std::move(then));
        // The remembered flag is added to the flags of whatever ends the hub. For IDCANCEL that is
        // 0, so the result is the changed mapping alone, and a cancelled hub may still have
        // something to report.
        EXPECT_EQ(code.flags, c.flags | kPrintCodeFontsChanged) << c.hubButton;
    }
    EXPECT_EQ(driver.Unexpected(), 0);
}

TEST_F(PrintCodeDlgTest, ABlockCommandTooLongForTheResultIsRefusedWithAMessage) {
    doc.SetBlock(RectBlock(1, 3, 13, 4));
    SetPrintCodeBlockParameter(IDC_PRINT_CODE_GRADIENT_BORDER, [](CZOLTDoc&, std::string& parameter) {
        // With the command's name and the range in front, 390 digits do not fit the result; the
        // command is refused whole and not cut short.
        parameter = std::string(390, '9');
        return true;
    });
    // The answer is queued before the run, as the message box comes up while the script is still
    // clicking.
    boxes.Answer(DialogAnswer::kOk);
    Run([](FakeDialogView& view) {
        view.Click(IDC_PRINT_CODE_GRADIENT_BORDER);
        EXPECT_FALSE(view.HasEnded());
        view.Key(VK_ESCAPE);
    });
    ASSERT_EQ(boxes.Shown().size(), 1U);
    EXPECT_EQ(boxes.Shown()[0].text, kPrintCodeTooLong);
    EXPECT_EQ(code.flags, 0U);
    EXPECT_EQ(line, 4);
}

TEST_F(PrintCodeDlgTest, TheEmbeddedPictureIsCopiedIntoTheUserFolderAndAnUnfitNameKeepsTheHubOpen) {
    const std::filesystem::path root = std::filesystem::path(::testing::TempDir()) / "embedded_picture";
    // Clears what an interrupted run may have left, since the folder's name is the same every
    // time.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "outside");
    std::ofstream(root / "outside" / "pic.bmp") << "PIC";
    std::ofstream(root / "outside" / "\xF0\x9F\x98\x80.bmp") << "PIC";  // no GBK form
    // The folder is named but not made here; the copy has to create it, which the check for
    // user/pic.bmp proves.
    SetUserPictureFolder((root / "user").string());
    // The file dialogs answer in this order: the name without a GBK form first, then the good one.
    files.Choose({(root / "outside" / "\xF0\x9F\x98\x80.bmp").string()});
    files.Choose({(root / "outside" / "pic.bmp").string()});
    boxes.Answer(DialogAnswer::kOk);
    EXPECT_EQ(Run([](FakeDialogView& view) {
                  // The first click ends in the message box with the hub still open, so the second
                  // can be made in the same run.
                  view.Click(IDC_PRINT_CODE_PICTURE);
                  EXPECT_FALSE(view.HasEnded());
                  view.Click(IDC_PRINT_CODE_PICTURE);
              }),
              IDOK);
    ASSERT_EQ(boxes.Shown().size(), 1U);
    EXPECT_EQ(boxes.Shown()[0].text, kPictureNameUnfit);
    EXPECT_EQ(code.flags, kPrintCodeText);
    // The command names the file alone, without a path, because the copy lies in the user folder.
    EXPECT_EQ(Bytes(code), "^&(pic.bmp)");
    EXPECT_TRUE(std::filesystem::is_regular_file(root / "user" / "pic.bmp"));
    // The folder is a setting of the whole program, so it is put back for the tests that follow.
    SetUserPictureFolder({});
    std::filesystem::remove_all(root);
    ASSERT_EQ(files.Shown().size(), 2U);
    const FileDialogRequest& request = files.Shown()[0];
    EXPECT_EQ(request.mode, FileDialogMode::kOpen);
    EXPECT_EQ(
        request.title,
        "\xC7\xEB\xD1\xA1\xD4\xF1\xBD\xAB\xD2\xAA\xC7\xB6\xC8\xEB\xB5\xC4\xCD\xBC\xCF\xF1\xCE\xC4\xBC\xFE:");
    EXPECT_NE(request.flags & kFileDialogPathMustExist, 0U);
    EXPECT_NE(request.flags & kFileDialogFileMustExist, 0U);
    ASSERT_FALSE(request.filters.empty());
    // The picture patterns come first in the filter list, and the one for every file comes last.
    EXPECT_EQ(request.filters.front().patterns, "*.bmp;*.dib;*.jpg;*.gif;*.emf;*.wmf;*.ico;*.cur;*.png");
    EXPECT_EQ(request.filters.back().patterns, "*.*");
}

TEST_F(PrintCodeDlgTest, EnterClicksTheFocusedButtonAndArrowsWalkTheGrid) {
    // A rectangle block enables every button, so the arrows below pass over none.
    doc.SetBlock(RectBlock(1, 3, 13, 4));
    EXPECT_EQ(Run([](FakeDialogView& view) {
                  view.Focus(IDC_PRINT_CODE_FONT);  // ^11
                  view.Key(VK_RIGHT);
                  EXPECT_EQ(view.GetDialog().GetFocusId(), IDC_PRINT_CODE_UNDERLINE);  // ^12
                  view.Key(VK_DOWN);
                  EXPECT_EQ(view.GetDialog().GetFocusId(), IDC_PRINT_CODE_BACKGROUND);  // ^22
                  view.Key(VK_END);
                  EXPECT_EQ(view.GetDialog().GetFocusId(), IDC_PRINT_CODE_PAGE_BREAK);  // ^93
                  // ^93 is the last place, and Right there stays put instead of going round to the
                  // start.
                  view.Key(VK_RIGHT);
                  EXPECT_EQ(view.GetDialog().GetFocusId(), IDC_PRINT_CODE_PAGE_BREAK);
                  // Three steps up from ^93 give ^83, ^73 and ^63, and Left then gives ^62.
                  view.Key(VK_UP);
                  view.Key(VK_UP);
                  view.Key(VK_UP);
                  view.Key(VK_LEFT);
                  EXPECT_EQ(view.GetDialog().GetFocusId(), IDC_PRINT_CODE_LINE_COLOR);  // ^62
                  view.Key(VK_LEFT);
                  EXPECT_EQ(view.GetDialog().GetFocusId(), IDC_PRINT_CODE_ALIGN_ON);  // ^61
                  // Enter clicks the button that has the focus, align on, whose code is checked
                  // after the run.
                  view.Key(VK_RETURN);
              }),
              IDOK);
    EXPECT_EQ(Hex(Bytes(code)), "88 FC");
    // Without a block the arrows pass over the disabled block buttons.
    doc.SetBlock(BlockState{});
    Run([](FakeDialogView& view) {
        view.Focus(IDC_PRINT_CODE_PICTURE);  // ^52
        // Left goes back through the grid in reading order and so crosses to the row above when
        // ^51 is disabled.
        view.Key(VK_LEFT);
        EXPECT_EQ(view.GetDialog().GetFocusId(), IDC_PRINT_CODE_BACK_STEP);  // ^43: ^51 is disabled
        // Down keeps to its column, so from ^43 it skips ^53 and lands on ^63.
        view.Key(VK_DOWN);
        EXPECT_EQ(view.GetDialog().GetFocusId(), IDC_PRINT_CODE_ALIGN_OFF);  // ^63: ^53 is disabled
        view.Key(VK_ESCAPE);
    });
    // The OK command with no button focused ends the hub with nothing given back.
    EXPECT_EQ(Run([](FakeDialogView& view) {
                  view.Focus(0);
                  // Called directly, as there is no focused button for Enter to click. The run
                  // ends with IDOK and yet no code, so the flags, not the dialog's result, tell
                  // whether there is something to insert.
                  view.GetDialog().OnOK();
              }),
              IDOK);
    EXPECT_EQ(code.flags, 0U);
}

// ---- End to end from code 6B in a document's text window

class PrintCodeInsertionTest : public ::testing::Test {
protected:
    // The hooks are copied before the body installs printing and replaces one of them; the
    // destructor puts the copy back.
    PrintCodeInsertionTest() : m_savedHooks(theDocumentHooks()) {
        // The event loop and the services are in place before the frame is created below.
        SetCurrentEventLoop(&m_loop);
        SetApplicationServices(&m_app);
        CChildFrame::PageAlone() = 0;
        ClearPrintCodeButtons();
        // Unlike the hub's own fixture, this one clears the table and then installs printing, so
        // the real pickers answer the buttons.
        InstallPrintingServices();
        // No table around the caret: page-level commands go on the caret's line.
        theDocumentHooks().tableBoundary = [](const CZOLTDoc&, int caretLine, int, int) { return caretLine; };
        m_doc.RemoveAllLines();
        for (int i = 0; i < 6; ++i) {
            m_doc.AppendLine(
                "\x0A"
                "line " +
                std::to_string(i) + " abcdefghij");
        }
        m_doc.SetLoading(0);
        m_doc.SetLineMeasurerFactory([] { return std::make_unique<ScriptedLineMeasurer>(); });
        m_frame = std::make_unique<CChildFrame>(m_doc);
        // EXPECT and not ASSERT, because a constructor cannot use the fatal kind, which returns a
        // value.
        EXPECT_TRUE(m_frame->Create(nullptr, {0, 0, 600, 400}, 0));
        m_app.frame = m_frame.get();
    }
    ~PrintCodeInsertionTest() override {
        // The frame goes first, while the loop, the services and the hooks it was made with are
        // still set; those that point to members are cleared before the members are destroyed.
        m_frame.reset();
        thePrintingServices() = PrintingServices{};
        theDocumentHooks() = m_savedHooks;
        ClearPrintCodeButtons();
        CChildFrame::PageAlone() = 0;
        SetApplicationServices(nullptr);
        SetCurrentEventLoop(nullptr);
    }
    CZOLTView& TextView() { return *dynamic_cast<CZOLTView*>(m_frame->GetActiveView()); }
    // Runs 6B at the caret; gives the caret's line afterwards.
    std::string Line(int index) const { return std::string(m_doc.Lines().GetAt(index).substr(1)); }
    // Line first and column second, the other way round from GotoTextPosition.
    void Insert(int line, int column) {
        TextView().GotoTextPosition(column, line);
        TextView().ExecuteCommandCode(MakeCommandCode('6', 'B'));
    }

    DocumentHooks m_savedHooks;
    FixedSystemMetrics m_metrics;
    ManualEventLoop m_loop;
    FakeWindowFactory m_factory;
    FrameCodeApplication m_app;
    FakeDialogDriver m_dialogs;
    ScriptedColorDialogs m_colors;
    RecordingBeeps m_beeps;
    CZOLTDoc m_doc;
    // Held by pointer so that the constructor can make it after the document is filled and the
    // destructor can drop it before anything else.
    std::unique_ptr<CChildFrame> m_frame;
};

TEST_F(PrintCodeInsertionTest, TheChosenCodeGoesInAtTheCaretInTextOrder) {
    // A size code: 0号 of the standard shape, 92 80.
    m_dialogs.Queue([](FakeDialogView& view) { view.Click(IDC_PRINT_CODE_SHAPE); });
    // The shape button leads through two more dialogs, the shape and then the size, so this one
    // choice uses three scripts.
    m_dialogs.Queue([](FakeDialogView& view) { view.Click(IDC_SHAPE_STANDARD); });
    m_dialogs.Queue([](FakeDialogView& view) { view.Click(1050); });
    Insert(1, 4);
    // Column 4 lies just after the word line, and the code goes in between it and the space.
    EXPECT_EQ(Line(1), "line" + CodeInTextOrder({0x92, 0x80}) + " 1 abcdefghij");
    // A caret text as half-width pairs.
    m_dialogs.Queue([](FakeDialogView& view) { view.Click(IDC_PRINT_CODE_PAGE_BREAK); });
    Insert(2, 0);
    EXPECT_EQ(Line(2), Pairs("^^") + "line 2 abcdefghij");
    // Cancel inserts nothing.
    const std::uint32_t before = m_doc.UndoWrite();
    m_dialogs.Queue([](FakeDialogView& view) { view.Click(IDCANCEL); });
    Insert(3, 2);
    EXPECT_EQ(Line(3), "line 3 abcdefghij");
    // The undo position has not moved either, so a cancelled hub leaves no step to undo.
    EXPECT_EQ(m_doc.UndoWrite(), before);
    EXPECT_EQ(m_dialogs.Unexpected(), 0);
}

TEST_F(PrintCodeInsertionTest, AHeaderTextGoesOnALineOfItsOwn) {
    m_dialogs.Queue([](FakeDialogView& view) { view.Click(IDC_PRINT_CODE_HEADER_FOOTER); });
    m_dialogs.Queue([](FakeDialogView& view) {
        view.Type(IDC_HF_HEADER_TEXT, "Head");
        view.Click(IDOK);
    });
    Insert(2, 3);
    EXPECT_EQ(Line(2), "^@%Head");
    EXPECT_EQ(Line(3), "line 2 abcdefghij");
    EXPECT_EQ(m_dialogs.Unexpected(), 0);
}

TEST_F(PrintCodeInsertionTest, ABlockCommandGoesInAtTheBlockStart) {
    // Three lines from column 5 to 15 give the range 2,5: 3 - 1 and 10 / 2.
    m_doc.SetBlock(RectBlock(1, 5, 15, 3));
    // Names the document the block belongs to; it is a global pointer, so it is set back to null
    // at the end, before the document is destroyed.
    theBlockOwner = &m_doc;

    m_dialogs.Queue([](FakeDialogView& view) { view.Click(IDC_PRINT_CODE_SLASH); });
    Insert(4, 8);
    EXPECT_EQ(Line(1), "line " + Pairs("^\\(2,5)") + "1 abcdefghij");
    EXPECT_EQ(Line(4), "line 4 abcdefghij");
    EXPECT_EQ(TextView().CaretLine(), 1);
    // The grey fill's pattern number is its index + 1: "1/16左斜线" is pattern 6.
    m_doc.SetLine(1,
                  "\x0A"
                  "line 1 abcdefghij");
    // The text and the block are both set afresh, so this part starts from the same columns as the
    // first.
    m_doc.SetBlock(RectBlock(1, 5, 15, 3));
    m_dialogs.Queue([](FakeDialogView& view) { view.Click(IDC_PRINT_CODE_GREY_FILL); });
    m_dialogs.Queue([](FakeDialogView& view) { view.Click(IDC_GREY_FILL_FIRST + 5); });
    Insert(4, 8);
    EXPECT_EQ(Line(1), "line " + Pairs("^*(2,5,6)") + "1 abcdefghij");
    // Marked from right to left, the block gets the same command at its left edge.
    m_doc.SetLine(1,
                  "\x0A"
                  "line 1 abcdefghij");
    // Start 15 and end 5 describe the same rectangle, and the command must come out the same and
    // stand at column 5.
    m_doc.SetBlock(RectBlock(1, 15, 5, 3));
    m_dialogs.Queue([](FakeDialogView& view) { view.Click(IDC_PRINT_CODE_SLASH); });
    Insert(4, 8);
    EXPECT_EQ(Line(1), "line " + Pairs("^\\(2,5)") + "1 abcdefghij");
    theBlockOwner = nullptr;
}

TEST_F(PrintCodeInsertionTest, TheUnderlineDecorationAndColourButtonsInsertTheirCodes) {
    struct Case {
        int hubButton;
        int pickerButton;
        std::string bytes;
    };
    // Background and rule colours count up from A0 in the second byte, so the third background
    // button gives 81 A2 and the second rule button 84 A1, and none is BF in both. The foreground
    // has no such byte for none and inserts a caret text instead.
    const Case cases[] = {
        {IDC_PRINT_CODE_UNDERLINE, theUnderlineCodes[0].id, CodeInTextOrder(theUnderlineCodes[0].code)},
        {IDC_PRINT_CODE_UNDERLINE, theUnderlineCodes[9].id, CodeInTextOrder(theUnderlineCodes[9].code)},
        {IDC_PRINT_CODE_DECORATION, theDecorationTable[0].id, CodeInTextOrder(theDecorationTable[0].code)},
        {IDC_PRINT_CODE_FORE_COLOR, IDC_CODE_COLOR_FIRST, CodeInTextOrder({0x81, 0x80})},
        {IDC_PRINT_CODE_FORE_COLOR, IDC_CODE_COLOR_NONE, Pairs("^#-fc()")},
        {IDC_PRINT_CODE_BACK_COLOR, IDC_CODE_COLOR_FIRST + 2, CodeInTextOrder({0x81, 0xA2})},
        {IDC_PRINT_CODE_BACK_COLOR, IDC_CODE_COLOR_NONE, CodeInTextOrder({0x81, 0xBF})},
        {IDC_PRINT_CODE_LINE_COLOR, IDC_CODE_COLOR_NONE, CodeInTextOrder({0x84, 0xBF})},
        {IDC_PRINT_CODE_LINE_COLOR, IDC_CODE_COLOR_FIRST + 1, CodeInTextOrder({0x84, 0xA1})},
    };
    for (const Case& c : cases) {
        // Put back to two letters for every case; the code goes in at column 1, so an x before and
        // a y after show that nothing else was touched.
        m_doc.SetLine(0,
                      "\x0A"
                      "xy");
        m_dialogs.Queue([&](FakeDialogView& view) { view.Click(c.hubButton); });
        m_dialogs.Queue([&](FakeDialogView& view) { view.Click(c.pickerButton); });
        Insert(0, 1);
        EXPECT_EQ(Hex(Line(0)), Hex("x" + c.bytes + "y")) << c.hubButton << " " << c.pickerButton;
    }
    // A colour given by its components: the row that names it, else the caret text.
    m_colors.Choose(MakeRgb(1, 2, 3));
    m_doc.SetLine(0,
                  "\x0A"
                  "xy");
    m_dialogs.Queue([](FakeDialogView& view) { view.Click(IDC_PRINT_CODE_FORE_COLOR); });
    // This button opens the colour dialog, which is answered with the colour queued in m_colors.
    m_dialogs.Queue([](FakeDialogView& view) { view.Click(IDC_CODE_COLOR_OTHER); });
    Insert(0, 1);
    // The inner parentheses belong to the colour and the outer ones to the command, and the whole
    // text goes in as half-width pairs.
    EXPECT_EQ(Line(0), "x" + Pairs("^#fc((1,2,3))") + "y");
    EXPECT_EQ(m_dialogs.Unexpected(), 0);
}

}  // namespace

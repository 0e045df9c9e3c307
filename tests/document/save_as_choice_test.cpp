/*
 * Drives the save-as question with scripted dialogs and checks the format, path and warning that
 * come out of it. The first test runs a table of cases through the file dialog and, where plain
 * text would lose something, the message box that follows. The second looks at the requests
 * themselves: title, starting name, filters and flags, then the rules for proposing a file name.
 * The strings at the top are GBK pieces of the warning, joined as opening, loss and ending.
 */
#include "document/save_as_choice.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "document/document_trailer.h"
#include "platform/testing/scripted_dialogs.h"

namespace {

const std::string kCurrent = "\xB5\xB1\xC7\xB0\xCE\xC4\xB5\xB5";
const std::string kTail =
    ",\xC8\xE7\xB4\xE6\xCE\xAA\xB4\xBF\xCE\xC4\xB1\xBE\xB8\xF1\xCA\xBD\xBD\xAB\xB6\xAA\xCA\xA7\xD5\xE2\xD0"
    "\xA9"
    "\xCA\xFD\xBE\xDD.\xC4\xFA\xCF\xEB\xB8\xFC\xBB\xBB\xCE\xAAZOLT98\xCE\xC4\xB5\xB5\xB8\xF1\xCA\xBD\xB4\xE6"
    "\xC5\xCC\xC2\xF0?";
const std::string kPage =
    "\xB5\xC4\xD2\xB3\xC3\xE6\xC9\xE8\xD6\xC3\xD0\xC5\xCF\xA2\xD2\xD1\xB1\xBB\xD0\xDE\xB8\xC4";
const std::string kPrint =
    "\xB5\xC4\xB4\xF2\xD3\xA1\xC9\xE8\xD6\xC3\xD0\xC5\xCF\xA2\xD2\xD1\xB1\xBB\xD0\xDE\xB8\xC4";
const std::string kObjects = "\xD6\xD0\xB4\xE6\xD4\xDA\xB6\xD4\xCF\xF3\xD0\xC5\xCF\xA2";
const std::string kEditor =
    "\xB5\xC4\xB1\xE0\xBC\xAD\xC9\xE8\xD6\xC3\xD0\xC5\xCF\xA2\xD2\xD1\xB1\xBB\xD0\xDE\xB8\xC4";

}  // namespace

TEST(SaveAsChoiceTest, FormatChoiceAndPlainTextWarnings) {
    struct Case {
        const char* name;
        int filter;  // -1: cancel the dialog
        PlainTextLosses losses;
        // Empty means that no box may appear; the test then expects none to have been shown.
        std::optional<DialogAnswer> answer;  // the warning's answer, when a warning is expected
        std::string warning;                 // the loss named in it
        bool accepted;
        int saveFormat;
    };
    // Losses are given as page, print, objects, editor. One warning names one loss: with all four
    // set it is the page settings, and print goes before objects. Yes switches to the document
    // format, No keeps plain text and Cancel gives up the save. Choosing the document format
    // raises no warning even with all four set.
    const std::vector<Case> cases = {
        {"document", 0, {true, true, true, true}, {}, "", true, SAVE_DOCUMENT},
        {"template", 1, {true, false, false, false}, {}, "", true, SAVE_TEMPLATE},
        {"plain text, nothing to lose", 2, {}, {}, "", true, SAVE_PLAIN_TEXT},
        {"dialog cancelled", -1, {}, {}, "", false, 0},
        {"page settings, yes switches",
         2,
         {true, true, true, true},
         DialogAnswer::kYes,
         kPage,
         true,
         SAVE_DOCUMENT},
        {"print settings, no keeps text",
         2,
         {false, true, true, false},
         DialogAnswer::kNo,
         kPrint,
         true,
         SAVE_PLAIN_TEXT},
        {"objects, cancel", 2, {false, false, true, false}, DialogAnswer::kCancel, kObjects, false, 0},
        {"editor settings only",
         2,
         {false, false, false, true},
         DialogAnswer::kNo,
         kEditor,
         true,
         SAVE_PLAIN_TEXT},
    };
    for (const Case& c : cases) {
        // Fresh scripts for each case keep answers and counts from carrying over into the next.
        ScriptedMessageBoxes boxes;
        ScriptedFileDialogs dialogs;
        if (c.filter < 0) {
            dialogs.Cancel();
        } else {
            dialogs.Choose({"/tmp/out"}, c.filter);
        }
        if (c.answer) {
            boxes.Answer(*c.answer);
        }
        const SaveAsChoice choice =
            AskSaveAs({SaveAsMode::Replace, "/tmp/doc.zlt", "", SAVE_DOCUMENT}, c.losses);
        EXPECT_EQ(choice.accepted, c.accepted) << c.name;
        if (c.accepted) {
            EXPECT_EQ(choice.saveFormat, c.saveFormat) << c.name;
            // Compares just the eight characters of "/tmp/out", so an extension added to the path
            // does not matter.
            EXPECT_EQ(choice.path.substr(0, 8), "/tmp/out") << c.name;
        }
        // ASSERT stops the test here on a wrong count, before the first box is read below.
        ASSERT_EQ(boxes.Shown().size(), c.answer ? 1u : 0u) << c.name;
        if (c.answer) {
            EXPECT_EQ(boxes.Shown()[0].text, kCurrent + c.warning + kTail) << c.name;
            EXPECT_EQ(boxes.Shown()[0].buttons, MessageBoxButtons::kYesNoCancel);
            EXPECT_EQ(boxes.Shown()[0].icon, MessageBoxIcon::kQuestion);
        }
        EXPECT_EQ(boxes.Unexpected() + dialogs.Unexpected(), 0) << c.name;
    }
}

TEST(SaveAsChoiceTest, DialogTitlesFiltersAndProposedName) {
    ScriptedFileDialogs dialogs;
    // Both dialogs are cancelled, as only the requests they were opened with are examined.
    dialogs.Cancel();
    dialogs.Cancel();
    AskSaveAs({SaveAsMode::Replace, "", "report.zlt", SAVE_TEMPLATE}, {});
    AskSaveAs({SaveAsMode::Copy, "", "report.zlt", SAVE_PLAIN_TEXT}, {});
    ASSERT_EQ(dialogs.Shown().size(), 2u);
    const FileDialogRequest& replace = dialogs.Shown()[0];
    EXPECT_EQ(replace.title, "\xB1\xA3\xB4\xE6\xCE\xAA:");
    EXPECT_EQ(replace.initialPath, "report.zlt");
    EXPECT_EQ(replace.filterIndex, 1);
    EXPECT_EQ(replace.defaultExtension, "zlt");
    ASSERT_EQ(replace.filters.size(), 4u);
    EXPECT_EQ(replace.filters[2].patterns, "*.txt");
    EXPECT_EQ(replace.filters[3].patterns, "*.txt");  // the UTF-8 text
    EXPECT_EQ(replace.flags, kFileDialogHideReadOnly | kFileDialogOverwritePrompt | kFileDialogPathMustExist |
                                 kFileDialogNoReadOnlyReturn);
    EXPECT_EQ(dialogs.Shown()[1].title, "\xB1\xA3\xB4\xE6\xB8\xB4\xB1\xBE\xCE\xAA:");
    // A copy does not start from the document's name, whereas a replacement offers "report.zlt".
    EXPECT_EQ(dialogs.Shown()[1].initialPath, "");
    EXPECT_EQ(dialogs.Shown()[1].filterIndex, 2);

    // The GBK text is converted to UTF-8 and used in place of the title "x".
    EXPECT_EQ(ProposeFileName("\xD6\xD0\xCE\xC4_ab", 1, "x"), "\xE4\xB8\xAD\xE6\x96\x87_ab.zlt");
    // With no text the title is used, up to its first space: "Untitled 2#x" gives "Untitled".
    EXPECT_EQ(ProposeFileName("", 0, "Untitled 2#x"), "Untitled.zlt");
    EXPECT_EQ(ProposeFileName("", 0, "\xD6\xD0\xCE\xC4 x"), "\xE4\xB8\xAD\xE6\x96\x87.zlt");  // a GBK title
}

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/api/file_dialog.h"
#include "platform/api/message_box.h"
#include "platform/testing/scripted_dialogs.h"
#include "tests/scratch_folder.h"

// The default button counts from 0 within its set, so 1 in a yes/no box is No. An index outside
// the set, 5 of two buttons or -1, falls back to the first button.
TEST(MessageBox, DefaultAnswerFollowsTheButtonSet) {
    struct Case {
        MessageBoxButtons buttons;
        int defaultButton;
        DialogAnswer expected;
    };
    const Case cases[] = {
        {MessageBoxButtons::kOk, 0, DialogAnswer::kOk},
        {MessageBoxButtons::kYesNo, 1, DialogAnswer::kNo},
        {MessageBoxButtons::kYesNoCancel, 2, DialogAnswer::kCancel},
        {MessageBoxButtons::kAbortRetryIgnore, 1, DialogAnswer::kRetry},
        {MessageBoxButtons::kRetryCancel, 5, DialogAnswer::kRetry},  // out of range: the first button
        {MessageBoxButtons::kOkCancel, -1, DialogAnswer::kOk},
    };
    for (const Case& c : cases) {
        MessageBoxRequest request;
        request.buttons = c.buttons;
        request.defaultButton = c.defaultButton;
        EXPECT_EQ(DefaultAnswer(request), c.expected)
            << static_cast<int>(c.buttons) << " " << c.defaultButton;
    }
}

TEST(MessageBox, ScriptedAnswersInOrderAndUnexpectedBoxesCounted) {
    EXPECT_EQ(CurrentMessageBoxService(), nullptr);
    {
        // The inner scope matters: the scripted service is current only while this object lives,
        // and the check after the block expects none again.
        ScriptedMessageBoxes boxes;
        boxes.Answer(DialogAnswer::kNo);
        EXPECT_EQ(ShowMessageBox("\xb7\xa2\xcf\xd6", MessageBoxIcon::kQuestion, MessageBoxButtons::kYesNo),
                  DialogAnswer::kNo);
        // The single scripted answer is used up, so this box gets its default button, index 1 of
        // Retry and Cancel. It counts as unexpected but is still recorded as shown.
        EXPECT_EQ(ShowMessageBox("again", MessageBoxIcon::kStop, MessageBoxButtons::kRetryCancel, 1),
                  DialogAnswer::kCancel);
        ASSERT_EQ(boxes.Shown().size(), 2u);
        EXPECT_EQ(boxes.Shown()[0].text, "\xb7\xa2\xcf\xd6");
        EXPECT_EQ(boxes.Shown()[0].icon, MessageBoxIcon::kQuestion);
        EXPECT_EQ(boxes.Unexpected(), 1);
    }
    EXPECT_EQ(CurrentMessageBoxService(), nullptr);
    // Without a service a box answers with its default button and never waits.
    EXPECT_EQ(ShowMessageBox("x", MessageBoxIcon::kQuestion, MessageBoxButtons::kYesNo, 1),
              DialogAnswer::kNo);
}

TEST(FileDialog, ChosenPathAddsTheDefaultExtensionAsTheDialogWould) {
    const ScratchFolder scratch("zolt_dialogs_test");
    const std::filesystem::path& dir = scratch.Path();
    // README and report.zlt must exist before the table runs, because an open tries the typed name
    // first and then the name with the extension.
    std::ofstream(dir / "README").put('x');
    std::ofstream(dir / "report.zlt").put('x');
    const std::string d = dir.string() + "/";
    FileDialogRequest save;
    save.mode = FileDialogMode::kSave;
    save.defaultExtension = "zlt";
    FileDialogRequest open = save;
    open.mode = FileDialogMode::kOpen;
    struct Case {
        // Points at the requests above, which have no filters yet while this first table runs; the
        // filters are set only afterwards.
        const FileDialogRequest* request;
        std::string path;
        std::string expected;
    };
    const Case cases[] = {
        {&save, d + "letter", d + "letter.zlt"},
        {&save, d + "letter.txt", d + "letter.txt"},
        {&save, d + "v1.0/letter", d + "v1.0/letter.zlt"},  // a dot in a folder name is no extension
        {&open, d + "README", d + "README"},                // exists as typed
        {&open, d + "report", d + "report.zlt"},            // exists only with the extension
        {&open, d + "missing", d + "missing"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChosenPath(c.path, *c.request), c.expected);
    }
    // A save under a filter of one extension takes that extension; other filters take the default one.
    save.filters = {{"doc", "*.zlt"}, {"text", "*.txt"}, {"all", "*.*"}, {"two", "*.zlt;*.txt"}};
    open.filters = save.filters;
    FileDialogRequest bare = save;
    // With no default extension nothing is added, not even the one extension of the chosen filter:
    // bare with filter 1 stays "letter".
    bare.defaultExtension.clear();
    struct FilterCase {
        const FileDialogRequest* request;
        int filterIndex;
        std::string expected;
    };
    // The filter index counts from 0. Index 1 is the text filter and gives letter.txt, while 2
    // (all files), 3 (two extensions) and 7 (no such filter) fall back to zlt. The open keeps
    // "letter", since neither that name nor letter.zlt exists.
    const FilterCase filterCases[] = {
        {&save, 0, d + "letter.zlt"}, {&save, 1, d + "letter.txt"}, {&save, 2, d + "letter.zlt"},
        {&save, 3, d + "letter.zlt"}, {&save, 7, d + "letter.zlt"}, {&bare, 1, d + "letter"},
        {&open, 1, d + "letter"},
    };
    for (const FilterCase& c : filterCases) {
        SCOPED_TRACE(c.filterIndex);
        EXPECT_EQ(ChosenPath(d + "letter", *c.request, c.filterIndex), c.expected);
    }
}

TEST(FileDialog, ScriptedChoicesAndCancels) {
    ScriptedFileDialogs dialogs;
    // The 3 is the filter the user leaves selected, and the result must report it in place of the
    // request's 1. The path lacks an extension on purpose, so that the default one is seen to be
    // added.
    dialogs.Choose({"/tmp/letter"}, 3);
    dialogs.Cancel();
    FileDialogRequest request;
    request.mode = FileDialogMode::kSave;
    request.defaultExtension = "zlt";
    request.filterIndex = 1;
    FileDialogResult chosen = ShowFileDialog(request);
    EXPECT_TRUE(chosen.accepted);
    EXPECT_EQ(chosen.paths, std::vector<std::string>{"/tmp/letter.zlt"});
    EXPECT_EQ(chosen.filterIndex, 3);
    FileDialogResult cancelled = ShowFileDialog(request);
    EXPECT_FALSE(cancelled.accepted);
    EXPECT_TRUE(cancelled.paths.empty());
    // A cancel hands back the filter index of the request.
    EXPECT_EQ(cancelled.filterIndex, 1);
    // A third dialog without a script entry counts as cancelled and unexpected, yet is recorded
    // with the other two.
    EXPECT_FALSE(ShowFileDialog(request).accepted);
    EXPECT_EQ(dialogs.Unexpected(), 1);
    EXPECT_EQ(dialogs.Shown().size(), 3u);
}

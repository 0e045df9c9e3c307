/*
 * Feeds the sample-file chooser three scripted dialog answers and checks its result: 1 for a file
 * that exists, 2 for a chosen path that does not, and -1 for a cancelled dialog.
 */
#include "document/sample_file_chooser.h"

#include <gtest/gtest.h>

#include "platform/testing/scripted_dialogs.h"

TEST(SampleFileChooserTest, ChosenExistingMissingOrCancelled) {
    ScriptedFileDialogs dialogs;
    const std::string existing = std::string(ZOLT_SOURCE_DIR) + "/data/samples/sample.zlt";
    // The answers are used in the order queued, so they must match the three calls below.
    dialogs.Choose({existing});
    dialogs.Choose({"/nonexistent-folder/report.sam"});
    dialogs.Cancel();
    const std::string folder = "/tmp";
    std::string path;
    EXPECT_EQ(ChooseSampleFile(&folder, path), 1);
    EXPECT_EQ(path, existing);
    // A null folder is accepted, and the missing file's path is still handed back.
    EXPECT_EQ(ChooseSampleFile(nullptr, path), 2);
    EXPECT_EQ(path, "/nonexistent-folder/report.sam");
    EXPECT_EQ(ChooseSampleFile(nullptr, path), -1);
    ASSERT_EQ(dialogs.Shown().size(), 3u);
    EXPECT_EQ(dialogs.Shown()[0].initialPath, "/tmp");
    EXPECT_EQ(dialogs.Shown()[0].title, "\xC7\xEB\xD1\xA1\xD4\xF1\xD1\xF9\xB1\xBE\xCE\xC4\xBC\xFE:");
    EXPECT_EQ(dialogs.Shown()[0].filters[0].patterns, "*.zlt;*.txt;*.1;*.sam");
    EXPECT_EQ(dialogs.Shown()[0].flags, kFileDialogHideReadOnly | kFileDialogPathMustExist);
    EXPECT_EQ(dialogs.Unexpected(), 0);
}

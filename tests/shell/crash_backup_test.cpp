/*
 * Exercises the crash backup from saving to recovery. Documents built in memory are saved through
 * a claimed slot in a scratch folder, then read back directly or offered again to a later claim,
 * as after a crash. The flag for changes since the last backup links the steps: it decides whether
 * a save writes, a successful save clears it, and recovery sets it again. The tests also cover
 * damaged backups, two instances at once and paper pictures.
 */
#include "shell/crash_backup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "definition_test_support.h"
#include "document/zolt_doc.h"
#include "platform/api/archive.h"
#include "platform/api/file.h"
#include "platform/api/temp_folder.h"
#include "platform/testing/scripted_dialogs.h"
#include "tests/printing/picture_folder_fixture.h"
#include "textlib/char_class.h"

namespace {

using definition_test::ReadFileBytes;
using definition_test::ScratchFolder;

// Each stored line starts with a byte for its kind, here LINE_HARD, followed by the text. The
// changed flag is set last, so its value does not depend on what appending lines does to it.
std::unique_ptr<CZOLTDoc> MakeDocument(const std::vector<std::string>& texts, bool changed = true) {
    auto document = std::make_unique<CZOLTDoc>();
    document->SetLoading(0);
    for (const std::string& text : texts) {
        document->AppendLine(std::string(1, static_cast<char>(LINE_HARD)) + text);
    }
    document->SetChangedSinceBackup(changed ? 1 : 0);
    return document;
}

// Shows the kind byte as H: for a hard line and S: for any other, so lines "a" and "b" give
// "H:a|H:b|". Each line must hold at least its kind byte.
std::string Dump(const CZOLTDoc& document) {
    std::string out;
    for (int i = 0; i < document.Lines().GetSize(); ++i) {
        const std::string_view line = document.Lines().GetAt(i);
        out += (static_cast<unsigned char>(line[0]) == LINE_HARD ? "H:" : "S:") +
               std::string(line.substr(1)) + "|";
    }
    return out;
}

// The folder is opened inside the scratch path, so scratch must stay declared before it.
struct BackupFixture {
    ScratchFolder scratch;
    std::optional<TempFolder> folder = TempFolder::Open(scratch.Path().string(), "state");
    std::vector<std::unique_ptr<CZOLTDoc>> loaded;
    std::vector<std::string> statuses;

    // The fixture owns each document and hands out a plain pointer, so a test can inspect it
    // through loaded after reading. The returned function holds this and must not outlive the
    // fixture.
    std::function<CZOLTDoc*()> NewDocument() {
        return [this] {
            loaded.push_back(std::make_unique<CZOLTDoc>());
            return loaded.back().get();
        };
    }
    std::function<void(std::string_view)> Status() {
        // The text is copied, since the view need not stay valid after the call.
        return [this](std::string_view text) { statuses.emplace_back(text); };
    }
};

std::vector<CZOLTDoc*> Pointers(const std::vector<std::unique_ptr<CZOLTDoc>>& documents) {
    std::vector<CZOLTDoc*> out;
    for (const auto& d : documents) {
        out.push_back(d.get());
    }
    return out;
}

TEST(CrashBackup, RecordsOfZeroOneAndThreeDocumentsComeBackByteForByte) {
    const std::vector<std::vector<std::vector<std::string>>> cases = {
        {},
        {{"\xD6\xD0\xCE\xC4", "", "tail  x"}},
        {{"a"}, {"\xB1\xED\xB8\xF1", "b\x7F"}, {"", "", "c"}},
    };
    for (const auto& texts : cases) {
        BackupFixture f;
        std::vector<std::unique_ptr<CZOLTDoc>> documents;
        for (const auto& lines : texts) {
            documents.push_back(MakeDocument(lines));
        }
        // Only the last document gets another right bound, so a setting read into the wrong
        // document shows up.
        if (!documents.empty()) {
            documents.back()->SetRightBound(60);
        }
        std::optional<CrashBackup> backup = CrashBackup::Claim(*f.folder);
        ASSERT_TRUE(backup);
        ASSERT_TRUE(backup->Save(Pointers(documents), f.Status()));
        // With no documents the save succeeds and leaves no file, so there is nothing to read
        // back.
        if (texts.empty()) {
            EXPECT_FALSE(std::filesystem::exists(backup->Path()));
            continue;
        }
        DiskFile file(backup->Path(), FileMode::Read);
        Archive archive(file, ArchiveMode::Load);
        const BackupReadResult result = ReadBackupRecords(archive, f.NewDocument());
        ASSERT_EQ(result.documents, static_cast<int>(texts.size()));
        EXPECT_TRUE(result.whole);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            EXPECT_EQ(Dump(*f.loaded[i]), Dump(*documents[i]));
            EXPECT_EQ(f.loaded[i]->RightBound(), documents[i]->RightBound());
            // A document from the backup comes back without a path, and the save has cleared the
            // flag of the original.
            EXPECT_TRUE(f.loaded[i]->GetPathName().empty());
            EXPECT_EQ(documents[i]->ChangedSinceBackup(), 0);
        }
    }
}

TEST(CrashBackup, OneChangedDocumentOfThreeWritesAllThreeAndNothingChangedLeavesTheFile) {
    BackupFixture f;
    std::vector<std::unique_ptr<CZOLTDoc>> documents;
    // Only the second document is changed, yet the file must hold all three: a save writes the
    // full set or nothing.
    documents.push_back(MakeDocument({"one"}, false));
    documents.push_back(MakeDocument({"two"}, true));
    documents.push_back(MakeDocument({"three"}, false));
    std::optional<CrashBackup> backup = CrashBackup::Claim(*f.folder);
    ASSERT_TRUE(backup->Save(Pointers(documents), f.Status()));
    {
        DiskFile file(backup->Path(), FileMode::Read);
        Archive archive(file, ArchiveMode::Load);
        EXPECT_EQ(ReadBackupRecords(archive, f.NewDocument()).documents, 3);
    }
    ASSERT_EQ(f.statuses.size(), 2u);
    EXPECT_EQ(f.statuses[0], kBackupSaving);
    EXPECT_EQ(f.statuses[1], kBackupSaved);

    const auto before = std::filesystem::last_write_time(backup->Path());
    const std::string bytes = ReadFileBytes(backup->Path());
    // The file is made an hour old so that a rewrite shows in its time even when the clock is
    // coarse. The time is then read back, as the file system may round what was set.
    std::filesystem::last_write_time(backup->Path(), before - std::chrono::hours(1));
    const auto aged = std::filesystem::last_write_time(backup->Path());
    // The first save cleared the flags, so this one succeeds without touching the file or
    // reporting a status.
    EXPECT_TRUE(backup->Save(Pointers(documents), f.Status()));
    EXPECT_EQ(std::filesystem::last_write_time(backup->Path()), aged);
    EXPECT_EQ(ReadFileBytes(backup->Path()), bytes);
    EXPECT_EQ(f.statuses.size(), 2u);
}

TEST(CrashBackup, AWriteThatCannotBePutInPlaceKeepsTheFlags) {
    BackupFixture f;
    std::vector<std::unique_ptr<CZOLTDoc>> documents;
    documents.push_back(MakeDocument({"kept"}));
    documents.push_back(MakeDocument({"also"}, false));
    std::optional<CrashBackup> backup = CrashBackup::Claim(*f.folder);
    // Makes the backup path itself a folder with something in it, which a file cannot replace.
    std::filesystem::create_directories(backup->Path() + "/in-the-way");
    EXPECT_FALSE(backup->Save(Pointers(documents), f.Status()));
    EXPECT_EQ(f.statuses.back(), kBackupSaveFailed);
    // The flag must survive the failure, or the next save would take the document as already
    // backed up.
    EXPECT_EQ(documents[0]->ChangedSinceBackup(), 1);
    std::filesystem::remove_all(backup->Path());
    EXPECT_TRUE(backup->Save(Pointers(documents), f.Status()));
    EXPECT_EQ(documents[0]->ChangedSinceBackup(), 0);
}

// Writes a backup of the documents into the slot file of a dead instance and claims it again.
struct LeftBackup : BackupFixture {
    std::string bytes;
    // The claim ends with this function while its file stays, which is what a dead instance leaves
    // behind. The bytes are kept so that a test can damage a copy. It returns void because
    // ASSERT_TRUE needs that.
    void Leave(const std::vector<std::vector<std::string>>& texts) {
        std::vector<std::unique_ptr<CZOLTDoc>> documents;
        for (const auto& lines : texts) {
            documents.push_back(MakeDocument(lines));
        }
        std::optional<CrashBackup> dead = CrashBackup::Claim(*f().folder);
        ASSERT_TRUE(dead->Save(Pointers(documents), Status()));
        bytes = ReadFileBytes(dead->Path());
    }
    BackupFixture& f() { return *this; }
    // Replaces the file of slot 0, the slot that the claim in Leave gets in a fresh scratch
    // folder.
    void Overwrite(const std::string& content) const {
        DiskFile file(folder->Path() + BackupFileName(0), FileMode::Create);
        file.Write(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(content.data()),
                                                 content.size()));
        file.Close();
    }
};

TEST(CrashBackup, RecoveryOffersTheBackupOfADeadInstanceAndLoadsItAfterYes) {
    LeftBackup f;
    f.Leave({{"first", "line"}, {"second"}});
    std::optional<CrashBackup> backup = CrashBackup::Claim(*f.folder);
    ASSERT_TRUE(backup->FoundBackup());
    ScriptedMessageBoxes boxes;
    // Answers are queued before Recover runs, as it asks its question during the call.
    boxes.Answer(DialogAnswer::kYes);
    int closed = 0;
    // The result 1 means documents were loaded. The second function closes what was loaded and
    // must not run on success.
    EXPECT_EQ(backup->Recover(f.NewDocument(), [&] { ++closed; }), 1);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, kBackupQuestion);
    ASSERT_EQ(f.loaded.size(), 2u);
    EXPECT_EQ(Dump(*f.loaded[0]), "H:first|H:line|");
    EXPECT_EQ(closed, 0);
    // What came back is in no file: each document asks to be saved and goes into the next backup, and an
    // edit undone again does not make it count as saved.
    for (const auto& document : f.loaded) {
        EXPECT_TRUE(document->IsModified());
        EXPECT_EQ(document->ChangedSinceBackup(), 1);
        int line = 0;
        int column = 0;
        // One byte goes in and is undone again, which brings the text back to its recovered state.
        // The document must still count as modified.
        document->BeginUndoGroup(0, 0);
        document->InsertBytes(0, 0, "x");
        document->EndUndoGroup(0, 1);
        document->Undo(line, column);
        EXPECT_EQ(Dump(*document).substr(0, 2), "H:");
        EXPECT_TRUE(document->IsModified());
    }
}

TEST(CrashBackup, UnreadableBackupsReportFailureCloseAllAndStayForTheNextStart) {
    // The content function makes the damaged file from a good one. The count loadedAtEnd is
    // compared only for cases with a result other than 0, so the -1 is not used.
    struct Case {
        const char* name;
        std::function<std::string(const std::string& good)> content;
        int result;
        int loadedAtEnd;
        bool kept;
    };
    // An empty file is given up, while one cut to 12 bytes fails but is kept. With the second mark
    // damaged, the first document still loads, so the result is 1, and the file is kept as well.
    const std::vector<Case> cases = {
        {"empty", [](const std::string&) { return std::string(); }, 0, 0, false},
        {"truncated", [](const std::string& good) { return good.substr(0, 12); }, 0, -1, true},
        {"bad second mark",
         [](const std::string& good) {
             std::string bad = good;
             // The search starts at offset 4 to pass over a mark at the very start. The literal
             // ends at its zero byte, so three bytes are compared. Two documents were saved, so
             // there is a second mark to find.
             const std::size_t second = bad.find("\xBD\x4C\x5A\x00", 4);
             bad[second] = 'X';
             return bad;
         },
         1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LeftBackup f;
        f.Leave({{"first"}, {"second"}});
        f.Overwrite(c.content(f.bytes));
        std::optional<CrashBackup> backup = CrashBackup::Claim(*f.folder);
        ASSERT_TRUE(backup->FoundBackup());
        ScriptedMessageBoxes boxes;
        boxes.Answer(DialogAnswer::kYes);
        // The second answer is for the failure message that follows the question.
        boxes.Answer(DialogAnswer::kOk);
        int closed = 0;
        EXPECT_EQ(backup->Recover(f.NewDocument(), [&] { ++closed; }), c.result);
        if (c.result == 0) {
            ASSERT_EQ(boxes.Shown().size(), 2u);
            EXPECT_EQ(boxes.Shown()[1].text, kBackupReadFailed);
            EXPECT_EQ(closed, 1);
        } else {
            EXPECT_EQ(static_cast<int>(f.loaded.size()), c.loadedAtEnd);
        }
        // Remove must leave a backup that was not fully read. The next claim is made while this
        // one is still in scope, and it has to find the kept file.
        backup->Remove();
        std::optional<CrashBackup> next = CrashBackup::Claim(*f.folder);
        EXPECT_EQ(next && next->FoundBackup(), c.kept);
    }
}

TEST(CrashBackup, TwoLiveInstancesHoldApartSlotsAndNeitherIsOfferedTheOthers) {
    BackupFixture f;
    std::optional<CrashBackup> first = CrashBackup::Claim(*f.folder);
    std::vector<std::unique_ptr<CZOLTDoc>> documents;
    documents.push_back(MakeDocument({"first instance"}));
    // The first instance saves before the second claims, so there is a file that could wrongly be
    // offered.
    ASSERT_TRUE(first->Save(Pointers(documents), f.Status()));
    std::optional<CrashBackup> second = CrashBackup::Claim(*f.folder);
    ASSERT_TRUE(second);
    EXPECT_NE(second->Path(), first->Path());
    EXPECT_FALSE(second->FoundBackup());
    // Removing the second instance's backup must not touch the file of the first, which is still
    // running.
    second->Remove();
    EXPECT_TRUE(std::filesystem::exists(first->Path()));
    EXPECT_EQ(first->Slot(), 0);
    // The slot number is part of the file name: slot 0 is taken, so the second instance gets 1.
    EXPECT_EQ(std::filesystem::path(second->Path()).filename(), "ZOLTBAK1.TMP");
}

// Google Test does not allow TEST and TEST_F to share a suite name, so the tests that need the
// picture folder get a class of their own.
class CrashBackupPicture : public PictureFolderTest {};

// A document whose paper has a picture background shows the picture again when it comes back from the
// backup, as it does when its file is opened.
TEST_F(CrashBackupPicture, ARecoveredDocumentShowsItsPaperPicture) {
    AddPicture("005.JPG");
    BackupFixture f;
    std::vector<std::unique_ptr<CZOLTDoc>> documents;
    documents.push_back(MakeDocument({"picture"}));
    {
        PageSettings changedSettings = documents.back()->GetPageSettings();
        changedSettings.backgroundKind = 1;
        documents.back()->SetPageSettings(changedSettings);
    }
    {
        // The settings are fetched again, so the background kind set just before is kept when the
        // picture is named. The name goes without the extension of 005.JPG.
        PageSettings named = documents.back()->GetPageSettings();
        named.SetPictureFile("005");
        documents.back()->SetPageSettings(named);
    }
    // A plain document follows the one with a picture, to show that the background does not carry
    // over from one record to the next.
    documents.push_back(MakeDocument({"plain"}));
    std::optional<CrashBackup> backup = CrashBackup::Claim(*f.folder);
    ASSERT_TRUE(backup);
    ASSERT_TRUE(backup->Save(Pointers(documents), f.Status()));
    DiskFile file(backup->Path(), FileMode::Read);
    Archive archive(file, ArchiveMode::Load);
    ASSERT_EQ(ReadBackupRecords(archive, f.NewDocument()).documents, 2);
    EXPECT_EQ(f.loaded[0]->GetPageSettings().PictureFile(), "005");
    // A size proves that the picture itself was loaded and not just its name: 400 by 200 tenths of
    // a millimetre is 40 by 20 mm.
    EXPECT_EQ(f.loaded[0]->Background().GetSizeTenthMM(), (Size{400, 200})) << "the paper shows its picture";
    EXPECT_TRUE(f.loaded[1]->Background().IsEmpty());
}

}  // namespace

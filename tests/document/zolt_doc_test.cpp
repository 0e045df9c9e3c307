/*
 * Checks a document on its own, without an application around it: its starting state, the memory
 * it owns, its messages, its path and save handling and its views, and then how a picked print
 * code becomes bytes. Several tests touch state shared by the whole process, such as the view mode
 * setting, the status message, the out-of-memory handler and the recent file sink. They clear that
 * state first or put it back at the end, so that one test does not affect the next.
 */
#include <gtest/gtest.h>

#include "doc_test_support.h"
#include "document/out_of_memory.h"
#include "document/print_code_result.h"
#include "document/status_message.h"
#include "platform/testing/scripted_dialogs.h"
#include "textlib/block_store.h"
#include "textlib/settings_records.h"

using namespace doctest;

// Pins the values a document has before anything is loaded into it: it counts as loading, has no
// lines and is not modified. Tab stops lie ten columns apart starting at 0, so entry 29 is 29 * 10
// = 290.
TEST(ZoltDoc, DefaultsOfANewDocument) {
    CZOLTDoc doc;
    EXPECT_EQ(doc.IsLoading(), 1);
    EXPECT_EQ(doc.AddToRecent(), 1);
    EXPECT_EQ(doc.FirstShow(), 1);
    EXPECT_EQ(doc.DocExtentX(), 6000);
    EXPECT_EQ(doc.DocExtentY(), 3000);
    EXPECT_EQ(doc.RightBound(), 70);
    EXPECT_EQ(doc.LeftBound(), 1);
    EXPECT_EQ(doc.RuleProtect(), 1);
    EXPECT_EQ(doc.InsertMode(), 1);
    EXPECT_EQ(doc.AutoReformMode(), 1);
    EXPECT_EQ(doc.Decimals(), 2);
    EXPECT_EQ(doc.MaxLineLength(), 10);
    EXPECT_EQ(doc.ShowCodes(), 0);
    EXPECT_EQ(doc.AutoWidenTable(), 0);
    EXPECT_EQ(doc.TypesetMode(), 0);
    EXPECT_EQ(doc.Block().type, BLOCK_NONE);
    EXPECT_EQ(doc.TabStops()[0], 0);
    EXPECT_EQ(doc.TabStops()[1], 10);
    EXPECT_EQ(doc.TabStops()[29], 290);
    EXPECT_EQ(doc.DeletedCharsBuffer()[0], 0);
    EXPECT_EQ(doc.DeletedCharsBuffer()[1], 0);
    EXPECT_EQ(doc.Lines().GetSize(), 0);
    EXPECT_EQ(doc.GetUndoArea().size(), kUndoAreaSize);
    EXPECT_FALSE(doc.IsModified());
}

TEST(ZoltDoc, ViewModeStatesBlockAndBuffersComeWithTheDocument) {
    const int savedMode = theSystemSettings().m_nViewMode;
    // The setting must be in place before the document is constructed, since the test expects the
    // new document to show it at once.
    theSystemSettings().m_nViewMode = 1;
    // Kept outside the inner scope so that the reference count can still be queried after the
    // document is destroyed.
    BlockHandle states = 0;
    {
        CZOLTDoc doc;
        EXPECT_EQ(doc.ViewMode(), 1);
        states = doc.StatesHandle();
        EXPECT_NE(states, 0u);
        EXPECT_EQ(theDataManager().GetReferenceCount(states), 1);
        EXPECT_EQ(doc.GetUndoArea().size(), kUndoAreaSize);
        EXPECT_EQ(doc.ObjectStore().GetSize(), kUndoAreaSize);
        EXPECT_NE(doc.ObjectStore().GetMode(), CMappedBuffer::Mode::None);
        // A second document has a block and a journal of its own.
        CZOLTDoc other;
        EXPECT_NE(other.StatesHandle(), states);
        EXPECT_NE(other.GetUndoArea().data(), doc.GetUndoArea().data());
    }
    EXPECT_EQ(theDataManager().GetReferenceCount(states), 0)
        << "the states block is released with the document";
    // The checks above are EXPECT and not ASSERT, so a failed one does not return early and the
    // old mode is still restored.
    theSystemSettings().m_nViewMode = savedMode;
}

TEST(ZoltDoc, OutOfMemoryShowsTheStopBoxUntilTheApplicationHandlesIt) {
    ScriptedMessageBoxes boxes;
    ReportOutOfMemory();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, kOutOfMemoryMessage);
    EXPECT_EQ(boxes.Shown()[0].icon, MessageBoxIcon::kStop);
    int handled = 0;
    SetOutOfMemoryHandler([&] { ++handled; });
    ReportOutOfMemory();
    // The handler refers to the local counter, so it has to be removed before the test ends. The
    // box count below stays at 1, which shows that the handler replaced the box instead of adding
    // to it.
    SetOutOfMemoryHandler({});
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(boxes.Shown().size(), 1u);
}

TEST(ZoltDoc, FirstStatusMessageOfACommandWinsAndEveryOneBeeps) {
    CZOLTDoc doc;
    RecordedBeeps beeps;
    // The message is global, and text left over from an earlier test could be taken for the first
    // message of this command.
    theStatusMessage.clear();
    // BeginUndoGroup marks the start of a command. Within it the second message is dropped but
    // still beeps, which gives two beeps for one visible text.
    doc.BeginUndoGroup(0, 0);
    doc.PostStatusMessage("^7first");
    doc.PostStatusMessage("^7second");
    doc.EndUndoGroup(0, 0);
    EXPECT_EQ(theStatusMessage, "^7first");
    ASSERT_EQ(beeps.Count(), 2u);
    EXPECT_EQ(beeps.Beeps()[0].first, 2000u);
    EXPECT_EQ(beeps.Beeps()[0].second, std::chrono::milliseconds(2000));
    doc.BeginUndoGroup(0, 0);  // the next command may post again
    doc.PostStatusMessage("third");
    EXPECT_EQ(theStatusMessage, "third");
}

TEST(ZoltDoc, ModifiedFlagMarksTheBackup) {
    CZOLTDoc doc;
    doc.SetModifiedFlag(true);
    EXPECT_EQ(doc.ChangedSinceBackup(), 1);
    // Cleared first so that the next call is tested alone: setting the modified flag to false must
    // not mark the backup as outdated, although setting it to true does.
    doc.SetChangedSinceBackup(0);
    doc.SetModifiedFlag(false);
    EXPECT_EQ(doc.ChangedSinceBackup(), 0);
    doc.SetModifiedNoUndo();
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.UndoIncomplete(), 1);
}

// A path is recorded only if the document's own flag and the argument both allow it. The second
// path fails on the flag and the third on the argument, which leaves just the first.
TEST(ZoltDoc, PathTitleAndRecentFiles) {
    std::vector<std::string> recent;
    CDocumentBase::SetRecentFileSink([&](const std::string& path) { recent.push_back(path); });
    CZOLTDoc doc;
    doc.SetPathName("/home/u/a.zlt");
    EXPECT_EQ(doc.GetTitle(), "a.zlt");
    doc.SetAddToRecent(0);
    doc.SetPathName("/tmp/ZOLTLIST.TMP", true);
    doc.SetAddToRecent(1);
    doc.SetPathName("/home/u/b.zlt", false);
    EXPECT_EQ(recent, std::vector<std::string>({"/home/u/a.zlt"}));
    // The sink writes to the local vector, so it is removed before that vector goes out of scope.
    CDocumentBase::SetRecentFileSink({});
}

// Success is controlled by the local variable the hook returns, so one hook serves for the failing
// and the successful save. A failed save must leave both the modified flag and the path as they
// were.
TEST(ZoltDoc, SavingGoesThroughTheHook) {
    CZOLTDoc doc;
    std::vector<std::string> saved;
    bool succeeds = false;
    doc.SetSaveHook([&](CDocumentBase&, const std::string& path) {
        saved.push_back(path);
        return succeeds;
    });
    doc.SetModifiedFlag(true);
    EXPECT_FALSE(doc.DoFileSave());  // no path yet
    EXPECT_FALSE(doc.OnSaveDocument("/tmp/x.zlt"));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.GetPathName(), "");
    succeeds = true;
    EXPECT_TRUE(doc.OnSaveDocument("/tmp/x.zlt"));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.GetPathName(), "/tmp/x.zlt");
    // Two entries, from the failed and the successful OnSaveDocument. DoFileSave without a path
    // returned before it reached the hook.
    EXPECT_EQ(saved.size(), 2u);
    // Closing a modified document: yes saves, no closes, cancel keeps it.
    ScriptedMessageBoxes boxes;
    doc.SetModifiedFlag(true);
    boxes.Answer(DialogAnswer::kYes);
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_EQ(saved.size(), 3u);
    doc.SetModifiedFlag(true);
    boxes.Answer(DialogAnswer::kNo);
    // No lets the close go on but leaves the document modified, which is why the next call asks
    // again without the flag being set anew.
    EXPECT_TRUE(doc.SaveModified());
    boxes.Answer(DialogAnswer::kCancel);
    EXPECT_FALSE(doc.SaveModified());
    EXPECT_EQ(boxes.Shown().back().icon, MessageBoxIcon::kQuestion);
    EXPECT_NE(boxes.Shown().back().text.find("x.zlt"), std::string::npos);
    EXPECT_EQ(boxes.Unexpected(), 0);
}

TEST(ZoltDoc, AChildDocumentNeverAsksToBeSaved) {
    CZOLTDoc doc;
    // The pointer does not refer to a real text box. It works only as long as the calls below
    // compare it with null and do not read through it.
    doc.SetEditedBox(reinterpret_cast<CTextBox*>(&doc));  // any non-null box
    doc.SetModifiedFlag(true);
    ScriptedMessageBoxes boxes;
    EXPECT_TRUE(doc.SaveModified());
    // SaveModified moves the change from the ordinary modified flag to BoxModified, so the edit is
    // still known when the child closes.
    EXPECT_EQ(doc.BoxModified(), 1);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(boxes.Shown().empty());
}

// Covers both orders of destruction. A view that dies first removes itself from the document's
// list, and a document that dies first resets the pointer in the view that outlives it.
TEST(ZoltDoc, ViewsAttachAndDetach) {
    CDocumentView view;
    {
        CZOLTDoc doc;
        doc.AddView(view);
        EXPECT_EQ(view.GetDocument(), &doc);
        {
            CDocumentView second;
            doc.AddView(second);
            EXPECT_EQ(doc.GetViews().size(), 2u);
        }
        EXPECT_EQ(doc.GetViews().size(), 1u);
    }
    EXPECT_EQ(view.GetDocument(), nullptr);
}

TEST(PrintCodeResult, BytesToInsert) {
    // A negative length means the real size of bytes. An explicit length is passed on unchanged,
    // even beyond the 400 bytes copied, so that wrong lengths can be tested.
    auto result = [](std::uint32_t flags, std::string bytes, int length = -1) {
        PrintCodeResult r;
        r.flags = flags;
        r.length = length < 0 ? static_cast<std::int32_t>(bytes.size()) : length;
        std::copy(bytes.begin(),
                  bytes.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(bytes.size(), 400)),
                  r.bytes.begin());
        return r;
    };
    EXPECT_EQ(GetPrintCodeBytes(result(kPrintCodeChar, "\x8A\x85")), "\x85\x2A");
    EXPECT_EQ(GetPrintCodeBytes(result(kPrintCodeChar, "ab")), "");  // no catalogue code character
    // In text, an ASCII byte becomes two bytes, itself plus 0x80 and then 0x29: A is 0x41, which
    // gives 0xC1 0x29. The two-byte character after it passes through unchanged.
    EXPECT_EQ(GetPrintCodeBytes(result(kPrintCodeText, "A\xD6\xD0")), "\xC1\x29\xD6\xD0");
    EXPECT_EQ(GetPrintCodeBytes(result(kPrintCodeDateText, "\x01")), "");
    // Page-level codes are copied as they are, so their ASCII is not widened as it is in text.
    EXPECT_EQ(GetPrintCodeBytes(result(kPrintCodePageLevel, "^@_X")), "^@_X");
    EXPECT_EQ(GetPrintCodeBytes(result(kPrintCodeFontsChanged, "ab")), "");
    EXPECT_EQ(GetPrintCodeBytes(result(kPrintCodeText, "ab", 0)), "");
    // A full buffer of ASCII becomes twice as long.
    const std::string text = GetPrintCodeBytes(result(kPrintCodeText, std::string(400, 'x'), 1000));
    // The stated length of 1000 is cut to the 400 bytes of the buffer, and each x then takes two
    // bytes: 400 * 2 = 800.
    ASSERT_EQ(text.size(), 800u);
    EXPECT_EQ(text.substr(0, 2), "\xF8\x29");
}

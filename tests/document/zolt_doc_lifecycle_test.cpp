/*
 * Drives documents through closing, opening an auxiliary document, editing a text box in a child
 * document and inserting print codes, all against a fake application. Documents are created
 * through app.Add, and the application records close requests, finished closes and opened paths,
 * which the tests then read back. Requesting a close and carrying it out are separate steps, so
 * closeRequests and closed are checked apart. Message box answers are queued before the call that
 * asks for them. The print code hooks are global, so the fixture that installs them also resets
 * them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "controls/application_services.h"
#include "doc_test_support.h"
#include "fake_application.h"
#include "document/document_hooks.h"
#include "document/text_box.h"
#include "document/zolt_doc.h"
#include "platform/testing/recording_services.h"
#include "platform/testing/scripted_dialogs.h"

namespace {

using doctest::Dump;
using doctest::SetLines;
using doctest::FakeApplication;
using doctest::ScratchFolder;


// Each row calls CloseInitialDocument on the document added last, and just the first row leads to
// a request. An edit keeps the initial document open, a lone document does not close itself, and a
// document opened as auxiliary does not push the initial one out.
TEST(DocumentLifecycle, TheUntouchedStartUpDocumentClosesWhenAnotherOpens) {
    struct Case {
        const char* name;
        bool edited;
        bool aux;
        int documents;
        int requests;
    };
    const std::vector<Case> cases = {
        {"untouched, another opened", false, false, 2, 1},
        {"one typed character", true, false, 2, 0},
        {"alone", false, false, 1, 0},
        {"while an auxiliary document opens", false, true, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeApplication app;
        CZOLTDoc& initial = app.Add();
        initial.SetInitialDoc(1);
        initial.SetEdited(c.edited ? 1 : 0);
        // With one document, other is the initial document itself, so the call below runs on the
        // very document that could be closed.
        CZOLTDoc* other = c.documents > 1 ? &app.Add() : &initial;
        app.m_bOpeningAuxDocument = c.aux ? 1 : 0;
        other->CloseInitialDocument();
        EXPECT_EQ(app.closeRequests, c.requests);
        EXPECT_EQ(initial.CloseRequested(), c.requests);
        // The request has to land on the initial document and not on the one that made the call.
        // When both are the same document the line above has already checked it, so 0 is compared
        // with 0.
        EXPECT_EQ(other == &initial ? 0 : other->CloseRequested(), 0);
    }
}

// OnFileClose must not destroy the document it runs on: it sets the flag and sends one request,
// while closed stays empty. That is why doc can still be read after the call.
TEST(DocumentLifecycle, CloseCommandFlagsAndPostsOnly) {
    FakeApplication app;
    CZOLTDoc& doc = app.Add();
    doc.OnFileClose();
    EXPECT_EQ(doc.CloseRequested(), 1);
    EXPECT_EQ(app.closeRequests, 1);
    EXPECT_TRUE(app.closed.empty());
}

TEST(DocumentLifecycle, AuxiliaryDocumentsAreMadeInThePrivateFolderAndNeverThroughALink) {
    ScratchFolder scratch;
    FakeApplication app;
    // The trailing slash is needed because file names are appended to this string directly, as in
    // app.temp + "ZOLTLIST.TMP" below.
    app.temp = (scratch.Path() / "private").string() + "/";
    std::filesystem::create_directory(scratch.Path() / "private");
    // By default permissions replaces the whole mode, so group and others lose their access to the
    // folder.
    std::filesystem::permissions(scratch.Path() / "private", std::filesystem::perms::owner_all);
    CZOLTDoc& owner = app.Add({"text"});
    {
        // Both values differ from what the new document must end up with or inherit: width 1234
        // has to carry over to it, while folding 1 has to come out as 0.
        PageSettings changedSettings = owner.GetPageSettings();
        changedSettings.width = 1234;
        changedSettings.folding = 1;
        owner.SetPageSettings(changedSettings);
    }

    CZOLTDoc* list = owner.OpenAuxDocument("ZOLTLIST.TMP", 1);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(app.opened.back(), app.temp + "ZOLTLIST.TMP");
    // These two values were captured during the open: the auxiliary flag was up and the recent
    // files gate was down. The next two checks show that both are put back once the call returns.
    EXPECT_EQ(app.openedWhileAux, 1);
    EXPECT_EQ(app.recentGateWhileOpening, 0);
    EXPECT_EQ(app.m_bOpeningAuxDocument, 0);
    EXPECT_EQ(app.m_bAddToRecent, 1);
    EXPECT_EQ(list->AddToRecent(), 0);
    EXPECT_EQ(list->GetPageSettings().width, 1234);
    EXPECT_EQ(list->GetPageSettings().folding, 0);
    // Binary mode keeps the carriage return and line feed as two separate bytes, which are the
    // entire content of the new file.
    std::ifstream made(app.temp + "ZOLTLIST.TMP", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(made), {}), "\r\n");

    const std::filesystem::path victim = scratch.Path() / "victim.txt";
    // The unnamed stream is destroyed at the end of this statement, so the text is on disk before
    // the link is created.
    std::ofstream(victim) << "precious";
    std::filesystem::create_symlink(victim, scratch.Path() / "private" / "ZOLTGZ.TMP");
    const std::size_t openedBefore = app.opened.size();
    // A link already sitting under the wanted name makes the call return null before anything is
    // opened. Both the file it points to and the link itself must survive unchanged.
    EXPECT_EQ(owner.OpenAuxDocument("ZOLTGZ.TMP", 1), nullptr);
    EXPECT_EQ(app.opened.size(), openedBefore);
    std::ifstream kept(victim);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "precious");
    EXPECT_TRUE(std::filesystem::is_symlink(scratch.Path() / "private" / "ZOLTGZ.TMP"));
}

// A parent document with a text box whose lines a child document edits.
struct TextBoxFixture {
    FakeApplication app;
    CTextBox box;
    CZOLTDoc* parent = nullptr;
    CZOLTDoc* child = nullptr;

    TextBoxFixture() {
        parent = &app.Add({"parent"});
        child = &app.Add({"box line"});
        // The box starts with the child's stored line, including its first character, so box and
        // editor agree before a test edits anything.
        box.m_lines.Add(child->Lines().GetAt(0));
        child->SetEditedBox(&box);
        child->SetParentDoc(parent);
    }
    std::vector<std::string> BoxText() const {
        std::vector<std::string> text;
        for (int i = 0; i < box.m_lines.GetSize(); ++i) {
            // Drops the first character of each stored line, which is not part of the text the
            // tests compare.
            text.emplace_back(box.m_lines.GetAt(i).substr(1));
        }
        return text;
    }
};

TEST(DocumentLifecycle, ClosingTheParentWritesTheOpenEditorsLinesBackFirst) {
    TextBoxFixture f;
    SetLines(*f.child, {"edited", "box"});
    f.child->SetModifiedFlag(true);
    CZOLTDoc* parent = f.parent;
    CZOLTDoc* child = f.child;
    ScriptedMessageBoxes boxes;
    // No refuses to save the parent, yet the child's lines must already be in the box by then.
    // Writing back therefore does not depend on the answer.
    boxes.Answer(DialogAnswer::kNo);
    EXPECT_TRUE(parent->SaveModified());
    EXPECT_EQ(f.BoxText(), (std::vector<std::string>{"edited", "box"}));
    EXPECT_EQ(child->BoxModified(), 0);
    EXPECT_EQ(parent->UndoIncomplete(), 1);
    EXPECT_EQ(boxes.Shown().size(), 1u);
    // This change is not followed by SetModifiedFlag, and the close below leaves the box at the
    // text written by SaveModified.
    SetLines(*child, {"after the question"});
    parent->OnCloseDocument();
    EXPECT_EQ(f.BoxText(), (std::vector<std::string>{"edited", "box"}));
    ASSERT_EQ(f.app.closed.size(), 2u);
    // The child has to close before its parent. Both pointers are only compared as addresses here,
    // not followed.
    EXPECT_EQ(f.app.closed[0], child);
    EXPECT_EQ(f.app.closed[1], parent);
}

// The child closed by itself writes its edits into the box; unmodified, it writes nothing.
TEST(DocumentLifecycle, AnUnmodifiedChildWritesNothingAndEditorsOfADeletedBoxClose) {
    TextBoxFixture f;
    f.parent->OnCloseDocument();
    EXPECT_EQ(f.BoxText(), (std::vector<std::string>{"box line"}));
    EXPECT_TRUE(f.app.docs.empty());

    TextBoxFixture g;
    CZOLTDoc* child = g.child;
    // Closes the editors of this box alone: one document is closed and the parent stays open.
    g.parent->CloseObjectEditors(&g.box);
    ASSERT_EQ(g.app.closed.size(), 1u);
    EXPECT_EQ(g.app.closed[0], child);
    EXPECT_EQ(g.BoxText(), (std::vector<std::string>{"box line"}));

    TextBoxFixture h;
    SetLines(*h.child, {"typed"});
    h.child->SetModifiedFlag(true);
    ScriptedMessageBoxes boxes;
    // No answer is queued, because a child returns true without asking. Its text reaches the box
    // at OnCloseDocument, which also marks the parent as modified.
    EXPECT_TRUE(h.child->SaveModified());
    EXPECT_TRUE(boxes.Shown().empty());
    h.child->OnCloseDocument();
    EXPECT_EQ(h.BoxText(), (std::vector<std::string>{"typed"}));
    EXPECT_TRUE(h.parent->IsModified());
}

struct PrintControlFixture {
    FakeApplication app;
    CZOLTDoc& doc = app.Add({"first", "\xA9\xB0\xA9\xA4\xA9\xB4", "last"});
    RecordingBeeps beeps;
    PrintCodeResult result;
    int boundary = 0;

    void Install() {
        // The lambdas read result and boundary at the time of each call, so a test can change
        // these fields between insertions without installing the hooks again.
        theDocumentHooks().printCodePicker = [this](CZOLTDoc&, int, int) { return result; };
        theDocumentHooks().tableBoundary = [this](const CZOLTDoc&, int, int, int) { return boundary; };
    }
    // The installed lambdas hold a pointer to this fixture, so the global hooks must be reset
    // before it is gone.
    ~PrintControlFixture() { theDocumentHooks() = DocumentHooks(); }
};

TEST(DocumentLifecycle, PrintControlInsertsWhatThePickerChose) {
    PrintControlFixture f;
    int line = 0;
    int column = 2;
    // No picker is installed yet, so the call beeps once and leaves the text alone.
    f.doc.InsertPrintControl(line, column);
    EXPECT_EQ(f.beeps.Beeps().size(), 1u);
    EXPECT_EQ(Dump(f.doc), "first|\xA9\xB0\xA9\xA4\xA9\xB4|last");

    f.Install();
    f.result.flags = kPrintCodeText;
    f.result.length = 2;
    f.result.bytes[0] = '\xB0';
    f.result.bytes[1] = '\xA1';
    f.doc.BeginUndoGroup(line, column);
    f.doc.InsertPrintControl(line, column);
    f.doc.EndUndoGroup(line, column);
    EXPECT_EQ(Dump(f.doc), "fi\xB0\xA1rst|\xA9\xB0\xA9\xA4\xA9\xB4|last");
    // Two bytes inserted at column 2 move the caret to 2 + 2 = 4.
    EXPECT_EQ(column, 4);

    f.result.flags = kPrintCodePageLevel;
    f.result.length = 4;
    // Copies four characters without a terminator; length says how many of the bytes count.
    std::copy_n("^#HD", 4, f.result.bytes.begin());
    f.boundary = 1;
    line = 1;
    column = 3;
    f.doc.InsertPrintControl(line, column);
    EXPECT_EQ(Dump(f.doc), "fi\xB0\xA1rst|^#HD|\xA9\xB0\xA9\xA4\xA9\xB4|last");
    EXPECT_EQ(line, 1);
    EXPECT_EQ(column, 0);

    ScriptedMessageBoxes boxes;
    boxes.Answer(DialogAnswer::kOk);
    // A boundary of -1 refuses the insertion: a stop box appears and the text stays as it was.
    f.boundary = -1;
    f.doc.InsertPrintControl(line, column);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].icon, MessageBoxIcon::kStop);
    EXPECT_EQ(Dump(f.doc), "fi\xB0\xA1rst|^#HD|\xA9\xB0\xA9\xA4\xA9\xB4|last");
}

}  // namespace

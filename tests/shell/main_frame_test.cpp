/*
 * Drives the main frame and the application without a real window system and checks menus,
 * enabling, keys, prompts, bars, the close walk and the recent files. A definition text fills the
 * process-wide menu items; the template builds the menu bar from them, and commands then go
 * through the frame to a fake view host or back to the recorded main window. Since the items, the
 * current event loop and the status bar are shared by the whole process, each test has to set up
 * what it uses and clear it again.
 */
#include "shell/main_frame.h"

#include <gtest/gtest.h>

#include <map>

#include "definition_test_support.h"
#include "document/block_state.h"
#include "document/save_as_choice.h"
#include "document/zolt_doc.h"
#include "platform/api/key_numbers.h"
#include "platform/api/single_instance.h"
#include "platform/testing/fake_windows.h"
#include "platform/testing/manual_event_loop.h"
#include "platform/testing/memory_settings_store.h"
#include "platform/testing/recording_services.h"
#include "platform/testing/scripted_dialogs.h"
#include "shell/zolt_app.h"
#include "shell/zolt_doc_template.h"
#include "tests/document/document_test_access.h"
#include "textlib/settings_records.h"

namespace {

// The main window as a recording: menus, status text and the calls the frame makes.
class RecordingMainWindow : public MainWindow {
public:
    void SetHandler(MainWindowHandler* handler) override { this->handler = handler; }
    void SetTitle(std::string_view text) override { title = text; }
    void SetMenuBar(const std::vector<MenuEntry>& bar) override { menu = bar; }
    void SetRecentFiles(const std::vector<std::string>&) override {}
    void SetToolbar(const std::vector<ToolbarButton>& buttons) override { toolbar = buttons; }
    void SetToolbarVisible(bool visible) override { toolbarVisible = visible; }
    bool IsToolbarVisible() const override { return toolbarVisible; }
    void SetStatusBarVisible(bool visible) override { statusVisible = visible; }
    void SetBarWindowVisible(Window& bar, bool visible) override { barsVisible[&bar] = visible; }
    bool IsBarWindowVisible(const Window& bar) const override {
        const auto it = barsVisible.find(&bar);
        // A bar nobody has shown or hidden yet counts as visible, so a test can toggle it without
        // showing it first.
        return it == barsVisible.end() || it->second;
    }
    bool IsStatusBarVisible() const override { return statusVisible; }
    std::vector<std::uint8_t> SaveBarState() const override { return {1, 2, 3}; }
    void RestoreBarState(const std::vector<std::uint8_t>& state) override {
        restored = state;
        // Keeps how many bars had been added when the state came back, which shows the order of
        // the two calls. It stays at -1 if no state is put back.
        barsAtRestore = barsAdded;
    }
    void AddBarWindow(Window&, std::string_view) override { ++barsAdded; }
    void SetStatusText(std::string_view text) override { status = text; }
    std::string GetStatusText() const override { return status; }
    void OpenMenu(int index) override { opened.push_back(index); }
    void ActivateNextChild() override {}
    void CascadeChildren() override {}
    void TileChildren() override {}
    void ArrangeIcons() override {}
    WindowPlacement GetPlacement() const override { return {{10, 20, 810, 620}, false}; }
    void SetPlacement(const WindowPlacement&) override {}
    void ShowMaximized() override {}
    void ShowNormal() override {}
    void RequestClose() override {}

    MainWindowHandler* handler = nullptr;
    std::string title;
    std::vector<MenuEntry> menu;
    std::vector<ToolbarButton> toolbar;
    bool toolbarVisible = true;
    bool statusVisible = true;
    std::string status;
    std::vector<int> opened;
    std::map<const Window*, bool> barsVisible;
    std::vector<std::uint8_t> restored;
    int barsAdded = 0;
    int barsAtRestore = -1;
};

// Stands in for the document windows: a test sets the view kind, the document and the block state
// it wants the frame to see, and reads back the sequences and commands the frame sent.
class FakeViewHost : public ViewHost {
public:
    ViewKind ActiveViewKind() const override { return kind; }
    CZOLTDoc* ActiveDocument() const override { return document; }
    void RunKeySequence(const CodeSequence& sequence) override {
        // Kept as text and not as a pointer, so a test can compare it after the sequence is gone.
        ran.push_back(definition_test::DumpSequence(&sequence));
    }
    bool HasDragRectangle() const override { return drag; }
    bool IsLineSelect() const override { return lineSelect; }
    bool RouteCommand(int commandId) override {
        // Noted before the answer is given, so commands the host refuses are in the list too.
        routed.push_back(commandId);
        return takesCommands;
    }
    std::vector<CommandTarget*> CommandRoute() const override { return route; }
    void UpdateFrameTitles() override { ++titleUpdates; }
    int HandleViewRequest(int code, void* data, int) override {
        // Only the question about the focus is answered, through `data`, which has to point to an
        // int. The answer matters for the accelerator keys of the page window.
        if (code != VIEWREQ_HAS_FOCUS) {
            return VIEWREQ_NOT_HANDLED;
        }
        *static_cast<int*>(data) = pageFocus ? 1 : 0;
        return VIEWREQ_DONE;
    }

    ViewKind kind = ViewKind::kNone;
    CZOLTDoc* document = nullptr;
    bool drag = false;
    bool lineSelect = false;
    bool pageFocus = false;
    bool takesCommands = false;
    std::vector<std::string> ran;
    std::vector<int> routed;
    std::vector<CommandTarget*> route;
    int titleUpdates = 0;
};

// A document frame as the status buttons' updates see it: fixed captions by id.
class ButtonStates : public CommandTarget {
public:
    bool OnUpdateCommand(int id, CommandUpdate& update) override {
        const auto it = captions.find(id);
        if (it == captions.end()) {
            // False tells the caller that this target does not know the id, as opposed to knowing
            // it with an empty caption.
            return false;
        }
        update.text = it->second;
        return true;
    }
    std::map<int, std::string> captions;
};

// The process-wide menu items filled from a small definition text for the test's life.
struct DefinitionFixture {
    explicit DefinitionFixture(const std::string& text) {
        // The list belongs to the process, and the command ids depend on an item's place in it.
        // Items left by another test would shift the ids the tests expect.
        theMenuItems().RemoveAll();
        std::string crlf;
        for (char ch : text) {
            // The texts in this file have LF line ends, while the definition is written with CR
            // LF. The bytes are not converted to GBK, so the text has to be ASCII.
            crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
        }
        definition_test::ScratchFolder folder;
        const std::string path = folder.Write("ZOLT98.PRO", crlf);
        DefinitionErrorFile errors(path, folder.Path().string(), [](const std::string&) {});
        LoadMenuDefinition(path, TheDefinitionLists(), errors);
        errors.Close();
    }
    ~DefinitionFixture() { theMenuItems().RemoveAll(); }
};

// Writes one line per entry, indented by two blanks for each level. Popups call the method again
// with the next depth, so a submenu's items stand right under its heading and the nesting can be
// read from the text.
std::string DumpMenu(const std::vector<MenuEntry>& entries, int depth = 0) {
    std::string out;
    for (const MenuEntry& entry : entries) {
        out += std::string(static_cast<std::size_t>(depth) * 2, ' ');
        switch (entry.kind) {
            case MenuEntry::Kind::kSeparator:
                out += "---\n";
                break;
            case MenuEntry::Kind::kPopup:
                out += "[" + entry.text + "]\n" + DumpMenu(entry.children, depth + 1);
                break;
            case MenuEntry::Kind::kRecentFiles:
                out += entry.text + " (recent " + std::to_string(entry.commandId) + ")\n";
                break;
            case MenuEntry::Kind::kItem:
                out += entry.text + " " + std::to_string(entry.commandId) + "\n";
                break;
        }
    }
    return out;
}

// Holds one item for each kind of rule the tests need: framework commands, a two-code sequence,
// and items that depend on a block, on undo, on a bar or on the page window. The order fixes the
// ids, so a line put in the middle changes the numbers expected below.
constexpr char kSmallDefinition[] =
    "Menu &File\n"
    "def = [Load] @:&Open\n"
    "Splitter\n"
    "def = [MRU-File] @:Recent\n"
    "SubMenu &Window\n"
    "def = [Cascade-Windows] @:&Cascade\n"
    "def = [Splitter] @:&Split\n"
    "EndSubMenu\n"
    "def = [Dn] [Up] @:&Both\n"
    "EndMenu\n"
    "Menu &Block\n"
    "def = [Chg-blk] @:&Change\n"
    "def = [UnDo] @:&Undo\n"
    "def = [Copy-Char] @:C&opy char\n"
    "def = [Tool-Bar] @:&Toolbar\n"
    "def = [Sort] @:S&ort\n"
    "def = [Flat-PageView] @:&Flat\n"
    "def = [Zoom-Bar] @:&Zoom\n"
    "EndMenu\n";

// The order of the members matters. The definition is loaded before the application exists, and on
// the way out the application goes first, while the window, the view host and the menu items it
// works with are still there. The frame is only a reference to what CreateMainFrame returned.
struct FrameFixture {
    DefinitionFixture definition{kSmallDefinition};
    RecordingMainWindow window;
    FakeViewHost views;
    CZOLTApp app;
    CMainFrame& frame = app.CreateMainFrame(window);
    FrameFixture() {
        frame.SetViewHost(&views);
        // The result is not needed; the call has the menu bar built before a test looks up command
        // ids.
        app.Template().MenuBar();
    }
    // Compares the whole text, with its "&", and takes the first match. Separators have no text
    // and are passed over; -1 means no such item, which is also an id no item has.
    int IdOf(const std::string& text) {
        for (int i = 0; i <= theMenuItems().GetUpperBound(); ++i) {
            const MenuItem* item = theMenuItems().GetAt(i);
            if (item->text && *item->text == text) {
                return item->commandId;
            }
        }
        return -1;
    }
};

TEST(MainFrame, MenuBarFromTheDefinitionWithIdsAndFrameworkCodes) {
    FrameFixture f;
    const std::string menu = DumpMenu(f.app.Template().MenuBar());
    // An own item's id is 40000 plus its place in the list. Menu headings, submenu headings and
    // the splitter take a place, the End lines do not: &File is 0, &Open 1, &Window 4, &Split 6
    // and &Both 7. The recent files, Cascade and Split have framework ids instead. The blank in
    // "C&opy char" is not kept.
    EXPECT_EQ(menu,
              "[&File]\n"
              "  &Open 40001\n"
              "  ---\n"
              "  Recent (recent 57616)\n"
              "  [&Window]\n"
              "    &Cascade 57650\n"
              "    &Split 57653\n"
              "  &Both 40007\n"
              "[&Block]\n"
              "  &Change 40009\n"
              "  &Undo 40010\n"
              "  C&opychar 40011\n"
              "  &Toolbar 40012\n"
              "  S&ort 40013\n"
              "  &Flat 40014\n"
              "  &Zoom 40015\n");
    // The way back from an id to the place: 40010 gives 10. An id past the last item gives -1.
    EXPECT_EQ(CMainFrame::FindMenuItem(40010), 10);
    EXPECT_EQ(CMainFrame::FindMenuItem(40099), -1);
    EXPECT_EQ(DumpMenu(f.window.menu).substr(0, 8), DumpMenu(NoDocumentMenu()).substr(0, 8));
}

TEST(MainFrame, EnablingRulesByWindowAndBlockState) {
    FrameFixture f;
    CZOLTDoc doc;
    f.views.document = &doc;
    struct Case {
        const char* name;
        ViewKind view;
        std::int8_t block;
        bool drag;
        int undo;
        const char* item;
        bool enabled;
    };
    // Each row sets the whole state anew, so the rows do not depend on each other. The pairs show
    // one condition at a time: a line block enables &Change in the text window but not in the page
    // window, while an Alt-drag there is enough for S&ort although the document has no block.
    const std::vector<Case> cases = {
        {"no view", ViewKind::kNone, BLOCK_NONE, false, 0, "&Both", false},
        {"two codes in the text window", ViewKind::kText, BLOCK_NONE, false, 0, "&Both", true},
        {"change block without a block", ViewKind::kText, BLOCK_NONE, false, 0, "&Change", false},
        {"change block with a line block", ViewKind::kText, BLOCK_LINE, false, 0, "&Change", true},
        {"page window counts a line block as none", ViewKind::kPage, BLOCK_LINE, false, 0, "&Change", false},
        {"page window Alt-drag counts as a rectangle", ViewKind::kPage, BLOCK_NONE, true, 0, "S&ort", true},
        {"sort needs a rectangle", ViewKind::kText, BLOCK_LINE, false, 0, "S&ort", false},
        {"undo when the document can", ViewKind::kText, BLOCK_NONE, false, 1, "&Undo", true},
        {"undo when it cannot", ViewKind::kText, BLOCK_NONE, false, 0, "&Undo", false},
        {"toolbar through its own update", ViewKind::kText, BLOCK_NONE, false, 0, "&Toolbar", true},
        {"page-only item in the text window", ViewKind::kText, BLOCK_NONE, false, 0, "&Flat", false},
        {"page-only item in the page window", ViewKind::kPage, BLOCK_NONE, false, 0, "&Flat", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.views.kind = c.view;
        f.views.drag = c.drag;
        {
            // The block is copied, changed and set as a whole. The line count goes along with the
            // type, 0 without a block and 1 with one, so that the two agree.
            BlockState changedBlock = doc.Block();
            changedBlock.type = c.block;
            changedBlock.lineCount = c.block == BLOCK_NONE ? 0 : 1;
            doc.SetBlock(changedBlock);
        }
        DocumentTestAccess::SetCanUndo(doc, c.undo);
        EXPECT_EQ(f.frame.OnUpdateCommand(f.IdOf(c.item)).enabled, c.enabled);
    }
    f.views.kind = ViewKind::kText;
    // The check mark follows the main window's own toolbar state and is read at each update, so a
    // change made there directly shows up at once.
    EXPECT_TRUE(f.frame.OnUpdateCommand(f.IdOf("&Toolbar")).checked);
    f.window.toolbarVisible = false;
    EXPECT_FALSE(f.frame.OnUpdateCommand(f.IdOf("&Toolbar")).checked);
}

// Each of the recent-file list's entries can be chosen, the eighth as well as the first.
TEST(MainFrame, EveryRecentFileEntryIsEnabled) {
    FrameFixture f;
    for (int entry = 0; entry < kMaxRecentFiles; ++entry) {
        SCOPED_TRACE(entry);
        // No file is opened before this, so the entries are enabled by their ids alone and not by
        // what the list holds.
        EXPECT_TRUE(f.frame.OnUpdateCommand(kFirstRecentFileCommand + entry).enabled);
    }
}

TEST(MainFrame, PromptsAndCommandsOfOwnItems) {
    FrameFixture f;
    CZOLTDoc doc;
    f.views.document = &doc;
    f.views.kind = ViewKind::kText;
    const std::string undoHelp = f.frame.GetMessageString(f.IdOf("&Undo"));
    // The help text starts with a two-character mark, "^4", which prompts keep when they go to the
    // status bar.
    EXPECT_EQ(undoHelp.substr(0, 2), "^4");
    EXPECT_EQ(f.frame.GetMessageString(40099), "");
    f.frame.OnCommand(f.IdOf("&Both"));
    // An unknown id has no item and therefore no sequence; the count of 1 below comes from &Both
    // alone.
    f.frame.OnCommand(40099);
    ASSERT_EQ(f.views.ran.size(), 1u);
    // The item's two codes, [Dn] and [Up], run as one sequence, so a single entry holds both with
    // a blank between them.
    EXPECT_EQ(f.views.ran[0], "10 20");
    // An own item needs a view to run in. Without one the command is dropped, and the count stays
    // at 1.
    f.views.kind = ViewKind::kNone;
    f.frame.OnCommand(f.IdOf("&Both"));
    EXPECT_EQ(f.views.ran.size(), 1u);
}

TEST(MainFrame, AcceleratorsOnlyWithThePageWindowFocusedButTheHelpKeysEverywhere) {
    // Each row has a key, whether the page window has the focus, and the command expected. 0x3B70
    // gives the same command with and without the focus, while 0x3C71 with Shift gives one only
    // with it and without Shift none at all. The repeat bit does not change the result, so a held
    // key still matches.
    const std::vector<std::tuple<KeyNumber, bool, std::optional<int>>> cases = {
        {0x011B, true, ID_ESCAPE},
        {0x011B, false, std::nullopt},
        {0x3B70, true, ID_HELP},
        {0x3B70 | kKeyShift, true, ID_CONTEXT_HELP},
        {0x3B70, false, ID_HELP},
        {0x3B70 | kKeyShift, false, ID_CONTEXT_HELP},
        {0x3C71 | kKeyShift, true, ID_FILE_OPEN},
        {0x3C71 | kKeyShift, false, std::nullopt},
        {0x1C0D | kKeyAlt, true, ID_OLE_EDIT_PROPERTIES},
        {0x3C71, true, std::nullopt},
        {0x3C71 | kKeyShift | kKeyRepeat, true, ID_FILE_OPEN},
    };
    for (const auto& [key, focus, id] : cases) {
        EXPECT_EQ(TranslateFrameAccelerator(key, focus), id) << std::hex << key << " " << focus;
    }
}

TEST(MainFrame, EscWithoutADocumentOpensTheRememberedMenu) {
    FrameFixture f;
    // Opening popup 1 makes the frame remember it, and the key below then opens that menu. The key
    // counts as used, as the true result says.
    f.frame.OnInitMenuPopup(1);
    EXPECT_TRUE(f.frame.PreTranslateKey(0x011B));
    EXPECT_EQ(f.window.opened, std::vector<int>{1});
    f.frame.OnEnterMenuLoop();
    EXPECT_TRUE(f.frame.InMenuLoop());
    // Entering the menu loop puts the ready text in the status bar, also when no bars have been
    // created.
    EXPECT_EQ(f.window.status, kReadyText);
    f.frame.OnExitMenuLoop();
    EXPECT_FALSE(f.frame.InMenuLoop());
}

TEST(MainFrame, CloseWalkAsksEachFlaggedDocumentOnceAndCancelClearsTheFlag) {
    FrameFixture f;
    CZOLTDoc* first = f.app.Template().CreateEmptyDocument();
    CZOLTDoc* second = f.app.Template().CreateEmptyDocument();
    CZOLTDoc* third = f.app.Template().CreateEmptyDocument();
    // The third document is left without the flag, so it must be neither asked about nor closed.
    for (CZOLTDoc* doc : {first, second}) {
        doc->SetModifiedFlag(true);
        doc->SetCloseRequested(1);
    }
    ScriptedMessageBoxes boxes;
    // The answers are used in the order given: Cancel for the first document, No for the second.
    // Cancel keeps a document and sets its flag back to 0; No closes it without saving.
    boxes.Answer(DialogAnswer::kCancel);
    boxes.Answer(DialogAnswer::kNo);
    f.frame.HandleMessage(TimerMessage(TIMER_CLOSE_PENDING));
    EXPECT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Unexpected(), 0);
    ASSERT_EQ(f.app.Template().Documents().size(), 2u);
    EXPECT_EQ(f.app.Template().Documents()[0], first);
    EXPECT_EQ(f.app.Template().Documents()[1], third);
    EXPECT_EQ(first->CloseRequested(), 0);
    // No flag is left after the first walk, so the second timer message shows no further box and
    // the count stays at 2.
    f.frame.HandleMessage(TimerMessage(TIMER_CLOSE_PENDING));
    EXPECT_EQ(boxes.Shown().size(), 2u);
}

// New documents without a file are named by their number among the untitled ones, which the save question
// and the save dialog's proposed name then show; one given a title of its own (a text box's) keeps it and
// still counts.
TEST(MainFrame, UntitledDocumentsAreNamedByTheirNumber) {
    FrameFixture f;
    CZOLTDoc* first = f.app.Template().CreateEmptyDocument();
    CZOLTDoc* own = f.app.Template().CreateFilledDocument([](CZOLTDoc& doc) {
        doc.SetTitle("box");
        return true;
    });
    // A null path makes a new untitled document, as CreateEmptyDocument does, and takes part in
    // the same numbering.
    CZOLTDoc* third = f.app.Template().OpenDocumentFile(nullptr);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(first->GetTitle(), "ZOLT981");
    EXPECT_EQ(own->GetTitle(), "box");
    // The number is the document's place among the untitled ones: "box" is the second and uses up
    // 2 without showing it, so this one is 3.
    EXPECT_EQ(third->GetTitle(), "ZOLT983");
    EXPECT_EQ(ProposeFileName("", 0, third->GetTitle()), "ZOLT983.zlt");

    first->SetModifiedFlag(true);
    first->SetCloseRequested(1);
    ScriptedMessageBoxes boxes;
    // Cancel ends the question without saving, as the test needs only the text of the box.
    boxes.Answer(DialogAnswer::kCancel);
    f.frame.HandleMessage(TimerMessage(TIMER_CLOSE_PENDING));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_NE(boxes.Shown()[0].text.find("ZOLT981"), std::string::npos) << boxes.Shown()[0].text;
}

TEST(MainFrame, HandOverRepliesEvenForAMissingFile) {
    FrameFixture f;
    ScriptedMessageBoxes boxes;
    boxes.Answer(DialogAnswer::kOk);
    // The reply confirms that the path was received and not that the file could be opened, so it
    // comes back after the error box as well. An empty path gives 0 and no box.
    EXPECT_EQ(f.frame.OnOpenDocMessage("/nonexistent/zolt98/missing.zlt"), kHandOverReply);
    EXPECT_EQ(f.frame.OnOpenDocMessage(""), 0u);
    EXPECT_TRUE(f.app.Template().Documents().empty());
    EXPECT_EQ(boxes.Shown().size(), 1u);
}

// The active view and its frame see a framework command before the main frame's own handler; own items never
// go that way.
TEST(MainFrame, CommandsGoToTheDocumentWindowsFirst) {
    FrameFixture f;
    const bool shown = f.window.IsToolbarVisible();
    f.views.takesCommands = true;
    f.frame.OnCommand(ID_VIEW_TOOLBAR);
    // The host took the command, so the frame's own handler did not run and the toolbar stays as
    // it was.
    EXPECT_EQ(f.window.IsToolbarVisible(), shown);
    f.views.takesCommands = false;
    f.frame.OnCommand(ID_VIEW_TOOLBAR);
    EXPECT_NE(f.window.IsToolbarVisible(), shown);
    f.frame.OnCommand(f.IdOf("&Undo"));
    // The framework command is listed twice, once taken and once refused. The &Undo item is not
    // listed, as own items run a sequence instead of being routed.
    EXPECT_EQ(f.views.routed, (std::vector<int>{ID_VIEW_TOOLBAR, ID_VIEW_TOOLBAR}));
}

// The main frame's bars: status texts and item prompts in the status bar, the buttons' captions from the
// active route at idle, their clicks and the zoom bar's button as commands along the route, the buttons hidden
// while the menu bar is in its loop.
TEST(MainFrame, TheBarsShowTheFramesStatesAndSendTheirClicksAsCommands) {
    FixedSystemMetrics metrics;
    ManualEventLoop loop;
    SetCurrentEventLoop(&loop);
    FakeWindowFactory factory;
    {
        // The inner block ends the frame and its bars while the event loop and the window factory
        // are still in place; the checks after it see the state they leave behind.
        FrameFixture f;
        // Without bars there is no place for a prompt, and the result says so.
        EXPECT_FALSE(f.frame.ShowPrompt("^4x"));
        ASSERT_TRUE(f.frame.CreateBars(false));
        CMainStatusBar& bar = f.frame.Bars()->StatusBar();
        EXPECT_EQ(theStatusBar(), &bar);
        // From here on the application's status text goes to the created status bar and is read
        // back from it, with its mark and its GBK bytes unchanged.
        f.app.SetStatusText("^7\xCA\xA7\xB0\xDC");
        EXPECT_EQ(bar.GetItemText(0), "^7\xCA\xA7\xB0\xDC");
        EXPECT_EQ(f.app.GetStatusText(), "^7\xCA\xA7\xB0\xDC");
        EXPECT_TRUE(f.frame.ShowPrompt("^4prompt"));
        EXPECT_EQ(bar.GetItemText(0), "^4prompt");

        ButtonStates states;
        // Item 1 shows the caption for id 190, item 2 the one for 191, and so on. There is none
        // for 192, so item 3 stays empty while item 4 shows the "12" of 193.
        states.captions = {{190, "a"}, {191, "b"}, {193, "12"}};
        // The route may hold null entries; the update has to step over them to reach the next
        // target.
        f.views.route = {nullptr, &states};
        f.frame.OnIdle();
        EXPECT_EQ(bar.GetItemText(1), "a");
        EXPECT_EQ(bar.GetItemText(2), "b");
        EXPECT_EQ(bar.GetItemText(3), "");
        EXPECT_EQ(bar.GetItemText(4), "12");
        EXPECT_TRUE(bar.Button(3).IsWindowEnabled());
        EXPECT_FALSE(bar.Button(4).IsWindowEnabled());
        // With no target left the captions are emptied at the next idle update, so the bar does
        // not keep showing values of a frame that has gone.
        f.views.route = {};
        f.frame.OnIdle();
        EXPECT_EQ(bar.GetItemText(1), "");
        // Each idle update also brings the document windows' captions up to date.
        EXPECT_EQ(f.views.titleUpdates, 2);

        // Calls what a click on a button would call. The host refuses both commands, but its list
        // still shows that they were sent along the route.
        bar.m_onCommand(193);
        f.frame.Bars()->ZoomBar().m_onCommand(ID_DISPLAY_SCALE);
        EXPECT_EQ(f.views.routed, (std::vector<int>{193, ID_DISPLAY_SCALE}));

        f.frame.OnEnterMenuLoop();
        EXPECT_TRUE(bar.ButtonsHidden());
        EXPECT_EQ(bar.GetItemText(0), kReadyText);
        // The prompt of a menu item can still be shown during the loop; leaving the loop replaces
        // it with the ready text.
        EXPECT_TRUE(f.frame.ShowPrompt("^4prompt"));
        f.frame.OnExitMenuLoop();
        EXPECT_FALSE(bar.ButtonsHidden());
        EXPECT_EQ(bar.GetItemText(0), kReadyText);
    }
    EXPECT_EQ(theStatusBar(), nullptr);
    SetCurrentEventLoop(nullptr);
}

// The zoom bar's item of the View menu, a page-window toggle: it hides and shows the zoom bar and carries its
// check mark.
TEST(MainFrame, TheZoomBarItemHidesAndShowsTheZoomBarWithItsCheckMark) {
    FixedSystemMetrics metrics;
    ManualEventLoop loop;
    SetCurrentEventLoop(&loop);
    FakeWindowFactory factory;
    {
        FrameFixture f;
        CZOLTDoc doc;
        f.views.document = &doc;
        f.views.kind = ViewKind::kPage;
        ASSERT_TRUE(f.frame.CreateBars(false));
        const Window& zoom = f.frame.Bars()->ZoomBar();
        const int item = f.IdOf("&Zoom");
        // Reads the enabled state and the check mark together, anew on each call, so the same
        // lambda serves before and after each toggle.
        const auto state = [&] {
            const CommandState s = f.frame.OnUpdateCommand(item);
            return std::pair(s.enabled, s.checked);
        };
        EXPECT_EQ(state(), std::pair(true, true));
        // The toggle is sent with the framework id, while the state is read through the item's own
        // id. Both have to end at the same zoom bar.
        f.frame.OnCommand(ID_VIEW_ZOOM_BAR);
        EXPECT_FALSE(f.window.IsBarWindowVisible(zoom));
        EXPECT_EQ(state(), std::pair(true, false));
        f.frame.OnCommand(ID_VIEW_ZOOM_BAR);
        EXPECT_TRUE(f.window.IsBarWindowVisible(zoom));
        EXPECT_EQ(state(), std::pair(true, true));
        f.views.kind = ViewKind::kText;
        // The bar is still visible here, so it is the change to the text window alone that
        // disables the item.
        EXPECT_FALSE(f.frame.OnUpdateCommand(item).enabled);
    }
    SetCurrentEventLoop(nullptr);
}

// The bars' saved state is put back once the zoom bar is among the main window's bars, so that its place and
// visibility come back too.
TEST(MainFrame, TheSavedBarStateIsPutBackWithTheZoomBarInPlace) {
    FixedSystemMetrics metrics;
    ManualEventLoop loop;
    SetCurrentEventLoop(&loop);
    FakeWindowFactory factory;
    {
        DefinitionFixture definition{kSmallDefinition};
        RecordingMainWindow window;
        MemorySettingsStore store;
        // Put into the store before the frame is made, with bytes that differ from those
        // SaveBarState returns, so the check below can tell the stored state from a freshly saved
        // one.
        store.SetBinary(SETTINGS_SECTION, kBarStateValue, std::vector<std::uint8_t>{7, 8});
        CZOLTApp app;
        // Made directly instead of through CreateMainFrame, so that Create can be given the
        // settings store.
        CMainFrame frame(app, app.Template());
        frame.Create(window, &store);
        ASSERT_TRUE(frame.CreateBars(false));
        EXPECT_EQ(window.restored, (std::vector<std::uint8_t>{7, 8}));
        // One bar, the zoom bar, was there when the state came back. A 0 would mean it was put
        // back too early, -1 that it never was.
        EXPECT_EQ(window.barsAtRestore, 1);
    }
    SetCurrentEventLoop(nullptr);
}

// New File outside the start-up and the template manager run the template dialog, the manager for the active
// document.
TEST(MainFrame, NewFileAndTheTemplateManagerRunTheTemplateDialogInTheirModes) {
    FrameFixture f;
    CZOLTDoc doc;
    f.views.document = &doc;
    f.views.kind = ViewKind::kText;
    std::vector<std::pair<CZOLTDoc*, int>> runs;
    // The hook takes the place of the dialog and keeps the document and the mode of each run.
    f.app.SetTemplateDialogHook([&](CZOLTDoc* document, int mode) { runs.emplace_back(document, mode); });
    f.frame.OnCommand(ID_FILE_NEW);
    f.frame.OnCommand(ID_FILE_TEMPLATE_MANAGER);
    // New File passes no document although one is active, with mode 2; the manager passes the
    // active document with mode 1. As the hook only records, no document is created.
    EXPECT_EQ(runs, (std::vector<std::pair<CZOLTDoc*, int>>{{nullptr, 2}, {&doc, 1}}));
    EXPECT_TRUE(f.app.Template().Documents().empty());
}

TEST(MainFrame, PlacementTextRoundTrips) {
    bool zoomed = false;
    Rect rect;
    // The result is 1 when the whole text could be read. The rectangle and the maximized state
    // start with other values, so the checks show that both were set from the text.
    EXPECT_EQ(ParsePlacement(FormatPlacement({{10, 20, 810, 620}, true}).c_str(), zoomed, rect), 1);
    EXPECT_TRUE(zoomed);
    EXPECT_EQ(rect, (Rect{10, 20, 810, 620}));
    // Three numbers are too few for a placement, and an empty text has none: both give 0.
    EXPECT_EQ(ParsePlacement("1,2,3", zoomed, rect), 0);
    EXPECT_EQ(ParsePlacement("", zoomed, rect), 0);
}

}  // namespace

namespace {

// Goes through the items of the shipped definition and checks that each one with codes either runs
// exactly those codes or carries one of the few framework ids. An item with a changed or unknown
// code would fail here with its place in the list.
TEST(MainFrame, EveryItemOfTheShippedDefinitionReachesItsCommand) {
    theMenuItems().RemoveAll();
    definition_test::ScratchFolder folder;
    DefinitionErrorFile errors(std::string(ZOLT_SOURCE_DIR) + "/data/ZOLT98.PRO", folder.Path().string(),
                               [](const std::string&) {});
    LoadMenuDefinition(std::string(ZOLT_SOURCE_DIR) + "/data/ZOLT98.PRO", TheDefinitionLists(), errors);
    errors.Close();
    RecordingMainWindow window;
    FakeViewHost views;
    CZOLTApp app;
    CMainFrame& frame = app.CreateMainFrame(window);
    frame.SetViewHost(&views);
    CZOLTDoc doc;
    views.document = &doc;
    views.kind = ViewKind::kText;
    const std::vector<MenuEntry>& bar = app.Template().MenuBar();
    EXPECT_EQ(bar.size(), 9u);
    int own = 0;
    int framework = 0;
    for (int i = 0; i <= theMenuItems().GetUpperBound(); ++i) {
        const MenuItem& item = *theMenuItems().GetAt(i);
        // Separators have no text, and headings or items without codes have nothing to run.
        if (!item.text || item.level == MenuItem::TOP_MENU || item.codes == nullptr) {
            continue;
        }
        // An item that kept the id given by its place is an own one; any other id must be in the
        // framework list below.
        if (item.commandId == kFirstMenuItemId + i) {
            // Emptied for each item, so that the size of 1 counts this command alone.
            views.ran.clear();
            frame.OnCommand(item.commandId);
            ASSERT_EQ(views.ran.size(), 1u) << i;
            EXPECT_EQ(views.ran[0], definition_test::DumpSequence(item.codes)) << i;
            ++own;
        } else {
            EXPECT_TRUE(item.commandId == ID_FILE_MRU_FILE1 || item.commandId == ID_WINDOW_SPLIT ||
                        item.commandId == ID_OLE_VERB_FIRST || item.commandId == ID_WINDOW_CASCADE ||
                        item.commandId == ID_WINDOW_TILE_HORZ || item.commandId == ID_WINDOW_ARRANGE)
                << i << " " << item.commandId;
            ++framework;
        }
    }
    // Makes sure the loop has met both kinds; with an empty list it would pass without a single
    // check.
    EXPECT_GT(own, 100);
    EXPECT_GT(framework, 0);
    frame.SetViewHost(nullptr);
    // The list outlives the test, so it is emptied for the tests that follow.
    theMenuItems().RemoveAll();
}

TEST(MainFrame, AcceleratorKeysReachTheFrameOnlyFromTheFocusedPageWindow) {
    FrameFixture f;
    CZOLTDoc* doc = f.app.Template().CreateEmptyDocument();
    f.views.document = doc;
    f.views.kind = ViewKind::kText;
    // With a document open the key no longer opens a menu, and the text window does not give it to
    // the frame's accelerators, so it is left for the view.
    EXPECT_FALSE(f.frame.PreTranslateKey(0x011B));
    f.views.kind = ViewKind::kPage;
    f.views.pageFocus = true;
    EXPECT_TRUE(f.frame.PreTranslateKey(0x011B));
    // The page window alone is not enough: once it loses the focus the same key is passed over
    // again.
    f.views.pageFocus = false;
    EXPECT_FALSE(f.frame.PreTranslateKey(0x011B));
}

}  // namespace

namespace {

TEST(Application, RecentFilesTakeEightFullPathsOnlyWhileTheGateIsOpen) {
    CZOLTApp app;
    // Nine paths for eight places: the newest stands first, and adding the ninth pushes out
    // "/docs/1.zlt".
    for (int i = 1; i <= 9; ++i) {
        app.AddToRecentFileList("/docs/" + std::to_string(i) + ".zlt");
    }
    // A path already in the list moves to the front instead of being added twice, so the order
    // becomes 5, 9, 8, 7, 6, 4, 3, 2 and nothing else drops out.
    app.AddToRecentFileList("/docs/5.zlt");
    // While this is 0 an added path is ignored, so the list expected below has no "/docs/aux.zlt".
    app.m_bAddToRecent = 0;
    app.AddToRecentFileList("/docs/aux.zlt");
    app.m_bAddToRecent = 1;
    const std::vector<std::string> expected = {"/docs/5.zlt", "/docs/9.zlt", "/docs/8.zlt", "/docs/7.zlt",
                                               "/docs/6.zlt", "/docs/4.zlt", "/docs/3.zlt", "/docs/2.zlt"};
    EXPECT_EQ(app.RecentFiles(), expected);
}

}  // namespace

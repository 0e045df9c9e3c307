// The help: the shipped pages with the command pages made from the shipped definition file (an entry for
// every command it names, every link leading somewhere, a search that finds pages by Chinese and ASCII
// words), and the viewer's history, index and the pages it opens for dialogs and menu items.

#include "shell/help_book.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/api/gbk_codec.h"
#include "printing/page_setup_dlg.h"
#include "printing/picture_dlg.h"
#include "shell/help_command_pages.h"
#include "shell/help_viewer.h"
#include "tests/shell/definition_test_support.h"

namespace {

const std::string kHelpFolder = std::string(ZOLT_SOURCE_DIR) + "/data/HELP";
const std::string kShippedFile = std::string(ZOLT_SOURCE_DIR) + "/data/ZOLT98.PRO";

// Records what the viewer shows.
class RecordingHelpWindow : public HelpWindow {
public:
    // The tests play the user through this pointer: they call the handler's methods as the window
    // would on a click.
    void SetHandler(HelpWindowHandler* handler) override { m_handler = handler; }
    void ShowPage(std::string_view title, std::string_view html, std::string_view anchor) override {
        titles.push_back(GbkToUtf8(title));
        anchors.emplace_back(anchor);
        static_cast<void>(html);
    }
    void SetHistoryState(bool back, bool forward) override {
        canBack = back;
        canForward = forward;
    }
    void ShowIndexPane(std::string_view) override { indexShown = true; }
    void SetTopics(const std::vector<std::string>& labels) override { topics = labels; }
    void Present() override { shown = true; }
    bool IsShown() const override { return shown; }

    HelpWindowHandler* m_handler = nullptr;
    std::vector<std::string> titles;
    std::vector<std::string> anchors;
    std::vector<std::string> topics;
    bool canBack = false;
    bool canForward = false;
    bool indexShown = false;
    bool shown = false;
};

// Loads the shipped definition for each test from a copy in the scratch folder, so the load does
// not run on the file in the source tree. The items and bindings it fills are what the command
// pages and the viewer are made from.
class HelpTest : public ::testing::Test {
protected:
    HelpTest() {
        const std::string copy =
            m_scratch.Write("ZOLT98.PRO", definition_test::ReadFileBytes(kShippedFile));
        definition_test::LoadFile(m_loaded, copy, (m_scratch.Path() / "config").string());
        // The maker hands the window over to its caller and keeps a plain pointer, which is good
        // only as long as the viewer lives. It captures the fixture, so the destructor takes it
        // out again.
        SetHelpWindowMaker([this] {
            auto window = std::make_unique<RecordingHelpWindow>();
            m_window = window.get();
            return window;
        });
    }
    ~HelpTest() override { SetHelpWindowMaker(nullptr); }

    HelpBook ShippedBook() {
        HelpBook book;
        book.LoadFolder(kHelpFolder);
        AddCommandPages(book, m_loaded.items, m_loaded.bindings);
        return book;
    }

    definition_test::ScratchFolder m_scratch;
    definition_test::LoadedDefinition m_loaded;
    RecordingHelpWindow* m_window = nullptr;
};

}  // namespace

TEST_F(HelpTest, EveryFunctionTheShippedDefinitionNamesHasAnEntryWithItsNameKeysAndMenuText) {
    ASSERT_TRUE(m_loaded.errors.empty());
    const HelpBook book = ShippedBook();
    // The names in brackets as the file writes them, read straight from its text.
    const std::string text = GbkToUtf8(definition_test::ReadFileBytes(kShippedFile));
    const std::regex bracket(R"(\[([^\]\[]+)\])");
    std::set<std::string> names;
    for (std::sregex_iterator it(text.begin(), text.end(), bracket), end; it != end; ++it) {
        // The first four characters of the line the bracket stands on. On the first line rfind
        // finds nothing and returns npos, and npos + 1 wraps to 0, the start of the text. Brackets
        // on lines that do not begin with "def " are left out.
        const std::string line = text.substr(text.rfind('\n', it->position()) + 1, 4);
        if (line == "def ") {
            names.insert((*it)[1]);
        }
    }
    // Guards the loop below, which would pass without checking anything if the pattern found no
    // names.
    ASSERT_GT(names.size(), 150u);
    for (const std::string& name : names) {
        const std::string target = book.CommandTarget(name);
        ASSERT_FALSE(target.empty()) << name;
        const auto entry = book.Resolve("", target);
        ASSERT_TRUE(entry.has_value()) << name << " " << target;
        // The page is GBK and the name UTF-8; they can be compared as bytes because ASCII
        // characters are the same in both.
        EXPECT_NE(entry->first->html.find("[" + name + "]"), std::string::npos) << name;
    }
    // An entry with its menu, keys and what it does; one bound to keys only on the keys page.
    const auto cacu = book.Resolve("", book.CommandTarget("Cacu-All"));
    const std::string html = GbkToUtf8(cacu->first->html);
    const std::size_t at = html.find("[Cacu-All]");
    // The entry runs from its name to the next h3 heading. For the last entry of a page find
    // returns npos, and substr cuts the huge count down to the end of the text.
    const std::string entry = html.substr(at, html.find("<h3>", at) - at);
    EXPECT_EQ(GbkToUtf8(cacu->first->title), "计算菜单");
    // The pages are HTML, so the sign between the menu and its item is looked for in its escaped
    // form.
    EXPECT_NE(entry.find("菜单: 计算 &gt; 计算所有自动公式(A)"), std::string::npos) << entry;
    EXPECT_NE(entry.find("键: C-QA, C-F9"), std::string::npos) << entry;
    EXPECT_EQ(book.CommandTarget("Blk-Def-Up").substr(0, 5), "keys#");
    // A name the book does not know gives an empty target, which is why the loop above checks for
    // that first.
    EXPECT_EQ(book.CommandTarget("No-Such-Command"), "");
}

TEST_F(HelpTest, EveryLinkOfEveryPageLeadsToAPageAndAnchorThatExist) {
    const HelpBook book = ShippedBook();
    for (const char* key : {"contents", "about", "windows", "formulas", "tables", "records", "codes", "printing",
                            "backup", "files", "setup", "helpuse", "keys", "menu1", "menu9"}) {
        EXPECT_NE(book.Find(key), nullptr) << key;
    }
    EXPECT_EQ(book.Find("menu10"), nullptr) << "the shipped file has nine menus";
    const std::vector<std::pair<std::string, std::string>> broken = book.BrokenLinks();
    for (const auto& [page, target] : broken) {
        ADD_FAILURE() << page << " -> " << target;
    }
    // The contents list every command page; a link to nowhere is found as such.
    const std::string contents = book.Find("contents")->html;
    EXPECT_NE(contents.find("href=\"menu9\""), std::string::npos);
    EXPECT_NE(contents.find("href=\"keys\""), std::string::npos);
    HelpBook small;
    // Page a has three links. "#x" stays on the page and finds its anchor; "b#y" finds page b,
    // which has only the anchor z; "c" finds no page. The last two are reported, each with the
    // page it stands on.
    small.AddPage("a", "<h1>A</h1><a name=\"x\"></a><a href=\"#x\">1</a><a href=\"b#y\">2</a><a href=\"c\">3</a>");
    small.AddPage("b", "<h1>B</h1><a name=\"z\"></a>");
    EXPECT_EQ(small.BrokenLinks(), (std::vector<std::pair<std::string, std::string>>{{"a", "b#y"}, {"a", "c"}}));
}

TEST_F(HelpTest, TheSearchFindsPagesByChineseAndAsciiWordsByCharacters) {
    const HelpBook book = ShippedBook();
    // The book holds GBK, so the words are converted before the search; the targets that come back
    // are plain ASCII in these checks.
    const auto targets = [&](const char* utf8) {
        std::vector<std::string> found;
        for (const HelpTopic& topic : book.Search(Utf8ToGbk(utf8))) {
            found.push_back(topic.target);
        }
        return found;
    };
    const auto holds = [](const std::vector<std::string>& found, const std::string& target) {
        return std::find(found.begin(), found.end(), target) != found.end();
    };
    EXPECT_TRUE(holds(targets("崩溃"), "backup"));
    EXPECT_TRUE(holds(targets("大写金额"), "formulas"));
    EXPECT_TRUE(holds(targets("dbase"), "records")) << "ASCII ignoring case";
    EXPECT_TRUE(holds(targets("Cacu-All"), book.CommandTarget("Cacu-All")));
    // An empty search finds no page rather than all of them.
    EXPECT_TRUE(targets("").empty());
    EXPECT_TRUE(targets("没有这样的词语吧").empty());
    // The index holds every page's title and its headings with their anchors.
    const std::vector<HelpTopic> index = book.Index();
    const auto listed = [&](const char* utf8, const char* target) {
        return std::any_of(index.begin(), index.end(), [&](const HelpTopic& topic) {
            return topic.label == Utf8ToGbk(utf8) && topic.target == target;
        });
    };
    EXPECT_TRUE(listed("系统数据后备文件", "backup"));
    EXPECT_TRUE(listed("页面设置", "codes#pagesetup"));

    struct Case {
        std::string text;
        std::string word;
        bool found;
    };
    // In the bytes B0 A1 B0 A2 the pair A1 B0 does occur at offset 1, but across two characters,
    // so it must not count. The literals are split after \xB0 and \xA1 where an "A" or "a"
    // follows, since the compiler would read that letter as one more hex digit.
    const Case cases[] = {
        {"\xB0\xA1\xB0\xA2", "\xB0\xA2", true},  // the second character
        {"\xB0\xA1\xB0\xA2", "\xA1\xB0", false},  // a trail and a lead byte are no character
        {"\xB0" "A", "A", false},                 // "A" as a trail byte
        {"x\xB0" "Ab", "Ab", false},
        {"Print", "pRINT", true},
        {"\xB0\xA1" "abc", "ABC", true},
        {"ab", "abc", false},
        {"\xB0", "\xB0", true},  // a lone lead byte at the end
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HelpTextContains(c.text, c.word), c.found) << c.word;
    }
}

TEST_F(HelpTest, TheViewerKeepsAHistoryAndOpensThePagesOfDialogsAndMenuItems) {
    HelpViewer viewer(kHelpFolder, m_loaded.items, m_loaded.bindings);
    viewer.ShowContents();
    ASSERT_NE(m_window, nullptr);
    EXPECT_TRUE(m_window->shown);
    EXPECT_EQ(m_window->titles.back(), "ZOLT98 帮助目录");
    // The part after "#" goes to the window as the anchor, while the current target keeps both
    // parts.
    m_window->m_handler->OnLink("formulas#functions");
    EXPECT_EQ(viewer.CurrentTarget(), "formulas#functions");
    EXPECT_EQ(m_window->anchors.back(), "functions");
    // A link with "cmd:" names a command instead of a page; it ends at the target the book has for
    // that command, and that target is what the history keeps.
    m_window->m_handler->OnLink("cmd:Sum");
    EXPECT_EQ(viewer.CurrentTarget(), viewer.Book().CommandTarget("Sum"));
    m_window->m_handler->OnLink("nowhere");  // nothing changes
    EXPECT_EQ(viewer.CurrentTarget(), viewer.Book().CommandTarget("Sum"));
    EXPECT_TRUE(m_window->canBack);
    EXPECT_FALSE(m_window->canForward);
    m_window->m_handler->OnBack();
    // The history is contents, formulas#functions, Sum, so two steps back reach the first place.
    // Had the failed link been added, they would end at formulas#functions.
    m_window->m_handler->OnBack();
    EXPECT_EQ(viewer.CurrentTarget(), "contents");
    EXPECT_FALSE(m_window->canBack);
    m_window->m_handler->OnForward();
    EXPECT_EQ(viewer.CurrentTarget(), "formulas#functions");
    // A link with only an anchor is taken on the current page, formulas. The place dropped is Sum,
    // which was still ahead after the one step forward.
    m_window->m_handler->OnLink("#recalc");  // a new place drops the places ahead
    EXPECT_EQ(viewer.CurrentTarget(), "formulas#recalc");
    EXPECT_FALSE(m_window->canForward);

    // The index pane: every topic, then what the search field finds; a topic chosen opens.
    m_window->m_handler->OnIndex();
    EXPECT_TRUE(m_window->indexShown);
    EXPECT_EQ(m_window->topics.size(), viewer.Book().Index().size());
    m_window->m_handler->OnSearchText(Utf8ToGbk("崩溃"));
    ASSERT_FALSE(m_window->topics.empty());
    // The number counts in the list now shown, the search results, and not in the whole index that
    // was there before.
    m_window->m_handler->OnTopicChosen(0);
    EXPECT_EQ(viewer.CurrentTarget(), "backup");

    viewer.ShowDialogHelp(IDD_PAGE_SETUP);
    EXPECT_EQ(viewer.CurrentTarget(), "codes#pagesetup");
    viewer.ShowDialogHelp(IDD_PICTURE);
    EXPECT_EQ(viewer.CurrentTarget(), "codes#picture");
    // A dialog number without a page of its own leads to the contents.
    viewer.ShowDialogHelp(-5);
    EXPECT_EQ(viewer.CurrentTarget(), "contents");
    viewer.ShowHelpOnHelp();
    EXPECT_EQ(viewer.CurrentTarget(), "helpuse");
    // A menu item's entry, by its place in the menu items.
    for (int i = 0; i <= m_loaded.items.GetUpperBound(); ++i) {
        const MenuItem& item = *m_loaded.items.GetAt(i);
        // Only the beginning is compared, as the item's text goes on with its letter in brackets.
        if (item.text && GbkToUtf8(*item.text).starts_with("计算所有自动公式")) {
            viewer.ShowMenuItemHelp(i);
            EXPECT_EQ(viewer.CurrentTarget(), viewer.Book().CommandTarget("Cacu-All"));
        }
    }
}

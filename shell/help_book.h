#pragma once
// The help pages of the program: the topic pages shipped in the program folder's HELP folder and the pages
// of the menu commands made from the menu and key definition (HelpCommandPages), their links, their index and
// the search over their text. Pages are GBK text in a small HTML subset: the title is the first <h1>, anchors
// are <a name="...">, and links are <a href="page">, <a href="page#anchor">, <a href="#anchor"> or
// <a href="cmd:Function-Name"> (the entry of a command, by the name the definition file writes in brackets).

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct HelpPage {
    std::string key;    // the page's name in links: its file name without ".htm"
    std::string title;  // GBK
    std::string html;   // GBK
    // The index entries the page offers besides its title: its <h2> and <h3> headings with their anchors.
    std::vector<std::pair<std::string, std::string>> headings;  // (text, anchor)
    std::vector<std::string> anchors;  // every <a name="...">
    std::string text;                  // the page as the search reads it (PlainText)
};

// One place in the help: "page" or "page#anchor".
struct HelpTopic {
    std::string label;  // GBK, as the index lists it
    std::string target;
};

class HelpBook {
public:
    // The contents page, the page that explains the help window, and the page of the commands bound outside
    // the menus.
    static constexpr const char* kContentsPage = "contents";
    static constexpr const char* kHelpOnHelpPage = "helpuse";

    // Reads every "*.htm" file of the folder (file-system path). A contents page that holds the marker
    // "<!--menus-->" gets there the list of the command pages added later by AddPage.
    void LoadFolder(const std::string& folder);
    // Adds (or replaces) a page; its title and headings are read from its HTML.
    void AddPage(std::string key, std::string html);
    // Where the entry of the command with that name is ("page#anchor"), by the name compared ignoring case.
    void AddCommandEntry(std::string_view name, std::string target);

    const HelpPage* Find(std::string_view key) const;
    bool Empty() const { return m_pages.empty(); }
    const std::map<std::string, HelpPage, std::less<>>& Pages() const { return m_pages; }

    // The page and anchor a link of the page `from` leads to; nothing when it leads nowhere in the help.
    std::optional<std::pair<const HelpPage*, std::string>> Resolve(std::string_view from,
                                                                   std::string_view target) const;
    // The target of a command's entry; empty when the command has none.
    std::string CommandTarget(std::string_view name) const;
    // The links (page key, target) that lead nowhere.
    std::vector<std::pair<std::string, std::string>> BrokenLinks() const;

    // The index: every page's title, every heading and every command entry, in GBK byte order ignoring the
    // case of ASCII letters.
    std::vector<HelpTopic> Index() const;
    // What the search field finds for a word (GBK, compared by characters, ASCII ignoring case): the index
    // entries holding the word, then the pages whose text holds it; empty for an empty word.
    std::vector<HelpTopic> Search(std::string_view word) const;

    // The text of a page as the search reads it: tags left out, entities decoded.
    static std::string PlainText(std::string_view html);

private:
    // Reads the title, headings, anchors and text of the page from its HTML.
    static void ReadPage(HelpPage& page);

    std::map<std::string, HelpPage, std::less<>> m_pages;
    std::map<std::string, std::string, std::less<>> m_commands;  // lower-case name -> target
    std::vector<std::string> m_commandPageOrder;
};

// Whether the text holds the word starting at a character of the text: GBK pairs compared as they are,
// ASCII letters ignoring case.
bool HelpTextContains(std::string_view text, std::string_view word);

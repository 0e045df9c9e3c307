/*
 * Turns the loaded menu items and key bindings into HTML pages for the help book. AddCommandPages
 * walks the menu items in order, builds one page at a time in a string and hands each entry to a
 * PageWriter, which also registers the entry's commands with the book. It then makes one more page
 * from the bindings whose sequences no menu item runs. Sequences are matched by their bytes
 * throughout, both to find an item's keys and to tell which bindings are already covered.
 * MenuItemHelpTarget keeps no state but repeats the same counting over the menu items, so the two
 * walks must count pages and entries alike.
 */
#include "shell/help_command_pages.h"

#include <map>
#include <span>
#include <vector>

#include "controls/code_sequence.h"
#include "controls/command_table.h"
#include "controls/key_bindings.h"
#include "controls/key_names.h"
#include "controls/menu_items.h"
#include "platform/api/markup_text.h"
#include "shell/help_book.h"

namespace {

// A sequence's elements as bytes, the key that finds a sequence's keys and entries.
using SequenceBytes = std::string;

SequenceBytes BytesOf(const CodeSequence& sequence) {
    const std::span<const std::uint8_t> elements = sequence.Elements();
    return {elements.begin(), elements.end()};
}

// A menu text without its hot-letter marks and shortcut: "全部计算(&A)\tC-QA" reads "全部计算(A)".
std::string ShownText(std::string_view text) {
    // Without a tab, find gives npos and substr keeps the whole text.
    const std::size_t tab = text.find('\t');
    text = text.substr(0, tab);
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // A GBK pair is copied whole. Otherwise its second byte could be taken for the lead byte
        // of another pair and swallow the "&" that follows it.
        if (byte >= 0x81 && byte <= 0xFE && i + 1 < text.size()) {
            out.append(text.substr(i, 2));
            ++i;
        } else if (text[i] == '&' && i + 1 < text.size() && text[i + 1] != '&') {
            // Only a mark before another character is dropped. "A&&B" takes the branch below and
            // reads "A&B", and a lone "&" at the end of the text stays.
            continue;
        } else {
            out += text[i];
            if (text[i] == '&') {
                ++i;
            }
        }
    }
    return out;
}

// A menu or submenu title without its hot letter: "计算(&C)" reads "计算".
std::string TitleText(std::string_view text) {
    std::string shown = ShownText(text);
    // The mark has to be exactly three bytes with a single ASCII character inside, so a longer
    // ending such as "(10)" stays. A title that is nothing but "(C)" stays too, as more than three
    // bytes are required.
    if (shown.size() > 3 && shown[shown.size() - 3] == '(' && shown.back() == ')' &&
        static_cast<unsigned char>(shown[shown.size() - 2]) < 0x80) {
        shown.resize(shown.size() - 3);
    }
    return shown;
}

// A command's prompt without its leading "^" and icon digit.
std::string PromptText(const char* help) {
    std::string text = help == nullptr ? "" : help;
    if (text.size() >= 2 && text[0] == '^') {
        // Both bytes go whatever the second one is; a text of "^" alone is left as it stands.
        text.erase(0, 2);
    }
    return text;
}

// The anchor of a sequence's entry: the command's row for a single command, else the sequence's number.
std::string EntryAnchor(const std::vector<SequenceElement>& elements, int number) {
    // A sequence that is one string, or one code without a command, falls through to the numbered
    // form.
    if (elements.size() == 1 && elements[0].code != kStringCode) {
        if (const CommandDef* command = FindCommandByCode(elements[0].code)) {
            return std::string("c").append(std::to_string(CommandIndex(command)));
        }
    }
    return std::string("s").append(std::to_string(number));
}

// Writes the entries of all command pages. One writer has to serve the whole run, because its
// entry count goes on from page to page and gives the "s" anchors their numbers. The constructor
// groups the key texts by sequence first, so that an entry can list all its keys at once, in the
// order of the binding table.
class PageWriter {
public:
    PageWriter(HelpBook& book, const KeyBindingTable& bindings) : m_book(book) {
        for (int i = 0; i < bindings.GetCount(); ++i) {
            const KeyBinding* binding = bindings.GetAt(i);
            if (binding != nullptr && binding->sequence != nullptr) {
                m_keys[BytesOf(*binding->sequence)].push_back(FormatKeySequence(binding->keys));
            }
        }
    }

    // Writes one entry; place is the menu path of the item ("计算 > 全部计算(A)"), empty for keys only.
    void Entry(std::string& html, const std::string& pageKey, const CodeSequence& sequence,
               const std::string& place) {
        const std::vector<SequenceElement> elements = sequence.Decode();
        // The count rises for every entry, also when the anchor comes from the command. If the
        // second entry is a single command and the third runs two, the third gets "s3", which is
        // the number MenuItemHelpTarget reaches as well.
        const std::string anchor = EntryAnchor(elements, ++m_entries);
        const std::string target = pageKey + "#" + anchor;
        std::string names;
        std::string what;
        for (const SequenceElement& element : elements) {
            if (element.code == kStringCode) {
                names += (names.empty() ? "\"" : " \"") + MarkupEscaped(element.text) + "\"";
                continue;
            }
            const CommandDef* command = FindCommandByCode(element.code);
            if (command == nullptr) {
                // An unknown code adds neither name nor description, but the entry itself is still
                // written and counted.
                continue;
            }
            names += (names.empty() ? "[" : " [") + MarkupEscaped(command->name) + "]";
            what += "<p><b>" + MarkupEscaped(command->label) + "</b>: " + MarkupEscaped(PromptText(command->help)) +
                    "</p>";
            // A command's own entry is the one that runs it alone; else the first that runs it.
            if (elements.size() == 1 || m_book.CommandTarget(command->name).empty()) {
                m_book.AddCommandEntry(command->name, target);
            }
        }
        html += "<h3><a name=\"" + anchor + "\"></a>" + names + "</h3>";
        if (!place.empty()) {
            html += "<p>\xB2\xCB\xB5\xA5: " + MarkupEscaped(place) + "</p>";  // 菜单:
        }
        // Looked up by content, not by pointer, so a binding with its own copy of the same
        // sequence still matches.
        const auto keys = m_keys.find(BytesOf(sequence));
        std::string keyText;
        if (keys != m_keys.end()) {
            for (const std::string& key : keys->second) {
                keyText += (keyText.empty() ? "" : ", ") + MarkupEscaped(key);
            }
        }
        html += "<p>\xBC\xFC: " + (keyText.empty() ? std::string("\xCE\xDE") : keyText) + "</p>";  // 键: / 无
        html += what;
    }

    // Held by reference, so the book must outlive the writer.
    HelpBook& m_book;
    std::map<SequenceBytes, std::vector<std::string>> m_keys;
    int m_entries = 0;
};

// "键盘命令" and the page's opening text.
constexpr char kKeysTitle[] = "\xBC\xFC\xC5\xCC\xC3\xFC\xC1\xEE";
// 这些命令不在菜单中,只由键执行。键的写法见
constexpr char kKeysIntro[] =
    "\xD5\xE2\xD0\xA9\xC3\xFC\xC1\xEE\xB2\xBB\xD4\xDA\xB2\xCB\xB5\xA5\xD6\xD0,\xD6\xBB\xD3\xC9\xBC\xFC\xD6\xB4"
    "\xD0\xD0\xA1\xA3\xBC\xFC\xB5\xC4\xD0\xB4\xB7\xA8\xBC\xFB";
// 菜单与键定义
constexpr char kDefinitionLink[] = "\xB2\xCB\xB5\xA5\xD3\xEB\xBC\xFC\xB6\xA8\xD2\xE5";
// 菜单
constexpr char kMenuWord[] = "\xB2\xCB\xB5\xA5";
// 本页列出这个菜单的每个命令:方括号中是定义文件 ZOLT98.PRO 写的功能名,随后是菜单项、键和命令的作用。
constexpr char kMenuIntro[] =
    "\xB1\xBE\xD2\xB3\xC1\xD0\xB3\xF6\xD5\xE2\xB8\xF6\xB2\xCB\xB5\xA5\xB5\xC4\xC3\xBF\xB8\xF6\xC3\xFC\xC1\xEE:"
    "\xB7\xBD\xC0\xA8\xBA\xC5\xD6\xD0\xCA\xC7\xB6\xA8\xD2\xE5\xCE\xC4\xBC\xFE ZOLT98.PRO \xD0\xB4\xB5\xC4\xB9\xA6"
    "\xC4\xDC\xC3\xFB,\xCB\xE6\xBA\xF3\xCA\xC7\xB2\xCB\xB5\xA5\xCF\xEE\xA1\xA2\xBC\xFC\xBA\xCD\xC3\xFC\xC1\xEE"
    "\xB5\xC4\xD7\xF7\xD3\xC3\xA1\xA3";

// The title is escaped here, while the intro goes in as it is and so must already be valid page
// text.
std::string PageOpening(std::string_view title, std::string_view intro) {
    return "<h1>" + MarkupEscaped(title) + "</h1><p>" + std::string(intro) +
           " <a href=\"files#definition\">" + kDefinitionLink + "</a>\xA1\xA3</p>";  // 。
}

}  // namespace

// Counts from the first item up to index: a top menu starts the next page, and an item with codes
// is the next entry. For a top menu, a command, a separator and then a two-command item, index 3
// gives "menu1#s2". A top menu, a separator, a submenu title or an index outside the list gives an
// empty string.
std::string MenuItemHelpTarget(const CMenuItemArray& menuItems, int index) {
    int page = 0;
    int entries = 0;
    for (int i = 0; i <= index && i <= menuItems.GetUpperBound(); ++i) {
        const MenuItem* item = menuItems.GetAt(i);
        if (item->level == MenuItem::TOP_MENU) {
            ++page;
        } else if (item->codes != nullptr) {
            ++entries;
            if (i == index) {
                return "menu" + std::to_string(page) + "#" + EntryAnchor(item->codes->Decode(), entries);
            }
        }
    }
    return {};
}

void AddCommandPages(HelpBook& book, const CMenuItemArray& menuItems, const KeyBindingTable& bindings) {
    PageWriter writer(book, bindings);
    // Used as a set of the sequences already written; the bool carries nothing.
    std::map<SequenceBytes, bool> inMenus;
    std::string html;
    std::string key;
    std::string menuTitle;
    std::string subTitle;
    int page = 0;
    // Adds the page built so far. The key is still empty before the first top menu, so the first
    // call adds nothing.
    const auto flush = [&] {
        if (!key.empty()) {
            book.AddPage(key, html);
        }
    };
    for (int i = 0; i <= menuItems.GetUpperBound(); ++i) {
        const MenuItem& item = *menuItems.GetAt(i);
        // The previous page must be stored before key and html are overwritten for the new menu.
        if (item.level == MenuItem::TOP_MENU) {
            flush();
            key = "menu" + std::to_string(++page);
            menuTitle = TitleText(item.text.value_or(""));
            subTitle.clear();
            html = PageOpening(menuTitle + kMenuWord, kMenuIntro);
            continue;
        }
        if (item.codes == nullptr) {
            // A submenu title comes before its items; a separator ends nothing.
            if (item.text && item.level == MenuItem::MENU_ITEM) {
                // Kept for the menu paths of the items that follow, until the next title, direct
                // item or top menu.
                subTitle = TitleText(*item.text);
                html += "<h2>";
                html += MarkupEscaped(subTitle);
                html += "</h2>";
            }
            continue;
        }
        // An item with codes directly in the menu ends the submenu, so its path and those after it
        // no longer carry the submenu's title.
        if (item.level == MenuItem::MENU_ITEM) {
            subTitle.clear();
        }
        std::string place = menuTitle + " > ";
        if (!subTitle.empty()) {
            place += subTitle + " > ";
        }
        place += ShownText(item.text.value_or(""));
        inMenus[BytesOf(*item.codes)] = true;
        // The entries of the menus count on, so a menu item's target is found again by its position.
        writer.Entry(html, key, *item.codes, place);
    }
    // The loop stores a page only when the next top menu arrives, so the last menu is stored here.
    flush();
    // The commands that keys alone run, each sequence once.
    key = kKeysHelpPage;
    html = PageOpening(kKeysTitle, kKeysIntro);
    for (int i = 0; i < bindings.GetCount(); ++i) {
        const KeyBinding* binding = bindings.GetAt(i);
        if (binding == nullptr || binding->sequence == nullptr) {
            continue;
        }
        // emplace succeeds only for a sequence not seen yet, in the menus or in an earlier
        // binding. Two keys bound to the same sequence thus make one entry, which lists both keys.
        if (inMenus.emplace(BytesOf(*binding->sequence), true).second) {
            writer.Entry(html, key, *binding->sequence, {});
        }
    }
    flush();
}

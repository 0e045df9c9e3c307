/*
 * Keeps a set of HTML help pages and answers lookups, link checks and searches over them.
 * LoadFolder feeds files to AddPage, where ReadPage derives title, headings, anchors and plain
 * text from the HTML. Index, Search and Resolve work from these results, so a change to a page's
 * html needs another ReadPage. Text is handled as bytes in which a lead byte from 0x81 to 0xFE
 * starts a two-byte character. Command names form a second table, which Resolve consults for
 * "cmd:" links.
 */
#include "shell/help_book.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/api/markup_text.h"

namespace {

// An HTML comment, so the marker itself does not show on the page. AddPage writes the list of
// command pages behind it and keeps it in the text, so that the place is found again on the next
// addition.
constexpr std::string_view kMenusMarker = "<!--menus-->";

// Plain char may be signed, and bytes from 0x80 up would then compare as negative numbers.
unsigned char Byte(char c) {
    return static_cast<unsigned char>(c);
}

// Where the character after the one at i begins; i must lie inside the text. The bytes B0 C5 are
// one step of 2, "A" is a step of 1, and a lead byte at the very end counts as one byte, so the
// result never passes text.size().
std::size_t NextChar(std::string_view text, std::size_t i) {
    return Byte(text[i]) >= 0x81 && Byte(text[i]) <= 0xFE && i + 1 < text.size() ? i + 2 : i + 1;
}

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Steps by character because the second byte of a pair can equal an ASCII capital: in B0 41 the 41
// must stay. The length does not change, so a position found in the lowered copy also holds in the
// original; Attribute, ElementText and ReadPage depend on this.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (std::size_t i = 0; i < out.size(); i = NextChar(out, i)) {
        out[i] = LowerAscii(out[i]);
    }
    return out;
}

// The value of the attribute inside one tag ("<a href=...>"), quoted with '"'.
std::optional<std::string> Attribute(std::string_view tag, std::string_view name) {
    const std::string key = std::string(name) + "=\"";
    // The search runs in the lowered tag, so name must be given in lower case; the value is cut
    // from the original tag and keeps its case.
    const std::size_t at = Lower(tag).find(key);
    if (at == std::string::npos) {
        return std::nullopt;
    }
    const std::size_t begin = at + key.size();
    const std::size_t end = tag.find('"', begin);
    if (end == std::string_view::npos) {
        return std::nullopt;
    }
    return std::string(tag.substr(begin, end - begin));
}

// Calls visit(tag) for every tag of the HTML ("<...>" with its brackets), in order.
template <typename Visit>
void ForEachTag(std::string_view html, Visit visit) {
    for (std::size_t i = html.find('<'); i != std::string_view::npos; i = html.find('<', i + 1)) {
        // A tag ends at the first ">" whatever stands before it, and an unclosed "<" ends the
        // walk. The search resumes behind the ">", so a "<" inside a tag starts no tag of its own.
        const std::size_t end = html.find('>', i);
        if (end == std::string_view::npos) {
            return;
        }
        visit(html.substr(i, end - i + 1), i);
        i = end;
    }
}

bool IsTag(std::string_view tag, std::string_view name) {
    const std::string lower = Lower(tag);
    // The character behind the name decides: "a" accepts "<a>" and "<a href=...>" but not
    // "<abbr>". The tag must come with its closing bracket, which keeps the index in range.
    return lower.starts_with("<" + std::string(name)) &&
           (lower.size() == name.size() + 2 || lower[name.size() + 1] == ' ' || lower[name.size() + 1] == '>');
}

// The text between the tag at `at` and the closing tag of the name; lower is the HTML in lower case.
std::string ElementText(std::string_view html, std::string_view lower, std::size_t at, std::string_view name) {
    const std::size_t open = html.find('>', at);
    const std::size_t close = lower.find("</" + std::string(name), open);
    if (open == std::string_view::npos || close == std::string::npos) {
        return {};
    }
    // PlainText turns inner tags into blanks, so a heading that wraps "Open" in an anchor comes
    // back as " Open " and has to be trimmed.
    std::string text = HelpBook::PlainText(html.substr(open + 1, close - open - 1));
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    while (!text.empty() && text.front() == ' ') {
        text.erase(0, 1);
    }
    return text;
}

std::vector<std::string> Anchors(std::string_view html) {
    std::vector<std::string> anchors;
    ForEachTag(html, [&](std::string_view tag, std::size_t) {
        if (IsTag(tag, "a")) {
            if (std::optional<std::string> name = Attribute(tag, "name")) {
                anchors.push_back(std::move(*name));
            }
        }
    });
    return anchors;
}

bool ReadWhole(const std::filesystem::path& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Sorts the topics by label ignoring ASCII case, then by target.
void SortTopics(std::vector<HelpTopic>& topics) {
    std::vector<std::pair<std::string, HelpTopic>> keyed;
    keyed.reserve(topics.size());
    for (HelpTopic& topic : topics) {
        // Lower has finished before emplace_back builds the pair, so the label is read before the
        // topic is moved from.
        keyed.emplace_back(Lower(topic.label), std::move(topic));
    }
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second.target < b.second.target;
    });
    topics.clear();
    for (auto& [key, topic] : keyed) {
        topics.push_back(std::move(topic));
    }
}

}  // namespace

// ASCII letters match in either case, two-byte characters only byte for byte. An empty word is
// contained in every text, a word longer than the text in none.
bool HelpTextContains(std::string_view text, std::string_view word) {
    if (word.empty() || word.size() > text.size()) {
        return word.empty();
    }
    // Both walk by characters from a character's start, so a pair of the word only meets a pair of the text.
    for (std::size_t i = 0; i + word.size() <= text.size(); i = NextChar(text, i)) {
        std::size_t j = 0;
        while (j < word.size()) {
            const std::size_t next = NextChar(word, j);
            if (next - j == 1 ? LowerAscii(text[i + j]) != LowerAscii(word[j])
                              : text.substr(i + j, 2) != word.substr(j, 2)) {
                break;
            }
            j = next;
        }
        if (j >= word.size()) {
            return true;
        }
    }
    return false;
}

std::string HelpBook::PlainText(std::string_view html) {
    std::string out;
    for (std::size_t i = 0; i < html.size();) {
        if (html[i] == '<') {
            const std::size_t end = html.find('>', i);
            if (end == std::string_view::npos) {
                break;
            }
            // The blank keeps the words around a tag apart: "one<br>two" becomes "one two".
            out += ' ';
            i = end + 1;
            continue;
        }
        if (html[i] == '&') {
            static constexpr std::pair<std::string_view, char> kEntities[] = {
                {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&nbsp;", ' '}};
            bool done = false;
            for (const auto& [entity, c] : kEntities) {
                // Decoding happens once: "&amp;lt;" yields "&lt;", because i then stands behind
                // the "&amp;" and the output is not scanned again. An "&" that begins no listed
                // entity is copied as it is.
                if (html.substr(i).starts_with(entity)) {
                    out += c;
                    i += entity.size();
                    done = true;
                    break;
                }
            }
            if (done) {
                continue;
            }
        }
        const std::size_t next = NextChar(html, i);
        const bool space = html[i] == '\n' || html[i] == '\r' || html[i] == '\t';
        out.append(space ? std::string_view(" ") : html.substr(i, next - i));
        i = next;
    }
    return out;
}

// A folder that cannot be opened adds nothing, and a file that cannot be read is passed over.
// Directory order is unspecified, so the contents page may arrive before or after the pages it
// lists; AddPage copes with both.
void HelpBook::LoadFolder(const std::string& folder) {
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    if (error) {
        return;
    }
    for (const std::filesystem::directory_iterator end; it != end; it.increment(error)) {
        if (error) {
            break;
        }
        const std::filesystem::path& path = it->path();
        std::error_code kind;
        std::string html;
        // The extension is compared exactly: "a.htm" is taken, "a.html" is not.
        if (path.extension() != ".htm" || !it->is_regular_file(kind) || !ReadWhole(path, html)) {
            continue;
        }
        AddPage(path.stem().string(), std::move(html));
    }
}

// Replaces all that an earlier run derived, so it can run again on the same page once its html has
// changed.
void HelpBook::ReadPage(HelpPage& page) {
    const std::string lower = Lower(page.html);
    page.title.clear();
    page.headings.clear();
    ForEachTag(page.html, [&](std::string_view tag, std::size_t at) {
        if (page.title.empty() && IsTag(tag, "h1")) {
            page.title = ElementText(page.html, lower, at, "h1");
        }
        for (const char* heading : {"h2", "h3"}) {
            if (IsTag(tag, heading)) {
                const std::size_t close = lower.find(std::string("</") + heading, at);
                const std::vector<std::string> anchors =
                    Anchors(std::string_view(page.html).substr(at, close == std::string::npos ? 0 : close - at));
                if (!anchors.empty()) {
                    page.headings.emplace_back(ElementText(page.html, lower, at, heading), anchors.front());
                }
            }
        }
    });
    if (page.title.empty()) {
        page.title = page.key;
    }
    page.anchors = Anchors(page.html);
    page.text = PlainText(page.html);
}

void HelpBook::AddPage(std::string key, std::string html) {
    HelpPage page;
    page.key = key;
    page.html = std::move(html);
    ReadPage(page);
    if (key.starts_with("menu") || key == "keys") {
        // A page added again under the same key gets new content but keeps its place in the list.
        if (std::find(m_commandPageOrder.begin(), m_commandPageOrder.end(), key) == m_commandPageOrder.end()) {
            m_commandPageOrder.push_back(key);
        }
    }
    m_pages[key] = std::move(page);
    // The contents list the command pages where their marker stands.
    const auto contents = m_pages.find(kContentsPage);
    if (contents != m_pages.end()) {
        std::string& text = contents->second.html;
        const std::size_t marker = text.find(kMenusMarker);
        if (marker != std::string::npos) {
            // Once filled, the HTML holds the marker, the list, the marker again and "end". A
            // later addition finds that closing pair and replaces the whole stretch, where the 3
            // is the length of "end"; on the first fill there is no such pair and only the marker
            // is replaced.
            const std::size_t end = text.find(std::string(kMenusMarker) + "end", marker);
            std::string list = std::string(kMenusMarker) + "<ul>";
            for (const std::string& pageKey : m_commandPageOrder) {
                if (const auto found = m_pages.find(pageKey); found != m_pages.end()) {
                    // The title is plain text with its entities decoded, so it must be escaped
                    // again before it goes into HTML.
                    list += "<li><a href=\"" + pageKey + "\">" + MarkupEscaped(found->second.title) + "</a></li>";
                }
            }
            list += "</ul>" + std::string(kMenusMarker) + "end";
            text.replace(marker,
                         end == std::string::npos ? kMenusMarker.size() : end + kMenusMarker.size() + 3 - marker,
                         list);
            // Without this the contents page's text would lack the new list, and Search would not
            // find the titles in it.
            ReadPage(contents->second);
        }
    }
}

// Names are stored in lower case; CommandTarget lowers its argument the same way, and both must
// agree.
void HelpBook::AddCommandEntry(std::string_view name, std::string target) {
    m_commands.emplace(Lower(name), std::move(target));
}

const HelpPage* HelpBook::Find(std::string_view key) const {
    const auto it = m_pages.find(key);
    return it == m_pages.end() ? nullptr : &it->second;
}

std::string HelpBook::CommandTarget(std::string_view name) const {
    const auto it = m_commands.find(Lower(name));
    return it == m_commands.end() ? std::string() : it->second;
}

// Seen from page "file", "keys" is another page, "keys#alt" an anchor on it and "#save" an anchor
// on "file" itself. A "cmd:" target is first replaced by its table entry, which may carry an
// anchor too.
std::optional<std::pair<const HelpPage*, std::string>> HelpBook::Resolve(std::string_view from,
                                                                         std::string_view target) const {
    std::string resolved(target);
    if (target.starts_with("cmd:")) {
        resolved = CommandTarget(target.substr(4));
        if (resolved.empty()) {
            return std::nullopt;
        }
    }
    const std::size_t hash = resolved.find('#');
    std::string key = resolved.substr(0, hash);
    const std::string anchor = hash == std::string::npos ? std::string() : resolved.substr(hash + 1);
    if (key.empty()) {
        key = std::string(from);
    }
    const HelpPage* page = Find(key);
    if (page == nullptr) {
        return std::nullopt;
    }
    // The anchor must match exactly, case included; an empty one stands for the page as a whole.
    if (!anchor.empty() && std::find(page->anchors.begin(), page->anchors.end(), anchor) == page->anchors.end()) {
        return std::nullopt;
    }
    return std::make_pair(page, anchor);
}

std::vector<std::pair<std::string, std::string>> HelpBook::BrokenLinks() const {
    std::vector<std::pair<std::string, std::string>> broken;
    for (const auto& [name, page] : m_pages) {
        const std::string& key = name;
        ForEachTag(page.html, [&](std::string_view tag, std::size_t) {
            if (!IsTag(tag, "a")) {
                return;
            }
            // Links are resolved from the page they stand on, so "#name" is checked against that
            // page's own anchors. An "a" tag without href is skipped.
            if (const std::optional<std::string> href = Attribute(tag, "href"); href && !Resolve(key, *href)) {
                broken.emplace_back(key, *href);
            }
        });
    }
    return broken;
}

std::vector<HelpTopic> HelpBook::Index() const {
    std::vector<HelpTopic> topics;
    for (const auto& [key, page] : m_pages) {
        topics.push_back({page.title, key});
        for (const auto& [text, anchor] : page.headings) {
            if (!text.empty()) {
                // The anchor was collected from the same HTML as page.anchors, so Resolve accepts
                // this target.
                topics.push_back({text, key + "#" + anchor});
            }
        }
    }
    SortTopics(topics);
    return topics;
}

std::vector<HelpTopic> HelpBook::Search(std::string_view word) const {
    std::vector<HelpTopic> found;
    // Needed because HelpTextContains accepts an empty word, which would list the whole book.
    if (word.empty()) {
        return found;
    }
    for (HelpTopic& topic : Index()) {
        if (HelpTextContains(topic.label, word)) {
            found.push_back(std::move(topic));
        }
    }
    std::vector<HelpTopic> pages;
    for (const auto& [name, page] : m_pages) {
        const std::string& key = name;
        // Only a hit on the page's own title counts as listed. If "print" matches just a heading
        // of "file", the result has "file#print" first and "file" again among the text hits, which
        // are sorted apart and follow all label hits.
        const bool listed = std::any_of(found.begin(), found.end(),
                                        [&](const HelpTopic& topic) { return topic.target == key; });
        if (!listed && HelpTextContains(page.text, word)) {
            pages.push_back({page.title, key});
        }
    }
    SortTopics(pages);
    found.insert(found.end(), pages.begin(), pages.end());
    return found;
}

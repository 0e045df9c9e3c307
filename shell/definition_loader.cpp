/*
 * Turns the text of a menu definition file into menu items, code sequences and key bindings. Lines
 * are read and cleaned, continuation lines are joined to their statement, and the statements go
 * one by one through a parser that remembers the current menu level and the letters already taken.
 * Order therefore matters: a menu title and an Alt key binding compete for the same letter, and
 * the earlier one wins. Errors go to the caller's error file and most leave the rest of the load
 * running; the binding table is checked once at the end.
 */
#include "shell/definition_loader.h"

#include <filesystem>
#include <span>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/api/file.h"
#include "textlib/char_class.h"
#include "textlib/code_catalogue.h"
#include "textlib/line_break.h"
#include "textlib/string_transforms.h"
#include "textlib/text_file_stream.h"

namespace {

// Lines longer than this lose their tail when TABs are expanded.
constexpr int kExpandedLineLimit = 2010;
constexpr std::size_t kReadBufferSize = 4096;
// A file whose first line begins with these bytes of the special-text header line holds code characters in
// text order; the header line itself is skipped.
constexpr std::size_t kHeaderPrefixLength = 15;

unsigned char Byte(char c) {
    // A plain char may be signed, where 0xB5 is -75; without the cast the tests against 0x80 would
    // miss the lead bytes.
    return static_cast<unsigned char>(c);
}

char UpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool IsAsciiLetter(char c) {
    const char upper = UpperAscii(c);
    return upper >= 'A' && upper <= 'Z';
}

// The start of the next character: two bytes for a lead byte with a partner, else one.
std::size_t NextChar(std::string_view text, std::size_t i) {
    return Byte(text[i]) >= 0x80 && i + 1 < text.size() ? i + 2 : i + 1;
}

std::size_t SkipBlanks(std::string_view text, std::size_t i) {
    while (i < text.size() && IsBlank(Byte(text[i]))) {
        ++i;
    }
    return i;
}

// The first single-byte character c at or after `from`, stepping whole double-byte characters.
std::size_t FindChar(std::string_view text, std::size_t from, char c) {
    for (std::size_t i = from; i < text.size(); i = NextChar(text, i)) {
        if (text[i] == c) {
            return i;
        }
    }
    return std::string_view::npos;
}

// The first two-character marker ("@:", "#:") at or after `from`, at character starts.
std::size_t FindMarker(std::string_view text, std::size_t from, std::string_view marker) {
    for (std::size_t i = from; i + 1 < text.size(); i = NextChar(text, i)) {
        if (text[i] == marker[0] && text[i + 1] == marker[1]) {
            return i;
        }
    }
    return std::string_view::npos;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (UpperAscii(text[i]) != UpperAscii(prefix[i])) {
            return false;
        }
    }
    return true;
}

std::string Trimmed(std::string_view text) {
    std::string trimmed(text);
    // The return value is the index where the text begins, so the leading blanks still have to be
    // erased here.
    const std::size_t first = TrimBlanks(trimmed);
    trimmed.erase(0, first);
    return trimmed;
}

// Squeezes a title or item text: trimmed, code characters, rules, control bytes, blanks and fillers removed,
// full-width ASCII made ASCII.
std::string CleanTitle(std::string_view text) {
    std::string title = Trimmed(text);
    StripCodesAndBlanks(title);
    RemoveCodesAndRules(title, BlankHandling::Remove);
    return title;
}

struct SourceLine {
    int number = 0;
    std::string text;
};

// Reads and cleans every non-empty line. Lines are numbered from 1, a skipped header line included.
std::vector<SourceLine> ReadDefinitionLines(File& file) {
    TextFileStream reader(kReadBufferSize, file);
    const std::string_view header = theCodeCatalogue[0].name.substr(0, kHeaderPrefixLength);
    std::vector<SourceLine> lines;
    // Holds until the first line proves otherwise. It picks the double-byte rule for reading and
    // decides whether each line is converted to text order; the first line itself is read before
    // the answer is known.
    bool catalogOrder = true;
    std::string line;
    for (int number = 1;; ++number) {
        try {
            if (reader.ReadLine(line, catalogOrder ? DoubleByteRule::On : DoubleByteRule::Off) ==
                LineEnd::EndOfText) {
                break;
            }
        } catch (const FileError&) {
            break;  // a read the system refuses ends the file there; what was read stays
        }
        if (number == 1 && line.starts_with(header)) {
            catalogOrder = false;
            continue;
        }
        ExpandTabs(line, kExpandedLineLimit, 0);
        CleanImportedText(line);
        if (catalogOrder) {
            // The conversion works in place and returns the resulting length, so the string is cut
            // to it.
            line.resize(static_cast<std::size_t>(LineToTextOrder(std::span<char>(line))));
        }
        std::string text = Trimmed(line);
        if (!text.empty()) {
            lines.push_back({number, std::move(text)});
        }
    }
    return lines;
}

// Whether a line continues the statement before it.
bool IsContinuation(std::string_view line) {
    return line.starts_with('[') || line.starts_with('"') || line.starts_with("#:") || line.starts_with("@:");
}

// Parses statements one by one into the targets, keeping the menu level and the hot-letter tables.
class DefinitionParser {
public:
    DefinitionParser(const DefinitionTargets& targets, DefinitionErrorFile& errors)
        : m_targets(targets), m_errors(errors) {}

    void ParseStatement(int line, std::string_view statement);
    void CheckBindings();

private:
    // Selects the table a letter marked with "&" is checked against: m_altLetters for the title of
    // a menu, m_topLetters for entries directly in it, m_subLetters for entries of a submenu.
    enum class HotScope { TopTitle, TopMenu, SubMenu };

    void Report(int line, std::string_view message) { m_errors.WriteDefinitionError(line, message); }
    void ParseMenu(int line, std::string_view title);
    void ParseSubMenu(int line, std::string_view title);
    void ParseSplitter();
    void ParseDef(int line, std::string_view text);
    void MakeItem(int line, std::string_view rest, const CommandDef* single, const CodeSequence* sequence,
                  std::uint16_t flags, const KeySequence* shortcutKeys);
    void ApplyHotLetter(std::string& text, HotScope scope, int line);

    DefinitionTargets m_targets;
    DefinitionErrorFile& m_errors;
    // -1 outside any menu, 1 inside a menu, 2 inside a submenu. The value is also written as the
    // level of splitters and items.
    int m_level = -1;
    // Lasts for the whole file, because menu titles and Alt key bindings share these letters; the
    // two tables below start anew with each menu and each submenu.
    AltLetterTable m_altLetters{};
    std::array<std::uint8_t, 26> m_topLetters{};
    std::array<std::uint8_t, 26> m_subLetters{};
};

// The blank in "def ", "Menu " and "SubMenu " is part of the match. The statement is trimmed
// first, so a bare "Menu" matches nothing, and a statement that matches nothing is passed over
// without an error.
void DefinitionParser::ParseStatement(int line, std::string_view text) {
    const std::string statement = Trimmed(text);
    const std::string_view s = statement;
    if (StartsWithIgnoringCase(s, "def ")) {
        ParseDef(line, s.substr(4));
    } else if (StartsWithIgnoringCase(s, "Splitter")) {
        ParseSplitter();
    } else if (StartsWithIgnoringCase(s, "Menu ")) {
        ParseMenu(line, s.substr(5));
    } else if (StartsWithIgnoringCase(s, "SubMenu ")) {
        ParseSubMenu(line, s.substr(8));
    } else if (StartsWithIgnoringCase(s, "EndSubMenu") || StartsWithIgnoringCase(s, "SubMenuEnd")) {
        // A stray submenu end outside any menu must not open a menu level without a title.
        if (m_level >= 1) {
            m_level = 1;
        }
    } else if (StartsWithIgnoringCase(s, "EndMenu") || StartsWithIgnoringCase(s, "MenuEnd")) {
        m_level = -1;
    }
}

// Leaves at most one "&" in the text, the first, and only when an ASCII letter follows it.
// "&File&s" becomes "&Files" and takes F, index 5; "&1" becomes "1" and takes no letter.
void DefinitionParser::ApplyHotLetter(std::string& text, HotScope scope, int line) {
    const std::size_t amp = FindChar(text, 0, '&');
    if (amp == std::string::npos) {
        return;
    }
    std::string kept = text.substr(0, amp + 1);
    for (std::size_t i = amp + 1; i < text.size();) {
        const std::size_t next = NextChar(text, i);
        if (text[i] != '&') {
            kept.append(text, i, next - i);
        }
        i = next;
    }
    text = std::move(kept);
    if (amp + 1 >= text.size() || !IsAsciiLetter(text[amp + 1])) {
        text.erase(amp, 1);
        return;
    }
    const auto letter = static_cast<std::size_t>(UpperAscii(text[amp + 1]) - 'A');
    switch (scope) {
        case HotScope::TopTitle:
            // The letter may have been taken by an earlier title or by an Alt key binding. Either
            // way the title stays and loses only its mark.
            if (m_altLetters[letter] != ALT_LETTER_FREE) {
                text.erase(amp, 1);
                Report(line, kErrHotLetterUsed);
            } else {
                m_altLetters[letter] = ALT_LETTER_MENU;
            }
            break;
        case HotScope::TopMenu:
        case HotScope::SubMenu: {
            std::array<std::uint8_t, 26>& used = scope == HotScope::TopMenu ? m_topLetters : m_subLetters;
            // Unlike in a title, the mark stays in the text when the letter is already used; only
            // the error is reported.
            if (used[letter] != 0) {
                Report(line, kErrHotLetterUsed);
            } else {
                used[letter] = 1;
            }
            break;
        }
    }
}

void DefinitionParser::ParseMenu(int line, std::string_view rest) {
    std::string title = CleanTitle(rest);
    // Returns before the level changes, so an untitled Menu statement neither opens a menu nor
    // closes the current one.
    if (title.empty()) {
        Report(line, kErrNoMenuName);
        return;
    }
    m_topLetters.fill(0);
    ApplyHotLetter(title, HotScope::TopTitle, line);
    MenuItem& item = m_targets.menuItems.AddItem();
    item.level = MenuItem::TOP_MENU;
    item.text = std::move(title);
    m_level = 1;
}

void DefinitionParser::ParseSubMenu(int line, std::string_view rest) {
    // Level 2 passes too, so a SubMenu statement inside a submenu starts the next one beside it
    // without an end statement between them; there is no deeper nesting.
    if (m_level < 1) {
        Report(line, kErrSubMenuOutsideMenu);
        return;
    }
    std::string title = CleanTitle(rest);
    if (title.empty()) {
        Report(line, kErrNoMenuName);
        return;
    }
    // The title is itself an entry of the enclosing menu, so its letter counts there; the table
    // for the submenu's own entries is emptied only afterwards.
    ApplyHotLetter(title, HotScope::TopMenu, line);
    MenuItem& item = m_targets.menuItems.AddItem();
    item.level = MenuItem::MENU_ITEM;
    item.text = std::move(title);
    m_subLetters.fill(0);
    m_level = 2;
}

void DefinitionParser::ParseSplitter() {
    if (m_level < 1) {
        return;
    }
    // Only the level is set; the item gets no text, flags or codes here.
    MenuItem& item = m_targets.menuItems.AddItem();
    item.level = static_cast<std::uint8_t>(m_level);
}

// Takes the text after "def ": an optional key part, "=", then commands in brackets and quoted
// texts in any mix, then the optional "@:" item text and "#:" help. An error in the key part does
// not end the statement as long as its end is found, so inside a menu the item can still be made,
// just without a shortcut.
void DefinitionParser::ParseDef(int line, std::string_view s) {
    std::size_t pos = SkipBlanks(s, 0);
    KeySequence keys{};
    bool keysValid = false;
    // A statement that begins with "=" has no key part and can only yield a menu item.
    if (pos < s.size() && s[pos] != '=') {
        const KeyPart part = ParseKeyPart(s.substr(pos), m_altLetters);
        switch (part.status) {
            case KeyPart::Status::Bound:
                keys = part.keys;
                keysValid = true;
                pos += part.end;
                break;
            case KeyPart::Status::MenuConflict:
                Report(line, kErrKeyUsedByMenu);
                pos += part.end;
                break;
            case KeyPart::Status::Failed: {
                Report(line, kErrUnknownKeyName);
                // keyTextBegin counts from the start of the key part, so pos is added. Without an
                // end there is no "=" to go on from, and the return avoids a second error for the
                // same statement.
                const std::size_t end = FindKeyTextEnd(s, pos + part.keyTextBegin);
                if (end == std::string_view::npos) {
                    return;
                }
                pos = end;
                break;
            }
        }
    }
    pos = SkipBlanks(s, pos);
    if (pos >= s.size() || s[pos] != '=') {
        Report(line, kErrNoEqualSign);
        return;
    }
    pos = SkipBlanks(s, pos + 1);

    CodeSequenceBuilder builder;
    // Starts with both windows allowed; a command that lacks one takes it away for the whole
    // sequence, so what is left fits each command. CMD_TOGGLE works the other way and is added by
    // any command that has it.
    std::uint16_t flags = CMD_TEXT_WINDOW | CMD_PAGE_WINDOW;
    const CommandDef* firstCommand = nullptr;
    bool firstElementSeen = false;
    int commandCount = 0;
    while (builder.HasRoom()) {
        pos = SkipBlanks(s, pos);
        if (pos >= s.size()) {
            break;
        }
        const char c = s[pos];
        if (c == '[') {
            const std::optional<FunctionPart> function = ParseFunctionPart(s.substr(pos + 1));
            if (!function) {
                // Ends the sequence but not the statement: whatever was gathered before the bad
                // command is still stored and bound.
                Report(line, kErrUnknownCommand);
                break;
            }
            const CommandDef* command = function->command;
            builder.AppendCommand(command->code);
            if ((command->flags & CMD_TEXT_WINDOW) == 0) {
                flags &= static_cast<std::uint16_t>(~CMD_TEXT_WINDOW);
            }
            if ((command->flags & CMD_PAGE_WINDOW) == 0) {
                flags &= static_cast<std::uint16_t>(~CMD_PAGE_WINDOW);
            }
            if ((command->flags & CMD_TOGGLE) != 0) {
                flags |= CMD_TOGGLE;
            }
            // Stays null when a text comes first. So [X]"ab" has X as its single command further
            // down, while "ab"[X] has none.
            if (!firstElementSeen) {
                firstCommand = command;
            }
            firstElementSeen = true;
            ++commandCount;
            // The function's end counts from behind the opening bracket. For "[ab]" at position 10
            // it is 3, and pos moves to 14, just past the closing bracket.
            pos += 1 + function->end;
        } else if (c == '"' || c == '\'') {
            // Only the same kind of quote closes the text, so "it's" in double quotes is one text.
            const std::size_t close = FindChar(s, pos + 1, c);
            if (close == std::string_view::npos) {
                Report(line, kErrUnmatchedQuote);
                break;
            }
            const std::string_view text = s.substr(pos + 1, close - pos - 1);
            if (!text.empty()) {
                // A text that would take the sequence past its limit is left out.
                builder.AppendText(text, c);
                firstElementSeen = true;
            }
            pos = close + 1;
        } else {
            break;
        }
    }
    // The one command whose label and help can stand in for a missing item text or help; with two
    // or more commands there is no such choice.
    const CommandDef* single = commandCount == 1 ? firstCommand : nullptr;
    if (builder.IsEmpty()) {
        return;
    }
    // The menu item keeps this pointer to the stored copy, so the sequence list must not be
    // emptied while items that use it remain.
    const CodeSequence* sequence = m_targets.codeSequences.AddCopy(builder.Bytes());
    bool bound = false;
    if (keysValid) {
        bound = m_targets.keyBindings.Insert(keys, sequence);
        // The earlier binding keeps the keys. bound stays false, so the menu item below does not
        // show a shortcut that belongs to another sequence.
        if (!bound) {
            Report(line, kErrDuplicateKey);
        }
    }
    if (m_level >= 1) {
        // Only a sequence of size 2 keeps CMD_TOGGLE; a longer one loses it even if one of its
        // commands is a toggle.
        if (builder.Size() != 2) {
            flags &= static_cast<std::uint16_t>(~CMD_TOGGLE);
        }
        MakeItem(line, s.substr(pos), single, sequence, flags, bound ? &keys : nullptr);
    }
}

// Builds the item from rest, the text behind the sequence. A missing "@:" text is replaced by the
// single command's label, a missing "#:" text by its help, or by its label when it has none.
void DefinitionParser::MakeItem(int line, std::string_view rest, const CommandDef* single,
                                const CodeSequence* sequence, std::uint16_t flags,
                                const KeySequence* shortcutKeys) {
    std::optional<std::string> itemText;
    std::optional<std::string> help;
    const std::size_t itemAt = FindMarker(rest, 0, "@:");
    // With an item text present, only a "#:" behind it counts. In "@:Open#:Opens a file" the
    // markers are at 0 and 6, the item text is the 4 bytes from 2, and the help begins at 8.
    const std::size_t helpAt = FindMarker(rest, itemAt == std::string_view::npos ? 0 : itemAt + 2, "#:");
    if (itemAt != std::string_view::npos) {
        const std::size_t itemEnd = helpAt == std::string_view::npos ? rest.size() : helpAt;
        std::string text = CleanTitle(rest.substr(itemAt + 2, itemEnd - itemAt - 2));
        ApplyHotLetter(text, m_level == 1 ? HotScope::TopMenu : HotScope::SubMenu, line);
        // Tested after the hot letter step, because a text of just "&" becomes empty only there.
        if (!text.empty()) {
            itemText = std::move(text);
        }
    }
    if (helpAt != std::string_view::npos) {
        std::string text = Trimmed(rest.substr(helpAt + 2));
        if (!text.empty()) {
            help = std::move(text);
        }
    }
    // Only the menu item is given up; a key binding made from the same statement is already in the
    // table and stays.
    if (!itemText && single == nullptr) {
        Report(line, kErrNoMenuName);
        return;
    }
    std::string shortcut;
    if (shortcutKeys != nullptr) {
        // The tab separates the item's name from its shortcut inside the one text.
        shortcut = std::string("\t").append(FormatKeySequence(*shortcutKeys));
    }
    std::string text;
    if (itemText) {
        text = std::move(*itemText);
        // The first "*" stands for the command's label: with the label Open, "*(&O)" becomes
        // "Open(&O)". Without a single command the star stays as it is.
        const std::size_t star = single != nullptr ? FindChar(text, 0, '*') : std::string::npos;
        if (star != std::string::npos) {
            text.replace(star, 1, single->label);
        }
    } else {
        text = single->label;
    }
    text += shortcut;
    if (!help && single != nullptr) {
        help = single->help != nullptr ? single->help : single->label;
    }
    MenuItem& item = m_targets.menuItems.AddItem();
    item.level = static_cast<std::uint8_t>(m_level);
    item.flags = flags;
    item.help = std::move(help);
    item.text = std::move(text);
    item.codes = sequence;
}

// Checks the finished table as a whole, hence line number 0, and reports at most one error.
void DefinitionParser::CheckBindings() {
    const KeyBindingTable& bindings = m_targets.keyBindings;
    if (bindings.GetCount() < kMinimumBindings) {
        Report(0, kErrTooFewBindings);
        return;
    }
    for (int i = 1; i < bindings.GetCount(); ++i) {
        // Each binding must sort strictly after its neighbour, so equal keys count as an order
        // error too.
        if (KeyBindingTable::CompareKeys(bindings.GetAt(i - 1)->keys, bindings.GetAt(i)->keys) >= 0) {
            Report(0, kErrBindingOrder);
            return;
        }
    }
}

}  // namespace

DefinitionTargets TheDefinitionLists() {
    return {theMenuItems(), theCodeSequences(), theKeyBindings()};
}

// Finds the blank or "=" that ends a key name. Of two equal signs in a row the first belongs to
// the key: in "C-==[X]", searched from 2, the end is 3, so the key is "=" and the second sign
// divides it from the sequence.
std::size_t FindKeyTextEnd(std::string_view text, std::size_t begin) {
    for (std::size_t i = begin; i < text.size(); i = NextChar(text, i)) {
        if (IsBlank(Byte(text[i]))) {
            return i;
        }
        if (text[i] == '=') {
            return i + 1 < text.size() && text[i + 1] == '=' ? i + 1 : i;
        }
    }
    return std::string_view::npos;
}

// Reads up to three of the letters C, A and S in any order or case, which count as modifiers only
// if "-" follows. "CS-F5" gives Ctrl and Shift with the key text at 3; "A" alone has no dash, so
// the scan starts over at 0 and takes A as the key.
KeyPart ParseKeyPart(std::string_view text, AltLetterTable& altLetters) {
    KeyPart part;
    std::uint32_t modifiers = 0;
    std::size_t letters = 0;
    std::uint32_t found = 0;
    while (letters < 3 && letters < text.size()) {
        const char c = UpperAscii(text[letters]);
        if (c == 'C') {
            found |= kKeyCtrl;
        } else if (c == 'A') {
            found |= kKeyAlt;
        } else if (c == 'S') {
            found |= kKeyShift;
        } else {
            break;
        }
        ++letters;
    }
    std::size_t pos = 0;
    if (letters > 0 && letters < text.size() && text[letters] == '-') {
        modifiers = found;
        pos = letters + 1;
    }
    pos = SkipBlanks(text, pos);
    // Set before the first early return, because ParseDef searches from here for the end of a key
    // text that failed.
    part.keyTextBegin = pos;
    const std::size_t end = FindKeyTextEnd(text, pos);
    if (end == std::string_view::npos || end == pos) {
        return part;
    }
    const std::string_view keyText = text.substr(pos, end - pos);
    // The whole text is tried as one key name first. Only with a modifier is it then split into
    // single characters, each bound with the same modifiers: "C-KB", where KB is no key name,
    // becomes Ctrl+K, Ctrl+B.
    if (const std::uint32_t value = KeyNameToValue(keyText); value != 0) {
        part.keys[0] = value | modifiers;
    } else if (modifiers != 0 && keyText.size() <= part.keys.size()) {
        for (std::size_t i = 0; i < keyText.size(); ++i) {
            const std::uint32_t key = KeyNameToValue(keyText.substr(i, 1));
            if (key == 0) {
                // Keys stored so far stay in part, so a caller may use them only when the status
                // is Bound.
                return part;
            }
            part.keys[i] = key | modifiers;
        }
    } else {
        return part;
    }
    // Set before the conflict test, so that ParseDef can step over the key part after a menu
    // conflict as well.
    part.end = end;
    part.status = KeyPart::Status::Bound;
    const auto virtualKey = static_cast<char>(part.keys[0] & 0xFF);
    // The low byte alone is not enough, since another key may carry the same value; the key must
    // also equal what the letter's own name gives.
    const bool letterKey = IsAsciiLetter(virtualKey) && virtualKey == UpperAscii(virtualKey) &&
                           (part.keys[0] & kKeyNameMask) == KeyNameToValue(std::string_view(&virtualKey, 1));
    // Exactly Alt, so Ctrl+Alt or Shift+Alt with the same letter takes nothing. Only the first key
    // of a sequence is looked at.
    if (modifiers == kKeyAlt && letterKey) {
        std::uint8_t& use = altLetters[static_cast<std::size_t>(virtualKey - 'A')];
        if (use == ALT_LETTER_MENU) {
            part.status = KeyPart::Status::MenuConflict;
        } else {
            // From now on a menu title that marks this letter loses its mark.
            use = ALT_LETTER_BINDING;
        }
    }
    return part;
}

// Takes the text behind "[" and drops blanks before the lookup, so "[Save As]" is searched as
// SaveAs. A missing "]" and an unknown name both give nothing, and the caller reports them alike.
std::optional<FunctionPart> ParseFunctionPart(std::string_view text) {
    std::string name;
    for (std::size_t i = 0; i < text.size();) {
        // Steps by whole characters, because 0x5D, the code of "]", can also be the second byte of
        // a GBK character.
        const std::size_t next = NextChar(text, i);
        if (text[i] == ']') {
            const CommandDef* command = FindCommandByName(name);
            if (command == nullptr) {
                return std::nullopt;
            }
            return FunctionPart{i + 1, command};
        }
        if (!IsBlank(Byte(text[i]))) {
            name.append(text, i, next - i);
        }
        i = next;
    }
    return std::nullopt;
}

void LoadMenuDefinition(File& file, const DefinitionTargets& targets, DefinitionErrorFile& errors) {
    std::vector<SourceLine> lines = ReadDefinitionLines(file);
    DefinitionParser parser(targets, errors);
    for (std::size_t i = 0; i < lines.size();) {
        std::string statement = std::move(lines[i].text);
        const int number = lines[i].number;
        for (++i; i < lines.size() && IsContinuation(lines[i].text); ++i) {
            statement += lines[i].text;
        }
        parser.ParseStatement(number, statement);
    }
    parser.CheckBindings();
}

void LoadMenuDefinition(const std::string& path, const DefinitionTargets& targets,
                        DefinitionErrorFile& errors) {
    std::unique_ptr<DiskFile> file;
    try {
        file = std::make_unique<DiskFile>(path, FileMode::Read);
    } catch (const FileError&) {
        // Any failure to open the file is reported this way, not only a missing one.
        errors.WriteDefinitionError(0, kErrFileMissing);
        return;
    }
    LoadMenuDefinition(*file, targets, errors);
    file->Abort();
}

// Loads the user's copy if there is one and falls back to the shipped file when that copy yields
// neither an item nor a binding. The error count adds up over both loads, while the error file
// path is that of the last load that left one.
StartupDefinition LoadStartupMenuDefinition(const std::string& configFolder, const std::string& programFolder,
                                            const DefinitionErrorFile::Announce& announce) {
    const DefinitionTargets lists = TheDefinitionLists();
    StartupDefinition result;
    auto load = [&](const std::string& path) {
        DefinitionErrorFile errors(path, configFolder, announce);
        LoadMenuDefinition(path, lists, errors);
        // Comes before the path is read, because a failing Close empties it.
        errors.Close();
        result.errorCount += errors.ErrorCount();
        if (!errors.ErrorFilePath().empty()) {
            result.errorFilePath = errors.ErrorFilePath();
        }
    };
    if (!configFolder.empty()) {
        const std::string userCopy = (std::filesystem::path(configFolder) / kDefinitionFileName).string();
        std::error_code error;
        // With an error_code, a folder that cannot be examined counts as having no user copy
        // instead of throwing.
        if (std::filesystem::exists(userCopy, error)) {
            load(userCopy);
            if (lists.menuItems.GetCount() > 0 || lists.keyBindings.GetCount() > 0) {
                result.path = userCopy;
                return result;
            }
            lists.menuItems.RemoveAll();
            lists.keyBindings.RemoveAll();
            // Both other lists are empty at this point, but sequences can be left over, for
            // instance from a statement outside any menu whose key name was not recognised.
            lists.codeSequences.RemoveAll();
        }
    }
    const std::string shipped = (std::filesystem::path(programFolder) / kDefinitionFileName).string();
    // Loaded without a test for existence, so that a missing shipped file is announced as an
    // error; only result.path depends on the check below.
    load(shipped);
    std::error_code error;
    if (std::filesystem::is_regular_file(shipped, error)) {
        result.path = shipped;
    }
    return result;
}

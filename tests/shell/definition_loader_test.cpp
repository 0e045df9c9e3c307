/*
 * Checks how the text of a definition becomes menu items, key bindings, code sequences and error
 * messages. Most tests pass a small definition through LoadText or LoadBytes into a
 * LoadedDefinition, which holds the resulting lists, and compare readable dumps of them. Others
 * call the parsers for key and function names directly, or follow DefinitionErrorFile from the
 * first error to the file on disk. Small definitions also end with a report of too few bindings,
 * which StatementErrors takes off so that the cases show only errors of their statements.
 */
#include "shell/definition_loader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/api/gbk_codec.h"
#include "tests/shell/definition_test_support.h"

namespace {

using definition_test::LoadBytes;
using definition_test::LoadedDefinition;
using definition_test::LoadText;
using definition_test::ScratchFolder;

// Must equal the loader's message character for character, because it is compared as a whole.
const char kTooFew[] = "键第义行太少";

// The errors of a load without the report of too few bindings, which every small definition ends with.
std::vector<std::string> StatementErrors(const LoadedDefinition& loaded) {
    // Works on a copy, and removes the report only from the end of the list. The test for an empty
    // list guards back() for loads without errors.
    std::vector<std::string> errors = loaded.errors;
    if (!errors.empty() && errors.back() == kTooFew) {
        errors.pop_back();
    }
    return errors;
}

struct Case {
    const char* name;
    const char* text;      // the definition, one statement a line (UTF-8 here, GBK in the file)
    // One item a line: level, flags, text, help after # and codes after =. In "1 3 打开文件(&O)\\tF3
    // #打开一个已有的文件 =03" the level is 1, the flags are 3 and the tab before the shortcut is written
    // out as \t.
    const char* items;     // LoadedDefinition::DumpItems
    // Lines follow the sorted order of the table, not the order of the statements: C-== is defined
    // first in its case but dumped last.
    const char* bindings;  // LoadedDefinition::DumpBindings
    std::vector<std::string> errors;
};

// Where two statements clash, the earlier one wins. With C-K bound, C-KB is refused, and the other
// way round as well. A hot letter and an Alt binding share one set of letters: after A-FX, "Menu
// &File" becomes "File", while after "Menu &File" the binding A-FX is not made. AS-F stays free
// because only Alt without other modifiers opens a menu. An error in one statement does not end
// the load, and its line number counts from 1.
const std::vector<Case> kCases = {
    {"chord", "def C-KB = [Copy-blk]", "", "Ctrl+K,Ctrl+B =59\n", {}},
    {"item with key and label of its own",
     "Menu 文件(&F)\ndef F3 = [Load] @:打开文件(&O)",
     "0 3 文件(&F)\n1 3 打开文件(&O)\\tF3 #打开一个已有的文件 =03\n",
     "F3 =03\n",
     {}},
    {"star takes the label, no key no shortcut",
     "Menu &File\ndef = [Print] @:*(&P)",
     "0 3 &File\n1 3 打印(&P) #打印当前文件 =9D\n",
     "",
     {}},
    {"item without text takes label and shortcut, help from #:",
     "Menu &Edit\ndef C-Z = [UnDo] #:撤消",
     "0 3 &Edit\n1 3 撤消修改\\tC-Z #撤消 =66\n",
     "Ctrl+Z =66\n",
     {}},
    {"chord after its prefix is refused",
     "def C-K = [Dn]\ndef C-KB = [Up]",
     "",
     "Ctrl+K =10\n",
     {"第2行:键定义重复"}},
    {"prefix after its chord is refused",
     "def C-KB = [Up]\ndef C-K = [Dn]",
     "",
     "Ctrl+K,Ctrl+B =20\n",
     {"第2行:键定义重复"}},
    {"equal binding is refused", "def F5 = [Dn]\ndef F5 = [Up]", "", "F5 =10\n", {"第2行:键定义重复"}},
    {"Alt binding first: the menu loses its hot letter",
     "def A-FX = [Load]\nMenu &File\nEndMenu",
     "0 3 File\n",
     "Alt+F,Alt+X =03\n",
     {"第2行:菜单启动键已被使用"}},
    {"menu first: the Alt binding is not made",
     "Menu &File\nEndMenu\ndef A-FX = [Load]",
     "0 3 &File\n",
     "",
     {"第3行:所定义的键被激活菜单使用"}},
    {"a plain Alt+letter key name is checked against menu letters too",
     "Menu &File\nEndMenu\ndef A-F = [Load]\ndef A-F1 = [Help]\ndef AS-F = [Save]",
     "0 3 &File\n",
     "Alt+F1 =CG\nShift+Alt+F =BD\n",
     {"第3行:所定义的键被激活菜单使用"}},
    {"an Alt+letter key name marks its letter",
     "def A-E = [Load]\nMenu &Edit",
     "0 3 Edit\n",
     "Alt+E =03\n",
     {"第2行:菜单启动键已被使用"}},
    {"quoted texts are stored with count and pad",
     "def F5 = \"AB\" [Enter]\ndef F6 = 'xyz' \"\" [Dn]",
     "",
     "F5 ='AB' 15\nF6 ='xyz' 10\n",
     {}},
    {"continuation lines join the statement",
     "Menu &Table\ndef F7 =\n\n[Make-table]\n  @:*(&M)\n#:生成表格",
     "0 3 &Table\n1 3 自动生成表格(&M)\\tF7 #生成表格 =54\n",
     "F7 =54\n",
     {}},
    {"keywords ignore case, other statements are comments",
     "; a comment\nMENU &A\nDEF F2 = [Save]\nrem def F3 = [Load]\nendmenu",
     "0 3 &A\n1 3 保存文件\\tF2 #保存当前文件 =BD\n",
     "F2 =BD\n",
     {}},
    {"C-== binds Ctrl+=",
     "def C-== [Sum]\ndef - = [Up]\ndef C-- = [Dn]",
     "",
     "- =20\nCtrl+- =10\nCtrl+= =5A\n",
     {}},
    {"modifier letters in any case and order",
     "def sc-Home = [Blk-Def-Top]\ndef cas-X = [Dn]\ndef CASC-X = [Dn]",
     "",
     "Ctrl+Shift+Home =DC\nCtrl+Shift+Alt+X =10\n",
     {"第3行:不能识别的键名"}},
    {"unknown key names; the statement goes on without a key",
     "Menu &M\ndef Foo = [Dn] @:下(&D)\ndef C-KXYZW = [Up]\ndef enter = [Enter]\ndef F5",
     "0 3 &M\n1 3 下(&D) #↓ =10\n1 3 ↑ #↑ =20\n1 3 换行 #换行 =15\n",
     "",
     {"第2行:不能识别的键名", "第3行:不能识别的键名", "第4行:不能识别的键名", "第5行:不能识别的键名"}},
    {"missing equal sign drops the statement",
     "def F5 [Dn]\ndef F6 = [Up]",
     "",
     "F6 =20\n",
     {"第1行:没有等号"}},
    {"unknown command stops the list",
     "def F5 = [Dn] [Nowhere] [Up]\ndef F6 = [ Pg Up ]",
     "",
     "F5 =10\nF6 =50\n",
     {"第1行:不能识别的功能名"}},
    {"unmatched quote stops the list",
     "def F5 = [Dn] \"abc\ndef F6 = [Dn",
     "",
     "F5 =10\n",
     {"第1行:引号不匹配", "第2行:不能识别的功能名"}},
    {"menu titles need a name; submenus need a menu",
     "SubMenu 子(&S)\nMenu ━━\nMenu 　\nMenu &X\ndef = 'text only'\ndef = [Dn] [Up]",
     "0 3 &X\n",
     "",
     // a title of only a full-width blank is trimmed away with the blank after the keyword: a comment
     {"第1行:SubMenu不在Menu中", "第2行:菜单定义中没有菜单名", "第5行:菜单定义中没有菜单名",
      "第6行:菜单定义中没有菜单名"}},
    {"hot letters: one per menu level, later ampersands dropped",
     "Menu &Edit\ndef = [UnDo] @:&Undo\ndef = [ReDo] @:&u&ndo\nSubMenu &Blocks\ndef = [Copy-blk] @:&Copy\n"
     "def = [Move-blk] @:&copy\nEndSubMenu\ndef = [Cut-To-Clip] @:&Cut\ndef = [Del] @:&1 del",
     "0 3 &Edit\n1 3 &Undo #撤消上一次的修改 =66\n1 3 &undo #恢复上一次撤消的修改 =76\n1 3 &Blocks\n"
     "2 3 &Copy #把当前块插入式复制到光标处 =59\n2 3 &copy #把当前块移动到光标处 =69\n"
     "1 3 &Cut #把当前块剪切到剪贴板 =17\n1 3 1del #删除光标处的字符或当前定义的块 =55\n",
     "",
     {"第3行:菜单启动键已被使用", "第6行:菜单启动键已被使用"}},
    {"titles are squeezed: blanks, rules and codes go, full-width ASCII becomes ASCII",
     "Menu  文 件 （&F） ┃",
     "0 3 文件(&F)\n",
     "",
     {}},
    {"item flags follow the window flags and the single toggle",
     "Menu &V\ndef = [Code-tog]\ndef = [Code-tog] [Dn] @:x\ndef = [Splitter] [Draw-Table] @:both\n"
     "def = 'x' [Ins-tog] @:x\ndef = [Dn] [Up]",
     "0 3 &V\n1 5 显示控制码 #^8是否在文本编辑窗口中显示打印控制码 =71\n1 1 x =71 10\n"
     "1 0 both =92 FF\n1 3 x ='x' 25\n",
     "",
     {"第6行:菜单定义中没有菜单名"}},
    {"separators only inside menus",
     "Splitter\nMenu &A\nSplitter\nSubMenu &B\nSplitter\nEndMenu\nSplitter",
     "0 3 &A\n1 3 (separator)\n1 3 &B\n2 3 (separator)\n",
     "",
     {}},
    {"a stray submenu end outside menus opens no menu level",
     "EndSubMenu\ndef F2 = [Save]\nMenu &A\nEndMenu\nSubMenuEnd\ndef F3 = [Load]",
     "0 3 &A\n",
     "F2 =BD\nF3 =03\n",
     {}},
    {"a new menu ends one that was not closed",
     "Menu &A\nSubMenu &S\nMenu &B\ndef = [Dn] @:&S",
     "0 3 &A\n1 3 &S\n0 3 &B\n1 3 &S #↓ =10\n",
     "",
     {}},
};

TEST(DefinitionLoader, StatementsAndTheirErrors) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // A new object for each case, so that bindings and hot letters taken in one case cannot
        // clash with the next.
        LoadedDefinition loaded;
        LoadText(loaded, c.text);
        EXPECT_EQ(loaded.DumpItems(), c.items);
        EXPECT_EQ(loaded.DumpBindings(), c.bindings);
        EXPECT_EQ(StatementErrors(loaded), c.errors);
    }
}

TEST(DefinitionLoader, ChordLookupAfterLoading) {
    LoadedDefinition loaded;
    LoadText(loaded, "def C-KB = [Copy-blk]\ndef C-KV = [Move-blk]\ndef C-KK = [Blk-end]\ndef F1 = [Help]");
    const std::uint32_t ctrl = kKeyCtrl;
    // The table remembers the pending key between calls, so the order of the two lookups matters.
    // Ctrl+K gives 3 and stays pending; Ctrl+B then completes C-KB, gives 0 and brings the
    // sequence.
    KeyLookup lookup = loaded.bindings.LookupKey(ctrl | KeyNameToValue("K"));
    EXPECT_EQ(lookup.result, 3);
    EXPECT_EQ(loaded.bindings.FormatPendingKeys(), "Ctrl+K");
    lookup = loaded.bindings.LookupKey(ctrl | KeyNameToValue("B"));
    EXPECT_EQ(lookup.result, 0);
    EXPECT_EQ(definition_test::DumpSequence(lookup.sequence), "59");
}

TEST(DefinitionLoader, TooFewBindingsStillLoadsTheMenus) {
    LoadedDefinition loaded;
    LoadText(loaded, "Menu &File\ndef = [Load]\ndef = [Save]\nEndMenu");
    // The menu title counts as an item too: one title and two commands make 3.
    EXPECT_EQ(loaded.items.GetCount(), 3);
    EXPECT_EQ(loaded.errors, std::vector<std::string>{kTooFew});
}

TEST(DefinitionLoader, HundredBindingsAreEnough) {
    std::string text;
    // Builds 100 different keys, four prefixes with 25 names each. Remainders 0 to 11 give F1 to
    // F12, and 12 to 24 give the letters A to M. For i = 37 the prefix is keys[1], "A-", and the
    // remainder 12 gives "A-A". A repeated key would be refused and the count would fall short.
    for (int i = 0; i < 100; ++i) {
        const char* keys[] = {"C-", "A-", "S-", "CS-"};
        const std::string key =
            std::string(keys[i / 25]) +
            (i % 25 < 12 ? "F" + std::to_string(i % 25 + 1) : std::string(1, char('A' + i % 25 - 12)));
        text += "def " + key + " = [Dn]\n";
    }
    LoadedDefinition loaded;
    LoadText(loaded, text);
    EXPECT_EQ(loaded.bindings.GetCount(), 100);
    EXPECT_TRUE(loaded.errors.empty()) << loaded.errors.front();
}

TEST(DefinitionLoader, HeaderLineSwitchesToTextOrderAndCountsAsALine) {
    // A catalogue-order code character [0x85][0xC1] is read as the text-order [0xC1][0x25] without the
    // header; behind the header it is taken as it stands.
    const std::string code = "\x85\xc1";
    // F5 is bound twice on purpose: the line number in the duplicate error shows whether the
    // header was counted.
    const std::string body = "def F5 = \"" + code + "\"\r\ndef F5 = [Dn]\r\n";
    LoadedDefinition plain;
    LoadBytes(plain, body);
    // Two sequences although the second binding is refused: a sequence stays in the list even when
    // its key is turned down.
    ASSERT_EQ(plain.sequences.GetCount(), 2);
    const std::vector<SequenceElement> converted = plain.sequences.GetAt(0)->Decode();
    ASSERT_EQ(converted.size(), 1u);
    EXPECT_EQ(converted[0].text, "\xc1\x25");
    EXPECT_EQ(StatementErrors(plain), std::vector<std::string>{"第2行:键定义重复"});

    LoadedDefinition special;
    // Only the header goes through Utf8ToGbk. The body already holds raw GBK bytes, which are not
    // valid UTF-8, and is appended afterwards.
    LoadBytes(special, Utf8ToGbk("\t\t#Warning:ZOLT98专用文本,请勿随意修改! Don't Modify.") + "\r\n" + body);
    ASSERT_EQ(special.sequences.GetCount(), 2);
    EXPECT_EQ(special.sequences.GetAt(0)->Decode()[0].text, code);
    EXPECT_EQ(StatementErrors(special), std::vector<std::string>{"第3行:键定义重复"});
}

TEST(DefinitionLoader, LinesAreCleanedBeforeParsing) {
    // TABs are blanks, control bytes vanish, the full-width blank is two blanks, a lone LF file reads by
    // line.
    LoadedDefinition loaded;
    // The literal is split before F6 because a hex escape takes in every hex digit that follows,
    // so the F would become part of \xa1.
    LoadBytes(loaded,
              "\tdef\tF5\t=\t[Dn]\x01\r\ndef\xa1\xa1"
              "F6 = [Up]\r\n");
    EXPECT_EQ(loaded.DumpBindings(), "F5 =10\nF6 =20\n");
    LoadedDefinition unix;
    LoadBytes(unix, "def F5 = [Dn]\ndef F6 = [Up]\n");
    EXPECT_EQ(unix.DumpBindings(), "F5 =10\nF6 =20\n");
}

TEST(DefinitionLoader, SequenceLimit) {
    // Texts that would pass the limit are left out silently; the commands after them are still taken.
    const std::string big(1000, 'x');
    LoadedDefinition loaded;
    // A text takes 4 bytes more than its characters. The first one fits with 1004 bytes, while the
    // second would bring the sequence to 2008 and is dropped.
    LoadText(loaded, "def F5 =\n\"" + big + "\"\n\"" + big + "\"\n[Dn] \"ab\"");
    ASSERT_EQ(loaded.sequences.GetCount(), 1);
    const CodeSequence* sequence = loaded.sequences.GetAt(0);
    // The sum is the first text with 4 + 1000, then 2 for [Dn], then 4 + 2 for "ab".
    EXPECT_EQ(sequence->Elements().size(), 4 + 1000 + 2 + 6u);
    // The dump of the long text is 1002 characters with its two quotes, so the rest starts right
    // behind it.
    EXPECT_EQ(definition_test::DumpSequence(sequence).substr(1002), " 10 'ab'");
    EXPECT_EQ(StatementErrors(loaded), std::vector<std::string>{});

    // Commands are collected while the sequence holds fewer than the limit.
    std::string many = "def F6 =";
    // Each command takes two bytes, so the loop offers twice as much as fits. The surplus is cut
    // off exactly at the limit.
    for (std::size_t i = 0; i < kMaxSequenceBytes; ++i) {
        many += "\n[Dn]";
    }
    LoadedDefinition full;
    LoadText(full, many);
    EXPECT_EQ(full.sequences.GetAt(0)->Elements().size(), kMaxSequenceBytes);
}

TEST(DefinitionKeyPart, ParsesKeyTexts) {
    struct KeyCase {
        const char* text;
        KeyPart::Status status;
        std::string keys;  // names, "," between keys
        // Index just behind the last character of the key text, not that of the equal sign: 4 for
        // "C-KB = x", where a blank stands. In "C-==[x]" the first = is the key itself, so the end
        // is 3.
        std::size_t end;
    };
    // The modifiers apply to each key behind the dash, and a sequence has room for four keys:
    // A-1234 fills it and C-12345 fails.
    const std::vector<KeyCase> cases = {
        {"C-KB = x", KeyPart::Status::Bound, "Ctrl+K,Ctrl+B", 4},
        {"F12 = x", KeyPart::Status::Bound, "F12", 3},
        {"C- K =", KeyPart::Status::Bound, "Ctrl+K", 4},
        {"C-==[x]", KeyPart::Status::Bound, "Ctrl+=", 3},
        {"S-Tab=[x]", KeyPart::Status::Bound, "Shift+Tab", 5},
        {"A-1234 =", KeyPart::Status::Bound, "Alt+1,Alt+2,Alt+3,Alt+4", 6},
        {"k =", KeyPart::Status::Bound, "K", 1},
        {"C-12345 =", KeyPart::Status::Failed, "", 0},
        {"KB =", KeyPart::Status::Failed, "", 0},  // several keys need a modifier prefix
        {"C-", KeyPart::Status::Failed, "", 0},
        {"C-=", KeyPart::Status::Failed, "", 0},  // empty key text
        {"X-F1 =", KeyPart::Status::Failed, "", 0},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh letter table for each row, since parsing an Alt+letter key marks its letter in
        // the table.
        AltLetterTable alt{};
        const KeyPart part = ParseKeyPart(c.text, alt);
        EXPECT_EQ(part.status, c.status);
        std::string names;
        for (std::uint32_t key : part.keys) {
            // Slots behind the last key are 0 and have no name.
            if (key != 0) {
                names += (names.empty() ? "" : ",") + KeyValueToName(key);
            }
        }
        EXPECT_EQ(names, c.keys);
        // A failed parse is judged by its status and its empty keys only.
        if (c.status == KeyPart::Status::Bound) {
            EXPECT_EQ(part.end, c.end);
        }
    }
    // From here one table serves several calls, to show what parsing leaves in it and how it
    // reacts to a letter that a menu holds.
    AltLetterTable alt{};
    EXPECT_EQ(ParseKeyPart("A-Q =", alt).status, KeyPart::Status::Bound);
    EXPECT_EQ(alt['Q' - 'A'], ALT_LETTER_BINDING);
    // Marks W as a menu's hot letter by hand. The lower-case "a-w" must still run into it.
    alt['W' - 'A'] = ALT_LETTER_MENU;
    EXPECT_EQ(ParseKeyPart("a-w =", alt).status, KeyPart::Status::MenuConflict);
    EXPECT_EQ(ParseKeyPart("CA-W =", alt).status, KeyPart::Status::Bound);  // not Alt alone

    EXPECT_EQ(FindKeyTextEnd("F1=x", 0), 2u);
    // The character at the start belongs to the key even when it is an equal sign, so the search
    // begins behind it and finds index 1.
    EXPECT_EQ(FindKeyTextEnd("===", 0), 1u);
    EXPECT_EQ(FindKeyTextEnd("F1", 0), std::string_view::npos);

    // The argument starts behind the opening bracket. Case and blanks do not count, and the end is
    // the index behind the closing bracket: that bracket stands at 14, so 15.
    const std::optional<FunctionPart> function = ParseFunctionPart(" make - TABLE ]rest");
    ASSERT_TRUE(function.has_value());
    EXPECT_EQ(function->command, FindCommandByName("Make-table"));
    EXPECT_EQ(function->end, 15u);
    // A name needs its closing bracket, and it must match as a whole: one letter more than
    // Make-table is unknown.
    EXPECT_FALSE(ParseFunctionPart("Make-table").has_value());
    EXPECT_FALSE(ParseFunctionPart("Make-tables]").has_value());
}

TEST(DefinitionErrorFile, WritesTheErrorFileBesideTheDefinition) {
    ScratchFolder folder;
    const std::string path =
        folder.Write("ZOLT98.PRO", "def F5 [Dn]\r\n\r\ndef F6 = [Nope]\r\ndef F7 = [Dn]\r\n");
    LoadedDefinition loaded;
    definition_test::LoadFile(loaded, path, (folder.Path() / "config").string());
    const std::string expected =
        Utf8ToGbk(path + "\r\n第1行:没有等号\r\n第3行:不能识别的功能名\r\n键第义行太少\r\n") + "\x1a";
    EXPECT_EQ(definition_test::ReadFileBytes(folder.Path() / "ZOLT98.ERR"), expected);
    // Three errors lead to one announcement.
    EXPECT_EQ(loaded.announcements, std::vector<std::string>{path + " 有错,详见(同名).ERR"});
    // The error file could be written beside the definition, so the config folder was not needed
    // and not created.
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "config"));

    // A later load without errors leaves no announcement.
    LoadedDefinition again;
    std::string hundred;
    // Twenty-two names, F1 to F12 and the digits 0 to 9, with five prefixes each make 110
    // bindings, enough to avoid the report of too few.
    for (int i = 0; i < 22; ++i) {
        const std::string key = i < 12 ? "F" + std::to_string(i + 1) : std::to_string(i - 12);
        for (const char* prefix : {"", "C-", "A-", "S-", "CS-"}) {
            hundred += "def " + std::string(prefix) + key + " = [Dn]\r\n";
        }
    }
    // Another file name, because the ZOLT98.ERR of the first load is still in the folder and would
    // spoil the check for an absent error file.
    definition_test::LoadFile(again, folder.Write("OTHER.PRO", hundred), "");
    EXPECT_EQ(again.bindings.GetCount(), 110);
    EXPECT_TRUE(again.announcements.empty());
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "OTHER.ERR"));
}

TEST(DefinitionErrorFile, MissingFileIsReportedInTheConfigFolderWhenItsOwnFolderIsMissing) {
    ScratchFolder folder;
    const std::string path = (folder.Path() / "gone" / "ZOLT98.PRO").string();
    const std::string config = (folder.Path() / "config").string();
    LoadedDefinition loaded;
    // Neither folder exists beforehand. The loader leaves "gone" alone and creates the config
    // folder for the error file.
    definition_test::LoadFile(loaded, path, config);
    const std::string errorPath = config + "/ZOLT98.ERR";
    EXPECT_EQ(definition_test::ReadFileBytes(errorPath), Utf8ToGbk(path + "\r\n文件不存在\r\n") + "\x1a");
    // Here the announcement gives the full path of the error file, since it does not lie beside
    // the definition.
    EXPECT_EQ(loaded.announcements, std::vector<std::string>{path + " 有错,详见" + errorPath});
    EXPECT_EQ(loaded.items.GetCount(), 0);

    // With nowhere to write, errors are still announced once and then dropped.
    int announced = 0;
    DefinitionErrorFile nowhere(path, "", [&announced](const std::string& text) {
        ++announced;
        // With no file to point to, the text ends after 有错. The expected path is cut at the first
        // blank, so this check relies on a scratch path without blanks.
        EXPECT_EQ(GbkToUtf8(text), std::string(text.substr(0, text.find(' '))) + " 有错");
    });
    nowhere.WriteDefinitionError(1, kErrNoEqualSign);
    // The second error is counted but not announced again.
    nowhere.WriteDefinitionError(2, kErrNoEqualSign);
    nowhere.Close();
    EXPECT_EQ(announced, 1);
    // After Close the state is 0, while the count still includes the errors that could not be
    // written.
    EXPECT_EQ(nowhere.State(), 0);
    EXPECT_EQ(nowhere.ErrorCount(), 2);
    EXPECT_TRUE(nowhere.ErrorFilePath().empty());
}

}  // namespace

/*
 * Checks the shipped ZOLT98.PRO as data and then the choice of definition at startup. The
 * DefaultDefinition tests load a scratch copy into lists of their own and compare menus,
 * shortcuts, key codes and the reach of the command table with what the editor promises. The
 * StartupDefinition tests call LoadStartupMenuDefinition, which fills the program-wide lists, so
 * these must be emptied between loads. Texts are held in GBK and turned into UTF-8 before they are
 * compared with the literals here.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/api/gbk_codec.h"
#include "platform/testing/scripted_dialogs.h"
#include "shell/definition_loader.h"
#include "tests/shell/definition_test_support.h"

namespace {

using definition_test::LoadedDefinition;

const std::string kShippedFile = std::string(ZOLT_SOURCE_DIR) + "/data/ZOLT98.PRO";

// The shipped file is read from a copy, so that an error file never lands in the source tree.
class DefaultDefinition : public ::testing::Test {
protected:
    // googletest builds a new fixture for each test, so every test loads the definition afresh and
    // cannot see changes made by another.
    void SetUp() override {
        const std::string copy = m_scratch.Write("ZOLT98.PRO", definition_test::ReadFileBytes(kShippedFile));
        definition_test::LoadFile(m_loaded, copy, (m_scratch.Path() / "config").string());
    }

    definition_test::ScratchFolder m_scratch;
    LoadedDefinition m_loaded;
};

TEST_F(DefaultDefinition, LoadsWithoutErrorsAndWithWellOverAHundredBindings) {
    // The message is streamed only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(m_loaded.errors.empty()) << m_loaded.errors.front();
    EXPECT_TRUE(m_loaded.announcements.empty());
    EXPECT_GE(m_loaded.bindings.GetCount(), 150);
    // No binding is a prefix of another, and the table is strictly ascending.
    for (int i = 1; i < m_loaded.bindings.GetCount(); ++i) {
        // Comparing neighbours is enough: in lexicographic order, whatever stands between a prefix
        // and its longer sequence starts with that prefix too.
        const KeySequence& a = m_loaded.bindings.GetAt(i - 1)->keys;
        const KeySequence& b = m_loaded.bindings.GetAt(i)->keys;
        ASSERT_LT(KeyBindingTable::CompareKeys(a, b), 0);
        std::size_t same = 0;
        // Counts the leading slots that agree. For Ctrl+K before Ctrl+K,Ctrl+B it stops at 1,
        // where a holds 0: a has ended while b goes on, so a is a prefix. The test against 4 keeps
        // the index inside the sequence.
        while (same < 4 && a[same] == b[same]) {
            ++same;
        }
        EXPECT_FALSE(same < 4 && a[same] == 0)
            << FormatKeySequence(a) << " is a prefix of " << FormatKeySequence(b);
    }
}

TEST_F(DefaultDefinition, IsAGbkSpecialTextWithCrLfLines) {
    // Reads the source file itself, because the bytes matter here and not the loaded result.
    const std::string bytes = definition_test::ReadFileBytes(kShippedFile);
    ASSERT_TRUE(bytes.starts_with(Utf8ToGbk("\t\t#Warning:ZOLT98专用文本,请勿随意修改! Don't Modify.\r\n")));
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Looking at single bytes is enough, since the second byte of a GBK character is 0x40 or
        // higher and can be neither CR nor LF. The index tests come first so that a break at
        // either end of the file does not read past it.
        if (bytes[i] == '\n') {
            ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << "bare LF at byte " << i;
        }
        if (bytes[i] == '\r') {
            ASSERT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << "bare CR at byte " << i;
        }
    }
    // Every double-byte character decodes.
    EXPECT_EQ(GbkToUtf32(bytes).find(U'\uFFFD'), std::u32string::npos);
}

TEST_F(DefaultDefinition, TopMenusInTheirOrder) {
    std::vector<std::string> titles;
    for (int i = 0; i < m_loaded.items.GetCount(); ++i) {
        const MenuItem& item = *m_loaded.items.GetAt(i);
        if (item.level == MenuItem::TOP_MENU) {
            titles.push_back(GbkToUtf8(*item.text));
        }
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"文件(&F)", "编辑(&E)", "表格(&T)", "计算(&C)", "排版(&P)",
                                                "插入(&I)", "查看(&V)", "窗口(&W)", "帮助(&H)"}));
    EXPECT_LE(m_loaded.items.GetCount(), kMenuItemLimit);
}

TEST_F(DefaultDefinition, EveryItemHasAHotLetterAndTheExpectedShortcuts) {
    std::set<std::string> texts;
    for (int i = 0; i < m_loaded.items.GetCount(); ++i) {
        const MenuItem& item = *m_loaded.items.GetAt(i);
        // An item may have no text and then has no hot letter to look for.
        if (!item.text) {
            continue;
        }
        const std::string text = GbkToUtf8(*item.text);
        EXPECT_NE(text.find('&'), std::string::npos) << text;
        texts.insert(text);
    }
    // "..." stands only where a dialog follows: 设定制表位 sets or clears the stop at the caret at once.
    for (const char* expected :
         {"打开(&O)...\tC-O", "撤消(&U)\tC-Z", "查找替换(&F)...\tC-F", "继续查找(&N)\tF3",
          "跳到指定行(&G)...\tC-G", "关闭(&C)\tC-F4", "帮助目录(&C)\tF1", "复制行块(&C)\tC-KL",
          "列求和(&S)\tC-QS", "自动生成表格(&M)...\tC-TM", "设定制表位(&P)"}) {
        // The whole text must match: label, hot letter, tab and shortcut. The set folds equal
        // texts into one, so a count of 1 shows that the item exists, not that it stands in one
        // menu only.
        EXPECT_EQ(texts.count(expected), 1u) << expected;
    }
}

TEST_F(DefaultDefinition, KeysOfTheUsualEditor) {
    struct KeyCase {
        const char* keys;  // FormatKeySequence text of the binding
        const char* codes;
    };
    const std::vector<KeyCase> cases = {
        {"Up", "20"},       {"PadUp", "20"},    {"PageDown", "60"}, {"PadHome", "70"}, {"C-Left", "0D"},
        {"C-End", "41"},    {"Tab", "51"},      {"S-Tab", "61"},    {"Enter", "15"},   {"BackSpace", "65"},
        {"Delete", "55"},   {"Insert", "25"},   {"S-Right", "63"},  {"CS-End", "CC"},  {"C-C", "07"},
        {"C-Insert", "07"}, {"S-Delete", "17"}, {"S-Insert", "27"}, {"C-V", "27"},     {"C-Z", "66"},
        {"C-Y", "76"},      {"C-A", "BC"},      {"C-F", "4D"},      {"F3", "5D"},      {"C-G", "DG"},
        {"C-N", "DD"},      {"C-O", "03"},      {"C-S", "BD"},      {"C-P", "9D"},     {"C-F4", "8D"},
        {"F1", "CG"},       {"Esc", "9C"},      {"C-KB", "13"},     {"C-TM", "54"},    {"C-QC", "4A"},
    };
    std::map<std::string, std::string> bound;
    for (int i = 0; i < m_loaded.bindings.GetCount(); ++i) {
        const KeyBinding& binding = *m_loaded.bindings.GetAt(i);
        // Bindings are filed under their short form, such as C-KB for the chord Ctrl+K,Ctrl+B,
        // which is how the cases name them.
        bound[FormatKeySequence(binding.keys)] = definition_test::DumpSequence(binding.sequence);
    }
    for (const KeyCase& c : cases) {
        // For a key without a binding, operator[] adds an empty string, so the case fails as a
        // plain mismatch and the loop goes on with the next one.
        EXPECT_EQ(bound[c.keys], c.codes) << c.keys;
    }
}

TEST_F(DefaultDefinition, EveryCommandHasAKeyOrAMenuItem) {
    std::set<std::string> reached;
    // Gathers the code of each element, so a command counts as reached even when it is only one
    // step of a longer sequence.
    auto collect = [&reached](const CodeSequence* sequence) {
        for (const SequenceElement& element : sequence->Decode()) {
            reached.insert(CommandCodeText(element.code));
        }
    };
    for (int i = 0; i < m_loaded.bindings.GetCount(); ++i) {
        collect(m_loaded.bindings.GetSequence(i));
    }
    for (int i = 0; i < m_loaded.items.GetCount(); ++i) {
        // An item can be without codes, and collect would dereference the null pointer.
        if (m_loaded.items.GetAt(i)->codes != nullptr) {
            collect(m_loaded.items.GetAt(i)->codes);
        }
    }
    // Collecting the names into one string lets a single failure list all the commands out of
    // reach.
    std::string missing;
    for (int i = 0; i < kCommandCount; ++i) {
        const std::string code = CommandCodeText(theCommandTable[i].code);
        // "9I" is no command of its own: it carries the quoted texts of a definition.
        if (code != "9I" && reached.count(code) == 0) {
            missing += std::string(" ") + theCommandTable[i].name;
        }
    }
    EXPECT_EQ(missing, "");
}

TEST(StartupDefinition, UserCopyFirstThenTheShippedOne) {
    definition_test::ScratchFolder config;
    definition_test::ScratchFolder program;
    const std::string shipped = program.Write("ZOLT98.PRO", definition_test::ReadFileBytes(kShippedFile));
    const DefinitionTargets lists = TheDefinitionLists();
    // Each load starts from empty lists, so the counts checked after it belong to that load alone.
    auto reset = [&lists] {
        lists.menuItems.RemoveAll();
        lists.keyBindings.RemoveAll();
        lists.codeSequences.RemoveAll();
    };
    std::vector<std::string> announced;
    auto announce = [&announced](const std::string& text) { announced.push_back(GbkToUtf8(text)); };

    reset();
    StartupDefinition result =
        LoadStartupMenuDefinition(config.Path().string(), program.Path().string(), announce);
    EXPECT_EQ(result.path, shipped);
    EXPECT_EQ(result.errorCount, 0);
    EXPECT_GE(theKeyBindings().GetCount(), 150);
    EXPECT_TRUE(announced.empty());

    // A user copy is read instead of the shipped one; its errors are written beside it.
    reset();
    // Both statements are valid, yet the load reports an error because one binding is too few. The
    // copy is used all the same, as it yields a menu and a key.
    const std::string userCopy = config.Write("ZOLT98.PRO", "Menu &Mine\r\ndef F5 = [Dn]\r\n");
    result = LoadStartupMenuDefinition(config.Path().string(), program.Path().string(), announce);
    EXPECT_EQ(result.path, userCopy);
    EXPECT_EQ(theKeyBindings().GetCount(), 1);
    EXPECT_EQ(result.errorFilePath, (config.Path() / "ZOLT98.ERR").string());
    EXPECT_EQ(announced, std::vector<std::string>{userCopy + " 有错,详见(同名).ERR"});

    // A user copy that yields nothing falls back to the shipped file, after reporting.
    reset();
    // Drops the announcement of the previous load, so that the size of 1 below counts only the
    // report about the garbage copy.
    announced.clear();
    config.Write("ZOLT98.PRO", "garbage\r\n");
    result = LoadStartupMenuDefinition(config.Path().string(), program.Path().string(), announce);
    EXPECT_EQ(result.path, shipped);
    EXPECT_GE(theKeyBindings().GetCount(), 150);
    EXPECT_EQ(announced.size(), 1u);
    // Leaves the shared lists empty for tests that run later in the same process.
    reset();
}

TEST(StartupDefinition, AnnouncesTheFirstErrorInAStopBox) {
    definition_test::ScratchFolder config;
    definition_test::ScratchFolder program;
    ScriptedMessageBoxes boxes;
    boxes.Answer(DialogAnswer::kOk);
    // No shipped file, in a program folder that is not there to take the error file.
    const std::filesystem::path folder = program.Path() / "missing";
    // Without an announce callback the error goes to a message box, which the scripted boxes
    // answer with OK. The absent user copy is passed over without a report; only the absent
    // shipped file is announced.
    const StartupDefinition result = LoadStartupMenuDefinition(config.Path().string(), folder.string());
    const std::string missing = (folder / "ZOLT98.PRO").string();
    EXPECT_EQ(result.path, "");
    EXPECT_EQ(result.errorFilePath, (config.Path() / "ZOLT98.ERR").string());
    // Stops the test here if no box was shown, since the next lines index the first one.
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].icon, MessageBoxIcon::kStop);
    EXPECT_EQ(GbkToUtf8(boxes.Shown()[0].text), missing + " 有错,详见" + result.errorFilePath);
    EXPECT_EQ(boxes.Unexpected(), 0);
    // The error file holds the path of the definition, the error and a closing 0x1A byte.
    EXPECT_EQ(definition_test::ReadFileBytes(result.errorFilePath),
              Utf8ToGbk(missing + "\r\n文件不存在\r\n") + "\x1a");
}

}  // namespace

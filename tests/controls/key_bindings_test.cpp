#include "controls/key_bindings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::uint32_t Key(const char* name, std::uint32_t modifiers = 0) {
    return KeyNameToValue(name) | modifiers;
}

const std::uint32_t kCtrl = kKeyCtrl;

class KeyBindingTableTest : public ::testing::Test {
protected:
    // A distinct sequence per binding, so that lookups show which binding completed.
    const CodeSequence* Sequence(CommandCode code) {
        CodeSequenceBuilder builder;
        builder.AppendCommand(code);
        return m_sequences.AddCopy(builder.Bytes());
    }

    bool Bind(KeySequence keys, CommandCode code) { return m_table.Insert(keys, Sequence(code)); }

    // Every binding as its key names, in table order.
    std::string Dump() const {
        std::string text;
        for (int i = 0; i < m_table.GetCount(); ++i) {
            const KeyBinding* binding = m_table.GetAt(i);
            text += i > 0 ? " | " : "";
            for (std::size_t k = 0; k < 4 && binding->keys[k] != 0; ++k) {
                text += k > 0 ? "," : "";
                text += KeyValueToName(binding->keys[k]);
            }
        }
        return text;
    }

    CCodeSequenceArray m_sequences;
    KeyBindingTable m_table;
};

TEST_F(KeyBindingTableTest, KeepsBindingsSortedAndRefusesDuplicatesAndPrefixes) {
    EXPECT_TRUE(Bind({Key("K", kCtrl), Key("B", kCtrl)}, MakeCommandCode('5', '9')));
    EXPECT_TRUE(Bind({Key("F1")}, MakeCommandCode('C', 'G')));
    EXPECT_TRUE(Bind({Key("K", kCtrl), Key("K", kCtrl)}, MakeCommandCode('3', 'A')));
    EXPECT_TRUE(Bind({Key("A")}, MakeCommandCode('1', '0')));
    EXPECT_EQ(Dump(), "A | F1 | Ctrl+K,Ctrl+K | Ctrl+K,Ctrl+B");

    EXPECT_FALSE(Bind({Key("F1")}, MakeCommandCode('1', '0')));             // equal
    EXPECT_FALSE(Bind({Key("K", kCtrl)}, MakeCommandCode('1', '0')));       // prefix of Ctrl+K,Ctrl+B
    EXPECT_FALSE(Bind({Key("F1"), Key("F2")}, MakeCommandCode('1', '0')));  // F1 is its prefix
    EXPECT_FALSE(Bind({Key("K", kCtrl), Key("B", kCtrl), Key("X")}, MakeCommandCode('1', '0')));
    EXPECT_EQ(m_table.GetCount(), 4);

    // The reverse order: the short binding first refuses the long one.
    KeyBindingTable other;
    EXPECT_TRUE(other.Insert({Key("K", kCtrl)}, nullptr));
    EXPECT_FALSE(other.Insert({Key("K", kCtrl), Key("B", kCtrl)}, nullptr));

    EXPECT_EQ(m_table.FindPosition({Key("F1")}), 1);
    EXPECT_EQ(m_table.FindPosition({Key("B")}), 1);
    EXPECT_EQ(m_table.FindPosition({Key("Z", kCtrl)}), 4);
    EXPECT_EQ(KeyBindingTable::CompareKeys({1, 2}, {1, 3}), -1);
    EXPECT_EQ(KeyBindingTable::CompareKeys({1, 0xFFFFF}, {1, 3}), 1);
    EXPECT_EQ(KeyBindingTable::CompareKeys({1, 2}, {1, 2}), 0);
    EXPECT_EQ(m_table.GetAt(4), nullptr);
    EXPECT_EQ(m_table.GetAt(-1), nullptr);

    m_table.RemoveAt(1);
    EXPECT_EQ(Dump(), "A | Ctrl+K,Ctrl+K | Ctrl+K,Ctrl+B");
}

// One step of a lookup script: the key pressed, the result expected, the pending text after it, and for a
// completed binding the code its sequence runs.
struct Step {
    std::uint32_t key;
    int result;
    const char* pending;
    CommandCode runs = 0;
};

void RunScript(KeyBindingTable& table, const std::vector<Step>& steps) {
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        const KeyLookup lookup = table.LookupKey(steps[i].key);
        EXPECT_EQ(lookup.result, steps[i].result);
        EXPECT_EQ(table.FormatPendingKeys(), steps[i].pending);
        if (steps[i].runs != 0) {
            ASSERT_NE(lookup.sequence, nullptr);
            ASSERT_FALSE(lookup.sequence->Decode().empty());
            EXPECT_EQ(lookup.sequence->Decode()[0].code, steps[i].runs);
        } else {
            EXPECT_EQ(lookup.sequence, nullptr);
        }
    }
}

TEST_F(KeyBindingTableTest, LookupWalksMultiKeyChords) {
    const CommandCode copyBlock = MakeCommandCode('5', '9');
    const CommandCode moveBlock = MakeCommandCode('6', '9');
    const CommandCode sum = MakeCommandCode('5', 'A');
    const CommandCode down = MakeCommandCode('1', '0');
    const CommandCode four = MakeCommandCode('0', 'A');
    ASSERT_TRUE(Bind({Key("K", kCtrl), Key("B", kCtrl)}, copyBlock));
    ASSERT_TRUE(Bind({Key("K", kCtrl), Key("V", kCtrl)}, moveBlock));
    ASSERT_TRUE(Bind({Key("Q", kCtrl), Key("S", kCtrl), Key("A", kCtrl)}, sum));
    ASSERT_TRUE(Bind({Key("Q", kCtrl), Key("T", kCtrl)}, sum));
    ASSERT_TRUE(Bind({Key("Down")}, down));
    ASSERT_TRUE(Bind({Key("1"), Key("2"), Key("3"), Key("4")}, four));

    const std::uint32_t repeat = kKeyRepeat;
    const std::uint32_t ctrlKey = kCtrl | 0x1D11;  // the Ctrl key itself, pressed with Ctrl down
    RunScript(m_table,
              {
                  {Key("K", kCtrl), 2, "Ctrl+K"},
                  {Key("K", kCtrl) | repeat, 2, "Ctrl+K"},  // auto-repeat while pending changes nothing
                  {Key("B", kCtrl), 0, "", copyBlock},
                  {Key("K", kCtrl), 2, "Ctrl+K"},
                  {Key("V", kCtrl), 0, "", moveBlock},
                  {Key("Q", kCtrl), 2, "Ctrl+Q"},
                  {Key("S", kCtrl), 1, "Ctrl+Q,Ctrl+S"},
                  {Key("A", kCtrl), 0, "", sum},
                  {Key("K", kCtrl), 2, "Ctrl+K"},
                  {ctrlKey, 2, "Ctrl+K"},  // Ctrl let go and pressed again: the chord still waits
                  {Key("V", kCtrl), 0, "", moveBlock},
                  {Key("Q", kCtrl), 2, "Ctrl+Q"},
                  {Key("S"), 1, "Ctrl+Q,Ctrl+S"},  // the letter alone stands for Ctrl+S
                  {kKeyShift | 0x2A10, 1, "Ctrl+Q,Ctrl+S"},
                  {Key("A"), 0, "", sum},
                  {Key("K", kCtrl), 2, "Ctrl+K"},
                  {Key("B", kKeyShift), -1, ""},  // with other modifiers the letter is another key
                  {Key("K", kCtrl), 2, "Ctrl+K"},
                  {Key("X", kCtrl), -1, ""},            // not among the candidates: back to idle
                  {Key("B", kCtrl), -1, ""},            // and the chord's second key alone is no binding
                  {Key("Down") | repeat, 0, "", down},  // idle: a repeated key is looked up as it is
                  {Key("1"), 1, "1"},
                  {Key("2"), 1, "1,2"},
                  {Key("3"), 1, "1,2,3"},
                  {Key("4"), 0, "", four},
                  {Key("Up"), -1, ""},
              });
}

TEST_F(KeyBindingTableTest, ResetAndChangesEndAPendingLookup) {
    ASSERT_TRUE(Bind({Key("K", kCtrl), Key("B", kCtrl)}, MakeCommandCode('5', '9')));
    EXPECT_EQ(m_table.LookupKey(Key("K", kCtrl)).result, 1);
    EXPECT_TRUE(m_table.IsPending());
    m_table.ResetLookup();
    EXPECT_FALSE(m_table.IsPending());
    EXPECT_EQ(m_table.LookupKey(Key("B", kCtrl)).result, -1);
    EXPECT_EQ(m_table.LookupKey(Key("K", kCtrl)).result, 1);
    ASSERT_TRUE(Bind({Key("F5")}, MakeCommandCode('1', '0')));  // the indices moved
    EXPECT_FALSE(m_table.IsPending());
}

TEST(CodeSequence, StoresCommandsAndPaddedTexts) {
    CodeSequenceBuilder builder;
    ASSERT_TRUE(builder.AppendText("AB", '"'));
    ASSERT_TRUE(builder.AppendCommand(MakeCommandCode('1', '5')));
    ASSERT_TRUE(builder.AppendText("xyz", '\''));
    const std::vector<std::uint8_t> expected = {'9', 'I', 2, 0, 'A', 'B', '1', '5',
                                                '9', 'I', 3, 0, 'x', 'y', 'z', '\''};
    EXPECT_EQ(std::vector<std::uint8_t>(builder.Bytes().begin(), builder.Bytes().end()), expected);

    CCodeSequenceArray array;
    const CodeSequence* stored = array.AddCopy(builder.Bytes());
    EXPECT_EQ(array.GetAt(0), stored);
    EXPECT_EQ(array.GetAt(1), nullptr);
    EXPECT_EQ(stored->Elements().size(), expected.size());
    EXPECT_EQ(stored->Elements().data()[expected.size()], 0);  // the terminating zero word follows
    EXPECT_EQ(stored->Elements().data()[expected.size() + 1], 0);
    const std::vector<SequenceElement> elements = stored->Decode();
    ASSERT_EQ(elements.size(), 3u);
    EXPECT_EQ(elements[0].code, kStringCode);
    EXPECT_EQ(elements[0].text, "AB");
    EXPECT_EQ(elements[1].code, MakeCommandCode('1', '5'));
    EXPECT_EQ(elements[2].text, "xyz");  // the stored count, never the pad byte
}

TEST(CodeSequence, KeepsOneSizeLimit) {
    CodeSequenceBuilder builder;
    while (builder.HasRoom()) {
        ASSERT_TRUE(builder.AppendCommand(MakeCommandCode('1', '0')));
    }
    EXPECT_EQ(builder.Size(), kMaxSequenceBytes);
    EXPECT_FALSE(builder.AppendCommand(MakeCommandCode('1', '0')));

    // A text fits only with its code, count and pad byte inside the limit.
    CodeSequenceBuilder texts;
    for (std::size_t i = 0; i < (kMaxSequenceBytes - 8) / 2; ++i) {
        ASSERT_TRUE(texts.AppendCommand(MakeCommandCode('1', '0')));
    }
    ASSERT_EQ(texts.Size(), kMaxSequenceBytes - 8);
    EXPECT_FALSE(texts.AppendText("12345", '"'));  // 4 + 6 bytes
    EXPECT_TRUE(texts.AppendText("1234", '"'));    // 4 + 4 bytes
    EXPECT_EQ(texts.Size(), kMaxSequenceBytes);
}

TEST(CodeSequence, TypedCharactersNeverTakeBytesFromOutsideTheText) {
    struct Case {
        std::string text;
        std::vector<std::string> characters;
    };
    const std::vector<Case> cases = {
        {"a\xb0\xa1"
         "b",
         {"a", "\xb0\xa1", "b"}},
        {"ab\xb0", {"a", "b"}},  // a lone lead byte at the end is dropped
        {"\x80\xff", {"\x80\xff"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        for (std::string_view character : SplitTypedCharacters(c.text)) {
            got.emplace_back(character);
        }
        EXPECT_EQ(got, c.characters);
    }
}

}  // namespace

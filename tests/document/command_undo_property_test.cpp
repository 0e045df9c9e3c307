// The editing commands in random modes, at random carets and with random blocks on a generated document with
// tables: each command's group undoes to exactly the lines before it and redoes to the lines after it, and
// undoing every group gives the loaded lines back.

#include <gtest/gtest.h>

#include "doc_test_support.h"
#include "document/search_dlg.h"
#include "document/search_state.h"
#include "generated_document_lines.h"
#include "textlib/char_class.h"

namespace {

using generated::FirstDifference;
using generated::Lines;

// Draws modes, blocks, texts and commands from one seeded generator and applies them to a document
// it only refers to, so the document must outlive it. Run ties the steps together: it sets up a
// random state, runs one command inside an undo group, then takes it back and repeats it. The
// replace test borrows only the random modes and draws.
class RandomCommands {
public:
    RandomCommands(CZOLTDoc& doc, std::uint32_t seed) : m_doc(doc), m_random(seed) {}

    // A bound of 0 or less gives 0 without asking the generator, so callers may pass an empty
    // range.
    int Below(int bound) { return bound <= 0 ? 0 : static_cast<int>(m_random.Next(static_cast<std::uint32_t>(bound))); }

    // Moves a position off the second byte of a double-byte character, so no command starts inside
    // one: with 中 at 0 and 1, position 1 becomes 0. Positions past the text, or on a line that
    // does not exist, are left alone, because carets beyond the end are wanted.
    int CharPos(int line, int pos) {
        if (line < 0 || line >= m_doc.Lines().GetSize()) {
            return pos;
        }
        const std::string_view text = std::string_view(m_doc.Lines().GetAt(line)).substr(1);
        return pos < static_cast<int>(text.size()) && IsCharStart(text, pos) == 0 ? pos - 1 : pos;
    }

    void RandomModes() {
        m_doc.SetInsertMode(Below(4) != 0);
        m_doc.SetRuleProtect(Below(3) != 0);
        m_doc.SetTypesetMode(static_cast<std::uint8_t>(Below(3)));
        m_doc.SetAutoReformMode(Below(2));
        m_doc.SetAutoWidenTable(Below(3) == 0);
        m_doc.SetDecimals(Below(2) == 0 ? -1 : 2);
        // The left bound is set first because the right one is built on it. The right bound is 20
        // to 79 columns further on, so the two never cross or meet.
        m_doc.SetLeftBound(1 + Below(6));
        m_doc.SetRightBound(m_doc.LeftBound() + 20 + Below(60));
    }

    void RandomBlock(int line) {
        const int lines = m_doc.Lines().GetSize();
        // Kinds 0 to 4 are set as the block type; a draw of 5 clears the block.
        const int kind = Below(6);
        if (kind > 4) {
            m_doc.SetBlock(BlockState{});
            return;
        }
        // The line may be one past the end, so the block is pulled back to the last line. It
        // covers at most four lines and is cut off at the end of the document.
        const int first = std::min(line, lines - 1);
        const int count = 1 + Below(4);
        const int last = std::min(first + count - 1, lines - 1);
        // The two columns are drawn separately and fitted to the characters of their own lines. On
        // a one-line block the end can therefore come before the start.
        m_doc.SetBlock(doctest::Block(static_cast<std::int8_t>(kind), first, last - first + 1,
                                      CharPos(first, Below(30)), CharPos(last, Below(30))));
        m_doc.TakeBlockOwnership();
    }

    std::string Typed() {
        // Covers a double-byte character, a blank, a two-byte code and a digit; letters take the
        // two remaining draws.
        switch (Below(6)) {
            case 0:
                return "\xD6\xD0";
            case 1:
                return " ";
            case 2:
                return "\x81\x21";
            case 3:
                return std::string(1, static_cast<char>('0' + Below(10)));
            default:
                return std::string(1, static_cast<char>('a' + Below(26)));
        }
    }

    void Command(int& line, int& caret) {
        // Typing takes three of the 22 draws, and the default stands for the last one. Line and
        // caret are references, so a command can move them and Run closes the group with the new
        // place.
        switch (Below(22)) {
            case 0:
            case 1:
            case 2:
                m_doc.TypeText(Typed(), line, caret);
                break;
            case 3:
                m_doc.BreakLine(line, caret);
                break;
            case 4:
                m_doc.DeleteAtCaret(line, caret);
                break;
            case 5:
                m_doc.DeleteBackward(line, caret, Below(2) != 0);
                break;
            case 6:
                m_doc.KillLine(line, Below(3));
                break;
            case 7:
                m_doc.ConvertChars(line, caret, Below(8));
                break;
            case 8:
                m_doc.SplitLine(line, caret, Below(3), Below(2) != 0 ? 0x0A : 0x0D);
                break;
            case 9:
                m_doc.PushCellTextDown(line, caret + 1);
                break;
            case 10:
                m_doc.PullCellTextUp(line, Below(40));
                break;
            case 11:
                m_doc.DeleteLineStart(line, caret, Below(3));
                break;
            case 12:
                m_doc.CopyFromLineAbove(line, caret, Below(2), false);
                break;
            case 13:
                m_doc.NextColumnStop(line, caret, false);
                break;
            case 14:
                m_doc.ReformParagraph(line, caret);
                break;
            case 15:
                // Reforming the whole document is held back to one in four of its draws; the rest
                // of them do nothing and are skipped as unchanged.
                if (Below(4) == 0) {
                    m_doc.ReformAll(line, caret);
                }
                break;
            case 16:
                m_doc.DeleteCharBlock(line, caret, Below(2));
                break;
            case 17:
                m_doc.DeleteRectBlock(Below(4));
                break;
            case 18:
                m_doc.DeleteLineBlock();
                break;
            case 19:
                m_doc.DeleteBlockLines();
                break;
            case 20:
                m_doc.AutoReform(line, caret, 'a');
                break;
            default:
                m_doc.WrapLine(line, caret);
                break;
        }
    }

    void Run(int commands) {
        for (int i = 0; i < commands; ++i) {
            RandomModes();
            const int lines = m_doc.Lines().GetSize();
            // The extra value allows a line just past the end, so the commands also meet a caret
            // outside the document.
            int line = Below(lines + 1);
            int caret = CharPos(line, Below(60));
            RandomBlock(line);
            // Modes and block are set before this copy and before the group opens, so only the
            // command's own work lies between before and after.
            const auto before = Lines(m_doc);
            m_doc.BeginUndoGroup(line, caret);
            Command(line, caret);
            // A command may leave a negative line or caret; the group is closed with 0 in that
            // case.
            m_doc.EndUndoGroup(std::max(line, 0), std::max(caret, 0));
            const auto after = Lines(m_doc);
            // With no change there may be no new group, and an undo would then take back an
            // earlier command instead.
            if (after == before) {
                continue;
            }
            ++m_changed;
            int l = 0;
            int c = 0;
            m_doc.Undo(l, c);
            // The first mismatch ends the run, since later commands would start from lines that
            // are already wrong.
            if (Lines(m_doc) != before) {
                ADD_FAILURE() << "undo of command " << i << ": " << FirstDifference(before, Lines(m_doc));
                return;
            }
            // The redo is needed for more than its own check: it puts the command's result back,
            // so changes pile up and later commands meet a document that has been edited many
            // times.
            m_doc.Redo(l, c);
            if (Lines(m_doc) != after) {
                ADD_FAILURE() << "redo of command " << i << ": " << FirstDifference(after, Lines(m_doc));
                return;
            }
        }
    }

    int ChangedCount() const { return m_changed; }

private:
    int m_changed = 0;
    CZOLTDoc& m_doc;
    generated::Random m_random;
};

TEST(CommandUndoProperty, EveryCommandUndoesAndRedoesExactly) {
    for (std::uint32_t seed = 1; seed <= 3; ++seed) {
        CZOLTDoc doc;
        doc.SetDocFlags(doc.DocFlags() | DOCFLAG_TEMPORARY);
        generated::LoadGenerated(doc, seed, 12000, true);
        const auto loaded = Lines(doc);
        // The factor gives the commands another random stream than the one that generated the
        // document from the same seed.
        RandomCommands commands(doc, seed * 7919);
        commands.Run(250);
        // Guards against an empty pass: if most of the 250 commands did nothing, the undo checks
        // would prove little.
        EXPECT_GT(commands.ChangedCount(), 80) << "seed " << seed;
        // Run reports its failure without ending this test, so it is stopped here before the long
        // unwinding.
        if (testing::Test::HasFailure()) {
            return;
        }
        int line = 0;
        int caret = 0;
        // Takes all groups back in reverse order. This gives the loaded lines only if no group was
        // lost or merged with lines missing, which the check of single commands would not show.
        while (doc.GetUndoableGroupCount() > 0) {
            doc.Undo(line, caret);
        }
        EXPECT_EQ(Lines(doc), loaded) << "seed " << seed << ": " << FirstDifference(loaded, Lines(doc));
    }
}

// Replace once and replace all (shown, at once, up and down, in both modes) on the generated document: each
// replacing command is one group that undoes to exactly the lines before it and redoes to those after it.
TEST(CommandUndoProperty, ReplaceOnceAndReplaceAllUndoAndRedoExactly) {
    // Replacements shorter and longer than the pattern, an empty one that deletes, and ones with
    // double-byte text or trailing blanks.
    const std::vector<std::string> replacements = {"", "x", "\xD6\xD0", "abc", "\xD6\xD0\xCE\xC4  ", " "};
    for (std::uint32_t seed = 1; seed <= 2; ++seed) {
        CZOLTDoc doc;
        doc.SetDocFlags(doc.DocFlags() | DOCFLAG_TEMPORARY);
        generated::LoadGenerated(doc, seed, 6000, true);
        const auto loaded = Lines(doc);
        RandomCommands random(doc, seed * 104729);
        // The search state is shared beyond the document, so it is reset to keep one seed from
        // influencing the next.
        theSearchState() = SearchState{};
        int changed = 0;
        for (int i = 0; i < 40; ++i) {
            random.RandomModes();
            const int lines = doc.Lines().GetSize();
            const int line = random.Below(lines);
            const std::string_view text = std::string_view(doc.Lines().GetAt(line)).substr(1);
            // The start may equal the text length, which substr accepts and answers with an empty
            // pattern. It is moved to a character start, but the length of 1 to 4 bytes is free,
            // so a pattern can end in the middle of a double-byte character.
            const int from = random.CharPos(line, random.Below(static_cast<int>(text.size()) + 1));
            // Copied into a string because text points into the document, which the search
            // requests may change.
            std::string pattern(text.substr(static_cast<std::size_t>(from), 1 + random.Below(4)));
            CSearchDlg dialog(line, random.CharPos(line, random.Below(40)), nullptr);
            dialog.SetDlgItemText(IDC_FIND_LIST, pattern);
            dialog.SetDlgItemText(IDC_REPLACE_LIST, replacements[random.Below(static_cast<int>(replacements.size()))]);
            dialog.CheckRadioButton(IDC_SEARCH_UP, IDC_SEARCH_DOWN, random.Below(3) == 0 ? IDC_SEARCH_UP : IDC_SEARCH_DOWN);
            dialog.CheckDlgButton(IDC_SEARCH_WRAP, random.Below(2));
            dialog.CheckDlgButton(IDC_SEARCH_COMPLEMENT, random.Below(3) == 0 ? 1 : 0);
            dialog.CheckDlgButton(IDC_SEARCH_IGNORE_CASE, random.Below(2));
            SearchRequest find = dialog.MakeRequest(kSearchFind);
            // The find comes before the snapshot and the group count, so that whatever it does is
            // not counted as part of the replacement.
            doc.OnSearchRequest(find);
            // Searching up with display walks the whole document back for every replacement: kept short.
            const bool up = dialog.IsDlgButtonChecked(IDC_SEARCH_UP) != 0;
            // Half the draws replace once. Downwards, the other half is shared between the shown
            // and the quick replace-all; upwards it goes to the quick one alone.
            const int operation = random.Below(2) == 0 ? kSearchReplace
                                  : (random.Below(2) == 0 && !up ? kSearchReplaceAll : kSearchQuickReplace);
            const auto before = Lines(doc);
            const int groups = doc.GetUndoableGroupCount();
            SearchRequest request = dialog.MakeRequest(operation);
            doc.OnSearchRequest(request);
            const auto after = Lines(doc);
            if (after == before) {
                continue;
            }
            ++changed;
            // However many places a replace-all changes, it must add exactly one group; otherwise
            // the single undo below would bring back only part of the text.
            ASSERT_EQ(doc.GetUndoableGroupCount(), groups + 1) << "command " << i;
            int l = 0;
            int c = 0;
            doc.Undo(l, c);
            ASSERT_EQ(Lines(doc), before) << "undo of command " << i << ": " << FirstDifference(before, Lines(doc));
            doc.Redo(l, c);
            ASSERT_EQ(Lines(doc), after) << "redo of command " << i << ": " << FirstDifference(after, Lines(doc));
        }
        // At least 11 of the 40 rounds must really replace something, or the test would say
        // little.
        EXPECT_GT(changed, 10) << "seed " << seed;
        int line = 0;
        int caret = 0;
        while (doc.GetUndoableGroupCount() > 0) {
            doc.Undo(line, caret);
        }
        EXPECT_EQ(Lines(doc), loaded) << "seed " << seed << ": " << FirstDifference(loaded, Lines(doc));
    }
}

}  // namespace

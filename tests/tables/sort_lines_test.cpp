// Sort on tables drawn in box-drawing text and on plain lines: the order, the rule lines, the caret, the
// block and the messages, each command undone and redone as one group; the same on generated tables against
// a plain build of the insertion that moves one line at a time; and the options dialog.

#include "tables/sort_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/application_services.h"
#include "document/status_message.h"
#include "platform/testing/fake_dialog_driver.h"
#include "tables/install_table_services.h"
#include "tests/document/generated_document.h"
#include "tests/document/table_test_support.h"

using tabletest::SetTable;
using tabletest::Joined;
using tabletest::Table;

namespace {

// The status line's texts as the sort writes them.
class StatusLine : public ApplicationServices {
public:
    // The constructor makes this object the receiver of the status texts and the destructor sets
    // none, not the one before, so two of these must not overlap: the end of the first would cut
    // off the second.
    StatusLine() { SetApplicationServices(this); }
    ~StatusLine() override { SetApplicationServices(nullptr); }
    // What is registered is this object's address, so a copy would receive nothing, yet its
    // destructor would clear the original's registration.
    StatusLine(const StatusLine&) = delete;
    StatusLine& operator=(const StatusLine&) = delete;
    void SetStatusText(std::string_view text) override { texts.emplace_back(text); }
    std::vector<std::string> texts;
};

// The insertion as the steps say it, one MoveLine per moved line: the reference the sort must equal.
void MoveByMoveSort(CZOLTDoc& doc, const SortPlan& plan, SortOrder order, SortKind kind, int& caretLine) {
    // An element is what moves as one: a row with the rule line under it when the plan has pairs,
    // else a single line. Six planned lines in pairs make n = 3. With fewer than two elements
    // nothing moves and caretLine keeps the caller's value.
    const int size = plan.pairs ? 2 : 1;
    const int n = plan.count / size;
    if (plan.empty || n < 2) {
        return;
    }
    // The whole block state is kept here and put back after the last move, so the block ends on
    // the same line numbers and columns as before, whatever lines have come to lie there.
    const BlockState saved = doc.Block();
    {
        BlockState changedBlock = doc.Block();
        changedBlock.type = BLOCK_NONE;
        doc.SetBlock(changedBlock);
    }
    SortProgress progress(plan.blockLines);
    // The key's last column belongs to it, hence + 1: columns 2 to 5 give 4 bytes.
    const SortComparison comparison(plan.keyEnd - plan.keyStart + 1, order, kind);
    const int last = plan.first + plan.count - 1;
    // Keys are read from the document at each comparison and not kept by line number, because a
    // move shifts the lines it passes.
    auto keyOf = [&](int line, SortKey& key) {
        // Blanks first, so that whatever GetSortKey leaves unwritten for a short line compares as
        // blank.
        key.fill(' ');
        GetSortKey(doc, key, line, plan.keyStart, plan.keyEnd);
        return kind == SortKind::Value
                   ? SortKeyValue(std::string_view(key.data(), static_cast<std::size_t>(comparison.Bytes())))
                   : 0.0;
    };
    // Insertion from the bottom: the elements below t are in order already and t goes in among
    // them. For n = 3 it takes element 1, then element 0, so the caret is left by the top
    // element's insertion.
    for (int t = n - 2; t >= 0; --t) {
        const int taken = plan.first + t * size;
        SortKey takenKey;
        const double takenValue = keyOf(taken, takenKey);
        const int sortedFirst = taken + size;
        const int m = n - 1 - t;
        auto greater = [&](int element) {
            SortKey key;
            const double value = keyOf(sortedFirst + element * size, key);
            // Strictly greater, so the taken element goes in front of its equals. It stood above
            // them before, which keeps equal keys in order in both directions.
            return comparison.Compare(takenKey, takenValue, key, value) > 0;
        };
        // hi starts on the last sorted element, not one past it, so the loop can end on a
        // candidate not yet compared, as when m is 1. The check after the loop settles that one,
        // and p runs from 0 to m, where m means behind all of them.
        int lo = 0;
        int hi = m - 1;
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (greater(mid)) {
                lo = mid + 1;
            } else {
                hi = mid;
            }
        }
        const int p = greater(lo) ? lo + 1 : lo;
        const int before = sortedFirst + p * size;
        if (p == 0) {
            caretLine = taken;
        } else if (size == 1) {
            // The target is counted with the taken line still in its place. Once it has left, the
            // lines up to there rise by one, so it lands on before - 1.
            doc.MoveLine(taken, before);
            caretLine = before - 1;
        } else if (p < m) {
            // The rule goes first, which leaves the row's own number valid. For taken 1 and before
            // 5 the rule lands on 4, then the row goes in front of it onto 3, and the pair is
            // together again.
            doc.MoveLine(taken + 1, before);
            doc.MoveLine(taken, before - 1);
            caretLine = before - 2;
        } else {
            // Behind the last element both lines go in front of the last line, which stays. With a
            // on 3, its rule on 4, c on 5 and the bottom rule on 6, the result is c, the rule that
            // was a's, a, and the bottom rule, with the caret on 5.
            doc.MoveLine(taken + 1, last);
            doc.MoveLine(taken, last);
            caretLine = last - 1;
        }
        // Counts the lines in order so far: two elements after the first insertion, n after the
        // last. The status texts that follow from these counts are compared with those of the real
        // sort.
        progress.Placed((n - t) * size);
    }
    doc.SetBlock(saved);
}

struct SortCase {
    const char* name;
    std::vector<std::string> lines;
    BlockState block;
    SortOrder order;
    SortKind kind;
    std::vector<std::string> expected;
    int caret;
};

// Columns count GBK bytes, two for a box character, so the first cell's text is at columns 2 to 5
// and the second's at 8 to 11. The two inner rules differ, which shows where each of them went.
const std::vector<std::string> kTable = {
    "┌──┬──┐",     //
    "│b   │3   │",  //
    "├──┼──┤",     //
    "│a   │10  │",  //
    "┝━━┿━━┥",     //
    "│c   │9   │",  //
    "└──┴──┘",
};

class Sorting : public ::testing::Test {
protected:
    void SetUp() override {
        InstallTableServices();
        // The message is global and would carry over from an earlier test.
        theStatusMessage.clear();
    }
    CZOLTDoc doc;
};

TEST_F(Sorting, OrdersRowsWithTheirRulesAndKeepsEqualKeysInOrder) {
    const std::vector<SortCase> cases = {
        {"pairs from the first data row: each row takes its rule, the bottom rule stays last", kTable,
         doctest::Block(BLOCK_RECT, 1, 5, 2, 5), SortOrder::Ascending, SortKind::Characters,
         {"┌──┬──┐", "│a   │10  │", "┝━━┿━━┥", "│b   │3   │", "├──┼──┤", "│c   │9   │", "└──┴──┘"}, 3},
        {"pairs from the top rule: the top rule is left out", kTable, doctest::Block(BLOCK_RECT, 0, 6, 2, 5),
         SortOrder::Ascending, SortKind::Characters,
         {"┌──┬──┐", "│a   │10  │", "┝━━┿━━┥", "│b   │3   │", "├──┼──┤", "│c   │9   │", "└──┴──┘"}, 3},
        {"descending compares the other way; a row going to the end leaves the bottom rule last", kTable,
         doctest::Block(BLOCK_RECT, 1, 5, 2, 5), SortOrder::Descending, SortKind::Characters,
         {"┌──┬──┐", "│c   │9   │", "┝━━┿━━┥", "│b   │3   │", "├──┼──┤", "│a   │10  │", "└──┴──┘"}, 3},
        {"by value 10 sorts after 9", kTable, doctest::Block(BLOCK_RECT, 1, 5, 8, 11), SortOrder::Ascending,
         SortKind::Value,
         {"┌──┬──┐", "│b   │3   │", "├──┼──┤", "│c   │9   │", "┝━━┿━━┥", "│a   │10  │", "└──┴──┘"}, 1},
        {"by characters 10 sorts before 9", kTable, doctest::Block(BLOCK_RECT, 1, 5, 8, 11),
         SortOrder::Ascending, SortKind::Characters,
         {"┌──┬──┐", "│a   │10  │", "┝━━┿━━┥", "│b   │3   │", "├──┼──┤", "│c   │9   │", "└──┴──┘"}, 3},
        {"equal keys keep their order ascending", {"a 1", "b 1", "c 0"}, doctest::Block(BLOCK_RECT, 0, 3, 2, 2),
         SortOrder::Ascending, SortKind::Characters, {"c 0", "a 1", "b 1"}, 1},
        {"equal keys keep their order descending", {"c 0", "a 1", "b 1"}, doctest::Block(BLOCK_RECT, 0, 3, 2, 2),
         SortOrder::Descending, SortKind::Characters, {"a 1", "b 1", "c 0"}, 2},
        {"a date sorts by its day count", {"2020.1.5", "1999.12.31", "100"},
         doctest::Block(BLOCK_RECT, 0, 3, 0, 9), SortOrder::Ascending, SortKind::Value,
         {"100", "1999.12.31", "2020.1.5"}, 2},
        {"text that is no number counts 0", {"5", "abc", "-1"}, doctest::Block(BLOCK_RECT, 0, 3, 0, 2),
         SortOrder::Ascending, SortKind::Value, {"-1", "abc", "5"}, 2},
        {"a block of 61 columns sorts by its first 60",
         {std::string(60, 'a') + "b", std::string(60, 'a') + "a", std::string(59, 'a') + "0"},
         doctest::Block(BLOCK_RECT, 0, 3, 0, 60), SortOrder::Ascending, SortKind::Characters,
         {std::string(59, 'a') + "0", std::string(60, 'a') + "b", std::string(60, 'a') + "a"}, 1},
        {"a start on a character's second byte takes the whole character", {"xyza", "x中b"},
         doctest::Block(BLOCK_RECT, 0, 2, 2, 3), SortOrder::Descending, SortKind::Characters,
         {"x中b", "xyza"}, 1},
        {"fillers read as blanks", {"x\x7F" "b", "xa"},
         doctest::Block(BLOCK_RECT, 0, 2, 1, 2), SortOrder::Ascending, SortKind::Characters,
         {"x\x7F" "b", "xa"}, 0},
        {"shorter lines sort with blank keys", {"xb", "x", "xa"}, doctest::Block(BLOCK_RECT, 0, 3, 1, 1),
         SortOrder::Ascending, SortKind::Characters, {"x", "xa", "xb"}, 2},
        {"a last data row on the text's last line stays below the sorted pairs",
         {"┌──┐", "│c   │", "├──┤", "│b   │", "┝━━┥", "│a   │"}, doctest::Block(BLOCK_RECT, 1, 5, 2, 5),
         SortOrder::Ascending, SortKind::Characters,
         {"┌──┐", "│b   │", "├──┤", "│c   │", "┝━━┥", "│a   │"}, 3},
        {"two data rows in a row make it a plain line sort", {"│b   │", "│c   │", "├──┤", "│a   │"},
         doctest::Block(BLOCK_RECT, 0, 4, 2, 5), SortOrder::Ascending, SortKind::Characters,
         {"│a   │", "│b   │", "│c   │", "├──┤"}, 1},
    };
    for (const SortCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetTable(doc, c.lines);
        doc.SetBlock(c.block);
        int caret = 0;
        tabletest::RunCommand(doc, [&] {
            const std::optional<SortPlan> plan = CheckSortBlock(doc);
            // A failed ASSERT leaves the lambda alone, which keeps the empty plan from being read;
            // the expectations after the command still run.
            ASSERT_TRUE(plan.has_value());
            SortPlannedLines(doc, PlanSortRange(doc, *plan), c.order, c.kind, caret);
        });
        EXPECT_EQ(Table(doc), Joined(c.expected));
        EXPECT_EQ(caret, c.caret);
        // The plan may cover other lines than the block, as when the block starts on the top rule,
        // but the block itself must come back as it was given.
        EXPECT_EQ(doc.Block(), c.block);
        EXPECT_EQ(theStatusMessage, "");
    }
}

TEST_F(Sorting, ABlockThatIsNoRectangleOrTooShortIsRefused) {
    struct Refusal {
        const char* name;
        BlockState block;
        const char* message;
    };
    const std::vector<Refusal> cases = {
        {"a line block", doctest::Block(BLOCK_LINE, 0, 3, 0, 0), "未将排序关键字定义成矩形块"},
        {"no lines", doctest::Block(BLOCK_RECT, 0, 0, 0, 1), "未将排序关键字定义成矩形块"},
        {"one line", doctest::Block(BLOCK_RECT, 1, 1, 0, 1), "排序关键字的矩形块无效"},
        {"from the last line", doctest::Block(BLOCK_RECT, 2, 3, 0, 1), "排序关键字的矩形块无效"},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        SetTable(doc, {"b", "c", "a"});
        doc.SetBlock(c.block);
        theStatusMessage.clear();
        doc.SetMessagePending(0);
        // No answer is queued, since the refusal has to come before the options dialog is shown.
        FakeDialogDriver driver;
        int caret = 1;
        SortLines(doc, caret);
        EXPECT_EQ(Table(doc), "b\nc\na\n");
        EXPECT_EQ(GbkToUtf8(theStatusMessage), c.message);
        EXPECT_TRUE(driver.Shown().empty());
        EXPECT_EQ(caret, 1);
    }
}

TEST_F(Sorting, TheDialogChoosesDirectionAndKindAndCancelChangesNothing) {
    FakeDialogDriver driver;
    SetTable(doc, {"10", "9", "11"});
    doc.SetBlock(doctest::Block(BLOCK_RECT, 0, 3, 0, 1));
    // The answers must be queued before the command, because the dialog runs to its end inside
    // SortLines.
    driver.Queue([](FakeDialogView& view) {
        Dialog& d = view.GetDialog();
        EXPECT_EQ(d.GetCheckedRadioButton(IDC_SORT_ASCENDING, IDC_SORT_DESCENDING), IDC_SORT_ASCENDING);
        EXPECT_EQ(d.GetCheckedRadioButton(IDC_SORT_BY_CHARS, IDC_SORT_BY_VALUE), IDC_SORT_BY_CHARS);
        view.Click(IDC_SORT_DESCENDING);
        view.Click(IDC_SORT_BY_VALUE);
        view.Click(IDOK);
    });
    int caret = 0;
    SortLines(doc, caret);
    // By characters, descending would give 9, 11, 10, so this order shows that both the direction
    // and the kind reached the sort.
    EXPECT_EQ(Table(doc), "11\n10\n9\n");
    EXPECT_EQ(caret, 1);
    EXPECT_EQ(driver.Shown(), std::vector<int>{IDD_SORT_OPTIONS});

    driver.Queue([](FakeDialogView& view) {
        view.Click(IDC_SORT_DESCENDING);
        view.Click(IDCANCEL);
    });
    SortLines(doc, caret);
    EXPECT_EQ(Table(doc), "11\n10\n9\n");
    EXPECT_EQ(driver.Unexpected(), 0);
}

TEST_F(Sorting, LongBlocksShowEachWholePercentage) {
    std::vector<std::string> lines;
    for (int i = 0; i < 150; ++i) {
        lines.push_back(std::to_string(1000 - i));
    }
    SetTable(doc, lines);
    doc.SetBlock(doctest::Block(BLOCK_RECT, 0, 150, 0, 3));
    StatusLine status;
    int caret = 0;
    SortPlannedLines(doc, PlanSortRange(doc, *CheckSortBlock(doc)), SortOrder::Ascending, SortKind::Value, caret);
    // One line of 150 is two thirds of a percent, so no whole percentage is skipped, while steps
    // that stay on the same one must not repeat its text.
    ASSERT_EQ(status.texts.size(), 100u);
    for (int percent = 1; percent <= 100; ++percent) {
        EXPECT_EQ(GbkToUtf8(status.texts[static_cast<std::size_t>(percent - 1)]),
                  "排序已完成" + std::to_string(percent) + "％");
    }
    // A stored line has one byte in front of its text, hence substr(1).
    EXPECT_EQ(doc.Lines().GetAt(0).substr(1), "851");
    EXPECT_EQ(caret, 149);

    // A block of 100 lines shows nothing.
    status.texts.clear();
    doc.SetBlock(doctest::Block(BLOCK_RECT, 0, 100, 0, 3));
    SortPlannedLines(doc, PlanSortRange(doc, *CheckSortBlock(doc)), SortOrder::Descending, SortKind::Value, caret);
    EXPECT_TRUE(status.texts.empty());
}

TEST_F(Sorting, ReorderingLinesUndoesAndRedoesAlsoPastOneRecordsCycle) {
    // One cycle through 40,000 lines takes three records; an order that is no permutation is refused.
    std::vector<std::string> lines;
    for (int i = 0; i < 40001; ++i) {
        lines.push_back(std::to_string(i));
    }
    SetTable(doc, lines);
    std::vector<int> order(40000);
    for (int i = 0; i < 40000; ++i) {
        order[static_cast<std::size_t>(i)] = (i + 7) % 40000;
    }
    tabletest::RunCommand(doc, [&] { EXPECT_EQ(doc.ReorderLines(1, order), 1); });
    EXPECT_EQ(doc.Lines().GetAt(1).substr(1), "8");
    EXPECT_EQ(doc.Lines().GetAt(40000).substr(1), "7");
    EXPECT_EQ(doc.Lines().GetAt(0).substr(1), "0");
    const std::vector<std::string> before = tabletest::Lines(doc);
    // Refused in turn: an offset used twice, an offset beyond the two lines, and a proper swap
    // that starts on the text's last line and would need one more.
    EXPECT_EQ(doc.ReorderLines(1, std::vector<int>{0, 0}), 0);
    EXPECT_EQ(doc.ReorderLines(1, std::vector<int>{0, 2}), 0);
    EXPECT_EQ(doc.ReorderLines(40000, std::vector<int>{1, 0}), 0);
    EXPECT_EQ(tabletest::Lines(doc), before);
}

// Tables of rows with rule lines between all or some of them, keys drawn from a small pool so that many are
// equal, and plain lines around them.
class GeneratedSortTables {
public:
    explicit GeneratedSortTables(std::uint32_t seed) : m_random(seed) {}
    int Below(int bound) { return bound <= 0 ? 0 : static_cast<int>(m_random.Next(static_cast<std::uint32_t>(bound))); }

    std::vector<std::string> Lines() {
        // Values of both signs and zeros of both signs among them, tiny and huge ones, for the sort by value.
        static const char* const kKeys[] = {"9",      "10",      "-3.5",   "2020.1.5", "1999/12/31", "ab",
                                            "AB",     "中文",    "表格",   "",         "0",          "1+2",
                                            "x中",    "7",       "07",     "abc",      "-0",         "-0.0",
                                            "1E+300", "-1E-300", "-12.75", "0.001",    "-7"};
        std::vector<std::string> lines;
        for (int i = 0, n = Below(3); i < n; ++i) {
            lines.push_back("text " + std::to_string(Below(10)));
        }
        // About one table in six has 62 to 91 rows, enough with its rules for blocks of more than
        // 100 lines, where progress texts appear. The others have 2 to 13.
        const int rows = 2 + (Below(6) == 0 ? 60 + Below(30) : Below(12));
        const bool everyRule = Below(3) != 0;
        lines.push_back("┌─────┬──┐");
        for (int r = 0; r < rows; ++r) {
            auto cell = [&](int width) {
                std::string key = kKeys[Below(static_cast<int>(std::size(kKeys)))];
                // The narrow cell cuts a key that is over three bytes or not plain ASCII to its
                // first byte: 2020.1.5 becomes 2. The first byte of a Chinese character is no text
                // by itself, so 中文 becomes zz.
                if (width == 4 && (key.size() > 3 || Utf8ToGbk(key).size() != key.size())) {
                    key = key.empty() ? key : key.substr(0, 1);
                    if (static_cast<unsigned char>(key[0]) >= 0x80) {
                        key = "zz";
                    }
                }
                // Padding goes by the GBK width, since the frame is drawn in those columns: 中文 is
                // six bytes here but four in GBK and gets six blanks in the wide cell.
                while (static_cast<int>(GbkWidth(key)) < width) {
                    key += ' ';
                }
                return key;
            };
            lines.push_back("│" + cell(10) + "│" + cell(4) + "│");
            // The last row gets no rule here because the bottom rule, when drawn, follows it.
            // Where rules are left out, two data rows can meet, and the sort then has to treat the
            // lines singly.
            if (r + 1 < rows && (everyRule || Below(2) == 0)) {
                // Each rule line tells itself apart by the number behind the table, so that a lower line in
                // the wrong place shows.
                lines.push_back((Below(2) != 0 ? "├─────┼──┤ " : "┝━━━━━┿━━┥ ") + std::to_string(r));
            }
        }
        if (Below(4) != 0) {
            lines.push_back("└─────┴──┘");
        }
        return lines;
    }

    BlockState Block(const CZOLTDoc& doc) {
        const int count = doc.Lines().GetSize();
        // The start is at most count - 2, so at least two lines of the text are in the block. Its
        // line count can reach one past the end of the text, and its columns can reach 24, past
        // the 20 of a row.
        const int start = Below(std::min(4, count - 1));
        const int lines = 2 + Below(count - start);
        const int left = Below(14);
        return doctest::Block(BLOCK_RECT, start, lines, left, left + Below(12));
    }

private:
    static std::size_t GbkWidth(const std::string& utf8) { return Utf8ToGbk(utf8).size(); }
    generated::Random m_random;
};

TEST_F(Sorting, GeneratedTablesSortAsTheMoveByMoveInsertionDoes) {
    for (const std::uint32_t seed : {3u, 17u, 2024u}) {
        SCOPED_TRACE(seed);
        GeneratedSortTables tables(seed);
        for (int round = 0; round < 50 && !HasFailure(); ++round) {
            SCOPED_TRACE(round);
            const std::vector<std::string> lines = tables.Lines();
            CZOLTDoc reference;
            SetTable(reference, lines);
            SetTable(doc, lines);
            const BlockState block = tables.Block(doc);
            const SortOrder order = tables.Below(2) != 0 ? SortOrder::Descending : SortOrder::Ascending;
            const SortKind kind = tables.Below(2) != 0 ? SortKind::Value : SortKind::Characters;
            reference.SetBlock(block);
            doc.SetBlock(block);
            const std::optional<SortPlan> plan = CheckSortBlock(doc);
            ASSERT_TRUE(plan.has_value());
            // One plan, made on doc, serves both documents, as they hold the same lines and block.
            // Planning is therefore not compared here; the fixed cases above check it.
            const SortPlan planned = PlanSortRange(doc, *plan);

            // Both carets start at 7, so a sort that has nothing to move must leave its caret
            // alone just as the reference does.
            int expectedCaret = 7;
            std::vector<std::string> expectedTexts;
            {
                // This one needs its own scope: its destructor has to run before the second
                // StatusLine registers, and the texts are copied out before that.
                StatusLine status;
                MoveByMoveSort(reference, planned, order, kind, expectedCaret);
                expectedTexts = status.texts;
            }
            int caret = 7;
            StatusLine status;
            tabletest::CheckUndoGroup(doc, round, 0, 0, [&](int& line, int&) {
                SortPlannedLines(doc, planned, order, kind, caret);
                line = caret;
            });
            EXPECT_EQ(Table(doc), Table(reference));
            EXPECT_EQ(caret, expectedCaret);
            EXPECT_EQ(doc.Block(), reference.Block());
            EXPECT_EQ(status.texts, expectedTexts);
        }
    }
}

}  // namespace

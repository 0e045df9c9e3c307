// Random groups of object insertions, deletions, moves and resizes of every class, with and without a page
// window, compared with the objects before and after each group; then the same with groups of text that make
// the journal drop its oldest groups.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "document/graph_com.h"
#include "document/picture_box.h"
#include "document/text_box.h"
#include "platform/api/memory_file.h"
#include "tests/document/doc_test_support.h"
#include "tests/document/recording_page_view.h"

using namespace doctest;

namespace {

// The objects' store forms, sorted: undo puts a rebuilt object last, so the drawing order is not compared.
std::vector<std::string> Forms(const CZOLTDoc& doc) {
    std::vector<std::string> forms;
    for (const auto& object : doc.Objects()) {
        const std::vector<std::uint8_t> form = StoreComObject(*object);
        forms.emplace_back(form.begin(), form.end());
    }
    std::ranges::sort(forms);
    return forms;
}

// Makes objects and undo groups from one seeded generator. Each draw advances the shared m_random,
// so adding, dropping or reordering a draw changes what follows for that seed.
class ObjectScript {
public:
    explicit ObjectScript(unsigned seed) : m_random(seed) {}

    // Gives 0 to n - 1 and needs n of at least 1.
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }

    Rect RandomRect() {
        const int left = Pick(1500);
        const int top = Pick(2500);
        // Sides come out 20 to 519 long, so no rectangle is empty.
        return Rect{left, top, left + 20 + Pick(500), top + 20 + Pick(500)};
    }

    // Picks one of six classes with equal odds, fills in what belongs to that class, and sets page
    // and rectangle last for whichever came out. The object belongs to the caller until it is
    // handed to the document.
    std::unique_ptr<CBaseCom> RandomObject() {
        std::unique_ptr<CBaseCom> object;
        switch (Pick(6)) {
            case 0:
                object = std::make_unique<CBaseCom>();
                break;
            case 1: {
                auto rect = std::make_unique<CRectCom>();
                rect->m_dwBorders = static_cast<std::uint32_t>(Pick(16));
                object = std::move(rect);
                break;
            }
            case 2: {
                auto box = std::make_unique<CTextBox>();
                const int lines = Pick(4);
                for (int i = 0; i < lines; ++i) {
                    box->m_lines.Add(std::string(1, i % 2 == 0 ? '\x0A' : '\x0D') + "\xD6\xD0" +
                                     std::to_string(Pick(1000)));
                }
                box->m_margins.left = Pick(30);
                object = std::move(box);
                break;
            }
            case 3:
                object = std::make_unique<CGraphCom>(static_cast<std::uint32_t>(1 + Pick(4)));
                break;
            case 4: {
                auto picture = std::make_unique<CPictureBox>();
                picture->m_nPlacement = static_cast<std::uint32_t>(Pick(13));
                std::vector<std::uint8_t> form = {0x47, 0x49, 8, 0, 0, 0};
                for (int i = 0; i < 8; ++i) {
                    form.push_back(static_cast<std::uint8_t>(Pick(256)));
                }
                MemoryFile file(form);
                Archive archive(file, ArchiveMode::Load);
                picture->m_picture.Serialize(archive);
                object = std::move(picture);
                break;
            }
            default: {
                auto pcx = std::make_unique<CPCXPictureBox>();
                std::vector<std::uint8_t> data(128, 0);
                data[0] = 0x0A;
                data[1] = 3;
                data[2] = 1;
                data[3] = 1;
                data[8] = 16;
                data[10] = 2;
                data[65] = 1;
                for (int i = 0; i < 4; ++i) {
                    // In PCX data a byte of 0xC0 or more starts a run; staying below keeps the
                    // four bytes plain pixel data.
                    data.push_back(static_cast<std::uint8_t>(Pick(0xC0)));
                }
                pcx->m_image.Decode(data);
                object = std::move(pcx);
                break;
            }
        }
        object->m_nPage = Pick(5);
        object->m_rect = RandomRect();
        return object;
    }

    // What a group recorded.
    struct GroupCounts {
        // Upper bound on the id rows the group can need: a change touches one object, and several
        // changes to one object share a row.
        std::size_t changes = 0;
        // Upper bound on the stored copies while nothing has been undone, since an insertion gets
        // its copy when it is undone.
        std::size_t deletions = 0;
    };

    // One group of one to three random changes, recorded as the page window records them.
    GroupCounts RandomGroup(CZOLTDoc& doc) {
        GroupCounts counts;
        doc.BeginUndoGroup(0, 0);
        const int changes = 1 + Pick(3);
        counts.changes = static_cast<std::size_t>(changes);
        for (int i = 0; i < changes; ++i) {
            // An empty document leaves nothing to delete or move, so the change is an insertion.
            // Later changes of the same group may hit an object that an earlier one inserted or
            // moved.
            const int what = doc.Objects().empty() ? 0 : Pick(3);
            if (what == 0) {
                CBaseCom& added = doc.AddObject(RandomObject());
                doc.RecordObjectInserted(added);
            } else {
                CBaseCom* object =
                    doc.Objects()[static_cast<std::size_t>(Pick(static_cast<int>(doc.Objects().size())))]
                        .get();
                if (what == 1) {
                    ++counts.deletions;
                    // Recorded while the object is still in the document, because its copy is made
                    // from it; the pointer is not to be used after DeleteObject.
                    doc.RecordObjectDeleted(*object);
                    doc.DeleteObject(object);
                } else {
                    const int page = Pick(5);
                    // A move keeps the size, a resize keeps the top-left corner.
                    Rect rect = object->m_rect;
                    if (Pick(2) == 0) {
                        // Moves by -100 to 99 each way, so coordinates may become negative.
                        rect = rect.Offset(Pick(200) - 100, Pick(200) - 100);
                    } else {
                        rect.right = rect.left + 20 + Pick(600);
                        rect.bottom = rect.top + 20 + Pick(600);
                    }
                    // Recorded before the assignments: the object still holds the old page and
                    // rectangle, and the new ones go in as arguments. Undo needs the former, redo
                    // the latter.
                    doc.RecordObjectMoved(*object, page, rect);
                    object->m_nPage = page;
                    object->m_rect = rect;
                }
            }
        }
        doc.EndUndoGroup(0, 0);
        return counts;
    }

private:
    std::mt19937 m_random;
};

}  // namespace

TEST(ObjectUndoRandom, EveryGroupUndoesAndRedoesToTheSameObjects) {
    for (const unsigned seed : {1u, 2u, 3u, 4u}) {
        CZOLTDoc doc;
        SetLines(doc, {""});
        RecordingPageView view;
        // Seeds 2 and 4 run with the page window shown, 1 and 3 with it hidden.
        view.shown = seed % 2 == 0;
        doc.AddView(view);
        ObjectScript script(seed);
        // Added outside an undo group, so these five belong to the starting state that undoing all
        // 60 groups must reach.
        for (int i = 0; i < 5; ++i) {
            doc.AddObject(script.RandomObject());
        }
        // states[g] holds the objects after g groups, so undoing group g has to give states[g - 1]
        // and redoing it states[g].
        std::vector<std::vector<std::string>> states = {Forms(doc)};
        constexpr int kGroups = 60;
        for (int g = 0; g < kGroups; ++g) {
            script.RandomGroup(doc);
            states.push_back(Forms(doc));
        }
        for (int g = kGroups; g > 0; --g) {
            UndoOnce(doc);
            ASSERT_EQ(Forms(doc), states[static_cast<std::size_t>(g - 1)])
                << "seed " << seed << " undo of " << g;
        }
        for (int g = 1; g <= kGroups; ++g) {
            RedoOnce(doc);
            ASSERT_EQ(Forms(doc), states[static_cast<std::size_t>(g)]) << "seed " << seed << " redo of " << g;
        }
    }
}

TEST(ObjectUndoRandom, DroppedGroupsReleaseTheirIdsAndCopies) {
    for (const unsigned seed : {11u, 12u}) {
        CZOLTDoc doc;
        SetLines(doc, {""});
        ObjectScript script(seed);
        for (int i = 0; i < 5; ++i) {
            doc.AddObject(script.RandomObject());
        }
        std::vector<std::vector<std::string>> states = {Forms(doc)};
        // What each object group recorded, by group index.
        std::vector<std::pair<int, ObjectScript::GroupCounts>> objectGroups;
        // Text groups of 2000 bytes alternate with the object groups, 300 of each, to outgrow the
        // journal.
        const std::string text(2000, 'x');
        constexpr int kGroups = 600;
        for (int g = 0; g < kGroups; ++g) {
            if (g % 2 == 0) {
                objectGroups.emplace_back(g, script.RandomGroup(doc));
            } else {
                const int line = doc.Lines().GetSize();
                Command(doc, [&] {
                    doc.InsertEmptyLines(line);
                    doc.InsertBytes(line, 0, text);
                });
                // Text leaves the objects alone; the repeated state keeps the index in step with
                // the group count.
                states.push_back(states.back());
                continue;
            }
            states.push_back(Forms(doc));
        }
        const int kept = doc.GetUndoableGroupCount();
        ASSERT_LT(kept, kGroups) << "the journal dropped groups";
        ASSERT_GT(kept, 10);
        // The rows and copies that only the dropped groups held are gone: what is left fits the kept groups.
        std::size_t keptChanges = 0;
        std::size_t keptDeletions = 0;
        for (const auto& [g, counts] : objectGroups) {
            // The newest groups are the ones kept. Here g counts from 0: with 100 kept, g from 500
            // to 599 count.
            if (g >= kGroups - kept) {
                keptChanges += counts.changes;
                keptDeletions += counts.deletions;
            }
        }
        // Both limits are checked before the undo loop, because undoing insertions stores further
        // copies.
        EXPECT_LE(doc.ObjectStore().GetBlockCount(), keptDeletions);
        EXPECT_LE(doc.GetObjectIdRows().size(), keptChanges);
        // Stops after as many undos as there are kept groups: with 100 kept, the last one undoes
        // group 501, counted from 1, and gives states[500].
        for (int g = kGroups; g > kGroups - kept; --g) {
            UndoOnce(doc);
            ASSERT_EQ(Forms(doc), states[static_cast<std::size_t>(g - 1)])
                << "seed " << seed << " undo of " << g;
        }
        for (int g = kGroups - kept + 1; g <= kGroups; ++g) {
            RedoOnce(doc);
            ASSERT_EQ(Forms(doc), states[static_cast<std::size_t>(g)]) << "seed " << seed << " redo of " << g;
        }
    }
}

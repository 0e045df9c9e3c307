/*
 * Exercises undo and redo of object and OLE item changes in CZOLTDoc one case at a time. A change
 * is recorded in the journal and applied; after undo or redo the tests between them look at the
 * objects left, the id rows, the stored copies that deleted objects are rebuilt from, the calls a
 * page view received and the status text. Deletions and moves are recorded before they are carried
 * out, insertions after. An object brought back is a new one, so earlier references to it no
 * longer hold.
 */
#include <gtest/gtest.h>

#include "document/graph_com.h"
#include "document/picture_box.h"
#include "document/status_bar_service.h"
#include "document/text_box.h"
#include "tests/document/doc_test_support.h"
#include "platform/api/memory_file.h"
#include "tests/document/recording_page_view.h"

using namespace doctest;

namespace {

// Installs itself as the status bar for its lifetime and keeps the last text set, so a test can
// tell a lost-copy message from silence. The destructor sets the bar to null rather than to an
// earlier one, so two should not be alive at once.
class StatusLine : public StatusBarService {
public:
    StatusLine() { SetStatusBar(this); }
    ~StatusLine() override { SetStatusBar(nullptr); }
    void ShowProgress(std::string_view) override {}
    void SetProgressPos(int) override {}
    void HideProgress() override {}
    std::string GetStatusText() const override { return text; }
    void SetStatusText(std::string_view t) override { text.assign(t); }
    std::string text;
};

const std::string kCopyLost =
    "^6\xD3\xC9\xD3\xDA"
    "Undo\xCA\xFD\xBE\xDD\xB9\xFD\xB6\xE0,\xCF\xD6\xD0\xD0"
    "Undo\xB6\xD4\xCF\xF3\xB5\xC4"
    "Undo\xD0\xC5\xCF\xA2\xD2\xD1\xB1\xBB\xC5\xD7\xC6\xFA.";

// Adds the shape outside an undo group, so undo will not take it away. The left edge tells shapes
// apart in the view's calls: 100 gives CGraphCom@100.
CBaseCom& AddShape(CZOLTDoc& doc, int left) {
    auto shape = std::make_unique<CGraphCom>(SHAPE_DIAMOND);
    shape->m_nPage = 0;
    shape->m_rect = Rect{left, 100, left + 200, 300};
    return doc.AddObject(std::move(shape));
}

// The objects' store forms in drawing order, as one string.
std::string Objects(const CZOLTDoc& doc) {
    std::string out;
    for (const auto& object : doc.Objects()) {
        const std::vector<std::uint8_t> form = StoreComObject(*object);
        out += std::string(form.begin(), form.end()) + "|";
    }
    return out;
}

void Delete(CZOLTDoc& doc, CBaseCom& object) {
    Command(doc, [&] {
        doc.RecordObjectDeleted(object);
        doc.DeleteObject(&object);
    });
}

}  // namespace

TEST(ObjectUndo, NewIdsTakeTheGapBelowOrTheOneAboveAndNeverOneInUse) {
    // The expected ids follow the lowest and highest in use: one below the lowest (3 and 5 give
    // 2); if that would be 0, one above the highest (1 and 4 give 5); if that would pass 0xFFFF,
    // the first free id (1, 2, 3 and 0xFFFF give 4, here with the rows unsorted).
    const struct {
        std::vector<std::uint16_t> present;
        std::uint16_t next;
    } cases[] = {
        {{}, 1}, {{3, 5}, 2}, {{1, 4}, 5}, {{2}, 1}, {{1, 0xFFFF}, 2}, {{0xFFFF, 1, 3, 2}, 4},
    };
    for (const auto& c : cases) {
        std::vector<CZOLTDoc::ObjectIdRow> rows;
        for (const std::uint16_t id : c.present) {
            rows.push_back({id, 1, {}});
        }
        EXPECT_EQ(CZOLTDoc::NewObjectId(rows), c.next) << c.present.size();
    }
    // Through the registry: rows 1 to 5 made in turn, then 1, 2 and 4 released leave 3 and 5.
    CZOLTDoc doc;
    CBaseCom objects[6];
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(doc.GetObjectId(&objects[i]), i + 1);
    }
    EXPECT_EQ(doc.GetObjectId(&objects[0]), 1) << "an object keeps its row";
    // Id 1 is released twice to match the two GetObjectId calls made for objects[0]. That leaves 3
    // and 5, the table's second case, so the next object gets 2.
    for (const std::uint16_t id : {1, 1, 2, 4}) {
        doc.ReleaseObjectId(id);
    }
    ASSERT_EQ(doc.GetObjectIdRows().size(), 2u);
    EXPECT_EQ(doc.FindIdRow(0), -1);
    EXPECT_EQ(doc.GetObjectId(&objects[5]), 2);
}

TEST(ObjectUndo, ADeletedObjectComesBackFromOneStoreEntryUnderOneId) {
    CZOLTDoc doc;
    SetLines(doc, {""});
    RecordingPageView view;
    doc.AddView(view);
    StatusLine status;
    CBaseCom& first = AddShape(doc, 100);
    AddShape(doc, 500);
    const std::string before = Objects(doc);
    Delete(doc, first);
    ASSERT_EQ(doc.Objects().size(), 1u);
    ASSERT_EQ(doc.GetObjectIdRows().size(), 1u);
    EXPECT_EQ(doc.ObjectStore().GetBlockCount(), 1u);
    // Remembered to show below that redo and a second undo work from this same copy instead of
    // storing another.
    const std::uint32_t entry = doc.ObjectStore().GetIds()[0];

    UndoOnce(doc);
    ASSERT_EQ(doc.Objects().size(), 2u);
    EXPECT_EQ(RecordingPageView::Name(*doc.Objects().back()), "CGraphCom@100") << "drawn last";
    EXPECT_EQ(view.Calls(), "invalidate CGraphCom@100; select CGraphCom@100; scroll 0 (100,100)-(300,300)");
    view.calls.clear();
    RedoOnce(doc);
    EXPECT_EQ(doc.Objects().size(), 1u);
    EXPECT_EQ(view.Calls(), "delete CGraphCom@100");
    UndoOnce(doc);
    ASSERT_EQ(doc.Objects().size(), 2u);
    EXPECT_EQ(doc.GetObjectIdRows().size(), 1u);
    EXPECT_EQ(doc.GetObjectIdRows()[0].id, 1);
    EXPECT_EQ(doc.ObjectStore().GetBlockCount(), 1u);
    EXPECT_EQ(doc.ObjectStore().GetIds()[0], entry);
    EXPECT_EQ(status.text, "");
    // The objects hold the same bytes; only the order moved the restored one last.
    EXPECT_EQ(Objects(doc).size(), before.size());
}

TEST(ObjectUndo, UndoOfAnInsertionAfterAMoveStoresItsCopyOnce) {
    CZOLTDoc doc;
    SetLines(doc, {""});
    RecordingPageView view;
    doc.AddView(view);
    CBaseCom* box = nullptr;
    Command(doc, [&] {
        auto made = std::make_unique<CTextBox>();
        made->m_nPage = 1;
        made->m_rect = Rect{10, 10, 400, 200};
        made->m_lines.Add("\x0A\xD6\xD0");
        box = &doc.AddObject(std::move(made));
        doc.RecordObjectInserted(*box);
    });
    Command(doc, [&] {
        doc.RecordObjectMoved(*box, 2, Rect{50, 60, 440, 250});
        box->m_nPage = 2;
        box->m_rect = Rect{50, 60, 440, 250};
    });
    UndoOnce(doc);  // the move
    EXPECT_EQ(box->m_nPage, 1);
    EXPECT_EQ(box->m_rect, (Rect{10, 10, 400, 200}));
    view.calls.clear();
    UndoOnce(doc);  // the insertion: a copy is stored and the box deleted
    EXPECT_TRUE(doc.Objects().empty());
    EXPECT_EQ(doc.ObjectStore().GetBlockCount(), 1u);
    EXPECT_EQ(view.Calls(), "delete CTextBox@10");
    RedoOnce(doc);
    ASSERT_EQ(doc.Objects().size(), 1u);
    // Taken afresh from the document: the undo above deleted the box that the older pointer refers
    // to.
    const auto& back = static_cast<const CTextBox&>(*doc.Objects()[0]);
    EXPECT_EQ(back.m_nPage, 1);
    EXPECT_EQ(back.m_rect, (Rect{10, 10, 400, 200}));
    EXPECT_EQ(back.m_lines.GetAt(0), "\x0A\xD6\xD0");
    RedoOnce(doc);  // the move again, on the rebuilt box
    // The redo finds the rebuilt box although it is a different object from the one the move was
    // recorded on, and changes it in place, so the reference sees the new page.
    EXPECT_EQ(back.m_nPage, 2);
    UndoOnce(doc);
    UndoOnce(doc);
    EXPECT_EQ(doc.ObjectStore().GetBlockCount(), 1u) << "the entry of the first undo is reused";
}

TEST(ObjectUndo, MovesWithoutAVisiblePageWindowChangeOnlyTheGeometry) {
    CZOLTDoc doc;
    SetLines(doc, {""});
    RecordingPageView view;
    // The view is attached but hidden, so the document has to change while no call reaches the
    // view.
    view.shown = false;
    doc.AddView(view);
    CBaseCom& shape = AddShape(doc, 100);
    Command(doc, [&] {
        doc.RecordObjectMoved(shape, 3, Rect{1, 2, 3, 4});
        shape.m_nPage = 3;
        shape.m_rect = Rect{1, 2, 3, 4};
    });
    UndoOnce(doc);
    EXPECT_EQ(shape.m_nPage, 0);
    EXPECT_EQ(shape.m_rect, (Rect{100, 100, 300, 300}));
    RedoOnce(doc);
    EXPECT_EQ(shape.m_rect, (Rect{1, 2, 3, 4}));
    EXPECT_EQ(view.Calls(), "");
    // A deletion redone without any page window still takes the object out of the document.
    CZOLTDoc alone;
    SetLines(alone, {""});
    CBaseCom& other = AddShape(alone, 7);
    Delete(alone, other);
    UndoOnce(alone);
    ASSERT_EQ(alone.Objects().size(), 1u);
    RedoOnce(alone);
    EXPECT_TRUE(alone.Objects().empty());
}

TEST(ObjectUndo, ALostCopyIsReportedAndAnObjectWithoutACopyStays) {
    CZOLTDoc doc;
    SetLines(doc, {""});
    StatusLine status;
    CBaseCom& shape = AddShape(doc, 100);
    Delete(doc, shape);
    doc.RemoveStoredCopy(doc.ObjectStore().GetIds()[0]);  // dropped for room
    UndoOnce(doc);
    EXPECT_TRUE(doc.Objects().empty());
    EXPECT_EQ(status.text, kCopyLost);
    RedoOnce(doc);  // nothing to delete
    EXPECT_TRUE(doc.Objects().empty());

    // An object whose copy cannot be made is not deleted by undoing its insertion.
    struct Unstorable : CBaseCom {
        // Fails on storing only; undoing an insertion stores a copy first, so this stops it before
        // the object is removed.
        void Serialize(Archive& archive) override {
            if (archive.IsStoring()) {
                throw ArchiveError(ArchiveErrorCause::Generic);
            }
        }
    };
    status.text.clear();
    CBaseCom* odd = nullptr;
    Command(doc, [&] {
        odd = &doc.AddObject(std::make_unique<Unstorable>());
        doc.RecordObjectInserted(*odd);
    });
    UndoOnce(doc);
    ASSERT_EQ(doc.Objects().size(), 1u);
    EXPECT_EQ(doc.Objects()[0].get(), odd);
    EXPECT_EQ(status.text, kCopyLost);
}

TEST(ObjectUndo, ACopyLargerThanTheStoreIsKeptBesideIt) {
    CZOLTDoc doc;
    SetLines(doc, {""});
    auto picture = std::make_unique<CPictureBox>();
    picture->m_rect = Rect{0, 0, 1000, 1000};
    {
        std::vector<std::uint8_t> form = {0x47, 0x49};
        // 614400 bytes, written low byte first as 00 60 09 00 and followed by that many bytes of
        // filler. The size has to exceed what the object store takes, or the block count of 0
        // below would not hold.
        const std::uint32_t size = 600 * 1024;
        for (int i = 0; i < 4; ++i) {
            form.push_back(static_cast<std::uint8_t>(size >> (8 * i)));
        }
        form.resize(form.size() + size, 0x5A);
        MemoryFile file(form);
        Archive archive(file, ArchiveMode::Load);
        picture->m_picture.Serialize(archive);
    }
    CBaseCom& box = doc.AddObject(std::move(picture));
    const std::string before = Objects(doc);
    Delete(doc, box);
    EXPECT_EQ(doc.ObjectStore().GetBlockCount(), 0u);
    // With no entry in the store, the undo has to work from the copy kept beside it.
    UndoOnce(doc);
    EXPECT_EQ(Objects(doc), before);
}

TEST(ObjectUndo, CompactionReleasesTheEntryAndTheId) {
    CZOLTDoc doc;
    SetLines(doc, {""});
    CBaseCom& shape = AddShape(doc, 100);
    CBaseCom& kept = AddShape(doc, 900);
    Delete(doc, shape);
    // Recorded without moving the shape, which is enough to give it an id row and make a second
    // group.
    Command(doc, [&] { doc.RecordObjectMoved(kept, 1, Rect{0, 0, 50, 50}); });
    Command(doc, [&] { doc.InsertBytes(0, 0, "x"); });
    ASSERT_EQ(doc.GetObjectIdRows().size(), 2u);
    ASSERT_EQ(doc.ObjectStore().GetBlockCount(), 1u);
    EXPECT_EQ(doc.CompactUndo(), 1);
    // Both rows go although the second shape is still in the document: a row lasts as long as the
    // journal refers to it, not as long as the object exists.
    EXPECT_TRUE(doc.GetObjectIdRows().empty());
    EXPECT_EQ(doc.ObjectStore().GetBlockCount(), 0u);
}

TEST(ObjectUndo, OleItemsAreDeletedMovedAndBroughtBack) {
    CZOLTDoc doc;
    SetLines(doc, {""});
    RecordingPageView view;
    doc.AddView(view);
    StatusLine status;
    auto made = std::make_unique<CRectItem>();
    made->MoveToPage(1, Rect{100, 200, 400, 500});
    // Taken before the move, so it is the form that both the undone deletion and the redone
    // insertion have to reproduce.
    const std::vector<std::uint8_t> stored = made->StoredBytes();
    CRectItem* item = &doc.AddItem(std::move(made));
    Command(doc, [&] {
        doc.RecordItemMoved(*item, 2, Rect{0, 0, 300, 300});
        item->MoveToPage(2, Rect{0, 0, 300, 300});
    });
    UndoOnce(doc);
    EXPECT_EQ(item->GetPage(), 1);
    EXPECT_EQ(item->GetItemRect(), (Rect{100, 200, 400, 500}));
    EXPECT_EQ(view.Calls(), "invalidate item; select item 0; scroll 1 (100,200)-(400,500)");
    view.calls.clear();
    Command(doc, [&] {
        doc.RecordItemDeleted(*item);
        doc.DeleteItem(item);
    });
    UndoOnce(doc);
    ASSERT_EQ(doc.Items().size(), 1u);
    EXPECT_EQ(doc.Items()[0]->StoredBytes(), stored);
    // The item number is 1 although the document holds one item: it is not a position in Items(),
    // and the rebuilt item has a different one from the deleted item's 0.
    EXPECT_EQ(view.Calls(), "invalidate item; select item 1; scroll 1 (100,200)-(400,500)");
    view.calls.clear();
    RedoOnce(doc);
    EXPECT_TRUE(doc.Items().empty());
    EXPECT_EQ(view.Calls(), "delete item 1");
    // An inserted item: its undo makes the copy, its redo brings it back.
    doc.AddItem(CRectItem::FromStoredBytes(stored));
    Command(doc, [&] { doc.RecordItemInserted(*doc.Items().back()); });
    UndoOnce(doc);
    EXPECT_TRUE(doc.Items().empty());
    RedoOnce(doc);
    ASSERT_EQ(doc.Items().size(), 1u);
    EXPECT_EQ(doc.Items()[0]->StoredBytes(), stored);
    EXPECT_EQ(status.text, "");
}

/*
 * Builds embedded-item sections byte by byte around stored OLE fixtures and checks how they are
 * split, drawn, resized and written back. The file tests save a plain document, splice the
 * sections in after its key section, open the result and save it again, so the bytes can be
 * compared with those put in. The other tests hand the sections straight to the splitting code,
 * with no document. The helpers build on each other: numbers make a tail, and a tail and a storage
 * make a section.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "document/rect_item.h"
#include "document/zolt_doc.h"
#include "platform/testing/recording_device.h"
#include "platform/testing/scripted_dialogs.h"
#include "tests/scratch_folder.h"

using namespace std::string_literals;

namespace {

// Writes the low byte first whatever the host's byte order: 300 is 0x012C and becomes 2C 01 00 00.
std::string Dw(std::uint32_t v) {
    return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Storage(const std::string& kind) {
    return ReadFile(std::string(ZOLT_SOURCE_DIR) + "/data/fixtures/ole/item_" + kind + ".ole");
}

// A tail: the tag, the page, the position, the icon size and extent, the content size and extent.
std::string Tail(int page, Point at, Size content, Size extent) {
    // The s suffix keeps the leading zero byte, which would end an ordinary literal. With eleven
    // numbers of four bytes after the tag, a tail is 2 + 44 = 46 bytes long.
    return "\x00\x55"s + Dw(page) + Dw(at.x) + Dw(at.y) + Dw(0) + Dw(0) + Dw(0) + Dw(0) + Dw(content.cx) +
           Dw(content.cy) + Dw(extent.cx) + Dw(extent.cy);
}

// An item section as the framework writes it: the tag, the class (in full the first time), client data of its
// own with the object's storage, and the tail.
std::string ItemSection(bool firstOfClass, const std::string& storage, const std::string& tail) {
    // FF FF announces a new class, followed by a zero word and the name's length, 9. The name is a
    // separate literal because "\x00C" would be read as one escape. 01 80 refers back to class 1,
    // so a section built with false must follow one built with true in the same run.
    const std::string classRecord = firstOfClass ? "\xFF\xFF\x00\x00\x09\x00"s + "CRectItem" : "\x01\x80"s;
    return Dw(TAG_OLE_ITEM) + classRecord + Dw(2) + Dw(static_cast<std::uint32_t>(storage.size())) + storage + tail;
}

// The bytes that follow a file's key section.
std::string ItemsOf(const std::string& file, std::size_t count) {
    const std::size_t magic = file.find(Dw(TRAILER_MAGIC));
    // Skips the four bytes of the magic and the eight of the key section, its tag and the key, so
    // a different key does not affect the comparison.
    return file.substr(magic + 4 + 8, count);
}

// The span views the string without owning it, so the string must outlive its use; a temporary
// argument lasts until the end of the full expression.
std::span<const std::uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

class RectItemFileTest : public ::testing::Test {
protected:
    std::string PathOf(const std::string& name) const { return (m_folder / name).string(); }

    // A saved document with the sections inserted after its key section.
    std::string DocumentWith(const std::string& sections) {
        CZOLTDoc doc;
        doc.OnNewDocument();
        doc.SetLine(0,
                    "\x0A"
                    "text");
        doc.SetSaveFormat(SAVE_DOCUMENT);
        // EXPECT is used since ASSERT returns without a value, which a function returning a string
        // cannot do.
        EXPECT_TRUE(doc.OnSaveDocument(PathOf("base.zlt")));
        std::string file = ReadFile(PathOf("base.zlt"));
        const std::size_t magic = file.find(Dw(TRAILER_MAGIC));
        file.insert(magic + 4 + 8, sections);
        return file;
    }
    // Declared before m_folder, which is initialised from it; members are initialised in the order
    // of declaration.
    ScratchFolder m_scratch{"zolt-items"};
    const std::filesystem::path m_folder = m_scratch.Path();
};

}  // namespace

TEST_F(RectItemFileTest, ItemsLoadDrawAndSaveByteForByte) {
    ScriptedMessageBoxes boxes;
    const std::string items = ItemSection(true, Storage("dib"), Tail(0, {100, 200}, {300, 150}, {1000, 500})) +
                              ItemSection(false, Storage("emf"), Tail(1, {10, 20}, {400, 200}, {4000, 2000}));
    const std::string file = DocumentWith(items);
    // The temporary stream is closed at the end of the statement, so the bytes are on disk before
    // the document opens the file.
    std::ofstream(PathOf("items.zlt"), std::ios::binary) << file;

    CZOLTDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(PathOf("items.zlt")));
    ASSERT_EQ(doc.Items().size(), 2u);
    // Both sections became items, so nothing is left over to be kept as raw bytes.
    EXPECT_TRUE(doc.GetKeptSections().Empty());
    const CRectItem& first = *doc.Items()[0];
    EXPECT_EQ(first.GetPage(), 0);
    // The tail holds a position and a size, the rectangle its edges: 100 + 300 = 400 and 200 + 150
    // = 350.
    EXPECT_EQ(first.GetItemRect(), (Rect{100, 200, 400, 350}));
    EXPECT_TRUE(first.HasPresentation());
    EXPECT_EQ(first.GetTypeName(), "Paint Picture");
    EXPECT_EQ(first.GetExtent(), (Size{1000, 500}));
    EXPECT_TRUE(doc.Items()[1]->HasPresentation());
    EXPECT_EQ(doc.Items()[1]->GetPage(), 1);

    RecordingDevice device;
    first.Draw(device.DC(), Rect{0, 0, 40, 20});
    EXPECT_EQ(device.Dump(), "blit (0,0)-(40,20) from 4x2 rgb32 (0,0)-(4,2) SRCCOPY\n");
    device.Clear();
    doc.Items()[1]->Draw(device.DC(), Rect{0, 0, 160, 80});
    EXPECT_NE(device.Dump().find("\"\xE4\xB8\xAD\xE6\x96\x87\""), std::string::npos);

    // Saved with a new scramble key: the item sections come back unchanged after the key section.
    ASSERT_TRUE(doc.OnSaveDocument(PathOf("saved.zlt")));
    EXPECT_EQ(ItemsOf(ReadFile(PathOf("saved.zlt")), items.size()), items);

    // A move is stored in the item's tail; the object's own data stays as it was.
    doc.Items()[0]->MoveToPage(3, Rect{5, 6, 55, 36});
    ASSERT_TRUE(doc.OnSaveDocument(PathOf("moved.zlt")));
    CZOLTDoc moved;
    ASSERT_TRUE(moved.OnOpenDocument(PathOf("moved.zlt")));
    ASSERT_EQ(moved.Items().size(), 2u);
    EXPECT_EQ(moved.Items()[0]->GetPage(), 3);
    EXPECT_EQ(moved.Items()[0]->GetItemRect(), (Rect{5, 6, 55, 36}));
    EXPECT_EQ(boxes.Unexpected(), 0);
}

TEST_F(RectItemFileTest, ARunThatCannotBeSplitStaysKeptWhole) {
    ScriptedMessageBoxes boxes;
    std::string broken = ItemSection(true, Storage("dib"), Tail(0, {0, 0}, {10, 10}, {0, 0}));
    // 36 of the tail's 46 bytes remain, so it ends halfway through the content height, and the
    // section has no complete tail.
    broken.resize(broken.size() - 10);  // the tail cut short
    const std::string file = DocumentWith(broken);
    std::ofstream(PathOf("broken.zlt"), std::ios::binary) << file;
    // Queued before the open, so that a message box shown while loading finds its answer.
    boxes.Answer(DialogAnswer::kOk);
    CZOLTDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(PathOf("broken.zlt")));
    EXPECT_TRUE(doc.Items().empty());
    EXPECT_FALSE(doc.GetKeptSections().Empty());
    ASSERT_TRUE(doc.OnSaveDocument(PathOf("saved.zlt")));
    // The unsplit bytes must survive a save exactly, though no item was made from them.
    EXPECT_EQ(ItemsOf(ReadFile(PathOf("saved.zlt")), broken.size()), broken);
}

TEST(RectItem, ExtentRulesAndThePlaceholder) {
    // Size and last extent start at zero, so the first update has nothing to scale from and takes
    // a tenth of the object's 1000 x 500 extent.
    const std::string section = ItemSection(true, Storage("dib"), Tail(0, {0, 0}, {0, 0}, {0, 0}));
    auto items = SplitItemRun(Bytes(section));
    ASSERT_TRUE(items);
    CRectItem& item = *(*items)[0];
    // The first extent sets the size; the same extent again changes nothing.
    EXPECT_EQ(item.UpdateExtent(), 1);
    EXPECT_EQ(item.GetItemSize(), (Size{100, 50}));
    EXPECT_EQ(item.UpdateExtent(), 0);
    // A changed extent scales the size side by side; a side never seen takes the extent / 10.
    item.SetLastExtent(500, 500);
    EXPECT_EQ(item.UpdateExtent(), 1);
    EXPECT_EQ(item.GetItemSize(), (Size{200, 50}));
    // A last width of 0 counts as never seen, so 7 is dropped for 1000 / 10 = 100; the height
    // scales to 25 * 500 / 250 = 50.
    item.SetLastExtent(0, 250);
    item.SetItemSize(7, 25);
    EXPECT_EQ(item.UpdateExtent(), 1);
    EXPECT_EQ(item.GetItemSize(), (Size{100, 50}));
    // The icon aspect has its own pair, filled at the next update.
    item.SetDrawAspect(CRectItem::kAspectIcon);
    EXPECT_EQ(item.GetItemSize(), (Size{0, 0}));
    EXPECT_EQ(item.UpdateExtent(), 1);
    EXPECT_EQ(item.GetItemSize(), (Size{100, 50}));
    item.SetDrawAspect(CRectItem::kAspectContent);
    item.SetItemSize(1, 1);
    // A reset ignores the current 1 x 1 and goes back to a tenth of the extent.
    EXPECT_EQ(item.ResetExtent(), 1);
    EXPECT_EQ(item.GetItemSize(), (Size{100, 50}));

    const std::string none = ItemSection(true, Storage("none"), Tail(0, {0, 0}, {30, 20}, {0, 0}));
    auto placeholder = SplitItemRun(Bytes(none));
    ASSERT_TRUE(placeholder);
    CRectItem& sound = *(*placeholder)[0];
    EXPECT_FALSE(sound.HasPresentation());
    EXPECT_EQ(sound.GetTypeName(), "Sound Clip");
    // With no presentation there is no extent to follow, so the update reports no change.
    EXPECT_EQ(sound.UpdateExtent(), 0);
    RecordingDevice device;
    sound.Draw(device.DC(), Rect{0, 0, 120, 40});
    const std::string dump = device.Dump();
    // Right and bottom lie outside the rectangle, so the frame of a 120 x 40 area ends at 119 and
    // 39.
    EXPECT_NE(dump.find("path M(0,0) L(119,0) L(119,39) L(0,39) Z"), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"Sound Clip\""), std::string::npos) << dump;
}

TEST(RectItem, DamagedStoragesAndRunsNeverReadPastTheirBytes) {
    std::string storage = Storage("emf");
    // The fixed seed repeats the same damage on each run, so a failing round can be reproduced.
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        std::string damaged = storage;
        for (int i = 0; i < 6; ++i) {
            damaged[random() % damaged.size()] = static_cast<char>(random());
        }
        // One round in three also cuts the storage, to anything from empty to one byte short.
        if (round % 3 == 0) {
            damaged.resize(random() % damaged.size());
        }
        ReadOlePresentation(Bytes(damaged));
        // The section records the damaged string's real length, so its frame stays sound and the
        // damage is confined to the storage.
        const std::string section = ItemSection(true, damaged, Tail(0, {0, 0}, {1, 1}, {0, 0}));
        SplitItemRun(Bytes(section));
        FindItemRun(Bytes(section));
    }
    EXPECT_FALSE(SplitItemRun(Bytes("\x31\x4C\x5A\x00"s + "short")));
    EXPECT_FALSE(FindItemRun(Bytes("nothing here"s)));
}

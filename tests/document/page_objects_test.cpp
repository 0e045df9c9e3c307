/*
 * Stores page objects of six classes to byte blobs, loads them back, and drives them through
 * HandleAction without a window. The storage tests compare hex dumps, so they pin the field order
 * and widths of the stored form and not just that a round trip works. The rubber-band test sends a
 * sequence of actions in which each step depends on the anchor and drag size left by the ones
 * before, and it needs a recording graphics object installed first. The rest check the class
 * registry, the refusal of damaged blobs, default field values and the margin arithmetic.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "document/graph_com.h"
#include "document/picture_box.h"
#include "document/rect_com.h"
#include "document/text_box.h"
#include "platform/api/memory_file.h"
#include "platform/api/render_mode.h"
#include "platform/testing/recording_device.h"

namespace {

std::string Hex(std::span<const std::uint8_t> bytes) {
    std::string out;
    // Two hex digits and the terminating zero need three of these four bytes.
    char buffer[4];
    for (const std::uint8_t b : bytes) {
        std::snprintf(buffer, sizeof buffer, "%02x", b);
        out += buffer;
    }
    return out;
}

// Puts a 128-byte header in front of the given encoded rows. Both sizes are narrowed to a single
// byte, so values above 255 would wrap.
std::vector<std::uint8_t> Pcx(int xMax, int yMax, std::vector<std::uint8_t> rows) {
    std::vector<std::uint8_t> data(128, 0);
    data[0] = 0x0A;
    data[1] = 3;
    data[2] = 1;
    data[3] = 1;
    data[8] = static_cast<std::uint8_t>(xMax);
    data[10] = static_cast<std::uint8_t>(yMax);
    data[65] = 1;
    data.insert(data.end(), rows.begin(), rows.end());
    return data;
}

// A 1 x 1 24-bit bitmap file (58 bytes).
std::vector<std::uint8_t> TinyBmp() {
    // The 58 bytes here must agree with the length written ahead of them when the picture form is
    // put together, and with the 3a000000 in the expected dump.
    std::vector<std::uint8_t> b = {'B', 'M', 58, 0, 0, 0, 0, 0, 0,    0,    54,   0,    0,    0,    40,
                                   0,   0,   0,  1, 0, 0, 0, 1, 0,    0,    0,    1,    0,    24,   0,
                                   0,   0,   0,  0, 4, 0, 0, 0, 0x13, 0x0B, 0,    0,    0x13, 0x0B, 0,
                                   0,   0,   0,  0, 0, 0, 0, 0, 0,    0x00, 0x00, 0xFF, 0};
    return b;
}

// The object's common fields set to recognisable values.
void Place(CBaseCom& object) {
    // Each field gets a different value, so a swapped or skipped field changes the stored bytes.
    object.m_nPage = 2;
    object.m_rect = Rect{100, 200, 600, 500};
}

// The common head of every store form after the class id: the class id again, flags, page 2, the rectangle.
std::string Head(const char* classId, const char* flags) {
    // Numbers are stored low byte first: 100 becomes 64000000 and 600, which is 0x258, becomes
    // 58020000. For the same reason flags are passed with their bytes swapped, so 0x0201 is
    // written "0102", and the "0000" after it fills up the 32 bits.
    return std::string(classId) + "000000" + flags + "0000" + "02000000" + "64000000c800000058020000f4010000";
}

}  // namespace

TEST(PageObjects, EachClassStoresItsFormByteForByteAndReadsItBack) {
    CRectCom rect;
    Place(rect);
    rect.m_dwBorders = 0xF;

    CTextBox box;
    Place(box);
    box.m_dwBorders = BORDER_TOP | BORDER_BOTTOM;
    box.m_lines.Add("\x0A\xD6\xD0\xCE\xC4");
    // The literal is split because a hex escape takes in every hex digit that follows; written in
    // one piece, "\x0Dab" would no longer be a 0x0D byte and two letters.
    box.m_lines.Add(
        "\x0D"
        "ab");

    CGraphCom shape(SHAPE_ELLIPSE);
    Place(shape);

    CPictureBox picture;
    Place(picture);
    picture.m_nPlacement = 12;
    {
        // The picture's own form, read as a file would give it.
        std::vector<std::uint8_t> form = {0x47, 0x49, 58, 0, 0, 0};
        const std::vector<std::uint8_t> bmp = TinyBmp();
        form.insert(form.end(), bmp.begin(), bmp.end());
        MemoryFile file(form);
        Archive archive(file, ArchiveMode::Load);
        // The archive is in load mode, so Serialize fills the picture from the form in memory.
        picture.m_picture.Serialize(archive);
    }

    CPCXPictureBox pcx;
    Place(pcx);
    // The last two bytes are a run: 0xC2 means repeat the next byte twice, so C2 0F unpacks to 0F
    // 0F. The stored form holds the unpacked rows, hence aa550f0f in the expected bytes.
    ASSERT_EQ(pcx.m_image.Decode(Pcx(16, 2, {0xAA, 0x55, 0xC2, 0x0F})), 1);

    CBaseCom base;
    Place(base);

    const std::string bmp = Hex(TinyBmp());
    // After the common head each class adds its own fields. For the text box these are the
    // borders, four margins of 10, a 16-bit line count of 2, and each line as a 32-bit length
    // followed by its bytes. The picture and PCX boxes write their borders first too, here zero.
    const struct {
        CBaseCom* object;
        std::string bytes;
    } cases[] = {
        {&base, "01000000" + Head("01", "0000")},
        {&rect, "02000000" + Head("02", "0100") + "0f000000"},
        {&box, "03000000" + Head("03", "0102") + "05000000" + "0a0000000a0000000a0000000a000000" + "0200" +
                   "050000000ad6d0cec4" + "030000000d6162"},
        {&shape, "04000000" + Head("04", "0001") + "04000000"},
        {&picture, "05000000" + Head("05", "0304") + "00000000" + "0c000000" + "4749" + "3a000000" + bmp},
        {&pcx, "06000000" + Head("06", "0108") + "00000000" + "5850" + "04000000" + "1000000002000000" +
                   "aa550f0f"},
    };
    for (const auto& c : cases) {
        const std::vector<std::uint8_t> stored = StoreComObject(*c.object);
        EXPECT_EQ(Hex(stored), c.bytes) << c.object->GetClass()->name;
        const std::unique_ptr<CBaseCom> loaded = LoadComObject(stored);
        ASSERT_NE(loaded, nullptr) << c.object->GetClass()->name;
        EXPECT_EQ(loaded->GetClass(), c.object->GetClass());
        // Storing the loaded object again compares all the stored fields at once. A field that
        // Load dropped or misread would show up as different bytes.
        EXPECT_EQ(Hex(StoreComObject(*loaded)), c.bytes) << c.object->GetClass()->name;
    }
}

TEST(PageObjects, TheRegistryNumbersTheSixClassesInOrder) {
    // The class objects are compared by address, so a lookup must return the very instance the
    // class declares. These ids are written into stored blobs, so changing their order would make
    // existing data load as another class.
    const SerializableClass* expected[] = {&CBaseCom::theClass,    &CRectCom::theClass,
                                           &CTextBox::theClass,    &CGraphCom::theClass,
                                           &CPictureBox::theClass, &CPCXPictureBox::theClass};
    for (std::uint32_t id = 1; id <= 6; ++id) {
        EXPECT_EQ(FindComClass(id), expected[id - 1]) << id;
        EXPECT_EQ(FindComClass(0x50000 | id), expected[id - 1]) << "only the low 16 bits count";
    }
    EXPECT_EQ(FindComClass(0), nullptr);
    EXPECT_EQ(FindComClass(7), nullptr);
    EXPECT_EQ(FindSerializableClass("CTextBox"), &CTextBox::theClass);
}

TEST(PageObjects, BadBlobsGiveNoObject) {
    CTextBox box;
    box.m_lines.Add(
        "\x0A"
        "line");
    const std::vector<std::uint8_t> good = StoreComObject(box);
    // Overwrites the low byte of the leading class id and leaves the rest of a valid blob alone,
    // so the id is the one thing wrong with it.
    auto withClass = [&](std::uint8_t id) {
        std::vector<std::uint8_t> b = good;
        b[0] = id;
        return b;
    };
    // The last blob keeps ten bytes, which ends it inside the flags: two ids take eight bytes and
    // the flags the next four.
    const std::vector<std::uint8_t> cases[] = {
        {},
        {3, 0, 0},                                                // shorter than the class id
        withClass(0),                                             // no class 0
        withClass(7),                                             // nor 7
        std::vector<std::uint8_t>(good.begin(), good.end() - 1),  // cut inside the last line
        std::vector<std::uint8_t>(good.begin(), good.begin() + 10),
    };
    for (const auto& blob : cases) {
        EXPECT_EQ(LoadComObject(blob), nullptr) << Hex(blob);
    }
    // A line count beyond what the bytes can hold is refused before anything is made for it.
    std::vector<std::uint8_t> counted(good.begin(), good.end());
    // The offset of the line count, 52, is the sum of the fields before it: class id, class id
    // again, flags, page, rectangle, borders and margins. It has to follow the stored form if a
    // field is added.
    const std::size_t countAt = 4 + 4 + 4 + 4 + 16 + 4 + 16;
    // The two bytes make the count 0xFFFE, or 65534 lines, while the blob holds a single short
    // one.
    counted[countAt] = 0xFE;
    counted[countAt + 1] = 0xFF;
    EXPECT_EQ(LoadComObject(counted), nullptr);
}

TEST(PageObjects, LoadingKeepsTheStoredFlagsAndTheClassDecidesWhatIsATextBox) {
    CRectCom rect;
    // The flags value equals the text box's own default, yet IsTextBox must still say no, because
    // the answer comes from the class and not from the stored bit.
    rect.m_dwFlags = 0x201;  // a framed rectangle stored with the text-box bit
    const std::unique_ptr<CBaseCom> loaded = LoadComObject(StoreComObject(rect));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->m_dwFlags, 0x201u);
    EXPECT_FALSE(loaded->IsTextBox());
    EXPECT_TRUE(CTextBox().IsTextBox());
    const struct {
        std::unique_ptr<CBaseCom> object;
        std::uint32_t flags;
    } made[] = {{std::make_unique<CBaseCom>(), 0},        {std::make_unique<CRectCom>(), 0x001},
                {std::make_unique<CTextBox>(), 0x201},    {std::make_unique<CGraphCom>(), 0x100},
                {std::make_unique<CPictureBox>(), 0x403}, {std::make_unique<CPCXPictureBox>(), 0x801}};
    for (const auto& m : made) {
        EXPECT_EQ(m.object->m_dwFlags, m.flags) << m.object->GetClass()->name;
        // A new object belongs to no page and has an empty rectangle until something places it.
        EXPECT_EQ(m.object->m_nPage, -1);
        EXPECT_TRUE(m.object->m_rect.IsEmpty());
    }
}

TEST(PageObjects, AStoredLineBeyondTheLimitIsCutAtAWholeCharacter) {
    CTextBox box;
    // 2009 single bytes, then a double-byte character that would straddle the limit.
    box.m_lines.Add("\x0A" + std::string(2009, 'a') +
                    "\xD6\xD0"
                    "b");
    // This line sits exactly on the limit of 2010 bytes after the leading one and must come back
    // whole. The line before has 2009 + 2 = 2011 bytes by the end of its double-byte character, so
    // that character goes entirely and 2009 bytes stay.
    box.m_lines.Add("\x0A" + std::string(2010, 'c'));
    const std::unique_ptr<CBaseCom> loaded = LoadComObject(StoreComObject(box));
    ASSERT_NE(loaded, nullptr);
    const auto& lines = static_cast<CTextBox&>(*loaded).m_lines;
    ASSERT_EQ(lines.GetSize(), 2);
    EXPECT_EQ(lines.GetAt(0), "\x0A" + std::string(2009, 'a'));
    EXPECT_EQ(lines.GetAt(1), "\x0A" + std::string(2010, 'c'));
}

TEST(PageObjects, RubberBandKeepsAMinimumDragAndCommitsFromTheAnchor) {
    struct Graphics : RecordingGraphics {
    } graphics;
    // The feedback images are made through the installed graphics object. It lives on this test's
    // stack, so it has to be taken out again before the test ends.
    SetGraphics(&graphics);
    // The cases run in this order on one object and build on each other. Each drag side is widened
    // to at least 20 and keeps its direction: (-5, 7) becomes (-20, 20), which from the anchor
    // gives 980 to 1000 across and 2000 to 2020 down. The button cases pass (500, 500) to show
    // that this drag is ignored.
    const struct {
        Size drag;
        MessageId message;
        std::uint32_t result;
        Rect committed;  // with the anchor (1000, 2000)
    } cases[] = {
        {{0, 0}, kMsgMouseMove, COM_FEEDBACK, {1000, 2000, 1020, 2020}},
        {{-5, 7}, kMsgMouseMove, COM_FEEDBACK, {980, 2000, 1000, 2020}},
        {{300, -150}, kMsgTimer, COM_FEEDBACK, {1000, 1850, 1300, 2000}},
        // Button messages leave the last drag size as it was.
        {{500, 500}, kMsgLButtonDown, COM_IGNORED, {1000, 1850, 1300, 2000}},
        {{500, 500}, kMsgLButtonDblClk, COM_IGNORED, {1000, 1850, 1300, 2000}},
        {{500, 500}, kMsgLButtonUp, COM_DONE, {1000, 1850, 1300, 2000}},
    };
    for (int family = 0; family < 2; ++family) {
        std::unique_ptr<CBaseCom> object = family == 0 ? std::unique_ptr<CBaseCom>(new CTextBox)
                                                       : std::make_unique<CGraphCom>(SHAPE_DIAMOND);
        ComParams anchor;
        anchor.anchor = Point{1000, 2000};
        EXPECT_EQ(object->HandleAction(COM_SET_ANCHOR, &anchor, nullptr), COM_DONE);
        for (const auto& c : cases) {
            ComParams params;
            params.message = c.message;
            params.drag = c.drag;
            ComOut out;
            EXPECT_EQ(object->HandleAction(COM_RUBBER_BAND, &params, &out), c.result);
            EXPECT_EQ(out.feedback != nullptr, c.result == COM_FEEDBACK);
            // Committing after every message makes the remembered drag size visible in m_rect,
            // also for messages that return no feedback.
            EXPECT_EQ(object->HandleAction(COM_COMMIT_RECT, nullptr, nullptr), COM_DONE);
            EXPECT_EQ(object->m_rect, c.committed) << c.drag.cx << "," << c.drag.cy << " " << c.message;
        }
    }
    // The outline of a (-5, 7) drag: a 20 x 20 rectangle, or the diamond through its side midpoints.
    CRectCom rect;
    ComParams params;
    params.message = kMsgMouseMove;
    params.drag = Size{-5, 7};
    ComOut out;
    // No anchor is set on this object; the outline image depends on the drag size alone and is
    // drawn from (0, 0).
    rect.HandleAction(COM_RUBBER_BAND, &params, &out);
    ASSERT_NE(out.feedback, nullptr);
    EXPECT_EQ(out.feedback->PixelSize(), (Size{20, 20}));
    EXPECT_EQ(DumpRecords(*out.feedback), "path M(0,0) L(19,0) L(19,19) L(0,19) Z pen=solid/1/#000000\n");
    CGraphCom diamond(SHAPE_DIAMOND);
    diamond.HandleAction(COM_RUBBER_BAND, &params, &out);
    EXPECT_EQ(DumpRecords(*out.feedback),
              "path M(0,10) L(10,0) pen=solid/1/#000000\npath M(10,0) L(20,10) pen=solid/1/#000000\n"
              "path M(20,10) L(10,20) pen=solid/1/#000000\npath M(10,20) L(0,10) pen=solid/1/#000000\n");
    SetGraphics(nullptr);
}

TEST(PageObjects, ActionCodesOutsideTheTableAreNotHandled) {
    CTextBox box;
    CGraphCom shape;
    CBaseCom base;
    // These codes are refused by both derived classes even with null params and null out, so an
    // unknown code must be turned away before either pointer is used.
    for (const std::uint32_t code : {0u, 117u, 118u, 119u, 129u, 130u, 132u, 134u, 135u, 1000u}) {
        EXPECT_EQ(box.HandleAction(code, nullptr, nullptr), COM_NOT_HANDLED) << code;
        EXPECT_EQ(shape.HandleAction(code, nullptr, nullptr), COM_NOT_HANDLED) << code;
    }
    // The plain base object doesn't handle these codes.
    for (const std::uint32_t code : {124u, 125u, 126u, 127u, 128u, 131u, 133u}) {
        EXPECT_EQ(base.HandleAction(code, nullptr, nullptr), COM_NOT_HANDLED) << code;
    }
    ComOut out;
    EXPECT_EQ(box.HandleAction(COM_SET_CURSOR, nullptr, &out), COM_DONE);
    EXPECT_EQ(out.cursor, CursorShape::kCross);
    EXPECT_EQ(shape.HandleAction(COM_NOP, nullptr, nullptr), COM_DONE);
    // With no params a resize reports that it was cancelled, which is a different result from a
    // code that isn't handled.
    EXPECT_EQ(box.HandleAction(COM_RESIZE, nullptr, nullptr), COM_RESIZE_CANCELLED);
}

TEST(PageObjects, ClampMarginsKeepsTheMarginsInsideTheBox) {
    // At least 20 must remain between the two margins of a direction. Width 40 just fits 10 + 10 +
    // 20 and keeps its margins; width 30 leaves (30 - 20) / 2 = 5 for each side; width 15 and
    // below leave 0.
    const struct {
        int width;
        int margin;
    } cases[] = {{30, 5}, {15, 0}, {40, 10}, {0, 0}, {-10, 0}};
    for (const auto& c : cases) {
        CTextBox box;
        box.m_rect = Rect{0, 0, c.width, 60};
        box.m_margins.top = 45;
        box.ClampMargins();
        EXPECT_EQ(box.m_margins.left, c.margin) << c.width;
        EXPECT_EQ(box.m_margins.right, c.margin) << c.width;
        // The height of 60 can't hold 45 + 10 + 20 = 75, so both margins become (60 - 20) / 2 =
        // 20. The smaller bottom margin therefore grows from 10 to 20.
        EXPECT_EQ(box.m_margins.top, 20) << "60 < 45 + 10 + 20";
        EXPECT_EQ(box.m_margins.bottom, 20);
    }
    CTextBox box;
    box.m_rect = Rect{100, 200, 400, 600};
    EXPECT_EQ(box.GetInnerRect(), (Rect{110, 210, 390, 590}));
}

// Pictures drawn by the real drawing layer: every placement of a bitmap picture, gradients in boxes and
// frames, a PCX picture, both metafile fixtures with their Chinese text, and OLE items from their stored
// presentation and as a placeholder, into <build>/tests/screenshots/pictures.png.
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "document/rect_item.h"
#include "formatter/gradient_picture.h"
#include "formatter/pcx_picture.h"
#include "formatter/picture.h"
#include "platform/api/graphics.h"
#include "platform/qt/qt_convert.h"
#include "platform/qt/qt_graphics.h"
#include "test_pictures.h"

namespace {

using testpictures::QuarterBmp;

// Reads the file as raw bytes from below the source directory. A file that cannot be opened gives
// an empty vector, not an error, so a missing fixture only shows up in the checks that follow.
std::vector<std::uint8_t> Fixture(const std::string& path) {
    std::ifstream in(std::string(ZOLT_SOURCE_DIR) + "/data/fixtures/" + path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Builds one item's section of a run: four lead bytes, the class record, the stored OLE bytes, two
// more bytes and 44 zeros. Literals holding a zero byte are passed with their length, since they
// would otherwise end at that zero.
std::string ItemSection(const std::vector<std::uint8_t>& storage, const char* classRecord,
                        std::size_t classSize) {
    std::string s("\x31\x4C\x5A\x00", 4);
    s.append(classRecord, classSize);
    s.append(reinterpret_cast<const char*>(storage.data()), storage.size());
    s.append("\x00\x55", 2);
    s.append(44, '\0');
    return s;
}

}  // namespace

// All pictures share one 760 x 520 canvas in rows starting at y = 10, 110, 210 and 390. The colour
// checks at the end use absolute positions, so moving a picture means moving its check too.
TEST(PicturesShot, EveryKindOfPictureDrawnIntoAnImage) {
    std::unique_ptr<Graphics> graphics = CreateQtGraphics();
    SetGraphics(graphics.get());
    std::unique_ptr<DeviceContext> dc = graphics->CreateImageDC(760, 520, 96);
    dc->FillSolidRect(Rect{0, 0, 760, 520}, MakeRgb(245, 245, 245));

    const CPic quarters(QuarterBmp());
    ASSERT_TRUE(quarters.IsDecoded());
    const int placements[] = {0, 1, 5, 9, 10, 11, 12};
    for (int i = 0; i < 7; ++i) {
        const Rect box{10 + i * 105, 10, 105 + i * 105, 90};
        dc->SelectPen(Pen{PenStyle::Solid, 1, MakeRgb(160, 160, 160)});
        dc->SelectBrush(Brush::MakeSolid(MakeRgb(255, 255, 255)));
        // The frame is one pixel larger on each side, so its grey outline stays out of the box the
        // picture gets, and its white fill is what shows where the picture leaves the box
        // uncovered.
        dc->Rectangle(box.Inflated(1, 1));
        DrawInfo info(dc.get(), box.left, box.top);
        info.width = box.Width();
        info.height = box.Height();
        info.placement = placements[i];
        info.scaleX = info.scaleY = 2000;
        EXPECT_EQ(quarters.Draw(info), 1) << placements[i];
    }

    CCtPic gradient;
    const ColorRef stops[] = {MakeRgb(255, 0, 0), MakeRgb(255, 255, 0), MakeRgb(0, 0, 255)};
    // The boxes are 80 pixels wide and 90 apart, so kind 4 spans x = 280 to 360 and stays clear of
    // the region that starts at 380.
    for (int kind = 1; kind <= 4; ++kind) {
        EXPECT_EQ(gradient.DrawClipped(*dc, Rect{10 + (kind - 1) * 90, 110, 90 + (kind - 1) * 90, 190},
                                       nullptr, kind, stops, 0),
                  1);
    }
    EXPECT_EQ(gradient.DrawInRegion(*dc, Rect{380, 110, 500, 190}, nullptr, Size{14, 14}, 0, 0, stops, 0), 1);
    EXPECT_EQ(gradient.DrawInRegion(*dc, Rect{530, 124, 630, 176}, nullptr, Size{12, 12}, 1101, 1, stops, 0),
              1);

    // A PCX header takes 128 bytes; those not set below stay zero, and the pixel data follows
    // directly.
    std::vector<std::uint8_t> pcx(128, 0);
    pcx[0] = 0x0A, pcx[1] = 3, pcx[2] = 1, pcx[3] = 1, pcx[8] = 32, pcx[10] = 32, pcx[65] = 1;
    for (int y = 0; y < 32; ++y) {
        for (int b = 0; b < 4; ++b) {
            // Each row has four bytes and the pattern flips every four rows: rows 0 to 3 hold F0
            // 0F F0 0F, rows 4 to 7 hold 0F F0 0F F0.
            pcx.push_back(static_cast<std::uint8_t>(((y / 4 + b) % 2) ? 0x0F : 0xF0));
        }
    }
    CPCXPic pcxPicture(pcx);
    ASSERT_FALSE(pcxPicture.IsEmpty());
    EXPECT_EQ(pcxPicture.Draw(*dc, 660, 110, 2500, 2500, 0), 1);

    const CPic emf(Fixture("metafiles/shapes_text.emf"));
    const CPic wmf(Fixture("metafiles/shapes_text.wmf"));
    ASSERT_TRUE(emf.IsDecoded());
    ASSERT_TRUE(wmf.IsDecoded());
    // The blue check below samples this box at (80, 40), a quarter of the way across and down its
    // 320 x 160 pixels.
    DrawInfo emfInfo(dc.get(), 10, 210);
    emfInfo.width = 320;
    emfInfo.height = 160;
    EXPECT_EQ(emf.Draw(emfInfo), 1);
    DrawInfo wmfInfo(dc.get(), 350, 210);
    wmfInfo.width = 288;
    wmfInfo.height = 144;
    EXPECT_EQ(wmf.Draw(wmfInfo), 1);

    // The literal is split because a hex escape takes in every hex digit after it: joined, the C
    // of the class name would become part of \x00.
    static const char kFirst[] =
        "\xFF\xFF\x00\x00\x09\x00"
        "CRectItem";
    // The first section spells out its class name, without the literal's closing zero; the second
    // has a two-byte record in its place.
    const std::string run = ItemSection(Fixture("ole/item_emf.ole"), kFirst, sizeof kFirst - 1) +
                            ItemSection(Fixture("ole/item_none.ole"), "\x01\x80", 2);
    auto items = SplitItemRun(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(run.data()), run.size()));
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 2u);
    (*items)[0]->Draw(*dc, Rect{10, 390, 250, 510});
    (*items)[1]->Draw(*dc, Rect{280, 390, 480, 450});

    // Saved before the colour checks, so the image is there to look at when one of them fails.
    EXPECT_TRUE(testpictures::SaveScreenshot(*dc->GetSurface().Pixels(), "pictures.png"));
    // Fitted and centred: an 80 x 80 picture in the middle of a 95 x 80 box.
    EXPECT_EQ(dc->GetSurface().Pixels()->GetPixel(640 + 3, 50), MakeRgb(255, 255, 255));
    // The last box starts at x = 640 and leaves (95 - 80) / 2 = 7 pixels on the left, so offset 3
    // is still margin and offset 10 is inside the picture.
    EXPECT_EQ(dc->GetSurface().Pixels()->GetPixel(640 + 10, 30), MakeRgb(220, 40, 40));
    // The metafile's blue rectangle lies where the player put it.
    EXPECT_EQ(dc->GetSurface().Pixels()->GetPixel(10 + 80, 210 + 40), MakeRgb(0, 0, 255));
    // The global pointer does not own the graphics, so it is cleared before the unique_ptr
    // destroys them.
    SetGraphics(nullptr);
}

TEST(PicturesShot, PngPicturesDecodeAndHugeClaimsAreRefusedBeforeDecoding) {
    std::unique_ptr<Graphics> graphics = CreateQtGraphics();
    // A PNG, which the platform's decoder reads, is taken as a picture like the formats stored in documents.
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(QColor(10, 20, 30));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "PNG"));
    const auto decoded = graphics->DecodePicture(std::span<const std::uint8_t>(
        reinterpret_cast<const std::uint8_t*>(png.data()), static_cast<std::size_t>(png.size())));
    ASSERT_TRUE(decoded);
    // PNG is lossless, so the colour must match exactly; (2, 1) is the last pixel of the 3 x 2
    // image.
    EXPECT_EQ(decoded->pixels.GetPixel(2, 1), MakeRgb(10, 20, 30));

    // A BMP header claiming 40000 x 40000 pixels with no pixels behind it.
    std::vector<std::uint8_t> bmp = QuarterBmp();
    // Width and height are little-endian at offsets 18 and 22: 40 9C reads as 0x9C40, which is
    // 40000.
    bmp[18] = 0x40, bmp[19] = 0x9C, bmp[22] = 0x40, bmp[23] = 0x9C;
    // 54 bytes are the 14-byte file header and the 40-byte info header, so no pixel data is left.
    bmp.resize(54);
    EXPECT_FALSE(graphics->DecodePicture(bmp));
}

/*
 * Parses EMF and WMF files and plays them onto a recording device, whose text dump shows the
 * paths, strings and colours drawn. Two sample files are first played whole, then cut, patched and
 * damaged at random to check that Parse refuses a bad header and that Render comes to an end on
 * bad records. The random run also feeds the PCX decoder, and the last test takes the same EMF
 * through CPic.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "formatter/metafile_picture.h"
#include "formatter/pcx_picture.h"
#include "formatter/picture.h"
#include "platform/api/graphics.h"
#include "platform/testing/recording_device.h"

namespace {

// A file that cannot be opened gives an empty vector, which Parse refuses, so a missing sample
// shows up as a null picture.
std::vector<std::uint8_t> Fixture(const std::string& name) {
    std::ifstream in(std::string(ZOLT_SOURCE_DIR) + "/data/fixtures/metafiles/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::string Play(const MetafilePicture& picture, Rect dest) {
    RecordingDevice device(96, {800, 600});
    const Size natural = picture.NaturalSize();
    picture.Render(device.DC(), dest, Rect{0, 0, natural.cx, natural.cy});
    return device.Dump();
}

}  // namespace

TEST(MetafilePicture, PlaysAnEmfWithShapesAndBothKindsOfText) {
    const auto picture = MetafilePicture::Parse(Fixture("shapes_text.emf"));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetKind(), MetafilePicture::Kind::Emf);
    // The size is in 0.01 mm, so this picture is 40 x 20 mm.
    EXPECT_EQ(picture->NaturalSize(), (Size{4000, 2000}));
    // Drawn twice its reference size: 160 x 80 reference pixels onto 320 x 160.
    const std::string dump = Play(*picture, Rect{0, 0, 320, 160});
    EXPECT_NE(dump.find("\"\xE4\xB8\xAD\xE6\x96\x87\""), std::string::npos) << dump;  // GBK through the A form
    EXPECT_NE(dump.find("\"\xE5\x9B\xBE\xE7\x89\x87\""), std::string::npos) << dump;  // UTF-16 through the W form
    EXPECT_NE(dump.find("path M(8,8) L(152,8) L(152,72) L(8,72) Z"), std::string::npos) << dump;
    EXPECT_NE(dump.find("color=#008000"), std::string::npos);
    // The GBK text's advances are 12 reference pixels a byte: 48 pixels a character when doubled.
    EXPECT_NE(dump.find("at 0,48"), std::string::npos) << dump;
}

TEST(MetafilePicture, PlaysAPlaceableWmfInItsFrame) {
    const auto picture = MetafilePicture::Parse(Fixture("shapes_text.wmf"));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetKind(), MetafilePicture::Kind::Wmf);
    EXPECT_EQ(picture->NaturalSize(), (Size{5080, 2540}));
    const std::string dump = Play(*picture, Rect{10, 20, 298, 164});
    // 2880 x 1440 units onto 288 x 144 pixels: a tenth, moved by the box.
    EXPECT_NE(dump.find("path M(20,30) L(288,30) L(288,90) L(20,90) Z"), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"\xE6\x96\x87\xE5\xAD\x97\""), std::string::npos) << dump;
}

TEST(MetafilePicture, HostileFilesAreRefusedOrEndWithoutReadingPastTheData) {
    std::vector<std::uint8_t> emf = Fixture("shapes_text.emf");
    struct Case {
        std::string name;
        std::vector<std::uint8_t> bytes;
        // Tells whether Parse accepts the bytes. Damage behind the headers still parses, as it is
        // met only when the records are played.
        bool parses;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}, false});
    cases.push_back({"header only cut", std::vector<std::uint8_t>(emf.begin(), emf.begin() + 60), false});
    {
        std::vector<std::uint8_t> b = emf;
        b[24] = 0x10, b[32] = 0;  // frame right before left
        b[33] = 0, b[34] = 0, b[35] = 0;
        cases.push_back({"empty frame", b, false});
    }
    {
        std::vector<std::uint8_t> b = emf;
        // The first record's size stands at byte 4, so it is also the offset of the second record,
        // whose own size is 4 bytes further on. Adding 0x7FFFFFF0 to that offset overflows a
        // signed 32-bit number, so a bounds check must not rely on such a sum.
        const std::size_t second = b[4] | (b[5] << 8);
        b[second + 4] = 0xF0, b[second + 5] = 0xFF, b[second + 6] = 0xFF, b[second + 7] = 0x7F;  // huge record size
        cases.push_back({"record past the end", b, true});
    }
    {
        std::vector<std::uint8_t> b = emf;
        const std::size_t second = b[4] | (b[5] << 8);
        // A player that moves on by the record's size would stay on this record for ever.
        b[second + 4] = 0, b[second + 5] = 0, b[second + 6] = 0, b[second + 7] = 0;  // size 0
        cases.push_back({"record of size 0", b, true});
    }
    {
        // A polygon claiming a million points in a 40-byte record.
        std::vector<std::uint8_t> b(emf.begin(), emf.begin() + (emf[4] | (emf[5] << 8)));
        // The record states its size as 40 and, at byte 24, a count of 0x000F4240, which is
        // 1000000. Only 12 bytes follow the count, while the points would need 8 bytes each.
        const std::uint8_t polygon[] = {3, 0, 0, 0, 40, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                        0, 0, 0, 0, 0x40, 0x42, 0x0F, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0};
        b.insert(b.end(), std::begin(polygon), std::end(polygon));
        cases.push_back({"point count past the record", b, true});
    }
    std::vector<std::uint8_t> wmf = Fixture("shapes_text.wmf");
    cases.push_back({"wmf cut in its header", std::vector<std::uint8_t>(wmf.begin(), wmf.begin() + 30), false});
    {
        std::vector<std::uint8_t> b = wmf;
        // Behind the 22-byte placeable header and the 18-byte file header comes the first record,
        // whose size counts 16-bit words: 0x0FFFFFFF words are 0x1FFFFFFE bytes.
        b[22 + 18] = 0xFF, b[22 + 19] = 0xFF, b[22 + 20] = 0xFF, b[22 + 21] = 0x0F;
        cases.push_back({"wmf record past the end", b, true});
    }
    {
        std::vector<std::uint8_t> b(wmf.begin() + 22, wmf.end());  // no placeable header, keeps its window
        cases.push_back({"plain wmf", b, true});
    }
    for (const Case& c : cases) {
        const auto picture = MetafilePicture::Parse(c.bytes);
        EXPECT_EQ(picture != nullptr, c.parses) << c.name;
        if (picture) {
            // The dump is not compared; playing only has to return.
            Play(*picture, Rect{0, 0, 100, 50});
        }
    }
}

TEST(MetafilePicture, RandomDamageNeverCrashesThePlayerOrThePcxDecoder) {
    const std::vector<std::vector<std::uint8_t>> seeds = {Fixture("shapes_text.emf"), Fixture("shapes_text.wmf")};
    // A fixed seed gives the same damage on each run, so a failing round can be repeated.
    std::mt19937 random(20261216);
    RecordingDevice device(96, {200, 100});
    for (int round = 0; round < 400; ++round) {
        std::vector<std::uint8_t> bytes = seeds[round % 2];
        const int flips = 1 + static_cast<int>(random() % 8);
        for (int i = 0; i < flips; ++i) {
            bytes[random() % bytes.size()] = static_cast<std::uint8_t>(random());
        }
        if (random() % 4 == 0) {
            // The new length lies between 0 and one less than the old, so an empty input occurs
            // too. Each round starts from a full copy, which keeps the remainder above from
            // dividing by 0.
            bytes.resize(random() % bytes.size());
        }
        if (const auto picture = MetafilePicture::Parse(bytes)) {
            const Size natural = picture->NaturalSize();
            picture->Render(device.DC(), Rect{0, 0, 200, 100}, Rect{0, 0, natural.cx, natural.cy});
        }
        device.Clear();
    }
    for (int round = 0; round < 400; ++round) {
        std::vector<std::uint8_t> pcx(128 + random() % 200);
        for (auto& b : pcx) {
            b = static_cast<std::uint8_t>(random());
        }
        // These bytes give the header a form the decoder accepts; with random ones nearly every
        // round would end at the header check. The high bytes of the right and bottom bounds, 9
        // and 11, stay below 4, which keeps both bounds under 1024.
        pcx[0] = 0x0A, pcx[1] = 3, pcx[2] = 1, pcx[3] = 1, pcx[65] = 1;
        pcx[9] = static_cast<std::uint8_t>(random() % 4);
        pcx[11] = static_cast<std::uint8_t>(random() % 4);
        CPCXPic picture;
        if (picture.Decode(pcx)) {
            // A decoded picture must have at least one row, or this remainder would divide by 0,
            // and its bits must fill whole rows.
            EXPECT_EQ(picture.Bits().size() % static_cast<std::size_t>(picture.GetPixelSize().cy), 0u);
            EXPECT_EQ(picture.RowBytes() % 2, 0);
        }
    }
}

TEST(MetafilePicture, APictureOfMetafileBytesDecodesWithoutThePlatformDecoder) {
    CPic picture(Fixture("shapes_text.emf"));
    EXPECT_TRUE(picture.IsDecoded());
    // The 4000 x 2000 of 0.01 mm that the parser reports, in tenths of a millimetre.
    EXPECT_EQ(picture.GetSizeTenthMM(), (Size{400, 200}));
}

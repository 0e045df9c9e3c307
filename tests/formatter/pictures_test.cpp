#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "formatter/gradient_picture.h"
#include "formatter/mem_block.h"
#include "formatter/pcx_picture.h"
#include "formatter/picture.h"
#include "formatter/picture_cache.h"
#include "formatter/picture_folder.h"
#include "platform/api/memory_file.h"
#include "platform/testing/recording_device.h"
#include "tests/formatter/fake_picture_graphics.h"
#include "tests/scratch_folder.h"

namespace {

std::vector<std::uint8_t> Store(Serializable& object) {
    MemoryFile file;
    Archive archive(file, ArchiveMode::Store);
    object.Serialize(archive);
    archive.Close();
    return {file.Bytes().begin(), file.Bytes().end()};
}

void Load(Serializable& object, const std::vector<std::uint8_t>& bytes) {
    MemoryFile file(bytes);
    Archive archive(file, ArchiveMode::Load);
    object.Serialize(archive);
}

class PicturesTest : public ::testing::Test {
protected:
    void SetUp() override { SetGraphics(&m_graphics); }
    void TearDown() override {
        SetGraphics(nullptr);
        SetPictureFolder({});
        SetUserPictureFolder({});
    }
    FakePictureGraphics m_graphics;
};

void WriteFile(const std::string& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace

TEST(MemBlock, GrowsByItsStepAndKeepsSmallBuffersWhenEmptied) {
    CMem small;
    ASSERT_NE(small.Resize(0x2600), nullptr);
    EXPECT_EQ(small.GetCapacity(), 0x2800u);
    std::uint8_t* kept = small.GetData();
    small.Empty();
    EXPECT_EQ(small.GetSize(), 0u);
    EXPECT_EQ(small.GetData(), nullptr);
    EXPECT_EQ(small.GetCapacity(), 0x2800u);
    EXPECT_EQ(small.SetSize(16), kept);

    CMem large;
    ASSERT_NE(large.SetSize(0x2601), nullptr);
    large.Empty();
    EXPECT_EQ(large.GetCapacity(), 0u);

    CMem resized;
    std::uint8_t* p = resized.Resize(3);
    p[0] = 1, p[1] = 2, p[2] = 3;
    p = resized.Resize(0x1000);
    EXPECT_EQ(p[0] + p[1] + p[2], 6);
}

TEST(MemBlock, SerialFormRoundTripsAndAnEmptyStoreLoadsEmpty) {
    CMem block;
    std::uint8_t* p = block.SetSize(3);
    p[0] = 'a', p[1] = 'b', p[2] = 'c';
    const std::vector<std::uint8_t> bytes = Store(block);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x59, 0x4D, 3, 0, 0, 0, 'a', 'b', 'c'}));

    CMem empty;
    CMem loaded;
    loaded.SetSize(5);
    Load(loaded, Store(empty));
    EXPECT_EQ(loaded.GetSize(), 0u);
    EXPECT_THROW(Load(loaded, {0x58, 0x4D, 0, 0, 0, 0}), ArchiveError);
}

TEST_F(PicturesTest, KeepsFileBytesExactlyAndKeepsBytesItCannotDecode) {
    const std::vector<std::uint8_t> file{'P', 'I', 'C', 1, 2, 3};
    CPic picture(file);
    ASSERT_TRUE(picture.IsDecoded());
    EXPECT_EQ(picture.GetSizeTenthMM(), (Size{400, 200}));
    const std::vector<std::uint8_t> stored = Store(picture);
    EXPECT_EQ(stored, (std::vector<std::uint8_t>{0x47, 0x49, 6, 0, 0, 0, 'P', 'I', 'C', 1, 2, 3}));
    CPic loaded;
    Load(loaded, stored);
    EXPECT_TRUE(loaded.IsDecoded());
    EXPECT_EQ(loaded.Bytes(), file);

    // A picture format this system cannot decode is kept and stored back unchanged.
    const std::vector<std::uint8_t> foreign{0x47, 0x49, 2, 0, 0, 0, 'X', 'Y'};
    CPic kept;
    Load(kept, foreign);
    EXPECT_FALSE(kept.IsDecoded());
    EXPECT_EQ(Store(kept), foreign);

    CPic empty;
    EXPECT_EQ(Store(empty), (std::vector<std::uint8_t>{0x47, 0x49, 0, 0, 0, 0}));
    Load(loaded, Store(empty));
    EXPECT_TRUE(loaded.IsEmpty());
    EXPECT_THROW(Load(loaded, {0x48, 0x49, 0, 0, 0, 0}), ArchiveError);
    // A count past the data is refused before anything is allocated.
    EXPECT_THROW(Load(loaded, {0x47, 0x49, 0xFF, 0xFF, 0xFF, 0x7F, 1}), ArchiveError);
}

TEST_F(PicturesTest, FileNamesAreConfinedToThePictureFolderAndNeverChangeTheCurrentFolder) {
    const ScratchFolder scratch("zolt_pictures_pic");
    const std::string folder = scratch.Path().string();
    WriteFile(folder + "/Flower.JPG", "PIC flower");
    WriteFile(folder + "/other.png", "PIC other");
    SetPictureFolder(folder);
    const auto before = std::filesystem::current_path();

    struct Case {
        std::string name;
        bool loads;
    };
    const Case cases[] = {
        {"flower", true},                    // no dot: .jpg, case ignored
        {"C:\\PIC\\FLOWER.JPG", true},       // a drive and backslashes: the last part
        {"../../somewhere/other.png", true}, // relative parts: the last part only
        {"/etc/other.png", true},            // an absolute name from a document: the last part too
        {"missing.jpg", false},
        {"..", false},
        {"", false},
    };
    for (const Case& c : cases) {
        CPic picture;
        EXPECT_EQ(picture.LoadDocumentPicture(c.name), c.loads ? 1 : 0) << c.name;
        EXPECT_EQ(std::filesystem::current_path(), before);
    }

    // A name the user chose: relative ones from the picture folder, absolute ones as they stand.
    CPic chosen;
    EXPECT_EQ(chosen.LoadFile("flower"), 1);
    EXPECT_EQ(chosen.LoadFile(folder + "/other.png"), 1);
    EXPECT_EQ(chosen.LoadFile(folder), 0);  // a folder is no picture
    std::filesystem::create_directories(folder + "/sub");
    WriteFile(folder + "/sub/empty.jpg", "");
    EXPECT_EQ(chosen.LoadFile(folder + "/sub/empty.jpg"), 0);

    PictureCache cache;
    const CPic* first = cache.Get("flower");
    ASSERT_NE(first, nullptr);
    std::filesystem::remove(folder + "/Flower.JPG");
    EXPECT_EQ(cache.Get("flower"), first);  // read once
    EXPECT_EQ(cache.Get("missing"), nullptr);
    EXPECT_EQ(cache.Count(), 2u);
}

// A name is read as the conversion to a file name reads it: a lead byte before a byte that is no trail stands
// alone, so a "/", "\" or ":" after it cuts the name, and no name reaches a sub-folder of a picture folder.
TEST_F(PicturesTest, OnlyTheLastPartOfANameReadCharacterByCharacterIsLookedUp) {
    const struct {
        const char* name;
        const char* last;
    } parts[] = {
        {"\x81/X", "X"},
        {"\xFE:X", "X"},
        {"a\x81\x7F\\X", "X"},                  // 0x7F is no trail either
        {"C:\\PIC\\\xD6\xD0.jpg", "\xD6\xD0.jpg"},
        {"\xD6\\X", "\xD6\\X"},                 // "\" as the trail byte of a character: no cut
        {"\x81", "\x81"},
    };
    for (const auto& p : parts) {
        EXPECT_EQ(PictureNameLastPart(p.name), p.last) << p.name;
    }

    const ScratchFolder scratch("zolt_pictures_lead");
    const std::string folder = scratch.Path().string();
    const std::string replacement = "\xEF\xBF\xBD";  // what a lone lead byte converts to
    std::filesystem::create_directories(folder + "/" + replacement);
    WriteFile(folder + "/" + replacement + "/X.jpg", "PIC in a sub-folder");
    SetPictureFolder(folder);
    EXPECT_EQ(FindDocumentPicture("\x81/X"), std::nullopt);
    WriteFile(folder + "/X.jpg", "PIC X");
    EXPECT_EQ(FindDocumentPicture("\x81/X"), folder + "/X.jpg");
}

TEST_F(PicturesTest, TheUserFolderIsSearchedAfterTheProgramsAndTakesCopiesUnderNamesThatFindThem) {
    const ScratchFolder scratch("zolt_pictures_user");
    const std::string root = scratch.Path().string();
    const std::string shipped = root + "/PIC";
    const std::string user = root + "/data/zolt98/PIC";
    const std::string outside = root + "/elsewhere";
    std::filesystem::create_directories(shipped);
    std::filesystem::create_directories(outside);
    WriteFile(shipped + "/005.jpg", "PIC shipped");
    WriteFile(shipped + "/A.JPG", "PIC shipped A");
    SetPictureFolder(shipped);
    SetUserPictureFolder(user);
    // Outside files: one like the shipped picture, one of the same name with other bytes, and odd names.
    WriteFile(outside + "/005.jpg", "PIC shipped");
    WriteFile(outside + "/005.JPG.bak", "PIC other");
    std::filesystem::create_directories(outside + "/b");
    WriteFile(outside + "/b/005.jpg", "PIC other");
    WriteFile(outside + "/rose", "PIC rose");
    WriteFile(outside + "/a.b.jpg", "PIC dots");
    WriteFile(outside + "/x,y).gif", "PIC comma");
    WriteFile(outside + "/x\\A.jpg", "PIC backslash");  // ordinary characters of a file name here
    WriteFile(outside + "/c:A.jpg", "PIC colon");

    struct Case {
        std::string from;
        const char* name;  // the name documents carry, in the folder
        const char* copy;  // where it lies now, below root; null: the shipped picture serves
    };
    const Case cases[] = {
        {outside + "/005.jpg", "005.jpg", nullptr},            // the same bytes: no copy
        {outside + "/b/005.jpg", "005-1.jpg", "/data/zolt98/PIC/005-1.jpg"},  // other bytes: a new name
        {outside + "/b/005.jpg", "005-1.jpg", "/data/zolt98/PIC/005-1.jpg"},  // chosen again: the same copy
        {outside + "/rose", "rose.jpg", "/data/zolt98/PIC/rose.jpg"},
        {outside + "/a.b.jpg", "a_b.jpg", "/data/zolt98/PIC/a_b.jpg"},
        {outside + "/x,y).gif", "x_y_.gif", "/data/zolt98/PIC/x_y_.gif"},
        // A document's name is cut after "\" and ":": as they are, it would name the shipped A.JPG.
        {outside + "/x\\A.jpg", "x_A.jpg", "/data/zolt98/PIC/x_A.jpg"},
        {outside + "/c:A.jpg", "c_A.jpg", "/data/zolt98/PIC/c_A.jpg"},
    };
    for (const Case& c : cases) {
        const AdoptedPicture adopted = AdoptPictureFile(c.from);
        ASSERT_EQ(adopted.status, AdoptedPicture::Status::kDone) << c.from;
        EXPECT_EQ(adopted.name, c.name);
        EXPECT_EQ(adopted.path, c.copy == nullptr ? shipped + "/005.jpg" : root + c.copy);
        std::string carried = adopted.name;
        if (carried.size() > 4 && carried.substr(carried.size() - 4) == ".jpg") {
            carried.resize(carried.size() - 4);
        }
        EXPECT_EQ(FindDocumentPicture(carried), adopted.path) << "a document finds it by the name it carries";
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(user), {}), 6);
    // Documents still reach nothing outside the two folders, whatever path they write.
    for (const std::string& name : {outside + "/005.JPG.bak", std::string("../elsewhere/a.b.jpg"),
                                    std::string("../../etc/passwd"), std::string("/etc/passwd")}) {
        EXPECT_EQ(FindDocumentPicture(name), std::nullopt) << name;
    }

    // No user folder to copy into, or one that cannot be made: nothing is named.
    SetUserPictureFolder({});
    EXPECT_EQ(AdoptPictureFile(outside + "/005.JPG.bak").status, AdoptedPicture::Status::kCopyFailed);
    WriteFile(root + "/blocked", "a file");
    SetUserPictureFolder(root + "/blocked/PIC");
    EXPECT_EQ(AdoptPictureFile(outside + "/005.JPG.bak").status, AdoptedPicture::Status::kCopyFailed);
    WriteFile(outside + "/\xE2\x82\xAC.bmp", "PIC euro");
    EXPECT_EQ(AdoptPictureFile(outside + "/\xE2\x82\xAC.bmp").status, AdoptedPicture::Status::kNoGbkName);
}

TEST_F(PicturesTest, DrawsDirectlyOrThroughAWorkBitmapByPlacement) {
    CPic picture(std::vector<std::uint8_t>{'P', 'I', 'C'});
    RecordingDevice device(96);
    DeviceContext& dc = device.DC();

    DrawInfo stretch(&dc, 10, 20);
    stretch.width = 100;
    stretch.height = 50;
    EXPECT_EQ(picture.Draw(stretch), 1);
    EXPECT_EQ(device.Dump(), "blit (10,20)-(110,70) from 4x2 rgb32 (0,0)-(4,2) SRCCOPY\n");

    // Cropped to the right half: 2000 x 2000 of 0.01 mm from x = 2000 (crop in pixels at 96 dpi).
    device.Clear();
    DrawInfo crop(&dc, 0, 0);
    crop.width = 10;
    crop.height = 10;
    crop.cropLeft = 76;
    EXPECT_EQ(picture.Draw(crop), 1);
    EXPECT_EQ(device.Dump(), "blit (0,0)-(10,10) from 4x2 rgb32 (2,0)-(4,2) SRCCOPY\n");

    // Tiled: the natural size is 151 x 76 pixels at 96 dpi; a 400 x 100 box takes 3 x 2 tiles.
    device.Clear();
    DrawInfo tiled(&dc, 0, 0);
    tiled.width = 400;
    tiled.height = 100;
    tiled.placement = 10;
    EXPECT_EQ(picture.Draw(tiled), 1);
    const std::string dump = device.Dump();
    EXPECT_NE(dump.find("blit (0,0)-(151,76)"), std::string::npos) << dump;
    EXPECT_NE(dump.find("blit (302,76)-(400,100)"), std::string::npos) << dump;

    // A clip skips the tiles outside it.
    device.Clear();
    tiled.clip = Rect{0, 0, 100, 50};
    EXPECT_EQ(picture.Draw(tiled), 1);
    EXPECT_EQ(device.Dump().find("blit (151,"), std::string::npos);

    // Anchored bottom-right, centred, fitted.
    struct Case {
        int placement;
        std::string expected;
    };
    const Case anchored[] = {
        {9, "blit (249,24)-(400,100)"},
        {5, "blit (124,12)-(275,88)"},
        {12, "blit (100,0)-(299,100)"},
    };
    for (const Case& c : anchored) {
        device.Clear();
        DrawInfo info(&dc, 0, 0);
        info.width = 400;
        info.height = 100;
        info.placement = c.placement;
        EXPECT_EQ(picture.Draw(info), 1);
        EXPECT_NE(device.Dump().find(c.expected), std::string::npos) << c.placement << "\n" << device.Dump();
    }

    CPic none;
    EXPECT_EQ(none.Draw(stretch), 0);
}

// Pixels already decoded draw as a file of them does, and leave no file bytes to store.
TEST_F(PicturesTest, PixelsAlreadyDecodedDrawAsTheirFileAndStoreNothing) {
    const CPic file(std::vector<std::uint8_t>{'P', 'I', 'C'});
    CPic pixels;
    EXPECT_EQ(pixels.LoadPixels(Bitmap(4, 2, PixelFormat::Rgb32, MakeRgb(1, 2, 3)), file.GetSizeHimetric()), 1);
    EXPECT_TRUE(pixels.IsDecoded());
    EXPECT_TRUE(pixels.IsEmpty());
    EXPECT_EQ(pixels.GetSizeHimetric(), file.GetSizeHimetric());
    RecordingDevice device(96);
    for (const int placement : {0, 10}) {
        DrawInfo info(&device.DC(), 10, 20);
        info.width = 400;
        info.height = 100;
        info.placement = placement;
        device.Clear();
        EXPECT_EQ(file.Draw(info), 1);
        const std::string fromFile = device.Dump();
        device.Clear();
        EXPECT_EQ(pixels.Draw(info), 1);
        EXPECT_EQ(device.Dump(), fromFile) << placement;
    }
    EXPECT_EQ(Store(pixels), (std::vector<std::uint8_t>{0x47, 0x49, 0, 0, 0, 0}));
    CPic none;
    EXPECT_EQ(none.LoadPixels(Bitmap(), {100, 100}), 0);
    EXPECT_FALSE(none.IsDecoded());
}

TEST(GradientPicture, RowsFollowTheStopsAndThePureLastStopOnlyAtTheSpan) {
    CCtPic gradient;
    const ColorRef stops[] = {MakeRgb(255, 0, 0), MakeRgb(0, 0, 255)};
    ASSERT_EQ(gradient.Generate(1, 3, 10, stops, nullptr), 1);
    EXPECT_EQ(gradient.PixelAt(0, 0), MakeRgb(255, 0, 0));
    EXPECT_EQ(gradient.PixelAt(1, 5), MakeRgb(128, 0, 127));
    EXPECT_EQ(gradient.PixelAt(2, 9), MakeRgb(26, 0, 229));

    // Span 0 (a diagonal over a zero side cannot happen; a 1-pixel span with 3 stops has step 0).
    const ColorRef three[] = {MakeRgb(1, 2, 3), MakeRgb(4, 5, 6), MakeRgb(7, 8, 9)};
    ASSERT_EQ(gradient.Generate(1, 1, 1, three, nullptr), 1);
    EXPECT_EQ(gradient.ColorAt(0, 0), MakeRgb(1, 2, 3));
    EXPECT_EQ(gradient.ColorAt(5, 0), MakeRgb(1, 2, 3));

    const Rect part{1, 2, 3, 4};
    ASSERT_EQ(gradient.Generate(-2, 10, 10, stops, &part), 1);
    EXPECT_EQ(gradient.GetGeneratedRect(), part);

    struct Refusal {
        int kind, width, height, stopCount;
    };
    for (const Refusal& r : {Refusal{0, 5, 5, 2}, Refusal{5, 5, 5, 2}, Refusal{1, 5, 5, 1}, Refusal{1, 0, 5, 2},
                             Refusal{1, 5, -1, 2}}) {
        EXPECT_EQ(gradient.Generate(r.kind, r.width, r.height, std::span(stops, r.stopCount), nullptr), 0);
    }
    const Rect outside{20, 20, 30, 30};
    EXPECT_EQ(gradient.Generate(1, 10, 10, stops, &outside), 0);
}

TEST(GradientPicture, SerialFormRegeneratesThePixels) {
    CCtPic gradient;
    const ColorRef stops[] = {MakeRgb(0, 0, 0), MakeRgb(255, 255, 255)};
    const Rect part{0, 0, 4, 4};
    gradient.Generate(2, 8, 4, stops, &part);
    const std::vector<std::uint8_t> bytes = Store(gradient);
    EXPECT_EQ(bytes.size(), 2u + 4 + 12 + 16 + 8);
    CCtPic loaded;
    Load(loaded, bytes);
    EXPECT_EQ(loaded.CreateBitmap(), gradient.CreateBitmap());
    EXPECT_EQ(Store(loaded), bytes);
    CCtPic none;
    EXPECT_EQ(Store(none), (std::vector<std::uint8_t>{0x54, 0x43, 0, 0, 0, 0}));
}

TEST(GradientPicture, ClippedDrawingGoesInBlocksOfFiftyPixels) {
    RecordingDevice device(96);
    CCtPic gradient;
    const ColorRef stops[] = {MakeRgb(255, 0, 0), MakeRgb(0, 0, 255)};
    ASSERT_EQ(gradient.DrawClipped(device.DC(), Rect{0, 0, 120, 70}, nullptr, 1, stops, 0), 1);
    EXPECT_EQ(device.Dump(),
              "blit (0,0)-(50,50) from 50x50 rgb32 (0,0)-(50,50) SRCCOPY\n"
              "blit (50,0)-(100,50) from 50x50 rgb32 (0,0)-(50,50) SRCCOPY\n"
              "blit (100,0)-(120,50) from 20x50 rgb32 (0,0)-(20,50) SRCCOPY\n"
              "blit (0,50)-(50,70) from 50x20 rgb32 (0,0)-(50,20) SRCCOPY\n"
              "blit (50,50)-(100,70) from 50x20 rgb32 (0,0)-(50,20) SRCCOPY\n"
              "blit (100,50)-(120,70) from 20x20 rgb32 (0,0)-(20,20) SRCCOPY\n");
    EXPECT_EQ(gradient.GetKind(), 0);

    device.Clear();
    const Rect clip{60, 0, 90, 40};
    ASSERT_EQ(gradient.DrawClipped(device.DC(), Rect{0, 0, 120, 70}, &clip, 1, stops, 0), 1);
    EXPECT_EQ(device.Dump(), "blit (50,0)-(100,50) from 50x50 rgb32 (0,0)-(50,50) SRCCOPY\n");

    device.Clear();
    EXPECT_EQ(gradient.DrawInRegion(device.DC(), Rect{0, 0, 100, 100}, nullptr, Size{10, 10}, 0, 0, stops, 0), 1);
    EXPECT_NE(device.Dump().find("blit (0,0)-(50,10)"), std::string::npos);
    EXPECT_EQ(gradient.DrawInRegion(device.DC(), Rect{0, 0, 100, 100}, nullptr, Size{0, 10}, 0, 0, stops, 0),
              0);
}

// A stored gradient states its size and rectangle; 60 bytes may state a 4096 x 4096 rectangle (64 MB of
// pixels). Reading makes none of them, and drawing makes only the blocks the clip shows; sizes beyond what a
// page can hold are stored back unchanged and draw nothing.
TEST(GradientPicture, AStoredGradientMakesOnlyThePixelsItsDrawingShows) {
    const ColorRef stops[] = {MakeRgb(255, 0, 0), MakeRgb(0, 0, 255)};
    CCtPic small;
    const Rect corner{0, 0, 1, 1};
    ASSERT_EQ(small.Generate(1, 4096, 4096, stops, &corner), 1);
    std::vector<std::uint8_t> bytes = Store(small);
    const auto put = [&bytes](std::size_t at, std::int32_t value) {
        for (int i = 0; i < 4; ++i) {
            bytes[at + static_cast<std::size_t>(i)] =
                static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i));
        }
    };
    put(26, 4096);  // right
    put(30, 4096);  // bottom

    CCtPic loaded;
    Load(loaded, bytes);
    EXPECT_EQ(loaded.HeldPixelBytes(), 0u);
    EXPECT_EQ(loaded.GetGeneratedRect(), (Rect{0, 0, 4096, 4096}));
    EXPECT_EQ(Store(loaded), bytes);
    CCtPic one;
    const Rect pixel{10, 3000, 11, 3001};
    ASSERT_EQ(one.Generate(1, 4096, 4096, stops, &pixel), 1);
    EXPECT_EQ(loaded.PixelAt(10, 3000), one.PixelAt(0, 0));

    RecordingDevice device(96);
    device.DC().IntersectClipRect(Rect{20, 30, 90, 60});
    ASSERT_EQ(loaded.DrawInRect(device.DC(), 0, 0, 0), 1);
    std::string blits;
    std::istringstream dump(device.Dump());
    for (std::string line; std::getline(dump, line);) {
        if (line.rfind("blit ", 0) == 0) {
            blits += line + "\n";
        }
    }
    EXPECT_EQ(blits,
              "blit (0,0)-(50,50) from 50x50 rgb32 (0,0)-(50,50) SRCCOPY\n"
              "blit (50,0)-(100,50) from 50x50 rgb32 (0,0)-(50,50) SRCCOPY\n"
              "blit (0,50)-(50,100) from 50x50 rgb32 (0,0)-(50,50) SRCCOPY\n"
              "blit (50,50)-(100,100) from 50x50 rgb32 (0,0)-(50,50) SRCCOPY\n");
    EXPECT_EQ(loaded.HeldPixelBytes(), 0u);

    for (const std::int32_t side : {CCtPic::kMaxSide + 1, 0x7FFFFFFF}) {
        std::vector<std::uint8_t> huge = bytes;
        for (int i = 0; i < 4; ++i) {
            huge[10 + static_cast<std::size_t>(i)] =
                static_cast<std::uint8_t>(static_cast<std::uint32_t>(side) >> (8 * i));
        }
        CCtPic refused;
        Load(refused, huge);
        EXPECT_EQ(Store(refused), huge) << side;
        device.Clear();
        EXPECT_EQ(refused.DrawInRect(device.DC(), 0, 0, 0), 0) << side;
        EXPECT_TRUE(refused.CreateBitmap().IsEmpty()) << side;
    }
}

namespace {

// A 1-bit PCX header of the given bounds, version and planes, followed by the encoded rows.
std::vector<std::uint8_t> Pcx(int xMax, int yMax, std::vector<std::uint8_t> rows, int version = 3, int planes = 1) {
    std::vector<std::uint8_t> data(128, 0);
    data[0] = 0x0A;
    data[1] = static_cast<std::uint8_t>(version);
    data[2] = 1;
    data[3] = 1;
    data[8] = static_cast<std::uint8_t>(xMax);
    data[10] = static_cast<std::uint8_t>(yMax);
    data[65] = static_cast<std::uint8_t>(planes);
    data.insert(data.end(), rows.begin(), rows.end());
    return data;
}

}  // namespace

TEST(PcxPicture, DecodesRunsTrimsAndRefusesOtherForms) {
    CPCXPic picture;
    // 16 pixels a row: two data bytes; a run of 0xC2 repeats the next byte twice.
    ASSERT_EQ(picture.Decode(Pcx(16, 2, {0xAA, 0x55, 0xC2, 0x0F})), 1);
    EXPECT_EQ(picture.GetPixelSize(), (Size{16, 2}));
    EXPECT_EQ(picture.Bits(), (std::vector<std::uint8_t>{0xAA, 0x55, 0x0F, 0x0F}));

    // 48 pixels (6 bytes) whose right 3 bytes are 0 in every row: narrowed by 2 bytes to rows of 4.
    ASSERT_EQ(picture.Decode(Pcx(48, 2, {1, 2, 3, 0xC3, 0, 4, 5, 6, 0xC3, 0})), 1);
    EXPECT_EQ(picture.GetPixelSize(), (Size{32, 2}));
    EXPECT_EQ(picture.Bits(), (std::vector<std::uint8_t>{1, 2, 3, 0, 4, 5, 6, 0}));

    // Empty rows at the bottom go; input that ends early leaves zeros.
    ASSERT_EQ(picture.Decode(Pcx(16, 3, {0xFF, 0xFF})), 1);
    EXPECT_EQ(picture.GetPixelSize(), (Size{16, 1}));

    // A run longer than the row is cut at the row's end.
    ASSERT_EQ(picture.Decode(Pcx(16, 2, {0xFF, 0x01, 0x02, 0x03})), 1);
    EXPECT_EQ(picture.Bits(), (std::vector<std::uint8_t>{1, 1, 2, 3}));

    EXPECT_EQ(picture.Decode(Pcx(16, 2, {0}, 5)), 0);
    EXPECT_TRUE(picture.IsEmpty());
    EXPECT_EQ(picture.Decode(Pcx(16, 2, {0}, 3, 2)), 0);
    EXPECT_EQ(picture.Decode(Pcx(0, 2, {0})), 0);
    EXPECT_EQ(picture.Decode(std::vector<std::uint8_t>(128, 0)), 0);

    ASSERT_EQ(picture.Decode(Pcx(16, 2, {0xAA, 0x55, 0xC2, 0x0F})), 1);
    const std::vector<std::uint8_t> bytes = Store(picture);
    CPCXPic loaded;
    Load(loaded, bytes);
    EXPECT_EQ(loaded.Bits(), picture.Bits());
    EXPECT_EQ(Store(loaded), bytes);
    EXPECT_EQ(loaded.CreateBitmap().GetPixel(0, 0), MakeRgb(255, 255, 255));
    EXPECT_EQ(loaded.CreateBitmap().GetPixel(1, 0), MakeRgb(0, 0, 0));
}

/*
 * Checks how printers are listed and a default is picked, which papers and page measures they
 * report, and how printer settings survive a trip through a byte record. While a FakePrinters
 * object lives, its printers take the place of the system's; the PDF printer is listed with or
 * without them. Settings go into PrinterJobGeometry, which answers in device pixels, and
 * GetPrinterPageGeometry turns that answer into tenths of a millimetre. The record test needs no
 * printer, as a record is tied to its device by name alone.
 */
#include "platform/api/printers.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/testing/fake_printers.h"
#include "printing/dev_mode_record.h"
#include "printing/print_properties_dlg.h"

namespace {

TEST(PrinterLayer, ThePdfPrinterIsAlwaysListedLastAndIsTheDefaultWhenTheSystemHasNone) {
    {
        // Has to run before the FakePrinters object below is built, because it checks the list
        // without any printer of the system.
        const std::vector<PrinterDestination> alone = ListPrinters();
        ASSERT_EQ(alone.size(), 1u);
        EXPECT_EQ(alone[0], (PrinterDestination{"PDF 文件", "PDF", "FILE:"}));
        EXPECT_EQ(DefaultPrinterDevice(), "PDF 文件");
    }
    FakePrinters printers;
    printers.Add("laser", "Acme Laser 4", "Room 12");
    // The slash in the name has to come through the listing and the default unchanged.
    printers.Add("ink/draft", "Acme Ink", "Hall");
    std::vector<PrinterDestination> list = ListPrinters();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], (PrinterDestination{"laser", "Acme Laser 4", "Room 12"}));
    EXPECT_EQ(list[1].device, "ink/draft");
    EXPECT_EQ(list[2].device, "PDF 文件");
    // No system default: the PDF printer; the system's default; the run's default above both.
    EXPECT_EQ(DefaultPrinterDevice(), "PDF 文件");
    printers.SetDefault("ink/draft");
    EXPECT_EQ(DefaultPrinterDevice(), "ink/draft");
    SetRunDefaultPrinter({"laser", "Acme Laser 4", "Room 12"});
    EXPECT_EQ(DefaultPrinterDevice(), "laser");
    // An empty destination removes the run's default, so the system's choice shows again. The
    // setting outlives the FakePrinters object, so clearing it also keeps it from reaching later
    // tests.
    SetRunDefaultPrinter({});
    EXPECT_EQ(DefaultPrinterDevice(), "ink/draft");
}

TEST(PrinterLayer, PapersAndGeometryOfAFakePrinterAndOfThePdfPrinterPerOrientation) {
    FakePrinters printers;
    printers.Add("laser");
    EXPECT_EQ(PrinterPapers("laser", {2100, 2970}), (std::vector<PrinterPaper>{{DMPAPER_A4, {2100, 2970}}}));
    // An unknown device gives an empty list and no error.
    EXPECT_TRUE(PrinterPapers("nowhere", {2100, 2970}).empty());
    // The PDF printer: the standard papers, then the logical paper's own size.
    const std::vector<PrinterPaper> pdf = PrinterPapers("PDF 文件", {1016, 1524});
    ASSERT_GE(pdf.size(), 2u);
    // The logical paper passed in, 1016 by 1524 tenths of a millimetre or 4 by 6 inches, comes
    // last under the user-defined paper code.
    EXPECT_EQ(pdf.back(), (PrinterPaper{DMPAPER_USER, {1016, 1524}}));
    EXPECT_NE(std::find(pdf.begin(), pdf.end(), PrinterPaper{DMPAPER_A4, {2100, 2970}}), pdf.end());

    struct Case {
        const char* device;
        PrinterSettings settings;
        PrinterGeometry geometry;
        PrinterPageGeometry page;
    };
    // Default settings mean A4 upright, as the first expected geometry shows. The landscape
    // variant changes the orientation alone and leaves the paper size as it is.
    PrinterSettings a4;
    PrinterSettings a4Landscape;
    a4Landscape.orientation = DMORIENT_LANDSCAPE;
    PrinterSettings card;
    card.paperCode = DMPAPER_USER;
    card.paperSize = {1016, 1524};
    // The first group is in pixels at 600 per inch. A width of 210 mm gives 2100 / 254 * 600 =
    // 4960.6, so 4961, and the laser's margins of 150 on both sides leave 4661. Landscape swaps
    // the two axes, and the PDF printer has no margins.
    const Case cases[] = {
        // 0.25 inch is 63.45 tenths of a millimetre, rounded up from a tenth: 64.
        {"laser", a4, {600, 600, 4961, 7016, 150, 150, 4661, 6716}, {2099, 2968, 1971, 2840, 64, 64, 64, 64}},
        {"laser", a4Landscape, {600, 600, 7016, 4961, 150, 150, 6716, 4661}, {2968, 2099, 2840, 1971, 64, 64, 64, 64}},
        {"PDF 文件", a4, {600, 600, 4961, 7016, 0, 0, 4961, 7016}, {2099, 2968, 2099, 2968, 0, 0, 0, 0}},
        {"PDF 文件", card, {600, 600, 2400, 3600, 0, 0, 2400, 3600}, {1015, 1523, 1015, 1523, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const std::optional<PrinterGeometry> geometry = PrinterJobGeometry(c.device, c.settings);
        ASSERT_TRUE(geometry.has_value()) << c.device;
        EXPECT_EQ(*geometry, c.geometry) << c.device << " " << c.settings.orientation;
        // The page sizes follow the same scale as the margin, 253.8 tenths per inch: 2400 pixels
        // are 4 inches or 1015.2, so 1015 and not 1016. The printable width is the page less its
        // rounded margins, 2099 - 64 - 64 = 1971.
        EXPECT_EQ(GetPrinterPageGeometry(*geometry), c.page) << c.device << " " << c.settings.orientation;
    }
    PrinterSettings letter;
    letter.paperCode = DMPAPER_LETTER;
    // The fake laser offers A4 alone, so asking for Letter gives no geometry instead of falling
    // back to another paper.
    EXPECT_FALSE(PrinterJobGeometry("laser", letter).has_value());
}

TEST(DevModeRecord, RoundTripsForItsPrinterAndNeverReadsAnyOtherBlock) {
    PrinterSettings settings;
    settings.paperCode = DMPAPER_A3;
    settings.paperSize = {2970, 4200};
    settings.orientation = DMORIENT_LANDSCAPE;
    settings.duplex = DMDUP_VERTICAL;
    settings.color = DMCOLOR_MONOCHROME;
    settings.resolution = 1200;
    const std::vector<std::uint8_t> record = WriteDevModeRecord("laser", settings);
    // Numbers are stored low byte first: after the four letters come the version 1, the total
    // length 37, the name length 5, the name without a terminator, and the paper code 8 for A3 in
    // four bytes.
    const std::vector<std::uint8_t> head = {'Z', 'D', 'M', '1', 1, 0, 37, 0, 5, 0, 'l', 'a', 's', 'e', 'r', 8, 0, 0, 0};
    ASSERT_EQ(record.size(), 37u);
    EXPECT_TRUE(std::equal(head.begin(), head.end(), record.begin()));
    EXPECT_EQ(ReadDevModeRecord(record, "laser"), settings);
    // The device name is compared with regard to case.
    EXPECT_FALSE(ReadDevModeRecord(record, "Laser").has_value());
    EXPECT_FALSE(ReadDevModeRecord(record, "PDF 文件").has_value());

    // Damaged copies with one change each: a byte missing, a byte too many, an unknown version,
    // and an orientation out of range. Offset 27 is the orientation here because the header and
    // the five-letter name take 15 bytes, the paper code 4 and the paper size 8, so a name of
    // another length would move it.
    std::vector<std::uint8_t> cut(record.begin(), record.end() - 1);
    std::vector<std::uint8_t> longer = record;
    longer.push_back(0);
    std::vector<std::uint8_t> version = record;
    version[4] = 2;
    std::vector<std::uint8_t> orientation = record;
    orientation[27] = 7;
    // A block as another system's driver writes it: a device name of 32 bytes, then version words and sizes.
    std::vector<std::uint8_t> foreign(220, 0);
    // The block starts with the right printer's name, which must not be enough to have it
    // accepted.
    std::copy_n("laser", 5, foreign.begin());
    foreign[32] = 0x01;
    foreign[33] = 0x04;
    for (const std::vector<std::uint8_t>& block :
         {cut, longer, version, orientation, foreign, std::vector<std::uint8_t>{}}) {
        EXPECT_FALSE(ReadDevModeRecord(block, "laser").has_value()) << block.size();
    }
}

}  // namespace

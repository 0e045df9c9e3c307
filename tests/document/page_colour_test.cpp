// The paper colour that drawing asks of the document, in the window and off-screen.

#include <gtest/gtest.h>

#include "document/zolt_doc.h"
#include "platform/api/render_mode.h"
#include "platform/api/system_colors.h"

// Each case starts from a fresh document, with the colour in its page settings and the flag in its
// print info. The window shows the set colour even without the flag, while the preview then turns
// white. With no colour set, the window falls back to the system's window colour and the printer
// to white.
TEST(PageColour, ByRenderModeBackgroundFlagAndColour) {
    const ColorRef kWhite = MakeRgb(255, 255, 255);
    const ColorRef kPaper = MakeRgb(250, 240, 200);
    const struct {
        int mode;
        bool printBackground;
        ColorRef colour;
        ColorRef expected;
    } cases[] = {
        {RENDER_WINDOW, false, kPaper, kPaper},
        {RENDER_WINDOW, false, kNoColor, GetSysColor(SystemColor::kWindow)},
        {RENDER_PREVIEW, false, kPaper, kWhite},
        {RENDER_PREVIEW, true, kPaper, kPaper},
        {RENDER_PRINTER, true, kNoColor, kWhite},
        {RENDER_PRINTER, true, kPaper, kPaper},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.printBackground << " " << c.colour);
        CZOLTDoc doc;
        {
            PageSettings changedSettings = doc.GetPageSettings();
            changedSettings.backgroundColor = c.colour;
            doc.SetPageSettings(changedSettings);
        }
        {
            CDocPrintInfo changedInfo = doc.PrintInfo();
            changedInfo.m_dwFlags = c.printBackground ? PIF_BACKGROUND : 0;
            doc.SetPrintInfo(changedInfo);
        }
        theRenderMode = c.mode;
        EXPECT_EQ(doc.GetPageColor(), c.expected);
    }
    // The render mode is a global that outlives this test, so later tests in the process would
    // otherwise inherit the printer mode.
    theRenderMode = RENDER_WINDOW;
}

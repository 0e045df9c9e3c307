/*
 * Checks how a document finds and addresses the page windows among its views, and what loading a
 * background picture returns without a usable file. The views are local objects handed over by
 * reference and declared after the document, so they are destroyed before it and the test removes
 * them from it first. Their counters record the calls that the document passes on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/zolt_doc.h"

namespace {

// A page window as the document sees it: shown with an area or not, counting what it is asked.
class FakePageView : public CDocumentView, public PageObjectView {
public:
    explicit FakePageView(bool shown) : m_shown(shown) {}
    bool IsShownWithArea() const override { return m_shown; }
    void OnPaginationProgress() override {}
    void InvalidateComponent(CBaseCom&) override {}
    void SelectComponent(CBaseCom*) override {}
    void ScrollRectIntoView(int, const Rect&) override {}
    void DeleteComponent(CBaseCom&) override {}
    void DeleteItem(CRectItem&, int) override {}
    void InvalidateItem(CRectItem&) override {}
    void SelectItem(CRectItem*, int) override {}
    void ApplyFitZoom() override { ++fits; }
    void InvalidatePageView() override { ++invalidations; }
    int fits = 0;
    int invalidations = 0;

private:
    bool m_shown;
};

// Not a PageObjectView, so the document has to pass over it when looking for a page window, though
// it is added first.
class OtherView : public CDocumentView {};

TEST(PageViews, TheFirstPageWindowAnswersAndEveryOneIsAsked) {
    CZOLTDoc doc;
    EXPECT_EQ(doc.GetFirstPageView(0), nullptr);
    OtherView text;
    FakePageView hidden(false);
    FakePageView shown(true);
    doc.AddView(text);
    doc.AddView(hidden);
    doc.AddView(shown);
    // With 0 a hidden page window will do; with 1 it must answer true to IsShownWithArea.
    EXPECT_EQ(doc.GetFirstPageView(0), &hidden);
    EXPECT_EQ(doc.GetFirstPageView(1), &shown);
    doc.RecalcPageViews();
    doc.InvalidatePageViews();
    EXPECT_EQ(hidden.fits + shown.fits, 2);
    EXPECT_EQ(hidden.invalidations + shown.invalidations, 2);
    doc.RemoveView(hidden);
    doc.RemoveView(shown);
    // The text view is still registered here, so null means no page window rather than no view.
    EXPECT_EQ(doc.GetFirstPageView(0), nullptr);
    doc.RemoveView(text);
}

TEST(PageViews, BackgroundPictureLoadsOnlyWhenAskedFor) {
    CZOLTDoc doc;
    EXPECT_EQ(doc.LoadBackgroundPicture(), 0);
    {
        PageSettings changedSettings = doc.GetPageSettings();
        changedSettings.backgroundKind = 1;
        doc.SetPageSettings(changedSettings);
    }
    EXPECT_EQ(doc.LoadBackgroundPicture(), 0);  // no file named
    {
        PageSettings named = doc.GetPageSettings();
        named.SetPictureFile("../../etc/passwd");
        doc.SetPageSettings(named);
    }
    EXPECT_EQ(doc.LoadBackgroundPicture(), 0);  // kept to the picture folder, and no picture there
    EXPECT_TRUE(doc.Background().IsEmpty());
}

}  // namespace

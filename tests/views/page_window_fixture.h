#pragma once
// A page window on a paged document with the scripted measurer: 2100 x pageHeight paper without margins, so
// that 0.1 mm and pixels relate by 96 / 254 at zoom 1000, in a fake window of the client size, painted once
// with its invalidations cleared.

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "document/zolt_doc.h"
#include "platform/testing/fake_windows.h"
#include "tests/document/pagination_support.h"
#include "views/main_view.h"

// Scopes: what the window counts with (settings, an event loop), put in place before the window is made and
// taken away after it is gone; its members are the fixture's.
template <class Scopes>
struct PageWindowFixture : Scopes {
    explicit PageWindowFixture(const std::vector<std::string>& lines, int pageHeight = 300,
                               Size client = {400, 300})
        : paged(lines, pageHeight) {
        view = std::make_unique<CMainView>(paged.doc);
        EXPECT_TRUE(view->Create(nullptr, {0, 0, client.cx, client.cy}, 1));
        host = FakeWindowFactory::HostOf(*view);
        view->OnInitialUpdate();
        paged.doc.Paginate(INT_MAX);
        host->ProcessPaint();
        host->ClearInvalidations();
    }
    CZOLTDoc& Doc() { return paged.doc; }

    FakeWindowFactory factory;
    doctest::PagedDoc paged;
    std::unique_ptr<CMainView> view;
    FakeWindowHost* host = nullptr;
};

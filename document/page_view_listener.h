#pragma once
// The side of a page window that pagination tells about new pages. A page window's view class implements it
// besides CDocumentView; the document finds its first page window among its views.

struct EditorSettings;

class PageViewListener {
public:
    virtual ~PageViewListener() = default;
    // Visible, with a client area of positive width and height.
    virtual bool IsShownWithArea() const = 0;
    // Pagination added a page.
    virtual void OnPaginationProgress() = 0;
    // The fit zoom is applied again (the page size or the window changed).
    virtual void ApplyFitZoom() {}
    // Everything the window shows is painted again, the window without erasing, its rulers with erasing.
    virtual void InvalidatePageView() {}
    // Before the document's trailer is written: the window's fit mode and caret go into the settings.
    virtual void StoreViewSettings(EditorSettings& settings) const { static_cast<void>(settings); }
    // A text window of the document edited the text and put its caret at the line and byte column.
    virtual void FollowTextView(int line, int column) {
        static_cast<void>(line);
        static_cast<void>(column);
    }
    // A command of a text window edited the text while a dialog held the focus (replace all): the window
    // lays out what changed and puts its caret at the line and byte column, focused text window or not.
    virtual void TakeTextChanges(int line, int column) {
        static_cast<void>(line);
        static_cast<void>(column);
    }
};

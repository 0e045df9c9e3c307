#pragma once
// What the document's page objects and OLE items ask of the page window that shows them: repainting,
// selecting and scrolling to an object, and letting go of one that undo or redo takes away. The page window
// implements it besides PageViewListener; CZOLTDoc::GetFirstPageView finds it among the document's views.
// Rectangles are an object's page and its rectangle there (0.1 mm from the page's top-left).

#include "document/page_view_listener.h"
#include "platform/api/geometry.h"

class CBaseCom;
class CRectItem;

class PageObjectView : public PageViewListener {
public:
    // Invalidates the object's area.
    virtual void InvalidateComponent(CBaseCom& object) = 0;
    // The object becomes the selected one (null: none).
    virtual void SelectComponent(CBaseCom* object) = 0;
    // Scrolls so that the rectangle on the page is in view.
    virtual void ScrollRectIntoView(int page, const Rect& rect) = 0;
    // Called just before the document deletes the object: the window drops its selection, tracker and every
    // other hold on it and invalidates its area. The document removes and deletes the object itself.
    virtual void DeleteComponent(CBaseCom& object) = 0;
    // The same for an OLE item (closing it first when active); the document removes the item itself.
    virtual void DeleteItem(CRectItem& item, int closeFirst) = 0;
    virtual void InvalidateItem(CRectItem& item) = 0;
    // The item becomes the selected one. With keepActive 1 nothing changes while another item is active in
    // place; with 0 that item is closed first.
    virtual void SelectItem(CRectItem* item, int keepActive) = 0;
};

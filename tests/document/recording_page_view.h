/*
 * Turns the calls that document objects and items make on their page window into plain strings,
 * appended to one list in call order. A test lets the document act on the view and then compares
 * the joined text, so the wording and order of the entries matter to it. The view changes nothing
 * in the objects it is handed, and it reports itself as shown until a test clears the flag.
 */
#pragma once
// A page window for document tests: it records what the document's objects and items ask of it, one line
// per call, and can be hidden.

#include <string>
#include <vector>

#include "document/page_object_view.h"
#include "document/rect_item.h"
#include "document/zolt_doc.h"
#include "platform/api/document_base.h"

namespace doctest {

class RecordingPageView : public CDocumentView, public PageObjectView {
public:
    bool IsShownWithArea() const override { return shown; }
    void OnPaginationProgress() override { calls.push_back("progress"); }
    void InvalidateComponent(CBaseCom& object) override { calls.push_back("invalidate " + Name(object)); }
    void SelectComponent(CBaseCom* object) override {
        calls.push_back("select " + (object != nullptr ? Name(*object) : std::string("none")));
    }
    void ScrollRectIntoView(int page, const Rect& r) override {
        calls.push_back("scroll " + std::to_string(page) + " (" + std::to_string(r.left) + "," +
                        std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," + std::to_string(r.bottom) +
                        ")");
    }
    void DeleteComponent(CBaseCom& object) override { calls.push_back("delete " + Name(object)); }
    void DeleteItem(CRectItem&, int closeFirst) override {
        calls.push_back("delete item " + std::to_string(closeFirst));
    }
    void InvalidateItem(CRectItem&) override { calls.push_back("invalidate item"); }
    void SelectItem(CRectItem* item, int keepActive) override {
        // A null item puts "none " before the flag: "select item none 0" against "select item 1".
        calls.push_back(std::string("select item ") + (item != nullptr ? "" : "none ") + std::to_string(keepActive));
    }

    // The class name and rectangle of an object.
    static std::string Name(const CBaseCom& object) {
        // Just the left edge is added, so an object at left 100 reads as its class name and
        // "@100".
        return std::string(object.GetClass()->name) + "@" + std::to_string(object.m_rect.left);
    }
    std::string Calls() const {
        std::string out;
        for (const std::string& c : calls) {
            out += (out.empty() ? "" : "; ") + c;
        }
        return out;
    }

    bool shown = true;
    std::vector<std::string> calls;
};

}  // namespace doctest

#pragma once
// The side of an editing window that keeps its place in the document's editor settings when the document
// writes its trailer: the first page window of the document stores its fields, then the first text window
// its own.

struct EditorSettings;

class StoredViewState {
public:
    enum class Kind { Page, Text };
    virtual ~StoredViewState() = default;
    virtual Kind StoredViewKind() const = 0;
    // Writes the window's fields of the record (the page window offsets 12-20, the text window 24-36).
    virtual void StoreViewSettings(EditorSettings& settings) const = 0;
};

#pragma once
// Rendering for the preview, a metafile or the printer as a scope: the document's BeginRender on entry and
// EndRender on every exit, so that a failure while drawing never leaves the process in a render mode.

class CZOLTDoc;

class RenderScope {
public:
    RenderScope(CZOLTDoc& doc, int mode);
    ~RenderScope();
    RenderScope(const RenderScope&) = delete;
    RenderScope& operator=(const RenderScope&) = delete;

private:
    CZOLTDoc& m_doc;
};

#pragma once
// The program's document windows: one document frame per open document, shown in the main window's document
// area, and the active one's answers to the main frame (its view, its document, the run of a sequence).

#include <memory>
#include <optional>
#include <vector>

#include "platform/api/command_target.h"
#include "platform/api/document_area.h"
#include "shell/main_frame.h"

class CChildFrame;
class CMainView;
class CZOLTDoc;

class CDocumentWindows : public ViewHost {
public:
    explicit CDocumentWindows(DocumentArea& area);
    ~CDocumentWindows() override;
    CDocumentWindows(const CDocumentWindows&) = delete;
    CDocumentWindows& operator=(const CDocumentWindows&) = delete;

    // Makes the document's frame and shows it; a document has at most one.
    void Open(CZOLTDoc& document);
    // Closes the document's frame, if it has one.
    void Close(CZOLTDoc& document);
    CChildFrame* FrameOf(const CZOLTDoc& document) const;
    // The frame of the active document window; null when none is one of ours.
    CChildFrame* ActiveFrame() const;

    ViewKind ActiveViewKind() const override;
    CZOLTDoc* ActiveDocument() const override;
    void RunKeySequence(const CodeSequence& sequence) override;
    // The active view, then its frame.
    bool RouteCommand(int commandId) override;
    std::optional<CommandState> UpdateMappedCommand(int commandId) override;
    std::vector<CommandTarget*> CommandRoute() const override;
    // The active page window's answers.
    void CancelMouseTool() override;
    bool HasDragRectangle() const override;
    bool IsLineSelect() const override;
    int HandleViewRequest(int code, void* data, int value) override;
    void UpdateFrameTitles() override;

private:
    CMainView* ActivePageWindow() const;

    DocumentArea& m_area;
    std::vector<std::unique_ptr<CChildFrame>> m_frames;
};

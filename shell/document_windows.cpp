#include "shell/document_windows.h"

#include <algorithm>
#include <string>

#include "document/zolt_doc.h"
#include "views/child_frame.h"
#include "views/key_sequence_runner.h"
#include "views/main_view.h"
#include "views/zolt_view.h"

namespace {

// Where a new frame is made, hidden, before the document area takes it in and gives it its own size.
constexpr Rect kNewFrameRect{0, 0, 640, 480};

}  // namespace

CDocumentWindows::CDocumentWindows(DocumentArea& area) : m_area(area) {
    SetFrameCodeHook([](CommandCode code) { static_cast<void>(theApplication().ExecuteFrameCode(code)); });
    // A document window closed by the user closes its document, with the document's own questions.
    m_area.SetCloseHandler([this](Window& window) {
        for (const auto& frame : m_frames) {
            if (frame.get() == &window) {
                frame->Doc().OnFileClose();
                return;
            }
        }
    });
}

CDocumentWindows::~CDocumentWindows() {
    m_area.SetCloseHandler(nullptr);
    SetFrameCodeHook(nullptr);
    for (const auto& frame : m_frames) {
        m_area.CloseCoreWindow(*frame);
    }
}

void CDocumentWindows::Open(CZOLTDoc& document) {
    if (FrameOf(document) != nullptr) {
        return;
    }
    auto frame = std::make_unique<CChildFrame>(document);
    // Hidden until it stands in the document area: made visible without a parent it would be a window of its
    // own on the desktop for a moment.
    if (!frame->Create(nullptr, kNewFrameRect, 0, false)) {
        return;
    }
    // The pane the frame chose as it was made; the area, showing the frame, gives the focus to its first pane.
    Window* chosen = frame->GetActiveView();
    {
        // The text windows are drawn once the frame stands at its size, not at each size it takes on its way.
        const CZOLTView::HeldPaints held(document);
        m_area.OpenCoreWindow(*frame, frame->GetWindowText());
    }
    m_frames.push_back(std::move(frame));
    if (chosen != nullptr) {
        m_frames.back()->SetActiveView(chosen);
        chosen->SetFocus();
    }
}

void CDocumentWindows::Close(CZOLTDoc& document) {
    const auto at = std::find_if(m_frames.begin(), m_frames.end(),
                                 [&](const auto& frame) { return &frame->Doc() == &document; });
    if (at == m_frames.end()) {
        return;
    }
    std::unique_ptr<CChildFrame> frame = std::move(*at);
    m_frames.erase(at);
    m_area.CloseCoreWindow(*frame);
}

void CDocumentWindows::UpdateFrameTitles() {
    for (const auto& frame : m_frames) {
        frame->OnUpdateFrameTitle();
    }
}

CChildFrame* CDocumentWindows::FrameOf(const CZOLTDoc& document) const {
    for (const auto& frame : m_frames) {
        if (&frame->Doc() == &document) {
            return frame.get();
        }
    }
    return nullptr;
}

CChildFrame* CDocumentWindows::ActiveFrame() const {
    Window* active = m_area.ActiveCoreWindow();
    for (const auto& frame : m_frames) {
        if (frame.get() == active) {
            return frame.get();
        }
    }
    return nullptr;
}

ViewKind CDocumentWindows::ActiveViewKind() const {
    const CChildFrame* frame = ActiveFrame();
    if (frame == nullptr || frame->GetActiveView() == nullptr) {
        return ViewKind::kNone;
    }
    return dynamic_cast<const CZOLTView*>(frame->GetActiveView()) != nullptr ? ViewKind::kText
                                                                             : ViewKind::kPage;
}

CZOLTDoc* CDocumentWindows::ActiveDocument() const {
    const CChildFrame* frame = ActiveFrame();
    return frame != nullptr ? &frame->Doc() : nullptr;
}

void CDocumentWindows::RunKeySequence(const CodeSequence& sequence) {
    CChildFrame* frame = ActiveFrame();
    if (frame == nullptr) {
        return;
    }
    Window* view = frame->GetActiveView();
    if (auto* target = dynamic_cast<KeySequenceTarget*>(view)) {
        RunCodeSequence(
            sequence, [view] { return FrameSequenceTarget(*view); }, *target);
        return;
    }
    for (const SequenceElement& element : sequence.Decode()) {
        if (element.code != kStringCode) {
            frame->RouteCommandCode(element.code);
        }
    }
}

std::vector<CommandTarget*> CDocumentWindows::CommandRoute() const {
    CChildFrame* frame = ActiveFrame();
    if (frame == nullptr) {
        return {};
    }
    return {dynamic_cast<CommandTarget*>(frame->GetActiveView()), frame};
}

bool CDocumentWindows::RouteCommand(int commandId) {
    const std::vector<CommandTarget*> route = CommandRoute();
    return ::RouteCommand(route, commandId);
}

std::optional<CommandState> CDocumentWindows::UpdateMappedCommand(int commandId) {
    const std::vector<CommandTarget*> route = CommandRoute();
    const std::optional<CommandUpdate> update = RouteUpdateCommand(route, commandId);
    if (!update) {
        return std::nullopt;
    }
    return CommandState{update->enabled, update->checked};
}

CMainView* CDocumentWindows::ActivePageWindow() const {
    const CChildFrame* frame = ActiveFrame();
    return frame != nullptr ? dynamic_cast<CMainView*>(frame->GetActiveView()) : nullptr;
}

void CDocumentWindows::CancelMouseTool() {
    if (CMainView* view = ActivePageWindow()) {
        view->CancelMouseTool();
    }
}

bool CDocumentWindows::HasDragRectangle() const {
    const CMainView* view = ActivePageWindow();
    return view != nullptr && !view->m_rcDrag.Normalized().IsEmpty();
}

bool CDocumentWindows::IsLineSelect() const {
    const CMainView* view = ActivePageWindow();
    return view != nullptr && view->m_bLineSelect != 0;
}

int CDocumentWindows::HandleViewRequest(int code, void* data, int value) {
    CMainView* view = ActivePageWindow();
    return view != nullptr ? view->HandleViewRequest(code, data, value) : VIEWREQ_NO_VIEW;
}

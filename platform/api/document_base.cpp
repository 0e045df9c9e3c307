/*
 * Keeps a document's path, title, modified flag and views in step. Document and view point at each
 * other without owning each other, and whichever is destroyed first clears the other's link.
 * Saving runs from SaveModified through DoFileSave to OnSaveDocument, which leaves the writing to
 * the hook and changes the document's state only after it succeeds.
 */
#include "platform/api/document_base.h"

#include <algorithm>

#include "platform/api/file_name_text.h"
#include "platform/api/full_path.h"
#include "platform/api/message_box.h"

// "是否保存对 %s 的修改?"
const char* const kSaveChangesPrompt =
    "\xCA\xC7\xB7\xF1\xB1\xA3\xB4\xE6\xB6\xD4 %s \xB5\xC4\xD0\xDE\xB8\xC4?";

namespace {

CDocumentBase::RecentFileSink& RecentSink() {
    static CDocumentBase::RecentFileSink sink;
    return sink;
}

}  // namespace

CDocumentView::~CDocumentView() {
    if (m_pDocument != nullptr) {
        m_pDocument->RemoveView(*this);
    }
}

CDocumentBase::~CDocumentBase() {
    // Without this, a view that outlives the document would call RemoveView on a destroyed object
    // from its own destructor.
    for (CDocumentView* view : m_views) {
        view->m_pDocument = nullptr;
    }
}

void CDocumentBase::SetPathName(const std::string& path, bool addToRecent) {
    // A name relative to the current folder (one given on the command line) is kept as the full path, so that
    // the document keeps naming its file and its folder whatever becomes current later.
    m_strPathName = path.empty() ? path : FullPathOf(path);
    const std::size_t slash = m_strPathName.find_last_of('/');
    m_strTitle = FileNameToGbk(slash == std::string::npos ? m_strPathName : m_strPathName.substr(slash + 1));
    if (addToRecent && RecentSink()) {
        RecentSink()(m_strPathName);
    }
}

void CDocumentBase::AddView(CDocumentView& view) {
    if (view.m_pDocument == this) {
        return;
    }
    // Leaving the old document first keeps the view in one list only, the one its pointer names.
    if (view.m_pDocument != nullptr) {
        view.m_pDocument->RemoveView(view);
    }
    view.m_pDocument = this;
    m_views.push_back(&view);
}

void CDocumentBase::RemoveView(CDocumentView& view) {
    const auto it = std::find(m_views.begin(), m_views.end(), &view);
    if (it != m_views.end()) {
        m_views.erase(it);
        view.m_pDocument = nullptr;
    }
}

void CDocumentBase::UpdateAllViews(int hint) {
    // Iterates over a copy, since an OnUpdate that adds or removes views would invalidate
    // iterators into m_views.
    const std::vector<CDocumentView*> views = m_views;
    for (CDocumentView* view : views) {
        view->OnUpdate(hint);
    }
}

bool CDocumentBase::OnSaveDocument(const std::string& path) {
    if (!m_saveHook || !m_saveHook(*this, path)) {
        return false;
    }
    // DoFileSave passes the stored path and so skips this: a plain save keeps a title set through
    // SetTitle and sends nothing to the recent-file sink.
    if (path != m_strPathName) {
        SetPathName(path, true);
    }
    SetModifiedFlag(false);
    return true;
}

bool CDocumentBase::DoFileSave() {
    return !m_strPathName.empty() && OnSaveDocument(m_strPathName);
}

bool CDocumentBase::SaveModified() {
    if (!IsModified()) {
        return true;
    }
    // The prompt with the title in place of its "%s".
    const std::string_view prompt = kSaveChangesPrompt;
    // The marker is found at 11, after ten GBK bytes and a space, so the tail resumes at 13.
    // Without a marker both positions clamp to the prompt's size and the title simply ends the
    // text.
    const std::size_t at = std::min(prompt.find("%s"), prompt.size());
    std::string text(prompt.substr(0, at));
    text += m_strTitle;
    text += prompt.substr(std::min(at + 2, prompt.size()));
    switch (ShowMessageBox(text, MessageBoxIcon::kQuestion, MessageBoxButtons::kYesNoCancel)) {
        case DialogAnswer::kYes:
            // A document without a path gives false here, so answering yes keeps it open.
            return DoFileSave();
        case DialogAnswer::kNo:
            return true;
        default:
            return false;
    }
}

void CDocumentBase::SetRecentFileSink(RecentFileSink sink) {
    RecentSink() = std::move(sink);
}

/*
 * Sets a document up and takes it down, keeps its modified flag in step with the undo journal and
 * posts status messages. A successful save records the number of undoable groups as the save
 * point, and comparing the present number with it later tells whether the text differs from the
 * file. Saving itself reaches WriteToFile through the hook set at construction.
 */
#include "document/zolt_doc.h"

#include "document/clipboard_exchange.h"
#include "document/out_of_memory.h"
#include "document/status_message.h"
#include "platform/api/beep.h"
#include "platform/api/text_bytes.h"
#include "textlib/settings_records.h"

std::string theStatusMessage;
CZOLTDoc* theBlockOwner = nullptr;

CZOLTDoc::CZOLTDoc() : m_store(ReportOutOfMemory), m_undo(ReportOutOfMemory) {
    m_nViewMode = theSystemSettings().m_nViewMode;
    m_hStates = theDataManager().NewHandle(0);
    AddPageRecord(0, nullptr);
    m_pages.back().recordsEnd = 0;
    // When this fails m_undoArea stays empty, HasJournal is false and the document is edited
    // without a journal.
    if (m_undo.Create(kUndoAreaSize, HeapFallback::Allow)) {
        if (std::uint8_t* area = m_undo.Map()) {
            // Written from its start on as soon as anything is edited: its pages are entered then (Area), not
            // while the document is opened and first shown.
            m_undoArea = std::span<std::uint8_t>(area, kUndoAreaSize);
        }
    }
    m_store.Create(kUndoAreaSize, HeapFallback::Allow);
    SetSaveHook([](CDocumentBase& document, const std::string& path) {
        return static_cast<CZOLTDoc&>(document).WriteToFile(path);
    });
    TheMarkFormat();
    TheRectItemFormat();
    for (std::size_t i = 0; i < m_tabStops.size(); ++i) {
        m_tabStops[i] = static_cast<std::int16_t>(i * 10);
    }
}

void CZOLTDoc::EnterUndoArea() {
    // Set even when there is no area, so that Area does not come back here on each write.
    m_bUndoAreaEntered = true;
    if (!m_undoArea.empty()) {
        EnterPagesForWriting(m_undoArea.data(), m_undoArea.size());
    }
}

CZOLTDoc::~CZOLTDoc() {
    // The global pointer must not outlive the document it names.
    if (theBlockOwner == this) {
        theBlockOwner = nullptr;
    }
    theDataManager().Release(m_hStates);
}

void CZOLTDoc::SetModifiedFlag(bool modified) {
    // Clearing the modified flag leaves this one set: a saved text may still be newer than the
    // last backup.
    if (modified) {
        m_bChangedSinceBackup = 1;
    }
    CDocumentBase::SetModifiedFlag(modified);
}

void CZOLTDoc::SetModifiedNoUndo() {
    m_bUndoIncomplete = 1;
    InvalidateSavePoint();
    SetModifiedFlag(true);
}

void CZOLTDoc::SetPathName(const std::string& path, bool addToRecent) {
    CDocumentBase::SetPathName(path, addToRecent && m_bAddToRecent != 0);
}

bool CZOLTDoc::OnSaveDocument(const std::string& path) {
    if (!CDocumentBase::OnSaveDocument(path)) {
        return false;
    }
    MarkSavePoint();
    return true;
}

void CZOLTDoc::MarkSavePoint() {
    m_nSavePoint = m_nUndoableGroups;
    m_bSavePointValid = true;
    SetModifiedFlag(false);
}

void CZOLTDoc::UpdateModifiedFromSavePoint() {
    // Saved at 3 groups, one undo gives 2 and the document is modified; the redo gives 3 and it is
    // unmodified again.
    SetModifiedFlag(!(m_bSavePointValid && m_nSavePoint == m_nUndoableGroups));
}

void CZOLTDoc::PostStatusMessage(std::string_view text) {
    if (m_bMessagePending == 0) {
        theStatusMessage.assign(text);
    }
    Beep(kStatusBeepFrequency, kStatusBeepDuration);
    m_bMessagePending = 1;
}

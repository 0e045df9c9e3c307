/*
 * Carries documents through opening, saving and closing, and puts print control codes into their
 * text. A document that edits a text box points to the box through m_pEditedBox and to its owner
 * through m_pParentDoc; its changes wait behind m_bBoxModified until SyncTextBoxLines copies the
 * lines back. Saving or closing a parent therefore first collects the edits of its open children,
 * while those pointers still hold. Auxiliary documents are opened under an application flag that
 * keeps CloseInitialDocument from acting meanwhile.
 */
#include <cstdint>
#include <string>
#include <vector>

#include "controls/application_services.h"
#include "document/document_hooks.h"
#include "document/page_object_view.h"
#include "document/text_box.h"
#include "document/zolt_doc.h"
#include "platform/api/beep.h"
#include "platform/api/file.h"
#include "platform/api/message_box.h"
#include "platform/api/temp_folder.h"

namespace {

// "当前光标位置附近无法加入页眉页脚或页号控制命令."
constexpr char kNoPlaceForPageCommand[] =
    "\xB5\xB1\xC7\xB0\xB9\xE2\xB1\xEA\xCE\xBB\xD6\xC3\xB8\xBD\xBD\xFC\xCE\xDE\xB7\xA8\xBC\xD3\xC8\xEB\xD2\xB3"
    "\xC3\xBC\xD2\xB3\xBD\xC5\xBB\xF2\xD2\xB3\xBA\xC5\xBF\xD8\xD6\xC6\xC3\xFC\xC1\xEE.";

constexpr unsigned kRefusalBeepFrequency = 1000;
constexpr std::chrono::milliseconds kRefusalBeepDuration{100};

// The result is a snapshot of borrowed pointers, so the loops that close documents fetch a new
// list after each close.
std::vector<CZOLTDoc*> OpenDocuments() {
    std::vector<CZOLTDoc*> documents;
    for (CDocumentBase* document : theApplication().Documents()) {
        if (auto* doc = dynamic_cast<CZOLTDoc*>(document)) {
            documents.push_back(doc);
        }
    }
    return documents;
}

// The path of the fixed name in the folder, made as a file holding CR LF when it is missing. Inside the
// private temp folder the name is taken only as a regular file of this user and made exclusively, never
// through a link.
std::optional<std::string> PrepareAuxiliaryFile(const std::string& folder, std::string_view name,
                                                bool inTemp) {
    std::string path;
    if (inTemp) {
        const std::optional<TempFolder> temp = TempFolder::OpenPath(folder);
        if (!temp) {
            return std::nullopt;
        }
        // A file already there is returned as it is; only one just created goes on to receive its
        // CR LF.
        if (std::optional<std::string> existing = temp->ExistingFile(name)) {
            return existing;
        }
        std::optional<std::string> made = temp->CreateFile(name);
        if (!made) {
            return std::nullopt;
        }
        path = *made;
    } else {
        // The name is appended directly, so the folder must already end with its separator.
        path = folder + std::string(name);
        try {
            DiskFile probe(path, FileMode::Read);
            return path;
        } catch (const FileError&) {
        }
    }
    try {
        DiskFile file(path, FileMode::ReadWrite);
        constexpr std::uint8_t crlf[] = {'\r', '\n'};
        file.Write(crlf);
        file.Close();
    } catch (const FileError&) {
        return std::nullopt;
    }
    return path;
}

}  // namespace

// The mark is set before the request is posted, so whatever answers the request already finds this
// document flagged.
void CZOLTDoc::OnFileClose() {
    m_bCloseRequested = 1;
    theApplication().PostCloseRequest();
}

void CZOLTDoc::CloseInitialDocument() {
    if (theApplication().m_bOpeningAuxDocument != 0) {
        return;
    }
    const std::vector<CZOLTDoc*> documents = OpenDocuments();
    CZOLTDoc* initial = nullptr;
    for (CZOLTDoc* doc : documents) {
        if (doc->m_bInitialDoc != 0) {
            initial = doc;
        }
    }
    // With a single document open the size test fails, so an unedited initial document stays until
    // a second one has joined it.
    if (documents.size() > 1 && initial != nullptr && initial->m_bEdited == 0) {
        initial->m_bCloseRequested = 1;
        theApplication().PostCloseRequest();
    }
}

// For a text box editor the modified state moves into m_bBoxModified and the normal flag is
// cleared before the base class runs. Any other document pulls in its children's edits first, so
// the base class decides with those edits included.
bool CZOLTDoc::SaveModified() {
    if (m_pEditedBox != nullptr) {
        m_bBoxModified = IsModified() ? 1 : 0;
        SetModifiedFlag(false);
    } else {
        TakeChildEdits();
    }
    return CDocumentBase::SaveModified();
}

void CZOLTDoc::TakeChildEdits() {
    for (CZOLTDoc* doc : OpenDocuments()) {
        if (doc != this && doc->m_pParentDoc == this && doc->m_pEditedBox != nullptr) {
            if (doc->IsModified()) {
                doc->m_bBoxModified = 1;
                doc->SetModifiedFlag(false);
            }
            // Called even when the child is not modified now, because m_bBoxModified may still be
            // 1 from an earlier SaveModified on the child.
            doc->SyncTextBoxLines();
        }
    }
}

void CZOLTDoc::OnCloseDocument() {
    // Must come first: the copy needs m_pParentDoc, which a closing parent clears on its children.
    SyncTextBoxLines();
    TakeChildEdits();
    // Closing a child can close its own children too, so the list is read again for each round
    // instead of being walked once.
    for (;;) {
        CZOLTDoc* child = nullptr;
        for (CZOLTDoc* doc : OpenDocuments()) {
            if (doc != this && doc->m_pParentDoc == this) {
                child = doc;
                break;
            }
        }
        if (child == nullptr) {
            break;
        }
        // Detaching keeps the child from matching again, which ends the loop, and makes its
        // SyncTextBoxLines return at once; its edits were taken above.
        child->m_pParentDoc = nullptr;
        child->OnCloseDocument();
    }
    theApplication().CloseDocument(*this);
}

void CZOLTDoc::SyncTextBoxLines() {
    if (m_bBoxModified != 1 || m_pEditedBox == nullptr || m_pParentDoc == nullptr) {
        return;
    }
    // Cleared before the parent is called, so a further call returns at the guard and the lines
    // are copied once for each pending change.
    m_bBoxModified = 0;
    CTextBox& box = *m_pEditedBox;
    box.m_lines.RemoveAll();
    box.m_lines.Reserve(m_lines.GetSize());
    for (int i = 0; i < m_lines.GetSize(); ++i) {
        box.m_lines.Add(m_lines.GetAt(i));
    }
    m_pParentDoc->LayoutTextBox(box);
    m_pParentDoc->SetModifiedNoUndo();
    if (PageObjectView* view = m_pParentDoc->GetFirstPageView(0)) {
        view->InvalidateComponent(box);
    }
}

// Closes the editors of a box without writing to it. The box must not be null, since a null would
// match every other document that edits no box.
void CZOLTDoc::CloseObjectEditors(CTextBox* box) {
    for (;;) {
        CZOLTDoc* editor = nullptr;
        for (CZOLTDoc* doc : OpenDocuments()) {
            if (doc != this && doc->m_pEditedBox == box) {
                editor = doc;
                break;
            }
        }
        if (editor == nullptr) {
            break;
        }
        // Without this pointer SyncTextBoxLines does nothing, so pending edits are dropped and the
        // box is not touched during the close.
        editor->m_pEditedBox = nullptr;
        editor->OnCloseDocument();
    }
}

CZOLTDoc* CZOLTDoc::OpenAuxDocument(std::string_view name, int inTemp) {
    ApplicationServices& app = theApplication();
    const std::string folder = inTemp != 0 ? app.TempFolderPath() : app.ProgramFolderPath();
    const std::optional<std::string> path = PrepareAuxiliaryFile(folder, name, inTemp != 0);
    if (!path) {
        return nullptr;
    }
    // CloseInitialDocument returns early while this is 1, so opening the auxiliary document does
    // not close the initial one.
    app.m_bOpeningAuxDocument = 1;
    app.m_bAddToRecent = 0;
    auto* doc = dynamic_cast<CZOLTDoc*>(app.OpenDocumentFile(*path));
    if (doc != nullptr) {
        doc->m_bAddToRecent = 0;
        doc->CopyPageSettings(*this);
        doc->RelayoutPageViews(1);
    }
    app.m_bOpeningAuxDocument = 0;
    app.m_bAddToRecent = 1;
    return doc;
}

// Folding is switched off in the copy whatever the source uses. The picture is loaded last, when
// the new settings are in place.
void CZOLTDoc::CopyPageSettings(const CZOLTDoc& other) {
    m_pageSettings = other.m_pageSettings;
    m_pageSettings.folding = 0;
    LoadBackgroundPicture();
}

void CZOLTDoc::RelayoutPageViews(int keepFlags) {
    m_lines.SetChangeRange(0, m_lines.GetLastChanged(), 3);
    UpdateAllViews(keepFlags != 0 ? kHintRelayoutPagesKeepFlags : kHintRelayoutPages);
}

// The picker's answer stays in m_printCode because InsertPrintControl reads its flags afterwards.
// A font change lays out every open document again, even when no bytes are returned.
std::string CZOLTDoc::RunPrintCodePicker(int& line, int& column) {
    m_printCode = theDocumentHooks().printCodePicker(*this, line, column);
    if ((m_printCode.flags & kPrintCodeFontsChanged) != 0) {
        std::vector<CZOLTDoc*> documents = OpenDocuments();
        if (documents.empty()) {
            documents.push_back(this);
        }
        for (CZOLTDoc* doc : documents) {
            doc->RelayoutPageViews(0);
        }
    }
    return GetPrintCodeBytes(m_printCode);
}

void CZOLTDoc::InsertPrintControl(int& line, int& column) {
    const DocumentHooks& hooks = theDocumentHooks();
    if (!hooks.printCodePicker || !hooks.tableBoundary) {
        Beep(kRefusalBeepFrequency, kRefusalBeepDuration);
        return;
    }
    Paginate(line, false);
    const std::string bytes = RunPrintCodePicker(line, column);
    if (bytes.empty()) {
        return;
    }
    // A code below page level goes in at the cursor, and the column moves behind it: a 3-byte code
    // at column 5 leaves the cursor at 8.
    if ((m_printCode.flags & kPrintCodePageLevel) == 0) {
        InsertBytes(line, column, bytes);
        column += static_cast<int>(bytes.size());
        return;
    }
    int firstLine = 0;
    int lastLine = 0;
    GetPageLineRange(line, firstLine, lastLine);
    const int place = hooks.tableBoundary(*this, line, firstLine, lastLine);
    if (place < 0) {
        ShowMessageBox(kNoPlaceForPageCommand, MessageBoxIcon::kStop);
        return;
    }
    // A page-level code gets an empty line of its own at the place found, and the cursor ends at
    // the start of that line, before the code.
    InsertEmptyLines(place);
    line = place;
    column = 0;
    InsertBytes(line, column, bytes);
}

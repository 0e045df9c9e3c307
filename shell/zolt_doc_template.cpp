/*
 * Turns the flat, level-numbered menu items into a tree of popups, and owns the open documents
 * from their making to their closing. A document is made and filled while a local pointer holds
 * it, then goes through Adopt, which takes ownership and has its windows made; a failure before
 * that point simply drops it. Two lists run in step: m_documents owns, and m_order gives the order
 * of opening and is what callers see. CloseDocument takes an entry out of both, and the destructor
 * and CloseAllDocuments rely on it to empty them.
 */
#include "shell/zolt_doc_template.h"

#include <algorithm>

#include "controls/application_services.h"
#include "document/pre_open_findings.h"
#include "document/zolt_doc.h"
#include "textlib/char_class.h"

namespace {

// The document name of the template: an untitled document is called by it and its number.
constexpr char kUntitledName[] = "ZOLT98";

// Zero means no framework id, and BuildPopup then numbers the item by its index. A sequence of two
// or more codes gives zero even when it begins with one of the codes below.
int FrameworkIdOf(const MenuItem& item) {
    if (item.codes == nullptr) {
        return 0;
    }
    const std::vector<SequenceElement> elements = item.codes->Decode();
    if (elements.size() != 1) {
        return 0;
    }
    const CommandCode code = elements[0].code;
    if (code == MakeCommandCode('9', '2'))
        return ID_WINDOW_SPLIT;
    if (code == MakeCommandCode('4', 'E'))
        return ID_FILE_MRU_FILE1;
    if (code == MakeCommandCode('8', 'E'))
        return ID_OLE_VERB_FIRST;
    if (code == MakeCommandCode('3', 'G'))
        return ID_WINDOW_CASCADE;
    if (code == MakeCommandCode('4', 'G'))
        return ID_WINDOW_TILE_HORZ;
    if (code == MakeCommandCode('5', 'G'))
        return ID_WINDOW_ARRANGE;
    return 0;
}

// The cap keeps every index below kMenuItemLimit, which bounds the ids made from it; items past
// the limit get no place in the menu.
int LastUsableIndex(const CMenuItemArray& items) {
    return std::min(items.GetUpperBound(), kMenuItemLimit - 1);
}

}  // namespace

// With levels 0, 1, 1, 2, 0 and index 0, item 1 becomes an entry, item 2 a submenu holding item 3,
// and the result is 4, where BuildMenuBar begins the next popup. The result is at least index + 1,
// so the loops of the callers move forward.
int BuildPopup(std::vector<MenuEntry>& parent, CMenuItemArray& items, int index) {
    MenuItem& title = *items.GetAt(index);
    title.commandId = -1;
    const int level = title.level;
    MenuEntry popup;
    popup.kind = MenuEntry::Kind::kPopup;
    popup.text = title.text.value_or(" ");
    if (popup.text.empty()) {
        popup.text.assign(1, ' ');
    }
    const int last = LastUsableIndex(items);
    int i = index + 1;
    while (i <= last) {
        MenuItem& item = *items.GetAt(i);
        if (item.level <= level) {
            break;
        }
        // Tested before the level check below, so an item with deeper items after it becomes a
        // submenu even when it skips a level itself.
        if (i + 1 <= last && items.GetAt(i + 1)->level > item.level) {
            i = BuildPopup(popup.children, items, i);
            continue;
        }
        // A leaf more than one level below the title ends this popup. Its index goes back to the
        // caller; in BuildMenuBar it then starts a popup of its own.
        if (item.level != level + 1) {
            break;
        }
        MenuEntry entry;
        if (item.text) {
            const int framework = FrameworkIdOf(item);
            item.commandId = framework != 0 ? framework : kFirstMenuItemId + i;
            entry.text = *item.text;
            entry.commandId = item.commandId;
            if (framework == ID_FILE_MRU_FILE1) {
                entry.kind = MenuEntry::Kind::kRecentFiles;
            }
        } else {
            item.commandId = -1;
            entry.kind = MenuEntry::Kind::kSeparator;
        }
        popup.children.push_back(std::move(entry));
        ++i;
    }
    parent.push_back(std::move(popup));
    return i;
}

std::vector<MenuEntry> BuildMenuBar(CMenuItemArray& items) {
    std::vector<MenuEntry> bar;
    const int last = LastUsableIndex(items);
    for (int i = 0; i <= last;) {
        i = BuildPopup(bar, items, i);
    }
    return bar;
}

CZOLTDocTemplate::CZOLTDocTemplate() = default;

CZOLTDocTemplate::~CZOLTDocTemplate() {
    // Cleared first, so that CloseDocument does not call the window closer during destruction.
    m_closeWindows = nullptr;
    while (!m_order.empty()) {
        CloseDocument(*m_order.front());
    }
}

const std::vector<MenuEntry>& CZOLTDocTemplate::MenuBar() {
    if (!m_bMenuBuilt) {
        // The bar is built once; later changes to the items do not reach it.
        m_bMenuBuilt = true;
        m_menuBar = BuildMenuBar(theMenuItems());
    }
    return m_menuBar;
}

CZOLTDoc& CZOLTDocTemplate::Adopt(std::unique_ptr<CZOLTDoc> document) {
    CZOLTDoc& doc = *document;
    // Both lists hold the document before the window factory runs, so code called from there
    // already finds it in Documents().
    m_documents.push_back(std::move(document));
    m_order.push_back(&doc);
    if (m_makeWindows) {
        m_makeWindows(doc);
    }
    return doc;
}

void CZOLTDocTemplate::NameUntitled(CZOLTDoc& document) {
    // The count rises for a document with its own title too: if the second one brings a title, the
    // third is still named with 3.
    ++m_nUntitledCount;
    if (document.GetPathName().empty() && document.GetTitle().empty()) {
        document.SetTitle(kUntitledName + std::to_string(m_nUntitledCount));
    }
}

CZOLTDoc* CZOLTDocTemplate::CreateEmptyDocument() {
    auto document = std::make_unique<CZOLTDoc>();
    document->AppendLine(std::string(1, static_cast<char>(LINE_HARD)));
    document->ResetChangeRange();
    document->SetLoading(0);
    NameUntitled(*document);
    return &Adopt(std::move(document));
}

CZOLTDoc* CZOLTDocTemplate::CreateFilledDocument(const std::function<bool(CZOLTDoc& document)>& fill) {
    auto document = std::make_unique<CZOLTDoc>();
    // A refusal comes before NameUntitled and Adopt, so it uses up no number and makes no windows.
    if (!fill(*document)) {
        return nullptr;
    }
    document->SetLoading(0);
    NameUntitled(*document);
    return &Adopt(std::move(document));
}

CZOLTDoc* CZOLTDocTemplate::OpenDocumentFile(const std::string* path, bool startup) {
    thePreOpenResult = 0;
    m_lastOpenRefused = false;
    auto document = std::make_unique<CZOLTDoc>();
    if (path == nullptr) {
        if (!document->OnNewDocument(startup)) {
            return nullptr;
        }
        NameUntitled(*document);
    } else {
        // Rebuilt for each open, so that the context keeps no password of a document closed since.
        m_preOpen.openPasswords.clear();
        for (const CZOLTDoc* open : m_order) {
            m_preOpen.openPasswords.push_back(open->OpenPassword());
        }
        thePreOpenResult = PreOpenCheck(*path, m_preOpen);
        // A result other than 1 stays in thePreOpenResult after the return, while
        // m_lastOpenRefused stays false: that flag tells of a refusal inside OnOpenDocument.
        if (thePreOpenResult != 1) {
            return nullptr;
        }
        document->SetAddToRecent(theApplication().m_bAddToRecent);
        const bool opened = document->OnOpenDocument(*path);
        thePreOpenResult = 0;
        m_lastOpenRefused = !opened && document->OpenRefused() != 0;
        if (!opened) {
            return nullptr;
        }
    }
    CZOLTDoc& doc = Adopt(std::move(document));
    doc.CloseInitialDocument();
    return &doc;
}

void CZOLTDocTemplate::CloseDocument(CZOLTDoc& document) {
    const auto at = std::find(m_order.begin(), m_order.end(), &document);
    if (at == m_order.end()) {
        return;
    }
    if (m_closeWindows) {
        m_closeWindows(document);
    }
    // Searched afresh, because the window closer may change m_order and leave the earlier iterator
    // stale.
    m_order.erase(std::find(m_order.begin(), m_order.end(), &document));
    const auto owned = std::find_if(m_documents.begin(), m_documents.end(),
                                    [&](const std::unique_ptr<CZOLTDoc>& d) { return d.get() == &document; });
    if (owned != m_documents.end()) {
        // Moved out before the erase, so the document is destroyed at the end of this block, when
        // neither list holds it.
        std::unique_ptr<CZOLTDoc> gone = std::move(*owned);
        m_documents.erase(owned);
    }
}

void CZOLTDocTemplate::CloseAllDocuments() {
    while (!m_order.empty()) {
        CZOLTDoc* first = m_order.front();
        first->OnCloseDocument();
        // OnCloseDocument may already have removed the document, so the pointer is compared and
        // not followed. If it is still in front it is closed here, or the loop would not end.
        if (!m_order.empty() && m_order.front() == first) {
            CloseDocument(*first);
        }
    }
}

// The part of a document that the program's document/view structure needs: its path and title, its
// modified flag, the views that show it and the hook that saves it. The editor's own document class builds on
// it; views register themselves and unregister when they go.
#pragma once

#include <functional>
#include <string>
#include <vector>

class CDocumentBase;

// A window that shows a document. It is attached by CDocumentBase::AddView and detaches itself when
// destroyed.
class CDocumentView {
public:
    CDocumentView() = default;
    virtual ~CDocumentView();
    CDocumentView(const CDocumentView&) = delete;
    CDocumentView& operator=(const CDocumentView&) = delete;

    CDocumentBase* GetDocument() const { return m_pDocument; }
    // The document changed in a way the hint names; the view repaints what it shows of it.
    virtual void OnUpdate(int hint) { static_cast<void>(hint); }

private:
    friend class CDocumentBase;
    CDocumentBase* m_pDocument = nullptr;
};

class CDocumentBase {
public:
    // Writes the document to the path; true when it was written whole. Failures are shown by the hook.
    using SaveHook = std::function<bool(CDocumentBase& document, const std::string& path)>;
    // Receives every path that a document asks to put into the recent-file list.
    using RecentFileSink = std::function<void(const std::string& path)>;

    CDocumentBase() = default;
    virtual ~CDocumentBase();
    CDocumentBase(const CDocumentBase&) = delete;
    CDocumentBase& operator=(const CDocumentBase&) = delete;

    // The path as the file system spells it (file_name_text.h).
    const std::string& GetPathName() const { return m_strPathName; }
    // Sets the path, made a full path when given relative to the current folder, and, as the title, the GBK
    // form of its last component (FileNameToGbk); with addToRecent the path goes to the recent-file sink.
    virtual void SetPathName(const std::string& path, bool addToRecent = true);
    // GBK, as windows, messages and print jobs show it.
    const std::string& GetTitle() const { return m_strTitle; }
    void SetTitle(std::string title) { m_strTitle = std::move(title); }

    bool IsModified() const { return m_bModified; }
    virtual void SetModifiedFlag(bool modified = true) { m_bModified = modified; }

    // Views, in the order they were added. A view belongs to at most one document.
    void AddView(CDocumentView& view);
    void RemoveView(CDocumentView& view);
    const std::vector<CDocumentView*>& GetViews() const { return m_views; }
    // Passes the hint to every view.
    void UpdateAllViews(int hint);

    void SetSaveHook(SaveHook hook) { m_saveHook = std::move(hook); }
    // Saves through the hook; on success the path is taken and the document is no longer modified. False
    // without a hook or when the hook fails (the document then stays as it was).
    virtual bool OnSaveDocument(const std::string& path);
    // Saves to the document's path; false when it has none or the save fails.
    bool DoFileSave();
    // Called before the document closes: true when it may close. A modified document asks whether to save
    // (yes saves and closes only when the save worked, no closes, cancel keeps it open).
    virtual bool SaveModified();

    static void SetRecentFileSink(RecentFileSink sink);

private:
    std::string m_strPathName;
    std::string m_strTitle;
    bool m_bModified = false;
    std::vector<CDocumentView*> m_views;
    SaveHook m_saveHook;
};

// The question SaveModified asks, with the title in place of %s (GBK).
extern const char* const kSaveChangesPrompt;

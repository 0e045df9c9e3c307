#pragma once
// An application that keeps the documents of a test: opened files become documents it owns, closing drops
// them, and the temp folder is the test's. A scratch folder of the test's own, removed afterwards.

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "controls/application_services.h"
#include "document/zolt_doc.h"
#include "tests/document/doc_test_support.h"
#include "tests/scratch_folder.h"

namespace doctest {

// The documents of a template, kept by the test.
class FakeApplication : public ApplicationServices {
public:
    FakeApplication() { SetApplicationServices(this); }
    ~FakeApplication() override { SetApplicationServices(nullptr); }

    CZOLTDoc& Add(const std::vector<std::string>& lines = {""}) {
        docs.push_back(std::make_unique<CZOLTDoc>());
        SetLines(*docs.back(), lines);
        docs.back()->SetLoading(0);
        return *docs.back();
    }
    std::vector<CDocumentBase*> Documents() const override {
        std::vector<CDocumentBase*> out;
        for (const auto& d : docs) {
            out.push_back(d.get());
        }
        return out;
    }
    void PostCloseRequest() override { ++closeRequests; }
    CDocumentBase* OpenDocumentFile(const std::string& path) override {
        opened.push_back(path);
        openedWhileAux = m_bOpeningAuxDocument;
        recentGateWhileOpening = m_bAddToRecent;
        auto doc = std::make_unique<CZOLTDoc>();
        if (!doc->OnOpenDocument(path)) {
            return nullptr;
        }
        docs.push_back(std::move(doc));
        return docs.back().get();
    }
    void CloseDocument(CDocumentBase& document) override {
        closed.push_back(&document);
        std::erase_if(docs, [&](const std::unique_ptr<CZOLTDoc>& d) { return d.get() == &document; });
    }
    std::string TempFolderPath() const override { return temp; }

    std::vector<std::unique_ptr<CZOLTDoc>> docs;
    std::vector<std::string> opened;
    std::vector<CDocumentBase*> closed;
    int closeRequests = 0;
    int openedWhileAux = -1;
    int recentGateWhileOpening = -1;
    std::string temp;
};

// The same, handing back a document already open under the path, as the program does.
class SamePathApplication : public FakeApplication {
public:
    CDocumentBase* OpenDocumentFile(const std::string& path) override {
        for (const auto& doc : docs) {
            if (doc->GetPathName() == path) {
                return doc.get();
            }
        }
        CDocumentBase* opened = FakeApplication::OpenDocumentFile(path);
        if (auto* doc = dynamic_cast<CZOLTDoc*>(opened)) {
            doc->SetPathName(path, false);
            doc->SetLoading(0);
        }
        return opened;
    }
};

using ::ScratchFolder;

}  // namespace doctest

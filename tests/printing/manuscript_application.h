#pragma once
// An application for the manuscript command: its temp folder is a private scratch folder of the test's, and it
// hands back a document already open under the path, as the program does, so that the temporary document is
// refilled by each run.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/document/fake_application.h"

class ManuscriptApplication : public doctest::SamePathApplication {
public:
    ManuscriptApplication() {
        temp = (scratch.Path() / "private").string() + "/";
        std::filesystem::create_directory(scratch.Path() / "private");
        std::filesystem::permissions(scratch.Path() / "private", std::filesystem::perms::owner_all);
    }
    // The temporary document the command fills, when it was opened.
    CZOLTDoc* Output() {
        for (const auto& doc : docs) {
            if (doc->GetPathName() == temp + "ZOLTGZ.TMP") {
                return doc.get();
            }
        }
        return nullptr;
    }
    std::string LayoutFile() const {
        std::ifstream in(temp + "ZOLTGZXY.TMP", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    doctest::ScratchFolder scratch;
};

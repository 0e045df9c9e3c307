#pragma once
// What the benchmarks of document files share: a file's parts read as the document reads them, the wall
// seconds since a moment, and `cat` as the plain yardstick of reading a file and writing one.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "document/document_file.h"
#include "document/text_body.h"
#include "platform/api/file.h"

extern char** environ;

namespace benchfile {

// The parts a document file is read into.
struct Document {
    CLineArray lines;
    TextBodyModes modes;
    int maxLineLength = 0;
    TrailerData trailer;

    DocumentFileParts Parts() { return {lines, modes, maxLineLength, trailer}; }
};

inline std::unique_ptr<Document> OpenDocument(const std::string& path) {
    auto document = std::make_unique<Document>();
    DiskFile file(path, FileMode::Read);
    LoadDocumentFile(file, {}, document->Parts());
    return document;
}

inline double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Seconds `cat from > to` takes (to made or emptied first), or -1 when it failed.
inline double CatInto(const std::string& from, const std::string& to) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv = {const_cast<char*>("cat"), const_cast<char*>(from.c_str()), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int status = 0;
    const bool ran = posix_spawnp(&pid, "cat", &actions, nullptr, argv.data(), environ) == 0 &&
                     waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    const double seconds = SecondsSince(start);
    posix_spawn_file_actions_destroy(&actions);
    return ran ? seconds : -1;
}

}  // namespace benchfile

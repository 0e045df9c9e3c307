/*
 * Collects the errors of one definition load in a text file that comes into being only with the
 * first error. One state value steers everything: the first error tries to open the file, later
 * ones add lines while it is open, and any failure drops the file for good while the counting goes
 * on. The owner calls Close at the end of the load, since destruction alone aborts an open file.
 */
#include "shell/definition_errors.h"

#include <filesystem>
#include <system_error>

#include "platform/api/file.h"
#include "platform/api/file_name_text.h"
#include "platform/api/message_box.h"
#include "textlib/path_helpers.h"
#include "textlib/text_file_stream.h"

namespace {

constexpr char kAnnounceBeside[] =
    " \xd3\xd0\xb4\xed,\xcf\xea\xbc\xfb(\xcd\xac\xc3\xfb).ERR";              // " 有错,详见(同名).ERR"
constexpr char kAnnounceElsewhere[] = " \xd3\xd0\xb4\xed,\xcf\xea\xbc\xfb";  // " 有错,详见"
constexpr char kAnnounceUnwritten[] = " \xd3\xd0\xb4\xed";                   // " 有错"
constexpr char kLinePrefix[] = "\xb5\xda";                                   // "第"
constexpr std::size_t kWriteBufferSize = 4;
constexpr char kLineSuffix[] = "\xd0\xd0:";  // "行:"

}  // namespace

DefinitionErrorFile::DefinitionErrorFile(std::string definitionPath, std::string fallbackFolder,
                                         Announce announce)
    : m_definitionPath(std::move(definitionPath)),
      m_fallbackFolder(std::move(fallbackFolder)),
      m_announce(std::move(announce)) {}

void DefinitionErrorFile::ShowErrorBox(const std::string& text) {
    ShowMessageBox(text, MessageBoxIcon::kStop);
}

DefinitionErrorFile::~DefinitionErrorFile() {
    // The stream was built on *m_file, so it goes first, here as in Fail and Close.
    m_stream.reset();
    if (m_file) {
        m_file->Abort();
    }
}

bool DefinitionErrorFile::TryOpen(const std::string& path) {
    try {
        m_file = std::make_unique<DiskFile>(path, FileMode::Replace);
        m_stream = std::make_unique<TextFileStream>(kWriteBufferSize, *m_file);
        // Set only once both file and stream exist, so a failed attempt leaves no path behind.
        m_errorPath = path;
        return true;
    } catch (const FileError&) {
        return false;
    }
}

bool DefinitionErrorFile::Open() {
    std::string beside = m_definitionPath;
    SetExtension(beside, "ERR");
    const std::string definitionGbk = FileNameToGbk(m_definitionPath);
    if (TryOpen(beside)) {
        if (m_announce) {
            m_announce(definitionGbk + kAnnounceBeside);
        }
    } else {
        bool opened = false;
        if (!m_fallbackFolder.empty()) {
            std::error_code error;
            // A failure here needs no check of its own, because the TryOpen below then fails and
            // decides the outcome.
            std::filesystem::create_directories(m_fallbackFolder, error);
            const std::string name = std::filesystem::path(beside).filename().string();
            opened = TryOpen((std::filesystem::path(m_fallbackFolder) / name).string());
        }
        if (m_announce) {
            m_announce(definitionGbk +
                       (opened ? kAnnounceElsewhere + FileNameToGbk(m_errorPath) : kAnnounceUnwritten));
        }
        if (!opened) {
            return false;
        }
    }
    // A failed first line makes Open return false although the file was opened; the caller then
    // runs Fail, which aborts it.
    return m_stream->WriteLine(definitionGbk, WriteKind::Hard) == 1;
}

void DefinitionErrorFile::Fail() {
    m_stream.reset();
    if (m_file) {
        m_file->Abort();
        m_file.reset();
    }
    m_errorPath.clear();
    m_state = 0;
}

void DefinitionErrorFile::WriteDefinitionError(int lineNumber, std::string_view message) {
    // Counted before the state is looked at, so errors that reach no file, or come after Close,
    // are still in ErrorCount.
    ++m_errorCount;
    if (m_state == -1) {
        m_state = Open() ? 1 : 0;
        if (m_state == 0) {
            Fail();
        }
    }
    if (m_state != 1) {
        return;
    }
    std::string line;
    if (lineNumber > 0) {
        line = kLinePrefix + std::to_string(lineNumber) + kLineSuffix;
    }
    line += message;
    if (m_stream->WriteLine(line, WriteKind::Hard) != 1) {
        Fail();
    }
}

void DefinitionErrorFile::Close() {
    // Also covers a load without errors, whose state is still -1. After a successful close
    // m_errorPath stays set for the caller; Fail empties it.
    if (m_state != 1) {
        return;
    }
    if (m_stream->WriteEndMark() != 1) {
        Fail();
        return;
    }
    m_stream.reset();
    try {
        m_file->Close();
        m_file.reset();
        m_state = 0;
    } catch (const FileError&) {
        Fail();
    }
}

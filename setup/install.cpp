/*
 * Copies a package's files into the target through a ConfinedWriter and then registers program
 * items for them. InstallPackage makes the parent folders and calls InstallFiles, which reads the
 * package, writes each record in pieces through one shared buffer, and commits. Items are
 * collected during the copy but registered only after the commit, so a failed copy registers
 * nothing. A failure before or during the commit returns early with the result, file and reason
 * that OutcomeMessage later turns into text.
 */
#include "setup/install.h"

#include <algorithm>
#include <cerrno>
#include <span>

#include "platform/api/confined_writer.h"
#include "platform/api/error_text.h"
#include "platform/api/file_name_text.h"
#include "platform/api/gbk_codec.h"
#include "platform/api/make_folders.h"
#include "setup/mem.h"
#include "setup/setup_texts.h"
#include "setup/zlp_package.h"

namespace zsetup {

namespace {

// The data buffer holds at most this much of a file at once.
constexpr std::uint32_t kDataPiece = 1u << 20;
// Counted in bytes of the UTF-8 command after the paths are filled in, not in characters of the
// format.
constexpr std::size_t kMaxCommandChars = 999;

// An item waiting for the commit. The path is in file-system bytes, while title and format stay
// GBK until AddProgramItem converts them.
struct RememberedItem {
    std::string path;
    std::string title;
    std::string format;
    bool executable = false;
};

// Folds only A to Z; bytes outside ASCII must match exactly.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
               return lower(x) == lower(y);
           });
}

// The length must exceed 4, so a file named just ".PRO" is an ordinary file.
bool IsDefinitionFile(std::string_view name) {
    return name.size() > 4 && EqualsIgnoringAsciiCase(name.substr(name.size() - 4), ".PRO");
}

InstallOutcome Failed(InstallResult result, std::string file, std::string reason) {
    InstallOutcome outcome;
    outcome.result = result;
    outcome.file = std::move(file);
    outcome.reason = std::move(reason);
    return outcome;
}

std::string ShownName(const PackageRecord& record) {
    return record.subFolder.empty() ? record.fileName : record.subFolder + "\\" + record.fileName;
}

// Replaces the first `count` occurrences of "%s" with the values in order.
std::string FillPlaceholders(std::string text, const std::vector<std::string>& values, std::size_t* filled) {
    // The search resumes behind each inserted value, so a "%s" inside a path is never filled
    // itself. `filled` is both input and output: it says how many values earlier calls used, which
    // lets ItemArguments fill word by word.
    std::size_t from = 0;
    std::size_t used = *filled;
    while (used < values.size()) {
        const std::size_t at = text.find("%s", from);
        if (at == std::string::npos) {
            break;
        }
        text.replace(at, 2, values[used]);
        from = at + values[used].size();
        ++used;
    }
    *filled = used;
    return text;
}

}  // namespace

// A head shorter than a signature, the empty file included, gets 0644.
unsigned InstalledFileMode(std::span<const std::uint8_t> head) {
    const bool elf = head.size() >= 4 && head[0] == 0x7F && head[1] == 'E' && head[2] == 'L' && head[3] == 'F';
    const bool script = head.size() >= 2 && head[0] == '#' && head[1] == '!';
    return elf || script ? 0755 : 0644;
}

std::vector<std::string> ItemArguments(const std::string& formatGbk, const std::string& editorPath,
                                       const std::string& filePath, bool fileExecutable) {
    std::string format = GbkToUtf8(formatGbk);
    std::vector<std::string> values{filePath};
    // This test comes first, so "^^" with no "%s" after it also becomes the file alone. "^^ %s"
    // turns into "%s %s" and yields two arguments, the editor's path and the file's.
    if (format.empty() || format.find("%s") == std::string::npos) {
        format = "%s";
    } else if (format.compare(0, 2, "^^") == 0) {
        format.replace(0, 2, "%s");
        values = {editorPath, filePath};
    }
    // This fill only measures the complete command; its text is dropped. The count goes back to 0
    // before the words are filled for real.
    std::size_t filled = 0;
    if (FillPlaceholders(format, values, &filled).size() > kMaxCommandChars) {
        return {};
    }
    std::vector<std::string> arguments;
    filled = 0;
    // Splitting happens before filling, so a path with blanks such as "/home/a b/X" stays one
    // argument. Consecutive blanks give empty words, which are skipped.
    std::size_t start = 0;
    while (start < format.size()) {
        const std::size_t blank = format.find_first_of(" \t", start);
        const std::size_t end = blank == std::string::npos ? format.size() : blank;
        if (end > start) {
            arguments.push_back(FillPlaceholders(format.substr(start, end - start), values, &filled));
        }
        start = end + 1;
    }
    if (!arguments.empty() && arguments.front() == filePath && !fileExecutable) {
        return {"xdg-open", filePath};
    }
    return arguments;
}

bool AddProgramItem(ProgramManager& programs, const std::string& editorPath, const std::string& filePath,
                    const std::string& titleGbk, const std::string& formatGbk, bool fileExecutable) {
    const std::string title = GbkToUtf8(titleGbk);
    // The result is held back until the end, so a failed replacement still lets the new item be
    // added, though the function then returns false.
    const bool replaced = programs.ReplaceItem(title);
    const std::vector<std::string> arguments = ItemArguments(formatGbk, editorPath, filePath, fileExecutable);
    return !arguments.empty() && programs.AddItem(arguments, title) && replaced;
}

namespace {

InstallOutcome InstallFiles(const InstallRequest& request);

}  // namespace

InstallOutcome InstallPackage(const InstallRequest& request) {
    std::vector<std::string> made;
    if (request.makeParents && !request.target.empty()) {
        // For "/opt/zolt/app" this makes "/opt/zolt"; the last folder is left to the writer's
        // Open. A slash at position 0 means the parent is the root, with nothing to make.
        const std::size_t slash = request.target.find_last_of('/');
        int error = 0;
        if (slash != std::string::npos && slash > 0 &&
            !MakeFolders(request.target.substr(0, slash), request.privateBase, &made, &error)) {
            RemoveFoldersMade(made);
            return Failed(InstallResult::kTargetFailed, FileNameToGbk(request.target), SystemReason(error));
        }
    }
    InstallOutcome outcome = InstallFiles(request);
    // After a registration failure the files are already in place, so the folders holding them
    // must stay.
    if (outcome.result != InstallResult::kDone && outcome.result != InstallResult::kRegistrationFailed) {
        RemoveFoldersMade(made);
    }
    return outcome;
}

namespace {

// Early returns undo nothing here: the temporary files belong to the local writer, and the parent
// folders are removed by InstallPackage.
InstallOutcome InstallFiles(const InstallRequest& request) {
    std::unique_ptr<File> package = OpenPackage(request.packagePath);
    if (package == nullptr) {
        return Failed(InstallResult::kPackageFailed, FileNameToGbk(request.packagePath), kReasonCannotOpen);
    }
    PackageProblem problem;
    const std::optional<PackageContents> contents = ReadPackage(*package, &problem);
    if (!contents) {
        return Failed(InstallResult::kPackageFailed, problem.name, problem.reason);
    }
    ConfinedWriter writer(request.fileSystem);
    if (!writer.Open(request.target)) {
        return Failed(InstallResult::kTargetFailed, FileNameToGbk(request.target), SystemReason(writer.LastError()));
    }
    std::string folderPath = request.target;
    if (folderPath.back() != '/') {
        folderPath += '/';
    }
    CMem buffer;
    int largest = 0;
    std::vector<RememberedItem> items;
    for (const PackageRecord& record : contents->records) {
        const int folder = writer.OpenFolder(record.subFolderOnDisk);
        if (folder < 0) {
            const int error = writer.LastError();
            // Both codes mean something other than a folder holds the name, which tells the user
            // more than the system's text.
            return Failed(InstallResult::kSubFolderFailed, record.subFolder,
                          error == ENOTDIR || error == EEXIST ? kReasonTakenName : SystemReason(error));
        }
        const std::string path = folderPath + (record.subFolderOnDisk.empty() ? "" : record.subFolderOnDisk + "/") +
                                 record.fileNameOnDisk;
        const ConfinedWriter::Entry entry = writer.Examine(folder, record.fileNameOnDisk);
        if (entry.kind == ConfinedWriter::EntryKind::kDirectory || entry.kind == ConfinedWriter::EntryKind::kOther) {
            return Failed(InstallResult::kFileFailed, ShownName(record), kReasonTakenName);
        }
        // Checked explicitly because a rename needs write permission on the folder only and would
        // replace a read-only file without complaint.
        if (entry.kind == ConfinedWriter::EntryKind::kRegular && !entry.writable) {
            return Failed(InstallResult::kFileFailed, ShownName(record), kReasonReadOnly);
        }
        if (IsDefinitionFile(record.fileNameOnDisk)) {
            // The menu and key definition may exist in any ASCII case; Yes leaves the package's one file.
            std::vector<std::string> variants;
            // One record can match several files, such as MENU.PRO and menu.pro. Each must be a
            // regular file, since a Yes removes or replaces all of them.
            for (const std::string& name : writer.List(folder)) {
                if (EqualsIgnoringAsciiCase(name, record.fileNameOnDisk)) {
                    const ConfinedWriter::Entry variant = writer.Examine(folder, name);
                    if (variant.kind != ConfinedWriter::EntryKind::kRegular) {
                        return Failed(InstallResult::kFileFailed, ShownName(record), kReasonTakenName);
                    }
                    variants.push_back(name);
                }
            }
            if (!variants.empty()) {
                // Asked once for all variants together. Without a callback the answer counts as No
                // and the existing files are kept.
                if (!request.askOverwrite || !request.askOverwrite(FileNameToGbk(path))) {
                    // The file kept gets the package's program item all the same.
                    if (!record.itemFormat.empty()) {
                        // The exact name wins; otherwise the first variant listed stands in. The
                        // path is then rebuilt with that name, and executability comes from the
                        // owner's execute bit of the file on disk, not from the package's data.
                        const std::string& kept =
                            std::find(variants.begin(), variants.end(), record.fileNameOnDisk) != variants.end()
                                ? record.fileNameOnDisk
                                : variants.front();
                        const unsigned mode = writer.Examine(folder, kept).mode;
                        items.push_back(RememberedItem{path.substr(0, path.size() - record.fileNameOnDisk.size()) +
                                                           kept,
                                                       record.itemTitle, record.itemFormat, (mode & 0100) != 0});
                    }
                    continue;
                }
                // The exact name is left out because the new file takes its place at the commit.
                // Removal waits for the commit too, so a later failure keeps the old variants.
                for (const std::string& name : variants) {
                    if (name != record.fileNameOnDisk) {
                        writer.RemoveOnCommit(folder, name);
                    }
                }
            }
        }
        // Each record seeks to its own offset, as a kept definition file leaves its data unread.
        try {
            package->Seek(static_cast<std::int64_t>(record.dataOffset), SeekOrigin::Begin);
        } catch (const FileError& error) {
            return Failed(InstallResult::kPackageFailed, ShownName(record), SystemReason(error.SystemError()));
        }
        int file = -1;
        std::uint32_t left = record.size;
        // The body runs at least once, so a file of size 0 is still created. A file of 2.5 MiB
        // takes three passes, of 1 MiB, 1 MiB and 0.5 MiB.
        do {
            const std::uint32_t piece = std::min(left, kDataPiece);
            std::uint8_t* data = buffer.SetSize(static_cast<int>(piece));
            if (data == nullptr) {
                return Failed(InstallResult::kMemoryFailed, ShownName(record), SystemReason(ENOMEM));
            }
            // Records capacity rather than piece size, so a full 1 MiB piece counts as 1049088
            // bytes, with the 512 spare ones.
            largest = std::max(largest, buffer.Capacity());
            std::size_t got = 0;
            try {
                got = package->Read(std::span<std::uint8_t>(data, piece));
            } catch (const FileError& error) {
                return Failed(InstallResult::kPackageFailed, ShownName(record), SystemReason(error.SystemError()));
            }
            if (got != piece) {
                return Failed(InstallResult::kPackageFailed, ShownName(record), kReasonDamaged);
            }
            const std::span<const std::uint8_t> bytes(data, piece);
            // Creation waits for the first piece because the mode is decided from its leading
            // bytes. The item is remembered here as well, once per file.
            if (file < 0) {
                const unsigned mode = InstalledFileMode(bytes);
                file = writer.CreateFile(folder, record.fileNameOnDisk, mode);
                if (file < 0) {
                    return Failed(InstallResult::kFileFailed, ShownName(record), SystemReason(writer.LastError()));
                }
                if (!record.itemFormat.empty()) {
                    items.push_back(RememberedItem{path, record.itemTitle, record.itemFormat, mode == 0755});
                }
            }
            if (!writer.Write(file, bytes)) {
                return Failed(InstallResult::kWriteFailed, ShownName(record), SystemReason(writer.LastError()));
            }
            left -= piece;
        } while (left > 0);
        if (!writer.FinishFile(file)) {
            return Failed(InstallResult::kWriteFailed, ShownName(record), SystemReason(writer.LastError()));
        }
    }
    if (!writer.Commit()) {
        // The entry as the listing names it (PIC\A.BMP); a flush concerns the target as a whole.
        std::string shown = FileNameToGbk(writer.FailedName());
        // Safe on GBK text, as the second byte of a GBK character is 0x40 or above and can never
        // be '/'.
        std::replace(shown.begin(), shown.end(), '/', '\\');
        return Failed(writer.LastCommitFailure() == ConfinedWriter::CommitFailure::kRename
                          ? InstallResult::kFileFailed
                          : InstallResult::kWriteFailed,
                      shown.empty() ? FileNameToGbk(request.target) : shown, SystemReason(writer.LastError()));
    }
    InstallOutcome outcome;
    outcome.result = InstallResult::kDone;
    outcome.largestBuffer = largest;
    // Without a program manager the files stay installed, and the outcome reports only the missing
    // registration.
    if (request.programs == nullptr) {
        outcome.result = InstallResult::kRegistrationFailed;
        return outcome;
    }
    ProgramManager& programs = *request.programs;
    const std::string editor = folderPath + kEditorFileName;
    bool registered = programs.CreateGroup(GbkToUtf8(kProgramGroup));
    // The call stands before `&& registered`, so one failed item does not keep the following ones
    // from being tried.
    for (const RememberedItem& item : items) {
        registered = AddProgramItem(programs, editor, item.path, item.title, item.format, item.executable) &&
                     registered;
    }
    // Looks at the disk instead of the records, so an editor left by an earlier install also gets
    // the document type registered.
    ConfinedWriter check;
    if (check.Open(request.target) &&
        check.Examine(0, kEditorFileName).kind == ConfinedWriter::EntryKind::kRegular) {
        registered = programs.RegisterDocumentType(editor) && registered;
    }
    if (!registered) {
        outcome.result = InstallResult::kRegistrationFailed;
    }
    return outcome;
}

}  // namespace

// The two results that leave files installed return their text alone.
std::string OutcomeMessage(const InstallOutcome& outcome) {
    std::string text;
    switch (outcome.result) {
        case InstallResult::kDone:
            return kInstallDone;
        case InstallResult::kRegistrationFailed:
            return kRegistrationFailed;
        case InstallResult::kTargetFailed:
            text = kCannotCreateTarget;
            break;
        case InstallResult::kSubFolderFailed:
            text = kCannotCreateSubFolder;
            break;
        case InstallResult::kFileFailed:
            text = kCannotCreateFile;
            break;
        case InstallResult::kWriteFailed:
            text = kInstallFailed;
            break;
        case InstallResult::kPackageFailed:
            text = kPackageUnusable;
            break;
        case InstallResult::kMemoryFailed:
            text = kOutOfMemory;
            break;
    }
    if (!outcome.file.empty() || !outcome.reason.empty()) {
        // Gives "PIC\A.BMP: reason"; the colon is dropped when either part is empty.
        text += "\n" + outcome.file + (outcome.file.empty() || outcome.reason.empty() ? "" : ": ") + outcome.reason;
    }
    return text;
}

}  // namespace zsetup

/*
 * Keeps the open documents in one backup file per running instance and offers a backup found at
 * start for loading. A slot is claimed first, and the object that comes back carries the slot's
 * lock and file path from then on. Recover belongs before the first Save, because Save puts a new
 * file under the very name that Recover reads. Writer and reader share one record form without a
 * version field, so a change to one needs the same change in the other.
 */
#include "shell/crash_backup.h"

#include <cstdio>
#include <filesystem>

#include "document/document_trailer.h"
#include "document/zolt_doc.h"
#include "platform/api/archive.h"
#include "platform/api/cursor.h"
#include "platform/api/file.h"
#include "platform/api/message_box.h"
#include "platform/api/temp_folder.h"

const char* const kBackupSaveFailed =
    "^7\xCF\xB5\xCD\xB3\xCA\xFD\xBE\xDD\xBA\xF3\xB1\xB8\xCE\xC4\xBC\xFE\xB1\xA3\xB4\xE6\xCA\xA7\xB0\xDC!";
const char* const kBackupSaving =
    "^5\xD5\xFD\xD4\xDA\xD7\xD4\xB6\xAF\xB1\xA3\xB4\xE6\xB5\xB1\xC7\xB0\xCB\xF9\xD3\xD0\xCA\xFD\xBE\xDD\xB5"
    "\xBD\xCF\xB5\xCD\xB3\xCA\xFD\xBE\xDD\xBA\xF3\xB1\xB8\xCE\xC4\xBC\xFE,\xC7\xEB\xC9\xD4\xBA\xF2......";
const char* const kBackupSaved =
    "^4\xCF\xB5\xCD\xB3\xCA\xFD\xBE\xDD\xBA\xF3\xB1\xB8\xCE\xC4\xBC\xFE\xB1\xA3\xB4\xE6\xCD\xEA\xB1\xCF!";
const char* const kBackupQuestion =
    "\xB7\xA2\xCF\xD6\xCF\xB5\xCD\xB3\xCA\xFD\xBE\xDD\xBA\xF3\xB1\xB8\xCE\xC4\xBC\xFE,\xD4\xD8\xC8\xEB\xCB"
    "\xFC\xC2\xF0?";
const char* const kBackupReadFailed =
    "\xCF\xB5\xCD\xB3\xCA\xFD\xBE\xDD\xBA\xF3\xB1\xB8\xCE\xC4\xBC\xFE\xB6\xC1\xC8\xEB\xCA\xA7\xB0\xDC.";

std::string BackupFileName(int slot) {
    return slot == 0 ? std::string("ZOLTBAK.TMP") : "ZOLTBAK" + std::to_string(slot) + ".TMP";
}

std::string BackupLockName(int slot) {
    return slot == 0 ? std::string("ZOLTBAK.LCK") : "ZOLTBAK" + std::to_string(slot) + ".LCK";
}

void WriteBackupRecord(Archive& archive, CZOLTDoc& document) {
    archive << kBackupRecordMark;
    const int count = document.Lines().GetSize();
    archive.WriteCount(static_cast<std::uint32_t>(count));
    for (int i = 0; i < count; ++i) {
        archive.WriteString(document.Lines().GetAt(i));
    }
    archive.SetDocument(&document);
    const int format = document.SaveFormat();
    if (format == SAVE_PLAIN_TEXT) {
        document.SetSaveFormat(SAVE_DOCUMENT);
    }
    document.SerializeTrailer(archive);
    // The switch to the document form lasts only for the trailer call; putting the old value back
    // keeps a plain-text document plain for its own later saves.
    document.SetSaveFormat(format);
}

BackupReadResult ReadBackupRecords(Archive& archive, const std::function<CZOLTDoc*()>& newDocument) {
    BackupReadResult result;
    while (archive.BytesRemaining() > 0) {
        // The size test stands before the read, so a tail of one to three bytes ends the loop with
        // whole set to false instead of a read past the end.
        if (archive.BytesRemaining() < sizeof(kBackupRecordMark) ||
            archive.Read<std::uint32_t>() != kBackupRecordMark) {
            result.whole = false;
            return result;
        }
        CZOLTDoc* document = newDocument();
        if (document == nullptr) {
            result.whole = false;
            return result;
        }
        document->SetLoading(1);
        document->RemoveAllLines();
        document->ResetChangeRange();
        document->RelayoutPageViews(1);
        const std::uint32_t count = archive.ReadCount();
        // Multiplied in 64 bits: a damaged count of 0x40000000 asks for 0x100000000 bytes, where
        // 32 bits would wrap to 0 and pass. The check counts four bytes per line and comes before
        // ReserveLines, so a false count does not reserve room for lines the file cannot hold.
        archive.RequireRemaining(std::uint64_t{count} * 4);
        document->ReserveLines(static_cast<int>(count));
        for (std::uint32_t i = 0; i < count; ++i) {
            document->AppendLine(archive.ReadString());
        }
        archive.SetDocument(document);
        document->SerializeTrailer(archive);
        document->ResetChangeRange();
        // The paper's background picture, which the page settings only name.
        document->LoadBackgroundPicture();
        document->SetLoading(0);
        // What came back is in no file: closing it or quitting asks to save it, the next auto-save writes it
        // again, and no undo makes it count as saved.
        document->SetModifiedNoUndo();
        ++result.documents;
    }
    return result;
}

CrashBackup::CrashBackup(const TempFolder& folder, int slot, FileLock lock, bool foundBackup)
    : m_folder(folder.Path()),
      m_slot(slot),
      m_path(folder.Path() + BackupFileName(slot)),
      m_lock(std::move(lock)),
      m_foundBackup(foundBackup) {}

// Tries the slots in ascending order and keeps the lock of the first free one while it looks on
// for a backup. With slot 0 held, slot 1 free and empty, and slot 2 free with a backup, it returns
// slot 2; without that backup it returns slot 1.
std::optional<CrashBackup> CrashBackup::Claim(const TempFolder& folder) {
    std::optional<int> firstFree;
    std::optional<FileLock> firstFreeLock;
    for (int slot = 0; slot < kBackupSlotCount; ++slot) {
        std::optional<FileLock> lock = FileLock::TryLock(folder.Path() + BackupLockName(slot));
        if (!lock) {
            continue;
        }
        if (folder.ExistingFile(BackupFileName(slot))) {
            return CrashBackup(folder, slot, std::move(*lock), true);
        }
        if (!firstFree) {
            firstFree = slot;
            firstFreeLock = std::move(lock);
        }
    }
    if (!firstFree) {
        return std::nullopt;
    }
    return CrashBackup(folder, *firstFree, std::move(*firstFreeLock), false);
}

bool CrashBackup::Save(const std::vector<CZOLTDoc*>& documents,
                       const std::function<void(std::string_view)>& setStatus) {
    // One changed document is enough to write all of them, since the new file replaces the whole
    // old one. An empty list leaves this false, so an existing backup stays untouched.
    bool pending = false;
    for (const CZOLTDoc* document : documents) {
        pending = pending || document->ChangedSinceBackup() != 0;
    }
    if (!pending) {
        return true;
    }
    std::optional<DiskFile> file;
    try {
        file.emplace(m_path, FileMode::Replace);
    } catch (const FileError&) {
        setStatus(kBackupSaveFailed);
        return false;
    }
    setStatus(kBackupSaving);
    WaitCursor wait;
    try {
        Archive archive(*file, ArchiveMode::Store);
        for (CZOLTDoc* document : documents) {
            WriteBackupRecord(archive, *document);
        }
        // The archive closes before the file it writes to, and both closes lie inside the try, so
        // a failure at the very end still counts as a failed save and leaves the flags set for the
        // next attempt.
        archive.Close();
        file->Close();
    } catch (const FileError&) {
        setStatus(kBackupSaveFailed);
        return false;
    } catch (const ArchiveError&) {
        setStatus(kBackupSaveFailed);
        return false;
    }
    for (CZOLTDoc* document : documents) {
        document->SetChangedSinceBackup(0);
    }
    setStatus(kBackupSaved);
    return true;
}

int CrashBackup::Recover(const std::function<CZOLTDoc*()>& newDocument,
                         const std::function<void()>& closeAll) {
    if (!m_foundBackup) {
        return 0;
    }
    // Cleared before the question, so the backup is offered once per claim whatever the answer; a
    // second call returns 0.
    m_foundBackup = false;
    if (ShowMessageBox(kBackupQuestion, MessageBoxIcon::kQuestion, MessageBoxButtons::kYesNo) !=
        DialogAnswer::kYes) {
        return 0;
    }
    // The two flags part the outcomes. A file that cannot be opened or is empty leaves both false:
    // message, closeAll, nothing moved. An error inside a record gives read false and keep true:
    // message, closeAll, file set aside. A wrong mark gives both true: the documents read so far
    // stay open, the file is set aside and the result is 1.
    bool read = false;
    bool keep = false;
    try {
        DiskFile file(m_path, FileMode::Read);
        if (file.Length() > 0) {
            keep = true;
            WaitCursor wait;
            Archive archive(file, ArchiveMode::Load);
            const BackupReadResult result = ReadBackupRecords(archive, newDocument);
            read = true;
            keep = !result.whole;
        }
    } catch (const FileError&) {
    } catch (const ArchiveError&) {
    }
    if (!read) {
        ShowMessageBox(kBackupReadFailed, MessageBoxIcon::kExclamation);
        closeAll();
    }
    // Runs after the try block, where the DiskFile has gone out of scope, so the file is renamed
    // only when this function no longer has it open.
    if (keep) {
        SetAsideUnreadBackup();
    }
    return read ? 1 : 0;
}

void CrashBackup::SetAsideUnreadBackup() {
    for (int slot = 0; slot < kBackupSlotCount; ++slot) {
        const std::string lockPath = m_folder + BackupLockName(slot);
        const std::string target = m_folder + BackupFileName(slot);
        // symlink_status looks at the name itself, so even a link that points nowhere counts as
        // taken and is not replaced by the rename.
        if (slot == m_slot || IsLockHeld(lockPath) ||
            std::filesystem::exists(std::filesystem::symlink_status(target))) {
            continue;
        }
        std::error_code error;
        // The error is dropped and the search ends here either way; after a failed rename the
        // backup keeps its present name.
        std::filesystem::rename(m_path, target, error);
        return;
    }
}

void CrashBackup::Remove() {
    std::error_code error;
    // With an error_code the call does not throw on a file system error, and a file that does not
    // exist is no error at all.
    std::filesystem::remove(m_path, error);
}

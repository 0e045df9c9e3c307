#pragma once
// The crash backup: while the editor runs, every open document is written now and then into one backup file
// of this instance, and a start after a crash offers to load what a dead instance left behind.
//
// Each full instance holds one backup slot in the state folder: slot 0 is ZOLTBAK.TMP, slot n ZOLTBAKn.TMP,
// each with a lock file (ZOLTBAK.LCK, ZOLTBAKn.LCK) that the instance keeps locked for its whole life. So two
// instances never write one file, a start offers only a backup whose lock no live instance holds, and an
// instance deletes only its own backup.
//
// File form, with no header: one record per document in the template's order, each the DWORD
// kBackupRecordMark, the lines (element count, then each line as a counted string) and the document's file
// trailer. A plain-text document's record carries the trailer of the document form, so that every record
// ends where the next begins.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/api/file_lock.h"

class Archive;
class CZOLTDoc;
class TempFolder;

inline constexpr std::uint32_t kBackupRecordMark = 0x005A4CBD;
inline constexpr int kBackupSlotCount = 16;

// "系统数据后备文件保存失败!" and the other status texts and messages of the backup (GBK).
extern const char* const kBackupSaveFailed;
extern const char* const kBackupSaving;
extern const char* const kBackupSaved;
extern const char* const kBackupQuestion;
extern const char* const kBackupReadFailed;

// The file and lock names of a slot.
std::string BackupFileName(int slot);
std::string BackupLockName(int slot);

// Writes the document's record.
void WriteBackupRecord(Archive& archive, CZOLTDoc& document);

// Reads records: for each record mark a document comes from newDocument (null stops the reading) and takes
// the record's lines and trailer, and is marked modified. Stops at the end of the file or at a DWORD that is not the mark. Raises
// ArchiveError or FileError when a record is cut short or damaged. `whole` tells whether the reading ended
// exactly at the end of the file.
struct BackupReadResult {
    int documents = 0;
    bool whole = true;
};
BackupReadResult ReadBackupRecords(Archive& archive, const std::function<CZOLTDoc*()>& newDocument);

class CrashBackup {
public:
    // Claims a slot in the folder: the first whose lock is free and that holds a backup (left by an instance
    // that died), else the first free one. Nothing when every slot is held.
    static std::optional<CrashBackup> Claim(const TempFolder& folder);

    const std::string& Path() const { return m_path; }
    int Slot() const { return m_slot; }
    // The slot held a backup when it was claimed.
    bool FoundBackup() const { return m_foundBackup; }

    // Writes a record of every document into a new file renamed over the backup only once it is complete;
    // the documents' backup flags are cleared only then. Nothing is written (true) when no document has its
    // flag set. The status line shows the progress and the outcome through setStatus.
    bool Save(const std::vector<CZOLTDoc*>& documents,
              const std::function<void(std::string_view)>& setStatus);

    // Offers the backup found at the claim and loads it into documents made by newDocument. 0 when there is
    // none, the user declines, or it cannot be read (then closeAll closes every open document and the file is
    // kept, moved out of this slot's way). 1 when it was loaded.
    int Recover(const std::function<CZOLTDoc*()>& newDocument, const std::function<void()>& closeAll);

    // Deletes this slot's backup file (the lock stays until the instance ends).
    void Remove();

private:
    CrashBackup(const TempFolder& folder, int slot, FileLock lock, bool foundBackup);
    // Moves an unreadable backup to the first free slot's name that holds no file, so that a later start
    // offers it again, and keeps this slot for new backups.
    void SetAsideUnreadBackup();

    std::string m_folder;
    int m_slot = 0;
    std::string m_path;
    FileLock m_lock;
    bool m_foundBackup = false;
};

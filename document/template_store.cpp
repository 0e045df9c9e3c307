#include <sys/stat.h>

#include "document/document_trailer.h"
#include "document/template_file.h"
#include "document/zolt_doc.h"
#include "platform/api/archive.h"
#include "platform/api/file.h"

bool StoreDocumentAsTemplate(CZOLTDoc& document, const std::string& path, int category) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0) {
        return false;
    }
    const int savedFormat = document.m_nSaveFormat;
    document.m_nSaveFormat = SAVE_TEMPLATE;
    document.m_templateInfo.category = category;
    bool stored = false;
    try {
        DiskFile file(path, FileMode::Replace);
        Archive archive(file, ArchiveMode::Store);
        document.Serialize(archive);
        archive.Close();
        file.Close();
        stored = true;
    } catch (const FileError&) {
    } catch (const ArchiveError&) {
    }
    document.m_nSaveFormat = savedFormat;
    document.m_bLoading = 0;
    return stored;
}

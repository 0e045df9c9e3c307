
#include "document/document_trailer.h"
#include "document/template_file.h"
#include "document/zolt_doc.h"
#include "platform/api/archive.h"
#include "platform/api/file.h"
#include "platform/api/file_operations.h"

bool StoreDocumentAsTemplate(CZOLTDoc& document, const std::string& path, int category) {
    if (KindOfPath(path, PathLinks::kNotFollowed) != PathKind::kNothing) {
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

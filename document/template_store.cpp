
/*
 * Stores a document as a template at an unoccupied path, switching its save format just for the
 * serialization.
 */
#include "document/document_trailer.h"
#include "document/template_file.h"
#include "document/zolt_doc.h"
#include "platform/api/archive.h"
#include "platform/api/file.h"
#include "platform/api/file_operations.h"

bool StoreDocumentAsTemplate(CZOLTDoc& document, const std::string& path, int category) {
    // Tested before the document is touched, so a refusal leaves its save format and template info
    // alone.
    if (KindOfPath(path, PathLinks::kNotFollowed) != PathKind::kNothing) {
        return false;
    }
    const int savedFormat = document.SaveFormat();
    document.SetSaveFormat(SAVE_TEMPLATE);
    {
        TemplateInfo changedInfo = document.GetTemplateInfo();
        changedInfo.category = category;
        document.SetTemplateInfo(changedInfo);
    }
    bool stored = false;
    try {
        DiskFile file(path, FileMode::Replace);
        Archive archive(file, ArchiveMode::Store);
        document.Serialize(archive);
        // Both closes stand inside the try, archive before its file, so a FileError or
        // ArchiveError from either leaves stored false.
        archive.Close();
        file.Close();
        stored = true;
    } catch (const FileError&) {
    } catch (const ArchiveError&) {
    }
    document.SetSaveFormat(savedFormat);
    document.SetLoading(0);
    return stored;
}

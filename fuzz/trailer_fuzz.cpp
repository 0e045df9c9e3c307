// The document trailer with its page objects, and the template section: the input is read as the trailer
// behind a short text part, as the open of a document reads it (text boxes are laid out while it is read),
// then its print sheets are built and its first sheet drawn as the template preview draws it; the same bytes
// are read as a template file's end. Reading keeps page settings that no page can have out, every page object
// it keeps lies where a page can hold it, and the page geometry of what was read stays inside the paper.

#include <span>
#include <string>

#include "document/page_object.h"
#include "document/template_file.h"
#include "document/template_preview.h"
#include "document/text_box.h"
#include "document/zolt_doc.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/open_document.h"
#include "platform/api/archive.h"
#include "platform/api/file.h"
#include "platform/api/memory_file.h"
#include "platform/testing/recording_device.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static RecordingGraphics graphics;
    SetGraphics(&graphics);
    const std::string file = "page objects\r\n" + std::string(fuzz::Text(data, size));

    // The document goes before the graphics services it was drawn with.
    if (CZOLTDoc doc; fuzz::OpenDocument(doc, file)) {
        const PageSettings& page = doc.GetPageSettings();
        FUZZ_CHECK(page.FitsAPage());
        const Size printable = doc.GetPrintableSize();
        FUZZ_CHECK(printable.cx <= page.width && printable.cy <= page.height);
        for (const auto& object : doc.Objects()) {
            FUZZ_CHECK(object->m_rect.left >= -10 * kMaxPaperLength &&
                       object->m_rect.right <= 10 * kMaxPaperLength);
            FUZZ_CHECK(object->m_rect.top >= -10 * kMaxPaperLength &&
                       object->m_rect.bottom <= 10 * kMaxPaperLength);
        }
        doc.SetLoading(0);
        if (doc.BuildPrintSheets()) {
            RecordingDevice device(96, Size{120, 170});
            DrawDocumentThumbnail(doc, device.DC(), Rect{0, 0, 120, 170}, ThumbnailShadow::Shadow);
        }
    }

    MemoryFile again(fuzz::Bytes(file));
    try {
        if (const std::optional<TemplateSection> section = ReadTemplateSection(again)) {
            FUZZ_CHECK(section->info.category >= 0 && section->info.category < kTemplateCategoryCount);
            FUZZ_CHECK(section->tagOffset < file.size());
        }
    } catch (const FileError&) {
    }
    SetGraphics(nullptr);
    return 0;
}

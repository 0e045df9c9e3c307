// The document open: the text body in each form (plain, special text, the old headers and trailer, protected
// and packed text) and the tagged trailer. Every line read keeps the stored-line rules, and a document saved
// and opened again gives the same lines, save format and settings; saving that again gives the same text.

#include <span>
#include <string>
#include <vector>

#include "document/text_body.h"
#include "document/zolt_doc.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/open_document.h"
#include "platform/api/archive.h"
#include "platform/api/memory_file.h"
#include "textlib/char_class.h"
#include "textlib/line_limit.h"

namespace {

void CheckLines(const CLineArray& lines) {
    FUZZ_CHECK(lines.GetSize() >= 1);
    for (int i = 0; i < lines.GetSize(); ++i) {
        const std::string_view line = lines.GetAt(i);
        FUZZ_CHECK(!line.empty());
        const auto kind = static_cast<unsigned char>(line[0]);
        FUZZ_CHECK(kind == LINE_HARD || kind == LINE_SOFT);
        const std::string_view text = line.substr(1);
        FUZZ_CHECK(text.size() <= kMaxLineText);
        FUZZ_CHECK(text.find_first_of(std::string_view("\0\r\n", 3)) == std::string_view::npos);
        // The last character is no blank or filler (a pair may end in 0x20 as its second byte).
        FUZZ_CHECK(text.empty() || !IsBlank(static_cast<unsigned char>(text.back())) ||
                   IsCharStart(text, static_cast<std::ptrdiff_t>(text.size() - 1)) == 0);
    }
}

std::vector<std::string> LinesOf(const CLineArray& lines) {
    std::vector<std::string> out;
    for (int i = 0; i < lines.GetSize(); ++i) {
        out.emplace_back(lines.GetAt(i));
    }
    return out;
}

std::string Save(CZOLTDoc& doc) {
    MemoryFile file;
    Archive archive(file, ArchiveMode::Store);
    doc.Serialize(archive);
    archive.Close();
    return std::string(reinterpret_cast<const char*>(file.Bytes().data()), file.Bytes().size());
}

std::string TextPart(std::string_view saved) {
    return std::string(saved.substr(0, saved.find('\x1A') + 1));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input = fuzz::Text(data, size);
    const std::uint8_t choice = fuzz::TakeByte(input);
    CZOLTDoc doc;
    doc.SetFileKind((choice & 3) == 1 ? kFileKindProtected : (choice & 3) == 2 ? kFileKindPacked : 0);
    doc.SetFileKey(static_cast<std::uint8_t>(choice * 37));
    doc.SetHasPassword((choice & 4) != 0 ? 1 : 0);
    if (!fuzz::OpenDocument(doc, input)) {
        return 0;
    }
    CheckLines(doc.Lines());
    const int saveFormat = doc.SaveFormat();
    const std::string saved = Save(doc);

    CZOLTDoc back;
    FUZZ_CHECK(fuzz::OpenDocument(back, saved));
    FUZZ_CHECK(LinesOf(back.Lines()) == LinesOf(doc.Lines()));
    FUZZ_CHECK(back.SaveFormat() == saveFormat);
    if (saveFormat != SAVE_PLAIN_TEXT) {  // a plain-text save keeps the text alone
        FUZZ_CHECK(back.LeftBound() == doc.LeftBound() && back.RightBound() == doc.RightBound());
        FUZZ_CHECK(back.TabStops() == doc.TabStops());
        FUZZ_CHECK(back.GetPageSettings().SameBytes(doc.GetPageSettings()));
    }
    FUZZ_CHECK(TextPart(Save(back)) == TextPart(saved));
    return 0;
}

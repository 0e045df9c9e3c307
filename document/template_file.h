#pragma once
// Template files of the template library: the section a template ends with, read from the file's end, the
// library folder and its file names, and the two rewrites the template manager makes (category, strings).
//
// The section as it stands at a template file's end: the tag TAG_TEMPLATE, the 48-byte TemplateInfo, four
// counted strings (page-settings summary, print-settings summary, template name, description), the DWORD L
// (the bytes from the tag through the last string) and the DWORD TAG_TEMPLATE_END. A file is a template only
// when its last DWORD is TAG_TEMPLATE_END, L is above 0 (as a signed DWORD), the tag stands at
// end - 8 - L, the category is 0-6 and the four strings lie whole inside the section.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "document/editor_settings.h"
#include "platform/api/file.h"

// The categories a template can be filed under (TemplateInfo::category 0-6).
inline constexpr int kTemplateCategoryCount = 7;

// GBK names of the categories, index 0-6.
extern const char* const kTemplateCategoryNames[kTemplateCategoryCount];

struct TemplateSection {
    TemplateInfo info;
    std::string pageSummary;
    std::string printSummary;
    std::string name;
    std::string description;
    // Where the tag stands, from the file's start.
    std::uint64_t tagOffset = 0;
};

// The section of the file (read from its end), or nothing when the file is not a template. FileError passes
// to the caller.
std::optional<TemplateSection> ReadTemplateSection(File& file);
// The same for the file at path; nothing also when it cannot be opened or read.
std::optional<TemplateSection> ReadTemplateFile(const std::string& path);

// The template library folder, ending with '/': TEMPLATE in the config folder. On first use it is made (0700)
// and filled with the templates of the program folder's TEMPLATE folder. Empty when it cannot be made.
std::string GetTemplateFolder(const std::string& programFolder);
// The folder's entries that match "*.ZTP" ignoring case (regular files, no dot files), sorted by name.
std::vector<std::string> ListTemplateFiles(const std::string& folder);

// The next free template file name: the largest eight-digit number among the folder's "NNNNNNNN.ZTP" names
// plus one, eight digits with leading zeros and ".ZTP" (00000001.ZTP in a folder without one); path gets the
// folder plus the name.
void NextTemplateFileName(const std::string& folder, std::string& name, std::string& path);

// Both rewrite the whole file through the atomic replace: on failure (the file is no template, cannot be read
// or cannot be written) the old file stays as it was and false is returned.
// Sets the section's category (0-6).
bool WriteTemplateCategory(const std::string& path, int category);
// Writes the four strings anew with the new L; nothing is left behind them.
bool WriteTemplateStrings(const std::string& path, const std::string& pageSummary,
                          const std::string& printSummary, const std::string& name,
                          const std::string& description);

class CZOLTDoc;

// Writes the document as a new template file of the category (a file already at path is never replaced):
// the category goes into the document's TemplateInfo, the template save format holds for the time of the
// write. false when the file cannot be written; nothing is then left at path.
bool StoreDocumentAsTemplate(CZOLTDoc& document, const std::string& path, int category);

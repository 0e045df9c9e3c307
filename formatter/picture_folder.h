// Where pictures named inside documents are found. A document names its pictures (background, picture
// fills, inline pictures) by file name; those names come from the file and are confined to the program's
// picture folder: only their last part is used, looked up there ignoring letter case, and only a regular file
// of a size a picture can have opens. The current folder of the process is never changed.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Set once at start-up to the program folder's PIC folder (file-system path); empty until then.
void SetPictureFolder(std::string folder);
const std::string& GetPictureFolder();

// The last part of a name: what follows its last "\" or "/", or a drive prefix such as "C:".
std::string_view PictureNameLastPart(std::string_view name);

// The file-system path of a picture named by a document (GBK bytes): the name's last part, with ".jpg"
// appended when it holds no ".", in the picture folder, matched ignoring case. Nothing when no folder is
// set, the name has no last part, or the file is not a sane picture file (IsSaneBackgroundPicture).
std::optional<std::string> FindDocumentPicture(std::string_view gbkName);

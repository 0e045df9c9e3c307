// Where pictures named inside documents are found. A document names its pictures (background, picture
// fills, inline pictures) by file name; those names come from the file and are confined to the picture
// folders: the program's PIC folder, then the user's own picture folder. Only a name's last part is used,
// looked up in each folder in turn ignoring letter case, and only a regular file of a size a picture can have
// opens. The current folder of the process is never changed.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Set once at start-up to the program folder's PIC folder (file-system path); empty until then.
void SetPictureFolder(std::string folder);
const std::string& GetPictureFolder();
// Set once at start-up to the user's own picture folder ($XDG_DATA_HOME/zolt98/PIC), which holds the
// pictures chosen from other folders; empty until then. It is made when the first picture is copied in.
void SetUserPictureFolder(std::string folder);
const std::string& GetUserPictureFolder();

// The last part of a name (GBK bytes): what follows its last "\" or "/", or a drive prefix such as "C:". The
// name is read character by character as GbkToFileName reads it, so a separator is one only where it stands
// as a character of its own.
std::string_view PictureNameLastPart(std::string_view name);

// The file-system path of a picture named by a document (GBK bytes): the name's last part, with ".jpg"
// appended when it holds no ".", in the program's picture folder, else in the user's, matched ignoring case.
// Nothing when no folder holds it, the name has no last part, or the file is not a sane picture file
// (IsSaneBackgroundPicture).
std::optional<std::string> FindDocumentPicture(std::string_view gbkName);

// The longest picture name (GBK bytes) a document carries: the page settings keep 260 bytes with the
// terminating zero, and the print commands read no more.
inline constexpr std::size_t kMaxPictureNameBytes = 259;

// A picture file taken into the picture folders so that a document can name it.
struct AdoptedPicture {
    enum class Status {
        kDone,
        kNoGbkName,    // the file name has a character without a GBK form
        kNameTooLong,  // the name a document would carry is over kMaxPictureNameBytes bytes
        kCopyFailed,   // no user picture folder, or the copy could not be written
    };
    Status status = Status::kCopyFailed;
    std::string name;  // the file's name inside the picture folders (file system), as a document names it
    std::string path;  // where it is read from now
};

// Makes the picture file at `path` (file system) nameable by documents. When the picture folders already
// give its name (or the name it is copied under) to a file of the same bytes, that file serves; otherwise
// the file is copied into the user's picture folder. A name that the folders give to other bytes gets a new
// name ("name-1.ext", "name-2.ext" ...); "," and ")", which a print command cannot carry, and "\" and ":",
// after which a document's name is cut, become "_"; a name without "." gets ".jpg" (what the lookup
// appends), as does a ".jpg" name whose stem holds ".".
AdoptedPicture AdoptPictureFile(const std::string& path);

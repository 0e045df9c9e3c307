// File names as the program holds them and as it shows them.
//
// A file name is held everywhere as the file system spells it: the bytes of the path, UTF-8 on Linux (the
// locale's encoding), or whatever bytes another system made it with (an old archive's GBK names). Document
// paths, the recent-file list and its settings, file dialogs' requests and results, the command line, the
// hand-over to a running editor and the paths proposed for new files all carry these bytes unchanged, so that
// every file opens by its own bytes and a name made here is UTF-8 on disk.
//
// A name becomes text only where it meets the document, a dialog, the screen or a printer, and only through
// these functions; nothing else passes a file name through the codec.
#pragma once

#include <string>
#include <string_view>

// The GBK form of a file name or path, for titles, messages, dialog fields, document text and print jobs. A
// valid UTF-8 name (no broken, overlong or surrogate sequence) is converted, a character without a GBK form becoming '?'; any other name is taken as the
// GBK it most likely is and kept byte for byte (a pair that does not decode then shows as U+FFFD).
std::string FileNameToGbk(std::string_view name);

// The same name as UTF-8, for what shows Unicode itself (menus, a PDF's title): a valid UTF-8 name as it is,
// any other decoded as GBK.
std::string FileNameToUtf8(std::string_view name);

// The file-system name of a name given in GBK (typed into a dialog field, proposed from a document's text or
// title): its UTF-8 form.
std::string GbkToFileName(std::string_view gbk);

#pragma once
// The Save As dialog of documents with its format choice, and the warning before a plain-text save would drop
// what only the document format keeps.

#include <string>

#include "document/utf8_text_file.h"

// What a plain-text save of the document would lose.
struct PlainTextLosses {
    bool pageSettingsChanged = false;    // differ from fresh page settings
    bool printSettingsChanged = false;   // differ from fresh print settings
    bool hasObjects = false;             // page objects or OLE items
    bool editorSettingsChanged = false;  // bounds, modes, decimals or tab stops differ from a new document's
};

enum class SaveAsMode {
    Replace,  // "Save as": the document takes the new path
    Copy,     // "Save a copy as"
};

struct SaveAsRequest {
    SaveAsMode mode = SaveAsMode::Replace;
    std::string path;          // the document's path (file-system bytes); empty when it has none
    std::string proposedName;  // file-system bytes: used for a document without a path in Replace mode
    int saveFormat = 0;        // the document's save format now
    // The plain-text form the document has now: a text opened as UTF-8 (or as its bytes) is offered as
    // UTF-8 text.
    PlainTextEncoding encoding = PlainTextEncoding::Gbk;
};

struct SaveAsChoice {
    bool accepted = false;
    std::string path;  // file-system bytes
    int saveFormat = 0;
    // With a plain-text save format: GBK text, or UTF-8 text (which a document opened as bytes writes as its
    // bytes).
    PlainTextEncoding encoding = PlainTextEncoding::Gbk;
};

// The name proposed for a document without a path (file-system bytes): the default file name made from its
// text (GBK, converted) when there is one, else the title cut at its first of " #%;/\", then ".zlt".
std::string ProposeFileName(const std::string& defaultName, int hasDefaultName, const std::string& title);

// Shows the save dialog and, for a plain-text choice that would lose something, asks whether to save in the
// document format instead (Yes), as plain text (No), or not at all (Cancel).
SaveAsChoice AskSaveAs(const SaveAsRequest& request, const PlainTextLosses& losses);

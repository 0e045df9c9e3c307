/*
 * Proposes a file name for an unsaved document and runs the save dialog, turning the picked filter
 * into a save format and text encoding. The filter list, kFormatOfFilter and kUtf8Filter describe
 * the same four entries and must keep the same order. When plain text is picked and something
 * would be lost, a question follows the dialog and may switch the format or drop the whole choice.
 * The functions only return the decision; no file is written here.
 */
#include "document/save_as_choice.h"

#include "document/document_trailer.h"
#include "platform/api/file_dialog.h"
#include "platform/api/file_name_text.h"
#include "platform/api/message_box.h"

namespace {

const char* const kCurrentDocument = "\xB5\xB1\xC7\xB0\xCE\xC4\xB5\xB5";
const char* const kPageSettingsChanged =
    "\xB5\xC4\xD2\xB3\xC3\xE6\xC9\xE8\xD6\xC3\xD0\xC5\xCF\xA2\xD2\xD1\xB1\xBB\xD0\xDE\xB8\xC4";
const char* const kPrintSettingsChanged =
    "\xB5\xC4\xB4\xF2\xD3\xA1\xC9\xE8\xD6\xC3\xD0\xC5\xCF\xA2\xD2\xD1\xB1\xBB\xD0\xDE\xB8\xC4";
const char* const kHoldsObjects = "\xD6\xD0\xB4\xE6\xD4\xDA\xB6\xD4\xCF\xF3\xD0\xC5\xCF\xA2";
const char* const kEditorSettingsChanged =
    "\xB5\xC4\xB1\xE0\xBC\xAD\xC9\xE8\xD6\xC3\xD0\xC5\xCF\xA2\xD2\xD1\xB1\xBB\xD0\xDE\xB8\xC4";
const char* const kSwitchQuestion =
    ",\xC8\xE7\xB4\xE6\xCE\xAA\xB4\xBF\xCE\xC4\xB1\xBE\xB8\xF1\xCA\xBD\xBD\xAB\xB6\xAA\xCA\xA7\xD5\xE2\xD0"
    "\xA9"
    "\xCA\xFD\xBE\xDD.\xC4\xFA\xCF\xEB\xB8\xFC\xBB\xBB\xCE\xAAZOLT98\xCE\xC4\xB5\xB5\xB8\xF1\xCA\xBD\xB4\xE6"
    "\xC5\xCC\xC2\xF0?";

// Filter index (0-based) to save format and back; the last filter is the UTF-8 text.
constexpr int kFilterCount = 4;
// Plain text appears twice, so a format alone cannot tell filter 2 from filter 3; the encoding
// decides between them.
constexpr int kFormatOfFilter[kFilterCount] = {SAVE_DOCUMENT, SAVE_TEMPLATE, SAVE_PLAIN_TEXT, SAVE_PLAIN_TEXT};
constexpr int kUtf8Filter = 3;

// Plain text in GBK falls through to the loop and gives 2, the first match; any other encoding
// gives 3. A format that is not in the table gives 0, the document filter.
int FilterOfFormat(int saveFormat, PlainTextEncoding encoding) {
    if (saveFormat == SAVE_PLAIN_TEXT && encoding != PlainTextEncoding::Gbk) {
        return kUtf8Filter;
    }
    for (int i = 0; i < kFilterCount; ++i) {
        if (kFormatOfFilter[i] == saveFormat) {
            return i;
        }
    }
    return 0;
}

}  // namespace

std::string ProposeFileName(const std::string& defaultName, int hasDefaultName, const std::string& title) {
    // A title of "Plan #2" is cut at the space and gives "Plan.zlt". Without any of these
    // characters find_first_of returns npos, and substr keeps the whole title.
    std::string name =
        GbkToFileName(hasDefaultName ? defaultName : title.substr(0, title.find_first_of(" #%;/\\")));
    return name + ".zlt";
}

SaveAsChoice AskSaveAs(const SaveAsRequest& request, const PlainTextLosses& losses) {
    FileDialogRequest dialog;
    dialog.mode = FileDialogMode::kSave;
    dialog.flags = kFileDialogHideReadOnly | kFileDialogOverwritePrompt | kFileDialogPathMustExist |
                   kFileDialogNoReadOnlyReturn;
    dialog.defaultExtension = "zlt";
    dialog.filters = {{" ZOLT98\xCE\xC4\xB5\xB5 (*.zlt)", "*.zlt"},
                      {" ZOLT98\xC4\xA3\xB0\xE5 (*.ztp)", "*.ztp"},
                      {" \xB4\xBF\xCE\xC4\xB1\xBE\xCE\xC4\xB5\xB5 (*.txt)", "*.txt"},
                      {" UTF-8\xB4\xBF\xCE\xC4\xB1\xBE\xCE\xC4\xB5\xB5 (*.txt)", "*.txt"}};
    dialog.filterIndex = FilterOfFormat(request.saveFormat, request.encoding);
    dialog.title = request.mode == SaveAsMode::Replace ? "\xB1\xA3\xB4\xE6\xCE\xAA:"
                                                       : "\xB1\xA3\xB4\xE6\xB8\xB4\xB1\xBE\xCE\xAA:";
    dialog.initialPath = request.path;
    // An existing path takes precedence over the proposed name. A copy of a document without a
    // path starts with an empty name.
    if (request.path.empty() && request.mode == SaveAsMode::Replace) {
        dialog.initialPath = request.proposedName;
    }
    const FileDialogResult result = ShowFileDialog(dialog);
    SaveAsChoice choice;
    // The default choice has accepted false, so callers must test that before using the path or
    // format.
    if (!result.accepted || result.paths.empty() || result.paths.front().empty()) {
        return choice;
    }
    choice.path = result.paths.front();
    // The index comes from the dialog and is checked before it is used on the table; one outside 0
    // to 3 means the document format.
    choice.saveFormat = result.filterIndex >= 0 && result.filterIndex < kFilterCount
                            ? kFormatOfFilter[result.filterIndex]
                            : SAVE_DOCUMENT;
    // Other filters leave the encoding at its GBK default, whatever the document had when it was
    // opened.
    if (result.filterIndex == kUtf8Filter) {
        // A document opened as bytes holds the UTF-8 bytes of its file, which go back unconverted.
        choice.encoding = request.encoding == PlainTextEncoding::Bytes ? PlainTextEncoding::Bytes
                                                                       : PlainTextEncoding::Utf8;
    }
    if (choice.saveFormat == SAVE_PLAIN_TEXT) {
        // Only the first loss in this order is named. If both the page settings changed and
        // objects exist, the message speaks of the page settings alone.
        const char* loss = losses.pageSettingsChanged     ? kPageSettingsChanged
                           : losses.printSettingsChanged  ? kPrintSettingsChanged
                           : losses.hasObjects            ? kHoldsObjects
                           : losses.editorSettingsChanged ? kEditorSettingsChanged
                                                          : nullptr;
        if (loss != nullptr) {
            const std::string text = std::string(kCurrentDocument) + loss + kSwitchQuestion;
            switch (ShowMessageBox(text, MessageBoxIcon::kQuestion, MessageBoxButtons::kYesNoCancel)) {
                case DialogAnswer::kYes:
                    choice.saveFormat = SAVE_DOCUMENT;
                    break;
                case DialogAnswer::kNo:
                    break;
                default:
                    // A fresh value is returned because choice already holds a path and format by
                    // now.
                    return {};
            }
        }
    }
    choice.accepted = true;
    return choice;
}

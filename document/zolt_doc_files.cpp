// The document's file commands: the file body (text part and trailer), Save As with its format choice, open
// and new.

#include <algorithm>

#include "document/new_document_content.h"
#include "document/pre_open_findings.h"
#include "document/save_as_choice.h"
#include "document/status_bar_service.h"
#include "document/status_message.h"
#include "document/text_body.h"
#include "document/text_box.h"
#include "document/zolt_doc.h"
#include "platform/api/archive.h"
#include "platform/api/file.h"
#include "platform/api/file_name_text.h"
#include "platform/api/gbk_codec.h"
#include "platform/api/message_box.h"
#include "platform/api/system_clock.h"
#include "textlib/char_class.h"
#include "textlib/settings_records.h"

// Moves a document between its file and memory, in both directions through Serialize, which
// handles the text part first and the trailer behind it. DoSave settles path and format, then
// either OnSaveDocument or WriteToFile takes over; WriteToFile puts its questions before it opens
// the target. OnOpenDocument and OnNewDocument run the same Serialize with a loading archive. The
// save format and the plain text form, set by reading and changed by a save, choose the writer, so
// DoSave puts them back after a failed save or a copy. The default content file is used for one
// new document and its name then cleared.
std::string theDefaultContentFile;

namespace {

// Shown for a loss in either part of the file: packed text whose rest could not be read, and a
// trailer that reads as damaged.
const char* const kDamagedMessage =
    "\xCE\xC4\xB5\xB5\xB1\xBB\xCB\xF0\xBB\xB5,"
    "\xD6\xBB\xC4\xDC\xB6\xC1\xB3\xF6\xB2\xBF\xB7\xD6\xCA\xFD\xBE\xDD!";
// Shown after loading when the rest of the trailer was kept as bytes and no editor settings came
// before it.
const char* const kKeptMessage =
    "\xB4\xCB\xCE\xC4\xB5\xB5\xD6\xD0\xD3\xD0\xB1\xBE\xB0\xE6\xB1\xBE\xB2\xBB\xC4\xDC\xB6\xC1\xB3\xF6\xB5\xC4"
    "\xB6\xD4\xCF\xF3\xCA\xFD\xBE\xDD,\xD2\xD1\xD4\xAD\xD1\xF9\xB1\xA3\xC1\xF4;"
    "\xCE\xC4\xB5\xB5\xB5\xC4\xD2\xB3"
    "\xC3\xE6\xA1\xA2\xB4\xF2\xD3\xA1\xBA\xCD\xB1\xE0\xBC\xAD\xC9\xE8\xD6\xC3\xCE\xB4\xC4\xDC\xB6\xC1\xB3\xF6"
    ".";
// Asked by WriteToFile when such kept bytes would go back into the file the document came from.
const char* const kKeptSaveQuestion =
    "\xB4\xCB\xCE\xC4\xB5\xB5\xD6\xD0\xD3\xD0\xB1\xBE\xB0\xE6\xB1\xBE\xB2\xBB\xC4\xDC\xB6\xC1\xB3\xF6\xB5\xC4"
    "\xB6\xD4\xCF\xF3\xCA\xFD\xBE\xDD,\xB4\xE6\xC5\xCC\xCA\xB1\xBD\xAB\xD4\xAD\xD1\xF9\xD0\xB4\xBB\xD8;"
    "\xB1\xBE"
    "\xB4\xCE\xB6\xD4\xD2\xB3\xC3\xE6\xA1\xA2\xB4\xF2\xD3\xA1\xBA\xCD\xB1\xE0\xBC\xAD\xC9\xE8\xD6\xC3\xB5\xC4"
    "\xD0\xDE\xB8\xC4\xB2\xBB\xC4\xDC\xB1\xA3\xB4\xE6.\xBC\xCC\xD0\xF8\xB4\xE6\xC5\xCC\xC2\xF0?";
// 已按UTF-8编码读入此文本,存盘仍为UTF-8文本
const char* const kReadAsUtf8 =
    "\xD2\xD1\xB0\xB4UTF-8\xB1\xE0\xC2\xEB\xB6\xC1\xC8\xEB\xB4\xCB\xCE\xC4\xB1\xBE,\xB4\xE6\xC5\xCC\xC8\xD4"
    "\xCE\xAAUTF-8\xCE\xC4\xB1\xBE";
// 已按原字节读入此UTF-8文本(未转换),存盘时原样写回
const char* const kReadAsBytes =
    "\xD2\xD1\xB0\xB4\xD4\xAD\xD7\xD6\xBD\xDA\xB6\xC1\xC8\xEB\xB4\xCBUTF-8\xCE\xC4\xB1\xBE(\xCE\xB4\xD7\xAA"
    "\xBB\xBB),\xB4\xE6\xC5\xCC\xCA\xB1\xD4\xAD\xD1\xF9\xD0\xB4\xBB\xD8";
// 此文件是UTF-8文本,其中有 N 个字符没有GBK编码(第一个在第 L 行).
// 按原字节打开(不转换,存盘时原样写回)吗?
const char* const kMissingFormsBefore =
    "\xB4\xCB\xCE\xC4\xBC\xFE\xCA\xC7UTF-8\xCE\xC4\xB1\xBE,\xC6\xE4\xD6\xD0\xD3\xD0";
const char* const kMissingFormsLine =
    "\xB8\xF6\xD7\xD6\xB7\xFB\xC3\xBB\xD3\xD0GBK\xB1\xE0\xC2\xEB(\xB5\xDA\xD2\xBB\xB8\xF6\xD4\xDA\xB5\xDA";
const char* const kMissingFormsQuestion =
    "\xD0\xD0).\r\n\xB0\xB4\xD4\xAD\xD7\xD6\xBD\xDA\xB4\xF2\xBF\xAA(\xB2\xBB\xD7\xAA\xBB\xBB,\xB4\xE6\xC5\xCC"
    "\xCA\xB1\xD4\xAD\xD1\xF9\xD0\xB4\xBB\xD8)\xC2\xF0?";
// 第 L 行有控制码等不能存为UTF-8文本的字符.改存为GBK纯文本吗?
const char* const kNoUtf8FormBefore = "\xB5\xDA";
const char* const kNoUtf8FormQuestion =
    "\xD0\xD0\xD3\xD0\xBF\xD8\xD6\xC6\xC2\xEB\xB5\xC8\xB2\xBB\xC4\xDC\xB4\xE6\xCE\xAAUTF-8\xCE\xC4\xB1\xBE"
    "\xB5\xC4\xD7\xD6\xB7\xFB.\xB8\xC4\xB4\xE6\xCE\xAAGBK\xB4\xBF\xCE\xC4\xB1\xBE\xC2\xF0?";

// 第 L 行有控制码等原文件的格式存不下的字符.改存为ZOLT98专用文本(加文件头)吗?
// (选"否"不存盘,原文件不变;可用"另存为"存成别的格式)
const char* const kFormCannotHoldQuestion =
    "\xD0\xD0\xD3\xD0\xBF\xD8\xD6\xC6\xC2\xEB\xB5\xC8\xD4\xAD\xCE\xC4\xBC\xFE\xB5\xC4\xB8\xF1\xCA\xBD\xB4"
    "\xE6\xB2\xBB\xCF\xC2\xB5\xC4\xD7\xD6\xB7\xFB.\xB8\xC4\xB4\xE6\xCE\xAAZOLT98\xD7\xA8\xD3\xC3\xCE\xC4\xB1"
    "\xBE(\xBC\xD3\xCE\xC4\xBC\xFE\xCD\xB7)\xC2\xF0?\r\n(\xD1\xA1\"\xB7\xF1\"\xB2\xBB\xB4\xE6\xC5\xCC,\xD4\xAD"
    "\xCE\xC4\xBC\xFE\xB2\xBB\xB1\xE4;\xBF\xC9\xD3\xC3\"\xC1\xED\xB4\xE6\xCE\xAA\"\xB4\xE6\xB3\xC9\xB1\xF0"
    "\xB5\xC4\xB8\xF1\xCA\xBD)";

// Asks whether a UTF-8 text with characters GBK lacks opens as its bytes.
bool AskOpenUtf8AsBytes(const Utf8TextFindings& findings) {
    // The line number goes in as the findings give it, while WriteToFile adds 1 to its lines,
    // which count from 0.
    const std::string text = kMissingFormsBefore + std::to_string(findings.missing) + kMissingFormsLine +
                             std::to_string(findings.firstLine) + kMissingFormsQuestion;
    return ShowMessageBox(text, MessageBoxIcon::kQuestion, MessageBoxButtons::kYesNo) == DialogAnswer::kYes;
}

// 文件读写失败:  (followed by the path and the system's reason)
const char* const kFileFailed = "\xCE\xC4\xBC\xFE\xB6\xC1\xD0\xB4\xCA\xA7\xB0\xDC: ";

}  // namespace

// Message boxes take GBK text, so the path and the UTF-8 reason are each converted before they are
// joined. An empty reason leaves the path alone on one line.
void ReportFileFailure(const std::string& path, const std::string& reason) {
    std::string text = kFileFailed + FileNameToGbk(path);
    if (!reason.empty()) {
        text += "\r\n" + Utf8ToGbk(reason);
    }
    ShowMessageBox(text, MessageBoxIcon::kExclamation);
}

// Runs for storing as well as loading, with m_bLoading set in both cases, which keeps background
// pagination out. An exception from the archive skips the reset at the end, so the callers that
// catch one clear the flag themselves.
void CZOLTDoc::Serialize(Archive& archive) {
    m_bLoading = 1;
    if (archive.IsLoading()) {
        m_lines.RemoveAll();
        m_lines.ResetChangeRange();
    }
    // The text part works on the archive's file directly, past the archive's buffer, so the buffer
    // has to be settled first or the two would disagree about the file position.
    archive.Flush();
    SerializeText(archive);
    SerializeTrailer(archive);
    m_bLoading = 0;
}

// Returns 1 after storing and the reader's offset after loading. The modes the text part carries
// are provisional: a trailer with editor settings replaces them afterwards.
std::uint64_t CZOLTDoc::SerializeText(Archive& archive) {
    archive.Flush();
    if (archive.IsStoring()) {
        // The order of the tests decides. A text that keeps its own form goes out in that form
        // even if it also has a header or another encoding; the header comes next, then the
        // encoding, and whatever is left, including the formats that are not plain text, gets the
        // ordinary body.
        if (m_nSaveFormat == SAVE_PLAIN_TEXT && m_plainTextForm.KeepsForm()) {
            WriteForeignText(archive.GetFile(), m_lines, m_plainTextForm);
        } else if (m_nSaveFormat == SAVE_PLAIN_TEXT && m_plainTextForm.withHeader) {
            WriteSpecialTextBody(archive.GetFile(), m_lines);
        } else if (m_nSaveFormat == SAVE_PLAIN_TEXT && m_plainTextForm.encoding != PlainTextEncoding::Gbk) {
            WriteForeignTextBody(archive.GetFile(), m_lines, m_plainTextForm);
        } else {
            WriteTextBody(archive.GetFile(), m_lines);
        }
        return 1;
    }
    // The modes go in with the document's present values, so one the reader does not touch comes
    // back unchanged.
    TextBodyModes modes{m_bShowCodes,   m_bInsertMode, m_bRuleProtect,
                        m_nTypesetMode, m_nLeftBound,  m_nRightBound};
    // The question goes along as a callback because the need for it shows only while the text is
    // being read.
    const TextFileForm form{m_nFileKind, m_nFileKey, m_bHasPassword != 0, AskOpenUtf8AsBytes};
    const std::uint64_t offset = ReadTextBody(archive.GetFile(), form, m_lines, modes, m_nMaxLineLength);
    m_plainTextForm = modes.plainText;
    // Serialize returns nothing, so a refused open is noted in this member for OnOpenDocument to
    // test.
    m_bOpenRefused = modes.openRefused ? 1 : 0;
    if (modes.plainText.encoding != PlainTextEncoding::Gbk && !modes.openRefused) {
        // The message is kept in the global even when there is no status bar to show it.
        theStatusMessage =
            modes.plainText.encoding == PlainTextEncoding::Utf8 ? kReadAsUtf8 : kReadAsBytes;
        if (StatusBarService* bar = theStatusBar()) {
            bar->SetStatusText(theStatusMessage);
        }
    }
    m_bShowCodes = modes.showCodes;
    m_bInsertMode = modes.insertMode;
    m_bRuleProtect = modes.ruleProtect;
    m_nTypesetMode = modes.typesetMode;
    m_nLeftBound = modes.leftBound;
    m_nRightBound = modes.rightBound;
    if (modes.lineCut) {
        WarnLineCut();
    }
    // Only a warning: the lines read up to the loss stay in the document and loading goes on.
    if (modes.packedRestLost) {
        ShowMessageBox(kDamagedMessage, MessageBoxIcon::kExclamation);
    }
    return offset;
}

// One TrailerData carries the values in both directions. Storing gathers them from the members and
// views; loading fills the record first and then spreads it over the members.
void CZOLTDoc::SerializeTrailer(Archive& archive) {
    TrailerData data;
    if (archive.IsStoring()) {
        data.saveFormat = m_nSaveFormat;
        data.pageSettings = m_pageSettings;
        data.printInfo = m_printInfo;
        // The reserved part is copied by name, here and again after reading, so that it goes
        // across whatever the assignment of the whole record does with it.
        data.printInfo.m_reserved = m_printInfo.m_reserved;
        data.settings = m_settings;
        // The members hold the live values, while m_settings holds the record as last read, so the
        // copy has to be overlaid field by field before it is written.
        EditorSettings& s = data.settings;
        StoreViewStates(s);
        s.windowKind = theSystemSettings().m_nWindowKind;
        s.viewMode = m_nViewMode;
        s.rightBound = m_nRightBound;
        s.leftBound = m_nLeftBound;
        s.ruleProtect = m_bRuleProtect;
        s.typesetMode = m_nTypesetMode;
        s.insertMode = m_bInsertMode;
        s.showCodes = m_bShowCodes;
        s.autoReform = m_bAutoReform;
        s.decimals = m_nDecimals;
        s.autoWiden = m_bAutoWidenTable;
        s.tabStops = m_tabStops;
        // The view comes last, so what it stores wins over the values set above. Without a page
        // view those values stand.
        if (const PageObjectView* view = GetFirstPageView(0)) {
            view->StoreViewSettings(s);
        }
        // Reading marked the record loaded and cleared one window's caret column; where no window has given
        // that column since, the save writes back what the file held, so that a document saved again without
        // changes writes the same record.
        if (m_settings.fromFile) {
            s.loaded = m_settings.fileLoaded;
            // The window kind is taken from the record as read, not from s, whose kind was just
            // replaced by the system's. With kind 1 the text caret column is the cleared one,
            // otherwise the page caret column; if it is still -1, the file's column, say 12, is
            // written again.
            std::int32_t& cleared = m_settings.windowKind == 1 ? s.textCaretColumn : s.pageCaretColumn;
            if (cleared == -1) {
                cleared = m_settings.fileCaretColumn;
            }
        }
        data.templateInfo = m_templateInfo;
        data.templateName = m_strTemplateName;
        data.templateNote = m_strTemplateNote;
        data.kept = KeptSectionsWithItems();
        for (const std::unique_ptr<CBaseCom>& object : m_objects) {
            // Objects are stored in list order, and loading appends them in the order read, so
            // their order survives a save.
            data.objects.push_back(StoreComObject(*object));
        }
        WriteTrailer(archive, data, GetTickCount());
        return;
    }
    // The record starts with the document's values, so a section the file lacks leaves them as
    // they were. The save format is not filled in, so without one from the file the initial value
    // of TrailerData counts.
    data.pageSettings = m_pageSettings;
    data.printInfo = m_printInfo;
    data.settings = m_settings;
    data.templateInfo = m_templateInfo;
    const TrailerReadResult result = ReadTrailer(archive, data);
    m_nSaveFormat = data.saveFormat;
    m_pageSettings = data.pageSettings;
    m_printInfo = data.printInfo;
    m_printInfo.m_reserved = data.printInfo.m_reserved;
    m_templateInfo = data.templateInfo;
    // Other formats leave the document's template name and note untouched.
    if (data.saveFormat == SAVE_TEMPLATE) {
        m_strTemplateName = data.templateName;
        m_strTemplateNote = data.templateNote;
    }
    m_keptSections = data.kept;
    // Works on the sections just assigned, so it must follow the assignment; it moves the items
    // out of the kept bytes into m_items.
    TakeItemsFromKeptSections();
    m_objects.clear();
    for (const std::vector<std::uint8_t>& stored : data.objects) {
        if (std::unique_ptr<CBaseCom> object = LoadComObject(stored)) {
            // A text box is laid out before it joins the list, so the list holds no box from the
            // file still waiting for its layout.
            if (object->IsTextBox()) {
                LayoutTextBox(static_cast<CTextBox&>(*object));
            }
            m_objects.push_back(std::move(object));
        }
    }
    // The editor settings are taken as a set or not at all. Without them the members keep what the
    // text part gave.
    if (result.editorSettingsRead) {
        m_settings = data.settings;
        m_nViewMode = m_settings.viewMode;
        m_nRightBound = m_settings.rightBound;
        m_nLeftBound = m_settings.leftBound;
        m_bRuleProtect = m_settings.ruleProtect;
        m_nTypesetMode = m_settings.typesetMode;
        m_bInsertMode = m_settings.insertMode;
        m_bShowCodes = m_settings.showCodes;
        m_bAutoReform = m_settings.autoReform;
        m_nDecimals = m_settings.decimals;
        m_bAutoWidenTable = m_settings.autoWiden;
        m_tabStops = m_settings.tabStops;
    }
    // Damage takes precedence, so a trailer that is both damaged and partly kept brings one
    // message, not two.
    if (result.status == TrailerStatus::Damaged) {
        ShowMessageBox(kDamagedMessage, MessageBoxIcon::kExclamation);
    } else if (m_keptSections.restOfTrailer && !m_keptSections.settingsBefore) {
        ShowMessageBox(kKeptMessage, MessageBoxIcon::kInformation);
    }
    m_lines.ResetChangeRange();
}

bool CZOLTDoc::NeedsTextHeader() const {
    // The leading :: is needed: inside the class the plain name finds this method, which hides the
    // free function of the same name.
    return ::NeedsTextHeader(m_lines);
}

int CZOLTDoc::MakeDefaultFileName(std::string& out) const {
    return ::MakeDefaultFileName(m_lines, out);
}

// Returns true only after both the archive and the file are closed. All questions come before the
// file is opened, so answering no leaves the disk untouched. The answers may change
// m_plainTextForm, which DoSave restores when the save fails or was a copy.
bool CZOLTDoc::WriteToFile(const std::string& path) {
    // The question is needed only when the document overwrites its own file in a format with a
    // trailer. A save under another path, or as plain text, skips it.
    if (!m_keptSections.Empty() && m_keptSections.restOfTrailer && !m_keptSections.settingsBefore &&
        path == GetPathName() && m_nSaveFormat != SAVE_PLAIN_TEXT &&
        ShowMessageBox(kKeptSaveQuestion, MessageBoxIcon::kQuestion, MessageBoxButtons::kYesNo) !=
            DialogAnswer::kYes) {
        return false;
    }
    if (m_nSaveFormat == SAVE_PLAIN_TEXT && m_plainTextForm.KeepsForm()) {
        // Another program's text keeps its form unless an edit put in what the form cannot hold.
        const int line = FirstLineTheFormCannotHold(m_lines, m_plainTextForm);
        if (line >= 0) {
            const std::string text = kNoUtf8FormBefore + std::to_string(line + 1) + kFormCannotHoldQuestion;
            if (ShowMessageBox(text, MessageBoxIcon::kQuestion, MessageBoxButtons::kYesNo) !=
                DialogAnswer::kYes) {
                return false;
            }
            // The fresh form drops everything kept from the other program's file; with the header
            // set, SerializeText then has its header branch to take.
            m_plainTextForm = PlainTextForm{};
            m_plainTextForm.withHeader = true;
        }
    } else if (m_nSaveFormat == SAVE_PLAIN_TEXT && m_plainTextForm.encoding == PlainTextEncoding::Utf8) {
        const int line = FirstLineWithoutUtf8Form(m_lines);
        if (line >= 0) {
            const std::string text = kNoUtf8FormBefore + std::to_string(line + 1) + kNoUtf8FormQuestion;
            if (ShowMessageBox(text, MessageBoxIcon::kQuestion, MessageBoxButtons::kYesNo) !=
                DialogAnswer::kYes) {
                return false;
            }
            m_plainTextForm.encoding = PlainTextEncoding::Gbk;
        }
    }
    try {
        DiskFile file(path, FileMode::Replace);  // a temporary file renamed over the old one by Close
        Archive archive(file, ArchiveMode::Store);
        Serialize(archive);
        // The archive closes first because it may still hold buffered bytes for the file. The old
        // file is replaced only by the close after it, so an exception anywhere before that leaves
        // the old contents in place.
        archive.Close();
        file.Close();
        return true;
    } catch (const FileError& error) {
        ReportFileFailure(path, error.Reason());
    } catch (const ArchiveError& error) {
        ReportFileFailure(path, error.what());
    }
    // Reached only after an exception, which may have left Serialize before it cleared the flag.
    m_bLoading = 0;
    return false;
}

// With no path, or an empty one, the user is asked for path, format and encoding. With replace the
// document is saved as its own file; without it a copy is written and the document keeps its form.
bool CZOLTDoc::DoSave(const std::string* path, bool replace) {
    std::string target = path != nullptr ? *path : std::string();
    // A save that fails, and a copy, leave the document in the form of the file it still names.
    const int formatBefore = m_nSaveFormat;
    const PlainTextForm plainFormBefore = m_plainTextForm;
    if (target.empty()) {
        SaveAsRequest request;
        request.mode = replace ? SaveAsMode::Replace : SaveAsMode::Copy;
        request.path = GetPathName();
        // The dialog offers the form of the document's file; a document without one (new, also when made
        // from a template, whose reading left the template form behind) is offered as a document.
        request.saveFormat = request.path.empty() ? SAVE_DOCUMENT : m_nSaveFormat;
        request.encoding = m_plainTextForm.encoding;
        // Only an unnamed document that is to be saved as its own file gets a name made from its
        // text; a copy gets no proposal.
        if (replace && request.path.empty()) {
            std::string name;
            const int found = MakeDefaultFileName(name);
            request.proposedName = ProposeFileName(name, found, GetTitle());
        }
        PlainTextLosses losses;
        losses.pageSettingsChanged = !m_pageSettings.SameBytes(PageSettings());
        losses.printSettingsChanged = !m_printInfo.IsEqual(CDocPrintInfo(), 1);
        // Embedded content can sit in three places: as kept bytes, as items taken out of them, and
        // as objects. Each alone is enough to warn.
        losses.hasObjects = !m_keptSections.Empty() || !m_items.empty() || !m_objects.empty();
        losses.editorSettingsChanged = EditorSettingsDifferFromNew();
        const SaveAsChoice choice = AskSaveAs(request, losses);
        // Nothing in the document has been changed yet, so cancelling needs no restoring.
        if (!choice.accepted) {
            return false;
        }
        target = choice.path;
        m_nSaveFormat = choice.saveFormat;
        m_plainTextForm.encoding = choice.encoding;
    }
    const bool saved = replace ? OnSaveDocument(target) : WriteToFile(target);
    // For a copy the form goes back even on success: a document copied out as plain text still
    // counts as a document at its next save. This also undoes a form that WriteToFile changed
    // after a question.
    if (!saved || !replace) {
        m_nSaveFormat = formatBefore;
        m_plainTextForm = plainFormBefore;
    }
    return saved;
}

bool CZOLTDoc::EditorSettingsDifferFromNew() const {
    // A newly built document supplies the defaults, so the comparison follows the constructor and
    // needs no second list of values.
    const CZOLTDoc fresh;
    return m_nRightBound != fresh.m_nRightBound || m_nLeftBound != fresh.m_nLeftBound ||
           m_bRuleProtect != fresh.m_bRuleProtect || m_nTypesetMode != fresh.m_nTypesetMode ||
           m_bInsertMode != fresh.m_bInsertMode || m_bShowCodes != fresh.m_bShowCodes ||
           m_bAutoReform != fresh.m_bAutoReform || m_nDecimals != fresh.m_nDecimals ||
           m_bAutoWidenTable != fresh.m_bAutoWidenTable || m_tabStops != fresh.m_tabStops;
}

bool CZOLTDoc::OnOpenDocument(const std::string& path) {
    // Kind and key must be in place before Serialize, since SerializeText passes them to the
    // reader. With any other result the members keep their values.
    if (thePreOpenResult == 1) {
        m_nFileKind = thePreOpenFindings.protectedKind;
        m_nFileKey = thePreOpenFindings.keyByte;
        m_bHasPassword = thePreOpenFindings.password[0] != '\0' ? 1 : 0;
        m_strOpenPassword = thePreOpenFindings.Password();
    }
    try {
        DiskFile file(path, FileMode::Read);
        Archive archive(file, ArchiveMode::Load);
        Serialize(archive);
    } catch (const FileError& error) {
        m_bLoading = 0;
        ReportFileFailure(path, error.Reason());
        return false;
    }
    // Tested before the path is set, so a refused file does not become the document's file.
    if (m_bOpenRefused != 0) {
        m_bLoading = 0;
        return false;
    }
    SetPathName(path);
    // The save point comes after reading, so the loaded state is the one later edits are measured
    // against.
    MarkSavePoint();
    // The paper's background picture, which the page settings only name.
    LoadBackgroundPicture();
    m_bLoading = 0;
    return true;
}

bool CZOLTDoc::OnNewDocument(bool startupDocument) {
    // While a text box is being edited the lines are kept; only their change range starts anew.
    if (m_pEditedBox != nullptr) {
        m_lines.ResetChangeRange();
        return true;
    }
    m_bLoading = 1;
    m_bInitialDoc = startupDocument ? 1 : 0;
    bool read = false;
    if (!theDefaultContentFile.empty()) {
        try {
            DiskFile file(theDefaultContentFile, FileMode::Read);
            // An empty file counts as no content, and one that cannot be read is passed over
            // without a message. Both leave read false, so the block below discards any lines
            // already loaded.
            if (file.Length() > 0) {
                Archive archive(file, ArchiveMode::Load);
                Serialize(archive);
                // A new document is no file of another program, whatever its content was read from.
                m_plainTextForm.foreign.reset();
                read = true;
            }
        } catch (const FileError&) {
        }
        // Cleared whether or not reading worked, so the next new document does not pick up the
        // same content.
        theDefaultContentFile.clear();
    }
    if (!read) {
        m_lines.RemoveAll();
        // An empty document has one line, holding just its kind byte: a hard line without text.
        m_lines.Add(std::string(1, static_cast<char>(LINE_HARD)));
        m_lines.ResetChangeRange();
    }
    LoadBackgroundPicture();  // a template's paper may have one
    m_bLoading = 0;
    return true;
}

// Items are taken out only when the trailer was understood to its end. Otherwise the kept bytes
// stay whole and go back as they came.
void CZOLTDoc::TakeItemsFromKeptSections() {
    m_items.clear();
    if (m_keptSections.Empty() || m_keptSections.restOfTrailer) {
        return;
    }
    const std::optional<std::size_t> run = FindItemRun(m_keptSections.bytes);
    if (!run) {
        return;
    }
    auto items = SplitItemRun(std::span<const std::uint8_t>(m_keptSections.bytes).subspan(*run));
    m_items = std::move(*items);
    // The cut must follow the split, which reads from these same bytes. With 500 bytes and a run
    // starting at 420, the first 420 stay kept and the other 80 live on as items.
    m_keptSections.bytes.resize(*run);
}

// Works on a copy, so a save does not put the items back into m_keptSections, where the next save
// would write them twice. They go behind the kept bytes, the place they were cut from.
KeptSections CZOLTDoc::KeptSectionsWithItems() const {
    KeptSections kept = m_keptSections;
    for (const auto& item : m_items) {
        const std::vector<std::uint8_t> bytes = item->StoredBytes();
        // The tag goes out lowest byte first: a tag of 0x01020304 would be stored as 04 03 02 01.
        for (int i = 0; i < 4; ++i) {
            kept.bytes.push_back(static_cast<std::uint8_t>(TAG_OLE_ITEM >> (8 * i)));
        }
        kept.bytes.insert(kept.bytes.end(), bytes.begin(), bytes.end());
    }
    return kept;
}

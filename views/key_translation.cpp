/*
 * Decides what a key does from the sign of one table lookup: above 0 a chord is pending, 0 means
 * it is complete, below 0 the key is not bound. The return value tells the window whether to go on
 * handling the key.
 */
#include "views/key_translation.h"

#include <cstdio>
#include <string>

#include "controls/application_services.h"
#include "document/status_message.h"
#include "document/zolt_doc.h"

namespace {

// Shift with virtual key Insert and scan code 0: the paste key some keyboards send.
constexpr KeyNumber kShiftInsertNoScan = 0x4002D;
constexpr CommandCode kInsClip = MakeCommandCode('2', '7');

// " 还需继续敲键[可选数=%d]"
constexpr const char* kPendingKeysFormat =
    " \xBB\xB9\xD0\xE8\xBC\xCC\xD0\xF8\xC7\xC3\xBC\xFC[\xBF\xC9\xD1\xA1\xCA\xFD=%d]";

}  // namespace

bool TranslateKeyNumber(KeyNumber key, const KeyTranslationWindow& window) {
    // Tested before LookupKey, so this key leaves a chord in progress untouched.
    if (key == kShiftInsertNoScan) {
        window.target.ExecuteCommandCode(kInsClip);
        return true;
    }
    CZOLTDoc& doc = window.doc;
    ApplicationServices& app = theApplication();
    KeyBindingTable& bindings = theKeyBindings();
    const KeyLookup lookup = bindings.LookupKey(key);
    if (lookup.result > 0) {
        char count[64];
        std::snprintf(count, sizeof count, kPendingKeysFormat, lookup.result);
        app.SetStatusText(std::string(window.pendingPrefix) + bindings.FormatPendingKeys() + count);
        return true;
    }
    if (lookup.result == 0) {
        // A complete binding may carry no sequence; the key is still taken and the status line
        // still refreshed.
        if (lookup.sequence) {
            RunWindowKeySequence(window.window, window.target, *lookup.sequence);
        }
        // Read after the sequence ran, so a command that has just switched rule drawing on or off
        // is already reflected.
        if (doc.RuleStyle() != 0) {
            app.SetStatusText(doc.GetRuleDrawingHint());
        } else {
            app.SetStatusText(theStatusMessage);
            if (window.afterStatus) {
                window.afterStatus();
            }
        }
        return true;
    }
    if (doc.RuleStyle() != 0) {
        app.SetStatusText(doc.GetRuleDrawingHint());
    }
    return false;
}

void RunWindowKeySequence(const Window& window, KeySequenceTarget& own, const CodeSequence& codes) {
    // The lambda holds the window by reference and is called before every step, so the window must
    // outlive the whole sequence.
    RunCodeSequence(
        codes, [&window] { return FrameSequenceTarget(window); }, own);
}

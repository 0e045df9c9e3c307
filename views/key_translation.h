#pragma once
// The key translation both editing windows share. Shift+Insert with scan code 0 (the paste key some
// keyboards send) runs Ins-Clip at once; any other key number is looked up in the key bindings, which the
// two windows share, so that a pending chord survives a change of window. A key that begins bindings shows
// the keys typed so far with the number of bindings still possible and runs nothing; a complete binding runs
// its code sequence and then shows the rule-drawing hint while rule drawing is on, else the status text the
// commands left; a key that is not bound shows the hint while rule drawing is on and is left to the window.

#include <functional>
#include <string_view>

#include "controls/key_bindings.h"
#include "views/key_sequence_runner.h"

class CZOLTDoc;
class Window;

// What the translation needs of the window.
struct KeyTranslationWindow {
    // The window, whose frame's active view runs a bound sequence.
    const Window& window;
    // Runs Ins-Clip, and the sequence when the frame has no active view of either kind.
    KeySequenceTarget& target;
    CZOLTDoc& doc;
    // Written before the names of the pending keys ("^4" in the page window, nothing in the text window).
    std::string_view pendingPrefix;
    // Runs after the status text of a complete binding was shown (not while rule drawing is on).
    std::function<void()> afterStatus;
};

// True when the key was taken (the message is eaten); false when it goes on to the window's own handling.
bool TranslateKeyNumber(KeyNumber key, const KeyTranslationWindow& window);

// Runs the codes on the frame's active view of the window, else on `own`.
void RunWindowKeySequence(const Window& window, KeySequenceTarget& own, const CodeSequence& codes);

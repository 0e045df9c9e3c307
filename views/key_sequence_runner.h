#pragma once
// The runner of code sequences (key bindings and menu items) shared by the text window and the page window.
// Each code goes to the document frame's active view as it is when the code comes, so a code that switches
// the view sends the codes after it to the new one.

#include <functional>
#include <string_view>

#include "controls/code_sequence.h"
#include "views/command_code_view.h"

class Window;

// A window that runs codes and types characters: the text window and the page window.
class KeySequenceTarget : public CommandCodeView {
public:
    // Types one character: a single byte or a double-byte pair.
    virtual void TypeCharacter(std::string_view bytes) = 0;
};

// The view that takes the next code; null when there is none.
using SequenceTargetQuery = std::function<KeySequenceTarget*()>;

// Loads kReadyText into theStatusMessage, runs every element (the text of a "9I" element typed character by
// character, pairs kept together and a lead byte at the text's end dropped) on the target the query names
// for it, or on `own` when it names none, and shows theStatusMessage on the status line at the end.
void RunCodeSequence(const CodeSequence& codes, const SequenceTargetQuery& active, KeySequenceTarget& own);

// The active view of the document frame that holds the window, when that view runs sequences; null outside
// a frame or for another kind of view.
KeySequenceTarget* FrameSequenceTarget(const Window& window);

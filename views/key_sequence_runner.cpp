/*
 * Plays a decoded sequence in order, looking up the receiver again before every step because the
 * step before may have changed it. The steps talk to the user through the shared theStatusMessage,
 * which is displayed once at the end.
 */
#include "views/key_sequence_runner.h"

#include "controls/application_services.h"
#include "document/status_message.h"
#include "views/child_frame.h"

void RunCodeSequence(const CodeSequence& codes, const SequenceTargetQuery& active, KeySequenceTarget& own) {
    // Reset first, so a sequence that leaves no message does not show an old one.
    theStatusMessage = kReadyText;
    for (const SequenceElement& element : codes.Decode()) {
        if (element.code == kStringCode) {
            for (const std::string_view character : SplitTypedCharacters(element.text)) {
                KeySequenceTarget* target = active ? active() : nullptr;
                (target ? *target : own).TypeCharacter(character);
            }
            continue;
        }
        KeySequenceTarget* target = active ? active() : nullptr;
        (target ? *target : own).ExecuteCommandCode(element.code);
    }
    theApplication().SetStatusText(theStatusMessage);
}

KeySequenceTarget* FrameSequenceTarget(const Window& window) {
    for (const Window* w = window.GetParent(); w; w = w->GetParent()) {
        // The nearest frame decides, even when its view cannot run sequences; frames further out
        // are not tried.
        if (const auto* frame = dynamic_cast<const CChildFrame*>(w)) {
            return dynamic_cast<KeySequenceTarget*>(frame->GetActiveView());
        }
    }
    return nullptr;
}

// Read-Text: the caret walks through the text one visible character a step, at a pace the mouse sets.

#include <algorithm>
#include <chrono>
#include <optional>

#include "document/document_hooks.h"
#include "document/mouse_pace.h"
#include "document/zolt_doc.h"
#include "platform/api/application.h"
#include "textlib/byte_walk.h"
#include "textlib/char_class.h"
#include "textlib/code_catalogue.h"

namespace {

constexpr int kReadTextStartDelay = 100;
// Moves upward lengthen the pause by a sixteenth each; the pause stops growing here so that it can neither
// overflow nor keep the walk on one character for minutes.
constexpr int kReadTextMaxDelay = 3000;

// Code kinds whose code character (36-40) or caret command (36-39) makes the walk pass over the rest of its
// line.
bool SkipsRestOfLine(int kind) {
    if (kind >= kCaretKindOffset) {
        const int caretKind = kind - kCaretKindOffset;
        return caretKind >= 36 && caretKind <= 39;
    }
    return kind >= 36 && kind <= 40;
}

}  // namespace

void CZOLTDoc::ReadText(int& line, int& column) {
    EventLoop* loop = CurrentEventLoop();
    // Input is held for the whole walk, so that what the walk leaves reaches the windows after it, in order.
    std::optional<InputPollScope> poll;
    if (loop != nullptr) {
        poll.emplace(*loop);
    }
    MousePace pace(kReadTextStartDelay, 15, 16, kReadTextMaxDelay);
    bool firstStep = true;
    bool stopped = false;
    unsigned char shown[2] = {0, 0};
    int atLine = line;
    int atColumn = std::max(column, 0);

    // One step at (l, pos): the caret goes there and the walk pauses, then looks at the waiting input.
    const auto step = [&](int l, int pos, std::string_view text, bool visible) {
        const unsigned char here[2] = {ByteAt(text, static_cast<std::size_t>(pos)),
                                       ByteAt(text, static_cast<std::size_t>(pos) + 1)};
        const bool repeated = visible && here[0] == shown[0] && here[1] == shown[1];
        atLine = l;
        atColumn = pos;
        if (firstStep || repeated) {
            firstStep = false;
            return false;
        }
        shown[0] = visible ? here[0] : 0;
        shown[1] = visible ? here[1] : 0;
        if (theDocumentHooks().textCaret) {
            theDocumentHooks().textCaret(*this, l, pos);
        }
        if (loop == nullptr) {
            return true;
        }
        loop->PauseUnlessInput(std::chrono::milliseconds(pace.Delay()));
        loop->LookAtInput([&](const WaitingInput& input) {
            switch (input.kind) {
                case WaitingInputKind::KeyRelease:
                    return InputVerdict::RemoveAndGoOn;
                case WaitingInputKind::MouseMove:
                    pace.MovedTo(input.screen.y);
                    return InputVerdict::RemoveAndGoOn;
                case WaitingInputKind::KeyPress:
                case WaitingInputKind::ButtonPress:
                    break;
            }
            stopped = true;
            return InputVerdict::KeepAndStop;
        });
        return true;
    };

    for (int l = std::max(line, 0); l <= m_lines.GetUpperBound() && !stopped; ++l) {
        const std::string_view text = TerminatedText(TextOf(l));
        const int length = static_cast<int>(text.size());
        int pos = l == line ? std::max(column, 0) : 0;
        bool stepShown = false;
        while (pos < length && !stopped && pace.Delay() > 0) {
            const unsigned char b = ByteAt(text, static_cast<std::size_t>(pos));
            const unsigned char next = ByteAt(text, static_cast<std::size_t>(pos) + 1);
            if (b >= 0x80 && next == 0) {
                break;
            }
            if (b >= 0x80 && IsCodeChar(b, next)) {
                int kindLength = 0;
                if (SkipsRestOfLine(GetCodeKind(text, static_cast<std::size_t>(pos), kindLength))) {
                    pos = length;
                    break;
                }
                pos += 2;
                continue;
            }
            if (b == '^') {
                int kindLength = 0;
                if (SkipsRestOfLine(GetCodeKind(text, static_cast<std::size_t>(pos), kindLength))) {
                    pos = length;
                    break;
                }
            }
            if (b >= 0x80) {
                if (!IsBoxChar(b, next)) {
                    stepShown |= step(l, pos, text, true);
                }
                pos += 2;
                continue;
            }
            if (b > 0x20 && b != SOFT_SPACE) {
                stepShown |= step(l, pos, text, true);
            }
            ++pos;
        }
        if (!stepShown && !stopped) {
            step(l, length, text, false);
        }
    }
    line = atLine;
    column = atColumn;
}

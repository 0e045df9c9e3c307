#pragma once
// The part of the command frame both editing windows share. Before its handler runs, every command code
// counts its repeat (consecutive runs of one code choose the variants of Deal--, Deal-|, Data-set, Lt-Up and
// the like), drops a pending lead byte, clears the document's pending status message and starts or continues
// the deleted-characters run; a code no table of the window takes goes on to the frame. What a window does
// around these steps (the text window's marking state and temporary block, the page window's lent block
// kinds and hidden codes) stays in its own executor.

#include <cstdint>

#include "controls/command_table.h"
#include "document/zolt_doc.h"

// Del (55) continues a Del run and Del-back (65) a Backspace run in the first byte of the document's
// deleted-characters buffer (bit 7 cleared in both); any other code clears the byte, so that the next
// deletion starts a new run for Back-char.
void MarkDeletedRun(CZOLTDoc& doc, CommandCode code);

// The steps every command starts with: the repeat count one more when the code is the window's last code,
// else 0 with the code remembered as the last; the pending lead byte and the document's pending message
// cleared; the deleted-characters run marked. LastCode is the window's own type of its last-code member.
template <class LastCode>
void OpenCommandCode(CZOLTDoc& doc, CommandCode code, LastCode& lastCode, int& repeatCount,
                     std::uint8_t& leadByte);

// A code no table of the window took: the frame-code hook runs it, else the application.
void PassCodeToFrame(CommandCode code);

template <class LastCode>
void OpenCommandCode(CZOLTDoc& doc, CommandCode code, LastCode& lastCode, int& repeatCount,
                     std::uint8_t& leadByte) {
    if (code == lastCode) {
        ++repeatCount;
    } else {
        repeatCount = 0;
        lastCode = code;
    }
    leadByte = 0;
    doc.SetMessagePending(0);
    MarkDeletedRun(doc, code);
}

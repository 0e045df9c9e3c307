#pragma once
// A document fixture for the document tests: lines given as readable text, a dump of the lines and block,
// commands run inside an undo group, and recorders for beeps and the records of a group.

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "document/undo_records.h"
#include "document/zolt_doc.h"
#include "platform/api/beep.h"

namespace doctest {

// Lines as text, each with its kind byte taken from a prefix: "S:" a soft return, anything else hard.
inline void SetLines(CZOLTDoc& doc, const std::vector<std::string>& lines) {
    doc.RemoveAllLines();
    for (const std::string& line : lines) {
        if (line.rfind("S:", 0) == 0) {
            doc.AppendLine(std::string(1, '\x0D').append(line, 2));
        } else {
            doc.AppendLine(std::string(1, '\x0A') + line);
        }
    }
    doc.ResetChangeRange();
}

// The lines joined by "|", soft lines marked "S:".
inline std::string Dump(const CZOLTDoc& doc) {
    std::string out;
    for (int i = 0; i < doc.Lines().GetSize(); ++i) {
        const std::string_view line = doc.Lines().GetAt(i);
        if (i > 0) {
            out += '|';
        }
        if (!line.empty() && (line[0] & 0x0F) == 0x0D) {
            out += "S:";
        }
        out += line.substr(1);
    }
    return out;
}

inline std::string DumpBlock(const BlockState& b) {
    return "type " + std::to_string(b.type) + " lines " + std::to_string(b.startLine) + "+" +
           std::to_string(b.lineCount) + " cols " + std::to_string(b.startColumn) + ".." +
           std::to_string(b.endColumn);
}

inline BlockState Block(std::int8_t type, int startLine, int lineCount, int startColumn, int endColumn) {
    BlockState b;
    b.type = type;
    b.startLine = startLine;
    b.lineCount = lineCount;
    b.startColumn = startColumn;
    b.endColumn = endColumn;
    return b;
}

// Runs the edit as one command with the caret before and after.
inline void Command(CZOLTDoc& doc, const std::function<void()>& edit, int line = 0, int column = 0,
                    int lineAfter = 0, int columnAfter = 0) {
    doc.BeginUndoGroup(line, column);
    edit();
    doc.EndUndoGroup(lineAfter, columnAfter);
}

// One record of a group: its kind and offset in the journal.
struct RecordRef {
    unsigned kind;
    std::uint32_t offset;
};

// The records of the group at header, walked backwards through their back distances (then reversed).
inline std::vector<RecordRef> GroupRecords(const CZOLTDoc& doc, std::uint32_t header,
                                           std::uint32_t lastRecord) {
    std::vector<RecordRef> records;
    auto area = doc.GetUndoArea();
    std::uint32_t record = lastRecord;
    while (record >= header + undo_header::kLength) {
        records.insert(records.begin(), RecordRef{area[record], record});
        if (record == header + undo_header::kLength) {
            break;
        }
        record -= ReadU16(area, record + undo_record::kBackDistance);
    }
    return records;
}

inline std::vector<RecordRef> LastGroupRecords(const CZOLTDoc& doc) {
    return GroupRecords(doc, doc.UndoGroup(), doc.UndoLastRecord());
}

inline std::string Kinds(const std::vector<RecordRef>& records) {
    std::string out;
    for (const RecordRef& r : records) {
        out += (out.empty() ? "" : ",") + std::to_string(r.kind);
    }
    return out;
}

class RecordedBeeps : public BeepService {
public:
    RecordedBeeps() : m_previous(CurrentBeepService()) { SetBeepService(this); }
    ~RecordedBeeps() override { SetBeepService(m_previous); }
    RecordedBeeps(const RecordedBeeps&) = delete;
    RecordedBeeps& operator=(const RecordedBeeps&) = delete;
    void Beep(unsigned frequency, std::chrono::milliseconds duration) override {
        m_beeps.emplace_back(frequency, duration);
    }
    std::size_t Count() const { return m_beeps.size(); }
    const std::vector<std::pair<unsigned, std::chrono::milliseconds>>& Beeps() const { return m_beeps; }

private:
    BeepService* m_previous;
    std::vector<std::pair<unsigned, std::chrono::milliseconds>> m_beeps;
};

// One undo or redo step where the caret it gives back does not matter.
inline void UndoOnce(CZOLTDoc& doc) {
    int line = 0;
    int column = 0;
    doc.Undo(line, column);
}

inline void RedoOnce(CZOLTDoc& doc) {
    int line = 0;
    int column = 0;
    doc.Redo(line, column);
}

}  // namespace doctest

/*
 * Holds the connected handlers in two maps keyed by button id, one map per handler kind, in one
 * object shared by the setters, the finders and the clear. A found handler is a pointer into its
 * map, so disconnecting that button or clearing the table leaves it dangling.
 */
#include "printing/print_code_buttons.h"

#include <map>

namespace {

struct PrintCodeButtons {
    std::map<int, PrintCodeDialog> dialogs;
    std::map<int, PrintCodeBlockParameter> blockParameters;
};

// Built on the first call, so it is ready however early an install function runs.
PrintCodeButtons& TheButtons() {
    static PrintCodeButtons buttons;
    return buttons;
}

template <typename Handler>
void Set(std::map<int, Handler>& table, int id, Handler handler) {
    if (handler) {
        table[id] = std::move(handler);
    } else {
        table.erase(id);
    }
}

template <typename Handler>
const Handler* Find(const std::map<int, Handler>& table, int id) {
    const auto it = table.find(id);
    return it == table.end() ? nullptr : &it->second;
}

}  // namespace

void SetPrintCodeDialog(int buttonId, PrintCodeDialog dialog) {
    Set(TheButtons().dialogs, buttonId, std::move(dialog));
}

void SetPrintCodeBlockParameter(int buttonId, PrintCodeBlockParameter dialog) {
    Set(TheButtons().blockParameters, buttonId, std::move(dialog));
}

const PrintCodeDialog* FindPrintCodeDialog(int buttonId) {
    return Find(TheButtons().dialogs, buttonId);
}

const PrintCodeBlockParameter* FindPrintCodeBlockParameter(int buttonId) {
    return Find(TheButtons().blockParameters, buttonId);
}

void ClearPrintCodeButtons() {
    TheButtons() = PrintCodeButtons{};
}

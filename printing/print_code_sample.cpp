#include "printing/print_code_sample.h"

#include <span>

#include "platform/api/dialog.h"
#include "textlib/char_class.h"

std::string CodeInTextOrder(std::array<std::uint8_t, 2> code) {
    const std::array<char, 2> input{static_cast<char>(code[0]), static_cast<char>(code[1])};
    std::array<char, 2> output{};
    CodeToTextOrder(std::span<char, 2>(output), std::span<const char, 2>(input));
    return std::string(output.data(), output.size());
}

void SetPrintCodeSample(Dialog& dialog, int id, std::string_view firstLine) {
    static_cast<void>(firstLine);
    dialog.InvalidateItem(id);
}

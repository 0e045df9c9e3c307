#pragma once
// What the print-code pickers show in their sample: a first line made of code characters in text order and a
// sample text, written into the sample control of a dialog.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class Dialog;

// The sample control of the pickers.
inline constexpr int IDC_CODE_SAMPLE = 1075;

// "ZOLT字表编辑", the sample text of most pickers.
inline constexpr std::string_view kPrintCodeSampleText = "ZOLT\xD7\xD6\xB1\xED\xB1\xE0\xBC\xAD";

// A catalogue-order code character as a document line holds it (text order).
std::string CodeInTextOrder(std::array<std::uint8_t, 2> code);

// Sets the first line of the sample on the dialog's item `id` and repaints it.
void SetPrintCodeSample(Dialog& dialog, int id, std::string_view firstLine);

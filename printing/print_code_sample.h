#pragma once
// What the print-code pickers show in their sample: a first line made of code characters in text order
// (CodeInTextOrder) and a sample text, drawn by the sample control on item 1075 of the dialog.

#include <string_view>

#include "printing/code_sample_static.h"
#include "printing/print_code_builders.h"

// The sample control of the pickers.
inline constexpr int IDC_CODE_SAMPLE = 1075;

// "ZOLT字表编辑", the sample text of most pickers.
inline constexpr std::string_view kPrintCodeSampleText = "ZOLT\xD7\xD6\xB1\xED\xB1\xE0\xBC\xAD";

// Attaches the sample to the dialog's item 1075 on the window colour, as the pickers show it.
void AttachPrintCodeSample(Dialog& dialog, CCodeSampleStatic& sample);

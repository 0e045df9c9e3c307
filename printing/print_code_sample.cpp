/*
 * Gives the sample control its background colour, then binds it to the dialog's item.
 */
#include "printing/print_code_sample.h"

#include "platform/api/system_colors.h"

void AttachPrintCodeSample(Dialog& dialog, CCodeSampleStatic& sample) {
    sample.m_background = GetSysColor(SystemColor::kWindow);
    dialog.SubclassDlgItem(IDC_CODE_SAMPLE, sample);
}

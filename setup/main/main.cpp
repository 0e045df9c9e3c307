// The installer program setup: the Qt dialog program with its services, and the wizard run from the
// program's own folder.
#include "platform/api/executable_path.h"
#include "platform/qt/qt_dialog_program.h"
#include "setup/setup_app.h"
#include "setup/setup_texts.h"

int main(int argc, char** argv) {
    QtDialogProgram program(argc, argv, zsetup::kSetupCaption);
    zsetup::theSetupApp.InitInstance(ExecutablePath());
    return 0;
}

/*
 * Starts the wizard from the executable's path, stopping with a message when the folder cannot be
 * found or entered.
 */
#include "setup/setup_app.h"


#include "platform/api/full_path.h"
#include "platform/api/message_box.h"
#include "setup/setup_texts.h"

namespace zsetup {

CSetupApp theSetupApp;

bool CSetupApp::InitInstance(const std::string& executablePath) {
    const std::size_t slash = executablePath.rfind('/');
    if (slash == std::string::npos) {
        ShowMessageBox(kNoProgramFolder, MessageBoxIcon::kNone);
        return false;
    }
    CSetupDlg dialog;
    // "/opt/x/setup" gives "/opt/x/" for the wizard, which appends file names to it, and "/opt/x"
    // to change to; "/setup" gives "/" for both.
    dialog.m_strProgramFolder = executablePath.substr(0, slash + 1);
    const std::string folder = slash == 0 ? std::string("/") : executablePath.substr(0, slash);
    if (!ChangeCurrentFolder(folder)) {
        ShowMessageBox(kNoProgramFolder, MessageBoxIcon::kNone);
        return false;
    }
    if (m_programs) {
        dialog.SetProgramManagerFactory(m_programs);
    }
    m_result = dialog.DoModal();
    return false;
}

}  // namespace zsetup

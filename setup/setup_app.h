// The installer as a program: it finds its own folder, makes it the current folder and runs the wizard as
// its main window; the program ends when the wizard closes.
#pragma once

#include <string>

#include "setup/setup_dlg.h"

namespace zsetup {

class CSetupApp {
public:
    CSetupApp() = default;
    ~CSetupApp() = default;

    // Runs the wizard from the program's path; false always (the program ends after the wizard). Without a
    // folder in the path the message "不能取当前程序运行目录!" is shown and nothing runs.
    bool InitInstance(const std::string& executablePath);
    // The wizard's factory of program managers (the desktop's by default; tests record).
    void SetProgramManagerFactory(CSetupDlg::ProgramManagerFactory factory) { m_programs = std::move(factory); }
    int Result() const { return m_result; }

private:
    CSetupDlg::ProgramManagerFactory m_programs;
    int m_result = -1;
};

extern CSetupApp theSetupApp;

}  // namespace zsetup

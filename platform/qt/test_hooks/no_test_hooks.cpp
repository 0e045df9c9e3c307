// The test hooks of the shipped programs: none. The programs that tests start link test_hooks.cpp instead.
#include "platform/qt/qt_dialog_program.h"
#include "platform/qt/qt_program.h"

void QtProgram::ArmAnswerHooks() {}

void QtProgram::WatchFirstPaint(QWidget&) {}

void QtProgram::ArmRunHooks(const std::function<std::vector<std::string>()>&) {}

void QtDialogProgram::ArmTestHooks() {}

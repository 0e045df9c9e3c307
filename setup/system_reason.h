// The reason a system call gave, as the text that follows a file's name in the installer's messages (GBK):
// the C library's own Chinese translation when the zh_CN locale is installed, else the installer's table of
// the common reasons, and the English text only for a reason neither knows. Empty for 0.
#pragma once

#include <string>

namespace zsetup {

std::string SystemReason(int error);
// The installer's own Chinese text for the reason (GBK); null when the table has none.
const char* TableReason(int error);

}  // namespace zsetup

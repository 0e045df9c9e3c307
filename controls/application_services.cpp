/*
 * Holds the one slot for the installed services and the base class's do-nothing answers, which an
 * implementation inherits where it does not override them.
 */
#include "controls/application_services.h"

const char* const kReadyText =
    "^1\xBE\xCD\xD0\xF7!  \xBA\xF4\xB3\xF6\xB2\xCB\xB5\xA5\xBF\xC9\xCA\xB9\xD3\xC3 Esc \xBC\xFC";

void ApplicationServices::SetStatusText(std::string_view text) {
    if (m_statusText != text) {
        m_statusText.assign(text);
    }
}

std::string ApplicationServices::GetStatusText() const {
    return m_statusText;
}

bool ApplicationServices::ExecuteFrameCode(CommandCode code) {
    static_cast<void>(code);
    return false;
}

CDocumentBase* ApplicationServices::OpenDocumentFile(const std::string& path) {
    static_cast<void>(path);
    return nullptr;
}

void ApplicationServices::CloseDocument(CDocumentBase& document) {
    static_cast<void>(document);
}

namespace {

// Returned by reference, so that SetApplicationServices writes the same slot theApplication reads.
ApplicationServices*& InstalledServices() {
    static ApplicationServices* installed = nullptr;
    return installed;
}

}  // namespace

ApplicationServices& theApplication() {
    // One object for the whole run, so its status text and flags outlast a period in which other
    // services were installed.
    static ApplicationServices quietDefault;
    ApplicationServices* installed = InstalledServices();
    return installed != nullptr ? *installed : quietDefault;
}

void SetApplicationServices(ApplicationServices* services) {
    InstalledServices() = services;
}

#include "controls/application_services.h"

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

ApplicationServices*& InstalledServices() {
    static ApplicationServices* installed = nullptr;
    return installed;
}

}  // namespace

ApplicationServices& theApplication() {
    static ApplicationServices quietDefault;
    ApplicationServices* installed = InstalledServices();
    return installed != nullptr ? *installed : quietDefault;
}

void SetApplicationServices(ApplicationServices* services) {
    InstalledServices() = services;
}

/*
 * A WaitCursor keeps the service current at its construction, so BeginWait and EndWait pair up
 * even if SetCursorService replaces it meanwhile.
 */
#include "platform/api/cursor.h"

namespace {
CursorService* theCursorService = nullptr;
}

void SetCursorService(CursorService* service) {
    theCursorService = service;
}

CursorService* CurrentCursorService() {
    return theCursorService;
}

WaitCursor::WaitCursor() : m_service(theCursorService) {
    if (m_service != nullptr) {
        m_service->BeginWait();
    }
}

WaitCursor::~WaitCursor() {
    if (m_service != nullptr) {
        m_service->EndWait();
    }
}

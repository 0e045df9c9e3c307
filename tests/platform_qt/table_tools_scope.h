#pragma once
// The table tools installed for one test as the program installs them at start-up, and the hooks as they
// were put back after it.

#include "document/document_hooks.h"
#include "document/table_services.h"
#include "tables/install_table_services.h"

class TableToolsScope {
public:
    TableToolsScope() : m_services(theTableServices()), m_hooks(theDocumentHooks()) {
        InstallTableServices();
    }
    ~TableToolsScope() {
        theTableServices() = m_services;
        theDocumentHooks() = m_hooks;
    }
    TableToolsScope(const TableToolsScope&) = delete;
    TableToolsScope& operator=(const TableToolsScope&) = delete;

private:
    TableServices m_services;
    DocumentHooks m_hooks;
};

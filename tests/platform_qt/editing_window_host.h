#pragma once
// What the real-widget tests of the editing windows share: the Qt window host with its event loop, the system
// caret and the application services installed for the fixture's life, and the menu items and key bindings
// of the shipped data/ZOLT98.PRO loaded into the process-wide tables (cleared again at the end). A fixture
// derives from it so that its tests reach the members by their names.
#include <chrono>
#include <filesystem>
#include <string>

#include "controls/application_services.h"
#include "controls/key_bindings.h"
#include "controls/menu_items.h"
#include "platform/api/caret.h"
#include "platform/qt/qt_event_loop.h"
#include "platform/qt/qt_window_host.h"
#include "platform/testing/recording_services.h"
#include "shell/definition_errors.h"
#include "shell/definition_loader.h"
#include "tests/scratch_folder.h"

// Services: the application services the fixture installs (the quiet recording ones, or a test's own).
template <class Services = ApplicationServices>
class QtEditingHost {
protected:
    // scratchName: the start of the name of the scratch folder that takes the definition file's error list.
    explicit QtEditingHost(const char* scratchName) : m_caret(m_loop, std::chrono::milliseconds(530)) {
        SetWindowFactory(&m_factory);
        SetCurrentEventLoop(&m_loop);
        SetCurrentCaret(&m_caret);
        SetApplicationServices(&m_app);
        const ScratchFolder scratch(scratchName);
        DefinitionErrorFile errors(std::string(ZOLT_SOURCE_DIR) + "/data/ZOLT98.PRO", scratch.Path().string(),
                                   [](const std::string&) {});
        LoadMenuDefinition(std::string(ZOLT_SOURCE_DIR) + "/data/ZOLT98.PRO",
                           {m_menuItems, theCodeSequences(), theKeyBindings()}, errors);
    }
    ~QtEditingHost() {
        theKeyBindings().RemoveAll();
        theKeyBindings().ResetLookup();
        SetApplicationServices(nullptr);
        SetCurrentCaret(nullptr);
        SetCurrentEventLoop(nullptr);
        SetWindowFactory(nullptr);
    }
    QtEditingHost(const QtEditingHost&) = delete;
    QtEditingHost& operator=(const QtEditingHost&) = delete;

    FixedSystemMetrics m_metrics;
    QtFontEngine m_fonts;
    QtWindowFactory m_factory{m_fonts};
    QtEventLoop m_loop;
    SystemCaret m_caret;
    Services m_app;
    CMenuItemArray m_menuItems;
};

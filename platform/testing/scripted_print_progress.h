// A print progress for tests, installed while it lives: it records the pages it was shown and reports a
// cancel from the page the test names on.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/api/print_progress.h"

class ScriptedPrintProgress : public PrintProgressService {
public:
    ScriptedPrintProgress() : m_previous(CurrentPrintProgressService()) { SetPrintProgressService(this); }
    ~ScriptedPrintProgress() override { SetPrintProgressService(m_previous); }
    ScriptedPrintProgress(const ScriptedPrintProgress&) = delete;
    ScriptedPrintProgress& operator=(const ScriptedPrintProgress&) = delete;

    // Cancel is pressed while the page (from 1) is about to print; 0: never.
    void CancelAtPage(int page) { m_cancelAt = page; }
    const std::vector<int>& Pages() const { return m_pages; }
    int Opened() const { return m_opened; }

    std::unique_ptr<PrintProgress> Open(const std::string&, const std::string&) override {
        ++m_opened;
        return std::make_unique<Window>(*this);
    }

private:
    class Window : public PrintProgress {
    public:
        explicit Window(ScriptedPrintProgress& owner) : m_owner(owner) {}
        void SetPage(int page, int) override {
            m_owner.m_pages.push_back(page);
            m_page = page;
        }
        bool Cancelled() override { return m_owner.m_cancelAt > 0 && m_page >= m_owner.m_cancelAt; }

    private:
        ScriptedPrintProgress& m_owner;
        int m_page = 0;
    };

    PrintProgressService* m_previous;
    int m_cancelAt = 0;
    std::vector<int> m_pages;
    int m_opened = 0;
};

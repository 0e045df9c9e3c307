#pragma once
// The program's help window as the help viewer sees it: a page of rich text (a small HTML subset, GBK) with
// links, the back and forward buttons, the contents and index buttons, and an index pane of topics with a
// search field. The window reports what the user does; the viewer decides what it shows. Pages are shown
// from the text given: nothing is loaded from a file or the network.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class HelpWindowHandler {
public:
    virtual ~HelpWindowHandler() = default;
    // A link of the page was followed (its target as the page writes it).
    virtual void OnLink(std::string_view target) = 0;
    virtual void OnBack() = 0;
    virtual void OnForward() = 0;
    virtual void OnContents() = 0;
    virtual void OnIndex() = 0;
    // The search field's text changed (GBK).
    virtual void OnSearchText(std::string_view word) = 0;
    // A topic of the list given last to SetTopics was chosen.
    virtual void OnTopicChosen(int index) = 0;
};

class HelpWindow {
public:
    virtual ~HelpWindow() = default;
    virtual void SetHandler(HelpWindowHandler* handler) = 0;
    // Shows the page (GBK title and HTML) scrolled to the anchor (empty: the top).
    virtual void ShowPage(std::string_view title, std::string_view html, std::string_view anchor) = 0;
    virtual void SetHistoryState(bool canGoBack, bool canGoForward) = 0;
    // Shows the index pane with the word in its search field, which takes the focus.
    virtual void ShowIndexPane(std::string_view word) = 0;
    // The topics the index pane lists (GBK), the first one selected.
    virtual void SetTopics(const std::vector<std::string>& labels) = 0;
    // Shows the window in front, usable also while a modal dialog is open.
    virtual void Present() = 0;
    virtual bool IsShown() const = 0;
};

// Makes the program's help window; installed by the platform at start-up. Null without one.
using HelpWindowMaker = std::function<std::unique_ptr<HelpWindow>()>;
void SetHelpWindowMaker(HelpWindowMaker maker);
std::unique_ptr<HelpWindow> MakeHelpWindow();

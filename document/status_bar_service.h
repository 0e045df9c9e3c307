#pragma once
// What the document asks of the main frame's status bar during long layout work: a progress mode with a text
// and a position, and the message pane's text. The shell installs the status bar; without one nothing is
// shown.

#include <string>
#include <string_view>

class StatusBarService {
public:
    virtual ~StatusBarService() = default;
    // Switches to progress mode with the text (GBK); nothing when already in it.
    virtual void ShowProgress(std::string_view text) = 0;
    // Percent, while in progress mode.
    virtual void SetProgressPos(int percent) = 0;
    // Leaves progress mode; nothing when not in it.
    virtual void HideProgress() = 0;
    virtual std::string GetStatusText() const = 0;
    virtual void SetStatusText(std::string_view text) = 0;
};

// The installed status bar, or null.
StatusBarService* theStatusBar();
void SetStatusBar(StatusBarService* statusBar);

#pragma once
// The main window's area of document windows, as the program hands its own windows to it.

#include <functional>
#include <string_view>

#include "platform/api/window.h"

class DocumentArea {
public:
    virtual ~DocumentArea() = default;
    // Shows the window (created without a parent) as a document window with the caption (GBK). The window
    // stays the caller's; it outlives its document window or closes it first.
    virtual void OpenCoreWindow(Window& window, std::string_view title) = 0;
    virtual void CloseCoreWindow(Window& window) = 0;
    // The own window of the active document window, or of the last one opened; null when there is none.
    virtual Window* ActiveCoreWindow() const = 0;
    // Called when the user closes a document window (its close box or the system's close key): the window
    // stays open and the handler decides what happens (null: nothing).
    using CloseHandler = std::function<void(Window& window)>;
    virtual void SetCloseHandler(CloseHandler handler) = 0;
};

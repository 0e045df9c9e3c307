#pragma once
// What happens when a document's journal or object store can be had neither as a mapping nor from the heap.
// Until the application installs its own handler (which also closes the main window), the stop box
// "内存不够,程序不能继续运行!" is shown.

#include <functional>
#include <string_view>

// "内存不够,程序不能继续运行!"
inline constexpr std::string_view kOutOfMemoryMessage =
    "\xC4\xDA\xB4\xE6\xB2\xBB\xB9\xBB,\xB3\xCC\xD0\xF2\xB2\xBB\xC4\xDC\xBC\xCC\xD0\xF8\xD4\xCB\xD0\xD0!";

using OutOfMemoryHandler = std::function<void()>;

// An empty handler puts the default back.
void SetOutOfMemoryHandler(OutOfMemoryHandler handler);
void ReportOutOfMemory();

#pragma once
// The status message: one pending text per command, shown on the status line after the command.

#include <chrono>
#include <string>

// The text the views show after the command (GBK). A leading "^" with a digit 1 to 8 selects the icon drawn
// before it. Written by CZOLTDoc::PostStatusMessage and by the views' own refusals.
extern std::string theStatusMessage;

// The beep that comes with every status message; it never waits for the sound to end.
inline constexpr unsigned kStatusBeepFrequency = 2000;
inline constexpr std::chrono::milliseconds kStatusBeepDuration{2000};

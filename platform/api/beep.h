// Beeps never block: Beep starts the sound (a tone where the platform can make one, else the desktop bell)
// and returns at once, so a status message with a beep never holds up the editor for the beep's duration.
#pragma once

#include <chrono>

class BeepService {
public:
    virtual ~BeepService() = default;
    virtual void Beep(unsigned frequency, std::chrono::milliseconds duration) = 0;
};

// The service Beep uses; null (the start) makes Beep silent.
void SetBeepService(BeepService* service);
BeepService* CurrentBeepService();

void Beep(unsigned frequency, std::chrono::milliseconds duration);

#pragma once
// The application of the printing tests that run commands in a document frame: the frame codes go to the
// frame as its commands.

#include "controls/application_services.h"
#include "controls/command_table.h"
#include "views/child_frame.h"

class FrameCodeApplication : public ApplicationServices {
public:
    bool ExecuteFrameCode(CommandCode code) override {
        return ::ExecuteFrameCode(code, [this](std::uint32_t id) {
            if (frame != nullptr) {
                frame->OnCommand(static_cast<int>(id));
            }
        });
    }
    void SendMainWindowCommand(std::uint32_t id) override {
        if (frame != nullptr) {
            frame->OnCommand(static_cast<int>(id));
        }
    }
    CChildFrame* frame = nullptr;
};

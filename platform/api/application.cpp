#include "platform/api/application.h"

namespace {
EventLoop* theCurrentEventLoop = nullptr;
}

EventLoop* CurrentEventLoop() {
    return theCurrentEventLoop;
}

void SetCurrentEventLoop(EventLoop* loop) {
    theCurrentEventLoop = loop;
}

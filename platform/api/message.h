// Messages between the program's windows and the application object, in place of window messages: a message
// is an id with two parameters, delivered to a MessageTarget either at once (sent) or through the event
// loop's queue (posted). Registered message names give ids that stay the same for the whole process.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

using MessageId = std::uint32_t;

// A timer's id on its target. Negative ids are allowed (the deferred-close message uses -2).
using TimerId = std::intptr_t;

struct Message {
    MessageId id = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
};

// The fixed message numbers the program's own code sends and posts, with their traditional values.
inline constexpr MessageId kMsgClose = 0x0010;
inline constexpr MessageId kMsgCommand = 0x0111;
inline constexpr MessageId kMsgSysCommand = 0x0112;
inline constexpr MessageId kMsgTimer = 0x0113;
inline constexpr MessageId kMsgUser = 0x0400;
inline constexpr std::uintptr_t kSysCommandClose = 0xF060;

// Registered ids lie in [kFirstRegisteredMessage, kLastRegisteredMessage].
inline constexpr MessageId kFirstRegisteredMessage = 0xC000;
inline constexpr MessageId kLastRegisteredMessage = 0xFFFF;

// The timer message a timer delivers on each tick, and that code posts itself to run a timer handler later
// (the deferred close posts TimerMessage(-2) to the main frame).
inline Message TimerMessage(TimerId id) {
    return Message{kMsgTimer, static_cast<std::uintptr_t>(id), 0};
}
inline TimerId TimerIdOf(const Message& message) {
    return static_cast<TimerId>(message.wParam);
}

// The id of a registered message name: the same name (ASCII letters compared without case) always gives the
// same id within the process, different names give different ids. Returns 0 for an empty name and when all
// 0x4000 ids are taken.
MessageId RegisterMessageName(std::string_view name);
// The name a registered id was registered with (as first spelt); empty for any other id.
std::string RegisteredName(MessageId id);

// Something that receives messages: a window, a frame, the application. Event loops hold only a weak
// reference, so messages posted to a target and its timers are dropped when it is destroyed.
class MessageTarget {
public:
    MessageTarget();
    virtual ~MessageTarget();
    MessageTarget(const MessageTarget&) = delete;
    MessageTarget& operator=(const MessageTarget&) = delete;

    // Handles one message and returns its result (what a sender gets back).
    virtual std::intptr_t HandleMessage(const Message& message) = 0;

    // A process-unique number that no later target reuses.
    std::uint64_t Serial() const { return m_serial; }
    // Expires when the target is destroyed.
    std::weak_ptr<MessageTarget*> Liveness() const { return m_alive; }

private:
    std::uint64_t m_serial;
    std::shared_ptr<MessageTarget*> m_alive;
};

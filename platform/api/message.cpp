/*
 * Gives out message ids for names and serial numbers for targets. One registry keeps two maps,
 * folded name to id and id to first spelling; they are filled together and nothing is removed, so
 * ids run upward without gaps.
 */
#include "platform/api/message.h"

#include <map>
#include <string>

namespace {

std::string FoldAsciiCase(std::string_view name) {
    std::string folded(name);
    for (char& c : folded) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return folded;
}

}  // namespace

namespace {

struct Registry {
    std::map<std::string, MessageId> ids;  // by folded name
    std::map<MessageId, std::string> names;
};

Registry& TheRegistry() {
    // Built on the first call, so registering also works while other static objects are being
    // constructed.
    static Registry registry;
    return registry;
}

}  // namespace

MessageId RegisterMessageName(std::string_view name) {
    auto& registered = TheRegistry().ids;
    if (name.empty()) {
        return 0;
    }
    std::string key = FoldAsciiCase(name);
    auto found = registered.find(key);
    if (found != registered.end()) {
        return found->second;
    }
    // The map's size is the counter: the third name gets 0xC002. Removing entries would make ids
    // repeat.
    MessageId id = kFirstRegisteredMessage + static_cast<MessageId>(registered.size());
    if (id > kLastRegisteredMessage) {
        return 0;
    }
    registered.emplace(std::move(key), id);
    TheRegistry().names.emplace(id, std::string(name));
    return id;
}

std::string RegisteredName(MessageId id) {
    auto found = TheRegistry().names.find(id);
    return found == TheRegistry().names.end() ? std::string() : found->second;
}

MessageTarget::MessageTarget() : m_alive(std::make_shared<MessageTarget*>(this)) {
    // Starts at 1, so no target has serial 0.
    static std::uint64_t nextSerial = 1;
    m_serial = nextSerial++;
}

MessageTarget::~MessageTarget() = default;

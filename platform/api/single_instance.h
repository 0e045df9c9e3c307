// One editor per user: a second start that names a file hands the file's full path to the running editor and
// ends. The editors meet over a local socket in the user's private temp folder; a lock file there makes two
// editors started at the same moment agree on which one is the primary, and a socket left behind by an editor
// that died is removed. The primary answers kHandOverReply for every non-empty path it takes (whether or not
// the file then opens) and 0 otherwise; the second start waits at most kHandOverTimeout for the answer.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/api/full_path.h"

inline constexpr std::uint32_t kHandOverReply = 0x05A4CD0C;
inline constexpr std::chrono::milliseconds kHandOverTimeout{500};
// The longest path a hand-over carries; a longer one is answered 0.
inline constexpr std::size_t kMaxHandOverPath = 4096;

// File names in the private temp folder.
inline constexpr std::string_view kInstanceSocketName = "instance.sock";
inline constexpr std::string_view kInstanceLockName = "instance.lock";

enum class InstanceStart {
    kHandedOver,  // a running editor took the path: end this start
    kPrimary,     // no editor answered: this one now takes hand-overs
    kSecondary,   // an editor runs but did not take a path (none given, refused, or no answer in time)
};

class SingleInstance {
public:
    // Called in the primary, from its event loop, with each path handed over.
    using OpenHandler = std::function<void(const std::string& fullPath)>;

    virtual ~SingleInstance() = default;
    // Under the lock: hands the full path over when there is one, else or when that fails becomes the primary
    // unless a primary is alive.
    virtual InstanceStart Start(const std::optional<std::string>& path) = 0;
    // Until a handler is set the primary answers 0, so a second start goes on as a full editor.
    virtual void SetOpenHandler(OpenHandler handler) = 0;
};

// The wire form: the path's byte count (32 bits, little-endian) then its bytes; the answer is 32 bits.
std::string EncodeHandOver(std::string_view fullPath);
std::string EncodeHandOverReply(std::uint32_t reply);
std::optional<std::uint32_t> DecodeUint32(std::string_view bytes);

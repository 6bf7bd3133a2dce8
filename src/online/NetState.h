#pragma once
// Which connector the network front makes, and where a connector stands.

#include <cstdint>

#include "platform/templates/EnumNames.h"

namespace Core::NetWork {

enum class ConnectType : int32_t { HTTP = 0 };

// Droped is never entered: an HTTP connector has no standing connection to lose.
enum class NetState : int32_t { DisConnect = 0, Connecting = 1, Connected = 2, Droped = 3 };

}  // namespace Core::NetWork

template <>
struct nk::EnumNames<Core::NetWork::ConnectType> {
    static constexpr std::pair<std::string_view, int> kValues[] = {{"HTTP", 0}};
};

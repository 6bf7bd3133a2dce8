/*
 * Maps each SDKType to a string literal, which callers must not free; unlisted values fall past
 * the switch.
 */
#include "online/ISDKConnector.h"

namespace Core {

const char* SDKTypeName(SDKType type) {
    switch (type) {
        case SDKType::None:
            return "None";
        case SDKType::FACEBOOK:
            return "FACEBOOK";
        case SDKType::GOOGLE:
            return "GOOGLE";
        case SDKType::APPLOVIN:
            return "APPLOVIN";
    }
    return "Unknown";
}

}  // namespace Core

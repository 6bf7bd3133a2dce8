/*
 * Turns a chosen level into a set of static switches and sends text to the engine log. Init sets
 * the switches that the header's templates test before they build any text, so a level that is off
 * costs no formatting. LogOut picks the sink from the level alone and does not look at the
 * switches again.
 */
#include "core/LogUtil.h"

#include "platform/log/Log.h"

namespace Core {

void LogUtil::Init(LogEnableType type) {
    _logEnableType = type;
    // Cases run from most to least verbose and fall through, so Log turns on Log, Warning and
    // Error but not Debug. Assert stands apart and turns on only its own switch.
    switch (type) {
        case LogEnableType::Debug:
            _isDebug = true;
            [[fallthrough]];
        case LogEnableType::Log:
            _isShowLog = true;
            [[fallthrough]];
        case LogEnableType::Warning:
            _isShowWarning = true;
            [[fallthrough]];
        case LogEnableType::Error:
            _isShowError = true;
            break;
        case LogEnableType::Assert:
            _isShowAssert = true;
            break;
        default:
            // Combinations of bits are no level of their own.
            _isShowWarning = true;
            _isShowError = true;
            break;
    }
}

void LogUtil::ResetForTests() {
    _logEnableType = LogEnableType{};
    _isDebug = _isShowLog = _isShowAssert = _isShowWarning = _isShowError = false;
}

void LogUtil::LogOut(const std::string& text, LogEnableType level) {
    switch (level) {
        case LogEnableType::Debug:
        case LogEnableType::Log:
            nk::Log::Info(text);
            break;
        case LogEnableType::Warning:
            nk::Log::Warning(text);
            break;
        case LogEnableType::Error:
            nk::Log::Error(text);
            break;
        default:
            break;
    }
}

}  // namespace Core

#pragma once
// The game's log front: levels switched on by Init, output through the engine's log sink.
// Contents are written in their text form and formats use numbered placeholders (see
// TextFormat.h). Nothing is written before Init.

#include <string>
#include <string_view>

#include "core/TextFormat.h"

namespace Core {

enum class LogEnableType : int { Debug = 1, Log = 2, Warning = 4, Error = 8, Assert = 16 };

class LogUtil {
public:
    // Switches on the levels the value stands for; never switches one off.
    static void Init(LogEnableType type);
    static void ResetForTests();

    static LogEnableType logEnableType() { return _logEnableType; }
    static bool IsShowDebug() { return _isDebug; }
    static bool IsShowLog() { return _isShowLog; }
    static bool IsShowAssert() { return _isShowAssert; }
    static bool IsShowWarning() { return _isShowWarning; }
    static bool IsShowError() { return _isShowError; }
    // Any level but debug is on.
    static bool IsOpenLog() {
        return _isShowLog || _isShowAssert || _isShowWarning || _isShowError;
    }

    template <class T>
    static void LogDebug(const T& content) {
        if (_isDebug) LogOut(ToText(content), LogEnableType::Debug);
    }
    template <class... A>
    static void LogDebugFormat(std::string_view format, const A&... args) {
        if (_isDebug) LogOut(Core::Format(format, args...), LogEnableType::Debug);
    }
    template <class T>
    static void Log(const T& content) {
        if (_isShowLog) LogOut(ToText(content), LogEnableType::Log);
    }
    template <class... A>
    static void LogFormat(std::string_view format, const A&... args) {
        if (_isShowLog) LogOut(Core::Format(format, args...), LogEnableType::Log);
    }
    template <class T>
    static void LogWarning(const T& message) {
        if (_isShowWarning) LogOut(ToText(message), LogEnableType::Warning);
    }
    template <class... A>
    static void LogWarningFormat(std::string_view format, const A&... args) {
        if (_isShowWarning) LogOut(Core::Format(format, args...), LogEnableType::Warning);
    }
    template <class T>
    static void LogError(const T& content) {
        if (_isShowError) LogOut(Core::Format("[ERROR]{0}", content), LogEnableType::Error);
    }
    template <class... A>
    static void LogErrorFormat(std::string_view format, const A&... args) {
        if (_isShowError)
            LogOut(Core::Format("[ERROR]" + std::string(format), args...), LogEnableType::Error);
    }

private:
    // Debug and Log go to the information sink, Warning and Error to theirs; any other
    // level is dropped.
    static void LogOut(const std::string& text, LogEnableType level);

    static inline LogEnableType _logEnableType{};
    static inline bool _isDebug = false;
    static inline bool _isShowLog = false;
    static inline bool _isShowAssert = false;
    static inline bool _isShowWarning = false;
    static inline bool _isShowError = false;
};

}  // namespace Core

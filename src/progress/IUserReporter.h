#pragma once
// The reports the profile sends to analytics. The reporter sits above the profile (it reads
// the current user record), so the profile knows only this interface: the live reporter
// plugs itself in as Instance, and while there is none (a scene without one, the profile's
// own tests) the reports are dropped.

#include <string>

namespace Core {

class User;

class IUserReporter {
public:
    static inline IUserReporter* Instance = nullptr;

    virtual void ActionLog(int actionId, int reason) = 0;
    virtual void LoginLog() = 0;
    virtual void CreateUserLog(const User& user) = 0;
    virtual void CurrencyChangeLog(int actionId, int changeValue, int remainValue, int reason,
                                   const std::string& extend) = 0;

protected:
    ~IUserReporter() = default;
};

}  // namespace Core

#pragma once
// Owns the player's profile for the whole run: loads it (or makes a new one) at start-up,
// hands it out, changes balances on behalf of everybody, and writes it back on save. It
// reports the start, a new profile and changes of logged currencies (IUserReporter).

#include <any>
#include <memory>
#include <vector>

#include "core/IModule.h"
#include "progress/CurrencyType.h"
#include "progress/Reason.h"
#include "progress/User.h"

namespace Core {

class UserModule final : public IModule {
public:
    void Init() override;
    void CreateUser();
    ModuleKey GetModuleKey() const override { return ModuleKey::User; }
    void HandleModuleEvent(ModuleEvent, const std::vector<std::any>&) override {}
    std::any HandleModuleValueEvent(ModuleEvent, const std::vector<std::any>&) override {
        return {};
    }
    // The profile, shared: callers change its fields in place. Null before Init.
    User* GetUser() const { return user.get(); }
    int GetCurrency(const CurrencyType& type) const;
    // Adds or subtracts (no lower bound; a balance stops at the ends of the int range),
    // reports the signed change of a logged type, and raises CurrencyChange with (type, new
    // balance, add).
    void ChangeCurrency(const CurrencyType& type, int value, bool add, Reason reason);
    // Writes the profile to "data.typ"; nothing before Init, nor when a save that could not
    // be read could not be moved out of the way either. A save that was read with repairs
    // (members missing, null or unknown, an identity drawn anew) is first moved aside, once.
    void Save() override;

    // Added to the save file's name to keep one that could not be read, or was repaired
    // ("data.typ.bad", then "data.typ.bad.1", ...), beside the save file.
    static constexpr const char* kBadSuffix = ".bad";

private:
    // A loaded save without a player id or a valid A/B group draws them as a new profile
    // does: every report carries both. True when it drew either.
    bool DrawMissingIdentity();
    // Moves an unreadable save out of the way; if that fails, nothing is saved this run so
    // the file stays as it is.
    void KeepSaveAside(const std::string& why);

    std::unique_ptr<User> user;
    bool saveBlocked_ = false;
    bool keepBeforeSave_ = false;  // the save on disk was repaired and is not yet set aside
};

}  // namespace Core

#pragma once
// Owns the player's profile for the whole run: loads it (or makes a new one) at start-up,
// hands it out, changes balances on behalf of everybody, and writes it back on save.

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
    // Adds or subtracts (no lower bound) and raises CurrencyChange with
    // (type, new balance, add).
    void ChangeCurrency(const CurrencyType& type, int value, bool add, Reason reason);
    // Writes the profile to "data.typ"; nothing before Init.
    void Save() override;

    // Where an unreadable save file is kept ("data.typ.bad"), beside the save file.
    static constexpr const char* kBadSuffix = ".typ.bad";

private:
    std::unique_ptr<User> user;
};

}  // namespace Core

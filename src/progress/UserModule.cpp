#include "progress/UserModule.h"

#include <cstdio>
#include <random>

#include "assets/ResManager.h"
#include "config/Global.h"
#include "core/EventManager.h"
#include "core/EventPayloads.h"
#include "core/LogUtil.h"

namespace Core {

namespace {

std::mt19937_64& Random() {
    static std::mt19937_64 engine{std::random_device{}()};
    return engine;
}

float Draw01() {
    return std::uniform_real_distribution<float>(0.f, 1.f)(Random());
}

// A random (version 4) GUID in its 36-character lowercase hyphenated form.
std::string NewGuid() {
    uint64_t hi = Random()(), lo = Random()();
    hi = (hi & ~0xF000ull) | 0x4000ull;                         // version 4
    lo = (lo & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;  // RFC 4122 variant
    char text[37];
    std::snprintf(text, sizeof text, "%08x-%04x-%04x-%04x-%012llx", unsigned(hi >> 32),
                  unsigned(hi >> 16 & 0xFFFF), unsigned(hi & 0xFFFF), unsigned(lo >> 48),
                  (unsigned long long)(lo & 0xFFFFFFFFFFFFull));
    return text;
}

}  // namespace

void UserModule::Init() {
    ResManager& res = *ResManager::Instance;
    std::string text = res.LoadLocalFile(Global::USER_SAVE_PATH, Global::TEXT_SUFFIX);
    if (!text.empty()) {
        std::string why;
        if (std::optional<User> loaded = User::FromJson(text, why)) {
            user = std::make_unique<User>(std::move(*loaded));
        } else {
            // A damaged save must not stop the game; keep it for whoever wants to look.
            res.SaveLocalFile(Global::USER_SAVE_PATH, text, kBadSuffix);
            LogUtil::LogError("profile " + ResManager::LocalDataPath() + Global::USER_SAVE_PATH +
                              Global::TEXT_SUFFIX + " is unreadable (" + why + "); kept as " +
                              Global::USER_SAVE_PATH + kBadSuffix + ", starting a new profile");
        }
    }
    if (!user) CreateUser();
    user->CreateTime = LocalDateTime::Now();
}

void UserModule::CreateUser() {
    user = std::make_unique<User>();
    user->CreateTime = LocalDateTime::Now();
    user->LastLoginTime = user->CreateTime;
    user->Uid = NewGuid();
    user->abType = int(Draw01() > 0.5f ? ABType::A : ABType::B);
    user->IsA = Draw01() > 0.5f;
    user->Level = 1;
    user->Node = 1;
    user->skin = 1;
    user->RandomCount = 0;
    user->unlockSkins = {1};
    user->skinProgress = 0;
}

int UserModule::GetCurrency(const CurrencyType& type) const {
    return user ? user->Currency.Get(type) : 0;
}

void UserModule::ChangeCurrency(const CurrencyType& type, int value, bool add,
                                [[maybe_unused]] Reason reason) {
    if (!user) return;
    if (add) {
        user->Currency.Add(type, value);
    } else {
        user->Currency.Sub(type, value);
    }
    EventManager::Instance().Dispatch(
        EventType::CurrencyChange,
        GameEvent<CurrencyType, int, bool>(type, user->Currency.Get(type), add));
}

void UserModule::Save() {
    if (!user) return;
    ResManager::Instance->SaveLocalFile(Global::USER_SAVE_PATH, user->ToJson(),
                                        Global::TEXT_SUFFIX);
}

}  // namespace Core

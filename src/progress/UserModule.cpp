#include "progress/UserModule.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <random>

#include "assets/ResManager.h"
#include "config/Global.h"
#include "core/EventManager.h"
#include "core/EventPayloads.h"
#include "core/LogUtil.h"
#include "platform/engine/Engine.h"
#include "platform/engine/RandomSource.h"
#include "platform/io/Files.h"
#include "progress/IUserReporter.h"

namespace Core {

namespace {

// Every draw comes straight from the system's source rather than from a generator seeded
// once: a seed has too few bits to keep installs apart, and processes forked from one that
// seeded already would all draw the same numbers. Only a run seeded on purpose (--seed), to
// be replayed, draws from the run's source.
uint32_t Draw32() {
    nk::RandomSource* run =
        nk::Engine::HasInstance() ? nk::Engine::Instance().Find<nk::RandomSource>() : nullptr;
    return run && run->seeded() ? run->generator()() : std::random_device{}();
}

float Draw01() {
    return Draw32() * (1.f / 4294967296.f);
}

// A random (version 4) GUID in its 36-character lowercase hyphenated form. It is also the
// analytics player id.
std::string NewUid() {
    auto draw64 = [] { return uint64_t(Draw32()) << 32 | Draw32(); };
    uint64_t hi = draw64(), lo = draw64();
    hi = (hi & ~0xF000ull) | 0x4000ull;                         // version 4
    lo = (lo & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;  // RFC 4122 variant
    char text[37];
    std::snprintf(text, sizeof text, "%08x-%04x-%04x-%04x-%012llx", unsigned(hi >> 32),
                  unsigned(hi >> 16 & 0xFFFF), unsigned(hi & 0xFFFF), unsigned(lo >> 48),
                  (unsigned long long)(lo & 0xFFFFFFFFFFFFull));
    return text;
}

// -value, kept inside the int range (-INT_MIN is not an int).
int Negated(int value) {
    return value == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : -value;
}

std::string SavePath() {
    return ResManager::LocalDataPath() + Global::USER_SAVE_PATH + Global::TEXT_SUFFIX;
}

}  // namespace

void UserModule::Init() {
    ResManager& res = *ResManager::Instance;
    std::optional<std::string> text =
        res.LoadLocalFile(Global::USER_SAVE_PATH, Global::TEXT_SUFFIX);
    std::string why;
    bool repaired = false;
    if (!text) {
        why = "the file cannot be read";
    } else if (!text->empty()) {
        if (std::optional<User> loaded = User::FromJson(*text, why, &repaired))
            user = std::make_unique<User>(std::move(*loaded));
    }
    // A damaged save must not stop the game, nor be lost.
    if (!user && !why.empty()) KeepSaveAside(why);
    if (!user) CreateUser();
    if (DrawMissingIdentity()) repaired = true;
    // What a repair put in place of a member may be far from what the player had (a damaged
    // name loses the balances): the save as it was stays beside the new one.
    keepBeforeSave_ = repaired;
    user->CreateTime = LocalDateTime::Now();
    if (IUserReporter* reporter = IUserReporter::Instance) {
        reporter->ActionLog(10001, int(Reason::None));
        reporter->LoginLog();
    }
}

bool UserModule::DrawMissingIdentity() {
    bool drawn = false;
    if (user->Uid.empty()) {
        user->Uid = NewUid();
        LogUtil::LogWarning("profile: no player id in the save; a new one is drawn");
        drawn = true;
    }
    if (user->abType != int(ABType::A) && user->abType != int(ABType::B)) {
        LogUtil::LogWarning("profile: A/B group " + std::to_string(user->abType) +
                            " is neither A nor B; a new one is drawn");
        user->abType = int(Draw01() > 0.5f ? ABType::A : ABType::B);
        drawn = true;
    }
    return drawn;
}

void UserModule::KeepSaveAside(const std::string& why) {
    std::optional<std::string> kept = ResManager::Instance->MoveLocalFileAside(
        Global::USER_SAVE_PATH, Global::TEXT_SUFFIX, kBadSuffix);
    if (kept) {
        LogUtil::LogError("profile " + SavePath() + " is unreadable (" + why + "); kept as " +
                          std::filesystem::path(*kept).filename().string() +
                          ", starting a new profile");
        return;
    }
    saveBlocked_ = true;
    LogUtil::LogError("profile " + SavePath() + " is unreadable (" + why +
                      ") and could not be moved aside; playing a new profile that is not "
                      "saved, so the file stays as it is");
}

void UserModule::CreateUser() {
    // A fresh record already stands on level 1, node 1, wearing and owning skin 1.
    user = std::make_unique<User>();
    user->CreateTime = LocalDateTime::Now();
    user->LastLoginTime = user->CreateTime;
    user->Uid = NewUid();
    user->abType = int(Draw01() > 0.5f ? ABType::A : ABType::B);
    user->IsA = Draw01() > 0.5f;
    if (IUserReporter* reporter = IUserReporter::Instance) reporter->CreateUserLog(*user);
}

int UserModule::GetCurrency(const CurrencyType& type) const {
    return user ? user->Currency.Get(type) : 0;
}

void UserModule::ChangeCurrency(const CurrencyType& type, int value, bool add, Reason reason) {
    if (!user) return;
    bool exact = add ? user->Currency.Add(type, value) : user->Currency.Sub(type, value);
    if (!exact)
        LogUtil::LogWarning("ChangeCurrency: balance of type " + std::to_string(type.TypeValue()) +
                            " stopped at " + std::to_string(user->Currency.Get(type)));
    if (type.IsLog())
        if (IUserReporter* reporter = IUserReporter::Instance)
            reporter->CurrencyChangeLog(type.TypeValue(), add ? value : Negated(value),
                                        user->Currency.Get(type), int(reason), "");
    EventManager::Instance().Dispatch(
        EventType::CurrencyChange,
        GameEvent<CurrencyType, int, bool>(type, user->Currency.Get(type), add));
}

void UserModule::Save() {
    if (!user) return;
    if (saveBlocked_) {
        LogUtil::LogWarning("profile not saved: " + SavePath() +
                            " holds a save that could not be read, left as it is");
        return;
    }
    if (keepBeforeSave_ && !nk::Files::Missing(SavePath())) {
        std::optional<std::string> kept = ResManager::Instance->MoveLocalFileAside(
            Global::USER_SAVE_PATH, Global::TEXT_SUFFIX, kBadSuffix);
        if (!kept) {
            LogUtil::LogError("profile not saved: " + SavePath() +
                              " was repaired when read and could not be moved aside");
            return;
        }
        LogUtil::LogWarning("profile: the save as read before its repair is kept as " +
                            std::filesystem::path(*kept).filename().string());
    }
    keepBeforeSave_ = false;
    ResManager::Instance->SaveLocalFile(Global::USER_SAVE_PATH, user->ToJson(),
                                        Global::TEXT_SUFFIX);
}

}  // namespace Core

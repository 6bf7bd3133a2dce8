#pragma once
// The build's run settings: report server, versions, the advertisement bypass, and the
// keys and addresses of the services the build talks to. One JSON asset per run type
// ("DevelopSetting", "DebugSetting", "ReleaseSetting", asset type "settings").
//
// Several values are account keys; they are configuration, never written to the log.

#include <memory>
#include <string>
#include <vector>

#include "core/RunType.h"

namespace Core {

struct GameSetting {
    struct EnvironmentVariable {
        const char* name;
        std::string GameSetting::*member;
    };
    static const EnvironmentVariable kEnvironment[];

    std::string ReportUrl;     // report server address with one "{0}" for the request path
    std::string ReportGameId;  // empty: reporting is off
    int ABVersion = 0;
    std::string AppVersion;
    std::string PkgVersion;
    bool isSkipAd = false;  // rewarded buttons grant at once, without an advertisement
    ::Core::RunType RunType = ::Core::RunType::Debug;

    // Service keys and addresses fixed with the build.
    std::string AdSdkKey;        // ad mediation SDK key
    std::string InterstitialId;  // ad-unit identifiers
    std::string RewardVideoId;
    std::string BannerId;
    std::string AfDevKey;       // install-attribution developer key
    std::string AfAppId;        // install-attribution application id
    std::string AfEndpoint;     // where attribution events go; "{0}" becomes the app id
    std::string PatchKey;       // asset key of the code patch
    std::string PatchSignKey;   // public key the code patch must be signed with (hex)
    std::string GameServerUrl;  // game server address with one "{0}" for the request path
    // Where the content releases are (the folder holding catalog.json); empty: none.
    std::string ContentServerUrl;

    // Reads a settings file. Whatever it holds, the game gets settings: a member it cannot
    // read keeps its default, and `refused` gets one line for each (never the value).
    static GameSetting Parse(const std::string& text, std::vector<std::string>& refused);
    // A release supplies its keys through the environment rather than the committed asset:
    // each non-empty variable of `kEnvironment` replaces its member. Returns the variables used.
    std::vector<std::string> ApplyEnvironment();
    // The name of `kEnvironment`'s variable `index`, nullptr past the last: the web page hands
    // its host's run settings over only under these names.
    static const char* EnvironmentName(size_t index);
    // Enough of a key to tell which one is in use, never the key itself: "goWr…(86)".
    static std::string Masked(const std::string& secret);
    // Makes the asset system turn "settings" files into GameSetting assets (idempotent); what
    // a file held that was refused goes to the log.
    static void RegisterLoader();
};

}  // namespace Core

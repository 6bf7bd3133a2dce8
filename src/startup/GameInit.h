#pragma once
// The program's entry point in the first scene: picks the display language, runs the
// start-up routine that brings the game to "every module initialised", and saves the
// modules when the application is paused or quits. Start-up runs once per process: a
// later GameInit (a scene that brings one again) does nothing at all.

#include <string>
#include <string_view>
#include <vector>

#include "core/LanguageType.h"
#include "core/RunType.h"
#include "platform/scene/Component.h"
#include "platform/scene/Routine.h"
#include "platform/templates/FieldListFwd.h"

namespace Core {

class GameInit : public nk::Component {
public:
    LanguageType Language = LanguageType::CN;
    RunType runType = RunType::Debug;
    bool HotFix = true;  // forced on at creation, whatever the scene data says
    std::vector<std::string> PreloadTemplates;

    // The language a device language tag stands for: Simplified Chinese is CN,
    // Traditional Chinese TW, anything else EN.
    static LanguageType LanguageFromTag(std::string_view tag);

    static void Describe(nk::FieldList<GameInit>& fields);
    static void ResetForTests() { started_ = false; }

    void OnCreate() override;
    void OnApplicationPause(bool pauseStatus) override;
    void OnApplicationQuit() override;

private:
    void InitLanguage();
    nk::Routine Init();

    static inline bool started_ = false;
    bool startedHere_ = false;
};

}  // namespace Core

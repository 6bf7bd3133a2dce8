#pragma once
// Which kind of scene a scene change goes to; the payload of SceneLoadBefore and SceneLoaded.

namespace Core {

enum class SceneType : int { None = 0, Login = 2, Main = 4, Level = 8 };

}  // namespace Core

#include "app/StateReport.h"

namespace app {

nlohmann::json BuildStateReport(nk::Engine& engine) {
    nlohmann::json report;
    report["frames"] = engine.clock().frameCount();
    report["gameTime"] = engine.clock().time();
    report["objects"] = engine.scene().objectCount();
    return report;
}

}  // namespace app

#include "platform/io/WebStorage.h"

#include <emscripten/emscripten.h>

namespace nk {

void WebStorage::Open(const std::string& folder, void (*ready)(void*), void* context) {
    std::string path = folder;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    EM_ASM(
        {
            var path = UTF8ToString($0);
            var ready = function(error) {
                if (error) console.warn('nightknife: the saved data could not be read: ' + error);
                dynCall('vi', $1, [$2]);
            };
            try {
                FS.mkdirTree(path);
                FS.mount(IDBFS, {}, path);
            } catch (error) {
                ready(error);
                return;
            }
            FS.syncfs(true, ready);
        },
        path.c_str(), ready, context);
}

void WebStorage::Persist() {
    EM_ASM({
        var state = Module.nkPersist || (Module.nkPersist = {running : false, again : false});
        if (state.running) {
            state.again = true;
            return;
        }
        var run = function() {
            state.running = true;
            state.again = false;
            FS.syncfs(
                false, function(error) {
                    if (error) console.warn('nightknife: the data could not be saved: ' + error);
                    state.running = false;
                    if (state.again) run();
                });
        };
        run();
    });
}

}  // namespace nk

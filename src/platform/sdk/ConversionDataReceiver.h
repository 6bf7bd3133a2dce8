#pragma once
// Who wants to hear how the install was attributed. The attribution client calls it once a
// run, on the main thread, after the endpoint first accepts an event.

#include <map>
#include <string>

namespace nk {

class ConversionDataReceiver {
public:
    virtual ~ConversionDataReceiver() = default;
    // The endpoint's answer as text values, with "af_status" ("Organic" unless the endpoint
    // names a source) and "is_first_launch" ("true" on the run that installed the game).
    virtual void OnConversionDataSuccess(const std::map<std::string, std::string>& data) = 0;
};

}  // namespace nk

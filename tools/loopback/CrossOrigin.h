#pragma once
// Lets a page of another origin (the web build, served from its own port or host) call a
// development server: a browser first asks with an OPTIONS preflight which methods and request
// headers it may use, and hands an answer to the page only when it names the page's origin
// (or "*") in Access-Control-Allow-Origin. Every answer names it, errors included, so that the
// page sees a 404 as a 404 rather than as a failed network.
//
//   nk::tools::AnswerCrossOrigin(*server_, {allowOrigin, "GET, HEAD", "Range", "Content-Range"});

#include <httplib.h>

#include <string>

namespace nk::tools {

struct CrossOrigin {
    std::string allowOrigin = "*";  // "*", or the one origin ("http://host:port") let in
    std::string methods;            // what a preflight lets through, e.g. "POST"
    std::string requestHeaders;     // the request headers beyond the always-allowed ones
    std::string exposedHeaders;     // answer headers a page may read beyond the basic ones
};

// How long a browser may keep a preflight's answer: two hours, the longest some keep one.
constexpr int kPreflightMaxAgeSeconds = 7200;

// "*", or scheme://host[:port] with no path: what a browser sends as Origin. Anything else
// would never match a page, and a line break would end the header.
inline bool IsValidOrigin(const std::string& origin) {
    if (origin == "*") return true;
    for (const char* scheme : {"http://", "https://"}) {
        const std::string prefix = scheme;
        if (origin.rfind(prefix, 0) != 0 || origin.size() == prefix.size()) continue;
        for (size_t i = prefix.size(); i < origin.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(origin[i]);
            if (c <= ' ' || c >= 0x7f || c == '/' || c == '?' || c == '#' || c == ',') return false;
        }
        return true;
    }
    return false;
}

// Answers every preflight and names the allowed origin on every other answer. Set before the
// server starts.
inline void AnswerCrossOrigin(httplib::Server& server, const CrossOrigin& cors) {
    server.Options(".*", [cors](const httplib::Request&, httplib::Response& response) {
        response.status = 204;
        response.set_header("Access-Control-Allow-Methods", cors.methods);
        if (!cors.requestHeaders.empty())
            response.set_header("Access-Control-Allow-Headers", cors.requestHeaders);
        response.set_header("Access-Control-Max-Age", std::to_string(kPreflightMaxAgeSeconds));
    });
    server.set_post_routing_handler(
        [cors](const httplib::Request& request, httplib::Response& response) {
            response.set_header("Access-Control-Allow-Origin", cors.allowOrigin);
            if (!cors.exposedHeaders.empty() && request.method != "OPTIONS")
                response.set_header("Access-Control-Expose-Headers", cors.exposedHeaders);
        });
}

}  // namespace nk::tools

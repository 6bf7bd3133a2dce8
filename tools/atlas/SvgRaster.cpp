/*
 * Takes two things from an SVG: the border numbers written on its root tag, and its pixels.
 * ReadBorders works on text already in memory and has RootTag cut out the root's start tag first,
 * so a data-border on a nested element is not seen. RasteriseSvg works on a path: it forks a
 * converter, collects the PNG through a pipe and has stb_image decode it to RGBA. The two share no
 * state and can be called in either order; both report failure by returning false with a message
 * in `error`.
 */
#include "SvgRaster.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <sstream>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

namespace nk::tools {

namespace {

// The text of the root element's start tag (between "<svg" and its '>'), skipping the XML
// declaration, comments and a doctype before it.
bool RootTag(std::string_view text, std::string_view& tag) {
    size_t at = 0;
    for (;;) {
        at = text.find('<', at);
        if (at == std::string_view::npos) return false;
        std::string_view rest = text.substr(at);
        if (rest.starts_with("<!--")) {
            size_t end = text.find("-->", at);
            if (end == std::string_view::npos) return false;
            // Resuming behind the whole comment keeps a "<svg" written inside it from being taken
            // for the root.
            at = end + 3;
        } else if (rest.starts_with("<?") || rest.starts_with("<!")) {
            at = text.find('>', at);
            if (at == std::string_view::npos) return false;
        } else {
            break;
        }
    }
    std::string_view rest = text.substr(at);
    // The character after "<svg" must end the name, so "<svgfoo>" is no root; the size test comes
    // first because rest[4] is read next.
    if (!rest.starts_with("<svg") || rest.size() < 5 ||
        !(std::isspace((unsigned char)rest[4]) || rest[4] == '>' || rest[4] == '/'))
        return false;
    // Holds the quote character that is open, or 0 outside a value, so that a '>' inside an
    // attribute value does not end the tag.
    char quote = 0;
    for (size_t i = 4; i < rest.size(); ++i) {
        char c = rest[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            // For `<svg a="1">` the '>' is at 10, so six characters from 4 are kept: ` a="1"`. The
            // view points into the caller's text and lives no longer than it.
            tag = rest.substr(4, i - 4);
            return true;
        }
    }
    return false;
}

}  // namespace

bool ReadBorders(std::string_view svgText, Borders& out, std::string& error) {
    // Cleared first and filled at the very end, so a failed read leaves zero borders too.
    out = {};
    std::string_view tag;
    if (!RootTag(svgText, tag)) {
        error = "no <svg> root element";
        return false;
    }
    const std::string_view name = "data-border";
    size_t at = 0;
    for (;; at += name.size()) {
        at = tag.find(name, at);
        if (at == std::string_view::npos) return true;
        // A whole attribute name: preceded by white space, followed by '='.
        if (at > 0 && std::isspace((unsigned char)tag[at - 1])) break;
    }
    size_t eq = tag.find_first_not_of(" \t\r\n", at + name.size());
    // A missing '=' is passed on as npos; adding 1 to it would wrap to 0 and search from the start
    // of the tag.
    size_t open = eq == std::string_view::npos ? eq : tag.find_first_not_of(" \t\r\n", eq + 1);
    if (eq == std::string_view::npos || tag[eq] != '=' || open == std::string_view::npos ||
        (tag[open] != '"' && tag[open] != '\'')) {
        error = "data-border needs a quoted value";
        return false;
    }
    size_t close = tag.find(tag[open], open + 1);
    if (close == std::string_view::npos) {
        error = "data-border needs a quoted value";
        return false;
    }
    std::istringstream values(std::string(tag.substr(open + 1, close - open - 1)));
    std::vector<int> numbers;
    int n = 0;
    while (values >> n) numbers.push_back(n);
    // Extraction stops at the first thing that is no int. Only reaching the end of the text counts
    // as well-formed, so "4 x" and "1.5" are refused.
    bool valid = values.eof() && (numbers.size() == 1 || numbers.size() == 4);
    for (int v : numbers) valid = valid && v >= 0;
    if (!valid) {
        error = "data-border must be one or four whole numbers >= 0 (left bottom right top)";
        return false;
    }
    // "8" gives 8, 8, 8, 8.
    for (size_t i = 0; i < 4; ++i) out.ltrb[i] = numbers[numbers.size() == 1 ? 0 : i];
    return true;
}

bool RasteriseSvg(const std::string& svgPath, RasterImage& out, std::string& error) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        error = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    pid_t child = fork();
    if (child < 0) {
        error = std::string("fork: ") + std::strerror(errno);
        close(pipeFds[0]);
        close(pipeFds[1]);
        return false;
    }
    if (child == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        std::string program = "rsvg-convert", format = "--format=png";
        char* argv[] = {program.data(), format.data(), const_cast<char*>(svgPath.c_str()), nullptr};
        execvp(argv[0], argv);
        // Reached only when exec fails. _exit leaves the stdio buffers copied from the parent
        // unflushed, and 127 is the status the parent looks for below.
        _exit(127);
    }
    // While the parent holds a write end open, read never reports the end of the data and the loop
    // below would hang.
    close(pipeFds[1]);
    std::string png;
    char buffer[16384];
    for (;;) {
        ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
        if (n > 0) {
            png.append(buffer, static_cast<size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    close(pipeFds[0]);
    // Waiting comes after draining the pipe: a child with more output than the pipe holds blocks
    // until someone reads it.
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = WIFEXITED(status) && WEXITSTATUS(status) == 127
                    ? "cannot run rsvg-convert (Debian package librsvg2-bin)"
                    : "rsvg-convert failed on " + svgPath;
        return false;
    }
    int w = 0, h = 0, channels = 0;
    // The final 4 asks for RGBA whatever the PNG stores, which is why the buffer is w * h * 4
    // bytes.
    stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(png.data()),
                                            static_cast<int>(png.size()), &w, &h, &channels, 4);
    if (!pixels) {
        error = "rsvg-convert gave no readable PNG for " + svgPath;
        return false;
    }
    out.width = w;
    out.height = h;
    out.rgba.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
    stbi_image_free(pixels);
    return true;
}

}  // namespace nk::tools

/*
 * Checks web addresses before passing them to the opener, and tells a local time that runs with
 * the engine's clock. OpenURL relies on RefusalReason, where an empty string means accepted, and
 * logs refusals and opener failures through the engine. The Application functions forward to the
 * current engine's services.
 */
#include "platform/services/AppServices.h"

#include <exception>

#include "platform/core/Engine.h"

namespace Platform {

namespace {
// Folds only a, and only ASCII letters, so b must be given in lower case.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char c = a[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != b[i]) return false;
    }
    return true;
}

// The address as an error line may show it: control characters become '?'.
std::string Printable(std::string_view url) {
    std::string out(url);
    // The cast keeps UTF-8 bytes from 0x80 up: as a signed char they would be negative and turn
    // into '?'.
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return out;
}
}  // namespace

AppServices::AppServices(Engine& engine)
    : engine_(engine), clockStart_(LocalDateTime::SystemNow()) {}

std::string AppServices::RefusalReason(std::string_view url) {
    if (url.empty()) return "the address is empty";
    for (char c : url) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) return "the address contains control characters";
    }
    const size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0)
        return "the address has no scheme (http, https or mailto)";
    const std::string_view scheme = url.substr(0, colon);
    std::string_view rest = url.substr(colon + 1);
    if (EqualsIgnoreCase(scheme, "mailto")) {
        if (rest.empty()) return "nothing follows the scheme";
        return {};
    }
    if (EqualsIgnoreCase(scheme, "http") || EqualsIgnoreCase(scheme, "https")) {
        if (rest.substr(0, 2) != "//") return "'//' must follow the scheme";
        rest.remove_prefix(2);
        if (rest.empty() || rest[0] == '/') return "the address names no host";
        return {};
    }
    return "the scheme '" + std::string(scheme) + "' is not http, https or mailto";
}

bool AppServices::OpenURL(std::string_view url) {
    engine_.Emit("url", url);
    const std::string why = RefusalReason(url);
    if (!why.empty()) {
        engine_.LogError("OpenURL refused '" + Printable(url) + "': " + why);
        return false;
    }
    // Without an opener, or when it throws, the result is still true: it tells that the address
    // was accepted, not that it opened.
    if (opener_) {
        try {
            opener_(std::string(url));
        } catch (const std::exception& e) {
            engine_.LogError("OpenURL failed for '" + Printable(url) + "': " + e.what());
        } catch (...) {
            engine_.LogError("OpenURL failed for '" + Printable(url) + "'");
        }
    }
    return true;
}

LocalDateTime AppServices::Now() const {
    // With a clock start of 10:00:00 and an engine time of 90, this gives 10:01:30.
    return clockStart_.AddSeconds(engine_.time());
}

namespace Application {
const std::string& version() {
    return Engine::Current().app().version();
}
bool OpenURL(std::string_view url) {
    return Engine::Current().app().OpenURL(url);
}
LocalDateTime Now() {
    return Engine::Current().app().Now();
}
}  // namespace Application

}  // namespace Platform

#include "orvix/scripts.hpp"

#include "orvix/ipc.hpp"
#include "orvix/scripts/embedded.hpp"

#include <nlohmann/json.hpp>

namespace orvix {
namespace {

// Labels enter the script as JSON string literals, so no label can break out of it.
std::string metadata_script(std::string_view window_label, std::string_view webview_label) {
    return "Object.defineProperty(window.__ORVIX_INTERNALS__, 'metadata', { value: {"
           " currentWindow: { label: " +
           nlohmann::json(window_label).dump() +
           " }, currentWebview: { label: " + nlohmann::json(webview_label).dump() + " } } });";
}

std::string service_script(std::string_view body) {
    return "(function () { " + std::string(body) + " })();";
}

} // namespace

std::vector<std::string> injected_scripts(const Config& config, std::string_view key,
                                          std::string_view window_label,
                                          std::string_view webview_label) {
    std::vector<std::string> list;
    list.emplace_back(scripts::message_bridge);                      // window.ipc
    list.emplace_back(scripts::stub);                                // isOrvix, the internals
    list.push_back(with_invoke_key(scripts::invoke_transport, key)); // internals.postMessage
    list.push_back(metadata_script(window_label, webview_label));
    std::string core = config.security.freeze_prototype ? "Object.freeze(Object.prototype);\n" : "";
    list.push_back(core + std::string(scripts::core));
    // The built-in services, in the order they are registered.
    list.push_back(service_script(scripts::path_service));
    list.push_back(service_script(scripts::event_service));
    list.push_back(service_script(scripts::webview_service));
    if (config.global_api)
        list.emplace_back(scripts::global_api); // window.__ORVIX__
    return list;
}

} // namespace orvix

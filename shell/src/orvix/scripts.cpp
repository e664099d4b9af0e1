#include "orvix/scripts.hpp"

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

} // namespace

// The order is fixed:
//   1. the message bridge `window.ipc`
//   2. the stub: `isOrvix` and the internal invoke object with its `plugins`
//   3. the invoke transport
//   4. the metadata: labels of the window and of its web view
//   5. the core script: pattern, callbacks, `invoke`, event dispatch
//   6. the scripts of the built-in services, in registration order
//   7. the public bridge object, when the global API is on
//   8. the window's own scripts
// The command bridge fills 1, 3, 5, 6 and 7 as it is built.
std::vector<std::string> injected_scripts(std::string_view window_label,
                                          std::string_view webview_label) {
    std::vector<std::string> list;
    list.emplace_back(scripts::stub);
    list.push_back(metadata_script(window_label, webview_label));
    return list;
}

} // namespace orvix

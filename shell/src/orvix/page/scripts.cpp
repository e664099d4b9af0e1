/*
 * Assembles the scripts a web view injects into its pages, as an ordered list of strings. Embedded
 * sources are filled in by replacing placeholders with JSON literals, and service scripts are
 * wrapped in functions of their own. The order matters, because later scripts use objects that
 * earlier ones create.
 */
#include "orvix/page/scripts.hpp"

#include "orvix/scripts/embedded.hpp"
#include "orvix/wire/json_text.hpp"

namespace orvix {
namespace {

// Labels enter the script as JSON string literals, so no label can break out of it.
std::string metadata_script(std::string_view window_label, std::string_view webview_label) {
    // defineProperty leaves the property read-only and not configurable by default, so later
    // scripts cannot replace `metadata`. The internals object must exist by now, or the call
    // throws.
    std::string script = "Object.defineProperty(window.__ORVIX_INTERNALS__, 'metadata', { value: {"
                         " currentWindow: { label: ";
    script.append(json_text(window_label))
        .append(" }, currentWebview: { label: ")
        .append(json_text(webview_label))
        .append(" } } });");
    return script;
}

std::string service_script(std::string_view body) {
    // The function scope keeps the body's own declarations from becoming globals of the page or
    // clashing with those of another service.
    std::string script = "(function () { ";
    script.append(body).append(" })();");
    return script;
}

} // namespace

std::string with_placeholder(std::string_view script, std::string_view placeholder,
                             const nlohmann::json& value) {
    const std::string literal = json_text(value);
    std::string out;
    out.reserve(script.size());
    std::size_t from = 0;
    // The search goes on behind each placeholder in the source, never in the output, so a value
    // that contains the placeholder text is not replaced again. The placeholder must not be empty,
    // or `from` would never advance. For example, `f(P, P)` with P replaced by the text a gives
    // `f("a", "a")`.
    for (std::size_t at; (at = script.find(placeholder, from)) != std::string_view::npos;
         from = at + placeholder.size()) {
        out.append(script.substr(from, at - from)).append(literal);
    }
    return out.append(script.substr(from));
}

std::vector<std::string> injected_scripts(const Config& config, const ScriptSetup& setup) {
    std::vector<std::string> list;
    // window.ipc
    list.push_back(
        with_placeholder(scripts::message_bridge, "__ORVIX_HANDLER__", setup.message_handler));
    list.emplace_back(scripts::stub); // isOrvix, the internals
    // internals.postMessage
    list.push_back(with_placeholder(scripts::invoke_transport, "__ORVIX_KEY__", setup.key));
    // Has to come after the stub, which sets up the internals object that the metadata is attached
    // to.
    list.push_back(metadata_script(setup.window_label, setup.webview_label));
    // The freeze stands at the head of the core script, so the core and all scripts after it run
    // with a frozen Object.prototype, while those before it run with the prototype still open.
    std::string core = config.security.freeze_prototype ? "Object.freeze(Object.prototype);\n" : "";
    core += with_placeholder(scripts::core, "__ORVIX_PATTERN_NAME__", config.security.pattern);
    list.push_back(std::move(core));
    // The services: the registered ones, then the built-in ones, each in its order.
    for (const std::string_view script : setup.service_scripts) {
        list.push_back(service_script(script));
    }
    list.push_back(service_script(scripts::path_service));
    list.push_back(service_script(scripts::event_service));
    list.push_back(
        service_script(with_placeholder(scripts::window_drag, "__ORVIX_OS_NAME__", setup.os_name)));
    list.push_back(service_script(scripts::webview_service));
    if (config.global_api) {
        list.emplace_back(scripts::global_api); // window.__ORVIX__
        for (const std::string_view script : setup.service_global_scripts) {
            list.emplace_back(script);
        }
    }
    return list;
}

std::vector<std::string> shell_world_scripts() {
    return {std::string(scripts::input_count)};
}

} // namespace orvix

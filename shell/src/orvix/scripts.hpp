#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvix {

// The scripts that every page of one web view runs at document start, top frame
// only, in list order and before any script of the page. Built once per web view.
std::vector<std::string> injected_scripts(std::string_view window_label,
                                          std::string_view webview_label);

} // namespace orvix

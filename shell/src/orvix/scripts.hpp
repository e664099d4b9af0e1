#pragma once

#include "orvix/config.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace orvix {

// The scripts that every page of one web view runs at document start, top frame
// only, in list order and before any script of the page. Built once per web view;
// `key` is the run's bridge key, which only these scripts carry.
std::vector<std::string> injected_scripts(const Config& config, std::string_view key,
                                          std::string_view window_label,
                                          std::string_view webview_label);

} // namespace orvix

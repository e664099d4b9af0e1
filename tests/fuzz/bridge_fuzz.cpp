// libFuzzer target: a page message through the bridge's own message handling
// (Bridge::on_message, as the backend calls it), under Kāvo's permission set, into every group
// Kāvo registers (path, event, app, window, webview, opener) and the greeting. The message
// comes as a posted text that behaves as the engine's does: its length in UTF-16 code units, a
// head read on its own, the whole read in slices that never cut a surrogate pair. The sender's
// address is the one the message itself carries (its "url", as the WebKitGTK backend hands
// it), so the app's origin, a remote one, none and a missing one all come from the input.
//
// The commands act on a stand-in window, and what the runtime's workers post to the main
// thread is run here, as the toolkit's loop would, until the message is answered (bounded):
// so the answers that wait in the bridge's pending table are reached too. The opener's
// launches reach a stand-in default handler that does nothing; no application, file manager
// or session bus is found.
//
// What must hold: every message is answered exactly once, with JSON text the page can read; a
// long one without the key at its lead, and one longer than the longest taken, are never read
// whole; a page that is not the app's is answered nothing but refusals (Kāvo grants a remote
// page nothing); a refused command leaves the window as it was.
//
// Input: one control byte, then the message as UTF-8.
//   bits 0-1  0: the message as it is;
//             1: padded with spaces to the length read at once, one short, exact or one over;
//             2: padded to 16 Ki units past that length times bits 2-3, plus one;
//             3: said to be one unit longer than the longest message taken (only its first
//                4 Ki units are made: nothing past the key is read of it)
//   bits 4-7  the stand-in's slice: whole() reads the text 1 + this many units at a time

#include "context.hpp"
#include "greet.hpp"
#include "orvix/bridge/bridge.hpp"
#include "orvix/bridge/run_key.hpp"
#include "orvix/command_groups/app.hpp"
#include "orvix/command_groups/event.hpp"
#include "orvix/command_groups/path.hpp"
#include "orvix/command_groups/window.hpp"
#include "orvix/opener/group.hpp"
#include "orvix/serving/origin.hpp"
#include "orvix/wire/wire.hpp"
#include "orvix/workers/runtime.hpp"
#include "posting_loop.hpp"
#include "stand_in_window.hpp"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using nlohmann::json;

// The seeds and the dictionary carry this key.
constexpr std::string_view kKey = "0123456789abcdef0123456789abcdef";

void check(bool holds) {
    if (!holds) {
        __builtin_trap();
    }
}

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The page's string: UTF-8 bytes decoded leniently (a byte that starts no sequence becomes
// U+FFFD, an encoded surrogate stays a lone unit, as a script can make one).
std::u16string code_units(std::string_view bytes) {
    std::u16string units;
    for (std::size_t at = 0; at < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[at]);
        const std::size_t size = lead < 0x80       ? 1
                                 : lead >> 5 == 6  ? 2
                                 : lead >> 4 == 14 ? 3
                                 : lead >> 3 == 30 ? 4
                                                   : 0;
        char32_t c = size == 1   ? lead
                     : size == 2 ? lead & 0x1F
                     : size == 3 ? lead & 0x0F
                                 : lead & 0x07;
        bool valid = size != 0 && at + size <= bytes.size();
        for (std::size_t i = 1; valid && i < size; ++i) {
            const auto next = static_cast<unsigned char>(bytes[at + i]);
            valid = next >> 6 == 2;
            c = (c << 6) | (next & 0x3F);
        }
        if (!valid || c > 0x10FFFF) {
            units += u'\uFFFD';
            ++at;
            continue;
        }
        if (c >= 0x10000) {
            units += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            units += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            units += static_cast<char16_t>(c);
        }
        at += size;
    }
    return units;
}

// UTF-8 of a run of code units, as the engine converts one: a lone surrogate (a pair cut by
// the run's end, too) becomes U+FFFD.
std::string utf8(std::u16string_view units) {
    std::string out;
    for (std::size_t at = 0; at < units.size(); ++at) {
        const char16_t unit = units[at];
        if (unit >= 0xD800 && unit <= 0xDBFF && at + 1 < units.size() && units[at + 1] >= 0xDC00 &&
            units[at + 1] <= 0xDFFF) {
            append_utf8(out,
                        0x10000 + ((char32_t{unit} - 0xD800) << 10) + (units[at + 1] - 0xDC00));
            ++at;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            append_utf8(out, 0xFFFD);
        } else {
            append_utf8(out, unit);
        }
    }
    return out;
}

bool is_high_surrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

class FuzzText final : public orvix::platform::PostedText {
  public:
    FuzzText(std::u16string units, std::size_t claimed, std::size_t slice)
        : units_(std::move(units)), claimed_(claimed), slice_(slice) {}
    std::size_t length() const override { return claimed_; }
    std::string head(std::size_t units) const override {
        return utf8(std::u16string_view(units_).substr(0, units));
    }
    orvix::platform::HandedText whole() const override {
        ++wholes;
        check(claimed_ == units_.size()); // a text said to be longer is never read whole
        auto all = std::make_shared<std::string>();
        for (std::size_t at = 0; at < units_.size();) {
            std::size_t end = std::min(units_.size(), at + slice_);
            if (end < units_.size() && end - at > 1 && is_high_surrogate(units_[end - 1])) {
                --end;
            }
            all->append(utf8(std::u16string_view(units_).substr(at, end - at)));
            at = end;
        }
        return {all, *all};
    }
    mutable int wholes = 0;

  private:
    std::u16string units_;
    std::size_t claimed_;
    std::size_t slice_;
};

// A folder of its own on PATH whose xdg-open does nothing, an empty folder as the
// applications' data, and a session bus that cannot be reached: the opener's launches and the
// file manager's call stay in this process's reach. The folder goes when the process exits.
void shut_the_desktop_out() {
    char made[] = "/tmp/orvix-bridge-fuzz-XXXXXX";
    check(mkdtemp(made) != nullptr);
    static const std::filesystem::path folder(made);
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
    std::filesystem::create_symlink("/bin/true", folder / "xdg-open");
    setenv("PATH", (folder.string() + ":/usr/bin:/bin").c_str(), 1);
    setenv("XDG_DATA_HOME", made, 1);
    setenv("XDG_DATA_DIRS", made, 1);
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (folder / "no-bus").string()).c_str(), 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
}

struct Core {
    orvix::Context context;
    orvix::HandlerMap groups;
    orvix::Handler app; // Kāvo's table
    std::vector<orvix::EventDelivery> delivered{};
    orvix::fuzzing::PostingLoop loop{};
    orvix::Windows windows{};
    orvix::fuzzing::StandInWindow* window = nullptr;
    int windows_made = 0, windows_destroyed = 0;
    std::unique_ptr<orvix::Bridge> bridge{};
    orvix::Runtime runtime{}; // last, so its workers stop before what their tasks point into
};

Core& core() {
    static Core* made = [] {
        shut_the_desktop_out();
        auto context = kavo::make_context();
        check(context.has_value());
        auto* core = new Core{*std::move(context), {}, orvix::command_table(kavo::commands())};
        auto window = std::make_unique<orvix::fuzzing::StandInWindow>("main");
        core->window = window.get();
        check(core->windows.add(std::move(window), orvix::WindowConfig{}).has_value());
        orvix::KnownDirectories directories;
        directories.home = "/home/u";
        directories.data = "/home/u/.local/share";
        directories.current = "/work";
        directories.identifier = "com.you.kavo";
        core->groups.emplace("path", orvix::path_group(directories));
        core->groups.emplace("event", orvix::event_group(std::make_shared<orvix::EventRegistry>(),
                                                         [core](auto deliveries) {
                                                             core->delivered =
                                                                 std::move(deliveries);
                                                         }));
        core->groups.emplace("app", orvix::app_group(core->context.config, core->context.package));
        // Windows described are counted, not made; one destroyed stays, so every input finds
        // the same window.
        const orvix::WindowLifecycle lifecycle{
            [core](const nlohmann::json&) -> orvix::Result<void> {
                ++core->windows_made;
                return {};
            },
            [core](const std::string&) { ++core->windows_destroyed; }};
        core->groups.emplace(
            "window", orvix::window_group(core->windows, core->loop, core->runtime, lifecycle));
        core->groups.emplace(
            "webview", orvix::webview_group(core->windows, core->loop, core->runtime, lifecycle));
        core->groups.emplace("opener", orvix::opener::group(*core->context.permissions,
                                                            core->runtime, directories, {},
                                                            orvix::opener::Desktop::freedesktop));
        core->bridge = std::make_unique<orvix::Bridge>(core->loop, *core->context.permissions,
                                                       std::string(kKey), core->groups, core->app);
        return core;
    }();
    return *made;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    Core& shell = core();
    shell.delivered.clear();
    const std::uint8_t control = data[0];
    std::u16string units =
        code_units(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    std::size_t claimed = units.size();
    switch (control & 3) {
    case 1:
        claimed = std::max(claimed, orvix::kReadAtOnce - 1 + ((control >> 2) & 3) % 3);
        units.resize(claimed, u' ');
        break;
    case 2:
        claimed = std::max(claimed, orvix::kReadAtOnce + 1 + (16u << 10) * ((control >> 2) & 3));
        units.resize(claimed, u' ');
        break;
    case 3:
        claimed = orvix::kLongestMessage + 1;
        units.resize(std::max<std::size_t>(units.size(), 4096), u' ');
        break;
    default:
        break;
    }
    const FuzzText text(std::move(units), claimed, 1 + (control >> 4));

    const int acted = shell.window->acted;
    const int made = shell.windows_made, destroyed = shell.windows_destroyed;
    std::vector<std::string> answers;
    shell.bridge->on_message(*shell.window, {}, text, [&answers](std::string answer) {
        answers.push_back(std::move(answer));
    });
    // A worker's answer comes through the main thread's queue, and what it handed over before
    // it is run by then; an answer still missing after this long is lost.
    check(shell.loop.run_posted([&answers] { return !answers.empty(); }, std::chrono::seconds(5)));
    check(answers.size() == 1);
    const json reply = json::parse(answers.front(), nullptr, false);
    check(reply.is_object() && reply.size() == 2 && reply["ok"].is_boolean() &&
          reply.contains("value"));
    const bool led_by_key = orvix::key_leads(kKey, text.head(orvix::key_lead(kKey).size()));
    if (claimed > orvix::kReadAtOnce && !led_by_key) {
        check(text.wholes == 0 && reply["ok"] == false); // refused from its first bytes
    }
    if (claimed > orvix::kLongestMessage) {
        check(text.wholes == 0 && reply["ok"] == false);
        if (led_by_key) {
            check(reply["value"] == "command request refused: longer than 256 MiB");
        }
    }
    if (reply["ok"] == true) {
        const auto message = orvix::parse_message(text.head(claimed));
        check(message && orvix::is_app_origin(message->document));
    } else {
        check(shell.window->acted == acted && shell.windows_made == made &&
              shell.windows_destroyed == destroyed);
    }
    for (const orvix::EventDelivery& delivery : shell.delivered) {
        check(delivery.webview == "main" && delivery.script.ends_with("]);"));
    }
    return 0;
}

// windows: a page that opens a second window while the app runs, and a native side that sends
// both pages an event once a second and hears one a page sends.

#include "orvix/app.hpp"
#include "windows_assets.hpp"
#include "windows_permissions.hpp"

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace windows {
orvix::Config config();
}

namespace {

orvix::Result<orvix::Context> make_context() {
    orvix::Config config = windows::config();
    auto package = orvix::package_info(config, "The Orvix developers", "Two windows and events");
    if (!package) {
        return tl::unexpected(package.error());
    }
    return orvix::Context{std::move(config), *std::move(package), &windows::generated::assets(),
                          &windows::generated::permission_set()};
}

// What the last page said, for the ticks to carry; written on the main thread, read by the
// ticking thread.
struct Heard {
    std::mutex mutex;
    std::string text;
};

} // namespace

int main() {
    auto heard = std::make_shared<Heard>();
    auto builder = orvix::Builder::with_defaults().on_start([heard](orvix::RunningApp& app) {
        // A page says something: it is kept, and every later tick carries it.
        app.listen("page-said", [heard](const orvix::Event& event) {
            const std::lock_guard lock(heard->mutex);
            heard->text = event.payload.value("text", "");
        });
        // Once a second, to every window's page, from a thread of the app's own: emit() is one
        // of the calls any thread may make. The process ends with the last window.
        std::thread([&app, heard] {
            for (int tick = 1;; ++tick) {
                std::this_thread::sleep_for(std::chrono::seconds(1));
                std::string text;
                {
                    const std::lock_guard lock(heard->mutex);
                    text = heard->text;
                }
                app.emit("tick", {{"n", tick}, {"heard", text}});
            }
        }).detach();
    });
    orvix::run(std::move(builder), make_context);
}

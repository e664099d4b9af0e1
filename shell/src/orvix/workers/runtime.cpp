#include "orvix/workers/runtime.hpp"

#include <asio/post.hpp>
#include <asio/thread_pool.hpp>
#include <thread>

namespace orvix {

Runtime::Runtime() = default;

Runtime::~Runtime() {
    stop();
}

void Runtime::stop() {
    // Tasks not started yet are dropped; running ones finish before anything they point
    // into goes.
    std::call_once(created_, [] {});
    stopped_ = true;
    if (pool_) {
        pool_->stop();
        pool_->join();
    }
}

void Runtime::spawn(std::function<void()> task) {
    std::call_once(created_, [this] {
        if (stopped_) {
            return;
        }
        pool_ =
            std::make_unique<asio::thread_pool>(std::max(1u, std::thread::hardware_concurrency()));
    });
    if (pool_) {
        asio::post(*pool_, std::move(task));
    }
}

} // namespace orvix

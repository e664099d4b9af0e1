/*
 * Runs tasks on a thread pool that the first spawn creates, once even under concurrent calls; the
 * destructor waits for tasks already posted.
 */
#include "orvix/runtime.hpp"

#include <asio/post.hpp>
#include <asio/thread_pool.hpp>
#include <thread>

namespace orvix {

Runtime::Runtime() = default;

Runtime::~Runtime() {
    if (pool_)
        pool_->join();
}

void Runtime::spawn(std::function<void()> task) {
    std::call_once(created_, [this] {
        pool_ =
            std::make_unique<asio::thread_pool>(std::max(1u, std::thread::hardware_concurrency()));
    });
    asio::post(*pool_, std::move(task));
}

} // namespace orvix

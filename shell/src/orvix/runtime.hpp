#pragma once

#include <functional>
#include <memory>
#include <mutex>

namespace asio {
class thread_pool;
}

namespace orvix {

// The asynchronous runtime: one worker per core, created the first time a task comes,
// so a run that never needs it pays nothing.
class Runtime {
  public:
    Runtime();
    ~Runtime();
    void spawn(std::function<void()> task);

  private:
    std::once_flag created_;
    std::unique_ptr<asio::thread_pool> pool_;
};

} // namespace orvix

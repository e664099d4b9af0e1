#pragma once

#include <functional>
#include <memory>
#include <mutex>

namespace asio {
class thread_pool;
}

namespace orvix {

// The asynchronous runtime: one worker per core, created the first time a task comes,
// so a run that never needs it pays nothing. Its owner destroys it before anything its tasks
// point into: the destructor stops and joins the workers.
class Runtime {
  public:
    Runtime();
    ~Runtime();
    void spawn(std::function<void()> task);
    // Drops the tasks not started yet and waits for the running ones. Afterwards spawn()
    // does nothing.
    void stop();

  private:
    std::once_flag created_;
    std::unique_ptr<asio::thread_pool> pool_;
    bool stopped_ = false;
};

} // namespace orvix

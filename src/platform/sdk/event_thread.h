// One thread that runs queued calls in order: how the advertising stand-in raises events off the main thread.
// A browser build has no threads: there the calls wait and run in order inside wait_idle().
#pragma once

#include <functional>
#include <memory>
#include <thread>

namespace engine::sdk {

// Started with the first post(). The destructor drops what has not run yet and joins the thread;
// if the last owner lets go from inside a call on that very thread, the thread is left to end
// on its own (it holds its own share of the queue).
class EventThread {
public:
    EventThread();
    ~EventThread();
    EventThread(const EventThread&) = delete;
    EventThread& operator=(const EventThread&) = delete;

    void post(std::function<void()> call);
    // Drops what has not run, waits for a call that is running, and ends the thread; later posts
    // are ignored. The destructor does the same.
    void stop();
    // Blocks until every call posted so far has run. From the event thread itself it returns at once.
    void wait_idle();
    bool on_this_thread() const;

    struct Queue; // shared by the owner and the worker

private:
    std::shared_ptr<Queue> queue_;
    std::thread thread_;
};

} // namespace engine::sdk

// EventThread: the queue, the worker loop, waiting for idle and shutting down.
#include "platform/sdk/event_thread.h"

#include <condition_variable>
#include <deque>
#include <mutex>

namespace engine::sdk {

struct EventThread::Queue {
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<std::function<void()>> calls;
    bool busy = false;
    bool stopping = false;
    std::thread::id worker;
};

#if !defined(__EMSCRIPTEN__)
namespace {
void run(std::shared_ptr<EventThread::Queue> q) {
    std::unique_lock lock(q->mutex);
    for (;;) {
        q->wake.wait(lock, [&] { return q->stopping || !q->calls.empty(); });
        if (q->stopping) break;
        std::function<void()> call = std::move(q->calls.front());
        q->calls.pop_front();
        q->busy = true;
        lock.unlock();
        call();
        call = nullptr; // whatever it captured is released on this thread, outside the lock
        lock.lock();
        q->busy = false;
        if (q->calls.empty()) q->idle.notify_all();
    }
    q->busy = false;
    q->idle.notify_all();
}
} // namespace
#endif

EventThread::EventThread() : queue_(std::make_shared<Queue>()) {}

EventThread::~EventThread() {
    stop();
}

void EventThread::stop() {
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(queue_->mutex);
        queue_->stopping = true;
        dropped.swap(queue_->calls);
    }
    queue_->wake.notify_all();
    if (!thread_.joinable()) return;
    if (thread_.get_id() == std::this_thread::get_id())
        thread_.detach();
    else
        thread_.join();
}

#if defined(__EMSCRIPTEN__)
// A browser build has no threads: the calls wait in the queue, in order, and run on the caller's
// thread when it waits for them (wait_idle), as the worker would have run them by then.
void EventThread::post(std::function<void()> call) {
    if (queue_->stopping) return;
    queue_->calls.push_back(std::move(call));
}

void EventThread::wait_idle() {
    if (queue_->busy) return; // from inside a call: what it posts runs after it
    queue_->busy = true;
    while (!queue_->stopping && !queue_->calls.empty()) {
        std::function<void()> call = std::move(queue_->calls.front());
        queue_->calls.pop_front();
        call();
    }
    queue_->busy = false;
}

bool EventThread::on_this_thread() const {
    return queue_->busy;
}
#else
void EventThread::post(std::function<void()> call) {
    std::lock_guard lock(queue_->mutex);
    if (queue_->stopping) return;
    if (!thread_.joinable()) {
        thread_ = std::thread(run, queue_);
        queue_->worker = thread_.get_id();
    }
    queue_->calls.push_back(std::move(call));
    queue_->wake.notify_one();
}

void EventThread::wait_idle() {
    std::unique_lock lock(queue_->mutex);
    // The running call keeps busy true, so waiting here would never end.
    if (queue_->worker == std::this_thread::get_id()) return;
    queue_->idle.wait(lock, [&] { return queue_->stopping || (queue_->calls.empty() && !queue_->busy); });
}

bool EventThread::on_this_thread() const {
    std::lock_guard lock(queue_->mutex);
    return queue_->worker == std::this_thread::get_id();
}
#endif

} // namespace engine::sdk

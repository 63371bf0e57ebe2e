// Routine.hpp: timed routines as C++20 coroutines, owned by a component and resumed once per drawn frame.
//
// A routine's first stage runs inside the call that starts it, up to its first wait. Waits:
//   co_await nextFrame();            resumes in the first routine pass after the wait
//   co_await waitSeconds(0.15f);     resumes in the first pass where game time since the wait is >= the seconds
//   co_await waitUntil(condition);   checks the condition each pass
//   co_await otherRoutine(...);      runs the other routine to its end as part of this one
// Routines die with their owner's object (destruction or deactivation) and never resume on a dead object.
// Take parameters by value: a reference parameter of a coroutine dangles once the caller returns.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Handle.hpp"

namespace engine {

class RoutineScheduler;
struct RoutineTask;

/// The return type of a routine function. Owns its coroutine frame until it is started or awaited.
class Routine {
public:
    struct promise_type {
        RoutineTask* task = nullptr;
        std::coroutine_handle<> continuation;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> self) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle handle) : handle_(handle) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    Handle release() { return std::exchange(handle_, {}); }

    // Awaiting a routine runs it as a nested part of the awaiting one.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}

private:
    Handle handle_;
};

/// What a suspended routine waits for.
struct RoutineWait {
    enum class Kind { NextFrame, Seconds, Until };
    Kind kind = Kind::NextFrame;
    std::uint64_t afterPass = 0;    // eligible only in a later pass than this one
    std::int64_t startNanoseconds = 0;
    double seconds = 0.0;
    std::function<bool()> condition;
};

/// A started routine: its outermost frame, the frame suspended now, and the component that owns it.
struct RoutineTask {
    HandleId owner;
    Routine::Handle root;
    Routine::Handle current;
    RoutineWait wait;
    RoutineScheduler* scheduler = nullptr;
    std::uint64_t id = 0;
    bool cancelled = false;
    bool running = false;
};

/// Identifies a started routine, to stop it alone.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

/// Resumes routines once per drawn frame, first in, first out.
class RoutineScheduler {
public:
    explicit RoutineScheduler(const class Clock& clock) : clock_(clock) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    /// Runs the routine's first stage now; returns a handle unless it already finished.
    RoutineHandle start(HandleId owner, Routine routine);
    void stop(RoutineHandle handle);
    void stopAllOwnedBy(HandleId owner);
    /// Destroys every routine frame without resuming it (world teardown).
    void clear();
    /// The routine pass of a frame.
    void runPass();
    std::size_t activeCount() const;
    bool isRunning(RoutineHandle handle) const;

    // Used by the awaiters.
    void suspend(RoutineTask& task, RoutineWait wait);
    std::uint64_t passNumber() const { return passNumber_; }
    const Clock& clock() const { return clock_; }

private:
    bool isDue(const RoutineTask& task) const;
    void resume(RoutineTask& task);
    void destroy(RoutineTask& task);
    void cancel(RoutineTask& task);
    void sweep();

    const Clock& clock_;
    std::vector<std::unique_ptr<RoutineTask>> tasks_;     // every live task, in start order
    std::vector<RoutineTask*> waiting_;                   // suspended tasks, in the order they began waiting
    std::uint64_t passNumber_ = 0;
    std::uint64_t lastId_ = 0;
    bool inPass_ = false;
    int runningDepth_ = 0;
};

namespace detail {
struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle);
    void await_resume() const noexcept {}
};
}  // namespace detail

detail::WaitAwaiter nextFrame();
detail::WaitAwaiter waitSeconds(float seconds);
detail::WaitAwaiter waitUntil(std::function<bool()> condition);

}  // namespace engine

// Routine.cpp: the routine scheduler and the awaiters.
#include "engine/scene/Routine.hpp"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/scene/Clock.hpp"

namespace engine {

// Runs coroutines as tasks whose frames the scheduler owns from start until they finish or are
// cancelled. A wait records the suspended frame as the task's current one and puts the task on
// waiting_; runPass later resumes those that are due. An awaited routine shares its parent's task
// and hands control back to the parent at its end. sweep frees the frames, and it holds off while
// a pass or any routine is running.
std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> self) noexcept {
    promise_type& promise = self.promise();
    if (promise.continuation) {
        if (promise.task) promise.task->current = Handle::from_address(promise.continuation.address());
        return promise.continuation;
    }
    return std::noop_coroutine();
}

// Rethrows the active exception only to read its message for the log, then ends the process, so an
// exception never travels on to the awaiting routine.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::error(std::string("a routine threw: ") + e.what());
    } catch (...) {
        Log::error("a routine threw an unknown exception");
    }
    std::terminate();
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

// Returning the child's handle moves control straight into it, so its first stage runs at once.
// The child takes over the parent's task, which lets a wait deep inside it suspend the whole
// chain.
std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    RoutineTask* task = parent.promise().task;
    handle_.promise().task = task;
    handle_.promise().continuation = parent;
    if (task) task->current = handle_;
    return handle_;
}

void detail::WaitAwaiter::await_suspend(Routine::Handle handle) {
    RoutineTask* task = handle.promise().task;
    task->current = handle;
    task->scheduler->suspend(*task, std::move(wait));
}

detail::WaitAwaiter nextFrame() { return {RoutineWait{RoutineWait::Kind::NextFrame, 0, 0, 0.0, {}}}; }

detail::WaitAwaiter waitSeconds(float seconds) {
    return {RoutineWait{RoutineWait::Kind::Seconds, 0, 0, static_cast<double>(seconds), {}}};
}

detail::WaitAwaiter waitUntil(std::function<bool()> condition) {
    return {RoutineWait{RoutineWait::Kind::Until, 0, 0, 0.0, std::move(condition)}};
}

RoutineScheduler::~RoutineScheduler() { clear(); }

void RoutineScheduler::clear() {
    for (auto& task : tasks_) destroy(*task);
    tasks_.clear();
    waiting_.clear();
}

RoutineHandle RoutineScheduler::start(HandleId owner, Routine routine) {
    Routine::Handle root = routine.release();
    if (!root) return {};
    auto task = std::make_unique<RoutineTask>();
    task->owner = owner;
    task->root = root;
    task->current = root;
    task->scheduler = this;
    task->id = ++lastId_;
    // The promise must know its task, and tasks_ must hold it, before the first resume: the first
    // stage may already wait, or stop its own owner's routines.
    root.promise().task = task.get();
    RoutineTask& started = *task;
    tasks_.push_back(std::move(task));
    resume(started);
    const bool finished = started.root.done();
    // The id is copied before sweep, which frees the task if it has finished or was cancelled
    // during its first stage.
    const std::uint64_t id = started.id;
    sweep();
    return finished ? RoutineHandle{} : RoutineHandle{id};
}

void RoutineScheduler::suspend(RoutineTask& task, RoutineWait wait) {
    // A routine cancelled while it runs carries on to its next wait. Leaving it off waiting_ here
    // means it is never resumed, and sweep destroys the frame.
    if (task.cancelled) return;
    wait.afterPass = passNumber_;
    wait.startNanoseconds = clock_.timeNanoseconds();
    task.wait = std::move(wait);
    waiting_.push_back(&task);
}

bool RoutineScheduler::isDue(const RoutineTask& task) const {
    // A wait begun during pass 7 has afterPass 7 and is first looked at in pass 8, even for
    // waitSeconds(0). For half a second begun at 2,000,000,000 ns, a pass at 2,490,000,000 ns is
    // too early and one at 2,500,000,000 ns is due.
    if (passNumber_ <= task.wait.afterPass) return false;
    switch (task.wait.kind) {
        case RoutineWait::Kind::NextFrame:
            return true;
        case RoutineWait::Kind::Seconds: {
            constexpr double roundingSlack = 1e-9;  // game time is whole nanoseconds
            const double elapsed = static_cast<double>(clock_.timeNanoseconds() - task.wait.startNanoseconds) * 1e-9;
            return elapsed >= task.wait.seconds - roundingSlack;
        }
        case RoutineWait::Kind::Until:
            return task.wait.condition && task.wait.condition();
    }
    return false;
}

void RoutineScheduler::resume(RoutineTask& task) {
    task.running = true;
    // This is a depth and not a flag because a running routine may start another, which resumes
    // inside this call.
    ++runningDepth_;
    task.current.resume();
    --runningDepth_;
    task.running = false;
}

void RoutineScheduler::destroy(RoutineTask& task) {
    std::erase(waiting_, &task);
    if (task.root) {
        Routine::Handle root = std::exchange(task.root, {});
        root.destroy();  // destroys nested routines too: they live in the frames being destroyed
    }
}

void RoutineScheduler::sweep() {
    // A pass holds raw pointers to tasks, and a running frame must not be destroyed under itself.
    if (inPass_ || runningDepth_ > 0) return;
    std::erase_if(tasks_, [this](const std::unique_ptr<RoutineTask>& t) {
        if (t->cancelled || !t->root || t->root.done()) {
            destroy(*t);
            return true;
        }
        return false;
    });
}

void RoutineScheduler::runPass() {
    ++passNumber_;
    inPass_ = true;
    std::vector<RoutineTask*> batch;
    // The swap gives waits made during the pass an empty list. With A, B and C waiting and only B
    // due, B waits again and the next order is A, C, B.
    batch.swap(waiting_);
    std::vector<RoutineTask*> stillWaiting;
    for (RoutineTask* task : batch) {
        if (task->cancelled) continue;
        if (!isDue(*task)) {
            stillWaiting.push_back(task);
            continue;
        }
        resume(*task);
    }
    // Tasks that waited again during this pass began waiting after those left untouched.
    stillWaiting.insert(stillWaiting.end(), waiting_.begin(), waiting_.end());
    std::erase_if(stillWaiting, [](const RoutineTask* t) { return t->cancelled; });
    waiting_ = std::move(stillWaiting);
    inPass_ = false;
    sweep();
}

void RoutineScheduler::cancel(RoutineTask& task) {
    task.cancelled = true;
    // During a pass the entry stays, since runPass skips cancelled tasks and filters them out
    // before its sweep frees them.
    if (!inPass_) std::erase(waiting_, &task);
}

void RoutineScheduler::stop(RoutineHandle handle) {
    for (auto& task : tasks_) {
        if (task->id == handle.id) cancel(*task);
    }
    sweep();
}

void RoutineScheduler::stopAllOwnedBy(HandleId owner) {
    for (auto& task : tasks_) {
        if (task->owner == owner) cancel(*task);
    }
    sweep();
}

std::size_t RoutineScheduler::activeCount() const {
    return static_cast<std::size_t>(std::count_if(tasks_.begin(), tasks_.end(), [](const auto& t) {
        return !t->cancelled && t->root && !t->root.done();
    }));
}

bool RoutineScheduler::isRunning(RoutineHandle handle) const {
    return std::any_of(tasks_.begin(), tasks_.end(), [&](const auto& t) {
        return t->id == handle.id && !t->cancelled && t->root && !t->root.done();
    });
}

}  // namespace engine

/*
 * Holds the shared state of the test seams: a fault function for listing entries, the faulty link
 * step stored atomically, and one hook for one step guarded by a mutex. The scoped classes install
 * these in their constructors and clear them in their destructors.
 */
#include "fs/fault_seams.h"

#include "fs/listing.h"

#include <atomic>
#include <mutex>

namespace kw::fs
{
namespace
{

// -1 means no step is made to fail.
std::atomic<int> faultyStep {-1};
std::mutex hookMutex;
int hookStep = -1;
std::function<void()> hook;

} // namespace

std::function<bool(std::string_view)> &entryStatusFault()
{
    static std::function<bool(std::string_view)> fault;
    return fault;
}

ScopedEntryStatusFault::ScopedEntryStatusFault(std::function<bool(std::string_view name)> fault)
{
    entryStatusFault() = std::move(fault);
}

ScopedEntryStatusFault::~ScopedEntryStatusFault()
{
    entryStatusFault() = nullptr;
}

bool linkStepFaulty(LinkStep step)
{
    // Copied under the lock and run after it is released, so a hook may itself take hookMutex, for
    // example by installing or removing a ScopedLinkStepHook, without deadlocking.
    std::function<void()> before;
    {
        const std::lock_guard lock(hookMutex);
        if (hookStep == static_cast<int>(step))
            before = hook;
    }
    if (before)
        before();
    return faultyStep.load(std::memory_order_relaxed) == static_cast<int>(step);
}

ScopedLinkStepFault::ScopedLinkStepFault(LinkStep step)
{
    faultyStep.store(static_cast<int>(step));
}

ScopedLinkStepFault::~ScopedLinkStepFault()
{
    faultyStep.store(-1);
}

ScopedLinkStepHook::ScopedLinkStepHook(LinkStep step, std::function<void()> before)
{
    const std::lock_guard lock(hookMutex);
    hookStep = static_cast<int>(step);
    hook = std::move(before);
}

ScopedLinkStepHook::~ScopedLinkStepHook()
{
    const std::lock_guard lock(hookMutex);
    hookStep = -1;
    hook = nullptr;
}

} // namespace kw::fs

// The test seams every platform layer consults, kept once for all of them.
#pragma once

#include "fs/links.h"

#include <functional>
#include <string_view>

namespace kw::fs
{

// What ScopedEntryStatusFault put in place: whether examining `name` in a listing fails.
std::function<bool(std::string_view name)> &entryStatusFault();

// Runs what ScopedLinkStepHook put in place for `step`, then says whether ScopedLinkStepFault
// makes the step fail (the layer then fails it with an I/O error of its own kind).
bool linkStepFaulty(LinkStep step);

} // namespace kw::fs

// A search with the cache of earlier results, as both front ends run one: the cache read
// before, what this search compared added and written after, and what went wrong on the way
// said in words that the dialog and the command line show alike.
#pragma once

#include "search/engine.h"

#include <string>
#include <vector>

namespace kw::search
{

struct CacheUse {
    std::string path; // empty: the default place
    bool write = true; // false: read only, as --no-cache-write
};

struct CachedSearch {
    SearchOutcome outcome;
    std::vector<std::string> messages; // about the cache, none when all went well
    std::size_t reused = 0; // files whose partition came from the cache
};

// Runs the search with the cache: a cache that cannot be trusted or read is set aside and
// begun anew, one that cannot be had at all is done without; a cancelled search writes
// nothing.
CachedSearch runSearchWithCache(
    const SearchRequest &request, SearchObserver &observer, EngineOptions options, const CacheUse &use);

} // namespace kw::search

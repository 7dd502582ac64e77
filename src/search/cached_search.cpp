/*
 * Runs a search around the result cache. The cache is opened from the given or default path and
 * handed to the engine only when it opened usable. After the search it is saved when writing is
 * allowed and the search was not cancelled. Each problem on the way becomes a message, and the
 * search runs in every case.
 */
#include "search/cached_search.h"

#include "fs/path_text.h"
#include "search/result_cache.h"
#include "search/texts.h"

#include <chrono>
#include <new>

namespace kw::search
{

CachedSearch runSearchWithCache(
    const SearchRequest &request, SearchObserver &observer, EngineOptions options, const CacheUse &use)
{
    CachedSearch result;
    const std::string path = use.path.empty() ? defaultResultCachePath() : use.path;
    const std::string shown = fs::nativeSeparators(path); // as both front ends show paths
    ResultCache cache;
    // When no default path exists either, the search runs without a cache.
    if (path.empty()) {
        result.messages.push_back(cacheUnusableText(shown, std::make_error_code(std::errc::no_such_file_or_directory)));
    } else {
        CacheOpening opening;
        try {
            opening = openResultCache(path, cache);
        } catch (const std::bad_alloc &) { // too large for this machine's memory (left empty): done without
            opening.unusable = std::make_error_code(std::errc::not_enough_memory);
        }
        // A cache can be set aside and still be unusable; then both messages appear.
        if (opening.setAsideBecause)
            result.messages.push_back(cacheSetAsideText(shown, opening.setAsideBecause));
        if (opening.unusable)
            result.messages.push_back(cacheUnusableText(shown, opening.unusable));
        else
            options.cache = &cache;
    }
    // The start time in nanoseconds since the epoch goes to the local cache, even when the engine
    // does not use it.
    cache.startSearch(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count());
    result.outcome = runSearch(request, observer, options);
    result.reused = cache.reused();
    // Saving happens only for a cache that was attached to the search.
    if (options.cache != nullptr && use.write && !result.outcome.cancelled) {
        std::error_code error;
        try {
            error = saveResultCache(path, cache);
        } catch (const std::bad_alloc &) {
            error = std::make_error_code(std::errc::not_enough_memory);
        }
        if (error)
            result.messages.push_back(cacheNotSavedText(shown, error));
    }
    return result;
}

} // namespace kw::search

#include "search/cached_search.h"

#include "search/result_cache.h"
#include "search/texts.h"

#include <chrono>

namespace kw::search
{

CachedSearch runSearchWithCache(
    const SearchRequest &request, SearchObserver &observer, EngineOptions options, const CacheUse &use)
{
    CachedSearch result;
    const std::string path = use.path.empty() ? defaultResultCachePath() : use.path;
    ResultCache cache;
    if (path.empty()) {
        result.messages.push_back(cacheUnusableText(path, std::make_error_code(std::errc::no_such_file_or_directory)));
    } else {
        const CacheOpening opening = openResultCache(path, cache);
        if (opening.setAsideBecause)
            result.messages.push_back(cacheSetAsideText(path, opening.setAsideBecause));
        if (opening.unusable)
            result.messages.push_back(cacheUnusableText(path, opening.unusable));
        else
            options.cache = &cache;
    }
    cache.startSearch(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count());
    result.outcome = runSearch(request, observer, options);
    result.reused = cache.reused();
    if (options.cache != nullptr && use.write && !result.outcome.cancelled) {
        if (const std::error_code error = saveResultCache(path, cache))
            result.messages.push_back(cacheNotSavedText(path, error));
    }
    return result;
}

} // namespace kw::search

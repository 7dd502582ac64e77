// The comparison of one size group with what earlier searches established: a group whose
// files are all unchanged since one comparison recorded them takes that partition and reads
// nothing; otherwise one file of each recorded set is compared with the new and changed files
// (and the sets of other comparisons), byte for byte as always, and each set follows its file.
#pragma once

#include "search/content_compare.h"
#include "search/result_cache.h"

#include <span>

namespace kw::search
{

GroupComparison compareWithCache(
    std::span<const CompareMember> members, std::uint64_t size, ContentComparer &comparer, ResultCache &cache);

} // namespace kw::search

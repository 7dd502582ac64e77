#include "search/cached_comparison.h"

#include <algorithm>
#include <map>
#include <new>
#include <utility>

namespace kw::search
{
namespace
{

using SetKey = std::pair<std::uint32_t, std::uint32_t>; // group and set of a record

// The sets of two or more members, ascending, ordered by their first member, as the
// comparison gives them.
std::vector<std::vector<std::size_t>> setsOf(const std::vector<std::uint32_t> &setOfMember)
{
    std::map<std::uint32_t, std::vector<std::size_t>> bySet;
    for (std::size_t i = 0; i < setOfMember.size(); ++i) {
        if (setOfMember[i] != ResultCache::kNotRecorded)
            bySet[setOfMember[i]].push_back(i);
    }
    std::vector<std::vector<std::size_t>> sets;
    for (auto &[set, members] : bySet) {
        if (members.size() >= 2)
            sets.push_back(std::move(members));
    }
    std::sort(sets.begin(), sets.end());
    return sets;
}

// The number of each of `count` members' set: the sets a comparison found in their order,
// then each other member a set of its own.
std::vector<std::uint32_t> setNumbers(const std::vector<std::vector<std::size_t>> &found, std::size_t count)
{
    std::vector<std::uint32_t> sets(count, ResultCache::kNotRecorded);
    std::uint32_t next = 0;
    for (const std::vector<std::size_t> &set : found) {
        for (const std::size_t member : set)
            sets[member] = next;
        ++next;
    }
    for (std::uint32_t &set : sets) {
        if (set == ResultCache::kNotRecorded)
            set = next++;
    }
    return sets;
}

// Records what the comparison found: each member its set, or a set of its own; not a member
// that could not be read, nor one on a volume whose change time can be set back.
void recordComparison(std::span<const CompareMember> members, const std::vector<bool> &trusted,
    const GroupComparison &comparison, ResultCache &cache)
{
    std::vector<std::uint32_t> sets = setNumbers(comparison.sets, members.size());
    for (const MemberFailure &failure : comparison.failures)
        sets[failure.member] = ResultCache::kNotRecorded;
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (members[i].unreadable || !trusted[i])
            sets[i] = ResultCache::kNotRecorded;
    }
    std::vector<fs::FileStamp> stamps;
    stamps.reserve(members.size());
    for (const CompareMember &member : members)
        stamps.push_back(member.stamp);
    cache.record(stamps, sets);
}

} // namespace

GroupComparison compareWithCache(
    std::span<const CompareMember> members, std::uint64_t size, ContentComparer &comparer, ResultCache &cache)
{
    std::vector<const CachedFile *> known(members.size(), nullptr);
    std::vector<bool> trusted(members.size(), false); // its volume keeps a true change time
    bool oneGroup = true;
    for (std::size_t i = 0; i < members.size(); ++i) {
        // A group's files mostly share a volume: the cache's lock once a volume, not once a file.
        const std::uint64_t device = members[i].stamp.identity.device;
        trusted[i] = i > 0 && device == members[i - 1].stamp.identity.device
            ? trusted[i - 1]
            : cache.trustsVolume(device, members[i].opener());
        if (!members[i].unreadable && trusted[i])
            known[i] = cache.find(members[i].stamp);
        oneGroup = oneGroup && known[i] != nullptr && known[i]->group == known[0]->group;
    }
    if (oneGroup) { // nothing changed since one comparison saw all of them
        std::vector<std::uint32_t> setOfMember;
        for (const CachedFile *file : known)
            setOfMember.push_back(file->set);
        GroupComparison taken;
        taken.sets = setsOf(setOfMember);
        cache.seen(known);
        return taken;
    }

    // One member for each recorded set, and every member without a record.
    std::map<SetKey, std::size_t> standsFor; // recorded set, the member compared for it
    std::vector<std::size_t> compared; // members, ascending
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (known[i] == nullptr || standsFor.try_emplace(SetKey {known[i]->group, known[i]->set}, i).second)
            compared.push_back(i);
    }
    GroupComparison comparison;
    if (compared.size() == members.size()) {
        comparison = comparer.CompFile(members, size);
    } else {
        std::vector<CompareMember> chosen;
        for (const std::size_t i : compared)
            chosen.push_back(members[i]);
        const GroupComparison partial = comparer.CompFile(chosen, size);
        // A member compared for others that failed (changed while read): those it stood for
        // cannot follow it, so the whole group is compared.
        const bool standInFailed = std::any_of(partial.failures.begin(), partial.failures.end(),
            [&](const MemberFailure &failure) { return known[compared[failure.member]] != nullptr; });
        if (partial.failed || standInFailed) {
            comparison = comparer.CompFile(members, size);
        } else {
            std::vector<std::uint32_t> setOfMember(members.size(), ResultCache::kNotRecorded);
            const std::vector<std::uint32_t> setOfChosen = setNumbers(partial.sets, compared.size());
            std::vector<std::uint32_t> chosenOf(members.size());
            for (std::size_t c = 0; c < compared.size(); ++c)
                chosenOf[compared[c]] = static_cast<std::uint32_t>(c);
            for (std::size_t i = 0; i < members.size(); ++i) {
                const std::size_t c
                    = known[i] == nullptr ? chosenOf[i] : chosenOf[standsFor.at({known[i]->group, known[i]->set})];
                setOfMember[i] = setOfChosen[c];
            }
            for (const MemberFailure &failure : partial.failures) {
                setOfMember[compared[failure.member]] = ResultCache::kNotRecorded;
                comparison.failures.push_back({compared[failure.member], failure.reason});
            }
            comparison.sets = setsOf(setOfMember);
            cache.followed(members.size() - compared.size());
            comparison.outer = partial.outer < compared.size() ? compared[partial.outer] : 0;
            comparison.inner = partial.inner < compared.size() ? compared[partial.inner] : 0;
        }
    }
    try {
        if (!comparison.failed)
            recordComparison(members, trusted, comparison, cache);
    } catch (const std::bad_alloc &) { // what cannot be recorded is compared again next time
    }
    return comparison;
}

} // namespace kw::search

#include "search/content_compare.h"

#include "fs/entry.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <memory>
#include <random>

namespace kw::search
{
namespace
{

using Sets = std::vector<std::vector<std::size_t>>;

// The rule itself, without any cleverness: every member compared with every other, whole.
Sets referenceSets(const std::vector<std::string> &contents)
{
    Sets sets;
    std::vector<bool> listed(contents.size(), false);
    for (std::size_t i = 0; i < contents.size(); ++i) {
        if (listed[i])
            continue;
        std::vector<std::size_t> set = {i};
        for (std::size_t j = i + 1; j < contents.size(); ++j)
            if (!listed[j] && contents[j] == contents[i])
                set.push_back(j), listed[j] = true;
        if (set.size() > 1)
            sets.push_back(set);
    }
    return sets;
}

class ContentCompare : public testing::Test
{
protected:
    void SetUp() override { top = fs::openFolder(t.root()).fd; }

    // A member as the inventory would give it: the file's stamp as it is now.
    CompareMember member(const std::string &name, bool unreadable = false)
    {
        const std::string &kept = names.emplace_back(name);
        CompareMember file {top.get(), folder, folder.size(), kept, {}, unreadable};
        file.stamp = fs::findEntry(t.path(name)).entry.status.stamp();
        return file;
    }
    Sets compare(const std::vector<std::string> &contents, ContentComparer &comparer)
    {
        group.clear();
        for (std::size_t i = 0; i < contents.size(); ++i) {
            t.file("m" + std::to_string(i), contents[i]);
            group.push_back(member("m" + std::to_string(i)));
        }
        last = comparer.CompFile(group, contents.empty() ? 0 : contents.front().size());
        return last.sets;
    }
    Sets compare(const std::vector<std::string> &contents)
    {
        ContentComparer comparer(64, 1 << 26, hash);
        return compare(contents, comparer);
    }

    test::TempTree t;
    const std::string folder = t.root() + "/";
    std::deque<std::string> names; // what the members' names point into
    fs::OwnedHandle top;
    const BlockHash hash;
    std::vector<CompareMember> group;
    GroupComparison last;
};

std::string bytes(std::size_t size, char fill = 'x')
{
    return std::string(size, fill);
}

std::string changedAt(std::string text, std::size_t position)
{
    text[position] = static_cast<char>(text[position] ^ 0x5A);
    return text;
}

// Differences where the reading changes its block size, in the first and the last block.
TEST_F(ContentCompare, DifferencesAtEveryBlockEdge)
{
    const std::size_t size = 1536 * 1024 + 7;
    const std::string base = bytes(size);
    for (const std::size_t position :
        {std::size_t {0}, std::size_t {1023}, std::size_t {1024}, std::size_t {64 * 1024 - 1}, std::size_t {64 * 1024},
            std::size_t {320 * 1024}, std::size_t {1024 * 1024}, size - 1}) {
        EXPECT_EQ(compare({base, changedAt(base, position)}), Sets {}) << "difference at " << position;
    }
    EXPECT_EQ(compare({base, base}), (Sets {{0, 1}}));
}

TEST_F(ContentCompare, OldShortReadCases)
{
    EXPECT_EQ(compare({changedAt(bytes(1500), 1499), bytes(1500)}), Sets {});
    EXPECT_EQ(compare({bytes(1024), bytes(1024)}), (Sets {{0, 1}}));
    // zero bytes past a short read used to pass for content
    EXPECT_EQ(compare({std::string(1024, '\0'), std::string(1024, '\0')}), (Sets {{0, 1}}));
}

TEST_F(ContentCompare, ShortFileIsNotEqualToAZeroPaddedOne)
{
    // Listed with the same size, one of them has been cut short since.
    t.file("a", std::string(2000, '\0'));
    t.file("b", std::string(2000, '\0'));
    group = {member("a"), member("b")};
    t.file("b", std::string(1000, '\0'));
    ContentComparer comparer(64, 1 << 26, hash);
    EXPECT_EQ(comparer.CompFile(group, 2000).sets, Sets {});
}

TEST_F(ContentCompare, MatchesThePairwiseRuleOnRandomGroups)
{
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        const std::size_t size = std::uniform_int_distribution<std::size_t>(0, 300000)(random);
        const std::size_t variants = std::uniform_int_distribution<std::size_t>(1, 5)(random);
        std::vector<std::string> patterns;
        for (std::size_t v = 0; v < variants; ++v) {
            std::string content = bytes(size, 'q');
            if (size > 0 && v > 0)
                content = changedAt(content, std::uniform_int_distribution<std::size_t>(0, size - 1)(random));
            patterns.push_back(content);
        }
        std::vector<std::string> contents;
        const std::size_t members = std::uniform_int_distribution<std::size_t>(2, 14)(random);
        for (std::size_t m = 0; m < members; ++m)
            contents.push_back(patterns[std::uniform_int_distribution<std::size_t>(0, variants - 1)(random)]);
        ContentComparer comparer(3, 1 << 26, hash); // fewer open files than members: closed and opened again
        EXPECT_EQ(compare(contents, comparer), referenceSets(contents)) << "round " << round;
    }
}

TEST_F(ContentCompare, LargeGroupWithFewOpenFilesAndSmallBlockBudget)
{
    std::vector<std::string> contents;
    for (int i = 0; i < 300; ++i) {
        std::string content = "inhalt-" + std::to_string(i % 37);
        content.resize(4000, 'z');
        contents.push_back(content);
    }
    // Eight open files and room for only a few stored blocks: blocks are read again.
    ContentComparer comparer(8, 3 * 4001, hash);
    EXPECT_EQ(compare(contents, comparer), referenceSets(contents));
}

// The comparers of a search share its limits: one running alone may keep as many blocks as
// the whole search may, and gives them back after each step.
TEST_F(ContentCompare, ComparersThatRunShareTheLimitsOfTheSearch)
{
    constexpr std::size_t kBudget = 8 << 20;
    SharedLimit openFiles(64);
    SharedLimit stored(kBudget);
    std::vector<std::unique_ptr<ContentComparer>> comparers; // as many as a search may add
    for (int i = 0; i < 16; ++i)
        comparers.push_back(std::make_unique<ContentComparer>(openFiles, stored, hash));
    const std::string large = bytes(3 << 20, 'L');
    EXPECT_EQ(compare({large, large, large, large}, *comparers[0]), (Sets {{0, 1, 2, 3}}));
    EXPECT_EQ(comparers[0]->blocksReadAgain(), 0U); // every first member's block was kept
    EXPECT_TRUE(stored.take(kBudget)); // and all of it given back
    EXPECT_TRUE(openFiles.take(64));
    // With nothing left to keep, the same group reads the first member's blocks again.
    EXPECT_EQ(compare({large, large, large, large}, *comparers[1]), (Sets {{0, 1, 2, 3}}));
    EXPECT_GT(comparers[1]->blocksReadAgain(), 0U);
}

TEST_F(ContentCompare, UnreadableMembersComeFromTheInventory)
{
    for (const char *name : {"a", "b", "c"})
        t.file(name, "xy");
    group = {member("a"), member("b", true), member("c")};
    ContentComparer comparer(64, 1 << 26, hash);
    const GroupComparison result = comparer.CompFile(group, 2);
    EXPECT_EQ(result.sets, (Sets {{0, 2}}));
    EXPECT_TRUE(result.failures.empty()); // the inventory has reported it already
}

// Blocks that differ but share the hash of the standard library, made the way someone would
// plant them: the hash's steps can be undone, so the second word of each block is solved for.
std::vector<std::string> blocksSharingTheStandardHash(std::size_t count, std::size_t size)
{
    constexpr std::uint64_t mul = 0xc6a4a7935bd1e995ULL;
    std::uint64_t inverse = mul;
    for (int i = 0; i < 6; ++i)
        inverse *= 2 - mul * inverse;
    const auto shiftMix = [](std::uint64_t v) { return v ^ (v >> 47); };
    const auto mix = [&](std::uint64_t word) { return shiftMix(word * mul) * mul; };
    const auto unmix = [&](std::uint64_t data) { return shiftMix(data * inverse) * inverse; };
    const std::uint64_t start = 0xc70f6907ULL ^ (size * mul);
    std::string base(size, 'q');
    std::uint64_t w0 = 0;
    std::uint64_t w1 = 0;
    std::memcpy(&w0, base.data(), 8);
    std::memcpy(&w1, base.data() + 8, 8);
    const std::uint64_t after = (((start ^ mix(w0)) * mul) ^ mix(w1));
    std::vector<std::string> blocks;
    for (std::uint64_t i = 0; i < count; ++i) {
        std::string block = base;
        const std::uint64_t first = i + 1;
        const std::uint64_t second = unmix(after ^ ((start ^ mix(first)) * mul));
        std::memcpy(block.data(), &first, 8);
        std::memcpy(block.data() + 8, &second, 8);
        blocks.push_back(std::move(block));
    }
    return blocks;
}

TEST_F(ContentCompare, PlantedBlocksSharingAPublicHashAreNotComparedWithEachOther)
{
    const std::vector<std::string> planted = blocksSharingTheStandardHash(2000, 4096);
    const std::size_t shared = std::hash<std::string_view> {}(planted[0]);
    for (const std::string &block : planted)
        if (std::hash<std::string_view> {}(block) != shared)
            GTEST_SKIP() << "this standard library hashes differently; the planted set does not apply";
    ContentComparer comparer(64, 1 << 26, hash);
    EXPECT_EQ(compare(planted, comparer), Sets {});
    // With the public hash every block would be compared with every earlier one, two
    // million times; with the secret key hardly ever.
    EXPECT_LT(comparer.blockComparisons(), planted.size());
}

} // namespace
} // namespace kw::search

/*
 * Finds a listed file again and checks it is still what the search compared, before anything is
 * done to it. findAgain locates the entry, asSearched compares it with the record, and
 * readFirstBlock keeps the file's start so its sameness can be told later.
 */
#include "results/found_again.h"

#include "fs/failure.h"
#include "fs/path_text.h"

#include <algorithm>

namespace kw::results
{

fs::EntryResult findAgain(const std::string &path, const search::SearchRecords *records)
{
    const search::FoundFile *found = records != nullptr ? records->find(path) : nullptr;
    if (found == nullptr)
        return fs::findEntry(path);
    const search::SearchedTop &top = records->tops[found->top];
    const fs::Opened folder = fs::openFolder(top.text);
    if (folder.error)
        return {fs::Entry {}, folder.error};
    const fs::Status status = fs::statusOf(folder.fd.get());
    if (status.error)
        return {fs::Entry {}, status.error};
    // The top folder must have the identity the search recorded; a folder put at the same path
    // since then is refused.
    if (status.identity() != top.identity)
        return {fs::Entry {}, fs::Failure::TopFolderChanged};
    // The rest of the path after the top folder's entry form is looked up below the open handle;
    // min keeps substr in range for a path shorter than that form.
    const std::size_t start = fs::entryForm(top.text).size();
    return fs::findEntryBelow(folder.fd.get(), std::string_view(path).substr(std::min(start, path.size())), path);
}

std::error_code asSearched(const fs::Entry &entry, const search::FoundFile *found)
{
    if (!entry.isRegularFile())
        return fs::Failure::NotARegularFile;
    if (found == nullptr)
        return {};
    const fs::FileStamp now = entry.status.stamp();
    // Identity, size and modification time must all match; any change makes it another file.
    if (now.identity != found->stamp.identity || now.size != found->stamp.size || now.modified != found->stamp.modified)
        return fs::Failure::NotTheSearchedFile;
    return {};
}

std::error_code readFirstBlock(const fs::Entry &file, std::string &block)
{
    const fs::Opened opened = fs::openEntryForReading(file);
    if (opened.error)
        return opened.error;
    return readFirstBlock(opened.fd.get(), block);
}

std::error_code readFirstBlock(fs::Handle opened, std::string &block)
{
    block.resize(kFirstBlock);
    const fs::ReadResult n = fs::readAt(opened, block.data(), block.size(), 0);
    if (n.error)
        return n.error;
    // Shrinks to what was read, so a shorter file gives a shorter block and an empty file an empty
    // one.
    block.resize(n.bytes);
    return {};
}

} // namespace kw::results

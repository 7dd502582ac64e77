/*
 * Builds a folder tree on disk for one test and removes it afterwards. The constructor makes a
 * new, uniquely named folder under the system temp folder. Each maker method passes its relative
 * path through checked, creates any missing parent folders and returns the full path text it made.
 * Path texts are UTF-8 with "/" and reach the standard library only through onDisk. The destructor
 * gives folders their owner permissions back before removing the whole tree.
 */
#include "support/temp_tree.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace kw::test
{

namespace stdfs = std::filesystem;

stdfs::path onDisk(const std::string &path)
{
    return stdfs::path(std::u8string(path.begin(), path.end()));
}

namespace
{

std::string asText(const stdfs::path &path)
{
    // The generic form uses "/" as the separator on every platform, matching the path texts used
    // everywhere else.
    const std::u8string text = path.generic_u8string();
    return {text.begin(), text.end()};
}

} // namespace

TempTree::TempTree()
{
    const stdfs::path temp = stdfs::temp_directory_path();
    std::random_device random;
    for (int attempt = 0; attempt < 100 && m_root.empty(); ++attempt) {
        // create_directory returns false for a name that already exists, so a folder made by
        // another test is never taken over. After 100 such tries the constructor throws.
        const stdfs::path candidate = temp / ("kw-test-" + std::to_string(random() % 1000000000u));
        if (stdfs::create_directory(candidate))
            m_root = asText(stdfs::canonical(candidate));
    }
    if (m_root.empty())
        throw std::runtime_error("no test folder could be made in " + asText(temp));
}

TempTree::~TempTree()
{
    std::error_code ignored;
    // Give back every permission a test took away, or the tree cannot be removed.
    for (auto it = stdfs::recursive_directory_iterator(m_root, ignored); it != stdfs::recursive_directory_iterator();
         it.increment(ignored)) {
        // Symbolic links are skipped, so no permission outside the tree is changed.
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
            stdfs::permissions(it->path(), stdfs::perms::owner_all, stdfs::perm_options::add, ignored);
    }
    stdfs::remove_all(onDisk(m_root), ignored);
}

std::string TempTree::checked(std::string_view relative) const
{
    const stdfs::path normal = stdfs::path(relative).lexically_normal();
    // lexically_normal folds "a/../../b" into "../b", which is refused, as are "" and "/x". The
    // returned path is built from the text as given, not from the normalized form.
    if (normal.is_absolute() || normal.empty() || *normal.begin() == "..")
        throw std::invalid_argument("path leaves the test tree: " + std::string(relative));
    return path(relative);
}

std::string TempTree::path(std::string_view relative) const
{
    std::string full = m_root;
    if (!relative.empty()) {
        full.push_back('/');
        full.append(relative);
    }
    // Trailing "/" characters are dropped, but a lone "/" is kept: "sub/" becomes root + "/sub".
    while (full.size() > 1 && full.back() == '/')
        full.pop_back();
    return full;
}

void TempTree::makeParents(const std::string &full) const
{
    stdfs::create_directories(onDisk(full).parent_path());
}

std::string TempTree::file(std::string_view relative, std::string_view content)
{
    const std::string full = checked(relative);
    makeParents(full);
    std::ofstream out(onDisk(full), std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out)
        throw std::runtime_error("cannot write " + full);
    return full;
}

std::string TempTree::dir(std::string_view relative)
{
    const std::string full = checked(relative);
    stdfs::create_directories(onDisk(full));
    return full;
}

std::string TempTree::symlink(std::string_view relative, std::string_view target)
{
    const std::string full = checked(relative);
    makeParents(full);
    // The target is stored as given and is not checked, so a link may point outside the tree or at
    // nothing.
    stdfs::create_symlink(onDisk(std::string(target)), onDisk(full));
    return full;
}

std::string TempTree::hardlink(std::string_view relative, std::string_view existing)
{
    const std::string full = checked(relative);
    makeParents(full);
    // The existing name is checked too, so both names lie inside the tree.
    stdfs::create_hard_link(onDisk(checked(existing)), onDisk(full));
    return full;
}

std::string TempTree::fifo(std::string_view relative)
{
    const std::string full = checked(relative);
    makeParents(full);
#ifdef _WIN32
    throw std::runtime_error("Windows has no named pipes in folders: " + full);
#else
    // The 0644 mode is still reduced by the process umask.
    if (::mkfifo(full.c_str(), 0644) != 0)
        throw std::runtime_error("mkfifo failed: " + full);
    return full;
#endif
}

std::string TempTree::sparse(std::string_view relative, std::uint64_t size, std::string_view tail)
{
    const std::string full = checked(relative);
    makeParents(full);
    // A file made longer without writing holds no blocks there (a sparse NTFS file needs more).
    std::ofstream(onDisk(full), std::ios::binary | std::ios::trunc).close();
    stdfs::resize_file(onDisk(full), size);
    std::fstream out(onDisk(full), std::ios::binary | std::ios::in | std::ios::out);
    // The tail ends exactly at size: a size of 1048576 with tail "end" writes it at offset
    // 1048573.
    out.seekp(static_cast<std::streamoff>(size - tail.size()));
    out.write(tail.data(), static_cast<std::streamsize>(tail.size()));
    if (!out)
        throw std::runtime_error("cannot make sparse file " + full);
    return full;
}

bool TempTree::writeAt(const std::string &path, std::string_view content)
{
    // Unlike the tree's own makers, this creates no parent folders and reports failure as false
    // instead of throwing.
    std::ofstream out(onDisk(path), std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    return static_cast<bool>(out);
}

void TempTree::chmod(std::string_view relative, unsigned mode)
{
    // The mode replaces all permission bits. A folder set to 0 stays unreadable until the
    // destructor gives the owner's bits back.
    stdfs::permissions(onDisk(checked(relative)), static_cast<stdfs::perms>(mode));
}

void TempTree::remove(std::string_view relative)
{
    stdfs::remove_all(onDisk(checked(relative)));
}

std::string readFile(const std::string &path)
{
    std::ifstream in(onDisk(path), std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

} // namespace kw::test

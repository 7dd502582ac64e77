/*
 * Makes real file systems for tests by calling standard tools through the shell. The constructor
 * checks for root, the tools and FUSE, then makes a scratch folder that holds a sparse image and a
 * mount point. It formats the image and hands it to attachAndMount, which sets up a loop device
 * where the kind needs one and then mounts. Each failing step writes its reason into m_skipReason
 * and stops, so m_mounted stays false. The destructor unmounts, detaches the device and removes
 * the folder, in that order; FuseView does the same for a bindfs mount of an existing folder.
 */
#include "support/loop_volume.h"

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace kw::test
{
namespace
{

namespace stdfs = std::filesystem;

bool toolThere(const char *tool)
{
    // Uses the shell's command -v, whose exit status is 0 only when the tool is found on the
    // search path.
    return std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) == 0;
}

// What a command prints, its last line break taken off; empty when it failed.
std::string output(const std::string &command)
{
    // fgets keeps each line break, so "/dev/loop3\n" comes back as "/dev/loop3". A nonzero status
    // from pclose empties the text even when something was printed.
    std::string text;
    if (std::FILE *pipe = ::popen(command.c_str(), "r")) {
        std::array<char, 256> buffer {};
        while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr)
            text += buffer.data();
        if (::pclose(pipe) != 0)
            text.clear();
    }
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

std::string scratchFolder(const char *pattern)
{
    std::string folder = (stdfs::temp_directory_path() / pattern).string();
    // mkdtemp replaces the pattern's trailing XXXXXX in place, so the returned text names the
    // folder actually made.
    return ::mkdtemp(folder.data()) != nullptr ? folder : std::string();
}

struct KindTools {
    const char *mkfs; // formats image.img
    const char *mount; // mounts image (or the loop device) on the root; "%s" is the source
    // Whether the image is first attached to a loop device and the device is mounted, rather than
    // the image file itself.
    bool loopDevice;
};

KindTools toolsFor(LoopVolume::Kind kind)
{
    switch (kind) {
    case LoopVolume::Kind::Btrfs:
        return {"mkfs.btrfs", "mount -t btrfs", true};
    case LoopVolume::Kind::Xfs:
    case LoopVolume::Kind::XfsWithoutReflink:
        return {"mkfs.xfs", "mount -t xfs", true};
    case LoopVolume::Kind::Ext4:
        return {"mkfs.ext4", "mount -t ext4", true};
    case LoopVolume::Kind::Ntfs:
        return {"mkfs.ntfs", "ntfs-3g", true};
    case LoopVolume::Kind::Exfat:
        return {"mkfs.exfat", "mount.exfat-fuse", true};
    case LoopVolume::Kind::Fat:
        return {"mkfs.vfat", "fusefat", false};
    }
    // Reached only for a value outside the listed kinds. The shell command false exits nonzero, so
    // formatting fails and the volume stays unmounted.
    return {"false", "false", false};
}

} // namespace

LoopVolume::LoopVolume(Kind kind, const std::string &options) : m_kind(kind)
{
    if (::geteuid() != 0) {
        m_skipReason = "mounting a volume needs root";
        return;
    }
    const KindTools tools = toolsFor(kind);
    const std::string mountTool(tools.mount);
    // The mount tool is checked by its first word: "mount -t btrfs" gives "mount".
    for (const std::string &tool : {std::string(tools.mkfs), mountTool.substr(0, mountTool.find(' '))}) {
        if (!toolThere(tool.c_str())) {
            m_skipReason = tool + " is not installed (scripts/install-deps.sh installs it)";
            return;
        }
    }
    const bool xfs = kind == Kind::Xfs || kind == Kind::XfsWithoutReflink;
    const bool kernelDriver = kind == Kind::Btrfs || xfs || kind == Kind::Ext4;
    // The other kinds are mounted by FUSE programs, which need /dev/fuse.
    if (!kernelDriver && !stdfs::exists("/dev/fuse")) {
        m_skipReason = "no /dev/fuse: FUSE is not available here";
        return;
    }
    m_folder = scratchFolder("kw-loop-XXXXXX");
    if (m_folder.empty()) {
        m_skipReason = "no scratch folder";
        return;
    }
    ::chmod(m_folder.c_str(), 0755); // so that the user the mount is for reaches it
    const std::string image = m_folder + "/image.img";
    m_root = m_folder + "/mnt";
    stdfs::create_directory(m_root);
    // XFS wants 300 MiB at least; the image is sparse, so that costs what is written.
    const std::string size = xfs ? "320M" : kind == Kind::Btrfs ? "120M" : "16M";
    // Quiet or forced formatting options for each tool. The two XFS kinds differ only in whether
    // reflink is turned on.
    const std::string quiet = kind == Kind::Ntfs ? " -F -q -f"
        : kind == Kind::Btrfs                    ? " -q"
        : kind == Kind::Xfs                      ? " -q -m reflink=1"
        : kind == Kind::XfsWithoutReflink        ? " -q -m reflink=0"
        : kind == Kind::Ext4                     ? " -q -F"
                                                 : "";
    // truncate makes the sparse image, and && keeps the formatting tool from running when that
    // fails.
    if (!run("truncate -s " + size + " " + image + " && " + tools.mkfs + quiet + " " + image, "formatting"))
        return;
    const std::string fatOptions = kind == Kind::Fat ? std::string("rw+") : std::string();
    // Fat always gets rw+ first, joined to the caller's options by a comma: "uid=1" becomes
    // "rw+,uid=1".
    m_mounted = attachAndMount(image,
        options.empty()          ? fatOptions
            : fatOptions.empty() ? options
                                 : fatOptions + "," + options);
}

LoopVolume::LoopVolume(const LoopVolume &original, AfterPowerLoss) : m_kind(original.m_kind)
{
    // Only a mounted volume that went through a loop device has an image whose contents reached
    // the device.
    if (!original.mounted() || original.m_device.empty()) {
        m_skipReason = "only a mounted volume of a kernel driver can be copied";
        return;
    }
    m_folder = scratchFolder("kw-loop-XXXXXX");
    m_root = m_folder + "/mnt";
    stdfs::create_directory(m_root);
    // What the loop device has been given is what its image file holds: the disk's state.
    if (!run("cp --sparse=always " + original.m_folder + "/image.img " + m_folder + "/image.img", "copying"))
        return;
    m_mounted = attachAndMount(m_folder + "/image.img", {});
}

bool LoopVolume::attachAndMount(const std::string &image, const std::string &options)
{
    const KindTools tools = toolsFor(m_kind);
    std::string source = image;
    if (tools.loopDevice) {
        // losetup -f takes the first free loop device, and --show prints its name. m_device is set
        // before mounting, so the destructor detaches the device even when mounting fails.
        m_device = output("losetup -f --show " + image + " 2>/dev/null");
        if (m_device.empty()) {
            m_skipReason = "no loop device could be set up";
            return false;
        }
        source = m_device;
    }
    return run(
        std::string(tools.mount) + (options.empty() ? "" : " -o " + options) + " " + source + " " + m_root, "mounting");
}

bool LoopVolume::run(const std::string &command, const std::string &what)
{
    // The command's output is discarded. On failure the step's name and the full command become
    // the skip reason, e.g. "mounting failed: mount -t ext4 ...".
    if (std::system((command + " >/dev/null 2>&1").c_str()) == 0)
        return true;
    m_skipReason = what + " failed: " + command;
    return false;
}

LoopVolume::~LoopVolume()
{
    // A mount point that cannot be unmounted at once is detached lazily, so no mount is left
    // behind under the folder about to be removed.
    if (m_mounted)
        if (::umount2(m_root.c_str(), 0) != 0)
            ::umount2(m_root.c_str(), MNT_DETACH);
    // Detached once the FUSE driver lets go of it, if it still holds it now.
    if (!m_device.empty() && std::system(("losetup -d " + m_device + " >/dev/null 2>&1").c_str()) != 0)
        std::fprintf(stderr, "could not detach %s\n", m_device.c_str());
    if (!m_folder.empty()) {
        std::error_code ignored;
        // Errors go into ignored instead of being thrown; this removes the image file together
        // with the mount point.
        stdfs::remove_all(m_folder, ignored);
    }
}

FuseView::FuseView(const std::string &source)
{
    if (::geteuid() != 0 || !toolThere("bindfs") || !stdfs::exists("/dev/fuse")) {
        m_skipReason = "a FUSE view needs root, /dev/fuse and bindfs";
        return;
    }
    m_root = scratchFolder("kw-view-XXXXXX");
    // Mounted only when the scratch folder was made and bindfs exited with status 0.
    m_mounted = !m_root.empty() && std::system(("bindfs " + source + " " + m_root + " >/dev/null 2>&1").c_str()) == 0;
    if (!m_mounted)
        m_skipReason = "bindfs could not mount " + source;
}

FuseView::~FuseView()
{
    if (m_mounted)
        if (::umount2(m_root.c_str(), 0) != 0)
            ::umount2(m_root.c_str(), MNT_DETACH);
    if (!m_root.empty())
        ::rmdir(m_root.c_str());
}

} // namespace kw::test

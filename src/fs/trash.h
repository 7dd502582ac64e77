// The trash: marked duplicates are moved there, never deleted for good, so that the desktop's
// own trash shows them and can put them back.
#pragma once

#include "fs/entry.h"

#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace kw::fs
{

// A file moved to the trash, noted well enough to be put back later: the undo of a run.
struct TrashedFile {
    std::string from; // the path it was moved from
    std::string trashFolder; // the trash folder that holds it, with files/ and info/
    std::string name; // its name in files/; its record is that name and ".trashinfo" in info/
    FileIdentity identity; // as it was moved
};

// What a front end moves files to the trash with; tests put in one that refuses some files.
class Trash
{
public:
    virtual ~Trash() = default;
    // Moves the entry (a file the caller has checked) to the trash; an error leaves it in place,
    // except Failure::StrandedInTrash: then lastPlace() says where it lies.
    [[nodiscard]] virtual std::error_code moveToTrash(const Entry &entry) = 0;
    // Moves the file the last successful moveToTrash moved back where it was, replacing
    // nothing there; an error leaves it in the trash with its record, at lastPlace().
    [[nodiscard]] virtual std::error_code putBack() = 0;
    // Where the file last moved lies now, for a message; empty when not known.
    virtual std::string lastPlace() const = 0;
    // With Failure::StrandedInTrash from moveToTrash: why it could not be put back.
    virtual std::error_code strandedBecause() const { return {}; }
    // Makes ready for an entry that moveToTrash is to be asked for soon (it is still checked
    // then): its record written, and brought to the disk by commitPrepared() together with
    // the others prepared since, not one by one. A record not used by the end of the run is
    // removed.
    virtual void prepare(const Entry &entry) { (void)entry; }
    virtual void commitPrepared() { }
    // The file the last successful moveToTrash moved, for putting it back later; nothing where
    // this trash cannot put files back.
    virtual std::optional<TrashedFile> lastMoved() const { return std::nullopt; }
    // Puts a file moved earlier back where it came from, if it is still the file moved and
    // nothing took its place meanwhile (std::errc::file_exists); on failure it stays in the
    // trash with its record.
    [[nodiscard]] virtual std::error_code restore(const TrashedFile &file)
    {
        (void)file;
        return std::make_error_code(std::errc::operation_not_supported);
    }
    // Ends a run of moves: what was moved is written through to the disk, and what was
    // looked up for the run (trash folders, mounts) is forgotten.
    [[nodiscard]] virtual std::error_code finishRun() { return {}; }
};

// The freedesktop.org trash. A file on the volume of the home trash ($XDG_DATA_HOME/Trash,
// by default ~/.local/share/Trash) goes there; a file on another volume goes to that
// volume's $topdir/.Trash/$uid (when .Trash is a real folder with the sticky bit) or
// $topdir/.Trash-$uid, or stays where it is. The volume is the mount that really holds the
// file, whatever path text led there (below it, the highest folder of the file's own device:
// a btrfs subvolume is a volume of its own). Every trash folder must be ours, and no one else
// may write in it, except on a volume that keeps no permissions (FAT, exFAT and NTFS as
// desktops mount them show every entry as 0777 and ours): there $topdir/.Trash-$uid must be
// ours and a real folder. Files are renamed from the handle of their folder, never copied, and never
// over an entry already in the trash: a move across volumes that failed halfway would leave
// two copies or none, and a move over an entry would lose it. A file's .trashinfo is on the
// disk before the file moves; the trash folders are synced when a run ends. The trash folders
// and the mounts are looked up once a run.
class FreedesktopTrash final : public Trash
{
public:
    // `homeTrash`: the home trash folder; empty for the one the environment names.
    explicit FreedesktopTrash(std::string homeTrash = {});
    ~FreedesktopTrash() override;
    [[nodiscard]] std::error_code moveToTrash(const Entry &entry) override;
    [[nodiscard]] std::error_code putBack() override;
    std::string lastPlace() const override;
    std::error_code strandedBecause() const override { return m_strandedBecause; }
    void prepare(const Entry &entry) override;
    void commitPrepared() override;
    std::optional<TrashedFile> lastMoved() const override;
    [[nodiscard]] std::error_code restore(const TrashedFile &file) override;
    [[nodiscard]] std::error_code finishRun() override;

    const std::string &homeTrash() const { return m_homeTrash; }

    // The home trash the environment names: $XDG_DATA_HOME/Trash, else $HOME/.local/share/Trash.
    static std::string defaultHomeTrash();

    struct Move; // a file moved, and where from
    struct RunState; // what a run looked up
    struct Destination;

private:
    Destination destinationOf(const Entry &entry, bool skipHome);

    std::string m_homeTrash;
    std::unique_ptr<Move> m_last; // the last move, to put it back
    std::unique_ptr<RunState> m_run;
    std::error_code m_strandedBecause;
};

// For tests: while one is in place, putting a file back from the trash fails with EIO.
class ScopedPutBackFault
{
public:
    ScopedPutBackFault();
    ScopedPutBackFault(const ScopedPutBackFault &) = delete;
    ScopedPutBackFault &operator=(const ScopedPutBackFault &) = delete;
    ~ScopedPutBackFault();
};

// The trash of this desktop: the freedesktop.org trash here, the recycle bin on Windows.
std::unique_ptr<Trash> desktopTrash();

// Percent-encodes a path for a .trashinfo file (RFC 2396): letters, digits, "/" and the
// unreserved marks stay, every other byte becomes %XX.
std::string trashInfoPath(const std::string &path);

// The name a file gets in the trash: its own where that and its .trashinfo fit the file
// system's 255 bytes, else shortened (never inside a character), keeping the
// extension; `number` 2, 3, … goes before the extension when the name is taken.
std::string trashName(const std::string &name, int number);

} // namespace kw::fs

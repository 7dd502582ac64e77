/*
 * Provides the error category behind Failure codes. A single shared category object gives their
 * name and an English message for each failure. A Failure turned into std::error_code therefore
 * carries a readable text for logs and tests beside the errno values.
 */
#include "fs/failure.h"

#include <string>

namespace kw::fs
{
namespace
{

// The category's own messages are for logs and tests; what a user reads is made from the
// code by the texts of the front ends.
class FailureCategory final : public std::error_category
{
public:
    const char *name() const noexcept override { return "kopienwacht"; }
    // Maps the raw int stored in an error_code back to its Failure enumerator and returns a short
    // fixed text for it.
    std::string message(int value) const override
    {
        switch (static_cast<Failure>(value)) {
        case Failure::LineBreakInName:
            return "name holds a line break";
        case Failure::EndOfTextInName:
            return "name holds an end-of-text character";
        case Failure::KernelFileSystem:
            return "kernel file system";
        case Failure::ChangedDuringSearch:
            return "changed during the search";
        case Failure::NotARegularFile:
            return "not a regular file";
        case Failure::NotTheSearchedFile:
            return "not the file that was searched";
        case Failure::TopFolderChanged:
            return "top folder is not the one searched";
        case Failure::NoKeptCopy:
            return "no copy is kept";
        case Failure::KeptCopyDiffers:
            return "the kept copy differs";
        case Failure::SameEntryAsKeptCopy:
            return "the kept copy is the same file";
        case Failure::NoUsableTrash:
            return "no usable trash";
        case Failure::UnsafeTrash:
            return "unsafe trash folder";
        case Failure::ShortWrite:
            return "short write";
        case Failure::SameFileUnderOtherName:
            return "the kept copy is the same file under another name";
        case Failure::StrandedInTrash:
            return "could not be put back from the trash";
        case Failure::CannotShareBlocks:
            return "the file system cannot share blocks";
        case Failure::ContentsDiffer:
            return "the contents differ";
        case Failure::OtherVolume:
            return "the files lie on different volumes";
        case Failure::CannotExchangeNames:
            return "the file system cannot exchange two names";
        case Failure::OtherOwner:
            return "another owner";
        case Failure::OtherGroup:
            return "another group";
        case Failure::OtherPermissions:
            return "other permissions";
        case Failure::OtherAttributes:
            return "other extended attributes";
        case Failure::BeingWritten:
            return "being written by another program";
        case Failure::Cancelled:
            return "cancelled";
        case Failure::KeptCopyGone:
            return "the kept copy is gone";
        case Failure::BlockDevice:
            return "a block device";
        case Failure::SearchedFolder:
            return "a folder that was searched";
        case Failure::NotAFolder:
            return "not a folder";
        case Failure::HoldsOtherEntries:
            return "holds links, devices or another volume";
        case Failure::DamagedFile:
            return "damaged";
        case Failure::OtherVersion:
            return "written by another version";
        case Failure::NotPrivate:
            return "not private";
        }
        // Reached for any int that is not an enumerator, such as 0 or a value past NotPrivate,
        // since the switch has no default.
        return "unknown failure";
    }
};

} // namespace

// One instance serves the whole program: std::error_category objects compare by address, so every
// Failure code must refer to this same object for a test such as error == Failure::Cancelled to
// hold.
const std::error_category &failureCategory()
{
    // A function-local static, built on the first call; C++ makes that first initialisation
    // thread-safe.
    static const FailureCategory category;
    return category;
}

} // namespace kw::fs

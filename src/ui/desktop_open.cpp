/*
 * Opens a path with the desktop's default program, or with a replacement opener when one is
 * installed, and hands out the platform's trash.
 */
#include "ui/desktop_open.h"

#include "fs/descriptor_limits.h"
#include "fs/file_access.h"
#include "fs/trash.h"
#include "ui/qt_text.h"

#include <QDesktopServices>
#include <QUrl>

namespace kw::ui
{
namespace
{

// A function-local static, so it stays empty until setDesktopOpener sets it.
std::function<bool(const std::string &)> &opener()
{
    static std::function<bool(const std::string &)> instance;
    return instance;
}

} // namespace

void setDesktopOpener(std::function<bool(const std::string &path)> newOpener)
{
    opener() = std::move(newOpener);
}

bool openWithDesktop(const std::string &path)
{
    // An installed opener takes over completely, and the descriptor limit below is not applied to
    // it.
    if (opener())
        return opener()(path);
    const fs::ScopedOrdinaryFileLimit ordinary; // for the program that opens it
    return QDesktopServices::openUrl(QUrl::fromLocalFile(displayPath(path)));
}

std::unique_ptr<fs::Trash> platformTrash()
{
    return fs::desktopTrash();
}

} // namespace kw::ui

// The result window's details view: the list's lines with the mark, size and modification
// date of each file beside its path.
#include "ui/result_window.h"

#include "fs/path_facts.h"
#include "search/texts.h"
#include "ui/details_view.h"
#include "ui/qt_text.h"

#include <QAction>
#include <QDateTime>
#include <QListWidget>
#include <QLocale>

namespace kw::ui
{
namespace
{

// Size and time of a listed file: as the search compared it, or as the file system says now.
std::optional<fs::FileStamp> stampOf(const std::string &path, const search::SearchRecords *records)
{
    if (records != nullptr)
        if (const search::FoundFile *found = records->find(path))
            return found->stamp;
    const std::optional<fs::RegularFileFacts> now = fs::regularFileFacts(path, results::folderOfLine(path));
    return now ? std::optional<fs::FileStamp>(now->stamp) : std::nullopt;
}

} // namespace

bool TSuchergebnis::detailsShown() const
{
    return Details1->isChecked();
}

void TSuchergebnis::setDetailsShown(bool shown)
{
    Details1->setChecked(shown);
    m_detailsHeader->setVisible(shown);
    ListBox1->setItemDelegate(shown ? m_detailsDelegate : m_plainDelegate);
    // The columns fit the window; the plain list scrolls sideways instead.
    ListBox1->setHorizontalScrollBarPolicy(shown ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    if (shown)
        fillDetails();
    ListBox1->viewport()->update();
}

void TSuchergebnis::Details1Click()
{
    setDetailsShown(Details1->isChecked());
}

void TSuchergebnis::fillDetails()
{
    const QLocale locale = QLocale::system();
    const search::SearchRecords *records = m_records.get();
    for (int row = 0; row < ListBox1->count() && static_cast<std::size_t>(row) < m_lines.size(); ++row) {
        const std::string &line = m_lines[static_cast<std::size_t>(row)];
        if (line.empty())
            continue;
        QListWidgetItem *item = ListBox1->item(row);
        const std::optional<fs::FileStamp> stamp = stampOf(line, records);
        if (!stamp) {
            item->setData(kSizeRole, QString());
            item->setData(kModifiedRole, QString::fromUtf8("—"));
            continue;
        }
        item->setData(kSizeRole, qs(search::sizeText(stamp->size)));
        const QDateTime modified = QDateTime::fromMSecsSinceEpoch(stamp->modified / 1000000);
        item->setData(kModifiedRole, locale.toString(modified, QLocale::ShortFormat));
    }
}

} // namespace kw::ui

#include "ui/qt_settings_store.h"

#include "ui/qt_text.h"

#include <QFile>

namespace kw::ui
{

QtSettingsStore::QtSettingsStore()
    : m_settings(
        QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Ostwerk"), QStringLiteral("Kopienwacht"))
{
}

namespace
{

// The text after "name=" on the line of `name` in the INI file's general part, as it was
// written there; nothing where there is no such line.
std::optional<QString> lineOf(const QString &fileName, const QString &name)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    bool general = true;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('[')))
            general = line == QStringLiteral("[General]");
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (general && equals > 0 && line.left(equals).trimmed() == name)
            return line.mid(equals + 1).trimmed();
    }
    return std::nullopt;
}

} // namespace

// A store that cannot be read reads as empty; what cannot be written is dropped. Either way
// the program goes on.
std::optional<std::string> QtSettingsStore::read(const std::string &name) const
{
    const QString key = qs(name);
    if (!m_settings.contains(key))
        return std::nullopt;
    const QVariant value = m_settings.value(key);
    // A value written into the file by hand without quotes: the INI format takes ";" for the
    // start of a comment and "," for a list, and would cut "node_modules;*.tmp" or lose
    // "/a,b" without a word. QSettings itself writes such values in quotes.
    if (m_settings.format() == QSettings::NativeFormat || m_settings.format() == QSettings::IniFormat) {
        const std::optional<QString> written = lineOf(m_settings.fileName(), key);
        if (written && !written->startsWith(QLatin1Char('"'))
            && ((written->contains(QLatin1Char(';'))
                    && written->section(QLatin1Char(';'), 0, 0).trimmed() == value.toString())
                || value.typeId() == QMetaType::QStringList))
            return utf8(*written);
    }
    return utf8(value.toString());
}

void QtSettingsStore::write(const std::string &name, const std::string &value)
{
    m_settings.setValue(qs(name), qs(value));
}

void QtSettingsStore::remove(const std::string &name)
{
    m_settings.remove(qs(name));
}

} // namespace kw::ui

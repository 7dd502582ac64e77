/*
 * Shows the search options as editable widgets: size limits as digits plus unit, four flags, and a
 * list of name patterns to leave out. Entries are checked only in entered(), which both the
 * overridden accept() and askSearchOptions call; accept() keeps the dialog open while entered()
 * reports a problem. askSearchOptions either runs the dialog modally or hands it to a test
 * interceptor, then reads the options once more from entered(). The interceptor lives in a
 * function-local static that setSearchOptionsInterceptor replaces.
 */
#include "ui/search_options_dialog.h"

#include "shell/help_topics.h"
#include "ui/help_window.h"
#include "ui/message_box.h"
#include "ui/qt_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace kw::ui
{
namespace
{

SearchOptionsInterceptor &interceptor()
{
    // Empty until a test sets one; askSearchOptions then runs the dialog itself.
    static SearchOptionsInterceptor instance;
    return instance;
}

QComboBox *unitBox(QWidget *parent)
{
    auto *box = new QComboBox(parent);
    // The item position is the unit index handed to shell::sizeInUnit and shell::sizeFromText, so
    // the order B, KiB, MiB, GiB is that index.
    box->addItems({QStringLiteral("B"), QStringLiteral("KiB"), QStringLiteral("MiB"), QStringLiteral("GiB")});
    return box;
}

void showSize(const std::optional<std::uint64_t> &bytes, QLineEdit *digits, QComboBox *unit)
{
    // No limit leaves the digits empty and presets KiB.
    if (!bytes) {
        unit->setCurrentIndex(1);
        return;
    }
    // sizeInUnit picks the digits and the unit index they are shown in.
    const shell::SizeInUnit shown = shell::sizeInUnit(*bytes);
    digits->setText(qs(shown.digits));
    unit->setCurrentIndex(shown.unit);
}

// The size entered: nothing for an empty box, an error for what is no size.
bool readSize(const QLineEdit *digits, const QComboBox *unit, std::optional<std::uint64_t> &bytes)
{
    const QString text = digits->text().trimmed();
    // Reset first, so an empty box gives no limit whatever bytes held before.
    bytes.reset();
    if (text.isEmpty())
        return true;
    // Text that sizeFromText cannot read leaves bytes empty, and the false return is what
    // entered() turns into its message.
    bytes = shell::sizeFromText(utf8(text), unit->currentIndex());
    return bytes.has_value();
}

} // namespace

SearchOptionsDialog::SearchOptionsDialog(QWidget *parent, const shell::SearchOptions &options) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Suchoptionen"));
    auto *layout = new QVBoxLayout(this);

    auto *sizes = new QGroupBox(QString::fromUtf8("Dateigröße (leer: keine Grenze)"), this);
    auto *sizeForm = new QFormLayout(sizes);
    // The lambda writes the new widgets into the member pointers passed by reference, so one call
    // builds a whole row.
    const auto sizeRow = [&](const QString &label, QLineEdit *&digits, QComboBox *&unit) {
        auto *row = new QHBoxLayout;
        digits = new QLineEdit(sizes);
        unit = unitBox(sizes);
        row->addWidget(digits, 1);
        row->addWidget(unit);
        auto *caption = new QLabel(label, sizes);
        // The buddy makes the label's mnemonic, e.g. Alt+M, move focus to the digits.
        caption->setBuddy(digits);
        sizeForm->addRow(caption, row);
    };
    sizeRow(QString::fromUtf8("&Mindestens"), minSize, minUnit);
    sizeRow(QString::fromUtf8("Höch&stens"), maxSize, maxUnit);
    // A screen reader would call them by their first item, "KiB".
    minUnit->setAccessibleName(QString::fromUtf8("Einheit der Mindestgröße"));
    maxUnit->setAccessibleName(QString::fromUtf8("Einheit der Höchstgröße"));
    layout->addWidget(sizes);

    emptyFiles = new QCheckBox(QStringLiteral("&Leere Dateien einbeziehen"), this);
    oneLink = new QCheckBox(QStringLiteral("Von harten Links nur einen &Pfad zeigen"), this);
    hidden = new QCheckBox(QStringLiteral("&Versteckte Dateien einbeziehen"), this);
    hidden->setToolTip(QString::fromUtf8("Auch Dateien und Ordner, deren Name mit \".\" beginnt"));
    layout->addWidget(emptyFiles);
    layout->addWidget(oneLink);
    layout->addWidget(hidden);
    useCache = new QCheckBox(QString::fromUtf8("E&rgebnisse früherer Suchen nutzen"), this);
    useCache->setToolTip(QString::fromUtf8(
        "Dateien, die seit einer früheren Suche unverändert sind (gleiche Größe, Änderungs- und Statuszeit), "
        "werden nicht noch einmal gelesen; was gelöscht oder verknüpft wird, vergleicht Kopienwacht trotzdem "
        "unmittelbar vorher Byte für Byte"));
    layout->addWidget(useCache);

    auto *names = new QGroupBox(QStringLiteral("Auslassen (Ordner werden nicht betreten, Dateien übergangen)"), this);
    auto *nameLayout = new QVBoxLayout(names);
    excluded = new QListWidget(names);
    excluded->setAccessibleName(QStringLiteral("Ausgelassene Namen"));
    nameLayout->addWidget(excluded);
    auto *entry = new QHBoxLayout;
    newPattern = new QLineEdit(names);
    auto *patternLabel = new QLabel(QStringLiteral("&Name:"), names);
    patternLabel->setBuddy(newPattern);
    entry->addWidget(patternLabel);
    newPattern->setPlaceholderText(QString::fromUtf8("z. B. node_modules oder *.tmp"));
    add = new QPushButton(QString::fromUtf8("&Hinzufügen"), names);
    remove = new QPushButton(QStringLiteral("&Entfernen"), names);
    entry->addWidget(newPattern, 1);
    entry->addWidget(add);
    entry->addWidget(remove);
    nameLayout->addLayout(entry);
    layout->addWidget(names);

    auto *buttons
        = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    ok = buttons->button(QDialogButtonBox::Ok);
    ok->setText(QStringLiteral("&OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Abbrechen"));
    buttons->button(QDialogButtonBox::Help)->setText(QStringLiteral("Hil&fe"));
    layout->addWidget(buttons);
    // Accepting goes through the overridden accept(), which checks the entries first; cancelling
    // closes at once.
    connect(buttons, &QDialogButtonBox::accepted, this, &SearchOptionsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The Help button and F1 both open the same help topic.
    connect(buttons, &QDialogButtonBox::helpRequested, this, [] { openHelp(shell::HelpContext::SearchOptions); });
    auto *help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, [] { openHelp(shell::HelpContext::SearchOptions); });
    connect(add, &QPushButton::clicked, this, &SearchOptionsDialog::addPattern);
    connect(newPattern, &QLineEdit::returnPressed, this, &SearchOptionsDialog::addPattern);
    // Removes the selected pattern; with none selected, the deleted pointer is null and nothing
    // changes.
    connect(remove, &QPushButton::clicked, this, [this] { delete excluded->currentItem(); });

    // Filled only after every widget exists, since showSize and the loop below write into them.
    showSize(options.minSize, minSize, minUnit);
    showSize(options.maxSize, maxSize, maxUnit);
    emptyFiles->setChecked(options.emptyFiles);
    oneLink->setChecked(options.oneLink);
    hidden->setChecked(options.hidden);
    useCache->setChecked(options.useCache);
    for (const std::string &pattern : options.excluded)
        excluded->addItem(qs(pattern));
    setMinimumWidth(440);
}

void SearchOptionsDialog::addPattern()
{
    // ";" separates patterns, in the filter and where they are stored: each part is one.
    for (const QString &part : newPattern->text().split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString pattern = part.trimmed();
        // Each part is trimmed, and empty or already listed parts are dropped: " *.tmp;
        // ;node_modules" adds "*.tmp" and "node_modules", the " " part surviving SkipEmptyParts
        // but trimming to nothing.
        if (!pattern.isEmpty() && excluded->findItems(pattern, Qt::MatchExactly).isEmpty())
            excluded->addItem(pattern);
    }
    // Cleared even when nothing was added, e.g. a pattern already in the list.
    newPattern->clear();
}

// Reads the minimum, then the maximum, then compares them; the first problem found returns at once
// with options left empty.
SearchOptionsDialog::Entered SearchOptionsDialog::entered() const
{
    Entered result;
    shell::SearchOptions options;
    if (!readSize(minSize, minUnit, options.minSize)) {
        result.problem = QString::fromUtf8("Die Mindestgröße „%1“ ist keine ganze Zahl.").arg(minSize->text());
        return result;
    }
    if (!readSize(maxSize, maxUnit, options.maxSize)) {
        result.problem = QString::fromUtf8("Die Höchstgröße „%1“ ist keine ganze Zahl.").arg(maxSize->text());
        return result;
    }
    // Checked only when both limits are set: a minimum of 2 MiB with a maximum of 1 MiB is
    // refused, while either alone passes.
    if (options.minSize && options.maxSize && *options.minSize > *options.maxSize) {
        result.problem = QString::fromUtf8("Die Mindestgröße ist größer als die Höchstgröße: keine Datei würde "
                                           "gefunden.");
        return result;
    }
    options.emptyFiles = emptyFiles->isChecked();
    options.oneLink = oneLink->isChecked();
    options.hidden = hidden->isChecked();
    options.useCache = useCache->isChecked();
    // Patterns are passed on in list order, as added.
    for (int i = 0; i < excluded->count(); ++i)
        options.excluded.push_back(utf8(excluded->item(i)->text()));
    result.options = std::move(options);
    return result;
}

void SearchOptionsDialog::accept()
{
    const Entered now = entered();
    // Empty options mean entered() set a problem; the dialog stays open so the user can correct
    // it.
    if (!now.options) {
        showMessage(this, MessageKind::Error, now.problem);
        return;
    }
    QDialog::accept();
}

std::optional<shell::SearchOptions> askSearchOptions(QWidget *parent, const shell::SearchOptions &options)
{
    SearchOptionsDialog dialog(parent, options);
    // With an interceptor set, it alone decides acceptance without exec(), and accept() is not
    // run.
    const bool accepted = interceptor() ? interceptor()(dialog) : dialog.exec() == QDialog::Accepted;
    if (!accepted)
        return std::nullopt;
    // Read again from entered(), so entries that fail its checks give nothing even when the dialog
    // was accepted.
    return dialog.entered().options;
}

void setSearchOptionsInterceptor(SearchOptionsInterceptor newInterceptor)
{
    // Passing an empty function makes askSearchOptions show the dialog to the user again.
    interceptor() = std::move(newInterceptor);
}

} // namespace kw::ui

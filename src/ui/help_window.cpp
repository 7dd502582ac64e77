/*
 * Keeps a single help window, created on first request and held by a QPointer. If that window is
 * ever destroyed, the pointer turns null and the next request builds a new one. Pages are loaded
 * into a QTextBrowser from a help folder derived from the application directory. openHelpTopic and
 * openHelp differ only in how the page's file name is looked up; both create the window if needed,
 * load the page and bring it to the front. helpWindow returns null while no window exists.
 */
#include "ui/help_window.h"

#include "ui/context_menu_key.h"
#include "ui/program_icon.h"
#include "ui/qt_text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace kw::ui
{
namespace
{

QPointer<THilfe> &instance()
{
    static QPointer<THilfe> window;
    return window;
}

QString helpFolder()
{
    return qs(shell::helpFolder(utf8(QCoreApplication::applicationDirPath())));
}

THilfe &ensureWindow()
{
    if (instance().isNull())
        instance() = new THilfe;
    return *instance();
}

} // namespace

THilfe::THilfe(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Hilfe"));
    setWindowTitle(QStringLiteral("Kopienwacht - Hilfe"));
    setWindowIcon(programIcon());
    // Closing the help window alone never quits the program, even when it is the last window open.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(640, 520);
    m_browser = new QTextBrowser(this);
    m_browser->setOpenExternalLinks(true);
    // Relative links in the pages resolve against the help folder.
    m_browser->setSearchPaths({helpFolder()});
    addContextMenuKey(this); // the text's own menu (copy, select all) by Shift+F10 too
    auto *contents = new QPushButton(QStringLiteral("&Inhalt"), this);
    auto *back = new QPushButton(QString::fromUtf8("&Zurück"), this);
    connect(contents, &QPushButton::clicked, this,
        [this] { showPage(qs(shell::helpPageForTopic(shell::kHelpIndexTopic))); });
    connect(back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    // Starts disabled; backwardAvailable enables it once a link has been followed.
    back->setEnabled(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(contents);
    buttons->addWidget(back);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_browser);
}

void THilfe::showPage(const QString &file)
{
    // file is a name relative to the help folder; currentPage gives back only the file name.
    m_browser->setSource(QUrl::fromLocalFile(QDir(helpFolder()).filePath(file)));
}

QString THilfe::currentPage() const
{
    return QFileInfo(m_browser->source().toLocalFile()).fileName();
}

THilfe *helpWindow()
{
    return instance().data();
}

void openHelpTopic(std::string_view topic)
{
    THilfe &window = ensureWindow();
    window.showPage(qs(shell::helpPageForTopic(topic)));
    window.show();
    window.raise();
    window.activateWindow();
}

void openHelp(shell::HelpContext context)
{
    THilfe &window = ensureWindow();
    window.showPage(qs(shell::helpPageForContext(context)));
    window.show();
    window.raise();
    window.activateWindow();
}

} // namespace kw::ui

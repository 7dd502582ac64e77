/*
 * Builds the dialog that asks whether marked duplicates become shared blocks (reflinks) or hard
 * links. It works from the counts in LinkChoiceFacts: files, freed bytes, whether sharing is
 * possible, files hard links would skip, and a note. Toggling the radio buttons calls showMeaning,
 * which rewrites the explanation and shows the skipped-files warning only for hard links.
 * askLinkKind runs the dialog modally. When a test interceptor is installed, it passes the built
 * dialog to the interceptor instead and returns its answer without showing anything.
 */
#include "ui/link_dialog.h"

#include "search/texts.h"
#include "shell/help_topics.h"
#include "ui/help_window.h"
#include "ui/qt_text.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace kw::ui
{
namespace
{

// Empty until setLinkChoiceInterceptor installs one, and kept for the program's whole run.
LinkChoiceInterceptor &interceptor()
{
    static LinkChoiceInterceptor instance;
    return instance;
}

QLabel *wrapped(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

} // namespace

LinkDialog::LinkDialog(QWidget *parent, const LinkChoiceFacts &facts)
    : QDialog(parent), m_otherMetadata(facts.otherMetadata)
{
    setWindowTitle(QString::fromUtf8("Durch Verknüpfung ersetzen"));
    auto *layout = new QVBoxLayout(this);
    // Singular and plural are separate texts. With files 1 the first is used; otherwise %1 takes
    // the count, for example 3.
    layout->addWidget(wrapped(facts.files == 1
            ? QString::fromUtf8("Die markierte Datei wird durch eine Verknüpfung auf die erste nicht markierte "
                                "Datei ihres Blocks ersetzt. Ihr Pfad bleibt.")
            : QString::fromUtf8("Die %1 markierten Dateien werden durch Verknüpfungen auf die erste nicht markierte "
                                "Datei ihres Blocks ersetzt. Alle Pfade bleiben.")
                  .arg(facts.files),
        this));
    sharedBlocks = new QRadioButton(QString::fromUtf8("&Blöcke teilen (Reflink)"), this);
    hardLink = new QRadioButton(QString::fromUtf8("&Harte Verknüpfung"), this);
    unavailable = wrapped(QString::fromUtf8("Nicht möglich: dieses Dateisystem kann keine Blöcke teilen (das können "
                                            "Btrfs, XFS mit reflink, bcachefs und OCFS2)."),
        this);
    meaning = wrapped({}, this);
    // A count of 0 also takes the plural text, but showMeaning keeps the label hidden then.
    leftOut = wrapped(facts.otherMetadata == 1
            ? QString::fromUtf8("Eine markierte Datei gehört einem anderen Benutzer oder einer anderen Gruppe oder "
                                "hat andere Rechte oder Attribute als die Datei, die bleibt: harte Verknüpfungen "
                                "lassen sie aus.")
            : QString::fromUtf8("%1 markierte Dateien gehören einem anderen Benutzer oder einer anderen Gruppe oder "
                                "haben andere Rechte oder Attribute als die Datei, die bleibt: harte Verknüpfungen "
                                "lassen sie aus.")
                  .arg(facts.otherMetadata),
        this);
    space = wrapped(QString::fromUtf8("Frei werden etwa %1.").arg(qs(search::sizeText(facts.freedBytes))), this);
    layout->addWidget(sharedBlocks);
    layout->addWidget(unavailable);
    layout->addWidget(hardLink);
    layout->addSpacing(8);
    note = wrapped(facts.note, this);
    note->setVisible(!facts.note.isEmpty());
    layout->addWidget(meaning);
    layout->addWidget(leftOut);
    layout->addWidget(space);
    layout->addWidget(note);
    // Without block sharing, the reflink button is disabled, the reason is shown and hard link is
    // preselected. With sharing, reflink is preselected.
    sharedBlocks->setEnabled(facts.mayShareBlocks);
    unavailable->setVisible(!facts.mayShareBlocks);
    (facts.mayShareBlocks ? sharedBlocks : hardLink)->setChecked(true);
    auto *buttons
        = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Abbrechen"));
    buttons->button(QDialogButtonBox::Help)->setText(QStringLiteral("Hil&fe"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The Help button and F1 both open the links page.
    connect(buttons, &QDialogButtonBox::helpRequested, this, [] { openHelp(shell::HelpContext::Links); });
    auto *help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, [] { openHelp(shell::HelpContext::Links); });
    // The two radio buttons share a parent and exclude each other, so watching one of them catches
    // every change of choice.
    connect(sharedBlocks, &QRadioButton::toggled, this, &LinkDialog::showMeaning);
    // Called once, so the texts match the preselected button before the dialog is first shown.
    showMeaning();
    setMinimumWidth(420);
}

results::LinkKind LinkDialog::choice() const
{
    return sharedBlocks->isChecked() ? results::LinkKind::SharedBlocks : results::LinkKind::HardLink;
}

void LinkDialog::showMeaning()
{
    // Hidden when no file would be skipped (otherMetadata 0) or when shared blocks are chosen.
    leftOut->setVisible(m_otherMetadata > 0 && choice() == results::LinkKind::HardLink);
    meaning->setText(choice() == results::LinkKind::SharedBlocks
            ? QString::fromUtf8("Jeder Pfad bleibt eine Datei für sich, mit Besitzer, Rechten und Zeiten; nur ihr "
                                "Inhalt liegt einmal auf dem Datenträger. Der Kernel vergleicht vorher jedes Byte. "
                                "Ändert man später eine Kopie, bleiben die anderen, wie sie sind.")
            : QString::fromUtf8("Die Pfade werden eine einzige Datei: eine Änderung über einen Pfad zeigt sich in "
                                "allen, und Besitzer, Rechte und Zeiten des Duplikats werden die der behaltenen "
                                "Datei. Nur auf demselben Datenträger."));
}

std::optional<results::LinkKind> askLinkKind(QWidget *parent, const LinkChoiceFacts &facts)
{
    // Built even when intercepted, so the interceptor sees the same labels and preselection the
    // user would.
    LinkDialog dialog(parent, facts);
    if (interceptor())
        return interceptor()(dialog);
    // Cancel, Escape or closing the window all give nullopt.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.choice();
}

void setLinkChoiceInterceptor(LinkChoiceInterceptor newInterceptor)
{
    interceptor() = std::move(newInterceptor);
}

} // namespace kw::ui

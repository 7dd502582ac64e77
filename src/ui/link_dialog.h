// The choice of link before marked duplicates are replaced: shared blocks or hard links,
// what each means, and how much space it frees.
#pragma once

#include "results/link_run.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <optional>

class QLabel;
class QRadioButton;

namespace kw::ui
{

struct LinkChoiceFacts {
    std::size_t files = 0; // marked files to replace
    std::uint64_t freedBytes = 0;
    bool mayShareBlocks = false; // a marked file's volume can share blocks
    std::size_t otherMetadata = 0; // marked files a hard link leaves out (other owner, rights …)
    QString note; // what was searched, marked files outside the start folder, files that stay
};

class LinkDialog : public QDialog
{
    Q_OBJECT
public:
    LinkDialog(QWidget *parent, const LinkChoiceFacts &facts);
    results::LinkKind choice() const;

    QRadioButton *sharedBlocks;
    QRadioButton *hardLink;
    QLabel *meaning; // what the chosen kind does to the files
    QLabel *space;
    QLabel *unavailable; // why blocks cannot be shared, where they cannot
    QLabel *leftOut; // with hard links: how many files are left out, and why
    QLabel *note; // as under the deletion question

private:
    void showMeaning();
    std::size_t m_otherMetadata = 0;
};

// Shows the dialog; the kind chosen, or nothing when the user cancelled.
std::optional<results::LinkKind> askLinkKind(QWidget *parent, const LinkChoiceFacts &facts);

// For tests: answers in place of the user, given the dialog as it would be shown.
using LinkChoiceInterceptor = std::function<std::optional<results::LinkKind>(LinkDialog &dialog)>;
void setLinkChoiceInterceptor(LinkChoiceInterceptor interceptor);

} // namespace kw::ui

/*
 * Builds two settings widgets on top of one UpdateChecker: the full update pane and a small one
 * holding just the start-up switch. The controls write straight to the checker, and its change
 * signals bring the new state back, so both widgets show the same settings without keeping copies.
 * The pane's constructor creates the controls and connects them, then calls refresh(), which later
 * runs again on the checker's signals. The checker is held by reference and has to outlive the
 * widgets.
 */
#include "ui/updates/update_settings.h"

#include "model/brand.h"
#include "scanner/scanner.h"
#include "ui/common/brand_actions.h"
#include "ui/common/plain_text.h"
#include "ui/common/theme.h"
#include "updates/update_checker.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A switch bound both ways to the checker's start-up setting.
QCheckBox* startupSwitch(UpdateChecker& updates, const QString& title, QWidget* parent)
{
    auto* toggle = new QCheckBox(parent);
    PlainText::setText(toggle, title);
    // Set before toggled is connected, so showing the stored value does not write it back.
    toggle->setChecked(updates.checkAtStartup());
    QObject::connect(toggle, &QCheckBox::toggled, parent, [&updates](bool on) {
        // When the checker changes the box through the connection below, toggled fires as well;
        // the values are equal by then and the write is skipped, which ends the loop.
        if (updates.checkAtStartup() != on)
            updates.setCheckAtStartup(on);
    });
    // The box is the context object, so the connection goes away with it and the checker cannot
    // call into a deleted box.
    QObject::connect(&updates, &UpdateChecker::checkAtStartupChanged, toggle,
                     [toggle, &updates] { toggle->setChecked(updates.checkAtStartup()); });
    return toggle;
}

// Makes a small secondary text that wraps. The text may be empty at first, as for the labels that
// are filled in later.
PlainLabel* caption(const QString& text, Theme::TextStyle style, QWidget* parent)
{
    auto* label = new PlainLabel(text, parent);
    label->setWordWrap(true);
    Theme::setTextStyle(label, style);
    Theme::setTextColor(label, Theme::Color::secondaryText);
    return label;
}

} // namespace

UpdateSettings::UpdateSettings(UpdateChecker& updates, QWidget* parent) : QWidget(parent), updates_(updates)
{
    setObjectName(QStringLiteral("updateSettings"));
    auto* layout = new QVBoxLayout(this);

    // First section: this version, its maker and the check.
    auto* about = new QGroupBox(this);
    auto* aboutLayout = new QVBoxLayout(about);
    auto* facts = new QFormLayout;
    // Version 2.1 with build 40 reads "2.1 (build 40)". Both values go in with a single arg()
    // call, so a percent sign in the first is not taken for a placeholder.
    facts->addRow(
        new PlainLabel(QStringLiteral("This version"), about),
        new PlainLabel(QStringLiteral("%1 (build %2)").arg(updates.currentVersion(), Brand::build()), about));
    auto* maker = new QHBoxLayout;
    maker->setSpacing(Theme::points(6));
    maker->addWidget(new PlainLabel(Brand::companyLine(), about));
    auto* site = new QPushButton(about);
    site->setObjectName(QStringLiteral("websiteLink"));
    PlainText::setText(site, Brand::websiteText());
    // Flat, with a hand cursor and the accent colour, it looks like a link but remains a button
    // that the keyboard can press.
    site->setFlat(true);
    site->setCursor(Qt::PointingHandCursor);
    Theme::setTextColor(site, Theme::Color::accent);
    maker->addWidget(site);
    maker->addStretch();
    facts->addRow(new PlainLabel(QStringLiteral("Made by"), about), maker);
    aboutLayout->addLayout(facts);
    // Said here when nothing on the desktop opens the page.
    auto* unopened = caption(QString(), Theme::TextStyle::caption, about);
    unopened->setObjectName(QStringLiteral("unopenedLink"));
    unopened->hide();
    aboutLayout->addWidget(unopened);
    // The page is opened first, and the outcome is handed on with the label that is to show it.
    // The label is also the context, so a click after its deletion does nothing.
    connect(site, &QPushButton::clicked, unopened,
            [unopened] { BrandActions::showUnopened(unopened, BrandActions::openWebsite()); });

    atStartup_ = startupSwitch(updates, QStringLiteral("Check for updates when the app starts"), about);
    atStartup_->setObjectName(QStringLiteral("checkAtStartup"));
    aboutLayout->addWidget(atStartup_);

    auto* checkRow = new QHBoxLayout;
    // Created without a text: refresh() supplies it, as it changes while a check is running.
    checkNow_ = new QPushButton(about);
    checkNow_->setObjectName(QStringLiteral("checkNow"));
    // Nothing in the pane is changed here. The progress bar and the result follow from the
    // checker's signals.
    connect(checkNow_, &QPushButton::clicked, this, [this] { updates_.checkNow(); });
    checkRow->addWidget(checkNow_, 0, Qt::AlignVCenter);
    progress_ = new QProgressBar(about);
    progress_->setRange(0, 0); // indeterminate
    progress_->setTextVisible(false);
    progress_->setMaximumWidth(Theme::points(60));
    progress_->setMaximumHeight(Theme::points(10));
    checkRow->addWidget(progress_, 0, Qt::AlignVCenter);
    checkRow->addStretch();
    lastChecked_ = caption(QString(), Theme::TextStyle::caption, about);
    lastChecked_->setObjectName(QStringLiteral("lastChecked"));
    // Turns off the wrapping that caption() sets, so the time stays on one line beside the button.
    lastChecked_->setWordWrap(false);
    checkRow->addWidget(lastChecked_, 0, Qt::AlignVCenter);
    aboutLayout->addLayout(checkRow);

    lastResult_ = caption(QString(), Theme::TextStyle::callout, about);
    lastResult_->setObjectName(QStringLiteral("lastResult"));
    aboutLayout->addWidget(lastResult_);
    layout->addWidget(about);

    // Second section: where to look.
    auto* where = new QGroupBox(QStringLiteral("Where to look for updates"), this);
    auto* whereLayout = new QVBoxLayout(where);
    auto* field = new QFormLayout;
    address_ = new QLineEdit(where);
    address_->setObjectName(QStringLiteral("updateAddress"));
    // Appears only while the field is empty, so the official address can still be read after the
    // text is cleared.
    address_->setPlaceholderText(UpdateChecker::officialAddress());
    address_->setText(updates.address());
    // Every keystroke is stored; a change made elsewhere is the only thing written back into the field.
    connect(address_, &QLineEdit::textEdited, this,
            [this](const QString& text) { updates_.setAddress(text); });
    connect(&updates, &UpdateChecker::addressChanged, this, [this] {
        // Typing stores the text and so may bring this signal back at once. The field already
        // holds that text then, and setting it again would throw the cursor to the end in the
        // middle of typing.
        if (address_->text() != updates_.address())
            address_->setText(updates_.address());
    });
    field->addRow(new PlainLabel(QStringLiteral("Folder or web address:"), where), address_);
    whereLayout->addLayout(field);

    auto* buttons = new QHBoxLayout;
    auto* choose = new QPushButton(QStringLiteral("Choose Folder…"), where);
    choose->setObjectName(QStringLiteral("chooseFolder"));
    connect(choose, &QPushButton::clicked, this, [this] { updates_.chooseLocation(); });
    buttons->addWidget(choose, 0, Qt::AlignVCenter);
    useOfficial_ = new QPushButton(where);
    useOfficial_->setObjectName(QStringLiteral("useOfficialAddress"));
    PlainText::setText(useOfficial_, QStringLiteral("Use ") + UpdateChecker::officialHost());
    // Writes to the checker only; the field picks up the new address through addressChanged, like
    // any change made elsewhere.
    connect(useOfficial_, &QPushButton::clicked, this,
            [this] { updates_.setAddress(UpdateChecker::officialAddress()); });
    buttons->addWidget(useOfficial_, 0, Qt::AlignVCenter);
    buttons->addStretch();
    whereLayout->addLayout(buttons);
    // The app name fills both places marked %1, the host the one marked %2.
    whereLayout->addWidget(caption(
        QStringLiteral(
            "%1 checks %2 for a newer version. You don’t need to change this. When a newer version is "
            "available, “Get the Update” opens the %1 page, where the new version can be downloaded.")
            .arg(Brand::appName(), UpdateChecker::officialHost()),
        Theme::TextStyle::caption, where));
    layout->addWidget(where);
    layout->addStretch();

    // The four signals have the same signature, which is what lets their pointers share one list.
    // An address change thus has two receivers: the field's own handler above and refresh(), which
    // updates the button for the official address. The start-up switch is absent because it
    // follows its own signal.
    for (auto signal : {&UpdateChecker::isCheckingChanged, &UpdateChecker::lastCheckedChanged,
                        &UpdateChecker::lastResultChanged, &UpdateChecker::addressChanged})
        connect(&updates, signal, this, &UpdateSettings::refresh);
    // Fills the texts left empty above and sets what is visible before any signal has arrived. It
    // uses members from both sections, so it has to come after they are created.
    refresh();
}

// Reads everything again from the checker instead of tracking what changed, so one function serves
// all the signals and may be called at any time.
void UpdateSettings::refresh()
{
    const bool checking = updates_.isChecking();
    checkNow_->setText(checking ? QStringLiteral("Checking…") : QStringLiteral("Check Now"));
    // Disabled during a check, so a second one cannot be started from this button.
    checkNow_->setEnabled(!checking);
    progress_->setVisible(checking);
    const QDateTime last = updates_.lastChecked();
    // Without a valid time the label is both hidden and emptied, so no stale text remains in it.
    lastChecked_->setVisible(last.isValid());
    lastChecked_->setText(last.isValid() ? QStringLiteral("Last checked ") + Scanner::dateText(last)
                                         : QString());
    // An empty result hides the label, so it takes up no space in the layout.
    lastResult_->setVisible(!updates_.lastResult().isEmpty());
    lastResult_->setText(updates_.lastResult());
    // Offered only when it would change something. The comparison is exact: an address that
    // differs by a single character keeps the button enabled.
    useOfficial_->setEnabled(updates_.address() != UpdateChecker::officialAddress());
}

EditionStartupToggles::EditionStartupToggles(UpdateChecker& updates, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    // No margins of its own, so the switch lines up with whatever surrounds this widget.
    layout->setContentsMargins(0, 0, 0, 0);
    // Shares its binding with the switch in the full pane: ticking one changes the checker, whose
    // signal then updates the other.
    QCheckBox* toggle = startupSwitch(updates, QStringLiteral("Check for updates"), this);
    toggle->setObjectName(QStringLiteral("checkUpdatesAtStartup"));
    layout->addWidget(toggle);
}

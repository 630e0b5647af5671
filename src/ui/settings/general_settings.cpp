/*
 * Builds the General settings page as a scrolling column of titled sections, all inside one
 * constructor. The page holds no settings itself: the Scanner does, and a control is first filled
 * from it, then writes user changes back through a Scanner setter, while the Scanner's change
 * signals bring later assignments to the screen. Form makes the section frames and the on/off
 * switches, and the language box, skip list, captions and buttons are wired by hand around the
 * same pattern. The connected lambdas carry a plain pointer to the Scanner, so it has to outlive
 * the page.
 */
#include "ui/settings/general_settings.h"

#include "model/shortcuts.h"
#include "scanner/scanner.h"
#include "ui/common/icons.h"
#include "ui/common/plain_text.h"
#include "ui/common/theme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

using Signal = void (Scanner::*)();

// The Debian package of each language's spelling dictionary, for the caption that tells how to add one.
QString dictionaryPackage(SpellLanguage language)
{
    // There is no default case, so a compiler that warns about unhandled enum values can point
    // here when a language is added. The result fills %2 in the caption shown when a dictionary
    // isn't installed.
    switch (language) {
    case SpellLanguage::english:
        return QStringLiteral("hunspell-en-us");
    case SpellLanguage::spanish:
        return QStringLiteral("hunspell-es");
    case SpellLanguage::french:
        return QStringLiteral("hunspell-fr");
    case SpellLanguage::german:
        return QStringLiteral("hunspell-de-de");
    }
    // Reached only for a value outside the four cases; the caption would then name no package.
    return QString();
}

// Makes the small, wrapping, secondary-coloured text used under controls. The parent owns the
// label, but the caller still has to add it to a layout. Callers that change the text or colour
// later keep the returned pointer.
PlainLabel* caption(const QString& text, QWidget* parent)
{
    auto* label = new PlainLabel(text, parent);
    label->setWordWrap(true);
    Theme::setTextStyle(label, Theme::TextStyle::caption);
    Theme::setTextColor(label, Theme::Color::secondaryText);
    return label;
}

// Builds the sections of the form and binds their controls.
class Form
{
public:
    // The form only borrows its three arguments and lives on the stack of the settings
    // constructor. Lambdas made by its methods must therefore capture what they need by value,
    // never the form itself.
    Form(Scanner& scanner, QWidget* owner, QVBoxLayout* layout)
        : scanner_(scanner), owner_(owner), layout_(layout)
    {
    }

    // Adds a headline and, below it, a framed box to the page's layout, and returns the layout
    // inside the box. Sections appear in the order of the calls, and callers put their rows in the
    // returned layout, which the box owns.
    QVBoxLayout* section(const QString& title)
    {
        auto* header = new PlainLabel(title, owner_);
        Theme::setTextStyle(header, Theme::TextStyle::headline);
        layout_->addWidget(header);
        auto* box = new QFrame(owner_);
        box->setFrameShape(QFrame::StyledPanel);
        auto* rows = new QVBoxLayout(box);
        layout_->addWidget(box);
        layout_->addSpacing(Theme::standardSpacing());
        return rows;
    }

    // A switch bound to a flag of the model: the click writes it, every assignment shows it.
    QCheckBox* addSwitch(QVBoxLayout* rows, const char* name, const QString& text, std::function<bool()> get,
                         std::function<void(bool)> set, Signal changed)
    {
        auto* box = new QCheckBox(owner_);
        box->setObjectName(QString::fromLatin1(name));
        PlainText::setText(box, text);
        // Set before the connection below is made, so showing the stored value doesn't write it
        // back to the model.
        box->setChecked(get());
        // toggled fires for changes made by code as well as by clicks, which is why the refresh
        // below has to silence the box.
        QObject::connect(box, &QCheckBox::toggled, owner_, [set](bool on) { set(on); });
        // With the box as context, the connection ends when the box is destroyed. The box and the
        // getter are captured by value because the form is gone by the time the signal arrives.
        QObject::connect(&scanner_, changed, box, [box, get] {
            // A click comes back here through the model's signal with the box already right, so
            // nothing happens. Only a change from elsewhere, or a value the model didn't take
            // over, gets past this test.
            if (box->isChecked() != get()) {
                // Without the blocker, setChecked would emit toggled and call the setter again
                // from inside the model's own change signal.
                const QSignalBlocker quiet(box);
                box->setChecked(get());
            }
        });
        rows->addWidget(box);
        return box;
    }

    // Used while connecting only; the lambdas reach the model through the getter and setter handed
    // to addSwitch.
    Scanner& scanner_;
    QWidget* owner_;
    QVBoxLayout* layout_;
};

} // namespace

GeneralSettings::GeneralSettings(Scanner& scanner, const std::function<QWidget*()>& startupToggles,
                                 QWidget* parent)
    : QWidget(parent)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setAccessibleName(QStringLiteral("General"));
    // Lets the content take the width of the viewport, so the long captions wrap to the window
    // instead of needing a sideways scroll.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto* content = new QWidget(scroll);
    scroll->setWidget(content);
    auto* layout = new QVBoxLayout(content);
    Form form(scanner, content, layout);
    // The lambdas copy this pointer. It stays valid after the constructor returns, for as long as
    // the Scanner itself exists.
    Scanner* s = &scanner;

    // 1. When the app starts
    QVBoxLayout* starts = form.section(QStringLiteral("When the app starts"));
    form.addSwitch(
        starts, "rememberLastFolder", QStringLiteral("Reopen the last folder"),
        [s] { return s->rememberLastFolder(); }, [s](bool on) { s->setRememberLastFolder(on); },
        &Scanner::rememberLastFolderChanged);
    QCheckBox* scanRightAway = form.addSwitch(
        starts, "scanLastFolderAtStartup", QStringLiteral("Scan it right away"),
        [s] { return s->scanLastFolderAtStartup(); }, [s](bool on) { s->setScanLastFolderAtStartup(on); },
        &Scanner::scanLastFolderAtStartupChanged);
    scanRightAway->setStyleSheet(QStringLiteral("QCheckBox { margin-left: %1px; }").arg(Theme::points(20)));
    // Scanning at startup depends on reopening the folder, so this switch can be used only while
    // the one above is on. Disabling leaves its tick and the stored value alone: turning the first
    // switch off and on again brings back the earlier choice.
    const auto followRemember = [s, scanRightAway] { scanRightAway->setEnabled(s->rememberLastFolder()); };
    followRemember();
    connect(s, &Scanner::rememberLastFolderChanged, scanRightAway, followRemember);
    // Both the function and its result may be empty: calling an empty std::function would throw,
    // and a null widget simply adds no row. The function is called once, and the widget it returns
    // then belongs to the content.
    if (startupToggles) {
        if (QWidget* toggles = startupToggles()) {
            toggles->setParent(content);
            starts->addWidget(toggles);
        }
    }

    // 2. Scanning
    QVBoxLayout* scanning = form.section(QStringLiteral("Scanning"));
    auto* languageRow = new QHBoxLayout;
    auto* languageLabel = new PlainLabel(QStringLiteral("Spelling language:"), content);
    auto* language = new QComboBox(content);
    language->setObjectName(QStringLiteral("spellLanguage"));
    language->setAccessibleName(QStringLiteral("Spelling language"));
    // Entries are added in the order of allCases(), and the code below relies on it: a row number
    // in the box is used directly as an index into that list, in both directions.
    for (const SpellLanguage& each : SpellLanguage::allCases())
        language->addItem(each.title(), each.rawValue());
    languageLabel->setBuddy(language);
    languageRow->addWidget(languageLabel);
    languageRow->addWidget(language);
    languageRow->addStretch();
    scanning->addLayout(languageRow);
    auto* languageCaption = caption(QString(), content);
    languageCaption->setObjectName(QStringLiteral("languageCaption"));
    scanning->addWidget(languageCaption);
    // Brings both the box and its caption in line with the model. A language missing from
    // allCases() gives index -1, which leaves the box with nothing selected.
    const auto showLanguage = [s, language, languageCaption] {
        const int index = int(SpellLanguage::allCases().indexOf(s->spellLanguage()));
        if (language->currentIndex() != index) {
            const QSignalBlocker quiet(language);
            language->setCurrentIndex(index);
        }
        // The same label serves both states, so each branch sets the colour as well as the text;
        // otherwise the warning colour would stay after a switch to an installed language.
        if (s->spellLanguageInstalled()) {
            languageCaption->setText(QStringLiteral(
                "File and folder names are checked against this language's dictionary. Changing it checks "
                "the "
                "open folder again. Definitions under suggestions are shown for English only."));
            Theme::setTextColor(languageCaption, Theme::Color::secondaryText);
        } else {
            languageCaption->setText(
                QStringLiteral(
                    "This computer doesn't have a %1 spelling dictionary. Install its dictionary package "
                    "(%2 on Debian and Ubuntu), then choose it here again.")
                    .arg(s->spellLanguage().englishName(), dictionaryPackage(s->spellLanguage())));
            Theme::setTextColor(languageCaption, Theme::Color::warning);
        }
    };
    showLanguage();
    // activated reports only the user's choices, so showLanguage can't trigger it. It also fires
    // when the current entry is picked again, which currentIndexChanged would not, so the
    // caption's advice to choose the language again does reach the setter.
    connect(language, &QComboBox::activated, this, [s](int index) {
        if (index >= 0 && index < SpellLanguage::allCases().size())
            s->setSpellLanguage(SpellLanguage::allCases().at(index));
    });
    connect(s, &Scanner::spellLanguageChanged, languageCaption, showLanguage);

    form.addSwitch(
        scanning, "skipProtected", QStringLiteral("Skip protected folders"),
        [s] { return s->skipProtected(); }, [s](bool on) { s->setSkipProtected(on); },
        &Scanner::skipProtectedChanged);
    scanning->addWidget(
        caption(QStringLiteral("System folders, your Library folder, app data, and code projects "
                               "(folders containing .git) are never scanned or renamed."),
                content));
    auto* skipRow = new QHBoxLayout;
    auto* skipLabel = new PlainLabel(QStringLiteral("Also skip folders named:"), content);
    auto* skipNames = new QLineEdit(content);
    skipNames->setObjectName(QStringLiteral("skipFolderNames"));
    skipNames->setPlaceholderText(QStringLiteral("e.g. Archive, Old Stuff"));
    skipNames->setText(s->skipFolderNames());
    skipLabel->setBuddy(skipNames);
    skipRow->addWidget(skipLabel);
    skipRow->addWidget(skipNames, 1);
    scanning->addLayout(skipRow);
    // Every keystroke is stored; the model's text is shown only when it differs, so typing is never
    // interrupted and the cursor stays where it was.
    connect(skipNames, &QLineEdit::textEdited, this,
            [s](const QString& text) { s->setSkipFolderNames(text); });
    // setText doesn't emit textEdited, so unlike the switches this refresh needs no signal blocker
    // to avoid writing back.
    connect(s, &Scanner::skipFolderNamesChanged, skipNames, [s, skipNames] {
        if (skipNames->text() != s->skipFolderNames())
            skipNames->setText(s->skipFolderNames());
    });
    scanning->addWidget(
        caption(QStringLiteral("Separate names with commas. Takes effect on the next scan."), content));
    form.addSwitch(
        scanning, "findMissingSpaces",
        QStringLiteral("Find words run together (falloutinthesky → fallout in the sky)"),
        [s] { return s->findMissingSpaces(); }, [s](bool on) { s->setFindMissingSpaces(on); },
        &Scanner::findMissingSpacesChanged);

    // 3. Spacing, dashes & empty folders
    QVBoxLayout* spacing = form.section(QStringLiteral("Spacing, dashes & empty folders"));
    form.addSwitch(
        spacing, "findExtraSpaces",
        QStringLiteral("Find extra spaces (at the start or end of a name, or two or more in a row)"),
        [s] { return s->findExtraSpaces(); }, [s](bool on) { s->setFindExtraSpaces(on); },
        &Scanner::findExtraSpacesChanged);
    form.addSwitch(
        spacing, "suggestSpacedDashes", QStringLiteral("Suggest spaced dashes (house-car → House - Car)"),
        [s] { return s->suggestSpacedDashes(); }, [s](bool on) { s->setSuggestSpacedDashes(on); },
        &Scanner::suggestSpacedDashesChanged);
    form.addSwitch(
        spacing, "findEmptyFolders",
        QStringLiteral("After a scan, look for empty folders and ask before removing them"),
        [s] { return s->findEmptyFolders(); }, [s](bool on) { s->setFindEmptyFolders(on); },
        &Scanner::findEmptyFoldersChanged);
    spacing->addWidget(
        caption(QStringLiteral("Names with extra spaces or a dash between words show an orange mark "
                               "in By Name. Nothing is changed until you click a fix, and empty "
                               "folders are only moved to the Trash if you say so."),
                content));

    // 4. System files: the switch is the opposite of includeHidden.
    QVBoxLayout* system = form.section(QStringLiteral("System files"));
    // Both lambdas negate, and they must stay a pair. With includeHidden false the box is ticked;
    // unticking it passes on = false, which stores includeHidden = true, and the getter then
    // returns false, matching the box.
    form.addSwitch(
        system, "hideSystemFiles", QStringLiteral("Hide system files (names starting with “.”)"),
        [s] { return !s->includeHidden(); }, [s](bool on) { s->setIncludeHidden(!on); },
        &Scanner::includeHiddenChanged);
    auto* noteRow = new QHBoxLayout;
    auto* noteIcon = new QLabel(content);
    // One line of caption text high, so that the icon, aligned to the top of the row, sits beside
    // the first line of the wrapped note.
    const int iconSize = QFontMetrics(Theme::font(Theme::TextStyle::caption)).height();
    auto* noteText = caption(
        QStringLiteral(
            "Recommended. Files whose names start with a dot, like .cache or .directory, are hidden by "
            "file managers and used by the system and other apps. Renaming or deleting them can make "
            "folders or apps behave oddly, so Quillvane doesn't show them while this is on. Turn it off "
            "only if you need to see them."),
        content);
    noteText->setObjectName(QStringLiteral("systemFilesNote"));
    noteRow->addWidget(noteIcon, 0, Qt::AlignTop);
    noteRow->addWidget(noteText, 1);
    system->addLayout(noteRow);
    // The note turns to the warning colour while hidden files are included. The tint is part of
    // the pixmap, so the icon has to be drawn again on each change, while the text only needs a
    // new colour.
    const auto showNote = [s, noteIcon, noteText, iconSize] {
        const Theme::Color role = s->includeHidden() ? Theme::Color::warning : Theme::Color::secondaryText;
        Theme::setTextColor(noteText, role);
        noteIcon->setPixmap(
            Icons::tinted(QStringLiteral("info.circle"), Theme::color(role)).pixmap(iconSize, iconSize));
    };
    showNote();
    connect(s, &Scanner::includeHiddenChanged, noteText, showNote);

    // 5. Selecting names
    QVBoxLayout* selecting = form.section(QStringLiteral("Selecting names"));
    form.addSwitch(
        selecting, "copyNameOnSelect", QStringLiteral("Copy a name when I select it"),
        [s] { return s->copyNameOnSelect(); }, [s](bool on) { s->setCopyNameOnSelect(on); },
        &Scanner::copyNameOnSelectChanged);
    // The paste shortcut is taken from Shortcuts rather than written out, so the caption follows
    // the command's definition there.
    selecting->addWidget(
        caption(QStringLiteral("Selecting one name in By Name or All Items copies the whole name "
                               "without its ending (.pdf, .jpg…), ready to paste with %1. This "
                               "replaces whatever was copied before.")
                    .arg(Shortcuts::text(Shortcuts::Command::paste)),
                content));

    // 6. Suggestions
    QVBoxLayout* suggestions = form.section(QStringLiteral("Suggestions"));
    form.addSwitch(
        suggestions, "showDefinitions",
        QStringLiteral("Show a short definition under each suggested spelling"),
        [s] { return s->showDefinitions(); }, [s](bool on) { s->setShowDefinitions(on); },
        &Scanner::showDefinitionsChanged);
    suggestions->addWidget(
        caption(QStringLiteral("Definitions come from the WordNet dictionary installed on this "
                               "computer. Names and words it doesn't know show no definition."),
                content));

    // 7. Back up & restore
    QVBoxLayout* backup = form.section(QStringLiteral("Back up & restore"));
    auto* backupRow = new QHBoxLayout;
    auto* backUp = new QPushButton(content);
    backUp->setObjectName(QStringLiteral("backUpButton"));
    PlainText::setText(backUp, QStringLiteral("Back Up Settings…"));
    backUp->setToolTip(QStringLiteral("Save your settings and My Word List in one file"));
    auto* restore = new QPushButton(content);
    restore->setObjectName(QStringLiteral("restoreButton"));
    PlainText::setText(restore, QStringLiteral("Restore…"));
    restore->setToolTip(QStringLiteral("Bring back settings and words from a backup file"));
    backupRow->addWidget(backUp);
    backupRow->addWidget(restore);
    backupRow->addStretch();
    backup->addLayout(backupRow);
    // The buttons only start the work and look at no result here. Text for the user arrives
    // through backupMessage, shown by the caption below.
    connect(backUp, &QPushButton::clicked, this, [s] { s->exportBackup(); });
    connect(restore, &QPushButton::clicked, this, [s] { s->importBackup(); });
    auto* backupCaption = caption(QString(), content);
    backupCaption->setObjectName(QStringLiteral("backupCaption"));
    backup->addWidget(backupCaption);
    // While the model has no message, the caption explains what a backup does; a message replaces
    // that text until it is cleared, when the explanation returns.
    const auto showBackupMessage = [s, backupCaption] {
        backupCaption->setText(s->backupMessage().value_or(QStringLiteral(
            "Saves your settings and My Word List in one file, for a new computer or safekeeping. "
            "Restoring adds words; it never removes any.")));
    };
    showBackupMessage();
    connect(s, &Scanner::backupMessageChanged, backupCaption, showBackupMessage);

    // 8. Records
    QVBoxLayout* records = form.section(QStringLiteral("Records"));
    auto* logRow = new QHBoxLayout;
    logRow->addWidget(new PlainLabel(QStringLiteral("Rename log"), content));
    logRow->addStretch();
    auto* showLog = new QPushButton(content);
    showLog->setObjectName(QStringLiteral("showLogButton"));
    PlainText::setText(showLog, QStringLiteral("Show in File Manager"));
    connect(showLog, &QPushButton::clicked, this, [s] { s->showLog(); });
    logRow->addWidget(showLog);
    records->addLayout(logRow);

    // Takes up any spare height, so the sections stay together at the top when the window is
    // taller than the content.
    layout->addStretch();
}

// The settings: their registered defaults, how they are read at start and what follows each assignment.
//
// The user defaults hold the settings between launches, one key a setting. They are read once, when the
// model is made; from then on the properties are the truth and every assignment writes its key at once.
#include "scanner/scanner.h"

#include "model/text.h"
#include "scanner/core/scan_state.h"
#include "scanner/core/settings_state.h"
#include "scanner/files/wordlist_state.h"

#include <QDir>
#include <QScopeGuard>

#include <algorithm>
#include <limits>

using platform::DefaultsValue;

QList<std::pair<QString, DefaultsValue>> Scanner::registeredSettingDefaults()
{
    // copyNameOnSelect and lastFolder have no registered default.
    return {
        {SettingKey::recursive, true},
        {SettingKey::includeHidden, false},
        {SettingKey::skipAllCaps, true},
        {SettingKey::checkOddCapitals, true},
        {SettingKey::findMissingSpaces, true},
        {SettingKey::minLength, 3},
        {SettingKey::findExtraSpaces, true},
        {SettingKey::suggestSpacedDashes, true},
        {SettingKey::findEmptyFolders, true},
        {SettingKey::itemFilter, ItemFilter(ItemFilter::all).rawValue()},
        {SettingKey::skipProtected, true},
        {SettingKey::skipFolderNames, QString()},
        {SettingKey::spellLanguage, SpellLanguage(SpellLanguage::english).rawValue()},
        {SettingKey::rememberLastFolder, true},
        {SettingKey::scanLastFolderAtStartup, false},
        {SettingKey::personalWords, QStringList()},
        {SettingKey::fixEverywhere, true},
        {SettingKey::recentFolders, QStringList()},
        {SettingKey::showDefinitions, true},
    };
}

// First values only: no on-change step runs and nothing is written back. A stored value of another
// kind goes through the store's own conversions; what cannot be used falls back as below.
void Scanner::readSettings()
{
    platform::UserDefaults& store = defaults();
    recursive_ = store.flag(SettingKey::recursive);
    includeHidden_ = store.flag(SettingKey::includeHidden);
    skipAllCaps_ = store.flag(SettingKey::skipAllCaps);
    checkOddCapitals_ = store.flag(SettingKey::checkOddCapitals);
    findMissingSpaces_ = store.flag(SettingKey::findMissingSpaces);
    findExtraSpaces_ = store.flag(SettingKey::findExtraSpaces);
    suggestSpacedDashes_ = store.flag(SettingKey::suggestSpacedDashes);
    findEmptyFolders_ = store.flag(SettingKey::findEmptyFolders);
    // Below 1 becomes 1; a number beyond what an int holds is kept as the largest one.
    minLength_ =
        int(std::clamp<qint64>(store.integer(SettingKey::minLength), 1, std::numeric_limits<int>::max()));
    itemFilter_ = ItemFilter::fromRaw(store.text(SettingKey::itemFilter)).value_or(ItemFilter::all);
    skipProtected_ = store.flag(SettingKey::skipProtected);
    skipFolderNames_ = store.text(SettingKey::skipFolderNames);
    if (skipFolderNames_.isNull())
        skipFolderNames_ = QStringLiteral("");
    spellLanguage_ = SpellLanguage::fromCode(store.text(SettingKey::spellLanguage));
    rememberLastFolder_ = store.flag(SettingKey::rememberLastFolder);
    scanLastFolderAtStartup_ = store.flag(SettingKey::scanLastFolderAtStartup);

    // My Word List as stored (a value that is no list reads as none); start-up mends it from its
    // safety copy when it is gone.
    personalWords_ = store.textList(SettingKey::personalWords);
    wordListState_->personalSet_.clear();
    for (const QString& word : std::as_const(personalWords_))
        wordListState_->personalSet_.insert(Text::wordKey(word));

    fixEverywhere_ = store.flag(SettingKey::fixEverywhere);
    showDefinitions_ = store.flag(SettingKey::showDefinitions);

    // Only folders that are still there, in their order. The shortened list is not written back, so the
    // store keeps every path until the list next changes. A path that is not absolute cannot be one of
    // ours and would be looked up relative to the working folder, so it is left out too.
    recentFolders_.clear();
    for (const QString& path : store.textList(SettingKey::recentFolders)) {
        if (QDir::isAbsolutePath(path) && fileSystem().exists(path))
            recentFolders_.append(path);
    }
}

void Scanner::reportSaveFailure(const QString& problem)
{
    if (settingsState_->saveFailureShown_ || problem.isEmpty())
        return;
    settingsState_->saveFailureShown_ = true;
    setStatus(problem);
}

void Scanner::SettingsState::saveSetting(Scanner& model, Property setting)
{
    platform::UserDefaults& store = model.defaults();
    // A store that is read-only from the start said so then; a save that fails later is shown once.
    const auto reportFailure = qScopeGuard([&] {
        if (!store.isReadOnly() && !store.lastError().isEmpty())
            model.reportSaveFailure(store.lastError());
    });
    switch (setting) {
    case Property::recursive:
        store.setFlag(SettingKey::recursive, model.recursive_);
        break;
    case Property::includeHidden:
        store.setFlag(SettingKey::includeHidden, model.includeHidden_);
        break;
    case Property::skipAllCaps:
        store.setFlag(SettingKey::skipAllCaps, model.skipAllCaps_);
        break;
    case Property::checkOddCapitals:
        store.setFlag(SettingKey::checkOddCapitals, model.checkOddCapitals_);
        break;
    case Property::findMissingSpaces:
        store.setFlag(SettingKey::findMissingSpaces, model.findMissingSpaces_);
        break;
    case Property::findExtraSpaces:
        store.setFlag(SettingKey::findExtraSpaces, model.findExtraSpaces_);
        break;
    case Property::suggestSpacedDashes:
        store.setFlag(SettingKey::suggestSpacedDashes, model.suggestSpacedDashes_);
        break;
    case Property::findEmptyFolders:
        store.setFlag(SettingKey::findEmptyFolders, model.findEmptyFolders_);
        break;
    case Property::minLength: // as assigned, without bounds; reading at start raises it to 1
        store.setInteger(SettingKey::minLength, model.minLength_);
        break;
    case Property::itemFilter:
        store.setText(SettingKey::itemFilter, model.itemFilter_.rawValue());
        break;
    case Property::skipProtected:
        store.setFlag(SettingKey::skipProtected, model.skipProtected_);
        break;
    case Property::skipFolderNames:
        store.setText(SettingKey::skipFolderNames, model.skipFolderNames_);
        break;
    case Property::spellLanguage:
        store.setText(SettingKey::spellLanguage, model.spellLanguage_.rawValue());
        break;
    case Property::rememberLastFolder:
        store.setFlag(SettingKey::rememberLastFolder, model.rememberLastFolder_);
        break;
    case Property::scanLastFolderAtStartup:
        store.setFlag(SettingKey::scanLastFolderAtStartup, model.scanLastFolderAtStartup_);
        break;
    case Property::personalWords:
        store.setTextList(SettingKey::personalWords, model.personalWords_);
        break;
    case Property::fixEverywhere:
        store.setFlag(SettingKey::fixEverywhere, model.fixEverywhere_);
        break;
    case Property::showDefinitions:
        store.setFlag(SettingKey::showDefinitions, model.showDefinitions_);
        break;
    case Property::copyNameOnSelect:
        store.setFlag(SettingKey::copyNameOnSelect, model.copyNameOnSelect_);
        break;
    case Property::recentFolders:
        store.setTextList(SettingKey::recentFolders, model.recentFolders_);
        break;
    default:
        Q_ASSERT_X(false, "Scanner::saveSetting", "not a setting");
        break;
    }
}

// After every assignment, also of an equal value: save, then the setting's own steps.
void Scanner::settingAssigned(Property setting)
{
    SettingsState::saveSetting(*this, setting);
    switch (setting) {
    case Property::recursive:
    case Property::includeHidden:
    case Property::skipAllCaps:
    case Property::checkOddCapitals:
    case Property::findMissingSpaces:
    case Property::findExtraSpaces:
    case Property::suggestSpacedDashes:
    case Property::minLength:
    case Property::itemFilter:
        optionChanged();
        break;
    case Property::spellLanguage:
        SettingsState::spellLanguageSteps(*this);
        break;
    case Property::rememberLastFolder:
        // Forget the remembered folder at once; turning it on again writes nothing until root changes.
        if (!rememberLastFolder_)
            defaults().remove(SettingKey::lastFolder);
        break;
    case Property::personalWords:
        wordListState_->personalSet_.clear();
        for (const QString& word : std::as_const(personalWords_))
            wordListState_->personalSet_.insert(Text::wordKey(word));
        rewriteWordListSafetyCopy();
        break;
    default:
        break;
    }
}

void Scanner::SettingsState::spellLanguageSteps(Scanner& model)
{
    model.applySpellLanguage();
    model.scanState_->cache_.clear(); // no suggestion of the previous language is reused
    model.optionChanged();
}

void Scanner::rootDidChange(const std::optional<QUrl>&)
{
    if (!rememberLastFolder_)
        return;
    const bool saved = root_ ? defaults().setText(SettingKey::lastFolder, filePath(*root_))
                             : defaults().remove(SettingKey::lastFolder);
    if (!saved && !defaults().isReadOnly())
        reportSaveFailure(defaults().lastError());
}

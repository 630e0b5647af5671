#pragma once

// A worker thread's spell checker, made afresh after every so many guesses when it keeps memory of them.
// Some dictionaries keep memory for each suggestion they make (aspell's Spanish one about 80 kB a word)
// until the checker is freed,
// which over a large scan or batch would add up to hundreds of megabytes; a new checker costs a few
// milliseconds.

#include "platform/spellchecker.h"

#include <memory>

namespace scancheck {

class RenewedChecker : public platform::SpellChecker
{
public:
    // `tag` is the language every checker is set to, or empty for the factory's own. When the factory
    // gives no checker at first, the object is not valid and must not be used; when it gives none at a
    // renewal, the checker in use goes on.
    RenewedChecker(platform::SpellCheckerFactory factory, QString tag);

    bool isValid() const { return checker_ != nullptr; }

    QStringList availableLanguages() const override { return checker_->availableLanguages(); }
    QString language() const override { return checker_->language(); }
    bool setLanguage(const QString& tag) override { return checker_->setLanguage(tag); }
    platform::SpellResult check(const QString& word) override { return checker_->check(word); }
    QStringList guesses(const QString& word) override;
    std::optional<QStringList> quickGuesses(const QString& word) override;
    QStringList searchGuesses(const QString& word) override { return checker_->searchGuesses(word); }
    bool learn(const QString& word) override { return checker_->learn(word); }
    bool unlearn(const QString& word) override { return checker_->unlearn(word); }
    bool isLearned(const QString& word) override { return checker_->isLearned(word); }
    std::unique_ptr<platform::SpellChecker> clone() const override { return checker_->clone(); }
    bool keepsMemoryOfGuesses() const override { return false; }
    void prepareGuesses() override { checker_->prepareGuesses(); }

    static constexpr int guessesPerChecker = 256;

private:
    void renew();
    // Counts a word's guesses (its quick ones, or all of them: a search that follows is not counted again).
    void renewWhenDue();

    const platform::SpellCheckerFactory factory_;
    const QString tag_;
    std::unique_ptr<platform::SpellChecker> checker_;
    int guessesAsked_ = 0;
};

} // namespace scancheck

/*
 * Passes guess requests on to an owned spell checker, counting each first, so that one that keeps
 * memory is replaced before it answers.
 */
#include "scanner/core/renewed_checker.h"

namespace scancheck {

RenewedChecker::RenewedChecker(platform::SpellCheckerFactory factory, QString tag)
    : factory_(std::move(factory)), tag_(std::move(tag))
{
    renew();
}

QStringList RenewedChecker::guesses(const QString& word)
{
    renewWhenDue();
    return checker_->guesses(word);
}

std::optional<QStringList> RenewedChecker::quickGuesses(const QString& word)
{
    renewWhenDue();
    return checker_->quickGuesses(word);
}

void RenewedChecker::renewWhenDue()
{
    if (++guessesAsked_ > guessesPerChecker && checker_->keepsMemoryOfGuesses()) {
        renew();
        // The 257th request sets off the renewal and counts as the new checker's first; if the
        // factory gave none, the next try comes 256 requests later.
        guessesAsked_ = 1;
    }
}

void RenewedChecker::renew()
{
    std::unique_ptr<platform::SpellChecker> fresh = factory_();
    if (!fresh)
        return;
    if (!tag_.isEmpty() && fresh->language() != tag_)
        fresh->setLanguage(tag_);
    checker_ = std::move(fresh);
}

} // namespace scancheck

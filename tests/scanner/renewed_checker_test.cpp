// The worker threads' spell checker, made afresh after a number of guesses so that dictionaries that
// keep memory per suggestion cannot grow without end.
#include "scanner/core/renewed_checker.h"

#include "platform/fakes/fake_spellchecker.h"

#include <gmock/gmock.h>

using platform::FakeSpellChecker;

TEST(RenewedChecker, MakesANewCheckerInTheLanguageAfterEveryRoundOfGuesses)
{
    // Raw pointers for looking only: each checker belongs to the unique_ptr the factory returns.
    // Read just the last one, since an earlier one may be gone once it has been replaced.
    std::vector<FakeSpellChecker*> made;
    bool factoryFails = false;
    const auto factory = [&]() -> std::unique_ptr<platform::SpellChecker> {
        if (factoryFails)
            return nullptr;
        // The factory isn't told which language is wanted, so a renewed checker can report es_ES
        // only if RenewedChecker sets it again.
        auto checker = std::make_unique<FakeSpellChecker>(
            QStringList{}, QStringList{QStringLiteral("en_US"), QStringLiteral("es_ES")});
        checker->setGuesses(QStringLiteral("teh"), {QStringLiteral("the")});
        made.push_back(checker.get());
        return checker;
    };
    scancheck::RenewedChecker checker(factory, QStringLiteral("es_ES"));
    ASSERT_TRUE(checker.isValid());
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(checker.language(), QStringLiteral("es_ES"));

    const int round = scancheck::RenewedChecker::guessesPerChecker;
    for (int i = 0; i < round; ++i)
        ASSERT_EQ(checker.guesses(QStringLiteral("teh")), QStringList{QStringLiteral("the")});
    // Using up the round does not renew by itself; the swap waits for the next guess, which the
    // new checker then answers as its first.
    EXPECT_EQ(made.size(), 1u);
    EXPECT_EQ(made.back()->guessesCalls(), round);

    checker.guesses(QStringLiteral("teh"));
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made.back()->guessesCalls(), 1);
    EXPECT_EQ(checker.language(), QStringLiteral("es_ES"));

    // A renewal that gets no checker goes on with the one in use.
    factoryFails = true;
    // The second checker has already answered one guess, so the last pass of this loop goes past
    // its round and meets the failing factory.
    for (int i = 0; i < round; ++i)
        checker.guesses(QStringLiteral("teh"));
    EXPECT_EQ(made.size(), 2u);
    EXPECT_EQ(checker.guesses(QStringLiteral("teh")), QStringList{QStringLiteral("the")});
    // One guess before the factory failed, a full round in the loop and one just above, all
    // answered by the second checker.
    EXPECT_EQ(made.back()->guessesCalls(), 1 + round + 1);
}

TEST(RenewedChecker, KeepsACheckerThatKeepsNoMemoryOfItsGuesses)
{
    struct Lean : FakeSpellChecker
    {
        bool keepsMemoryOfGuesses() const override { return false; }
    };
    int made = 0;
    scancheck::RenewedChecker checker(
        [&]() -> std::unique_ptr<platform::SpellChecker> {
            ++made;
            return std::make_unique<Lean>();
        },
        QString());
    // With a checker that keeps memory, three full rounds would take three checkers.
    for (int i = 0; i < 3 * scancheck::RenewedChecker::guessesPerChecker; ++i)
        checker.guesses(QStringLiteral("teh"));
    EXPECT_EQ(made, 1);
}

TEST(RenewedChecker, IsNotValidWhenTheFactoryGivesNoChecker)
{
    // With no earlier checker to fall back on, a null from the first factory call leaves the
    // object invalid, unlike a failed renewal.
    scancheck::RenewedChecker checker([] { return std::unique_ptr<platform::SpellChecker>(); }, QString());
    EXPECT_FALSE(checker.isValid());
}

// The views of the detail area on Qt's offscreen platform, against a real model on the disk: the fix of
// several words, the selection header with the whole-name row, the clean-up box and the All Items panel.
#include "scanner/scan_driver.h"
#include "scanner/scanner_fixture.h"
#include "ui/common/alert_host.h"
#include "ui/main/resultsarea.h"
#include "ui/panels/detailarea.h"
#include "ui/panels/namedetail.h"
#include "ui/panels/panel_views.h"
#include "ui/panels/suggestions.h"
#include "ui/panels/worddetail.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QWheelEvent>

#include <functional>

#include <gmock/gmock.h>

using ::testing::ElementsAre;

namespace {

// Runs three rounds of event handling, since an event handled in one round can post another that
// the views need. It does not wait for time to pass, so a timer that is not yet due stays unfired.
void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// Builds a window with the results and the detail area around one real scanner. A test writes its
// files, calls scan(), selects names, fetches the part it wants and answers the alert, in that
// order, because each step reads what the one before left behind.
struct ViewsFixture : ScannerFixture
{
    QString root = folder + QStringLiteral("/files");
    // Read while the members are initialized, so before the constructor's body overwrites the
    // variable.
    QByteArray savedStateHome = qgetenv("XDG_STATE_HOME");
    std::unique_ptr<Scanner> scanner;
    std::unique_ptr<QWidget> window;
    AlertHost* alerts = nullptr;
    // Borrowed: the layout makes the window this widget's parent, so the pointer dies with the
    // window.
    DetailArea* detail = nullptr;

    ViewsFixture()
    {
        // Set before the scanner exists, so that whatever it looks up under this variable from its
        // construction on lands in the fixture's own folder.
        qputenv("XDG_STATE_HOME", QFile::encodeName(folder + QStringLiteral("/state")));
        QDir().mkpath(root);
        // Words of the test names that are not in this list count as misspelled. The guesses below
        // give three of them a replacement, so "teh beech.txt" can become "the beach.txt" without
        // any typing.
        spellChecker->addWords({QStringLiteral("the"), QStringLiteral("beach"), QStringLiteral("photos"),
                                QStringLiteral("notes"), QStringLiteral("report"), QStringLiteral("annual")});
        spellChecker->setGuesses(QStringLiteral("teh"), {QStringLiteral("the")});
        spellChecker->setGuesses(QStringLiteral("beech"), {QStringLiteral("beach")});
        spellChecker->setGuesses(QStringLiteral("fotos"), {QStringLiteral("photos")});
        scanner = std::make_unique<Scanner>(services());
        window = std::make_unique<QWidget>();
        // Made before the two areas, as both take it by reference.
        alerts = new AlertHost(window.get(), window.get());
        auto* row = new QHBoxLayout(window.get());
        row->addWidget(new ResultsArea(*scanner, *alerts, window.get()));
        detail = new DetailArea(*scanner, *alerts, standardPanelViews(), window.get());
        row->addWidget(detail);
        // A real size and a shown window give the widgets true geometry, which the check of the
        // buttons' right edges measures.
        window->resize(1100, 800);
        window->show();
    }
    ~ViewsFixture()
    {
        // The views hold references to the scanner, so the window goes first. The explicit resets
        // also end both before the variable gets its old value back; left to the members' own
        // destruction, they would outlive that line.
        window.reset();
        scanner.reset();
        qputenv("XDG_STATE_HOME", savedStateHome);
    }

    QString path(const QString& relative) const { return root + QLatin1Char('/') + relative; }
    // Every file gets the same content, as the tests look at names alone.
    void file(const QString& relative) { testenv::writeFile(path(relative), "data"); }
    // Lists the files directly in the root, sorted by name and not by creation, so an expected
    // list must be written in that order. Folders and what they hold are left out.
    QStringList names() const { return QDir(root).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name); }
    // Returns whether the scan finished, which callers assert on before they use any result. The
    // views have handled the new rows by the time it returns.
    bool scan()
    {
        scanner->setRoot(QUrl::fromLocalFile(root));
        const bool done = scandriver::finishScan(*scanner, *clock);
        settle();
        return done;
    }
    // Gives the issues in the order of the names asked for. The count is checked with EXPECT
    // because ASSERT needs a function that returns void; a missing name thus fails the test, but
    // what was found is still returned.
    QList<Issue> issuesNamed(const QStringList& names) const
    {
        QList<Issue> found;
        for (const QString& name : names) {
            for (const Issue& issue : scanner->issues()) {
                if (issue.name() == name)
                    found.append(issue);
            }
        }
        EXPECT_EQ(found.size(), names.size());
        return found;
    }
    // The selection goes by issue id, not by name, so the names must already be among the
    // scanner's issues.
    void select(const QStringList& names)
    {
        QSet<QUuid> ids;
        for (const Issue& issue : issuesNamed(names))
            ids.insert(issue.id);
        scanner->setSelection(ids);
        settle();
    }
    // Flushes the panel before the lookup, so the part belongs to its state at this moment. The
    // result is null when there is no such part or it is of another type. Fetch it again after a
    // step that can rebuild the panel, as the old pointer may then be gone.
    template <typename T> T* part(const QString& kind) const
    {
        detail->nameDetail()->flush();
        return qobject_cast<T*>(detail->nameDetail()->part(kind));
    }
    // Presses the button of the current alert whose text equals the title exactly. A missing alert
    // ends this helper but not the test that called it, because ASSERT returns from the enclosing
    // function alone.
    void answer(const QString& title)
    {
        AlertDialog* dialog = alerts->current();
        ASSERT_NE(dialog, nullptr);
        for (int i = 0; i < dialog->buttons().size(); ++i) {
            if (dialog->buttons()[i]->text() == title) {
                dialog->press(i);
                settle();
                // Leaves before the loop condition reads the dialog again, since the press may
                // have closed it.
                return;
            }
        }
        ADD_FAILURE() << "no button " << title.toStdString();
    }
};

} // namespace

// While a word waits for the dictionary's search, its box says so and cannot be ticked; when its suggestions
// come, the fix of several words is made again with them, the keyboard still where it was, and the word
// panel shows them too.
TEST(PanelViews, SuggestionsThatComeLaterReplaceTheWaitAndTheKeyboardStaysPut)
{
    ViewsFixture f;
    f.spellChecker->setGuesses(QStringLiteral("Wrtbch"), {QStringLiteral("Wörterbuch")});
    f.spellChecker->setSearchedWords({QStringLiteral("Wrtbch")});
    // In place before the scan starts, so that the scan can finish while the search for this word
    // is still held back.
    scandriver::SearchGate gate(*f.spellChecker, {QStringLiteral("Wrtbch")});
    f.file(QStringLiteral("teh Wrtbch.txt"));
    ASSERT_TRUE(f.scan());
    ASSERT_TRUE(f.scanner->isFindingSuggestions());
    // The selected word is set by its lower-case key, while the boxes below are looked up by the
    // spelling in the name.
    f.scanner->setSelectedWordKey(QStringLiteral("wrtbch"));
    f.select({QStringLiteral("teh Wrtbch.txt")});
    WordDetail& wordPanel = *f.detail->wordDetail();
    wordPanel.flush();
    EXPECT_EQ(wordPanel.noSuggestionsText(), QStringLiteral("Looking for suggestions…"));

    auto* several = f.part<CheckboxWords>(QStringLiteral("several"));
    ASSERT_NE(several, nullptr);
    CheckboxWordBox* waiting = several->box(QStringLiteral("Wrtbch"));
    ASSERT_NE(waiting, nullptr);
    EXPECT_TRUE(waiting->showsLookingForSuggestions());
    EXPECT_FALSE(waiting->tick()->isEnabled());
    // Qt reports a focus widget only for the active window, so the check of the keyboard's place
    // further down needs this first.
    f.window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.window.get()));
    QLineEdit* typing = several->box(QStringLiteral("teh"))->field();
    typing->setFocus();
    typing->setText(QStringLiteral("thee"));
    // QLineEdit sends textEdited when a user types, not on setText(), so the signal is sent by
    // hand to stand for typing.
    Q_EMIT typing->textEdited(QStringLiteral("thee"));
    // Position 2 lies inside the four letters. setText() leaves the cursor at 4, so a field that
    // was merely filled again would not pass the check below.
    typing->setCursorPosition(2);

    gate.open();
    ASSERT_TRUE(scandriver::pumpUntil(*f.clock, [&] { return !f.scanner->isFindingSuggestions(); }));
    settle();
    // Fetched anew, because the arrival of the suggestions may have replaced the boxes. The
    // pointers taken before the gate opened are not used from here on.
    auto* filled = f.part<CheckboxWords>(QStringLiteral("several"));
    ASSERT_NE(filled, nullptr);
    CheckboxWordBox* found = filled->box(QStringLiteral("Wrtbch"));
    ASSERT_NE(found, nullptr);
    EXPECT_FALSE(found->showsLookingForSuggestions());
    ASSERT_NE(found->picker(), nullptr);
    EXPECT_EQ(found->picker()->currentText(), QStringLiteral("Wörterbuch"));
    EXPECT_TRUE(found->tick()->isEnabled());
    QLineEdit* field = filled->box(QStringLiteral("teh"))->field();
    // Compared with the field of the newly fetched box, so a focus that stayed on a replaced
    // field, or went to none, fails here.
    EXPECT_EQ(QApplication::focusWidget(), field);
    EXPECT_EQ(field->text(), QStringLiteral("thee"));
    EXPECT_EQ(field->cursorPosition(), 2);

    wordPanel.flush();
    EXPECT_TRUE(wordPanel.noSuggestionsText().isEmpty());
    EXPECT_EQ(wordPanel.grid()->suggestions(), QStringList{QStringLiteral("Wörterbuch")});
}

// "beech" stands in both names, so three ticks cover four places in two files: "teh beech" becomes
// "the beach" and "fotos beech" becomes "photos beach".
TEST(PanelViews, ThreeWordsTickedAcrossTwoNamesAreFixedInOneBatchThatUndoRestores)
{
    ViewsFixture f;
    f.file(QStringLiteral("teh beech.txt"));
    f.file(QStringLiteral("fotos beech.txt"));
    ASSERT_TRUE(f.scan());
    f.select({QStringLiteral("teh beech.txt"), QStringLiteral("fotos beech.txt")});
    auto* several = f.part<CheckboxWords>(QStringLiteral("several"));
    ASSERT_NE(several, nullptr);
    EXPECT_FALSE(several->fixButton()->isEnabled());
    // With nothing ticked the text carries no number; it gets one once words are checked.
    EXPECT_EQ(several->fixButton()->text(), QStringLiteral("Fix Checked Words"));

    for (const char* word : {"teh", "beech", "fotos"})
        several->box(QString::fromUtf8(word))->tick()->click();
    settle();
    EXPECT_EQ(several->fixButton()->text(), QStringLiteral("Fix 3 Checked Words"));
    several->fixButton()->click();
    settle();
    // The click on the fix button has only brought up the alert; the renaming waits for this
    // answer.
    f.answer(QStringLiteral("Rename 2 Names"));

    EXPECT_THAT(f.names(), ElementsAre("photos beach.txt", "the beach.txt"));
    // One history entry with two records, which is why a single undoLast() brings both names back.
    ASSERT_EQ(f.scanner->history().size(), 1);
    EXPECT_EQ(f.scanner->history().last().records.size(), 2);
    EXPECT_TRUE(f.scanner->checkedWords().isEmpty());
    f.scanner->undoLast();
    EXPECT_THAT(f.names(), ElementsAre("fotos beech.txt", "teh beech.txt"));
}

TEST(PanelViews, ATypedSpellingGoesToMyWordListWhenAskedAndSurvivesNewRows)
{
    ViewsFixture f;
    f.file(QStringLiteral("teh beech.txt"));
    ASSERT_TRUE(f.scan());
    f.select({QStringLiteral("teh beech.txt")});
    auto* several = f.part<CheckboxWords>(QStringLiteral("several"));
    ASSERT_NE(several, nullptr);
    CheckboxWordBox* beech = several->box(QStringLiteral("beech"));
    beech->field()->setFocus();
    beech->field()->setText(QStringLiteral("Beechwood"));
    Q_EMIT beech->field()->textEdited(QStringLiteral("Beechwood"));
    settle();
    // Typing ticks the word without a click, and the picker is disabled as the typed spelling
    // takes its place.
    EXPECT_TRUE(beech->tick()->isChecked());
    EXPECT_FALSE(beech->picker()->isEnabled());

    // A scan that adds rows rebuilds nothing under the user's fingers.
    ScannerTestAccess::appendIssues(*f.scanner,
                                    {Issue{.url = QUrl::fromLocalFile(f.path(QStringLiteral("x"))),
                                           .misspellings = {Misspelling{.word = QStringLiteral("qq")}}}});
    settle();
    // The same pointer means that the part was kept, so the box fetched earlier is still valid
    // along with the text in it.
    ASSERT_EQ(f.part<CheckboxWords>(QStringLiteral("several")), several);
    EXPECT_EQ(beech->field()->text(), QStringLiteral("Beechwood"));

    ASSERT_TRUE(beech->addToList()->isVisibleTo(beech));
    beech->addToList()->click();
    EXPECT_TRUE(f.scanner->personalWords().isEmpty()); // only when the fix is confirmed
    several->fixButton()->click();
    settle();
    f.answer(QStringLiteral("Rename"));
    // Only "beech" was ticked, so "teh" stays in the name although it has a suggestion.
    EXPECT_THAT(f.names(), ElementsAre("teh Beechwood.txt"));
    EXPECT_THAT(f.scanner->personalWords(), ElementsAre("Beechwood"));
}

TEST(PanelViews, AWordIsTickedOnlyOnceItHasAReplacementAndCancelKeepsEveryChoice)
{
    ViewsFixture f;
    // Two suggestions, so that the picker has an entry to move to: with one, the wheel check below
    // would pass whatever the picker did.
    f.spellChecker->setGuesses(QStringLiteral("fotos"), {QStringLiteral("photos"), QStringLiteral("fotus")});
    f.file(QStringLiteral("qzxv fotos.txt"));
    ASSERT_TRUE(f.scan());
    f.select({QStringLiteral("qzxv fotos.txt")});
    auto* several = f.part<CheckboxWords>(QStringLiteral("several"));
    ASSERT_NE(several, nullptr);
    CheckboxWordBox* bare = several->box(QStringLiteral("qzxv"));
    CheckboxWordBox* fotos = several->box(QStringLiteral("fotos"));
    ASSERT_TRUE(bare && fotos);
    EXPECT_TRUE(bare->showsNoSuggestions());
    EXPECT_FALSE(bare->tick()->isEnabled());

    // Sets the text and sends the signal of a user's edit, then lets the views react.
    const auto type = [](CheckboxWordBox* box, const QString& text) {
        box->field()->setText(text);
        Q_EMIT box->field()->textEdited(text);
        settle();
    };
    // Blanks alone do not count as a replacement, so the word stays unticked and cannot be ticked.
    type(bare, QStringLiteral("   "));
    EXPECT_FALSE(bare->tick()->isEnabled());
    EXPECT_FALSE(f.scanner->isChecked(QStringLiteral("qzxv")));
    // The outer blanks are left out of the new name, as the preview below shows with "quiz
    // photos.txt", but they stay in the field.
    type(bare, QStringLiteral(" quiz "));
    EXPECT_TRUE(bare->tick()->isEnabled());
    EXPECT_TRUE(bare->tick()->isChecked());

    // Scrolling the panel over a picker changes nothing; choosing a suggestion ticks its word.
    QWheelEvent wheel(QPointF(5, 5), fotos->picker()->mapToGlobal(QPointF(5, 5)), {}, QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // A turn of -120 is one notch down, which a plain combo box would take as a step from index 0
    // to 1, here "fotus".
    QApplication::sendEvent(fotos->picker(), &wheel);
    settle();
    EXPECT_EQ(fotos->picker()->currentIndex(), 0);
    EXPECT_FALSE(f.scanner->isChecked(QStringLiteral("fotos")));
    // Index 0 is already the current one. activated is the signal for a user's choice even when
    // the index does not change, so picking the suggestion already shown must tick the word too.
    Q_EMIT fotos->picker()->activated(0);
    settle();
    EXPECT_TRUE(fotos->tick()->isChecked());
    EXPECT_EQ(several->previewText(), QStringLiteral("This name becomes:\n“quiz photos.txt”"));

    several->fixButton()->click();
    settle();
    f.answer(QStringLiteral("Cancel"));
    // Cancel drops the pending fix alone: both ticks and the typed text, blanks included, outlast
    // it.
    EXPECT_FALSE(f.scanner->pendingMulti().has_value());
    EXPECT_TRUE(f.scanner->isChecked(QStringLiteral("qzxv")));
    EXPECT_TRUE(f.scanner->isChecked(QStringLiteral("fotos")));
    EXPECT_EQ(bare->field()->text(), QStringLiteral(" quiz "));
    EXPECT_THAT(f.names(), ElementsAre("qzxv fotos.txt"));
}

// A fix of several words whose new name is taken: the panel's line and the alert say so before anything
// is renamed, in the Rename Tools preview's words, and the count says how many names are skipped.
struct SeveralWordsClashCase
{
    const char* label;
    // Must contain "teh fotos.txt", the name that the test selects.
    QStringList files;
    // Whether the ticked words are also fixed in names outside the selection.
    bool everywhere;
    QString preview; // the shown name is "teh fotos.txt"
    QString message;
    // The exact text of the alert's confirming button, which carries a count when more than one
    // name will be renamed.
    QString rename;
    // In the sorted order of names(), as the lists are compared item by item.
    QStringList namesAfter;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the case
// type. Without it a failure would print the raw bytes of the struct.
void PrintTo(const SeveralWordsClashCase& c, std::ostream* out)
{
    *out << c.label;
}

class SeveralWordsClash : public ::testing::TestWithParam<SeveralWordsClashCase>
{
};

TEST_P(SeveralWordsClash, IsToldBeforeTheFixIsConfirmed)
{
    const SeveralWordsClashCase& c = GetParam();
    ViewsFixture f;
    for (const QString& name : c.files)
        f.file(name);
    ASSERT_TRUE(f.scan());
    f.scanner->setFixEverywhere(c.everywhere);
    f.select({QStringLiteral("teh fotos.txt")});
    auto* several = f.part<CheckboxWords>(QStringLiteral("several"));
    ASSERT_NE(several, nullptr);
    // Ticks each misspelled word of the selected name, here "teh" and "fotos", without going
    // through the boxes.
    f.scanner->setAllChecked(Scanner::uniqueMisspellings(f.issuesNamed({QStringLiteral("teh fotos.txt")})),
                             true);
    settle();
    EXPECT_EQ(several->previewText(), c.preview);

    several->fixButton()->click();
    settle();
    ASSERT_NE(f.alerts->current(), nullptr);
    EXPECT_EQ(f.alerts->current()->message(), c.message);
    // The fix is confirmed even where no name can be renamed, to show that the taken name and its
    // file are left alone.
    f.answer(c.rename);
    EXPECT_EQ(f.names(), c.namesAfter); // nothing is replaced
}

// In the third case "teh fotos" and "the fotos" both lead to "the photos.txt": the first gets it
// and the second is skipped, while "teh notes" becomes "the notes.txt", so 2 are renamed and 1 is
// skipped. The tests are named by index because the labels contain spaces, which GoogleTest does
// not allow in a name.
INSTANTIATE_TEST_SUITE_P(
    PanelViews, SeveralWordsClash,
    ::testing::Values(
        SeveralWordsClashCase{"a free name",
                              {"teh fotos.txt"},
                              true,
                              "This name becomes:\n“the photos.txt”",
                              "“teh” → “the”\n“fotos” → “photos”\n\nOne name will be renamed.\n\nExample:\n"
                              "“teh fotos.txt”\n→ “the photos.txt”",
                              "Rename",
                              {"the photos.txt"}},
        SeveralWordsClashCase{
            "taken by another item",
            {"teh fotos.txt", "the photos.txt"},
            false,
            "This name becomes:\n“the photos.txt”\nName already in use: it will be skipped.",
            "“teh” → “the”\n“fotos” → “photos”\n\nNo name will be renamed. 1 name will be "
            "skipped.\n\nExample:\n“teh fotos.txt”\n→ “the photos.txt”\nName already in use: "
            "it will be skipped.",
            "Rename",
            {"teh fotos.txt", "the photos.txt"}},
        SeveralWordsClashCase{"taken by another new name of the same fix",
                              {"teh fotos.txt", "the fotos.txt", "teh notes.txt"},
                              true,
                              "This name becomes:\n“the photos.txt”",
                              "“teh” → “the”\n“fotos” → “photos”\n\n2 names will be renamed. 1 name will be "
                              "skipped:\n“the fotos.txt” → “the photos.txt”: Same as another new name\n\n"
                              "Example:\n“teh fotos.txt”\n→ “the photos.txt”",
                              "Rename 2 Names",
                              {"the fotos.txt", "the notes.txt", "the photos.txt"}}),
    [](const auto& info) { return testing::PrintToString(info.index); });

// The one-word fix's alert: the example as Rename or Only This One would give it, and a count for Fix All.
TEST(PanelViews, AOneWordFixOntoATakenNameSaysSoInItsAlert)
{
    ViewsFixture f;
    // "the.txt" exists in the root but not in folder a. So "teh.txt" in the root runs into a taken
    // name, while "a/teh.txt" can become "a/the.txt".
    for (const char* name : {"teh.txt", "the.txt", "teh notes.txt", "a/teh.txt"})
        f.file(QString::fromUtf8(name));
    // Makes an issue by hand, as this test runs no scan; its URL still points at a file on the
    // disk, where the taken name is found.
    const auto issue = [&](const char* name) {
        return Issue{.url = QUrl::fromLocalFile(f.path(QString::fromUtf8(name))),
                     .misspellings = {Misspelling{.word = QStringLiteral("teh")}}};
    };
    struct Case
    {
        QList<Issue> results;
        const char* example;
        QString message;
    };
    // The last case has three results, of which only the root's "teh.txt" is blocked, hence "1
    // name will be skipped". Its example is the free "a/teh.txt", so no warning follows the
    // example itself.
    const QList<Case> cases = {
        {{issue("teh notes.txt")}, "teh notes.txt", "“teh notes.txt”\n→ “the notes.txt”"},
        {{issue("teh.txt")}, "teh.txt", "“teh.txt”\n→ “the.txt”\nName already in use: it will be skipped."},
        {{issue("a/teh.txt"), issue("teh notes.txt")},
         "a/teh.txt",
         "“teh” appears in 2 names. Change it to “the”?\n\nExample:\n“teh.txt”\n→ “the.txt”"},
        {{issue("a/teh.txt"), issue("teh.txt"), issue("teh notes.txt")},
         "a/teh.txt",
         "“teh” appears in 3 names. Change it to “the”?\n\n1 name will be skipped: Name already in use.\n\n"
         "Example:\n“teh.txt”\n→ “the.txt”"},
    };
    for (const Case& c : cases) {
        // The pending rename below is given just an example and a count, so the scanner must hold
        // the results for the alert to tell how many are skipped.
        ScannerTestAccess::setIssues(*f.scanner, c.results);
        const Alert alert =
            ResultsArea::fixAlert(*f.scanner, PendingRename{.example = issue(c.example),
                                                            .word = QStringLiteral("teh"),
                                                            .replacement = QStringLiteral("the"),
                                                            .count = c.results.size()});
        EXPECT_EQ(alert.message, c.message) << c.example;
    }
}

TEST(PanelViews, TheHeaderMarksAndRenamesTheWholeNameKeepingTheRealExtension)
{
    ViewsFixture f;
    f.file(QStringLiteral("teh report.pdf"));
    f.file(QStringLiteral("fotos.txt"));
    ASSERT_TRUE(f.scan());
    f.select({QStringLiteral("teh report.pdf"), QStringLiteral("fotos.txt")});
    auto* header = f.part<SelectionHeader>(QStringLiteral("header"));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->titleText(), QStringLiteral("2 items selected"));
    EXPECT_EQ(header->button(QStringLiteral("copy"))->text(), QStringLiteral("Copy Names"));
    EXPECT_EQ(header->button(QStringLiteral("google")), nullptr);
    f.scanner->setMarked(QUrl::fromLocalFile(f.path(QStringLiteral("fotos.txt"))), true);
    settle();
    // With one of the two names marked, the button still offers to mark. The click then marks the
    // rest and does not flip each one, so both end up marked.
    EXPECT_EQ(header->button(QStringLiteral("mark"))->text(), QStringLiteral("Mark for Deletion"));
    header->button(QStringLiteral("mark"))->click();
    EXPECT_EQ(f.scanner->markedForTrash().size(), 2);
    EXPECT_EQ(header->button(QStringLiteral("mark"))->text(), QStringLiteral("Unmark for Deletion"));

    f.select({QStringLiteral("teh report.pdf")});
    // The selection has changed, so the header is fetched again; the whole-name row is looked for
    // with a single name selected.
    header = f.part<SelectionHeader>(QStringLiteral("header"));
    ASSERT_NE(header, nullptr);
    auto* row = header->findChild<WholeNameRow*>();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->captionText(), QStringLiteral("Rename to (whole name, keeps .pdf):"));
    EXPECT_EQ(row->field()->text(), QStringLiteral("teh report"));
    // The field starts with the present name without its extension, and an unchanged name gives
    // nothing to rename.
    EXPECT_FALSE(row->renameButton()->isEnabled());
    // The typed ".PDF" is neither doubled nor taken over: the result is "Annual Report.pdf", with
    // the extension as it is on the disk.
    row->field()->setText(QStringLiteral("Annual Report.PDF"));
    Q_EMIT row->field()->textEdited(QStringLiteral("Annual Report.PDF"));
    EXPECT_TRUE(row->renameButton()->isEnabled());
    row->renameButton()->click();
    settle();
    EXPECT_THAT(f.names(), ElementsAre("Annual Report.pdf", "fotos.txt"));
}

TEST(PanelViews, ATurnedDownCleanupIsNotOfferedAgainAfterARescan)
{
    ViewsFixture f;
    f.file(QStringLiteral("my  notes.txt"));
    f.file(QStringLiteral("the  beach.txt"));
    // Added before the scan so that the double space is all that is wrong with the first name. A
    // misspelling would keep it among the issues after the clean-up is turned down.
    f.spellChecker->addWords({QStringLiteral("my")});
    ASSERT_TRUE(f.scan());
    f.select({QStringLiteral("my  notes.txt")});
    auto* box = f.part<CleanupBox>(QStringLiteral("cleanup"));
    ASSERT_NE(box, nullptr);
    // The old name shows its two spaces as two middle dots, since a double space is hard to see.
    EXPECT_EQ(box->changeText(), QStringLiteral("“my··notes.txt”\n→ “my notes.txt”"));
    EXPECT_EQ(box->fixAllButton()->text(), QStringLiteral("Fix All 2"));
    EXPECT_TRUE(box->fixAllButton()->isVisibleTo(box));

    box->ignoreButton()->click();
    settle();
    ASSERT_TRUE(f.scan());
    // The refusal holds for the one name: the other, with the same kind of double space, is still
    // listed.
    EXPECT_EQ(f.scanner->issues().size(), 1);
    EXPECT_EQ(f.scanner->issues().first().name(), QStringLiteral("the  beach.txt"));
}

TEST(PanelViews, AllItemsExplainsTheListAndSumsUpThirtyMarks)
{
    ViewsFixture f;
    // One file more than the 30 rows the summary shows, which leaves exactly one for the "more"
    // line.
    for (int i = 1; i <= 31; ++i)
        f.file(QStringLiteral("item %1.txt").arg(i));
    ASSERT_TRUE(f.scan());
    f.scanner->setResultsMode(ResultsMode::everything);
    auto* panel = qobject_cast<AllItemsDetail*>(f.detail->allItemsDetail());
    ASSERT_NE(panel, nullptr);
    settle();
    EXPECT_TRUE(panel->showsIntroduction());
    EXPECT_FALSE(panel->summary()->isVisibleTo(panel));

    QList<QUrl> all;
    for (int i = 1; i <= 31; ++i)
        all.append(QUrl::fromLocalFile(f.path(QStringLiteral("item %1.txt").arg(i))));
    f.scanner->toggleMarks(all);
    f.scanner->setItemSelection({f.path(QStringLiteral("item 2.txt"))});
    settle();
    EXPECT_FALSE(panel->showsIntroduction());
    ASSERT_NE(panel->header(), nullptr);
    EXPECT_EQ(panel->header()->titleText(), QStringLiteral("item 2.txt"));
    EXPECT_EQ(panel->summary()->titleText(), QStringLiteral("Marked for deletion: 31"));
    EXPECT_EQ(panel->summary()->rowNames().size(), 30);
    // Plain text order would put "item 10.txt" right after "item 1.txt", so this row shows that
    // the summary does not sort that way. value() gives an empty string for a missing row, so a
    // short list fails the check and does not crash.
    EXPECT_EQ(panel->summary()->rowNames().value(1), QStringLiteral("item 2.txt"));
    EXPECT_EQ(panel->summary()->moreText(), QStringLiteral("…and 1 more"));

    panel->summary()->trashButton()->click();
    EXPECT_TRUE(f.scanner->confirmTrash());
    EXPECT_EQ(f.names().size(), 31); // nothing moves before the confirmation
    // Takes the question back without an answer, so the marks are still there for the clear button
    // to remove.
    f.scanner->setConfirmTrash(false);
    panel->summary()->clearButton()->click();
    settle();
    EXPECT_FALSE(panel->summary()->isVisibleTo(panel));
}

// The marks name items on the disk: one deleted outside the product no longer counts or shows at the
// next step the user takes, whichever it is.
TEST(PanelViews, TheMarkedSummaryFollowsTheDisk)
{
    struct Case
    {
        // Names the step in the trace of a failure, as all steps share the same checks.
        const char* step;
        // Gets the fixture and the panel passed in, because both are made anew for each step.
        std::function<void(ViewsFixture&, AllItemsDetail&)> take;
    };
    const Case cases[] = {
        {"switching to another list and back",
         [](ViewsFixture& f, AllItemsDetail&) {
             f.scanner->setResultsMode(ResultsMode::byName);
             // Lets the views handle the first switch on its own; without this the two switches
             // could be handled together, as if the list had never changed.
             settle();
             f.scanner->setResultsMode(ResultsMode::everything);
         }},
        {"selecting an item",
         [](ViewsFixture& f, AllItemsDetail&) {
             f.scanner->setItemSelection({f.path(QStringLiteral("a.txt"))});
         }},
        {"an operation's report",
         [](ViewsFixture& f, AllItemsDetail&) { f.scanner->useFrontFinderWindow(); }},
        {"coming back to the window",
         [](ViewsFixture&, AllItemsDetail& panel) {
             // The event goes straight to the summary, so the step does not depend on the platform
             // really moving the window in and out of activity.
             QEvent activation(QEvent::ActivationChange);
             QCoreApplication::sendEvent(panel.summary(), &activation);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        // A fresh fixture per step, so that the removed file and the marks of one step do not
        // carry over to the next.
        ViewsFixture f;
        for (const char* name : {"a.txt", "b.txt", "c.txt"})
            f.file(QString::fromLatin1(name));
        ASSERT_TRUE(f.scan());
        f.scanner->setResultsMode(ResultsMode::everything);
        auto* panel = qobject_cast<AllItemsDetail*>(f.detail->allItemsDetail());
        ASSERT_NE(panel, nullptr);
        f.scanner->toggleMarks({QUrl::fromLocalFile(f.path(QStringLiteral("b.txt"))),
                                QUrl::fromLocalFile(f.path(QStringLiteral("c.txt")))});
        settle();
        ASSERT_EQ(panel->summary()->titleText(), QStringLiteral("Marked for deletion: 2"));

        // Removed behind the scanner's back, with no call to tell it. The step taken next is what
        // must make the summary look at the disk.
        ASSERT_TRUE(QFile::remove(f.path(QStringLiteral("b.txt"))));
        c.take(f, *panel);
        settle();

        EXPECT_EQ(panel->summary()->titleText(), QStringLiteral("Marked for deletion: 1"));
        EXPECT_THAT(panel->summary()->rowNames(), ElementsAre("c.txt"));
    }
}

// A name far wider than the panel, with no space to wrap at, must not push the panel's buttons out of
// sight: the panel has no sideways scrolling.
TEST(PanelViews, ANameWiderThanThePanelLeavesEveryButtonInSight)
{
    ViewsFixture f;
    // The misspelled "teh" gets the name listed as an issue so that it can be selected; the 200
    // letters after it form one unbreakable run.
    const QString name = QStringLiteral("teh ") + QString(200, QLatin1Char('x')) + QStringLiteral(".txt");
    f.file(name);
    ASSERT_TRUE(f.scan());
    f.select({name});
    auto* header = f.part<SelectionHeader>(QStringLiteral("header"));
    ASSERT_NE(header, nullptr);
    settle();
    // A scroll area's content widget is a child of its viewport, and the viewport a child of the
    // area, so three steps lead up from a header placed directly in the content. With another
    // layer between them the cast gives null and the test stops here.
    auto* scroll = qobject_cast<QScrollArea*>(header->parentWidget()->parentWidget()->parentWidget());
    ASSERT_NE(scroll, nullptr);
    const int visible = scroll->viewport()->width();
    for (QPushButton* button : scroll->widget()->findChildren<QPushButton*>()) {
        // Hidden buttons may have no layout position yet, so their edges would say nothing.
        if (!button->isVisible())
            continue;
        // The right edge in the viewport's coordinates, where 0 is its left side: a button at x
        // 300 that is 120 wide gives 420, which must not exceed the visible width.
        const int right = button->mapTo(scroll->viewport(), QPoint(button->width(), 0)).x();
        EXPECT_LE(right, visible) << button->text().toStdString();
    }
    // The title still holds the full name, so the fit is not reached by cutting the text short.
    EXPECT_EQ(header->titleText(), name);
}

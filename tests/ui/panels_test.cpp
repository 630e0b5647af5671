// The fix panels beside the result lists, against a real model: the detail area and its confirmation of a
// fix of several words, the name panel, the single-word box, suggestions with definitions, the typed
// spelling, the word actions, the word panel and the path text.
#include "model/definitions.h"
#include "platform/wordnet.h"
#include "scanner/scan_driver.h"
#include "scanner/scanner_fixture.h"
#include "ui/common/alert_host.h"
#include "ui/common/plain_text.h"
#include "ui/main/namelabel.h"
#include "ui/main/resultsarea.h"
#include "ui/main/resulttables.h"
#include "ui/panels/detailarea.h"
#include "ui/panels/fix_boxes.h"
#include "ui/panels/namedetail.h"
#include "ui/panels/panel_views.h"
#include "ui/panels/suggestions.h"
#include "ui/panels/word_widgets.h"
#include "ui/panels/worddetail.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTextDocument>
#include <QToolButton>

#include <gmock/gmock.h>

// GoogleTest finds this by argument-dependent lookup, in the namespace of the argument's type.
// QString is declared at global scope, so the function has to stay outside the unnamed namespace
// below. With it a failed comparison prints the text in quotes instead of a dump of its elements.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

namespace {

// Key presses as a user would type them.
void pressKey(QWidget* widget, int key, const QString& text = {})
{
    // sendEvent delivers synchronously and to the widget given, whichever widget holds the focus,
    // so the events can live on the stack and the caller can check the result on its next line.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

// Sends one press and one release per character. Apart from Tab the key code is Key_unknown, so a
// field has to take the character from the event's text. Nothing is cleared first: typing three
// spaces and then "The End " into an empty field leaves "   The End ".
void typeInto(QWidget* widget, const QString& text)
{
    for (const QChar c : text)
        pressKey(widget, c == QLatin1Char('\t') ? int(Qt::Key_Tab) : int(Qt::Key_unknown), QString(c));
}

// Handles what is queued now and returns without waiting for timers that are not yet due. A slot
// run in one pass may post further events, and the repeated passes let such a chain run on, for
// instance from a model change to a rebuilt panel.
void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// With the defaults this is a flagged word that has no suggestions and no reason. The
// suggestionsPending flag keeps its own default, so a test about a running search has to set it on
// the result.
Misspelling misspelling(const QString& word, QStringList suggestions = {}, std::optional<QString> reason = {})
{
    return Misspelling{.word = word, .suggestions = std::move(suggestions), .reason = std::move(reason)};
}

// A model on test services with files under a temporary folder, a rename log of its own, and the results
// pane and detail area side by side in a window that shows their alerts.
struct PanelsFixture : ScannerFixture
{
    // The base class is constructed before the members, so its temporary folder already exists
    // when this path is built from it.
    QString root = folder + QStringLiteral("/files");
    // Read while the members are initialised, which is before the constructor body replaces the
    // variable. The destructor puts this value back.
    QByteArray savedStateHome = qgetenv("XDG_STATE_HOME");
    std::unique_ptr<Scanner> scanner;
    std::unique_ptr<QWidget> window;
    // This pointer and the detail area below do not own what they point to. Both objects are
    // children of the window, so the pointers dangle once the window is reset.
    AlertHost* alerts = nullptr;
    DetailArea* detail = nullptr;

    // `realChecker`: the system's Enchant dictionaries instead of the fake checker.
    explicit PanelsFixture(bool realChecker = false, PanelViews views = {})
    {
        // Has to come before the Scanner is made, so that nothing the model derives from the state
        // folder can point at the user's own files.
        qputenv("XDG_STATE_HOME", QFile::encodeName(folder + QStringLiteral("/state")));
        QDir().mkpath(root);
        ScannerServices given = services();
        // Only the factory is exchanged, and the other services stay those of the fixture. It
        // makes a new checker per call, and the tests that ask for it need an en_US dictionary
        // installed for Enchant.
        if (realChecker)
            given.spellCheckers = [] {
                return std::make_unique<platform::EnchantSpellChecker>(QStringLiteral("en_US"));
            };
        scanner = std::make_unique<Scanner>(given);

        window = std::make_unique<QWidget>();
        alerts = new AlertHost(window.get(), window.get());
        auto* row = new QHBoxLayout(window.get());
        // The results area and the detail area get the same scanner and the same alert host. They
        // have no direct link to each other here, so a click in one reaches the other through the
        // model.
        row->addWidget(new ResultsArea(*scanner, *alerts, window.get()));
        detail = new DetailArea(*scanner, *alerts, std::move(views), window.get());
        row->addWidget(detail);
        window->resize(1000, 700);
        window->show();
    }
    // The widgets were handed references to the scanner, so the window goes first and the scanner
    // after it. The base class is destroyed last, which keeps its clock and services alive for
    // both.
    ~PanelsFixture()
    {
        window.reset();
        scanner.reset();
        qputenv("XDG_STATE_HOME", savedStateHome);
    }

    QString path(const QString& relative) const { return root + QLatin1Char('/') + relative; }
    QUrl url(const QString& relative) const { return QUrl::fromLocalFile(path(relative)); }
    void file(const QString& relative) { testenv::writeFile(path(relative), "data"); }
    // Reads the disk, not the model, so it shows whether a rename really took place. The listing
    // covers the top folder without its subfolders. QDir::Name sorts case-sensitively, capitals
    // first, which is why "The trip.txt" comes before "notes.txt" in the expected lists.
    QStringList names() const
    {
        return QDir(root).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }
    // Setting the root gives the scan its folder, and finishScan then drives it with the fixture's
    // clock. Callers assert the result, because the issue list means nothing after a scan that did
    // not finish.
    bool scan()
    {
        scanner->setRoot(QUrl::fromLocalFile(root));
        return scandriver::finishScan(*scanner, *clock);
    }
    // Puts results straight into the model without a scan. The names need no file on disk unless
    // the test goes on to rename them, and the words flagged are exactly those the test wrote
    // down, whatever a checker would say.
    void setIssues(QList<Issue> issues) { ScannerTestAccess::setIssues(*scanner, std::move(issues)); }
    // Returns a copy, which carries the id that select() needs. If no name matches, the test is
    // marked as failed but runs on with an empty issue.
    Issue issueNamed(const QString& name) const
    {
        for (const Issue& issue : scanner->issues()) {
            if (issue.name() == name)
                return issue;
        }
        ADD_FAILURE() << "no issue " << name.toStdString();
        return {};
    }
    // Replaces the whole selection. The model selects by id, so a copy of an issue works as well
    // as the one in the list. The panels react during settle(), so look up a box after this call
    // and do not keep one from before it.
    void select(const QList<Issue>& issues)
    {
        QSet<QUuid> ids;
        for (const Issue& issue : issues)
            ids.insert(issue.id);
        scanner->setSelection(ids);
        settle();
    }
    // The panel object, not to be confused with names(), which lists the files on disk.
    NameDetail& names_() const { return *detail->nameDetail(); }
    // Null when the name panel shows no such part, because qobject_cast turns both a null pointer
    // and an object of another type into null. Tests assert on it before using the box.
    SingleWordBox* singleBox() const
    {
        return qobject_cast<SingleWordBox*>(detail->nameDetail()->part(QStringLiteral("single")));
    }
    // A log that cannot be opened gives an empty list, so a test sees a wrong count and not a
    // crash. Dropping empty parts removes the piece after the final line feed. The header is then
    // at index 0 and the first rename at index 1.
    QStringList logLines() const
    {
        QFile log(filePath(scanner->logURL()));
        if (!log.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // Presses the button of the open alert that reads `title`.
    void answer(const QString& title)
    {
        // ASSERT leaves this helper and not the calling test, so after a missing alert the test
        // carries on with its own checks.
        AlertDialog* dialog = alerts->current();
        ASSERT_NE(dialog, nullptr);
        for (int i = 0; i < dialog->buttons().size(); ++i) {
            // Button texts may carry an ampersand as a shortcut mark. It is removed on both sides,
            // so callers write the title as the user reads it.
            if (dialog->buttons()[i]->text().remove(QLatin1Char('&')) ==
                QString(title).remove(QLatin1Char('&'))) {
                // Pressing may close the dialog, so the loop ends here and the dialog is not
                // touched again.
                dialog->press(i);
                settle();
                return;
            }
        }
        ADD_FAILURE() << "no button " << title.toStdString();
    }
};

// Finds the card at any depth below the widget. isVisibleTo() looks at the hidden state up to the
// given widget and ignores what lies above it, so this also works in a panel whose window was
// never shown. Hidden cards are passed over, and null means there is none.
SuggestionButton* suggestionButton(QWidget* within, const QString& suggestion)
{
    for (SuggestionButton* button : within->findChildren<SuggestionButton*>()) {
        if (button->suggestion() == suggestion && button->isVisibleTo(within))
            return button;
    }
    return nullptr;
}

} // namespace

// --- end to end on the real dictionaries ---------------------------------------------------------------

TEST(Panels, SuggestionFixesEveryNameOnDiskAndUndoBringsThemBack)
{
    // Needs the real dictionary, since both the flagged words and the suggestion "The" must come
    // from it. "Teh", "teh" and "fotos" are flagged and "notes" is a word, so four files give
    // three issues.
    PanelsFixture f(true);
    f.file(QStringLiteral("Teh beach.txt"));
    f.file(QStringLiteral("teh trip.txt"));
    f.file(QStringLiteral("Summer fotos.txt"));
    f.file(QStringLiteral("notes.txt"));
    ASSERT_TRUE(f.scan());
    ASSERT_EQ(f.scanner->issues().size(), 3);

    const Issue beach = f.issueNamed(QStringLiteral("Teh beach.txt"));
    f.select({beach});
    SingleWordBox* box = f.singleBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->title()->wordText(), QStringLiteral("“Teh”"));
    // One name is selected, yet the count covers the whole result list: "Teh" and "teh" are taken
    // as the same word.
    EXPECT_EQ(box->title()->countText(), QStringLiteral("in 2 names"));
    EXPECT_EQ(box->captionText(), QStringLiteral("Fix using (you can fix all 2 at once):"));
    SuggestionButton* the = suggestionButton(box, QStringLiteral("The"));
    ASSERT_NE(the, nullptr);
    EXPECT_EQ(the->previewText(), QStringLiteral("→ The beach.txt"));

    the->click();
    // Nothing is renamed until the confirmation is answered.
    EXPECT_THAT(f.names(), Contains(QStringLiteral("Teh beach.txt")));
    ASSERT_NE(f.alerts->current(), nullptr);
    f.answer(QStringLiteral("Fix All 2 Names"));

    // The suggestion's capital is kept where the name had none (the name tools' case rule).
    EXPECT_THAT(f.names(), ElementsAre("Summer fotos.txt", "The beach.txt", "The trip.txt", "notes.txt"));
    const QStringList log = f.logLines();
    ASSERT_EQ(log.size(), 3); // the header and one row per name
    // One row is checked for an old name and the other for a new one, so both sides of a rename
    // are known to reach the log, in the order of the list.
    EXPECT_THAT(log[1].toStdString(), HasSubstr("Teh beach.txt"));
    EXPECT_THAT(log[2].toStdString(), HasSubstr("The trip.txt"));
    // The list moves on to the name that is left.
    ASSERT_EQ(f.scanner->selectedIssues().size(), 1);
    EXPECT_EQ(f.scanner->selectedIssues().first().name(), QStringLiteral("Summer fotos.txt"));
    settle();
    ASSERT_NE(f.singleBox(), nullptr);
    EXPECT_EQ(f.singleBox()->title()->wordText(), QStringLiteral("“fotos”"));

    // A single undo takes back both renames of the confirmed fix, and "teh trip.txt" returns with
    // its small letter.
    f.scanner->undoLast();
    ASSERT_TRUE(scandriver::finishScan(*f.scanner, *f.clock));
    EXPECT_THAT(f.names(), ElementsAre("Summer fotos.txt", "Teh beach.txt", "notes.txt", "teh trip.txt"));
}

TEST(Panels, TypedSpellingThatIsNoWordCanGoToMyWordListInTheSameStep)
{
    PanelsFixture f(true);
    f.file(QStringLiteral("Zelvarq plan.txt"));
    ASSERT_TRUE(f.scan());
    ASSERT_EQ(f.scanner->issues().size(), 1);
    f.select({f.scanner->issues().first()});
    SingleWordBox* box = f.singleBox();
    ASSERT_NE(box, nullptr);

    CustomSpellingRow* row = box->spellingRow();
    // With nothing typed there is no spelling to use, so the button starts out disabled.
    EXPECT_FALSE(row->useAndAddButton()->isEnabled());
    typeInto(row->field(), QStringLiteral("  Zelvarox "));
    // The model keeps the text exactly as typed, with two spaces before it and one after. Trimming
    // happens when the spelling is used, which is why the pending replacement below reads
    // "Zelvarox". Trimming it on the way into the model would disturb someone who is still typing.
    EXPECT_EQ(f.scanner->customSpelling().value(QStringLiteral("Zelvarq")), QStringLiteral("  Zelvarox "));
    ASSERT_TRUE(row->useAndAddButton()->isEnabled());
    row->useAndAddButton()->click();
    ASSERT_TRUE(f.scanner->pending());
    EXPECT_EQ(f.scanner->pending()->replacement, QStringLiteral("Zelvarox"));
    // The wish to add the word travels with the pending fix. The rename and the new list entry
    // therefore both follow from the one answer.
    EXPECT_TRUE(f.scanner->pending()->addToList);
    f.answer(QStringLiteral("Rename"));

    EXPECT_THAT(f.names(), ElementsAre("Zelvarox plan.txt"));
    EXPECT_THAT(f.scanner->personalWords(), ElementsAre("Zelvarox"));
    EXPECT_TRUE(f.scanner->issues().isEmpty()); // the new spelling is no longer flagged
}

// --- word actions ----------------------------------------------------------------------------------------

TEST(Panels, IgnoreAndAddToMyWordListTakeTheWordOutOfTheListsAtOnce)
{
    struct Case
    {
        const char* button;
        bool onWordList;
    };
    for (const Case c : {Case{"Ignore", false}, Case{"Add to My Word List", true}}) {
        SCOPED_TRACE(c.button);
        // A new fixture per case, so that a word ignored or added in one round cannot hide the
        // issues of the next.
        PanelsFixture f;
        // The three names hold the same word as "Colour", "COLOUR" and "colour". The button acts
        // on the first spelling, so the other two show that the match ignores case.
        const Issue colour =
            Issue{.url = f.url(QStringLiteral("Colour.txt")),
                  .misspellings = {misspelling(QStringLiteral("Colour"), {QStringLiteral("Color")})}};
        const Issue shouting = Issue{.url = f.url(QStringLiteral("COLOUR plan.txt")),
                                     .misspellings = {misspelling(QStringLiteral("COLOUR"))}};
        const Issue two = Issue{
            .url = f.url(QStringLiteral("colour wrod.txt")),
            .misspellings = {misspelling(QStringLiteral("colour")), misspelling(QStringLiteral("wrod"))}};
        f.setIssues({colour, shouting, two});
        f.select({colour});
        ASSERT_NE(f.singleBox(), nullptr);
        WordActions* actions = f.singleBox()->actions();
        QPushButton* button = QString::fromUtf8(c.button) == QStringLiteral("Ignore")
                                  ? actions->ignoreButton()
                                  : actions->wordListButton();
        // There is no settle() between the click and the checks, so the model must have dropped
        // the word by the time click() returns.
        button->click();

        // At once, in any case: the names that held only the word are gone, the other keeps its other word.
        ASSERT_EQ(f.scanner->issues().size(), 1);
        EXPECT_EQ(f.scanner->issues().first().name(), QStringLiteral("colour wrod.txt"));
        // Whole Misspelling values are compared, so the word that stays must also keep its
        // suggestions and reason unchanged.
        EXPECT_EQ(f.scanner->issues().first().misspellings,
                  QList<Misspelling>{misspelling(QStringLiteral("wrod"))});
        // Ignoring leaves the personal list alone, while adding stores the word with the capital
        // it had on the button's box.
        EXPECT_EQ(f.scanner->personalWords().contains(QStringLiteral("Colour")), c.onWordList);
        settle(); // the box that held the button goes once its click is over
    }
}

TEST(Panels, WordActionsOfferTheSystemDictionaryAndTheOnlineLookUp)
{
    PanelsFixture f;
    // Built on its own without a parent, which shows that the buttons need nothing but the model
    // and the word. Declared after the fixture, it is destroyed before the scanner it refers to.
    WordActions actions(*f.scanner, QStringLiteral("Colour"));
    EXPECT_EQ(actions.systemDictionaryButton()->text(), QStringLiteral("Add to System Dictionary"));
    actions.lookUpButton()->click();
    // The fixture's desktop service records the call, so the test can read the address that was
    // asked for.
    const auto opened = f.desktop->calls(QStringLiteral("openUrl"));
    ASSERT_EQ(opened.size(), 1);
    // The substring match is case-sensitive, so this also pins that "Colour" is looked up in small
    // letters.
    EXPECT_THAT(opened.first().arguments.join(' ').toStdString(), HasSubstr("colour"));
}

// --- the name panel --------------------------------------------------------------------------------------

TEST(Panels, NamePanelShowsTheFixThatFitsTheSelection)
{
    // The view below writes to this list by reference. Declared before the fixture, it outlives
    // the panels that may still call that view.
    QList<QString> severalCalls;
    PanelViews views;
    // Stands in for the box of several words and notes what it was given, as the number of names
    // followed by word/first suggestion. "wrod" has no suggestions, value(0) then gives an empty
    // string, and the entry reads "wrod/".
    views.severalWords = [&](Scanner&, const QList<Issue>& issues, const QList<Misspelling>& words) {
        QStringList shown;
        for (const Misspelling& m : words)
            shown.append(m.word + QLatin1Char('/') + m.suggestions.value(0));
        severalCalls.append(QString::number(issues.size()) + QLatin1Char(':') + shown.join(QLatin1Char(',')));
        return new QWidget;
    };
    // The object name tells the clean-up kind, so the boxes can be found again among the other
    // labels of the panel.
    views.cleanupBox = [](Scanner&, const Issue&, const NameCleanup& cleanup) {
        auto* box = new QLabel(cleanup.kind.rawValue());
        box->setObjectName(cleanup.kind.rawValue());
        return box;
    };
    PanelsFixture f(false, views);

    EXPECT_TRUE(f.names_().showsPlaceholder());
    EXPECT_EQ(f.names_().placeholderText(), QStringLiteral("Nothing to show yet."));

    const Issue one = {.url = f.url(QStringLiteral("teh.txt")),
                       .misspellings = {misspelling(QStringLiteral("teh"), {QStringLiteral("the")})}};
    const Issue two = {.url = f.url(QStringLiteral("Teh wrod.txt")),
                       .misspellings = {misspelling(QStringLiteral("Teh"), {QStringLiteral("The")}),
                                        misspelling(QStringLiteral("wrod"))}};
    // Both proposals start from the original name and not from each other: the first joins the two
    // spaces to one, while the second puts spaces around the dash and leaves the double space as
    // it is.
    const Issue spaced = {.url = f.url(QStringLiteral("a  b-c.txt")),
                          .cleanups = {NameCleanup{CleanupKind::spaces, QStringLiteral("a b-c.txt")},
                                       NameCleanup{CleanupKind::dashes, QStringLiteral("a  b - c.txt")}}};
    f.setIssues({one, two, spaced});
    settle();
    EXPECT_EQ(
        f.names_().placeholderText(),
        QStringLiteral("Select a name to see suggestions.\nCtrl-click or Shift-click to select several."));

    f.select({one});
    EXPECT_EQ(f.names_().partKinds(), QStringList{QStringLiteral("single")});
    f.select({two});
    EXPECT_EQ(f.names_().partKinds(), QStringList{QStringLiteral("several")});
    // "teh" and "Teh" are one word, shown with the first occurrence's spelling and suggestions.
    f.select({one, two});
    EXPECT_EQ(f.names_().partKinds(), QStringList{QStringLiteral("several")});
    // An exact list, so it also shows how often the view was made: once for each of the two
    // selections, and not at all for the single-word box. In the second entry "Teh/The" has merged
    // into "teh/the", because the first issue of the selection supplies the spelling.
    EXPECT_EQ(severalCalls, (QStringList{"1:Teh/The,wrod/", "2:teh/the,wrod/"}));

    // One name: a box per clean-up, in order; several: the spacing group only when one of them has any.
    f.select({spaced});
    EXPECT_EQ(f.names_().partKinds(), (QStringList{"cleanup", "cleanup"}));
    const QList<QLabel*> boxes = f.names_().findChildren<QLabel*>(QString(), Qt::FindChildrenRecursively);
    QStringList kinds;
    for (QLabel* box : boxes) {
        if (box->objectName() == QStringLiteral("spaces") || box->objectName() == QStringLiteral("dashes"))
            kinds.append(box->objectName());
    }
    EXPECT_EQ(kinds, (QStringList{"spaces", "dashes"}));
    f.select({one, two});
    EXPECT_FALSE(f.names_().partKinds().contains(QStringLiteral("spacing")));
    f.select({one, spaced});
    // Only one word is misspelled here, but with two names selected the part is "several". The
    // single-word box needs one name with one word.
    EXPECT_EQ(f.names_().partKinds(), (QStringList{"several", "spacing"}));
    auto* group = qobject_cast<SpacingGroup*>(f.names_().part(QStringLiteral("spacing")));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->explanationText(),
              QStringLiteral("1 of the selected names have extra spaces or a dash between words."));
    // In a button text a doubled ampersand is drawn as one, while a single one would turn into a
    // shortcut mark. The number counts the names that have a clean-up, not the selection of two.
    EXPECT_EQ(group->fixButton()->text(), QStringLiteral("Fix Spacing && Dashes in 1 Name"));
}

TEST(Panels, KeepHyphenatedToolTipListsSixWordsThenAnEllipsis)
{
    EXPECT_EQ(SpacingGroup::keepToolTip({"a-b", "c-d"}), QStringLiteral("Add a-b, c-d to My Word List"));
    // Six words are the limit and still get no ellipsis. The seventh is dropped, and the ellipsis
    // follows the sixth without a comma.
    EXPECT_EQ(SpacingGroup::keepToolTip({"a", "b", "c", "d", "e", "f"}),
              QStringLiteral("Add a, b, c, d, e, f to My Word List"));
    EXPECT_EQ(SpacingGroup::keepToolTip({"a", "b", "c", "d", "e", "f", "g"}),
              QStringLiteral("Add a, b, c, d, e, f… to My Word List"));
}

TEST(Panels, TypingIsNeverInterruptedByModelChanges)
{
    PanelsFixture f;
    const Issue shown = {.url = f.url(QStringLiteral("teh.txt")),
                         .misspellings = {misspelling(QStringLiteral("teh"), {QStringLiteral("the")})}};
    const Issue other = {.url = f.url(QStringLiteral("teh two.txt")),
                         .misspellings = {misspelling(QStringLiteral("teh"), {QStringLiteral("the")})}};
    f.setIssues({shown});
    f.select({shown});
    SingleWordBox* box = f.singleBox();
    ASSERT_NE(box, nullptr);
    QLineEdit* field = box->spellingRow()->field();
    field->setFocus();
    typeInto(field, QStringLiteral("thx"));
    // Setting a line edit's text moves its cursor to the end. With the cursor at 1 in "thx", a
    // rewrite of the same text would show up as position 3, even though the text itself compares
    // equal.
    field->setCursorPosition(1);

    // The results grow (as during a scan), another word's typed text changes, the setting flips.
    ScannerTestAccess::appendIssues(*f.scanner, {other});
    // Works on a copy of the map that already holds "thx" for "teh". setCustomSpelling replaces
    // the whole map, so passing just the new entry would wipe the text being typed.
    Scanner::WordMap typed = f.scanner->customSpelling();
    typed.insert(QStringLiteral("wrod"), QStringLiteral("word"));
    f.scanner->setCustomSpelling(typed);
    f.scanner->setShowDefinitions(false);
    settle();

    // Compares addresses: the box and its field must be the same objects as before. A new box with
    // equal content would lose the focus and the cursor.
    EXPECT_EQ(f.singleBox(), box);
    EXPECT_EQ(box->spellingRow()->field(), field);
    EXPECT_EQ(field->text(), QStringLiteral("thx"));
    EXPECT_EQ(field->cursorPosition(), 1);
    EXPECT_EQ(box->title()->countText(), QStringLiteral("in 2 names")); // updated in place
}

// --- the several-words confirmation -----------------------------------------------------------------------

TEST(Panels, SeveralWordsConfirmationShowsTheFixesAndAnExample)
{
    PanelsFixture f;
    f.file(QStringLiteral("teh wrod.txt"));
    const Issue example = {
        .url = f.url(QStringLiteral("teh wrod.txt")),
        .misspellings = {misspelling(QStringLiteral("teh")), misspelling(QStringLiteral("wrod"))}};
    struct Case
    {
        QList<WordFix> fixes;
        // Given apart from the issues, because the message takes its number from here and the
        // example from the issue list. The second case says "3 names" while it holds a single
        // issue.
        qsizetype targets;
        QList<Issue> issues;
        QString title;
        QString message;
        QString rename;
    };
    // Fixes are listed one per line, and the example has all of them applied at once, so "teh
    // wrod.txt" becomes "the word.txt" in the second case. Without an issue the example part is
    // left out altogether. The title counts words, while the rename button counts names.
    const QList<Case> cases = {
        {{WordFix{"teh", "the"}},
         1,
         {example},
         "Fix 1 Word?",
         "“teh” → “the”\n\nOne name will be renamed.\n\nExample:\n“teh wrod.txt”\n→ “the wrod.txt”",
         "Rename"},
        {{WordFix{"teh", "the"}, WordFix{"wrod", "word"}},
         3,
         {example},
         "Fix 2 Words?",
         "“teh” → “the”\n“wrod” → “word”\n\n3 names will be renamed.\n\nExample:\n“teh wrod.txt”\n→ “the "
         "word.txt”",
         "Rename 3 Names"},
        {{WordFix{"teh", "the"}},
         0,
         {},
         "Fix 1 Word?",
         "“teh” → “the”\n\nOne name will be renamed.",
         "Rename"},
        // A line feed in the example shows as its symbol, on the example's one line.
        {{WordFix{"teh", "the"}},
         1,
         {Issue{.url = f.url(QStringLiteral("teh\nwrod.txt"))}},
         "Fix 1 Word?",
         "“teh” → “the”\n\nOne name will be renamed.\n\nExample:\n“teh\u23CEwrod.txt”\n→ “the\u23CEwrod.txt”",
         "Rename"},
    };
    for (const Case& c : cases) {
        // The alert is built straight from a pending fix without opening a dialog, so the wording
        // can be checked for fixes the model never held.
        const Alert alert = DetailArea::multiAlert(
            *f.scanner, PendingMulti{.issues = c.issues, .fixes = c.fixes, .targetCount = c.targets});
        EXPECT_EQ(alert.title, c.title);
        EXPECT_EQ(alert.message, c.message);
        ASSERT_EQ(alert.buttons.size(), 2u);
        EXPECT_EQ(alert.buttons[0].text, c.rename);
        EXPECT_EQ(alert.buttons[1].text, QStringLiteral("Cancel"));
        EXPECT_EQ(alert.buttons[1].role, AlertButtonRole::cancel);
    }
}

TEST(Panels, SeveralWordsConfirmationRenamesOnRenameAndKeepsEveryChoiceOnCancel)
{
    PanelsFixture f;
    f.file(QStringLiteral("teh wrod.txt"));
    const Issue issue = {.url = f.url(QStringLiteral("teh wrod.txt")),
                         .misspellings = {misspelling(QStringLiteral("teh"), {QStringLiteral("the")}),
                                          misspelling(QStringLiteral("wrod"), {QStringLiteral("word")})}};
    f.setIssues({issue});
    // Ticks and typed spellings are separate state in the model. Both are set here, so that the
    // cancel below has something to lose.
    f.scanner->setAllChecked(issue.misspellings, true);
    // A typed spelling wins over the first suggestion: "wrod" becomes "world" and not "word", as
    // the name on disk shows at the end.
    f.scanner->setCustomSpelling({{QStringLiteral("wrod"), QStringLiteral("world")}});

    f.scanner->confirmMulti({issue}, issue.misspellings);
    ASSERT_NE(f.alerts->current(), nullptr);
    EXPECT_EQ(f.alerts->current()->title(), QStringLiteral("Fix 2 Words?"));
    f.answer(QStringLiteral("Cancel"));
    EXPECT_FALSE(f.scanner->pendingMulti());
    // Cancel clears the pending fix and nothing else, so the user can change one choice and ask
    // again.
    EXPECT_EQ(f.scanner->checkedWords(), (QSet<QString>{"teh", "wrod"}));
    EXPECT_EQ(f.scanner->customSpelling().value(QStringLiteral("wrod")), QStringLiteral("world"));
    EXPECT_THAT(f.names(), ElementsAre("teh wrod.txt"));

    // Shown over the word panel too.
    f.scanner->setResultsMode(ResultsMode::byWord);
    f.scanner->confirmMulti({issue}, issue.misspellings);
    f.answer(QStringLiteral("Rename"));
    EXPECT_FALSE(f.scanner->pendingMulti());
    EXPECT_THAT(f.names(), ElementsAre("the world.txt"));
    // Once the rename is done the ticks are cleared, so they cannot carry over to a later fix.
    EXPECT_TRUE(f.scanner->checkedWords().isEmpty());
}

// --- suggestions, definitions and the typed spelling ------------------------------------------------------

TEST(Panels, SuggestionsShowWordNetDefinitionsOnceLookedUpAndOnlyInEnglish)
{
    PanelsFixture f;
    platform::WordNet wordNet;
    QStringList asked;
    // The source is shared by the whole process and not tied to this test's grid. It notes each
    // question before passing it on to the WordNet data, so the test can count the look-ups.
    WordDefinitions::setEntrySource([&](const QString& word) {
        asked.append(word);
        return wordNet.entryText(word);
    });
    QStringList chosen;
    // The two callbacks supply the new name for a suggestion and receive the choice. The words
    // stand for the three outcomes: an inflected form that has an entry, a word without one, and a
    // phrase.
    SuggestionGrid grid(
        *f.scanner, {QStringLiteral("apples"), QStringLiteral("Zqxw"), QStringLiteral("ice cream")},
        [](const QString& s) { return s + QStringLiteral(".txt"); },
        [&](const QString& s) { chosen.append(s); });

    // An inflected form finds its base word.
    const QString apples = grid.button(QStringLiteral("apples"))->definitionLine()->text();
    EXPECT_THAT(apples.toStdString(), StartsWith("noun · fruit with red or yellow or green skin"));
    EXPECT_EQ(grid.button(QStringLiteral("apples"))->toolTip(),
              QStringLiteral("Click to rename to:\napples.txt\n\napples: ") + apples);
    EXPECT_TRUE(grid.button(QStringLiteral("apples"))->definitionLine()->isVisibleTo(&grid));
    // No entry: no line and no definition in the tooltip; a phrase is never looked up.
    EXPECT_TRUE(grid.button(QStringLiteral("Zqxw"))->definitionLine()->text().isEmpty());
    EXPECT_EQ(grid.button(QStringLiteral("Zqxw"))->toolTip(),
              QStringLiteral("Click to rename to:\nZqxw.txt"));
    EXPECT_TRUE(grid.button(QStringLiteral("ice cream"))->definitionLine()->text().isEmpty());

    grid.button(QStringLiteral("Zqxw"))->click();
    EXPECT_EQ(chosen, QStringList{QStringLiteral("Zqxw")});

    // Redrawn, switched off and on: the dictionary was asked once per word.
    grid.setSuggestions({QStringLiteral("Zqxw"), QStringLiteral("apples")});
    f.scanner->setShowDefinitions(false);
    EXPECT_TRUE(grid.button(QStringLiteral("apples"))->definitionLine()->text().isEmpty());
    EXPECT_EQ(grid.button(QStringLiteral("apples"))->toolTip(),
              QStringLiteral("Click to rename to:\napples.txt"));
    f.scanner->setShowDefinitions(true);
    EXPECT_EQ(grid.button(QStringLiteral("apples"))->definitionLine()->text(), apples);
    // "Zqxw" has no entry and is still asked about just once, so a miss is remembered like a hit.
    // The question is put in small letters, and "ice cream" does not appear at all.
    EXPECT_EQ(asked, (QStringList{"apples", "zqxw"}));

    // The definitions are English, so another spelling language hides them even while the setting
    // is on.
    f.scanner->setSpellLanguage(SpellLanguage::spanish);
    EXPECT_TRUE(grid.button(QStringLiteral("apples"))->definitionLine()->text().isEmpty());
    // The source refers to locals of this test and has to be dropped before they go out of scope,
    // or a later look-up would reach destroyed objects. No check above uses ASSERT, so a failed
    // check cannot skip this line.
    WordDefinitions::setEntrySource(nullptr);
}

TEST(Panels, GridWithoutPreviewAndTheLookUpButton)
{
    PanelsFixture f;
    // Both callbacks may be null. Without a preview the card has no second line, and its tooltip
    // is the bare word instead of the "Click to rename to" text.
    SuggestionGrid grid(*f.scanner, {QStringLiteral("Zqxwv")}, nullptr, nullptr);
    EXPECT_TRUE(grid.button(QStringLiteral("Zqxwv"))->previewText().isEmpty());
    EXPECT_EQ(grid.button(QStringLiteral("Zqxwv"))->toolTip(), QStringLiteral("Zqxwv"));
    QToolButton* lookUp = grid.lookUpButton(QStringLiteral("Zqxwv"));
    ASSERT_NE(lookUp, nullptr);
    EXPECT_THAT(lookUp->toolTip().toStdString(), StartsWith("Look up “Zqxwv” on "));
    lookUp->click();
    EXPECT_EQ(f.desktop->calls(QStringLiteral("openUrl")).size(), 1);
}

// The new name of a 255-byte name shortens in the middle on its card, so the cards fit a narrow panel;
// the card's tooltip tells it whole.
TEST(Panels, ALongNewNameShortensOnItsCardInsteadOfWideningThePanel)
{
    PanelsFixture f;
    // 7 characters for "apples ", 244 for the run of x and 4 for ".txt" make 255, the usual limit
    // for a file name. The run has no space at which it could wrap, so the width can only be kept
    // down by shortening.
    const QString longName =
        QStringLiteral("apples ") + QString(244, QLatin1Char('x')) + QStringLiteral(".txt");
    SuggestionGrid grid(
        *f.scanner, {QStringLiteral("apples")}, [&](const QString&) { return longName; }, nullptr);
    EXPECT_LT(grid.minimumSizeHint().width(), 300);
    // heightForWidth() gives -1 for a widget whose height does not depend on its width, and the
    // fixed height then takes over.
    grid.resize(300, grid.heightForWidth(300) > 0 ? grid.heightForWidth(300) : 200);
    grid.show();
    QApplication::processEvents();
    SuggestionButton* card = grid.button(QStringLiteral("apples"));
    ASSERT_NE(card, nullptr);
    EXPECT_LE(card->geometry().right(), grid.width());
    // The card reports its full text, whatever part of it is drawn, so the shortening concerns the
    // display alone.
    EXPECT_EQ(card->previewText(), QStringLiteral("→ ") + longName);
    EXPECT_THAT(card->toolTip().toStdString(), HasSubstr(longName.toStdString()));
}

TEST(Panels, TypedSpellingRowTrimsDisablesOnBlankAndRemembersPerWord)
{
    PanelsFixture f;
    QStringList used;
    // Notes each use as the spelling, with a plus sign when the word is to be added to the list as
    // well.
    const auto use = [&](const QString& spelling, bool add) { used.append(spelling + (add ? "+" : "")); };
    auto row = std::make_unique<CustomSpellingRow>(*f.scanner, QStringLiteral("Teh"), use);

    // Blank text counts as no spelling. The buttons stay off and Return does nothing, yet the
    // spaces are stored in the model like other typed text.
    typeInto(row->field(), QStringLiteral("   "));
    EXPECT_FALSE(row->useButton()->isEnabled());
    EXPECT_FALSE(row->useAndAddButton()->isEnabled());
    pressKey(row->field(), Qt::Key_Return);
    EXPECT_THAT(used, IsEmpty());
    EXPECT_EQ(f.scanner->customSpelling().value(QStringLiteral("Teh")), QStringLiteral("   "));

    typeInto(row->field(), QStringLiteral("The End "));
    // Return does the same as the plain use button, without adding the word. The spelling arrives
    // trimmed although the field holds "   The End ".
    pressKey(row->field(), Qt::Key_Return);
    row->useButton()->click();
    row->useAndAddButton()->click();
    EXPECT_EQ(used, (QStringList{"The End", "The End", "The End+"}));

    // Another word and back: the text typed for this word comes back from the model.
    row = std::make_unique<CustomSpellingRow>(*f.scanner, QStringLiteral("wrod"), use);
    EXPECT_TRUE(row->field()->text().isEmpty());
    row = std::make_unique<CustomSpellingRow>(*f.scanner, QStringLiteral("Teh"), use);
    EXPECT_EQ(row->field()->text(), QStringLiteral("   The End "));
    EXPECT_TRUE(row->useButton()->isEnabled());
}

TEST(Panels, SingleWordBoxWithoutSuggestionsAndTheReasonNote)
{
    PanelsFixture f;
    const Issue issue = {.url = f.url(QStringLiteral("Xqzt.txt")),
                         .misspellings = {misspelling(QStringLiteral("Xqzt"))}};
    f.setIssues({issue});
    // Built directly from the issue without selecting it, so the states of the box can be checked
    // apart from the name panel.
    SingleWordBox box(*f.scanner, issue, issue.misspellings.first());
    EXPECT_TRUE(box.showsNoSuggestions());
    EXPECT_TRUE(box.captionText().isEmpty());
    // The grid still exists without suggestions and is merely hidden, so it can be asked for
    // safely. The typed spelling and the word actions remain as the ways to deal with the word.
    EXPECT_FALSE(box.grid()->isVisibleTo(&box));
    EXPECT_TRUE(box.spellingRow()->isVisibleTo(&box));
    EXPECT_TRUE(box.actions()->isVisibleTo(&box));
    EXPECT_EQ(box.title()->countText(), QStringLiteral("in 1 name"));
    EXPECT_TRUE(box.reasonNote()->isHidden());

    EXPECT_EQ(ReasonNote::textFor(misspelling("x", {}, FlagReason::spaces)),
              QStringLiteral(
                  "Missing spaces: these look like real words run together. Pick a version with spaces."));
    EXPECT_EQ(
        ReasonNote::textFor(misspelling("x", {}, FlagReason::capitals)),
        QStringLiteral("Unusual capitals: the word is spelled right, but its capitals are in an odd place."));
    EXPECT_EQ(ReasonNote::symbolFor(misspelling("x", {}, FlagReason::spaces)), QStringLiteral("space"));
}

// A word whose suggestions the dictionary is still searching for: every view says so where the suggestions
// go, offers nothing to fix with, and still takes a typed spelling.
TEST(Panels, AWordStillSearchedForSaysSoEverywhereAndStillTakesATypedSpelling)
{
    PanelsFixture f;
    Misspelling waiting = misspelling(QStringLiteral("Vrlag"));
    // Tells an unfinished search from one that found nothing. In both cases the suggestion list is
    // empty, and only this flag decides between the two messages.
    waiting.suggestionsPending = true;
    const Issue issue = {.url = f.url(QStringLiteral("Vrlag.txt")), .misspellings = {waiting}};
    f.setIssues({issue});
    const QString looking = QStringLiteral("Looking for suggestions…");

    f.scanner->setResultsMode(ResultsMode::byWord);
    settle();
    auto* table = f.window->findChild<WordTable*>();
    ASSERT_NE(table, nullptr);
    table->refresh();
    // Column 2 of the word table holds the top suggestion. While the search runs, its text and
    // tooltip carry the notice instead.
    const QModelIndex top = table->model()->index(0, 2);
    EXPECT_EQ(top.data().toString(), looking);
    EXPECT_EQ(top.data(Qt::ToolTipRole).toString(), looking);
    // Screen readers get the cell through this interface and not through the model's display text,
    // so the notice is checked here separately.
    QAccessibleInterface* cells = QAccessible::queryAccessibleInterface(table);
    ASSERT_TRUE(cells && cells->tableInterface());
    EXPECT_EQ(cells->tableInterface()->cellAt(0, 2)->text(QAccessible::Name), looking);

    // Words are selected by their key, which is the word in small letters: "Vrlag" has the key
    // "vrlag".
    f.scanner->setSelectedWordKey(QStringLiteral("vrlag"));
    settle();
    WordDetail& panel = *f.detail->wordDetail();
    EXPECT_EQ(panel.noSuggestionsText(), looking);
    EXPECT_TRUE(panel.fixCaptionText().isEmpty());
    EXPECT_FALSE(panel.grid()->isVisibleTo(&panel));

    CheckboxWordBox several(*f.scanner, waiting);
    EXPECT_TRUE(several.showsLookingForSuggestions());
    EXPECT_FALSE(several.showsNoSuggestions());
    // There is nothing to pick from yet, so the picker is not created at all. The tick is disabled
    // because ticking a word needs a replacement for it.
    EXPECT_EQ(several.picker(), nullptr);
    EXPECT_FALSE(several.tick()->isEnabled());

    SingleWordBox box(*f.scanner, issue, waiting);
    EXPECT_TRUE(box.showsLookingForSuggestions());
    EXPECT_FALSE(box.showsNoSuggestions());
    EXPECT_TRUE(box.captionText().isEmpty());
    EXPECT_FALSE(box.grid()->isVisibleTo(&box));
    EXPECT_FALSE(box.spellingRow()->useButton()->isEnabled());
    // Typed in the single-word box, but the text goes into the model under the word. The other box
    // shares that model, so its tick can be enabled below without being touched itself.
    typeInto(box.spellingRow()->field(), QStringLiteral("Verlag"));
    EXPECT_TRUE(box.spellingRow()->useButton()->isEnabled());
    settle();
    EXPECT_TRUE(several.tick()->isEnabled()); // the typed spelling is a replacement
}

// --- the word panel --------------------------------------------------------------------------------------

TEST(Panels, WordPanelFixesEveryNameAndListsAHundred)
{
    PanelsFixture f;
    f.scanner->setResultsMode(ResultsMode::byWord);
    // The reference is used to the end of the test, across every change of issues and selection.
    // The panel therefore has to refresh its content and must not be replaced by a new object.
    WordDetail& panel = *f.detail->wordDetail();
    settle();
    EXPECT_EQ(panel.placeholderText(), QStringLiteral("Nothing to show yet."));

    QList<Issue> many;
    // 250 names against a list that stops at 100 rows, which leaves 150 for the line beneath it.
    // The title and the caption still count all 250.
    for (int i = 0; i < 250; ++i)
        many.append(Issue{.url = f.url(QStringLiteral("sub/teh %1.txt").arg(i)),
                          .misspellings = {misspelling(QStringLiteral("teh"), {QStringLiteral("the")})}});
    const Issue single = {.url = f.url(QStringLiteral("wrod.txt")),
                          .misspellings = {misspelling(QStringLiteral("wrod"))}};
    f.setIssues(many + QList<Issue>{single});
    settle();
    EXPECT_EQ(panel.placeholderText(),
              QStringLiteral("Select a misspelled word to fix it everywhere it appears."));

    f.scanner->setSelectedWordKey(QStringLiteral("teh"));
    settle();
    ASSERT_FALSE(panel.showsPlaceholder());
    EXPECT_EQ(panel.title()->countText(), QStringLiteral("in 250 names"));
    // The heading shows a path when the word occurs in a single name. With several names there is
    // no one path to show, and the rows carry their own.
    EXPECT_FALSE(panel.headingPath()->isVisibleTo(&panel));
    EXPECT_EQ(panel.fixCaptionText(), QStringLiteral("Fix in all 250 names using:"));
    EXPECT_EQ(panel.rows().size(), 100);
    EXPECT_EQ(panel.moreText(), QStringLiteral("…and 150 more"));

    // A suggestion asks to fix every name, with the first one as the example.
    suggestionButton(&panel, QStringLiteral("the"))->click();
    ASSERT_TRUE(f.scanner->pending());
    // In this panel the whole word was chosen and not one name, so the question is about all names
    // and offers no choice of just one.
    EXPECT_TRUE(f.scanner->pending()->allOnly);
    EXPECT_EQ(f.scanner->pending()->example.id, many.first().id);
    // Withdraws the pending fix, so the steps below start without an open alert.
    f.answer(QStringLiteral("Cancel"));

    // Ticking a row's Delete box marks the item without leaving the panel.
    auto* mark = panel.rows().first()->findChild<QCheckBox*>();
    ASSERT_NE(mark, nullptr);
    mark->click();
    EXPECT_TRUE(f.scanner->markedForTrash().contains(f.path(QStringLiteral("sub/teh 0.txt"))));
    settle();
    EXPECT_FALSE(panel.showsPlaceholder());

    // Exactly 100 names fill the list with nothing left over, so the line about more names must be
    // gone. The selected word stays selected when the results are replaced.
    f.setIssues(many.mid(0, 100));
    settle();
    EXPECT_EQ(panel.rows().size(), 100);
    EXPECT_TRUE(panel.moreText().isEmpty());

    f.setIssues({single});
    f.scanner->setSelectedWordKey(QStringLiteral("wrod"));
    settle();
    EXPECT_EQ(panel.title()->countText(), QStringLiteral("in 1 name"));
    EXPECT_TRUE(panel.headingPath()->isVisibleTo(&panel));
    EXPECT_TRUE(panel.fixCaptionText().isEmpty()); // no suggestions
    EXPECT_TRUE(panel.spellingRow()->isVisibleTo(&panel));
    // The rows are asked for again because the results have changed since the earlier ones were
    // fetched. The button is found by its object name, and the file need not exist, as the call is
    // just recorded.
    panel.rows().first()->findChild<QPushButton*>(QStringLiteral("reveal"))->click();
    const auto revealed = f.desktop->calls(QStringLiteral("revealInFileManager"));
    ASSERT_EQ(revealed.size(), 1);
    EXPECT_EQ(revealed.first().arguments, QStringList{f.path(QStringLiteral("wrod.txt"))});
}

// --- the path text ---------------------------------------------------------------------------------------

TEST(Panels, PathTextShortensBelowTheScannedFolderAndWritesHomeAsTilde)
{
    const auto at = [](const char* path) { return QUrl::fromLocalFile(QString::fromUtf8(path)); };
    // Passed in as an argument, so the expected texts do not depend on the home folder of whoever
    // runs the test.
    const QString home = QStringLiteral("/home/anna");
    struct Case
    {
        const char* item;
        std::optional<QUrl> root;
        bool full;
        const char* expected;
    };
    // The file name is dropped and the rest is written from the scanned folder's own name on. The
    // folder must match as a whole: "/Work/Clients-old" merely begins like the root and keeps its
    // full path, and "/home/annabel" is not under "/home/anna". The root "/" has no name to start
    // from, so paths below it stay absolute. In the last case the full form wins although a root
    // is given.
    const Case cases[] = {
        {"/Work/Clients/a.txt", at("/Work/Clients"), false, "Clients"},
        {"/Work/Clients/North/2019/a.txt", at("/Work/Clients"), false, "Clients/North/2019"},
        {"/Work/Clients-old/a.txt", at("/Work/Clients"), false, "/Work/Clients-old"},
        {"/usr/share/a.txt", at("/"), false, "/usr/share"},
        {"/a.txt", at("/"), false, "/"},
        {"/Work/a.txt", std::nullopt, false, "/Work"},
        {"/home/anna/a.txt", std::nullopt, true, "~"},
        {"/home/anna/Photos/2019/a.txt", std::nullopt, true, "~/Photos/2019"},
        {"/home/annabel/Photos/a.txt", std::nullopt, true, "/home/annabel/Photos"},
        {"/srv/a.txt", at("/srv"), true, "/srv"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PathText::textFor(at(c.item), c.root, c.full, home), QString::fromUtf8(c.expected))
            << c.item;
}

TEST(Panels, PathTextLosesItsMiddleAndFollowsTheScannedFolder)
{
    const QFontMetrics metrics(QApplication::font());
    const QString path = QStringLiteral("Clients/North/Projects/Archive/Old/2019/Summer/Beach");
    // The room is measured from an 18-character piece of the path with the application's font, so
    // the test holds for other fonts too. The path has 52 characters and cannot fit on one line of
    // this width.
    const int width = metrics.horizontalAdvance(QStringLiteral("Clients/North/Proj"));
    const QStringList one = PathText::fittedLines(path, metrics, width, 1);
    ASSERT_EQ(one.size(), 1);
    // Both ends are checked, since the cut has to fall in the middle: the start tells the top
    // folder and the end the folder that holds the item.
    EXPECT_TRUE(one.first().startsWith(QStringLiteral("Clie")));
    EXPECT_TRUE(one.first().endsWith(QStringLiteral("ach")));
    EXPECT_TRUE(one.first().contains(QStringLiteral("…")));
    EXPECT_LE(metrics.horizontalAdvance(one.first()), width);
    EXPECT_EQ(PathText::fittedLines(QStringLiteral("Clients"), metrics, width, 1), QStringList{"Clients"});
    const QStringList three = PathText::fittedLines(path, metrics, width, 3);
    EXPECT_EQ(three.size(), 3);
    // The lines are joined first because the ellipsis may fall on any of the three.
    EXPECT_TRUE(three.join(QString()).contains(QStringLiteral("…")));

    PanelsFixture f;
    PathText text(*f.scanner, f.url(QStringLiteral("North/a.txt")));
    // No folder has been scanned yet, so there is nothing to shorten against and the text is the
    // whole path.
    EXPECT_EQ(text.text(), filePath(f.url(QStringLiteral("North"))));
    EXPECT_EQ(text.toolTip(), filePath(f.url(QStringLiteral("North"))));
    ScannerTestAccess::assignRoot(*f.scanner, QUrl::fromLocalFile(f.root));
    // Read without settle(), so the label must follow the new root at once. The scanned folder is
    // called "files", hence "files/North".
    EXPECT_EQ(text.text(), QStringLiteral("files/North"));

    // At its own height it draws every glyph: the underscore of "Photos_Trip" is not cut off.
    const auto drawn = [&f](const QString& folder) {
        PathText path(*f.scanner, f.url(folder + QStringLiteral("/a.txt")));
        // Gives the widget the width it asks for and the height it reports for that width. A
        // height reported too small would then cut the drawing.
        path.resize(path.sizeHint().width(), path.heightForWidth(path.sizeHint().width()));
        return path.grab().toImage();
    };
    EXPECT_NE(drawn(QStringLiteral("Photos_Trip")), drawn(QStringLiteral("Photos Trip")));
}

// --- names and words as typed ----------------------------------------------------------------------------

namespace {

// Every label shows plain text, every button and tooltip keeps "&" and markup as typed.
void expectShownAsTyped(QWidget* root)
{
    // Searches at every depth and includes hidden widgets, so parts that are not showing at the
    // moment are held to the same rule.
    for (QLabel* label : root->findChildren<QLabel*>()) {
        if (!label->text().isEmpty()) {
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
        }
    }
    for (QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
        const QString text = button->text();
        // Doubled ampersands are the written form of a visible one and are taken out first. Any
        // that remain would act as a shortcut mark: "Spacing && Dashes" passes, while "The & co"
        // would fail.
        EXPECT_EQ(QString(text).replace(QStringLiteral("&&"), QString()).count(QLatin1Char('&')), 0)
            << text.toStdString();
    }
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        const QString tip = widget->toolTip();
        // Qt draws a tooltip as rich text when it looks like markup. Such a tip must therefore
        // start with the wrapper paragraph that keeps its line breaks and spaces. Tips without
        // markup are shown as they are and need no wrapper.
        if (Qt::mightBeRichText(tip)) {
            EXPECT_THAT(tip.toStdString(), StartsWith("<p style=\"white-space:pre\">")) << tip.toStdString();
        }
    }
}

// Looks for a part of the text, so a caller need not know what stands around it. Hidden labels
// count as well.
bool showsText(QWidget* root, const QString& text)
{
    for (QLabel* label : root->findChildren<QLabel*>()) {
        if (label->text().contains(text))
            return true;
    }
    // One-line names (a suggestion's new name) are drawn as plain text by ElidedLabel.
    for (ElidedLabel* label : root->findChildren<ElidedLabel*>()) {
        if (label->text().contains(text))
            return true;
    }
    return false;
}

} // namespace

TEST(Panels, NamesAndWordsWithMarkupOrAmpersandShowAsTyped)
{
    PanelsFixture f;
    const QString word = QStringLiteral("Teh");
    const QString odd = QStringLiteral("<b>The & co");
    f.file(QStringLiteral("<i>Teh<b> & Co.txt"));
    const Issue issue = {.url = f.url(QStringLiteral("<i>Teh<b> & Co.txt")),
                         .misspellings = {misspelling(word, {odd})}};
    ScannerTestAccess::assignRoot(*f.scanner, QUrl::fromLocalFile(f.root));
    f.setIssues({issue});
    // Set before the name is selected, so the box finds the text in the model when it is built.
    f.scanner->setCustomSpelling({{word, QStringLiteral("<u>x</u> & y")}});

    f.select({issue});
    ASSERT_NE(f.singleBox(), nullptr);
    EXPECT_TRUE(showsText(f.singleBox(), odd));
    // Only "Teh" is replaced, and the markup on both sides stays: "<i>" and "<b> & Co.txt" now
    // enclose "<b>The & co".
    EXPECT_TRUE(showsText(f.singleBox(), QStringLiteral("→ <i><b>The & co<b> & Co.txt")));
    EXPECT_EQ(f.singleBox()->spellingRow()->field()->text(), QStringLiteral("<u>x</u> & y"));
    expectShownAsTyped(f.detail);

    f.scanner->setResultsMode(ResultsMode::byWord);
    f.scanner->setSelectedWordKey(QStringLiteral("teh"));
    settle();
    expectShownAsTyped(f.detail);
    ASSERT_EQ(f.detail->wordDetail()->rows().size(), 1);
    NameLabel* name = f.detail->wordDetail()->rows().first()->findChild<NameLabel*>();
    ASSERT_NE(name, nullptr);
    // The name is read from the URL the label holds, so this shows which item the row stands for,
    // with its markup untouched.
    EXPECT_EQ(lastPathComponent(name->cell().url), QStringLiteral("<i>Teh<b> & Co.txt"));

    // The confirmation shows the name and the words as typed as well.
    f.scanner->setChecked(word, true);
    f.scanner->confirmMulti({issue}, issue.misspellings);
    ASSERT_NE(f.alerts->current(), nullptr);
    EXPECT_THAT(f.alerts->current()->message().toStdString(), HasSubstr("“<i>Teh<b> & Co.txt”"));
    // The replacement shown is the typed spelling and not the suggestion, as in a fix of several
    // words.
    EXPECT_THAT(f.alerts->current()->message().toStdString(), HasSubstr("“Teh” → “<u>x</u> & y”"));
    expectShownAsTyped(f.alerts->current());
    f.answer(QStringLiteral("Cancel"));
}

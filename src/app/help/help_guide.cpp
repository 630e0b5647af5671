#include "app/help/help_guide.h"

#include "model/brand.h"
#include "model/shortcuts.h"
#include "updates/edition.h"

using Shortcuts::Command;

namespace {

// A key as the help shows it: bold, from the shortcut table.
QString key(Command command)
{
    return QStringLiteral("**") + Shortcuts::text(command) + QStringLiteral("**");
}

QString S(const char* text)
{
    return QString::fromUtf8(text);
}

// Fills "%1", "%2"… with the keys, in one pass so a key text can never be read as a marker.
QString withKeys(const char* text, std::initializer_list<Command> commands)
{
    QString result = S(text);
    int n = 1;
    for (Command command : commands)
        result.replace(QStringLiteral("{%1}").arg(n++), key(command));
    return result;
}

using Row = std::pair<QString, QString>;
using B = HelpBlock;

const QString started = QStringLiteral("Getting Started");
const QString finding = QStringLiteral("Finding Problems");
const QString fixing = QStringLiteral("Fixing Names");
const QString cleaning = QStringLiteral("Cleaning Up");
const QString support = QStringLiteral("Settings & Support");

QString withoutScheme(const QUrl& url)
{
    QString text = url.toString(QUrl::RemoveScheme | QUrl::StripTrailingSlash);
    while (text.startsWith(QLatin1Char('/')))
        text.remove(0, 1);
    return text;
}

// A release in What's New, in the scheme the product states its own version in ("1.0.0 (build 4)"):
// the version and build of this one come from the product's identity.
QString releaseHeading(const QString& version, const QString& build)
{
    QString heading = Brand::appName() + QLatin1Char(' ') + version;
    if (!build.isEmpty())
        heading += QStringLiteral(" (build %1)").arg(build);
    return heading;
}

} // namespace

QString HelpTopic::searchText() const
{
    QStringList parts{title};
    for (const HelpBlock& block : blocks) {
        switch (block.kind) {
        case HelpBlock::Kind::text:
        case HelpBlock::Kind::heading:
        case HelpBlock::Kind::tip:
        case HelpBlock::Kind::link:
            parts << block.text;
            break;
        case HelpBlock::Kind::steps:
        case HelpBlock::Kind::bullets:
            parts << block.items;
            break;
        case HelpBlock::Kind::table:
            for (const auto& [label, description] : block.rows)
                parts << label << description;
            break;
        }
    }
    return parts.join(QLatin1Char(' '));
}

namespace HelpGuide {

const QStringList& groups()
{
    static const QStringList names{started, finding, fixing, cleaning, support};
    return names;
}

QList<HelpTopic> baseTopics()
{
    const QString app = Brand::appName();
    QList<HelpTopic> topics;

    topics << HelpTopic{
        "welcome",
        "Welcome to " + app,
        "checkmark.seal",
        started,
        {B::paragraph(
             S("**Quillvane** finds and fixes spelling mistakes in the names of your files and folders, and "
               "helps you tidy, rename and clean up whole folders at once. It uses the system's own "
               "spelling dictionary, and every change can be undone.")),
         B::heading("What it can do"),
         B::bullets(
             {S("**Spell-check names**: misspelled words, capitals in odd places, words run together and "
                "misspelled all-capitals words."),
              S("**Pick the right word**: every suggestion shows the new full name and a short definition."),
              S("**Fix in bulk**: one misspelling in every name, or several different words at once."),
              S("**Rename Tools**: Find & Replace, Tidy Up, Change Case and Number & Date, each with a full "
                "preview."),
              S("**Clean up**: tick files for deletion and move them to the Trash in one step."),
              S("**Stay safe**: undo for every rename and deletion, a permanent log, and protected system "
                "folders.")}),
         B::heading("Quick start"),
         B::steps({S("Choose a folder: **Choose Folder…** on the welcome screen or in the toolbar, or drag a "
                     "folder onto the window."),
                   S("Pick a name to see suggested spellings on the right."),
                   S("Click a suggestion, or **Fix All** to fix the word in every name."),
                   withKeys("Changed your mind? {1} undoes it.", {Command::undo})}),
         B::heading("Finding your way around"),
         B::table(
             {{S("**Toolbar, left**"),
               S("**Home** and **Choose Folder**. Recent folders are in **File ▸ Open "
                 "Recent** and on Home.")},
              {S("**Toolbar, right**"),
               S("**Scan Again** / **Stop**, **Scan Options**, **Rename Tools**, "
                 "**Undo**, **Move to Trash**, **Export** and the **Filter results** "
                 "box.")},
              {S("**Bar above the lists**"), S("Switch between the lists; the folder's path and the time of "
                                               "the last scan.")},
              {S("**Left side**"), S("The results list. Click a heading to sort; **Space** for Quick Look.")},
              {S("**Right side**"), S("Details and fixes for the selection.")},
              {S("**Bottom**"),
               S("The status of the last scan or change, **Clear Deletion Marks** when items "
                 "are ticked, and the **?** button for this help.")}}),
         B::tip(S("Every toolbar button shows its name under its icon; point at one to see what it does and "
                  "its shortcut.")),
         B::tip(S("The search box at the top of this window finds any topic."))}};

    topics << HelpTopic{
        "whatsnew",
        "What's New",
        "sparkles",
        started,
        {B::heading(releaseHeading(Brand::version(), Brand::build())),
         B::bullets(
             {S("**Copy Name** in the side panel copies the selected name or names."),
              S("**Private Search** searches the web for the name in a private window of your default "
                "browser."),
              S("**Files with no app assigned** open in your default text editor when you preview them."),
              S("**Back Up Settings…** and **Restore…** in **Settings ▸ General** keep your settings and My "
                "Word List in one file."),
              S("**My Word List is protected.** It is kept across new versions, and a safety copy puts it "
                "back if the list goes missing."),
              S("**By Name** opens sorted: symbols first, then numbers, then A to Z.")}),
         B::heading(releaseHeading(S("1.0.0"), S("4"))),
         B::bullets(
             {S("The **Google Search** button next to Quick Look and Show in File Manager searches the "
                "selected item's full name without its ending.")}),
         B::heading(releaseHeading(S("1.0.0"), S("3"))),
         B::bullets(
             {S("**Ignore All** and **Add All to My Word List** for every misspelled word of the selected "
                "names, also in the right-click menu."),
              S("**Hyphenated words** can be kept by adding them to My Word List."),
              S("A button of the online dictionary for every misspelled word and suggestion.")}),
         B::heading(releaseHeading(S("1.0.0"), QString())),
         B::paragraph(S("The first release of **Quillvane**: a little care for every file and folder name.")),
         B::bullets(
             {S("**Spell-check names**: misspelled words in red inside each name, with suggestions and "
                "definitions."),
              S("**Smart about capitals and spaces**: odd capitals, all-capitals words with Proper Case "
                "options, words run together, extra spaces and spaced dashes."),
              S("**Fix once, fix everywhere**: fix a word in every name, type your own spelling with its "
                "capitals kept, or use **Use & Add to My List**."),
              S("**Rename to (whole name)**: a completely new name; the ending is always kept."),
              S("**Rename Tools**: the four tools with a full preview."),
              S("**Clean up**: mark copies and clutter for the Trash, find empty folders after a scan, and "
                "undo any change."),
              S("**Three lists**: By Name, By Word and All Items, columns that fit their contents, the next "
                "name selected after each fix, and **Space** for Quick Look."),
              S("**Home screen**: open checks, every name change since launch, and recent folders."),
              S("**Four languages** (English, Spanish, French and German) and **Hide system files**.")})}};

    topics << HelpTopic{
        "start",
        "Choosing a Folder",
        "folder",
        started,
        {B::paragraph(S("Quillvane checks one folder at a time, with everything inside it unless **Include "
                        "Subfolders** is off in **Scan Options**.")),
         B::paragraph(
             S("Before any scan the window shows a welcome screen with a big **Choose Folder** button, a "
               "drop area and your recent folders; clicking one checks it again.")),
         B::heading("Ways to start a scan"),
         B::bullets(
             {withKeys("**Choose Folder…** ({1}). **File ▸ Open Recent** or the welcome screen reopen one "
                       "of the last 8 folders.",
                       {Command::chooseFolder}),
              S("**Front File Manager Window** scans the folder open in the file manager's front window."),
              S("**Drag and drop** a folder onto the window."),
              S("**From the file manager**: right-click a folder and choose **Open With Other Application ▸ "
                "Quillvane** (the name of the command differs between file managers), or "
                "start *quillvane* with folders on the command line. A folder opened while Quillvane is "
                "running goes to the running window."),
              S("**Automatically**: reopen and scan the last folder at every start; see Settings.")}),
         B::tip(S("Quillvane never makes itself the application that opens folders, so a double-click still "
                  "opens them in the file manager. Once picked under **Open With Other Application**, most "
                  "file managers list it under **Open With** as well."))}};

    topics << HelpTopic{
        "home",
        "The Home Screen",
        "house",
        started,
        {B::paragraph(
             withKeys("Home is the start screen. It is shown at launch and reached any time with the "
                      "**Home** toolbar button or **View ▸ Home** ({1}). Going Home closes nothing.",
                      {Command::home})),
         B::paragraph(S("Home has three tabs:")),
         B::table(
             {{S("**Open Checks**"), S("Every folder checked since launch, with its counts of possible "
                                       "misspellings and items. **Open** or a double-click returns to its "
                                       "results as they were, without scanning; **Back to Results** returns "
                                       "to the current one; **✕** closes a check.")},
              {S("**Name Changes**"), S("Every rename and Move to Trash since launch, newest first. **Show "
                                        "names** shows each name before and after; **Undo** reverses the "
                                        "newest change. Everything is also in the rename log.")},
              {S("**Recent Folders**"), S("Folders checked before, also on earlier days. A click scans one "
                                          "again.")}}),
         B::tip(withKeys("Open checks and the Name Changes list last until you quit. Results taken from Open "
                         "Checks are as you left them; {1} scans again.",
                         {Command::scanAgain}))}};

    topics << HelpTopic{
        "scanning",
        "Scanning & Scan Options",
        "magnifyingglass",
        started,
        {B::paragraph(
             withKeys("During a scan the Scanning window shows a sweep of light over the application's "
                      "icon, with running counts of items checked and possible misspellings. **Stop "
                      "Scanning** ({1}) or **Esc** stops early and keeps what was found. Very quick scans "
                      "end before the window opens.",
                      {Command::stopScanning})),
         B::paragraph(
             S("Afterwards the status bar shows a summary, the bar above the lists shows the folder's full "
               "path (click it to show the folder in the file manager) and the date and time of the last "
               "scan, and the folder's name is in the window title.")),
         B::heading("Scan Options (toolbar)"),
         B::paragraph(S("The sliders button in the toolbar holds these options:")),
         B::table(
             {{S("**Include Subfolders**"), S("Check everything inside the folder, not only its own items.")},
              {S("**Skip Short Acronyms**"), S("All-capitals words of 4 letters or fewer are skipped; longer "
                                               "ones are still checked.")},
              {S("**Check Odd Capitals**"), S("See Capitals & Acronyms.")},
              {S("**Find Words Run Together**"), S("Flag words written without the spaces between them.")},
              {S("**Spelling Language**"), S("English, Spanish, French or German; also in **Settings ▸ "
                                             "General**.")},
              {S("**Check**"), S("All items, Files only, Folders only, Images, Documents, Audio or Video.")},
              {S("**Ignore Words Shorter Than**"), S("Default 3 letters.")},
              {S("**More Options in Settings…**"),
               S("Language, hidden files, protected folders and more.")}}),
         B::paragraph(S("Changing any option re-scans automatically.")), B::heading("How names are read"),
         B::bullets({S("Extensions are never checked or changed, nor is one left inside a name: in "
                       "*readme.txt.gz* or *backup.tar.zst* only *readme* and *backup* are checked."),
                     S("Names are split into words at spaces, numbers, punctuation, underscores, dashes and "
                       "capitals: *Holiday_Fotos-2024* is read as *Holiday*, *Fotos* and nothing else, so "
                       "*Fotos* is flagged."),
                     S("Apps and packages are not opened, and system folders, application data and code "
                       "projects are skipped.")})}};

    topics << HelpTopic{
        "views",
        "The Three Lists",
        "list.bullet.rectangle",
        finding,
        {B::paragraph(
             withKeys("The buttons above the lists, the **View** menu or {1} – {2} switch between the "
                      "three lists. Each button shows its count, and the **Filter results** box narrows "
                      "any list.",
                      {Command::showByName, Command::showAllItems})),
         B::heading("By Name"),
         B::paragraph(
             S("Every name with a possible misspelling, extra spaces or a dash between words, with its "
               "**Delete** box. Orange marks show spaces and dashes; misspelled words are red inside the "
               "name. The list is as wide as the longest name, with the right-hand panel beside it, and "
               "the next misspelled name is selected after each fix, rename or move to the Trash. Hover "
               "to see the folder and the possible misspellings; click a heading to sort and again to "
               "reverse; **Ctrl**-click and **Shift**-click select several; right-click for more.")),
         B::heading("By Word"),
         B::paragraph(
             S("Each misspelled word once, with the number of names that hold it. Fixing a word fixes "
               "every name. The columns fit the longest word, and the panel starts after **Top "
               "suggestion**. The next word is selected when a word is fixed everywhere; **Space** "
               "previews the names with the selected word, and the arrow keys page through them.")),
         B::heading("All Items"),
         B::paragraph(
             S("Every file and folder of the scan with its **Date Modified** and a **Delete** box. Click a "
               "heading to sort."))}};

    topics << HelpTopic{
        "capitals",
        "Capitals & Acronyms",
        "textformat.abc",
        finding,
        {B::paragraph(S("Quillvane looks closely at capitals inside words.")),
         B::heading("Words joined with capitals"),
         B::paragraph(
             S("A joined name such as *SummerTripNotes* is read word by word, so a misspelled part is "
               "flagged while correct joined words pass.")),
         B::heading("Capitals in the wrong place"),
         B::paragraph(
             S("With **Check Odd Capitals** on, a real word with a capital in the middle is flagged as "
               "**Unusual capitals**, with the corrected form as the suggestion.")),
         B::table({{S("BirthDay"), S("→ Birthday")},
                   {S("VAcation"), S("→ Vacation")},
                   {S("WorkBook"), S("→ Workbook")}}),
         B::paragraph(S("Brand names meant to be written that way (iPhone, PowerPoint, YouTube, WordPress, "
                        "McDonald) are left alone, and you can add your own to My Word List.")),
         B::heading("Words run together"),
         B::paragraph(
             S("Missing spaces are flagged as **Missing spaces**, with spaced versions as suggestions.")),
         B::table(
             {{S("falloutinthesky"), S("→ fallout in the sky · fall out in the sky · Fallout in the Sky")},
              {S("birthdayparty"), S("→ birthday party · Birthday Party")}}),
         B::paragraph(S("This applies to words of 8 or more letters, or when the dictionary has no other "
                        "suggestion. Turn it off with **Find Words Run Together** in **Scan Options** or "
                        "**Settings ▸ General ▸ Scanning**.")),
         B::heading("ALL-CAPS words"),
         B::paragraph(
             S("Long all-capitals words are checked like any other word. With **Skip Short Acronyms** on, "
               "those of 4 letters or fewer are skipped.")),
         B::paragraph(S("Misspelled all-capitals words are offered both in capitals and in Proper Case; a "
                        "suggestion the dictionary writes in capitals, such as NATO, only in capitals.")),
         B::paragraph(S("A spelling you type under **Other spelling…** with inner capitals, or one that only "
                        "changes capitals, is used exactly as typed."))}};

    topics << HelpTopic{
        "quicklook",
        "Previewing Files & Full Names",
        "eye",
        finding,
        {B::heading("Quick Look"),
         B::bullets({S("**Space** previews the selected file, and **Space** closes the preview."),
                     S("The up and down arrows move through the list, and the preview follows."),
                     withKeys("A double-click, {1} or the **Quick Look** button also preview.",
                              {Command::quickLook})}),
         B::heading("Web Search"),
         B::paragraph(S("One selected item is searched on the web by its full name, without its ending.")),
         B::heading("Private Search"),
         B::paragraph(
             S("The same search in a private window of your default browser, for Chrome, Chromium, "
               "Firefox, Microsoft Edge, Brave, Vivaldi and Opera. For other browsers the name is copied "
               "instead, to paste into a private window you open yourself.")),
         B::heading("Copy Name"),
         B::paragraph(withKeys("{1} copies the full name; several names are copied one per line.",
                               {Command::copyName})),
         B::paragraph(
             S("Selecting one name in By Name or All Items also copies it without its ending. Turn this "
               "off in **Settings ▸ General ▸ Selecting names**.")),
         B::heading("Files with no app assigned"),
         B::paragraph(S("Such files open in your default text editor instead of an icon-only preview.")),
         B::heading("Seeing full names"),
         B::paragraph(
             S("Long names are shortened with “…”. Hover to see names, folders, dates, word lists and "
               "suggestions in full, dates with full date and time.")),
         B::heading("Show in File Manager"),
         B::paragraph(
             withKeys("{1} shows the selected items in the file manager.", {Command::revealInFileManager}))}};

    topics << HelpTopic{
        "fixone",
        "Fixing a Misspelling",
        "pencil",
        fixing,
        {B::steps(
             {S("Select a name in **By Name** and read the suggestions, each with the new full name and a "
                "short definition when the dictionary has one."),
              S("Click the right one, or type your own under **Other spelling…** and click **Use** (your "
                "capitals are kept) or **Use & Add to My List**."),
              S("When the same misspelling is in other names, choose **Fix All** or **Only This One**.")}),
         B::paragraph(S("In **By Word**, selecting a word and a suggestion fixes every name with it.")),
         B::heading("Changing the whole name"),
         B::paragraph(
             withKeys("Type a complete new name in **Rename to (whole name)** at the top of the "
                      "right-hand panel and click **Rename** or press **Return**. The ending is shown "
                      "beside the box and always kept; {1} undoes it.",
                      {Command::undo})),
         B::heading("Reading a suggestion"),
         B::paragraph(
             S("Each suggestion button shows the spelling, a short definition in grey and → the complete "
               "new name; hover to see both in full. Names, brand names and several-word suggestions have "
               "no definition.")),
         B::heading("What a fix changes"),
         B::bullets(
             {S("Only the misspelled word, and only where it stands on its own."),
              S("Capitals stay as they were."), S("The extension never changes."),
              S("An item whose new name already exists in its folder is skipped, and the status bar says "
                "so.")})}};

    topics << HelpTopic{
        "fixmany",
        "Fixing Several Words at Once",
        "checklist",
        fixing,
        {B::paragraph(
             S("When a name has several misspelled words, or several names are selected, each misspelled "
               "word gets a checkbox.")),
         B::steps(
             {S("Tick the words; **Check All** and **Uncheck All** are at the top."),
              S("Choose a spelling from each word's **Change to:** menu or type one; this ticks its box and "
                "shows the chosen spelling's definition."),
              S("Leave **Also fix these words in other names** on to fix them everywhere, or turn it off for "
                "the selected names only."),
              S("Click **Fix Checked Words** and review the changes before anything is renamed.")})}};

    topics << HelpTopic{
        "accept",
        "Ignoring & Accepting Words",
        "text.badge.checkmark",
        fixing,
        {B::paragraph(S("Some words are right although the dictionary does not know them.")),
         B::table(
             {{S("**Ignore**"), S("Hides the word until you quit.")},
              {S("**Add to My Word List**"), S("Never flagged again; the system dictionary is unchanged.")},
              {S("**Add to System Dictionary**"), S("Every application that uses the system's spelling "
                                                    "dictionary learns the word.")},
              {"**" + Brand::onlineDictionaryName() + "**",
               S("Looks the word up in your web browser; each suggestion has its own button.")}}),
         B::heading("Many names at once"),
         B::paragraph(S("**Ignore All** and **Add All to My Word List** act on every misspelled word of the "
                        "selected names; they are also in the right-click menu.")),
         B::heading("Hyphenated words"),
         B::paragraph(
             S("Adding a hyphenated word with its dash to My Word List stops its parts being flagged and "
               "stops the spaced-dash suggestion. Use the **Keep** button of the dash suggestion, **Keep "
               "Hyphenated Words** for several names, or **Settings ▸ My Word List**.")),
         B::paragraph(
             S("Review and remove words in **Settings ▸ My Word List**, where you can type several at "
               "once, separated by commas."))}};

    topics << HelpTopic{
        "tools",
        "Rename Tools",
        "wand.and.stars",
        fixing,
        {B::paragraph(
             S("**Rename Tools** opens from the toolbar, the **Names** menu or a name's right-click menu. "
               "Every tool previews each change, and items that would clash with an existing name are "
               "marked and skipped.")),
         B::paragraph(
             S("**Apply to:** all files and folders, files only, folders only, or the selected items.")),
         B::heading("Find & Replace (" + Shortcuts::text(Command::findReplace) + ")"),
         B::paragraph(
             S("Change any text, or remove it by leaving **Replace with** empty. Options: **Match case** "
               "and **Whole words only**.")),
         B::heading("Tidy Up (" + Shortcuts::text(Command::tidyUp) + ")"),
         B::bullets(
             {S("Underscores to spaces."), S("Dots to spaces."), S("Copy markers removed."),
              S("Dashes between words spaced out, with a second option for numbers that is off by default, "
                "so dates stay as they are."),
              S("Repeated words removed."), S("Extra spaces and stray dashes at the start or end removed.")}),
         B::heading("Change Case (" + Shortcuts::text(Command::changeCase) + ")"),
         B::table({{S("Title Case"), S("The End of the Year Report")},
                   {S("Proper Case"), S("The End Of The Year Report")},
                   {S("Sentence case"), S("The end of the year report")},
                   {S("UPPER CASE"), S("THE END OF THE YEAR REPORT")},
                   {S("lower case"), S("the end of the year report")}}),
         B::paragraph(S("**Keep acronyms and mixed-case words** leaves IRS, PDF and iPhone as they are.")),
         B::heading("Number & Date (" + Shortcuts::text(Command::numberDate) + ")"),
         B::paragraph(
             S("Add a number such as 001 before or after names, from a chosen start, optionally starting "
               "again in each folder, and the created or modified date in a chosen format. Numbers follow "
               "name order.")),
         B::heading("A bigger window"),
         B::paragraph(withKeys("Drag an edge to resize, or **Expand** ({1}) to fill the screen.",
                               {Command::expandRenameTools}))}};

    topics << HelpTopic{
        "spacing",
        "Spacing, Dashes & Empty Folders",
        "space",
        cleaning,
        {B::heading("Extra spaces"),
         B::paragraph(
             S("Names with a space at the start or end, or two or three spaces in a row, show an orange "
               "mark in By Name. Selecting one shows each space as · and the result; click **Remove Extra "
               "Spaces** or **Fix All**.")),
         B::table({{S("“·Tax Return··2025·.pdf”"), S("→ “Tax Return 2025.pdf”")}}),
         B::heading("Dashes between words"),
         B::paragraph(
             S("A dash joining two words gets a spaced dash with capitals as its suggestion: **Change "
               "to…**, **Fix All**, **Keep** with the hyphenated word (which adds it to My Word List), or "
               "**Ignore**.")),
         B::table({{S("house-car"), S("→ House - Car")}, {S("black-slate.jpg"), S("→ Black - Slate.jpg")}}),
         B::paragraph(
             withKeys("Select several names and click **Fix Spacing & Dashes**, or choose **Names ▸ Fix All "
                      "Spacing & Dashes**; {1} undoes.",
                      {Command::undo})),
         B::heading("Empty folders"),
         B::paragraph(
             S("After a scan, folders with nothing in them (a folder holding only a hidden .DS_Store file "
               "included) are offered for the Trash. Untick those to keep and click **Move to Trash** or "
               "**Not Now**; **Names ▸ Empty Folders…** reopens the list, and undo puts them back.")),
         B::paragraph(S("Each of these is turned off in **Settings ▸ General** or **Scan Options**."))}};

    topics << HelpTopic{
        "delete",
        "Deleting Files",
        "trash",
        cleaning,
        {B::steps(
             {withKeys(
                  "Tick the **Delete** box of each item (marked names are crossed out in red), or select "
                  "items and press {1} or use **Mark / Unmark for Deletion** in the right-click menu.",
                  {Command::toggleDeletionMark}),
              withKeys("Click **Move to Trash (N)** in the toolbar or press {1}, and confirm the list.",
                       {Command::moveMarkedToTrash}),
              withKeys("The items go to the Trash; {1} puts them back while the Trash has not been emptied.",
                       {Command::undo})}),
         B::bullets(
             {S("**Clear Deletion Marks** in the status bar or **Names ▸ Clear All Deletion Marks** clears "
                "all ticks."),
              S("A ticked folder goes with everything in it."),
              S("Protected system locations are never deleted."), S("Every deletion is in the rename log.")}),
         B::tip(S("**All Items** sorted by name shows copies to remove."))}};

    topics << HelpTopic{
        "undo",
        "Undo & the Rename Log",
        "arrow.uturn.backward",
        cleaning,
        {B::paragraph(
             withKeys("**Undo** ({1} or the toolbar button) reverses the last change (a single rename, a "
                      "batch or a Move to Trash), and again for earlier ones. The history lasts until you "
                      "quit.",
                      {Command::undo})),
         B::paragraph(withKeys("It is {1} rather than {2}, so typing in a text box can never undo a rename.",
                               {Command::undo, Command::undoTyping})),
         B::heading("Rename log"),
         B::paragraph(
             S("Every rename, deletion and undo is written to a permanent log with the date, the old name "
               "and the new name. **Names ▸ Show Rename Log** or **Settings ▸ General ▸ Records** shows "
               "it; it is the spreadsheet file rename-log.csv."))}};

    topics << HelpTopic{
        "export",
        "Exporting Results",
        "square.and.arrow.up",
        cleaning,
        {B::paragraph(withKeys("**Export** ({1}) saves the results as a CSV spreadsheet with each name, its "
                               "misspelled words, suggestions, date modified, folder and full path.",
                               {Command::exportResults})),
         B::paragraph(
             S("A cell that begins with =, +, -, @, a tab or a carriage return is written with an "
               "apostrophe (') in front, so that a spreadsheet takes it as text, never as a formula."))}};

    topics << HelpTopic{
        "settings",
        "Settings",
        "gearshape",
        support,
        {B::paragraph(withKeys("Open Settings with **Edit ▸ Settings…** or {1}.", {Command::settings})),
         B::heading("General"),
         B::table(
             {{S("**When the app starts**"), Edition::startupHelp()},
              {S("**Spelling language**"), S("English (the default), Español, Français or Deutsch. Changing "
                                             "it checks the open folder again; also in Scan Options. A "
                                             "language needs its dictionary package installed: "
                                             "hunspell-es for Español, hunspell-fr for Français or "
                                             "hunspell-de-de for Deutsch (for example sudo apt install "
                                             "hunspell-fr).")},
              {S("**Spacing, dashes & empty folders**"),
               S("**Find extra spaces**, **Suggest spaced dashes**, "
                 "**Look for empty folders after a scan**; all on "
                 "by default; also in Scan Options.")},
              {S("**Hide system files**"), S("On by default. Names starting with a dot belong to the system "
                                             "and other applications and are not shown, renamed or "
                                             "deleted.")},
              {S("**Skip protected folders**"), S("Never scan or rename system folders, application data or "
                                                  "code projects.")},
              {S("**Also skip folders named**"), S("Your own comma-separated list.")},
              {S("**Find words run together**"), S("On by default; also in Scan Options.")},
              {S("**Suggestions**"), S("A short dictionary definition under each suggested spelling; on by "
                                       "default.")},
              {S("**Back up & restore**"),
               S("**Back Up Settings…** saves the settings and My Word List in one "
                 "file. **Restore…** adds the words, removing none, and replaces "
                 "the settings.")},
              {S("**Records**"), S("Show the rename log in the file manager.")}}),
         B::heading("My Word List"),
         B::paragraph(
             S("Words here are always accepted. **Export…** saves a text file with one word per line, and "
               "**Import…** adds the words of such a file, never removing words and skipping words "
               "already there.")),
         B::paragraph(
             S("The list survives new versions and removing the application, and a safety copy puts it "
               "back when it goes missing, without bringing back words you removed.")),
         B::heading(Edition::settingsTabTitle()), B::paragraph(Edition::settingsTabHelp())}};

    topics << HelpTopic{
        "shortcuts",
        "Keyboard Shortcuts",
        "keyboard",
        support,
        {B::table(
            {{Shortcuts::text(Command::home), S("Home screen")},
             {Shortcuts::text(Command::chooseFolder), S("Choose Folder")},
             {Shortcuts::text(Command::showByName) + "  " + Shortcuts::text(Command::showByWord) + "  " +
                  Shortcuts::text(Command::showAllItems),
              S("By Name, By Word, All Items")},
             {Shortcuts::text(Command::scanAgain), S("Scan Again")},
             {Shortcuts::text(Command::stopScanning) + "  or  Esc", S("Stop Scanning")},
             {"Space  or  " + Shortcuts::text(Command::quickLook), S("Quick Look the selected file")},
             {Shortcuts::text(Command::revealInFileManager), S("Show in File Manager")},
             {Shortcuts::text(Command::copyName), S("Copy the selected name")},
             {Shortcuts::text(Command::findReplace), S("Find & Replace")},
             {Shortcuts::text(Command::tidyUp), S("Tidy Up")},
             {Shortcuts::text(Command::changeCase), S("Change Case")},
             {Shortcuts::text(Command::numberDate), S("Number & Date")},
             {Shortcuts::text(Command::expandRenameTools), S("Expand or shrink the Rename Tools window")},
             {Shortcuts::text(Command::toggleDeletionMark),
              S("Mark or unmark the selected items for deletion")},
             {Shortcuts::text(Command::moveMarkedToTrash), S("Move marked items to the Trash")},
             {Shortcuts::text(Command::undo), S("Undo the last rename or deletion")},
             {Shortcuts::text(Command::exportResults), S("Export Results")},
             {Shortcuts::text(Command::settings), S("Settings")},
             {Shortcuts::text(Command::help), app + " Help"}})}};

    topics << HelpTopic{"copyright",
                        "Copyright Notice",
                        "c.circle",
                        support,
                        {B::paragraph("**" + Brand::copyright() + "**"),
                         B::paragraph(Brand::copyrightNotice()),
                         B::paragraph(S("The same notice scrolls in the **About Quillvane** window."))}};

    topics << HelpTopic{
        "about",
        "About " + app,
        "info.circle",
        support,
        {B::paragraph(
             QStringLiteral("Quillvane is made by %1, %2. Write to **%3** or call **%4**; both are also in "
                            "the **Help** menu.")
                 .arg(Brand::companyLine(), Brand::townLine(), Brand::supportEmail(), Brand::supportPhone())),
         B::link("Visit " + withoutScheme(Brand::website()), Brand::website()),
         B::paragraph(
             S("**Help ▸ About Quillvane** shows the version, with the banner, the web site and the support "
               "details."))}};
    return topics;
}

QList<HelpTopic> editionTopics()
{
    return {HelpTopic{
        "updates",
        "Updates",
        "arrow.down.circle",
        support,
        {B::paragraph(
             S("Quillvane can tell you when a newer version exists. It checks at start-up when that is "
               "turned on in Settings, or when you choose **Help ▸ Check for Updates…** or **Check Now** "
               "in **Settings ▸ Updates**.")),
         B::paragraph(
             S("A newer version shows what is new, with three choices: **Get the Update**, **Later** and "
               "**Skip This Version**.")),
         B::link("Get Quillvane at " + withoutScheme(Brand::storePage()), Brand::storePage())}}};
}

HelpTopic adapt(const HelpTopic& topic, bool frontWindowOffered)
{
    const auto fix = [frontWindowOffered](const QString& text) -> std::optional<QString> {
        if (frontWindowOffered)
            return text;
        if (text.startsWith(QStringLiteral("**Front File Manager Window**")))
            return std::nullopt;
        QString fixed = text;
        fixed.replace(QStringLiteral("Choose Folder and Front File Manager Window buttons"),
                      QStringLiteral("Choose Folder button"));
        fixed.replace(QStringLiteral("Choose Folder and Front File Manager Window."),
                      QStringLiteral("Choose Folder."));
        fixed.replace(QStringLiteral(" and Front File Manager Window"), QString());
        return fixed;
    };
    HelpTopic adapted = topic;
    adapted.blocks.clear();
    for (const HelpBlock& block : topic.blocks) {
        HelpBlock kept = block;
        switch (block.kind) {
        case HelpBlock::Kind::text:
        case HelpBlock::Kind::heading:
        case HelpBlock::Kind::tip:
            if (const auto text = fix(block.text))
                kept.text = *text;
            else
                continue;
            break;
        case HelpBlock::Kind::steps:
        case HelpBlock::Kind::bullets:
            kept.items.clear();
            for (const QString& item : block.items) {
                if (const auto text = fix(item))
                    kept.items << *text;
            }
            break;
        case HelpBlock::Kind::table:
            kept.rows.clear();
            for (const auto& [label, description] : block.rows) {
                const auto first = fix(label);
                const auto second = fix(description);
                if (first && second)
                    kept.rows.append({*first, *second});
            }
            break;
        case HelpBlock::Kind::link:
            break;
        }
        adapted.blocks << kept;
    }
    return adapted;
}

QList<HelpTopic> assemble(QList<HelpTopic> base, const QList<HelpTopic>& edition, bool frontWindowOffered,
                          bool storeBuild)
{
    QList<HelpTopic> topics;
    for (const HelpTopic& topic : base) {
        if (storeBuild && topic.id == QLatin1String("whatsnew"))
            continue;
        topics << adapt(topic, frontWindowOffered);
    }
    qsizetype at = topics.size();
    for (qsizetype i = 0; i < topics.size(); ++i) {
        if (topics[i].id == QLatin1String("shortcuts")) {
            at = i;
            break;
        }
    }
    for (const HelpTopic& topic : edition)
        topics.insert(at++, topic);
    return topics;
}

const QList<HelpTopic>& topics()
{
    static const QList<HelpTopic> list =
        assemble(baseTopics(), editionTopics(), Edition::supportsFrontFinderWindow, Edition::isAppStore);
    return list;
}

std::optional<HelpTopic> topic(const std::optional<QString>& id)
{
    if (!id)
        return std::nullopt;
    for (const HelpTopic& candidate : topics()) {
        if (candidate.id == *id)
            return candidate;
    }
    return std::nullopt;
}

QList<HelpTopic> search(const QList<HelpTopic>& topics, const QString& query)
{
    qsizetype start = 0;
    qsizetype end = query.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && blank(query[start]))
        ++start;
    while (end > start && blank(query[end - 1]))
        --end;
    const QString needle = query.mid(start, end - start);
    if (needle.isEmpty())
        return topics;
    QList<HelpTopic> found;
    for (const HelpTopic& topic : topics) {
        if (topic.searchText().contains(needle, Qt::CaseInsensitive))
            found << topic;
    }
    return found;
}

} // namespace HelpGuide

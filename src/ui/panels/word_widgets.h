#pragma once

// The small views that every word-fixing box is made of: the word's title with the number of names that
// hold it, the note on why a word was flagged, a word's short definition, the row of actions that accept
// a word instead of renaming anything, and the line that tells where an item lives.
//
// Each keeps its widgets up to date from the model itself; none holds model data.

#include "model/types.h"

#include <QString>
#include <QUrl>
#include <QWidget>

#include <optional>

class PlainLabel;
class QLabel;
class QPushButton;
class Scanner;

// "“word”" large, heavy and red, then "in 1 name" / "in <n> names".
class WordTitle : public QWidget
{
    Q_OBJECT
public:
    WordTitle(const QString& word, qsizetype count, QWidget* parent = nullptr);

    void setCount(qsizetype count);
    QString wordText() const;
    QString countText() const;

    static QString countText(qsizetype count);

private:
    PlainLabel* word_ = nullptr;
    PlainLabel* count_ = nullptr;
};

// The orange note on a word that was flagged for a reason: real words run together, or odd capitals.
// Shows nothing and takes no room for a plain misspelling.
class ReasonNote : public QWidget
{
    Q_OBJECT
public:
    explicit ReasonNote(const Misspelling& m, QWidget* parent = nullptr);

    void setMisspelling(const Misspelling& m);
    QString text() const;

    // The note's text and symbol name for a reason; none when there is no reason.
    static std::optional<QString> textFor(const Misspelling& m);
    static QString symbolFor(const Misspelling& m);

private:
    QLabel* icon_ = nullptr;
    PlainLabel* text_ = nullptr;
};

// A word's short definition, in italic caption text. Hidden (and taking no room) while definitions are
// switched off or the word has none; follows the setting and the checking language at once.
class DefinitionLine : public QWidget
{
    Q_OBJECT
public:
    DefinitionLine(Scanner& scanner, const QString& word, QWidget* parent = nullptr);

    void setWord(const QString& word);
    QString word() const { return word_; }
    // The text shown; empty while hidden.
    QString text() const;

    // The definition the line would show for the word now, if any.
    static std::optional<QString> definitionFor(const Scanner& scanner, const QString& word);

private:
    void refresh();

    Scanner& scanner_;
    QString word_;
    PlainLabel* label_ = nullptr;
};

// Ignore, Add to My Word List, Add to System Dictionary and the online dictionary, for one word.
class WordActions : public QWidget
{
    Q_OBJECT
public:
    WordActions(Scanner& scanner, const QString& word, QWidget* parent = nullptr);

    QString word() const { return word_; }
    QPushButton* ignoreButton() const { return ignore_; }
    QPushButton* wordListButton() const { return wordList_; }
    QPushButton* systemDictionaryButton() const { return learn_; }
    QPushButton* lookUpButton() const { return lookUp_; }

private:
    Scanner& scanner_;
    QString word_;
    QPushButton* ignore_ = nullptr;
    QPushButton* wordList_ = nullptr;
    QPushButton* learn_ = nullptr;
    QPushButton* lookUp_ = nullptr;
};

// Where an item lives: a folder icon and the folder that holds the item, in the caption font and the
// secondary colour. Short mode (in lists) shows the folder from the scanned folder's own name down, on one
// line; full mode (where one item is in view) the whole path with the home folder as "~", on up to three
// lines. What does not fit loses its middle. The tooltip is the folder's whole path; the text can be
// copied from the context menu or with Ctrl+C.
class PathText : public QWidget
{
    Q_OBJECT
public:
    PathText(Scanner& scanner, const QUrl& url, bool full = false, QWidget* parent = nullptr);

    void setUrl(const QUrl& url);
    QUrl url() const { return url_; }
    bool isFull() const { return full_; }
    // The whole text, before any shortening to fit.
    QString text() const;
    // The lines as drawn at the current width.
    QStringList displayedLines() const;

    // The text for an item: its folder from the scanned folder's name down (short), or the whole folder
    // with `home` written "~" (full). "/" when it comes out empty.
    static QString textFor(const QUrl& url, const std::optional<QUrl>& root, bool full, const QString& home);
    // The short form of a folder path below the scanned folder.
    static QString shortPath(const QString& folder, const std::optional<QUrl>& root);
    // `text` broken anywhere into lines `width` pixels wide; when more than `maxLines` are needed, its
    // middle gives way to "…" until it fits.
    static QStringList fittedLines(const QString& text, const QFontMetrics& metrics, int width, int maxLines);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The height of `lines` lines, none of their glyphs clipped.
    int linesHeight(int lines) const;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    int maxLines() const { return full_ ? 3 : 1; }
    int iconSize() const;
    int textWidth(int width) const;
    void copy() const;

    Scanner& scanner_;
    QUrl url_;
    bool full_;
    QString text_;
    // The last heightForWidth() answer: layouts ask for the same width many times.
    mutable int measuredWidth_ = -1;
    mutable int measuredHeight_ = 0;
};

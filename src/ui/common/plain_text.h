#pragma once

// Names, words and paths are shown exactly as they are. Qt reads a label's text as HTML when it looks like
// HTML, reads tooltips the same way, and turns "&" in button and menu texts into a keyboard mnemonic; a
// file called "<b>&x</b>" must still read "<b>&x</b>". Everything that shows such a text goes through here.

#include <QLabel>
#include <QString>
#include <QWidget>

class QAbstractButton;
class QFontMetrics;
class QAction;
class QTextLayout;

class QFontMetrics;

namespace PlainText {

// "&" doubled, so that a button or menu shows it instead of underlining the next letter.
QString escapeMnemonic(const QString& text);

// A tooltip text that Qt shows as typed, spaces and line breaks included.
QString toolTip(const QString& text);

// Sets the text of a button or check box, and of a menu or toolbar action, without mnemonics. A tab in a
// menu text would start the shortcut column, so it is shown as a space.
void setText(QAbstractButton* button, const QString& text);
void setText(QAction* action, const QString& text);

void setToolTip(QWidget* widget, const QString& text);
void setToolTip(QAction* action, const QString& text);

// The height one line of text needs so that no glyph is clipped: the font's height, or more where a glyph
// reaches below its descent (DejaVu Sans's underscore does at small sizes).
int lineHeight(const QFontMetrics& metrics);

// The text with every run between spaces and line breaks that is wider than `width` (a long name without
// a space, which no wrapping can break) shortened in the middle with "…", so that it fits on one line of
// that width: after what comes before it on its line ("• " before a name) when a third of the width or
// more is left there, else on a line of its own.
QString withLongRunsElided(const QString& text, const QFontMetrics& metrics, int width);

} // namespace PlainText

// A label that never reads its text as HTML and never opens links.
class PlainLabel : public QLabel
{
    Q_OBJECT
public:
    explicit PlainLabel(QWidget* parent = nullptr);
    explicit PlainLabel(const QString& text, QWidget* parent = nullptr);
};

// A wrapped plain label for names: a word wider than the label (a long name often has no space in it) is
// broken where the line ends instead of widening the label, so that the label never pushes its layout wider
// than the space it was given. Text that fits is laid out as any label's.
class BreakingLabel : public PlainLabel
{
    Q_OBJECT
public:
    explicit BreakingLabel(const QString& text, QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool fits(int width) const;
    // The text laid out in lines of at most `width` points, words broken where they must be; its height.
    int layOut(QTextLayout& layout, int width) const;
};

// One line of plain text that is shortened with "…" where it does not fit (at the start, the middle or the
// end); a control character in it shows as its symbol (NameTools::oneLine). text() is always the whole text.
class ElidedLabel : public QWidget
{
    Q_OBJECT
public:
    explicit ElidedLabel(Qt::TextElideMode mode = Qt::ElideRight, QWidget* parent = nullptr);
    ElidedLabel(const QString& text, Qt::TextElideMode mode, QWidget* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& text);

    Qt::TextElideMode elideMode() const { return mode_; }
    void setElideMode(Qt::TextElideMode mode);

    Qt::Alignment alignment() const { return alignment_; }
    void setAlignment(Qt::Alignment alignment);

    // The text as it is drawn at the current width.
    QString displayedText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString text_;
    Qt::TextElideMode mode_;
    Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignVCenter;
};

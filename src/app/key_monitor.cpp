#include "app/key_monitor.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWindow>

#include <utility>

KeyMonitor::KeyMonitor(std::function<bool()> spaceHandler, QObject* parent)
    : QObject(parent), spaceHandler_(std::move(spaceHandler))
{
}

bool KeyMonitor::isPlainSpacePress(const QKeyEvent& event)
{
    // Caps Lock is no modifier here, and the keypad flag does not count. AltGr (the group switch) types
    // characters of its own with the space bar on some layouts.
    constexpr Qt::KeyboardModifiers held = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier |
                                           Qt::MetaModifier | Qt::GroupSwitchModifier;
    return event.type() == QEvent::KeyPress && event.key() == Qt::Key_Space && !(event.modifiers() & held) &&
           !event.isAutoRepeat();
}

bool KeyMonitor::eventFilter(QObject* watched, QEvent* event)
{
    // A key press reaches its window first and is then passed on to the focus widget (and its parents):
    // only the first stop counts, so that one press is offered once.
    if (event->type() == QEvent::KeyPress && watched->isWindowType() &&
        isPlainSpacePress(*static_cast<QKeyEvent*>(event)) && spaceHandler_ && spaceHandler_())
        return true;
    return QObject::eventFilter(watched, event);
}

namespace {

bool isEditableText(const QWidget* widget)
{
    if (!widget)
        return false;
    if (const auto* line = qobject_cast<const QLineEdit*>(widget))
        return !line->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(widget))
        return !text->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        return !plain->isReadOnly();
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(widget))
        return !spin->isReadOnly();
    if (const auto* combo = qobject_cast<const QComboBox*>(widget))
        return combo->isEditable();
    return false;
}

bool hasModalOver(const QWidget* window)
{
    if (QApplication::activeModalWidget())
        return true;
    const QList<QDialog*> dialogs = window->findChildren<QDialog*>();
    for (const QDialog* dialog : dialogs) {
        if (dialog->isVisible() && dialog->isWindow() && dialog->windowModality() != Qt::NonModal)
            return true;
    }
    return false;
}

} // namespace

Scanner::KeyWindowFacts keyWindowFacts()
{
    Scanner::KeyWindowFacts facts;
    QWidget* window = QApplication::activeWindow();
    if (!window)
        return facts;
    facts.exists = true;
    facts.title = window->windowTitle();
    facts.hasSheet = hasModalOver(window);
    facts.editingText = isEditableText(QApplication::focusWidget());
    return facts;
}

#include "app/key_monitor.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTextEdit>
#include <QToolButton>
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

namespace {

bool isPlainReturn(const QKeyEvent& event)
{
    constexpr Qt::KeyboardModifiers held = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier |
                                           Qt::MetaModifier | Qt::GroupSwitchModifier;
    return (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) && !(event.modifiers() & held);
}

// The button Return presses: the focused push button, tool button or card of a window that is no dialog.
// Sheets and alerts keep their rule that Return presses their default button; tick boxes and radio
// buttons are chosen with the space bar.
QAbstractButton* buttonReturnPresses()
{
    auto* button = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
    if (!button || !button->isEnabled() || !button->isVisible() || qobject_cast<QCheckBox*>(button) ||
        qobject_cast<QRadioButton*>(button) || qobject_cast<QDialog*>(button->window()))
        return nullptr;
    return button;
}

void press(QAbstractButton* button)
{
    if (auto* tool = qobject_cast<QToolButton*>(button);
        tool && tool->menu() && tool->popupMode() == QToolButton::InstantPopup) {
        tool->showMenu();
        return;
    }
    button->click();
}

} // namespace

bool KeyMonitor::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
        return QObject::eventFilter(watched, event);
    const auto& key = *static_cast<QKeyEvent*>(event);
    // Return on a focused button presses it, before any shortcut of the window (Home's default button)
    // can take the key: the override is asked of the focus widget, the press reaches the window first.
    if (isPlainReturn(key) && buttonReturnPresses()) {
        if (type == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        if (watched->isWindowType() && !key.isAutoRepeat()) {
            press(buttonReturnPresses());
            return true;
        }
    }
    // A key press reaches its window first and is then passed on to the focus widget (and its parents):
    // only the first stop counts, so that one press is offered once.
    if (type == QEvent::KeyPress && watched->isWindowType() && isPlainSpacePress(key) && spaceHandler_ &&
        spaceHandler_())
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

// Controls that do something with the space bar themselves: a press there is theirs, not Quick Look's.
bool takesTheSpaceBar(const QWidget* widget)
{
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QComboBox*>(widget) ||
           qobject_cast<const QAbstractSlider*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
           qobject_cast<const QTabBar*>(widget);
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
    facts.onControl = takesTheSpaceBar(QApplication::focusWidget());
    return facts;
}

/*
 * Turns Qt's events on the field into calls to controller_, and puts the text and selection the
 * controller gives back into the QLineEdit through show(). Keys, input methods, drops and menu
 * commands bypass QLineEdit's own editing; for mouse presses and drags the widget makes the
 * selection first and the controller is then told of it. The flag showing_ separates the field's
 * own text changes from those made outside. FieldExitGuard asks the field whether it may be left
 * before a click or the program moves the focus.
 */
#include "ui/qt/PostalCodeEdit.h"

#include "ui/Design.h"
#include "ui/qt/Platform.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QWindow>

namespace zort {
namespace {

using Keys = PostalCodeField;

// Switching windows or opening and closing a popup, such as the field's own menu, moves the focus
// with these two reasons; neither counts as entering or leaving the field.
bool IsEntry(Qt::FocusReason reason) {
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

} // namespace

PostalCodeEdit::PostalCodeEdit(Platform& platform, QWidget* parent)
    : QLineEdit(parent), platform_(platform), controller_(*this) {
    setMaxLength(PostalCodeField::kLength);
    setDragEnabled(false);
    setAcceptDrops(true);
    controller_.redraw();
    // Text set from outside (a screen reader, dictation) is taken as a
    // paste over the whole field.
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Two changes are not from outside: one made inside show(), and one that leaves the text
        // equal to what the model already displays.
        if (!showing_ && text != QString::fromLatin1(controller_.model().displayText()))
            controller_.replacedFromOutside(text.toStdU16String());
    });
}

void PostalCodeEdit::setKeyPressHandler(KeyPressHandler handler) {
    // The controller's hook works on a char16_t and the handler on a QChar, so the handler's
    // result is copied back; a QChar(0) thus reaches the controller as 0.
    controller_.setKeyHook([handler = std::move(handler)](char16_t& key) {
        QChar character(key);
        handler(character);
        key = character.unicode();
    });
}

void PostalCodeEdit::show(std::string_view displayText, int anchor, int cursor) {
    const QString shown =
        QString::fromLatin1(displayText.data(), static_cast<qsizetype>(displayText.size()));
    // setText() emits textChanged before it returns, so the flag must be up by then, or the
    // field's own text would come back as a paste.
    showing_ = true;
    if (QLineEdit::text() != shown)
        setText(shown);
    // Placed after setText(), which moves the cursor to the end. The length is signed to keep the
    // direction: anchor 4 and cursor 1 give setSelection(4, -3), which leaves the cursor at 1.
    if (anchor == cursor)
        setCursorPosition(cursor);
    else
        setSelection(anchor, cursor - anchor);
    showing_ = false;
}

void PostalCodeEdit::beep() {
    platform_.beep();
}

void PostalCodeEdit::setClipboardText(std::string_view text) {
    QGuiApplication::clipboard()->setText(FromUtf8(text));
}

std::u16string PostalCodeEdit::clipboardText() {
    return QGuiApplication::clipboard()->text().toStdU16String();
}

void PostalCodeEdit::keepFocus() {
    if (!isFocusedControl())
        setFocus(Qt::OtherFocusReason);
}

void PostalCodeEdit::reportError(std::string_view text) {
    platform_.reportError(window(), FromUtf8(text));
}

QChar PostalCodeEdit::CharacterOf(const QKeyEvent& event) {
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QChar(Keys::kEnter);
    case Qt::Key_Escape:
        return QChar(Keys::kEscape);
    case Qt::Key_Backspace:
        return QChar(Keys::kBackspace);
    default:
        break;
    }
    // The clipboard shortcuts are matched before the Control test below, which would otherwise
    // turn Ctrl+C into QChar(0).
    if (event.matches(QKeySequence::Copy))
        return QChar(Keys::kCopy);
    if (event.matches(QKeySequence::Cut))
        return QChar(Keys::kCut);
    if (event.matches(QKeySequence::Paste))
        return QChar(Keys::kPaste);
    // Control combinations are commands, not characters (AltGr, which some
    // layouts report as Ctrl+Alt, still types).
    const auto modifiers = event.modifiers();
    if ((modifiers & Qt::ControlModifier) && !(modifiers & Qt::AltModifier))
        return QChar(0);
    const QString text = event.text();
    // Just one printable UTF-16 unit counts as a character; empty text, control characters and
    // surrogate pairs give QChar(0).
    if (text.size() == 1 && text[0].isPrint())
        return text[0];
    return QChar(0);
}

void PostalCodeEdit::keyPressEvent(QKeyEvent* event) {
    const QChar key = CharacterOf(*event);
    if (key.isNull()) {
        // A key that neither path knows is ignored, so that Qt offers it to the parent widget.
        if (!handleNonCharacterKey(*event))
            event->ignore();
        return;
    }
    event->accept();
    controller_.typed(key.unicode());
}

bool PostalCodeEdit::handleNonCharacterKey(const QKeyEvent& event) {
    using Key = PostalCodeField::Key;
    if (event.matches(QKeySequence::SelectAll)) {
        controller_.key(Key::SelectAll);
        return true;
    }
    static const std::pair<int, Key> kKeys[] = {
        {Qt::Key_Delete, Key::Delete}, {Qt::Key_Left, Key::Left}, {Qt::Key_Right, Key::Right},
        {Qt::Key_Home, Key::Home},     {Qt::Key_End, Key::End},   {Qt::Key_Up, Key::Up},
        {Qt::Key_Down, Key::Down},
    };
    // Only the key code is compared; modifiers are not passed on to the controller.
    for (const auto& [qtKey, key] : kKeys) {
        if (event.key() == qtKey) {
            controller_.key(key);
            return true;
        }
    }
    return false;
}

void PostalCodeEdit::inputMethodEvent(QInputMethodEvent* event) {
    // Committed text goes in one UTF-16 unit at a time, by the same call as typed keys.
    for (QChar c : event->commitString())
        controller_.typed(c.unicode());
    event->accept();
}

void PostalCodeEdit::takeSelectionFromWidget() {
    const int cursor = cursorPosition();
    int anchor = cursor;
    // The anchor is the end of the selection where the cursor is not. With 1 to 4 selected, a
    // cursor at 1 gives anchor 4 and a cursor at 4 gives anchor 1; with nothing selected both are
    // the cursor.
    if (hasSelectedText())
        anchor = cursor == selectionStart() ? selectionEnd() : selectionStart();
    controller_.selectedByMouse(anchor, cursor);
}

void PostalCodeEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (event->reason() == Qt::MouseFocusReason)
        controller_.enteredByMouse(cursorPosition()); // the press that follows places the cursor
    else if (IsEntry(event->reason()))
        controller_.enteredByKeyboard();
    else
        controller_.redraw();
}

void PostalCodeEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (IsEntry(event->reason()))
        controller_.leftForControl();
}

void PostalCodeEdit::mousePressEvent(QMouseEvent* event) {
    // QLineEdit must handle the press first, since it places the cursor that is read next.
    QLineEdit::mousePressEvent(event);
    takeSelectionFromWidget();
    controller_.redraw();
}

void PostalCodeEdit::mouseMoveEvent(QMouseEvent* event) {
    QLineEdit::mouseMoveEvent(event);
    takeSelectionFromWidget();
}

void PostalCodeEdit::mouseReleaseEvent(QMouseEvent* event) {
    QLineEdit::mouseReleaseEvent(event);
    takeSelectionFromWidget();
}

void PostalCodeEdit::mouseDoubleClickEvent(QMouseEvent* event) {
    // QLineEdit's own word selection is left out; the controller decides what a double click does.
    controller_.doubleClicked();
    event->accept();
}

void PostalCodeEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    for (const FieldMenuEntry& entry :
         controller_.menu(!QGuiApplication::clipboard()->text().isEmpty())) {
        if (entry.separatorBefore)
            menu.addSeparator();
        // The command is captured by value because the action runs in menu.exec(), after the
        // loop's entry is gone.
        menu.addAction(FromUtf8(entry.caption), this,
                       [this, command = entry.command] { controller_.command(command); })
            ->setEnabled(entry.enabled);
    }
    menu.exec(event->globalPos());
}

void PostalCodeEdit::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasText())
        event->acceptProposedAction();
}

void PostalCodeEdit::dragMoveEvent(QDragMoveEvent* event) {
    if (event->mimeData()->hasText())
        event->acceptProposedAction();
}

void PostalCodeEdit::dropEvent(QDropEvent* event) {
    if (!event->mimeData()->hasText())
        return;
    // The text goes in at the character under the pointer, not at the present cursor.
    controller_.dropped(cursorPositionAt(event->position().toPoint()),
                        event->mimeData()->text().toStdU16String());
    event->acceptProposedAction();
}

bool PostalCodeEdit::isFocusedControl() const {
    return window()->focusWidget() == this;
}

bool PostalCodeEdit::mayLeaveFor(const QWidget* target) {
    // A null target is a click that moves no focus, and the field itself is no exit; both are
    // passed on as false.
    return controller_.mayLeave(isFocusedControl(), target && target != this);
}

void PostalCodeEdit::enterByProgram() {
    controller_.enteredByKeyboard();
}

void PostalCodeEdit::leaveByProgram() {
    controller_.leftForControl();
}

void PostalCodeEdit::setCode(const QString& code) {
    controller_.replacedFromOutside(code.toStdU16String());
}

bool PostalCodeEdit::focusNextPrevChild(bool next) {
    if (!controller_.mayLeave(isFocusedControl(), true))
        return true;
    return QLineEdit::focusNextPrevChild(next);
}

FieldExitGuard::FieldExitGuard(QWidget* window, PostalCodeEdit* field)
    : QObject(window), window_(window), field_(field) {
    window_->winId(); // the native window must exist to be watched
    // Watching the native window shows a press before Qt hands it to a widget, and so before a
    // click can move the focus.
    window_->windowHandle()->installEventFilter(this);
}

bool FieldExitGuard::moveFocus(QWidget* target) {
    if (field_ && !field_->mayLeaveFor(target))
        return false;
    // Qt delivers focus events only to the active window, and none when
    // the focus stays where it is; the field's entry and exit must not
    // depend on either.
    const bool active = window_->isActiveWindow();
    // Both states are read before setFocus(), which changes which control is focused.
    const bool fieldWasFocused = field_ && field_->isFocusedControl();
    target->setFocus(Qt::OtherFocusReason);
    // In an inactive window no focus-out event comes, so the exit is reported by hand; in an
    // active one focusOutEvent() does it, and a second report here would double it.
    if (field_ && !active && fieldWasFocused && target != field_)
        field_->leaveByProgram();
    // Entry is reported by hand when the window is inactive or the field already had the focus;
    // coming from another control in an active window, focusInEvent() does it.
    if (field_ && target == field_ && (!active || fieldWasFocused))
        field_->enterByProgram();
    return true;
}

// The widget that a click at this point would give the focus to, if any:
// the nearest enabled ancestor of the clicked widget that takes focus by click.
QWidget* FieldExitGuard::focusTargetAt(const QPointF& windowPosition) const {
    QWidget* widget = window_->childAt(windowPosition.toPoint());
    for (; widget && widget != window_; widget = widget->parentWidget()) {
        // A focus proxy receives the focus in its widget's place, so its state and policy are the
        // ones that count.
        QWidget* focus = widget->focusProxy() ? widget->focusProxy() : widget;
        if (focus->isEnabled() && (focus->focusPolicy() & Qt::ClickFocus))
            return focus;
    }
    return nullptr;
}

bool FieldExitGuard::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        QWidget* target = focusTargetAt(mouse->position());
        // The field is a QPointer, null once the widget is destroyed; presses then pass unchecked.
        if (field_ && !field_->mayLeaveFor(target))
            return true; // the press never reaches the control, so a button does not act
    }
    return QObject::eventFilter(watched, event);
}

} // namespace zort

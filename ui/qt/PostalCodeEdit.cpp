#include "PostalCodeEdit.h"

#include "Design.h"
#include "Platform.h"
#include "Texts.h"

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

bool IsEntry(Qt::FocusReason reason) {
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

} // namespace

PostalCodeEdit::PostalCodeEdit(Platform& platform, QWidget* parent)
    : QLineEdit(parent), platform_(platform) {
    setMaxLength(PostalCodeField::kLength);
    setDragEnabled(false);
    setAcceptDrops(true);
    showModel();
    // Text set from outside (a screen reader, dictation) is taken as a
    // paste over the whole field.
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (showing_ || text == QString::fromLatin1(model_.displayText()))
            return;
        model_.selectAll();
        pasteText(text);
    });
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
    if (text.size() == 1 && text[0].isPrint())
        return text[0];
    return QChar(0);
}

void PostalCodeEdit::keyPressEvent(QKeyEvent* event) {
    QChar key = CharacterOf(*event);
    if (key.isNull()) {
        if (!handleNonCharacterKey(*event))
            event->ignore();
        return;
    }
    if (keyPressHandler_)
        keyPressHandler_(key);
    event->accept();
    if (!key.isNull())
        typeCharacter(key);
}

void PostalCodeEdit::typeCharacter(QChar key) {
    const PostalCodeField::CharacterOutcome outcome = model_.character(key.unicode());
    if (outcome.beep)
        platform_.beep();
    if (outcome.copied)
        QGuiApplication::clipboard()->setText(QString::fromLatin1(*outcome.copied));
    if (outcome.pasteWanted)
        pasteFromClipboard();
    showModel();
}

bool PostalCodeEdit::handleNonCharacterKey(const QKeyEvent& event) {
    using Key = PostalCodeField::Key;
    if (event.matches(QKeySequence::SelectAll)) {
        model_.key(Key::SelectAll);
    } else {
        switch (event.key()) {
        case Qt::Key_Delete:
            model_.key(Key::Delete);
            break;
        case Qt::Key_Left:
            model_.key(Key::Left);
            break;
        case Qt::Key_Right:
            model_.key(Key::Right);
            break;
        case Qt::Key_Home:
            model_.key(Key::Home);
            break;
        case Qt::Key_End:
            model_.key(Key::End);
            break;
        case Qt::Key_Up:
            model_.key(Key::Up);
            break;
        case Qt::Key_Down:
            model_.key(Key::Down);
            break;
        default:
            return false;
        }
    }
    showModel();
    return true;
}

void PostalCodeEdit::inputMethodEvent(QInputMethodEvent* event) {
    for (QChar c : event->commitString()) {
        QChar key = c;
        if (keyPressHandler_)
            keyPressHandler_(key);
        if (!key.isNull())
            typeCharacter(key);
    }
    event->accept();
}

void PostalCodeEdit::copyToClipboard() {
    typeCharacter(QChar(Keys::kCopy));
}

void PostalCodeEdit::cutToClipboard() {
    typeCharacter(QChar(Keys::kCut));
}

void PostalCodeEdit::pasteFromClipboard() {
    pasteText(QGuiApplication::clipboard()->text());
}

void PostalCodeEdit::pasteText(const QString& text) {
    model_.paste(text.toStdU16String());
    showModel();
}

void PostalCodeEdit::showModel() {
    const QString shown = QString::fromLatin1(model_.displayText());
    if (QLineEdit::text() != shown) {
        showing_ = true;
        setText(shown);
        showing_ = false;
    }
    const int anchor = model_.cursor() == model_.selectionStart()
                           ? model_.selectionStart() + model_.selectionLength()
                           : model_.selectionStart();
    if (anchor == model_.cursor())
        setCursorPosition(model_.cursor());
    else
        setSelection(anchor, model_.cursor() - anchor);
}

void PostalCodeEdit::takeSelectionFromWidget() {
    const int cursor = cursorPosition();
    int anchor = cursor;
    if (hasSelectedText())
        anchor = cursor == selectionStart() ? selectionEnd() : selectionStart();
    model_.select(anchor, cursor);
}

void PostalCodeEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (event->reason() == Qt::MouseFocusReason)
        model_.enterByMouse(cursorPosition()); // the press that follows places the cursor
    else if (IsEntry(event->reason()))
        model_.enterByKeyboard();
    showModel();
}

void PostalCodeEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (IsEntry(event->reason()))
        model_.select(model_.cursor(), model_.cursor());
}

void PostalCodeEdit::mousePressEvent(QMouseEvent* event) {
    QLineEdit::mousePressEvent(event);
    takeSelectionFromWidget();
    showModel();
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
    model_.selectAll();
    showModel();
    event->accept();
}

void PostalCodeEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    const bool selected = model_.selectionLength() > 0;
    menu.addAction(FromUtf8(design::kFieldMenuCut), this, &PostalCodeEdit::cutToClipboard)->setEnabled(selected);
    menu.addAction(FromUtf8(design::kFieldMenuCopy), this, &PostalCodeEdit::copyToClipboard)->setEnabled(selected);
    menu.addAction(FromUtf8(design::kFieldMenuPaste), this, &PostalCodeEdit::pasteFromClipboard)
        ->setEnabled(!QGuiApplication::clipboard()->text().isEmpty());
    menu.addSeparator();
    menu.addAction(FromUtf8(design::kFieldMenuSelectAll), this, [this] {
        model_.selectAll();
        showModel();
    });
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
    const int position = cursorPositionAt(event->position().toPoint());
    model_.select(position, position);
    pasteText(event->mimeData()->text());
    event->acceptProposedAction();
}

bool PostalCodeEdit::isFocusedControl() const {
    return window()->focusWidget() == this;
}

void PostalCodeEdit::enterByProgram() {
    model_.enterByKeyboard();
    showModel();
}

void PostalCodeEdit::leaveByProgram() {
    model_.select(model_.cursor(), model_.cursor());
}

bool PostalCodeEdit::focusNextPrevChild(bool next) {
    if (isFocusedControl() && !canLeave()) {
        refuseExit();
        return true;
    }
    return QLineEdit::focusNextPrevChild(next);
}

void PostalCodeEdit::refuseExit() {
    platform_.beep();
    model_.returnAfterRefusedExit();
    if (!isFocusedControl())
        setFocus(Qt::OtherFocusReason);
    showModel();
    platform_.reportError(window(), FromUtf8(kInvalidInputError));
    // The box may have changed the widget's selection; the model's stands.
    showModel();
}

FieldExitGuard::FieldExitGuard(QWidget* window, PostalCodeEdit* field)
    : QObject(window), window_(window), field_(field) {
    window_->winId(); // the native window must exist to be watched
    window_->windowHandle()->installEventFilter(this);
}

bool FieldExitGuard::mayLeaveFor(QWidget* target) {
    if (!field_ || !target || target == field_ || !field_->isFocusedControl() || field_->canLeave())
        return true;
    field_->refuseExit();
    return false;
}

bool FieldExitGuard::moveFocus(QWidget* target) {
    if (!mayLeaveFor(target))
        return false;
    // Qt delivers focus events only to the active window, and none when
    // the focus stays where it is; the field's entry and exit must not
    // depend on either.
    const bool active = window_->isActiveWindow();
    const bool fieldWasFocused = field_ && field_->isFocusedControl();
    target->setFocus(Qt::OtherFocusReason);
    if (field_ && !active && fieldWasFocused && target != field_)
        field_->leaveByProgram();
    if (field_ && target == field_ && (!active || fieldWasFocused))
        field_->enterByProgram();
    return true;
}

// The widget that a click at this point would give the focus to, if any:
// the nearest enabled ancestor of the clicked widget that takes focus by click.
QWidget* FieldExitGuard::focusTargetAt(const QPointF& windowPosition) const {
    QWidget* widget = window_->childAt(windowPosition.toPoint());
    for (; widget && widget != window_; widget = widget->parentWidget()) {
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
        if (!mayLeaveFor(target))
            return true; // the press never reaches the control, so a button does not act
    }
    return QObject::eventFilter(watched, event);
}

} // namespace zort

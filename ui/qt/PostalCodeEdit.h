#pragma once

#include "ui/CodeFieldController.h"

#include <QLineEdit>
#include <QPointer>

#include <functional>

namespace zort {

class Platform;

// The postal-code field: a QLineEdit that maps its keys, clicks, menu,
// drops and focus changes to the field's controller (CodeFieldController)
// and shows what the controller gives it. Qt's own input mask is not used:
// it cannot give the text with blanks as spaces, restore on Escape, or
// refuse to let the focus go.
class PostalCodeEdit : public QLineEdit, private CodeFieldView {
    Q_OBJECT

  public:
    // Sees every typed character first and may replace it by QChar(0), in
    // which case the field does nothing with it.
    using KeyPressHandler = std::function<void(QChar& key)>;

    PostalCodeEdit(Platform& platform, QWidget* parent = nullptr);

    void setKeyPressHandler(KeyPressHandler handler);

    // Six characters, blanks as spaces.
    QString fieldText() const { return QString::fromLatin1(controller_.text()); }
    const PostalCodeField& model() const { return controller_.model(); }

    // Whether the field is its window's focused control, whether or not the
    // window is active at the moment (it is not, right after a modal box
    // closes, until the window manager activates it again).
    bool isFocusedControl() const;
    // Whether the focus may go to `target`, another control of the window;
    // when not, the exit has been refused.
    bool mayLeaveFor(const QWidget* target);
    // Entry and exit by the program's own focus change. Qt sends no focus
    // events to a window that is not active, so the guard calls these
    // itself; the focus-in that activation brings later is no entry.
    void enterByProgram();
    void leaveByProgram();
    // A whole code ("NN-NNN") put in by the program, as a paste of it.
    void setCode(const QString& code);

  protected:
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    // What the controller asks of the widget.
    void show(std::string_view displayText, int anchor, int cursor) override;
    void beep() override;
    void setClipboardText(std::string_view text) override;
    std::u16string clipboardText() override;
    void keepFocus() override;
    void reportError(std::string_view text) override;

    // A character as the key hook sees it, or QChar(0) for keys that are
    // not characters.
    static QChar CharacterOf(const QKeyEvent& event);
    bool handleNonCharacterKey(const QKeyEvent& event);
    void takeSelectionFromWidget();

    Platform& platform_;
    CodeFieldController controller_;
    bool showing_ = false; // the field itself is setting the text it shows
};

// Keeps the focus in the code field while it may not be left: watches mouse
// presses on the window before they move the focus, and is the one way the
// program moves the focus itself. (Tab and Backtab are the field's own.)
class FieldExitGuard : public QObject {
    Q_OBJECT

  public:
    FieldExitGuard(QWidget* window, PostalCodeEdit* field);

    // Moves the focus to `target` unless the field has it and may not be
    // left, in which case the exit is refused and false returned.
    bool moveFocus(QWidget* target);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* focusTargetAt(const QPointF& windowPosition) const;

    QWidget* window_;
    QPointer<PostalCodeEdit> field_;
};

} // namespace zort

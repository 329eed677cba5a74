/*
 * Feeds simulated keys, clicks, clipboard text and drops to the postal code widget in a live
 * window and checks focus, selection, text, beeps and message boxes. Key and mouse events go to
 * the window's handle, not to a widget, so Qt picks the receiver by focus or position as it does
 * for a user. init() builds a new window for each slot and cleanup() destroys it. The recording
 * platform is shared by the slots, so init() empties it, and verifyRefusalReported() empties it
 * again after each refusal it has checked.
 */
#include "ui/qt/PostalCodeEdit.h"
#include "tests/RecordingPlatform.h"

#include <QApplication>
#include <QClipboard>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace zort {
namespace {

// A window like the program's: the code field, a button and a list.
class FieldWindow : public QWidget {
  public:
    explicit FieldWindow(Platform& platform) {
        auto* layout = new QVBoxLayout(this);
        field = new PostalCodeEdit(platform, this);
        button = new QPushButton(QStringLiteral("Szukaj"), this);
        list = new QListWidget(this);
        layout->addWidget(field);
        layout->addWidget(button);
        layout->addWidget(list);
        // The order runs field, button, list and wraps back to the field, which is what
        // tabIntoField() relies on.
        setTabOrder(field, button);
        setTabOrder(button, list);
        guard = new FieldExitGuard(this, field);
        // Counts the clicks that really reach the button; a refused exit must leave it at 0.
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
    }
    PostalCodeEdit* field;
    QPushButton* button;
    QListWidget* list;
    FieldExitGuard* guard;
    int clicks = 0;
};

class PostalCodeEditTest : public QObject {
    Q_OBJECT

  private:
    test::RecordingPlatform platform_;
    std::unique_ptr<FieldWindow> window_;

    QWindow* handle() const { return window_->windowHandle(); }
    QPoint centreOf(QWidget* widget) const {
        return widget->mapTo(window_.get(), widget->rect().center());
    }
    void clickOn(QWidget* widget) {
        QTest::mouseClick(handle(), Qt::LeftButton, {}, centreOf(widget));
    }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(handle(), key, modifiers);
    }
    void type(const char* text) {
        for (const char* c = text; *c; ++c)
            QTest::keyClick(handle(), *c);
    }
    // Tab into the field from the list, the last control in the tab order.
    void tabIntoField() {
        window_->list->setFocus();
        press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), window_->field);
    }
    // A failed QCOMPARE returns from this helper only: the slot is marked failed but its later
    // lines still run.
    void verifyRefusalReported() {
        QCOMPARE(platform_.beeps, 1);
        QCOMPARE(platform_.boxes.size(), std::size_t{1});
        QCOMPARE(platform_.boxes[0].text,
                 QStringLiteral("Invalid input value.  Use escape key to abandon changes."));
        QCOMPARE(platform_.boxes[0].caption, QStringLiteral("Test title"));
        QVERIFY(platform_.boxes[0].icon == MessageIcon::Stop);
        QCOMPARE(QApplication::focusWidget(), window_->field);
        platform_.clear();
    }

  private slots:
    void init() {
        platform_.clear();
        platform_.setApplicationTitle(QStringLiteral("Test title"));
        window_ = std::make_unique<FieldWindow>(platform_);
        window_->show();
        window_->activateWindow();
        // Without an active window Qt reports no focus widget, and the focus checks in the slots
        // would fail.
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    }
    void cleanup() { window_.reset(); }

    void tabEntrySelectsTheWholeText() {
        tabIntoField();
        QCOMPARE(window_->field->selectedText(), QStringLiteral("__-___"));
        type("00950");
        QCOMPARE(window_->field->fieldText(), QStringLiteral("00-950"));
        QCOMPARE(window_->field->text(), QStringLiteral("00-950"));
        press(Qt::Key_Tab);
        tabIntoField();
        QCOMPARE(window_->field->selectedText(), QStringLiteral("00-950"));
    }

    void clickPlacesTheCaret() {
        window_->button->setFocus();
        const QPoint nearRightEnd = window_->field->mapTo(
            window_.get(), QPoint(window_->field->width() - 4, window_->field->height() / 2));
        QTest::mouseClick(handle(), Qt::LeftButton, {}, nearRightEnd);
        QCOMPARE(QApplication::focusWidget(), window_->field);
        QVERIFY(!window_->field->hasSelectedText());
        QCOMPARE(window_->field->cursorPosition(), 6);
    }

    void editedIncompleteCodeRefusesTabAndButton() {
        tabIntoField();
        type("12");
        QCOMPARE(window_->field->fieldText(), QStringLiteral("12-   "));

        press(Qt::Key_Tab);
        verifyRefusalReported();
        // With 12 typed and the dash at index 2, the first blank is index 3; the refusal selects
        // just that one, shown as an underscore.
        QCOMPARE(window_->field->selectionStart(), 3);
        QCOMPARE(window_->field->selectedText(), QStringLiteral("_"));

        press(Qt::Key_Backtab, Qt::ShiftModifier);
        verifyRefusalReported();

        clickOn(window_->button);
        verifyRefusalReported();
        QCOMPARE(window_->clicks, 0);

        clickOn(window_->list);
        verifyRefusalReported();

        QVERIFY(!window_->guard->moveFocus(window_->button));
        verifyRefusalReported();
    }

    void escapeRestoresAndThenAllowsLeaving() {
        tabIntoField();
        type("1");
        press(Qt::Key_Backspace);
        QCOMPARE(window_->field->fieldText(), QStringLiteral("  -   ")); // blank, but edited
        clickOn(window_->button);
        verifyRefusalReported();
        // The text was blank on entry, so restoring it changes nothing visible; what lets the next
        // click through is that Escape clears the edited state.
        press(Qt::Key_Escape);
        QCOMPARE(window_->field->fieldText(), QStringLiteral("  -   "));
        clickOn(window_->button);
        QCOMPARE(window_->clicks, 1);
        QCOMPARE(QApplication::focusWidget(), window_->button);
        QCOMPARE(platform_.beeps, 0);
    }

    void untouchedOrCompleteFieldMayBeLeft() {
        tabIntoField();
        clickOn(window_->button);
        QCOMPARE(window_->clicks, 1);
        tabIntoField();
        type("31000");
        // moveFocus() both answers whether the field may be left and, if so, moves the focus, as
        // the next check shows.
        QVERIFY(window_->guard->moveFocus(window_->button));
        QCOMPARE(QApplication::focusWidget(), window_->button);
        QVERIFY(platform_.boxes.empty());
    }

    void pasteWithOrWithoutDashFillsTheSame() {
        for (const char* pasted : {"12345", "12-345"}) {
            // On the second pass the field still holds 12-345; entering by Tab selects it all, so
            // the paste replaces it from the start.
            tabIntoField();
            QGuiApplication::clipboard()->setText(QString::fromLatin1(pasted));
            press(Qt::Key_V, Qt::ControlModifier);
            QCOMPARE(window_->field->fieldText(), QStringLiteral("12-345"));
            press(Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), window_->button);
        }
    }

    void dropPastesThroughTheModel() {
        tabIntoField();
        QMimeData dropped;
        dropped.setText(QStringLiteral("12-345"));
        const QPoint leftEdge(2, window_->field->height() / 2);
        QDragEnterEvent enter(leftEdge, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window_->field, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(leftEdge, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window_->field, &drop);
        QCOMPARE(window_->field->fieldText(), QStringLiteral("12-345"));
        // Text alone could have been put into the line edit directly; the model's edited flag
        // shows that the drop went through the model.
        QVERIFY(window_->field->model().edited());
    }

    void refusedKeysBeepAndCutCopies() {
        tabIntoField();
        type("12x");
        QCOMPARE(platform_.beeps, 1);
        // The refused x changed nothing, so Ctrl+A selects 12-___ and the cut copies it as shown,
        // underscores included, before blanking the digits.
        press(Qt::Key_A, Qt::ControlModifier);
        press(Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("12-___"));
        QCOMPARE(window_->field->fieldText(), QStringLiteral("  -   "));
    }

    void keyHookSeesCharactersFirst() {
        QString seen;
        // The hook gets the key by reference, and setting it to 0 swallows it: of 1, 5, 2 only 1
        // and 2 reach the field, giving 12 and three blanks.
        window_->field->setKeyPressHandler([&](QChar& key) {
            seen += key;
            if (key == QChar(u'5') || key == QChar(13))
                key = QChar(0);
        });
        tabIntoField();
        type("152");
        press(Qt::Key_Return);
        press(Qt::Key_Left); // not a character: the hook does not see it
        QCOMPARE(seen, QStringLiteral("152\r"));
        QCOMPARE(window_->field->fieldText(), QStringLiteral("12-   "));
        QCOMPARE(platform_.beeps, 0); // the swallowed Enter ran no exit test
    }
};

} // namespace
} // namespace zort

// Supplies main() with a QApplication and runs the private slots; the .moc include below is needed
// because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(zort::PostalCodeEditTest)
#include "PostalCodeEditTest.moc"

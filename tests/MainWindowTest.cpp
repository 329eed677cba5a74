/*
 * Drives the real main window with simulated keys and clicks and checks what the user would see:
 * texts, focus, selection and message boxes. Before each test, init writes a small sample library
 * into a new directory; the test then builds the form on it, mostly through start, and works
 * through the window handle. Boxes, error dialogs and requests to end the program go to a
 * recording platform, so a test can carry on after them and compare them. Two tests at the end use
 * the Qt platform instead and close the real boxes from timers.
 */
#include "data/StartupCheck.h"
#include "generated/ProjectInfo.h"
#include "tests/RecordingPlatform.h"
#include "tests/TestSupport.h"
#include "ui/qt/Platform.h"
#include "ui/qt/PostalCodeEdit.h"
#include "ui/qt/SortedListBox.h"
#include "ui/qt/Unit1.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <fstream>

namespace zort {
namespace {

// Codes 00001 to 04999 belong to WA, which has a record, while 50000 to 50999 name a region
// without one, and other codes are in no range. The WA list has an empty and a repeated locality,
// out of order, to show that the window sorts the rows and drops none. Another tag makes the
// library a foreign one.
StringTable SampleTable(std::string_view tag = BuiltInMakerTag()) {
    return test::LibraryStrings(test::TestLibrary{
        .ranges = {"00001 04999 WA", "50000 50999 NR"}, // NR: no region record
        .regions = {"WA A mazowieckie;Warszawa & okolice;Żoliborz;Bemowo;Łomianki;;Bemowo;Ząbki;"
                    "Lublin",
                    "KR B małopolskie;Kraków;Kraków"},
        .makerTag = tag,
    });
}

// Qt Test runs the private slots one by one in the order they stand, with init before and cleanup
// after each test and each data row. The helpers are kept out of the slots section so that they do
// not run as tests. A QVERIFY or QCOMPARE that fails in a helper leaves only that helper; the test
// is marked as failed, but its next lines still run.
class MainWindowTest : public QObject {
    Q_OBJECT

  private:
    // Declared before form_ and so destroyed after it, because the form goes on using the platform
    // it was given.
    test::RecordingPlatform platform_;
    std::unique_ptr<test::TempDir> dir_;
    std::unique_ptr<TForm1> form_;

    std::filesystem::path library() const { return *dir_ / "zort.dll"; }
    void start() {
        form_ = std::make_unique<TForm1>(platform_, library());
        form_->show();
        form_->activateWindow();
        // Keys reach the form only once its window is active, and the window handle exists only
        // after show, so press, type and clickOn need start first.
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        QCOMPARE(QApplication::focusWidget(), form_->CodeInput);
    }
    QWindow* handle() const { return form_->windowHandle(); }
    void clickOn(QWidget* widget) {
        // The click goes to the window, not to the widget, so the widget's centre is turned into
        // form coordinates. Qt then handles the focus as for a user's click, which gives the
        // edited field its chance to refuse.
        QTest::mouseClick(handle(), Qt::LeftButton, {},
                          widget->mapTo(form_.get(), widget->rect().center()));
    }
    void press(Qt::Key key) { QTest::keyClick(handle(), key); }
    void type(const char* text) {
        for (const char* c = text; *c; ++c)
            QTest::keyClick(handle(), *c);
    }
    void expectBox(std::size_t index, const QString& text, const QString& caption,
                   MessageIcon icon) {
        // Returns before the lines below could index past the recorded boxes.
        QVERIFY2(platform_.boxes.size() > index, "the box was not shown");
        QCOMPARE(platform_.boxes[index].text, text);
        QCOMPARE(platform_.boxes[index].caption, caption);
        QVERIFY(platform_.boxes[index].icon == icon);
    }
    void expectResultsBlank() {
        for (QLabel* label : {form_->ZortDesignator, form_->CountyName, form_->PolskaDesignator,
                              form_->ProvinceName})
            QCOMPARE(label->text(), QString());
        QCOMPARE(form_->Localities->count(), 0);
    }
    static QString invalidInput() {
        return QStringLiteral("Invalid input value.  Use escape key to abandon changes.");
    }
    static QString emptyCodeText() {
        return QStringLiteral("Brak wprowadzonego\nkodu  pocztowego!");
    }
    // The information box's text, as the window's behaviour makes it.
    static QString information(const QString& libraryVersion) {
        return FromUtf8(InformationText(libraryVersion.toStdString()));
    }

  private slots:
    // The directory and library are made anew since some tests delete or overwrite the file. The
    // form is left to the test, which may want to change the library first.
    void init() {
        platform_.clear();
        platform_.setApplicationTitle(QStringLiteral("ZORT - kody pocztowe"));
        dir_ = std::make_unique<test::TempDir>();
        test::WriteLibrary(library(), SampleTable());
    }
    void cleanup() { form_.reset(); }

    void startsWithTheDesignedWindow() {
        start();
        QCOMPARE(form_->windowTitle(), QStringLiteral("ZORT - kody pocztowe"));
        QCOMPARE(form_->pos(), QPoint(215, 174));
        QCOMPARE(form_->CountyGroup->title(), QStringLiteral(" Powiat "));
        QCOMPARE(form_->ProvinceGroup->title(), QStringLiteral(" Województwo "));
        for (const ControlId id : {ControlId::CodeInput, ControlId::SearchButton}) {
            const design::Rect r = design::ControlOf(id).rect;
            QCOMPARE(id == ControlId::CodeInput ? form_->CodeInput->geometry()
                                                : form_->SearchButton->geometry(),
                     QRect(r.left, r.top, r.width, r.height));
        }
        QVERIFY(!form_->LibraryVersion->isVisible());
        QCOMPARE(form_->LibraryVersion->text(), QStringLiteral("1.05  2006-01-15"));
        QCOMPARE(form_->lastRegionId(), 10001);
        expectResultsBlank();
        QVERIFY(platform_.boxes.empty());
        QCOMPARE(platform_.terminationRequests, 0);
        // Tab order: field, Szukaj, Koniec, the list, Info, and round again.
        for (QWidget* next :
             {static_cast<QWidget*>(form_->SearchButton), static_cast<QWidget*>(form_->EndButton),
              static_cast<QWidget*>(form_->Localities), static_cast<QWidget*>(form_->InfoButton),
              static_cast<QWidget*>(form_->CodeInput)}) {
            press(Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
    }

    // The icon is compiled into the program, at its designed 32 x 32.
    void applicationHasItsIcon() {
        SetUpApplication();
        QVERIFY(!QApplication::windowIcon().isNull());
        QCOMPARE(QApplication::windowIcon().availableSizes(), QList<QSize>{QSize(32, 32)});
    }

    // Qt's own texts (the list's scroll-bar menu, for one) follow a Polish
    // system; the program's own stand as they are.
    void qtTextsInPolish() {
        QVERIFY(LoadQtTranslation(QLocale(QLocale::Polish, QLocale::Poland)));
        QCOMPARE(QCoreApplication::translate("QScrollBar", "Scroll here"),
                 QStringLiteral("Przewiń tutaj"));
        // English has nothing to load, so the call returns false, yet it has to remove the Polish
        // texts of the call before; the next check sees the source text again.
        QVERIFY(LoadQtTranslation(QLocale(QLocale::English, QLocale::UnitedStates)) == false);
        QCOMPARE(QCoreApplication::translate("QScrollBar", "Scroll here"),
                 QStringLiteral("Scroll here"));
    }

    // The window never shrinks below its designed size, which would hide
    // buttons and the list.
    void designedSizeIsTheLeast() {
        start();
        form_->resize(200, 100);
        QCOMPARE(form_->size(), QSize(441, 223));
    }

    void startupEndsTheProgramOnAMissingOrForeignLibrary() {
        std::filesystem::remove(library());
        // The check runs in the constructor, so the form need not be shown. The platform only
        // records the request and the exit code 3.
        form_ = std::make_unique<TForm1>(platform_, library());
        expectBox(0,
                  QStringLiteral(
                      "Brak pliku z danymi - ZORT.DLL\nDziałanie programu zostanie przerwane!"),
                  QStringLiteral("Błąd"), MessageIcon::None);
        QCOMPARE(platform_.terminationRequests, 1);
        QCOMPARE(platform_.lastExitCode, 3);
        QCOMPARE(form_->LibraryVersion->text(),
                 FromUtf8(design::ControlOf(ControlId::LibraryVersion).caption));

        platform_.clear();
        test::WriteLibrary(library(), SampleTable("OTHER1"));
        form_ = std::make_unique<TForm1>(platform_, library());
        expectBox(0,
                  QStringLiteral(
                      "Niewłaściwa biblioteka ZORT.DLL.\nDziałania programu zostanie przerwane!"),
                  QStringLiteral("Błąd"), MessageIcon::Stop);
        QCOMPARE(platform_.terminationRequests, 1);
        QCOMPARE(platform_.lastExitCode, 3);
        QCOMPARE(form_->LibraryVersion->text(), QStringLiteral("1.05  2006-01-15")); // still read
    }

    void startupIsSilentWhenTheLibraryCannotBeOpened() {
        // The file exists but its content is no library, so this is neither the missing nor the
        // foreign case, and the window opens as usual.
        std::ofstream(library(), std::ios::trunc) << "not a library";
        start();
        QVERIFY(platform_.boxes.empty());
        QCOMPARE(platform_.terminationRequests, 0);
        QCOMPARE(form_->lastRegionId(), 0);
        clickOn(form_->InfoButton);
        expectBox(0, information(FromUtf8(design::ControlOf(ControlId::LibraryVersion).caption)),
                  QStringLiteral("Informacja"), MessageIcon::Information);
    }

    void foundCodeFillsTheResultsAndSelectsTheCode() {
        start();
        type("00950");
        press(Qt::Key_Return);
        QVERIFY(platform_.boxes.empty());
        QCOMPARE(form_->ZortDesignator->text(), QStringLiteral("WA"));
        QCOMPARE(form_->PolskaDesignator->text(), QStringLiteral("A"));
        QCOMPARE(form_->ProvinceName->text(), QStringLiteral("mazowieckie"));
        QCOMPARE(form_->CountyName->text(), QStringLiteral("Warszawa & okolice")); // no mnemonic
        // All seven localities appear: the empty one first, Bemowo twice, and Ł after L, Ż after
        // Z, as Polish order has them.
        QCOMPARE(form_->Localities->rows(),
                 QStringList({"", "Bemowo", "Bemowo", "Lublin", "Łomianki", "Ząbki", "Żoliborz"}));
        QCOMPARE(QApplication::focusWidget(), form_->CodeInput);
        QCOMPARE(form_->CodeInput->selectedText(), QStringLiteral("00-950"));
        // Typing replaces the selected code.
        type("3");
        QCOMPARE(form_->CodeInput->fieldText(), QStringLiteral("3 -   "));
    }

    void failuresShowTheirMessagesAndLeaveTheResultsBlank() {
        start();
        // A successful search comes first, so that blank results afterwards prove that the failed
        // one cleared them.
        type("00950");
        press(Qt::Key_Return);
        type("99999");
        press(Qt::Key_Return);
        expectBox(0, QStringLiteral("Kod nie został znaleziony!"), QStringLiteral("Informacja"),
                  MessageIcon::Exclamation);
        expectResultsBlank();
        QCOMPARE(form_->CodeInput->selectedText(), QStringLiteral("99-999"));

        platform_.clear();
        // 50500 lies in 50000 to 50999, so the range is found but its region NR is not.
        type("50500");
        press(Qt::Key_Return);
        QVERIFY(platform_.boxes.empty()); // no region: silent
        expectResultsBlank();

        // Removed while the window is open: the search has to go back to the file, and its failure
        // is reported as an error dialog and not as a box.
        std::filesystem::remove(library());
        type("00950");
        press(Qt::Key_Return);
        QCOMPARE(platform_.errorDialogs,
                 QStringList{QStringLiteral("Błąd przy wczytywaniu biblioteki ZORT.DLL.")});
        QCOMPARE(QApplication::focusWidget(), form_->CodeInput);
    }

    // An untouched field, or one edited and emptied again, reads "  -   ":
    // Enter reports the empty code and keeps the focus in the field; a click
    // on Szukaj reports it after the focus moved, unless the edited field
    // refuses to be left.
    void emptyCodeIsReported_data() {
        // The column names and types must match the QFETCH lines of the test; each row runs with a
        // window of its own.
        QTest::addColumn<bool>("edited");
        QTest::addColumn<bool>("byClick");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("focus");
        QTest::newRow("untouched, Enter") << false << false << emptyCodeText()
                                          << QStringLiteral("Błąd") << QStringLiteral("MaskEdit1");
        QTest::newRow("untouched, Szukaj") << false << true << emptyCodeText()
                                           << QStringLiteral("Błąd") << QStringLiteral("Button2");
        QTest::newRow("emptied, Enter") << true << false << emptyCodeText()
                                        << QStringLiteral("Błąd") << QStringLiteral("MaskEdit1");
        QTest::newRow("emptied, Szukaj refused")
            << true << true << invalidInput() << QStringLiteral("ZORT - kody pocztowe")
            << QStringLiteral("MaskEdit1");
    }
    void emptyCodeIsReported() {
        QFETCH(bool, edited);
        QFETCH(bool, byClick);
        QFETCH(QString, text);
        QFETCH(QString, caption);
        QFETCH(QString, focus);
        start();
        if (edited) {
            // The text ends up as it began, but the field now counts as edited, and that alone
            // decides whether a click may take the focus away.
            type("1");
            press(Qt::Key_Backspace);
            QCOMPARE(form_->CodeInput->fieldText(), QStringLiteral("  -   "));
        }
        if (byClick)
            clickOn(form_->SearchButton);
        else
            press(Qt::Key_Return);
        QCOMPARE(platform_.boxes.size(), std::size_t{1});
        expectBox(0, text, caption, MessageIcon::Stop);
        QWidget* const focused = focus == QStringLiteral("Button2")
                                     ? static_cast<QWidget*>(form_->SearchButton)
                                     : static_cast<QWidget*>(form_->CodeInput);
        QCOMPARE(QApplication::focusWidget(), focused);
        expectResultsBlank();
    }

    void partlyFilledCodeSearchesOnEnterButRefusesTheClick() {
        start();
        // As text, "04   " comes after 00001, because 4 is above 0 in the second place, and before
        // 04999, because a blank is below 9.
        type("04");
        press(Qt::Key_Return); // "04   " lies in 00001..04999
        QCOMPARE(platform_.boxes.size(), std::size_t{1});
        expectBox(0, invalidInput(), QStringLiteral("ZORT - kody pocztowe"), MessageIcon::Stop);
        QCOMPARE(form_->ZortDesignator->text(), QStringLiteral("WA"));
        QCOMPARE(QApplication::focusWidget(), form_->CodeInput);

        platform_.clear();
        // Escape abandons the edit, so that 9 starts a new code; "9    " lies in neither range.
        press(Qt::Key_Escape);
        type("9");
        press(Qt::Key_Return); // not found, then the refusal
        QCOMPARE(platform_.boxes.size(), std::size_t{2});
        expectBox(0, QStringLiteral("Kod nie został znaleziony!"), QStringLiteral("Informacja"),
                  MessageIcon::Exclamation);
        expectBox(1, invalidInput(), QStringLiteral("ZORT - kody pocztowe"), MessageIcon::Stop);

        platform_.clear();
        // The field still holds the incomplete code, so each click is refused before the button
        // acts: three refusals, no information box and no request to end.
        for (QWidget* button : {form_->SearchButton, form_->EndButton, form_->InfoButton}) {
            clickOn(button);
            QCOMPARE(QApplication::focusWidget(), form_->CodeInput);
        }
        QCOMPARE(platform_.boxes.size(), std::size_t{3}); // only the refusals
        for (std::size_t i = 0; i < 3; ++i)
            expectBox(i, invalidInput(), QStringLiteral("ZORT - kody pocztowe"), MessageIcon::Stop);
        QCOMPARE(platform_.terminationRequests, 0);
    }

    void infoShowsTheVersionsAndReturnsToTheField() {
        start();
        type("00950");
        clickOn(form_->InfoButton);
        expectBox(0, information(QStringLiteral("1.05  2006-01-15")), QStringLiteral("Informacja"),
                  MessageIcon::Information);
        QCOMPARE(QApplication::focusWidget(), form_->CodeInput);
        QCOMPARE(form_->CodeInput->selectedText(), QStringLiteral("00-950"));
    }

    void enterOrSpaceOnAFocusedButtonClicksIt() {
        start();
        press(Qt::Key_Tab); // Szukaj
        press(Qt::Key_Tab); // Koniec
        // Enter belongs to the focused button here. Were it taken as a search, the empty code
        // would be reported, and the check for no boxes below would fail.
        press(Qt::Key_Return);
        QCOMPARE(platform_.terminationRequests, 1);
        press(Qt::Key_Space);
        QCOMPARE(platform_.terminationRequests, 2);
        QVERIFY(platform_.boxes.empty());
    }

    void koniecAndTheCloseBoxEndTheProgram() {
        start();
        clickOn(form_->EndButton);
        QCOMPARE(platform_.terminationRequests, 1);
        type("12"); // an edited, incomplete code does not keep the window open
        form_->close();
        QCOMPARE(platform_.terminationRequests, 2);
    }

    // The program's own boxes, for real: a box must be open when the timer
    // fires, or the test fails.
    void realBoxesShowTheTexts() {
        QtPlatform platform;
        platform.setApplicationTitle(QStringLiteral("ZORT - kody pocztowe"));
        TForm1 form(platform, library());
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));

        struct Seen {
            bool found = false;
            QString title, text;
            QMessageBox::Icon icon = QMessageBox::NoIcon;
            QRect geometry;
        };
        // Presses Enter in the field (the handler is called directly: a key sent
        // through the window would let the timer fire before the box opens),
        // closes the box that opens, and checks what it showed.
        auto enterShowsBox = [&form](const QString& title, const QString& text) {
            Seen seen;
            // The box runs an event loop of its own inside the handler call below. The timer waits
            // for that loop, so the box is already the active modal widget when it fires.
            QTimer::singleShot(0, [&seen] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!box)
                    return;
                // Copied before accept, which closes the box and lets the handler return.
                seen = {true, box->windowTitle(), box->text(), box->icon(), box->frameGeometry()};
                box->accept();
            });
            // Character 13 is Enter; the handler sets it to null to show that it used the key.
            QChar enter(13);
            form.CodeInputKeyPress(enter);
            // QVERIFY and QCOMPARE return without a value, which the outer lambda cannot do as it
            // returns Seen, so they stand in an inner one. The callers then ask currentTestFailed
            // whether to stop.
            [&] {
                QVERIFY(enter.isNull());
                QVERIFY2(seen.found, "no message box was open");
                QCOMPARE(seen.title, title);
                QCOMPARE(seen.text, text);
                QCOMPARE(seen.icon, QMessageBox::Critical);
            }();
            return seen;
        };

        enterShowsBox(QStringLiteral("Błąd"), emptyCodeText());
        QVERIFY(!QTest::currentTestFailed());

        // The form has passed its startup check by now, so it is the search that meets the missing
        // file.
        std::filesystem::remove(library());
        for (char digit : {'0', '0', '9', '5', '0'})
            QTest::keyClick(form.windowHandle(), digit);
        const Seen error = enterShowsBox(
            QStringLiteral("Error"), QStringLiteral("Błąd przy wczytywaniu biblioteki ZORT.DLL."));
        QVERIFY(!QTest::currentTestFailed());
        const QRect screen = form.screen()->availableGeometry();
        QVERIFY(qAbs(error.geometry.center().x() - screen.center().x()) <= 2);
        QVERIFY(qAbs(error.geometry.center().y() - screen.center().y()) <= 2);
    }

    // A request made while the window is created ends the program as soon as
    // the message loop starts.
    void terminationDuringCreationEndsTheLoopAtOnce() {
        std::filesystem::remove(library());
        QtPlatform platform;
        // Queued before the form is built, because the constructor does not return until its box
        // is closed.
        QTimer::singleShot(0, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->accept();
        });
        TForm1 form(platform, library());
        form.show();
        bool stoppedByGuard = false;
        QTimer guard;
        guard.setSingleShot(true);
        // Qt ignores a quit that comes before exec, so the platform has to keep the request until
        // the loop runs. If the request were lost, exec would not return by itself, and this guard
        // ends it after 10 seconds with a failure.
        connect(&guard, &QTimer::timeout, [&] {
            stoppedByGuard = true;
            QCoreApplication::quit();
        });
        guard.start(10000);
        QCoreApplication::exec();
        QVERIFY(!stoppedByGuard);
    }
};

} // namespace
} // namespace zort

// Supplies main with a QApplication, needed for widgets; the .moc file after it holds the code Qt
// generates for a Q_OBJECT class declared in a .cpp file.
QTEST_MAIN(zort::MainWindowTest)
#include "MainWindowTest.moc"
